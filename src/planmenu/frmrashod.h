#pragma once
// The plan-menu analysis window: one analysis of one plan-menu in two lists. Mode 60 shows the
// calorie distribution, mode 61 the repeated dishes, mode 51 the plan against the food norms
// with a day filter, mode 33 the product need of a day menu. Every request opens a window of its
// own, which keeps the menu type it was opened for; every activation (a second or more after the
// last) recomputes its lists.

#include "planmenu/analysisrows.h"
#include "planmenu/normsanalysis.h"
#include "planmenu/repeatanalysis.h"
#include "shell/childwindow.h"

#include <QDate>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace planmenu {

// Opens a new analysis window of the mode (a list code) for the menu type.
void OpenAnalysisWindow(int mode, long long menuTypeId);

// Opens, modally, the window of a day menu's product need against the stock (mode 33); the date
// stands for the day menu's own when it has none.
void OpenConsumptionWindow(long long dayMenuId, const QDate& reportDate);

// Makes the shell build analysis windows for the list code asked and the menu type handed over.
void RegisterAnalysisWindow();

// The time of day the activation compares with: the system clock, or the one a test sets.
void setActivationClock(std::function<QTime()> clock);  // an empty function restores the system clock

// A column of an analysis list; lengths in twips.
struct AnalysisColumn {
    const char* caption;
    const char* field;
    int alignment;  // 0 left, 1 right, 2 centred
    int divisor;
    int minWidth;
    int sortKind;
};

// The visible columns of the upper and the lower list of a mode (the hidden column 0 is implied).
struct ModeColumns {
    std::vector<AnalysisColumn> upper, lower;
};
const ModeColumns& ColumnsOfMode(int mode);

// The widths of a list's columns for its width in twips, the hidden column 0 first.
std::vector<int> AnalysisColumnWidths(const std::vector<AnalysisColumn>& columns, int listWidth);

class frmRashod;

// What fills the lists of modes 51 and 33, which other parts of the program compute: ref
// recomputes both lists, dayChosen refills the lower list for the day combo's choice, and ok
// does the work of the OK button once the window's own checks have passed; it returns whether
// the window is done and closes.
struct ModeFill {
    std::function<void(frmRashod&)> ref;
    std::function<void(frmRashod&)> dayChosen;
    std::function<bool(frmRashod&)> ok{};
};
void SetModeFill(int mode, ModeFill fill);

class frmRashod : public QWidget, public shell::ChildWindow {
    Q_OBJECT
public:
    // Loads the window for the list code (its mode) and the menu type handed over, and fills it.
    explicit frmRashod(int listCode);
    ~frmRashod() override;

    QWidget* widget() override { return this; }
    void bPrint_Click() override;
    void ref() override;
    void Form_Activate() override;

    int windowMode() const { return WindowMode; }
    long long menuTypeId() const { return MenuTypeId; }
    // The plan day chosen in the day combo, -1 for all days, none when nothing is chosen.
    std::optional<long long> chosenDay() const;

    // Set while the window selects a day from code: the choice then computes nothing.
    bool DayMenuFilterOn = false;

    // Mode 33: the day menu and its date (the date handed over until a refresh reads the day
    // menu's own), and whether the last refresh found a needed product without any stock. The
    // flag is the window's: the program-wide one is raised only while a stock list opens.
    QDate ConsumptionDate;
    long long ConsumptionDayMenuId = 0;
    bool OpenModal = false;

    // The plan against the norms of the last refresh: the planned products and the whole-cycle
    // rows, from which the day combo's choice refills the lower list.
    std::vector<PlannedProduct> PlannedRows;
    std::vector<NormRow> WholeCycle;

    QFrame* Рамка4 = nullptr;
    QComboBox* Cm1 = nullptr;
    QTreeWidget* Спр = nullptr;
    QTreeWidget* Спр2 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* bCancel = nullptr;

    // Mode 33: posts the need after its checks; any other mode closes the window.
    void Ok_Click();
    // Closes the window, or the dialog that holds it when it is shown modally.
    void closeWindow();

    // The day combo's choice and the upper list's events.
    void Cm1_Change();
    void Cm1_Click();
    // The window's list as a sheet with its caption and columns.
    void printList();
    // The line under the printed title: the day the norms analysis shows.
    QString printedSubtitle() const;
    void Спр_Click();
    void Спр_KeyUp(int keyCode);
    void Спр_ItemClick(QTreeWidgetItem* row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void Form_Load();
    void fillDayCombo();
    void layOut(int W, int H);
    void CalorieDistributionAnalysis();
    void DishRepeatList();
    void ShowServingDays(QTreeWidgetItem* row);

    int WindowMode = 0;
    long long MenuTypeId = 0;
    std::optional<QTime> LastActivationTime;
    DishRepeats repeats_;
};

}  // namespace planmenu
