/*
 * Lists the mounted volumes in a modal dialog and hands back the root path of the one picked. The
 * volume list and the current drive come from replaceable functions, with the system's answer used
 * while these are empty. The root path is the key throughout: it is stored with each list entry,
 * looked up to preselect one and checked again on OK. The last choice lives in a process-wide
 * string, which outlasts the dialog object.
 */
#include "shell/drivechoice.h"

#include "platform/ui/messages.h"
#include "shell/guard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <functional>

namespace shell {

namespace {

// The drive of the last OK in this run, forgotten after Отмена: what the next opening preselects.
QString& lastChosenDrive() {
    static QString drive;
    return drive;
}

VolumeSource& volumeSource() {
    static VolumeSource source;
    return source;
}

std::function<QString()>& currentDriveSource() {
    static std::function<QString()> source;
    return source;
}

// File systems that hold no user's files: memory, device nodes, mounted packages.
bool isSystemFileSystem(const QByteArray& type) {
    static const QList<QByteArray> types = {"tmpfs", "devtmpfs", "squashfs", "ramfs"};
    return types.contains(type);
}

QVector<Volume> systemVolumes() {
    QVector<Volume> volumes;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        // A volume that is not ready still goes into the list; OK refuses it later.
        if (!s.isValid() || isSystemFileSystem(s.fileSystemType())) continue;
        volumes.push_back({s.rootPath(), s.displayName(), s.isReady()});
    }
    return volumes;
}

QString volumeText(const Volume& v) {
    // A volume named "USB" at "/media/usb" shows as "USB (/media/usb)"; without a name of its own,
    // the root is shown once.
    return v.name.isEmpty() || v.name == v.root ? v.root : QStringLiteral("%1 (%2)").arg(v.name, v.root);
}

}  // namespace

void setVolumeSource(VolumeSource source) { volumeSource() = std::move(source); }

QVector<Volume> MountedVolumes() { return volumeSource() ? volumeSource()() : systemVolumes(); }

bool DriveExists(const QString& drive) {
    if (drive.isEmpty()) return false;
    // Roots are compared as exact text, and the list is read anew on each call, so a disk removed
    // meanwhile counts as gone.
    for (const Volume& v : MountedVolumes())
        if (v.root == drive) return v.ready;
    return false;
}

void setCurrentDriveSource(std::function<QString()> source) { currentDriveSource() = std::move(source); }

QString CurrentDrive() {
    return currentDriveSource() ? currentDriveSource()() : QStorageInfo(QDir::currentPath()).rootPath();
}

frmDrive::frmDrive(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Выбор диска"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame = new QGroupBox(QStringLiteral("Выберите диск:"), this);
    Drive1 = new QComboBox(frame);
    Drive1->setMinimumWidth(260);
    (new QVBoxLayout(frame))->addWidget(Drive1);
    for (const Volume& v : MountedVolumes()) Drive1->addItem(volumeText(v), v.root);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, Guarded(std::bind_front(&frmDrive::OKButton_Click, this)));
    connect(cancel, &QPushButton::clicked, this, Guarded(std::bind_front(&frmDrive::CancelButton_Click, this)));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The drive chosen last while it is still there, else the list's own default.
    const QString& remembered = lastChosenDrive();
    const int last = DriveExists(remembered) ? Drive1->findData(remembered) : -1;
    // findData gives -1 for a drive not listed, and max turns that into 0, the first entry. With
    // an empty list nothing is selected, and OK then reads an empty drive.
    Drive1->setCurrentIndex(last >= 0 ? last : std::max(0, Drive1->findData(CurrentDrive())));
}

void frmDrive::OKButton_Click() {
    const QString drive = Drive1->currentData().toString();
    // Checked again because the disk may have gone since the list was filled; after the message
    // the dialog stays open for another choice.
    if (!DriveExists(drive)) {
        ui::msgBox(QStringLiteral("Выбранный диск не существует, либо не готов носитель. Выберите другой диск или "
                                  "нажмите Отмена."),
                   ui::OkOnly | ui::Exclamation);
        return;
    }
    chosen_ = lastChosenDrive() = drive;
    accept();
}

void frmDrive::CancelButton_Click() {
    chosen_.clear();
    // Forgetting the drive makes the next opening start from the current drive.
    lastChosenDrive().clear();
    reject();
}

void frmDrive::keyPressEvent(QKeyEvent* event) {
    // Esc is Отмена; the close box only closes.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handling of Esc would only reject, leaving the remembered drive in place.
        CancelButton_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<QString> ChooseDrive(QWidget* owner) {
    frmDrive dialog(owner);
    if (ui::execDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.chosenDrive();
}

}  // namespace shell
