#pragma once
// "Параметры импорта": one technological card read from a package, shown before it is stored, so
// that the user can correct its number, collection, dish category, culinary kind and outputs per
// eater type. The dishes list's import of technological cards runs it per card through
// CardParamsFromDialog.

#include "newdatabase/context.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace newdatabase {

// A row of a reference book as a list offers it.
struct ReferenceEntry {
    qint64 id = 0;
    QString text;
};

// What the dialog is prepared from: the card as read, and the reference books its lists offer.
struct CardImportDraft {
    CardParams card;
    std::vector<ReferenceEntry> collections;    // receptur: ID, namesh
    std::vector<ReferenceEntry> categories;     // type_meal: id, tname
    std::vector<ReferenceEntry> culinaryKinds;  // type_culinary: id, cname
    std::vector<ReferenceEntry> eaterTypes;     // type_eating: id, shname
    QStringList diets;
};

// The draft of a card with the reference books of the database.
CardImportDraft LoadCardImportDraft(dao::Database& db, const CardParams& card);

// The outputs of one eater type as the card's package gives them.
struct ImportXmlOutput {
    int XmlOutput1 = 0, XmlOutput2 = 0, XmlOutput3 = 0;
};

// Item data of the reference lists: no choice, or a new entry named by the list's text; any
// other value is the id of an existing row.
inline constexpr int kNoChoice = -1, kNewEntry = 0;

class ImpCar : public QDialog {
    Q_OBJECT
public:
    explicit ImpCar(QWidget* owner = nullptr);

    // Fills the texts, the lists (the card's own entry chosen, a name the database lacks offered
    // as a new entry), one tab per output of the card, and the diet boxes.
    void prepare(const CardImportDraft& draft);
    // The card handed over by OK.
    const CardParams& handOver() const { return handOver_; }

    QLineEdit* Text3 = nullptr;  // the card's name, read-only
    QLineEdit* Text2 = nullptr;  // the card's number
    QLineEdit* Text6 = nullptr;  // the recipe's number
    QComboBox* Combo1 = nullptr; // the collection
    QComboBox* Combo4 = nullptr; // the dish category
    QComboBox* Combo2 = nullptr; // the culinary kind
    QLabel* Label5 = nullptr;    // new-entry labels of Combo1, Combo4, Combo2
    QLabel* Label10 = nullptr;
    QLabel* Label6 = nullptr;
    QTabBar* TabStrip1 = nullptr;
    std::vector<QComboBox*> Cmm1;  // per tab: the eater type of the package
    std::vector<QLineEdit*> Text1, Text4, Text5;  // per tab: the three outputs
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    std::vector<QCheckBox*> Ch1;  // the diets
    std::array<QPushButton*, 2> Cmd1{};      // "<", ">"
    std::array<QPushButton*, 2> Отметить{};  // "--", "+"
    std::vector<ImportXmlOutput> ImportXmlOutputs;
    int FirstDietColumn = 0;

    // The checks, in order; the first failure is shown and its field focused (a zero output
    // selects its tab), and nothing is handed over. Then the hand-over, and confirmed.
    void Ok_Click();
    // Closes without a hand-over; confirmed stays false.
    void Cancel_Click();
    bool confirmed = false;  // OK handed the card's parameters over
    void TabStrip1_Click();
    void Cmd1_Click(int index);
    void Отметить_Click(int index);
    void Cmm1_Click(int index);
    void FocusNextField(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTab(const QString& caption, qint64 eaterTypeId);
    void addDiet(const QString& caption);
    void redrawDiets();
    void watchKeys(QWidget* widget);
    // The captions' column as wide as its longest caption: the fields, the buttons and the diets
    // beyond it move right, the frames across it widen, and so does the window.
    void widenCaptionColumn(std::initializer_list<QWidget*> frames);
    void shiftPastCaptions(QWidget* w) const;
    static int captionColumnEnd();
    int captionShift_ = 0;  // pixels the captions' column grew by
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // The control the focus is in, and its element number among the per-tab controls.
    QWidget* focusedControl(int& index) const;

    QWidget* Frame2 = nullptr;
    QWidget* Frame3 = nullptr;
    CardParams handOver_;
};

// A callback for the card import: each card is shown in the dialog before it is stored; OK hands
// the corrected card over, Cancel keeps it as read.
CardParamsOverride CardParamsFromDialog(dao::Database& db, QWidget* owner = nullptr);

}  // namespace newdatabase
