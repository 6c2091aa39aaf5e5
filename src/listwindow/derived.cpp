/*
 * Creates receipts from supplier orders and day menus from planned days, and starts
 * menu-requirements, for the Add and create-on-basis commands of the journals. A window command
 * asks the user, calls a function that writes to the database, and then refreshes the list or
 * opens an editor where needed. ReceiptFromOrder and DayMenuFromPlan each commit one transaction
 * and return the new id, so the editor that follows finds a stored document. An order is marked
 * delivered only after its receipt has been through the editor. A day menu is filled from a
 * PlanSources snapshot, which is read before the transaction begins.
 */
#include "listwindow/derived.h"

#include "calc/common.h"
#include "database/access.h"
#include "database/menutype.h"
#include "listwindow/events.h"
#include "listwindow/frmdaymenu.h"
#include "listwindow/frmsprav.h"
#include "listwindow/openeditor.h"
#include "listwindow/recordcommands.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/documenteditor.h"
#include "shell/frminput.h"
#include "shell/listcodes.h"
#include "shell/numbering.h"
#include "shell/unavailable.h"
#include "stock/documents.h"

#include <QComboBox>
#include <QTreeWidget>

#include <map>
#include <set>

namespace listwindow {

namespace {

// Returns void, so a command can write `return tell(...)` to show its message and leave in one
// statement. The texts are UTF-8 bytes and need fromUtf8 to keep their Cyrillic letters.
void tell(const char* text, int icon) { ui::msgBox(QString::fromUtf8(text), ui::OkOnly | icon, ui::appTitle()); }

// The approved, undelivered order the user chooses; none after Cancel or a message.
std::optional<long long> chooseOpenOrder() {
    // The preset id of -1 separates an answer without a chosen order from a real choice. An
    // unanswered dialog ends silently, while an answer that still holds -1 gets the message.
    shell::InputRequest request;
    request.mode = shell::InputOrder;
    request.caption = QStringLiteral("Приход по заказу");
    request.comboCode = 17;
    request.preset.chosenId = -1;
    request.prepare = [](shell::frmInput& f) {
        if (f.Cm1->count() > 0) return true;
        tell(kNoOpenOrdersText, ui::Exclamation);
        return false;
    };
    const shell::InputResult chosen = shell::RunInputDialog(request);
    if (!chosen.answered) return std::nullopt;
    if (chosen.chosenId == -1) {
        tell(kNoOrderChosenText, ui::Exclamation);
        return std::nullopt;
    }
    return chosen.chosenId;
}

// Makes the receipt of the order and opens it; true when a receipt was made.
bool receiptFromOrderOpened(long long orderId) {
    if (!database::Db) return false;
    try {
        const std::optional<long long> receipt = ReceiptFromOrder(*database::Db, orderId, calc::today());
        if (!receipt) return false;
        // The receipt is already committed here, so the editor opens a stored document. Only the
        // order's delivered mark still depends on how the receipt leaves the editor.
        ReceiveOrder(*database::Db, orderId, *receipt);
        return true;
    } catch (const std::exception& e) {
        // A failure in either step is reported here and turned into false, so the calling commands
        // neither refresh the list nor handle exceptions themselves.
        calc::ReportCalcError(e);
        return false;
    }
}

// The total of eaters entered on the day menu's dishes is above 0.
bool hasEaters(dao::Database& db, long long dayMenuId) {
    // A day menu without eater rows sums to NULL, and one just filled by DayMenuFromPlan sums to 0
    // because its counts start at 0. Both give false, so the user has to enter the eaters first.
    const QVariant total = db.scalar(QStringLiteral("SELECT sum(q.quantity) FROM day_menu_point AS d "
                                                    "JOIN quantity_eating AS q ON q.id_day_menu_point = d.id "
                                                    "WHERE d.id_day_menu = ?1"),
                                     {dayMenuId});
    return !total.isNull() && total.toDouble() != 0;
}

// A day menu's requirement from the day menus' journal; the day menu shows its expense as not
// made once a working copy was built for it.
void requirementOfDayMenu(frmSprav& w, long long dayMenuId) {
    if (!database::Db) return;
    if (!hasEaters(*database::Db, dayMenuId)) return tell(kNoEatersText, ui::Exclamation);
    // The status is written only after this returns true. A missing service or a reported failure
    // leaves the day_menu row as it was.
    if (!OpenRequirement(dayMenuId, 0)) return;
    database::Db->execute(QStringLiteral("UPDATE day_menu SET status = 0 WHERE id = ?1"), {dayMenuId});
    w.ref();
}

}  // namespace

// The service is an installable slot that may be empty, which is tested before the call.
// Exceptions end here as a report and false, so callers treat a failure just like an editor that
// opened nothing.
bool OpenRequirement(long long dayMenuId, long long requirementId) {
    if (!Services().RequirementFromDayMenu) {
        shell::ShowNotAvailable();
        return false;
    }
    try {
        return Services().RequirementFromDayMenu(dayMenuId, requirementId);
    } catch (const std::exception& e) {
        calc::ReportCalcError(e);
        return false;
    }
}

// The window parameter is unnamed because nothing here refreshes the list. As in chooseOpenOrder,
// an unanswered dialog ends silently and an answer with the id -1 gets a message.
void AddRequirement(frmSprav&) {
    shell::InputRequest request;
    request.mode = shell::InputListRow;
    request.caption = ui::appTitle();
    request.listCaption = QStringLiteral("Выберите меню на день:");
    request.comboCode = 39;
    request.prepare = [](shell::frmInput& f) {
        if (f.Cm1->count() > 0) return true;
        tell(kNoDayMenusText, ui::Exclamation);
        return false;
    };
    const shell::InputResult chosen = shell::RunInputDialog(request);
    if (!chosen.answered) return;
    if (chosen.chosenId == -1) return tell(kNoDayMenuChosenText, ui::Exclamation);
    OpenRequirement(chosen.chosenId, 0);
}

// The order is judged first, then the receipt header is written, then one storage row per order
// line. Status -1 means approved and status1 -1 means delivered, so only an order with status -1
// and status1 other than -1 passes. The refusals return before a number is requested or a
// transaction is begun.
std::optional<long long> ReceiptFromOrder(dao::Database& db, long long orderId, const QDate& today) {
    auto order = db.openRecordset(QStringLiteral("SELECT status, status1, sum, id_supplier FROM orders WHERE id = ?1"), {orderId});
    if (order->eof()) return std::nullopt;
    if (order->value(0).toInt() != -1) {
        tell(kOrderNotApprovedText, ui::Information);
        return std::nullopt;
    }
    if (order->value(1).toInt() == -1) {
        tell(kOrderDeliveredText, ui::Information);
        return std::nullopt;
    }
    const QString number = shell::NextDocumentNumber(shell::ListCodeReceipt, today);
    dao::Transaction transaction(db);
    // The literal -1 stores the receipt as executed. ReceiveOrder looks for this same value after
    // the editor closes, so the two must change together.
    db.execute(QStringLiteral("INSERT INTO receipt (rdate, sum, id_supplier, №docum, status) VALUES (?1, ?2, ?3, ?4, -1)"),
               {today, order->value(2), order->value(3), number});
    // Read before the lines are copied, because each storage insert below replaces the last
    // inserted id.
    const long long receipt = db.lastInsertId();
    // The LEFT JOIN keeps an order line whose product row is missing; its storage time columns are
    // then NULL, but the batch is still written.
    auto lines = db.openRecordset(
        QStringLiteral("SELECT op.id_product, op.quantity, op.IDSS, op.cost, op.id_ed_izmer, p.time_storage, p.time_period "
                       "FROM order_point AS op LEFT JOIN products AS p ON p.id = op.id_product "
                       "WHERE op.id_orders = ?1 ORDER BY op.id"),
        {orderId});
    for (; !lines->eof(); lines->moveNext()) {
        // Without a sell-by date an invalid QVariant is bound, so date_realization holds no date
        // for that batch.
        const std::optional<QDate> sellBy = stock::SellByDate(lines->value(5), lines->value(6), today);
        db.execute(QStringLiteral("INSERT INTO storage (id_product, quantity, id_receipt, IDSS, date_realization, cost, "
                                  "id_ed_izmer, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)"),
                   {lines->value(0), lines->value(1), receipt, lines->value(2), sellBy ? QVariant(*sellBy) : QVariant(),
                    lines->value(3), lines->value(4)});
    }
    transaction.commit();
    return receipt;
}

// A choice with either id at 0 or below is dropped: (3,17), (5,0), (7,40) gives "3*17/7*40". No
// usable choice gives an empty text. DayMenuFromPlan filters by the same test, so the stored text
// matches the days it fills from.
QString PlanDaysText(const std::vector<PlanDayChoice>& choices) {
    QStringList items;
    for (const PlanDayChoice& c : choices)
        if (c.MenuTypeId > 0 && c.PlanDayId > 0) items << QStringLiteral("%1*%2").arg(c.MenuTypeId).arg(c.PlanDayId);
    return items.join(QLatin1Char('/'));
}

// The number of names selects three word forms together: the noun, the ending of "не добавлен" and
// the ending of "рецептур". One name gives "Блюдо", "добавлено", "рецептуре"; two give "Блюда",
// "добавлены", "рецептурах". AddDayMenu calls it only with a list that is not empty.
QString SkippedDishesText(const QStringList& names) {
    const bool one = names.size() == 1;
    QStringList quoted;
    for (const QString& n : names) quoted << QLatin1Char('"') + n + QLatin1Char('"');
    return (one ? QStringLiteral("Блюдо ") : QStringLiteral("Блюда ")) + quoted.join(QLatin1Char(',')) +
           QStringLiteral(" не добавлен") + (one ? QStringLiteral("о") : QStringLiteral("ы")) +
           QStringLiteral(", так как нет данных о выходах и рецептур") + (one ? QStringLiteral("е") : QStringLiteral("ах")) +
           QLatin1Char('.');
}

namespace {

// What the filling of a day menu reads once for all the chosen planned days.
struct PlanSources {
    // The meal and category stay QVariants so that a NULL in the plan reaches day_menu_point as
    // NULL instead of turning into 0.
    struct PlanRow {
        long long day = 0, card = 0;
        QVariant meal, category;
    };
    std::map<long long, int> menuStatus;                        // by menu type
    std::vector<PlanRow> rows;                                  // every chosen day's rows, in plan order
    std::map<long long, std::vector<long long>> eaterTypes;     // on allowance, by menu type
    std::set<std::pair<long long, long long>> withOutput;       // (dish, menu type)
    std::set<long long> withRecipe;                             // dishes with a recipe line
    std::map<long long, QString> names;

    // Each table is read once for all choices, with the ids passed as one JSON list that json_each
    // unfolds. The sets drop repeated ids, so a planned day chosen for two menu types is loaded
    // only once. The cards are collected from the plan rows, so that query has to run before the
    // three that use cardList.
    PlanSources(dao::Database& db, const std::vector<PlanDayChoice>& used) {
        calc::IdSet types, days;
        for (const PlanDayChoice& c : used) {
            types.insert(c.MenuTypeId);
            days.insert(c.PlanDayId);
        }
        const QString typeList = calc::idList(types);
        for (auto rs = db.openRecordset(QStringLiteral("SELECT id, status FROM type_menu WHERE id IN (SELECT value FROM json_each(?1))"),
                                        {typeList});
             !rs->eof(); rs->moveNext())
            menuStatus[rs->value(0).toLongLong()] = rs->value(1).toInt();
        calc::IdSet cards;
        // One order covers all the days together. DayMenuFromPlan later picks out the rows of one
        // day, and they keep this order among themselves.
        for (auto rs = db.openRecordset(QStringLiteral("SELECT id_day, id_card_recipes, id_eating, id_type_meal FROM plan_menu "
                                                       "WHERE id_day IN (SELECT value FROM json_each(?1)) "
                                                       "ORDER BY id_eating, id, id_card_recipes"),
                                        {calc::idList(days)});
             !rs->eof(); rs->moveNext()) {
            rows.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2), rs->value(3)});
            cards.insert(rows.back().card);
        }
        for (auto rs = db.openRecordset(QStringLiteral("SELECT id, id_type_menu FROM type_eating WHERE status = -1 "
                                                       "AND id_type_menu IN (SELECT value FROM json_each(?1)) ORDER BY id"),
                                        {typeList});
             !rs->eof(); rs->moveNext())
            eaterTypes[rs->value(1).toLongLong()].push_back(rs->value(0).toLongLong());
        const QString cardList = calc::idList(cards);
        // The menu type is part of the result, not of the condition, because one dish may have
        // outputs for several menu types. The pair is matched later in usable.
        for (auto rs = db.openRecordset(QStringLiteral("SELECT DISTINCT o.id_card_recipe, t.id_type_menu FROM output AS o "
                                                       "JOIN type_eating AS t ON t.id = o.id_type_eating "
                                                       "WHERE t.status <> 0 AND o.id_card_recipe IN (SELECT value FROM json_each(?1))"),
                                        {cardList});
             !rs->eof(); rs->moveNext())
            withOutput.emplace(rs->value(0).toLongLong(), rs->value(1).toLongLong());
        for (auto rs = db.openRecordset(QStringLiteral("SELECT DISTINCT id_card_recipes FROM recipes "
                                                       "WHERE id_card_recipes IN (SELECT value FROM json_each(?1))"),
                                        {cardList});
             !rs->eof(); rs->moveNext())
            withRecipe.insert(rs->value(0).toLongLong());
        for (auto rs = db.openRecordset(QStringLiteral("SELECT id, cname FROM card_recipes WHERE id IN (SELECT value FROM json_each(?1))"),
                                        {cardList});
             !rs->eof(); rs->moveNext())
            names[rs->value(0).toLongLong()] = rs->value(1).toString();
    }

    // An output counts only for its own menu type, a recipe line for every type. A dish with a
    // recipe and an output for type 3 alone is usable under type 3 and left out under type 5.
    bool usable(long long card, long long menuType) const {
        return withOutput.count({card, menuType}) && withRecipe.count(card);
    }
};

}  // namespace

DayMenuFromPlanResult DayMenuFromPlan(dao::Database& db, const std::vector<PlanDayChoice>& choices, const QDate& today) {
    // Unusable choices are removed first, so used.front() is a valid first choice and the early
    // return leaves dayMenuId at 0 with nothing written.
    std::vector<PlanDayChoice> used;
    for (const PlanDayChoice& c : choices)
        if (c.MenuTypeId > 0 && c.PlanDayId > 0) used.push_back(c);
    DayMenuFromPlanResult result;
    if (used.empty()) return result;
    const PlanSources sources(db, used);
    const QString number = shell::NextDayMenuNumber(today);
    dao::Transaction transaction(db);
    db.execute(QStringLiteral("INSERT INTO day_menu (ddate, id_type_menu, sum, nom, idd_tm) VALUES (?1, ?2, 0, ?3, ?4)"),
               {today, used.front().MenuTypeId, number, PlanDaysText(used)});
    // Taken at once, since the dish and eater inserts below change the last inserted id.
    result.dayMenuId = db.lastInsertId();
    // Both containers outlive the loop over the choices, so rows are merged across planned days.
    // If two days hold dish 12 for meal 2, the first inserts the dish row and the second reuses
    // it, adding only the types of eaters that row does not have yet.
    std::map<std::pair<long long, QString>, long long> points;  // (dish, meal) → dish row
    std::set<std::pair<long long, long long>> eaterRows;        // (dish row, type of eaters)
    for (const PlanDayChoice& c : used) {
        const auto status = sources.menuStatus.find(c.MenuTypeId);
        // A menu type with no row in type_menu counts as grouped by meal.
        const bool byCategory = status != sources.menuStatus.end() && !database::MenuTypeGroupsByMeal(status->second);
        const auto types = sources.eaterTypes.find(c.MenuTypeId);
        for (const PlanSources::PlanRow& row : sources.rows) {
            if (row.day != c.PlanDayId) continue;
            // A dish is tested for each choice separately, so it can be skipped under one menu
            // type and added under another. A dish without a name is left out without being
            // listed.
            if (!sources.usable(row.card, c.MenuTypeId)) {
                const auto name = sources.names.find(row.card);
                if (name != sources.names.end() && !name->second.isEmpty()) result.skipped << name->second;
                continue;
            }
            const QVariant meal = byCategory ? row.category : row.meal;
            // The key uses the value that is stored, meal or category, so merging follows the
            // grouping of the menu type. NULL becomes an empty string here only for the
            // comparison; the insert still binds the original value.
            const auto key = std::make_pair(row.card, meal.isNull() ? QString() : meal.toString());
            auto point = points.find(key);
            if (point == points.end()) {
                db.execute(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_eating, id_day_menu) VALUES (?1, ?2, ?3)"),
                           {row.card, meal, result.dayMenuId});
                point = points.emplace(key, db.lastInsertId()).first;
            }
            // A menu type without eaters on allowance keeps its dish row, just without eater
            // counts.
            if (types == sources.eaterTypes.end()) continue;
            // emplace reports true only for a new pair, which keeps a repeated dish from getting a
            // second count row for the same type of eaters.
            for (long long type : types->second)
                if (eaterRows.emplace(point->second, type).second)
                    db.execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                              "VALUES (?1, ?2, 0)"),
                               {point->second, type});
        }
    }
    transaction.commit();
    return result;
}

void AddDayMenu(frmSprav& w) {
    if (!database::Db) return;
    dao::Database& db = *database::Db;
    const bool fill = ui::msgBox(QString::fromUtf8(kFillDayMenuQuestion),
                                 ui::YesNo | ui::Exclamation | ui::DefaultButton2, ui::appTitle()) == ui::Yes;
    // No value ends the command silently, while an empty list is an answer without days and gets
    // the message. The fill question was asked before this, with No as its default button.
    const std::optional<std::vector<PlanDayChoice>> choices = ChoosePlanDays(db);
    if (!choices) return;
    if (choices->empty()) return tell("Не были выбраны план-меню. Меню на день не создано.", ui::Exclamation);
    if (fill) {
        DayMenuFromPlanResult made;
        {
            const QString filling = QStringLiteral("Идет заполнение меню на день...");
            // The inner block limits the life of this scope object: it ends before the message
            // about skipped dishes and before the editor opens, and also on the return after an
            // error.
            const ui::ProgressTextScope fillingEnds(filling);
            ui::setStatusText(filling);
            try {
                made = DayMenuFromPlan(db, *choices, calc::today());
            } catch (const std::exception& e) {
                calc::ReportCalcError(e);
                return;
            }
        }
        if (!made.skipped.isEmpty())
            ui::msgBox(SkippedDishesText(made.skipped), ui::OkOnly | ui::Information, ui::appTitle());
        w.ref();
        OpenEditorFor(w, w.Спр, made.dayMenuId, false);
    } else {
        const long long menuType = choices->back().MenuTypeId;
        const int status = db.scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {menuType}).toInt();
        // On No nothing is written to the database here. The document id 0 and the chosen days are
        // handed over first, and then the editor is opened for a new day menu.
        HandOverToEditor({.CurrentDocumentId = 0, .DayMenuTypeStatus = status, .DayMenuPlanDays = PlanDaysText(*choices),
                          .PlanMenuTypeStatus = int(menuType)});
        OpenEditorOn(w, w.Спр, true, false);
    }
}

void ReceiveOrder(dao::Database& db, long long orderId, long long receiptId) {
    // The receipt's status is read back from the database after this call, so the call has to last
    // until the editor is closed. If it returned earlier, the order would be marked from the
    // status the program wrote itself.
    shell::OpenDocumentEditor(shell::ListCodeReceipt, receiptId, false, false, true);
    // A receipt turned into a draft in the editor leaves the order to be received again.
    if (db.scalar(QStringLiteral("SELECT status FROM receipt WHERE id = ?1"), {receiptId}).toInt() == -1)
        db.execute(QStringLiteral("UPDATE orders SET status1 = -1 WHERE id = ?1"), {orderId});
}

// No, the default button, leads to an empty receipt in the editor. Yes goes through the choice of
// an order, and the list is refreshed only when a receipt was really made.
void AddReceipt(frmSprav& w) {
    if (ui::msgBox(QString::fromUtf8(kReceiveOrderQuestion), ui::YesNo | ui::Exclamation | ui::DefaultButton2, ui::appTitle()) !=
        ui::Yes) {
        HandOverToEditor({.CurrentDocumentId = 0});
        OpenEditorOn(w, w.Спр, true, false);
        return;
    }
    const std::optional<long long> order = chooseOpenOrder();
    if (!order) return;
    if (receiptFromOrderOpened(*order)) w.ref();
}

// A row without a usable key ends the command silently. For orders any row may be current, so the
// refusal of unapproved or delivered ones is left to ReceiptFromOrder. Other list kinds fall
// through and do nothing.
void CreateOnBasisCommand(frmSprav& w) {
    if (w.Спр->topLevelItemCount() == 0) return tell(kNoDocumentsText, ui::Exclamation);
    long long id = 0;
    if (!MasterRowKey(w, w.Спр->currentItem(), &id)) return;
    if (w.ListKind() == shell::ListCodeOrders) {
        if (receiptFromOrderOpened(id)) w.ref();
        return;
    }
    if (w.ListKind() == shell::ListCodeDayMenu) requirementOfDayMenu(w, id);
}

}  // namespace listwindow
