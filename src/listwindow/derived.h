#pragma once
// Documents made whole from another one: a receipt from an approved supplier order (the journal
// of orders' "Ввести на основании" and the journal of receipts' Add), and the hand-over of a day
// menu to the menu-requirement (the day menus' "Ввести на основании").

#include "platform/dao/dao.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <vector>

namespace listwindow {

class frmSprav;

inline constexpr const char* kOrderNotApprovedText = "Выбранный документ заказа не утвержден. Сначала утвердите документ.";
inline constexpr const char* kOrderDeliveredText = "По выбранному заказу уже был введен документ прихода.";
inline constexpr const char* kReceiveOrderQuestion = "Выполнить приход по заказу?";
inline constexpr const char* kFillDayMenuQuestion = "Заполнить меню из плана-меню?";
inline constexpr const char* kNoOpenOrdersText = "Нет невыполненных заказов. Выбор заказа для прихода невозможен.";
inline constexpr const char* kNoOrderChosenText = "Не был выбран невыполненный заказ. Приход по заказу не выполнен.";
inline constexpr const char* kNoEatersText = "Сначала введите количество питающихся.";
inline constexpr const char* kNoDayMenusText = "Нет документов меню на день. Создание меню-требования невозможно.";
inline constexpr const char* kNoDayMenuChosenText = "Не был выбран план-меню. Меню на день не создано.";
inline constexpr const char* kNoDocumentsText = "Нет документов для выполнения данной функции. Сначала выберите документ.";

// Writes, in one transaction, an executed receipt dated today with the order's sum and supplier
// and the next receipt number of today's year, and one batch (status 0) per order line with the
// line's product, quantity, price, unit and store and the sell-by day of the product's storage
// time. An order that is not approved, or already delivered, is refused with its message. Returns
// the new receipt; none after a refusal or for an order that does not exist.
std::optional<long long> ReceiptFromOrder(dao::Database& db, long long orderId, const QDate& today);

// The receipt of the order opened in the document editor as written by the program; when it is
// still executed after the editor closes, the order is marked delivered.
void ReceiveOrder(dao::Database& db, long long orderId, long long receiptId);

// Add in the journal of receipts: the offer to receive an open order, its choice, then the
// receipt from it; on No an empty receipt.
void AddReceipt(frmSprav& w);

// Add in the journal of menu-requirements: the day menu chosen, then its menu-requirement.
void AddRequirement(frmSprav& w);

// The menu-requirement editor through the installed service; false when it opened nothing.
bool OpenRequirement(long long dayMenuId, long long requirementId);

// A planned day chosen for a menu type.
struct PlanDayChoice {
    long long MenuTypeId = 0;
    long long PlanDayId = 0;
};

// "3*17/5*40": the menu type and planned day of each choice whose two ids are above 0.
QString PlanDaysText(const std::vector<PlanDayChoice>& choices);

struct DayMenuFromPlanResult {
    long long dayMenuId = 0;  // 0 when no choice could be used
    QStringList skipped;      // dishes left out, in the order met (a dish twice is named twice)
};

// A new draft day menu dated today with the next number, the menu type of the first choice and the
// planned-days text, holding the dishes of the chosen planned days in their order (by meal, plan
// row, dish), one dish row per dish and meal (by dish category when the menu type groups by them)
// with an eater count of 0 for each type of eaters on allowance of its menu type. A dish without an
// output for those types or without a recipe line is left out and named. One transaction.
DayMenuFromPlanResult DayMenuFromPlan(dao::Database& db, const std::vector<PlanDayChoice>& choices, const QDate& today);

// The message that names the dishes left out: "Блюдо "А" не добавлено, …" or "Блюда "А","Б" не добавлены, …".
QString SkippedDishesText(const QStringList& names);

// Add in the journal of day menus: the question whether to fill it from the plan-menu and the
// choice of planned days; Yes writes the day menu and opens it, No opens a new one carrying the days.
void AddDayMenu(frmSprav& w);

// "Ввести на основании" in the journals of day menus and of orders.
void CreateOnBasisCommand(frmSprav& w);

}  // namespace listwindow
