#pragma once
// The dialog "Параметры печати меню-требования": five layout options and three font sizes of the
// menu-requirement printouts, kept as texts in the section "User". The OKUD printout opens it
// before it prints and prints only when the user confirmed it.

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace requirement {

// A size text after one press of a spinner arrow: an empty text first becomes "3"; the exact
// stop text ("25" up, "3" down) stays; otherwise the leading number (comma or point) moves by a
// half and is written back with the decimal comma.
QString SteppedFontSize(const QString& text, bool up);

class FrmParamMT : public QDialog {
public:
    explicit FrmParamMT(QWidget* owner = nullptr);

    // Boxes: 0 Dub, 1 ProdMT, 2 GroupMT, 3 MinGr, 4 SortShif; sizes: 0 Schrif, 1 Schrif1, 2 Schrif2.
    std::array<QCheckBox*, 5> Check1{};
    std::array<QLabel*, 3> Label1{};
    std::array<QLineEdit*, 3> Text1{};
    std::array<QWidget*, 3> UpDn1{};
    QGroupBox* Frame1 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Комманда2 = nullptr;

    // The answer to the printout: true only after OK stored the settings.
    bool MtPrintOk = false;
    // Whether the dialog took the layout of form OKUD 0504202 (INF.schab 2) when it loaded.
    bool okudLayout() const { return okud_; }

    void Form_Load();
    // Opened again: every box and size as a new dialog loads them.
    void reload();
    // Runs on every change of a box's state, also when the program sets it.
    void Check1_Click(int index);
    void UpDn1_UpClick(int index);
    void UpDn1_DownClick(int index);
    // Stores the eight settings in one write and closes; a failed write is shown and keeps the
    // dialog open.
    void Ok_Click();
    void Cancel_Click();
    void Комманда2_Click();

private:
    void build();
    void applyLayout(bool okud);
    // The widest box caption and its box, in twips (at least the form's 4695).
    int boxesWidth() const;
    void loadBox(int index, const QString& stored);
    bool okud_ = false;
};

// Opens the dialog modally; true when the user confirmed it and the settings were stored. One
// dialog serves every opening for the same owner.
bool ShowRequirementPrintSettings(QWidget* owner);

}  // namespace requirement
