#pragma once
// The parameter dialog "frmInput": the one small modal window through which commands ask for the
// parameters of an operation — one row of a list, a day, a period, a year, a dish category with a
// dish, or the settings of the turnover statement. The caller picks the layout by a mode number
// and runs the dialog through RunInputDialog, which follows the one calling order every command
// keeps to.

#include "shell/combosql.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace shell {

// The dialog modes that commands open.
enum InputMode : int {
    InputPeriodWithPrice = 0,
    InputListRow = 1,
    InputOrder = 2,
    InputPeriod = 3,
    InputMenuTypeRow = 4,
    InputTenDayPeriod = 5,
    InputCopyTarget = 6,
    InputEaterTypeRow = 7,  // shows the list, stores nothing; callers switch to 1 before showing
    InputDay = 10,
    InputTenDayPeriodFixed = 11,
    InputStorage = 12,
    InputYear = 13,
    InputStatement = 14,
    InputPeriodOnly = 15,
    InputDishCopy = 16,
};

// What the dialog gives back. It starts as the caller's presets; OK changes what its mode stores
// (Cancel changes nothing).
struct InputResult {
    bool answered = false;      // OK was pressed
    long long chosenId = -1;    // the chosen row; the preset when none was chosen
    QDate reportDate;           // the chosen day, or the start of the chosen period
    QDate reportDate2;          // the end of the chosen period
    QDate dialogDate;           // reportDate, copied on every OK
    bool withPrice = false;     // mode 0: "C учетом цены"
    QString yearText;           // mode 13: the year box's text as it stands, leading blank included
    QDate statementFrom, statementTo;  // mode 14
    int statementStoreIndex = -1;      // mode 14: the list index of the chosen warehouse
    bool withSum = false;              // mode 14: "Сумму"
    bool withQuantity = false;         // mode 14: "Количество"
    long long targetDishId = -1;       // mode 16: the dish category
    long long sourceDishId = -1;       // mode 16: the dish to copy into
    // The ids of the rows chosen in the caller's further lists (InputRequest::choices), in their
    // order; -1 where no row is selected.
    std::vector<long long> choiceIds;
};

// One row handed in by a caller that fills the list from a query of its own.
struct InputRow {
    QString text;
    long long id = 0;
};

class frmInput;

// A further list a caller adds under the frames of the mode, for what the mode does not ask:
// a store (with a row for all stores), a product group, a product, a supplier.
struct InputChoice {
    QString caption;             // the label above the list
    std::vector<InputRow> rows;  // the item texts and ids
    int defaultRow = 0;          // the row selected at first, -1 for none
};

// What a command puts into the dialog.
struct InputRequest {
    int mode = InputListRow;
    std::optional<int> confirmMode;     // stored between loading and showing (7 → 1)
    QString caption;                    // the window caption
    std::optional<QString> listCaption; // the list frame's caption, when the loaded one does not fit
    QString okCaption = QStringLiteral("OK");  // the plan-menu printout keeps "Печать"
    int comboCode = -1;                 // the list filled by FillCombo, or -1
    std::vector<InputRow> rows;         // the list filled row by row, when comboCode is -1
    int defaultRow = 0;                 // the row selected at first, -1 for none
    int listWidth = 0;                  // the list's width in twips, 0 for the frame's
    std::vector<InputChoice> choices;   // further lists under the mode's frames, top to bottom
    InputResult preset;                 // chosenId also narrows a list of plan days (codes 11, 55)
    ComboNarrowing narrowing;           // what else narrows the list filled by comboCode
    // Run after filling: false stops the command before the dialog shows (the check has shown its
    // own message).
    std::function<bool(frmInput&)> prepare;
};

// The calling order: presets, mode, loading, filling, captions, answered false, the modal
// dialog, the result. The result is the preset with answered false after Cancel or a stop.
InputResult RunInputDialog(const InputRequest& request);

// The tenth working day counted from start (start counting when it is one), moved past days off:
// a five-day week rests on Saturday and Sunday, a six-day week on Sunday.
QDate TenthWorkingDay(const QDate& start, bool fiveDayWeek);
// The settings row's working week; a missing row or unreadable value is the six-day week.
bool FiveDayWeek();

// The frames a mode shows, with the list frame already shown where the mode has a list.
struct InputLayout {
    bool period = true, list = false, day = false, year = false, statement = false, copy = false;
    const char* listCaption = nullptr;    // nullptr keeps "Выберите плановый день:"
    const char* windowCaption = nullptr;  // nullptr keeps the caption
};
InputLayout inputLayout(int mode);

class frmInput : public QDialog {
    Q_OBJECT
public:
    // Loads in the mode given; start holds the values the dialog starts from.
    explicit frmInput(int mode, const InputResult& start = {}, QWidget* owner = nullptr);

    // The mode whose values OK stores: the loaded one, or the request's confirmMode.
    int Mode = 0;

    QPushButton *bPrint = nullptr, *bCancel = nullptr, *Комманда2 = nullptr;
    QGroupBox* Frame1 = nullptr;  // the period
    QDateEdit *DT1 = nullptr, *DT2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QGroupBox* Frame2 = nullptr;  // the list
    QComboBox* Cm1 = nullptr;
    QGroupBox* Frame3 = nullptr;  // the day
    QDateEdit* DTPicker2 = nullptr;
    QGroupBox* Frm3 = nullptr;    // the year
    QLineEdit* Txt1 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QGroupBox* Frame4 = nullptr;  // the turnover statement
    QDateEdit *DTP3 = nullptr, *DTP1 = nullptr;
    QComboBox* Cmb1 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr;
    QGroupBox* Frame5 = nullptr;  // the dish copy
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr;

    // The values OK stored, starting from the presets.
    InputResult values;

    // Mode 16: the dish category whose dishes Combo2 lists, and whether the caller is setting the
    // category list, which then leaves the dishes as they are.
    long long TargetDishId = 0;
    bool ChooseDishMode = false;

    // Adds a further list under the frames and the buttons move down; OK stores its chosen row's
    // id in values.choiceIds.
    QComboBox* addChoice(const InputChoice& choice);
    std::vector<QComboBox*> choiceLists;

    void bPrint_Click();
    void Комманда2_Click();
    void Combo1_Click(int index);
    void Combo1_Change(const QString& text);
    void DT1_Change(const QDate& start);
    void UpDown1_Change(int value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void load(int mode);
    bool storeStatement();
    int buttonTop_ = 0;  // twips: where the buttons stand, under the last list added
    bool marginsKept_ = false;
};

}  // namespace shell
