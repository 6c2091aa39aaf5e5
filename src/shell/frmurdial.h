#pragma once
// The choice dialog "frmUrDial": the user picks items of a list the caller hands over — the
// columns a list printout shows (mode 3, stored in the settings as one "1" or "0" per item), the
// reference books to fill with sample data (mode 4) or the recipe collection of a new database
// file (mode 55, stored in the settings row). The caller names the mode.

#include "shell/placement.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

class QAbstractButton;
class QGroupBox;
class QPushButton;

namespace shell {

inline constexpr int kChoiceColumns = 3, kChoiceSampleData = 4, kChoiceRecipeCollection = 55;

// The items the dialog offers and where their states are stored.
struct ChoiceItems {
    QStringList captions;
    QVariantList values;
    QString settingKey;
};

// Builds the items from the caller's arrays. captions' entries are texts, or, at insertPos with
// expand, a list whose members become items; values is parallel to captions or, when no list, no
// value at all. Outside mode 55 the first entry and the last 1 + extraSkip are not offered.
// Without expand the item at insertPos - 1 is replaced by filler (insertPos 0: none).
ChoiceItems univers(const QVariantList& captions, const QVariant& values, const QString& settingKey, int insertPos,
                    const QVariant& filler, int extraSkip, bool expand, int mode);

// The stored states as one flag per item: a missing text or one shorter than the items checks
// every box; characters past the items are ignored.
std::vector<bool> storedChoice(const QString& stored, int itemCount);

// Layout in twips.
TwipsRect choiceBoxPlace(int viewIndex, int mode);  // the k-th box of a view
int choiceFrameWidth(int itemCount);
int choiceDialogWidth(int itemCount);

class frmUrDial : public QDialog {
public:
    // Builds the dialog for items in the mode (kChoiceColumns, kChoiceSampleData or
    // kChoiceRecipeCollection).
    frmUrDial(int mode, const ChoiceItems& items, QWidget* owner = nullptr);

    QGroupBox* Frame1 = nullptr;
    std::vector<QAbstractButton*> Ch1;      // check boxes, or option buttons in mode 55
    QPushButton* Cmd1[2] = {nullptr, nullptr};  // "<" and ">"
    QPushButton *OKButton = nullptr, *CancelButton = nullptr, *cmdApply = nullptr;

    int PageNo = 0;
    int ItemCount = 0;
    bool answered = false;  // OK stored the choice

    void OKButton_Click();
    void Cmd1_Click(int index);

    // The items shown in the current view, by item index.
    std::vector<int> shownItems() const;

private:
    void placeView();
    void storeSampleData();
    void storeRecipeCollection();

    ChoiceItems items_;
    int mode_;
};

// Builds the dialog in the mode and shows it; returns whether OK stored the choice.
bool RunChoiceDialog(int mode, const ChoiceItems& items);

}  // namespace shell
