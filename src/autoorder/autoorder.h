#pragma once
// The automatic product order: whether an order is due, the write-off of expired batches that
// comes before it, and the composition: today's stock, the start day of each menu type, then per
// menu type its need per product set against the stock left, and one approved order of what is
// short. Every window it needs goes through AutoOrderUi, so a test scripts a whole run.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace calc {
class Expansion;
}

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
    // Opens a document in the document editor, modally (shell::OpenDocumentEditor).
    virtual void openDocument(int listCode, long long id);
};

// The windows of the program itself.
AutoOrderUi& defaultUi();

// One menu type that takes part in the order, with the plan days it covers from its start day
// on (never past the end of its cycle).
struct ChosenDay {
    long long menuTypeId = 0;
    long long startDayId = 0;
    std::vector<long long> planDays;
};

inline constexpr int kMaxDaysAhead = 5;

// What the automatic order tells: an order is due; the stock covers the days.
inline const QString kOrderNeeded = QStringLiteral("Необходимо выполнить заказ продуктов.");
inline const QString kStockSuffices =
    QStringLiteral("На указанные дни продуктов на складе достаточное количество. Автозаказ не выполнен.");

// Runs the checks in order and, when an order is due, the notice, the write-off of expired
// batches and the composition. Database errors propagate.
void AutoOrder(dao::Database& db, AutoOrderUi& ui);

// The composition: today's stock into VREM_OS, the start day of each menu type, then in one
// transaction the need and shortage of each menu type and the order, which then opens. Returns the
// new order's id; nothing when the user cancelled a day dialog, the stock covers the need (a
// message says so) or the composition failed (its message is shown and nothing is kept).
std::optional<long long> ComposeOrder(dao::Database& db, AutoOrderUi& ui, const QDate& today);

// Empties the work tables and fills VREM_OS with the stock at the end of today: one row per
// store of the stores book, product and unit, in one statement.
void FillStockAtToday(dao::Database& db, const QDate& today);

// The plan day steps places after lastDayId in the cycle of the menu type (days by id), 0 when
// the cycle ends first or lastDayId is not one of its days.
long long PlanDays(dao::Database& db, long long lastDayId, int steps, long long menuTypeId);

// Asks the start day of every menu type of the parameters that has an eater type on allowance,
// in parameter order. Nothing when the user cancelled.
std::optional<std::vector<ChosenDay>> ChooseOrderDays(dao::Database& db, AutoOrderUi& ui);

// The grams of one product line per portion as the need counts them, by the product's rounding
// rule: 1 up to the next whole gram, 0 five decimals, 2 one, 3 two, any other or none four.
double PortionGrams(double grams, const QVariant& ruleOkr);

// The units of one need row: grams per eater × eaters ÷ grams per unit, rounded by the rule: 1 up
// to the next whole unit, 0 or none five decimals, 2 one, 3 two, any other four, the decimals
// widening while the result would be 0.
double NeedUnits(double grams, long long eaters, double koef, const QVariant& ruleOkr);

// The need of one menu type on its chosen days into VREM_TAB_KOL (emptied first): one row per
// product in its own unit, summed over the dishes planned on those days (nested dishes expanded),
// the eater types on allowance and their eaters, with the seasonal loss of today when in use.
// A unit without grams stops with a message naming the product.
void FillNeedPerProduct(dao::Database& db, calc::Expansion& expansion, const ChosenDay& day, const QDate& today);

// Sets VREM_TAB_KOL against the stock left in VREM_OS (same product and unit; the menu type's
// store or all stores): each shortage becomes a line of VREM_TAB, and what the need takes is
// written back over the stock rows it draws on, so the next menu type sees only what is left.
void TakeNeedFromStock(dao::Database& db);

// The order from the lines of VREM_TAB, summed per product, unit and store: approved, dated
// today, with a line price from the last delivery (else the planned price) and one ZAKAZ row
// per chosen menu type. Nothing is written when there is no line.
std::optional<long long> WriteOrder(dao::Database& db, const std::vector<ChosenDay>& chosen, const QDate& today);

// The main menu's command "Параметры автозаказа": the parameters dialog, then, after OK with stock
// keeping on, the automatic order. What fails is shown.
void ShowAutoOrderParameters();

}  // namespace autoorder
