#pragma once
// The drive choice dialog "Выбор диска": the user picks one of the mounted volumes, for instance a
// removable disk to copy to. The dialog answers with the drive chosen, and the next opening in this
// run preselects it while that volume is still there.

#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QComboBox;

namespace shell {

// A mounted volume as the drive list shows it; root is the drive the list gives.
struct Volume {
    QString root;
    QString name;
    bool ready = true;
};

// The mounted volumes; tests replace the source, an empty function goes back to the system's.
using VolumeSource = std::function<QVector<Volume>()>;
void setVolumeSource(VolumeSource source);
QVector<Volume> MountedVolumes();

// Whether the drive is mounted and ready.
bool DriveExists(const QString& drive);
// The drive of the current folder; tests replace it with the volume source.
void setCurrentDriveSource(std::function<QString()> source);
QString CurrentDrive();

class frmDrive : public QDialog {
    Q_OBJECT
public:
    explicit frmDrive(QWidget* owner = nullptr);

    QComboBox* Drive1 = nullptr;

    void OKButton_Click();
    void CancelButton_Click();

    // The drive of OK, empty until then and after Отмена.
    const QString& chosenDrive() const { return chosen_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString chosen_;
};

// Shows the dialog modally; the drive chosen, or nothing after Отмена or the close box.
std::optional<QString> ChooseDrive(QWidget* owner = nullptr);

}  // namespace shell
