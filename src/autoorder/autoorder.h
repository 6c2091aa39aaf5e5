#pragma once
// The automatic product order: whether an order is due, the write-off of expired batches that
// comes before it, and the composition (today's stock, then the start day of each menu type).
// Every window it needs goes through AutoOrderUi, so a test scripts a whole run.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace autoorder {

// What the day dialog shows for one menu type.
struct DayChoice {
    QString caption;                                  // the menu type's name
    std::vector<std::pair<long long, QString>> days;  // id and name, by id
    int selected = -1;                                // the preselected line, -1 for none
    QString hint;                                     // empty: the short dialog without a hint
};

class AutoOrderUi {
public:
    virtual ~AutoOrderUi() = default;
    // A message box; style as ui::msgBox.
    virtual int message(const QString& text, int style);
    // The day dialog: the id of the chosen day, nothing when the user cancelled.
    virtual std::optional<long long> chooseDay(const DayChoice& choice);
    // Opens a document in the document editor, modally.
    virtual void openDocument(int listCode, long long id);
};

// The windows of the program itself.
AutoOrderUi& defaultUi();

// How the program opens a document in the document editor (installed by the program; the
// editor lives above this library).
void SetDocumentOpener(std::function<void(int listCode, long long id)> opener);

// One menu type that takes part in the order, with the plan days it covers from its start day
// on (never past the end of its cycle).
struct ChosenDay {
    long long menuTypeId = 0;
    long long startDayId = 0;
    std::vector<long long> planDays;
};

inline constexpr int kMaxDaysAhead = 5;

// Runs the checks in order and, when an order is due, the notice, the write-off of expired
// batches and the composition. Database errors propagate.
void AutoOrder(dao::Database& db, AutoOrderUi& ui);

// The composition: today's stock into VREM_OS, then the start day of each menu type. Returns
// the chosen days, nothing when the user cancelled a day dialog.
std::optional<std::vector<ChosenDay>> ComposeOrder(dao::Database& db, AutoOrderUi& ui, const QDate& today);

// Empties the work tables and fills VREM_OS with the stock at the end of today: one row per
// store of the stores book, product and unit, in one statement.
void FillStockAtToday(dao::Database& db, const QDate& today);

// The plan day steps places after lastDayId in the cycle of the menu type (days by id), 0 when
// the cycle ends first or lastDayId is not one of its days.
long long PlanDays(dao::Database& db, long long lastDayId, int steps, long long menuTypeId);

// Asks the start day of every menu type of the parameters that has an eater type on allowance,
// in parameter order. Nothing when the user cancelled.
std::optional<std::vector<ChosenDay>> ChooseOrderDays(dao::Database& db, AutoOrderUi& ui);

// The main menu's command "Параметры автозаказа": the parameters dialog, then, after OK with stock
// keeping on, the automatic order. What fails is shown.
void ShowAutoOrderParameters();

}  // namespace autoorder
