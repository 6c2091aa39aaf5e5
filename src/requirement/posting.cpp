/*
 * Turns the product needs of a menu-requirement into an expense document spread over stock
 * batches. Both postRequirement, which posts a working copy, and repostFrom, which refills the
 * expenses of approved requirements from a date on, first find or create the document and then go
 * through fillExpense. That step reads the needs in grams, loads the batch rests, lets
 * AllocateNeeds share them out in memory, and writes the lines and the total. The document must be
 * empty by then, since lines are inserted without looking for old ones. Failures travel as
 * DaoError, past the commit of the surrounding transaction.
 */
#include "requirement/posting.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "requirement/workcopy.h"
#include "shell/numbering.h"
#include "shell/windows.h"
#include "stock/balance.h"
#include "stock/documents.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <algorithm>
#include <map>
#include <optional>

namespace requirement {

namespace {

// Needs and rests are compared in grams at 3 decimals; a shortage is seen at 5.
double grams3(double v) { return dao::roundHalfEven(v, 3); }

const QString kShortageQuestion = QStringLiteral(
    "В меню-требовании используются продукты, которых либо нет на складе, либо нет необходимого количества. Выполнить расход?");

// Compares in the product's own unit, not in grams, summing the working copy's lines per product
// and its recorded rest. Rounding keeps a floating-point residue from counting: a difference of
// -0.000001 becomes 0, while -0.00002 is a shortage.
bool stockFallsShort(dao::Database& db, long long workCopyId) {
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT ost - total(kolv) FROM menutr_point1 WHERE IDM1 = ?1 GROUP BY id_product, ost"), {workCopyId});
         !rs->eof(); rs->moveNext())
        if (dao::roundHalfEven(calc::num(rs->value(0)), 5) < 0) return true;
    return false;
}

// The expense document that receives the lines: the linked one emptied, or a new one dated by
// the day menu and linked to the working copy.
long long prepareExpense(dao::Database& db, const PostCtx& ctx, const QDate& date) {
    // A requirement without a document yet gives an id that fails the test for greater than zero
    // below.
    const auto linked = (long long)calc::num(db.scalar(QStringLiteral("SELECT id_ex FROM menutr1 WHERE IDM1 = ?1"), {ctx.workCopyId}));
    const int status = ctx.silent ? -1 : 0;
    // The link alone is not enough: the document may have been deleted since, so its row is looked
    // up, and a dangling id leads to a new document instead of lines under a missing header.
    if (linked > 0 && !db.scalar(QStringLiteral("SELECT id FROM expence_docum WHERE id = ?1"), {linked}).isNull()) {
        // Old lines go first, because the new ones are plain inserts and would otherwise add to
        // them.
        db.execute(QStringLiteral("DELETE FROM expense WHERE id_expence_docum = ?1"), {linked});
        if (!ctx.keepStatus) db.execute(QStringLiteral("UPDATE expence_docum SET status = ?1 WHERE id = ?2"), {status, linked});
        return linked;
    }
    // The number is drawn for today, while the document itself carries the day menu's date.
    const long long created = stock::createExpenseHeader(db, date, shell::NextDocumentNumber(stock::kExpenseKind, calc::today()));
    // The link is stored whatever the flag says, so that the next posting finds this document
    // again; keepStatus holds back just the status.
    if (ctx.keepStatus)
        db.execute(QStringLiteral("UPDATE menutr1 SET id_ex = ?1 WHERE IDM1 = ?2"), {created, ctx.workCopyId});
    else
        db.execute(QStringLiteral("UPDATE menutr1 SET id_ex = ?1, status = ?2 WHERE IDM1 = ?3"), {created, status, ctx.workCopyId});
    return created;
}

// Where the requirement's lines are read from: its working copy, or (re-posting) the stored
// requirement itself, whose lines the working copy would only repeat.
struct LineSource {
    // Table and key names are pasted into the SQL text of readNeeds, so they must stay fixed
    // literals; the id is bound as a parameter.
    const char* table;
    const char* key;
    long long id;
};
LineSource workCopyLines(long long workCopyId) { return {"menutr_point1", "IDM1", workCopyId}; }
LineSource storedLines(long long requirementId) { return {"menutr_point", "IDM", requirementId}; }

// The need of every category of eaters with eaters in the day menu, in grams, by category and
// product in ascending key order. A product needed whose unit has no grams (or no unit) stops the
// posting: its need in grams would read as none and nothing of it would be issued.
std::vector<Need> readNeeds(dao::Database& db, const LineSource& from, long long dayMenuId) {
    // The key order matters beyond tidiness: AllocateNeeds serves needs in this order from shared
    // rests, so for one product the category with the lower id draws on the first batches. A
    // quantity of 1.2 in a unit of 1000 grams becomes a need of 1200.
    std::vector<Need> out;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT m.id_type_eating, m.id_product, p.pname, total(m.kolv) * e.koef, e.koef, "
                            "total(abs(m.kolv)) + total(abs(m.kol)) FROM %1 AS m "
                            "JOIN products AS p ON p.id = m.id_product LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                            "WHERE m.%2 = ?1 AND m.id_type_eating IN (SELECT q.id_type_eating FROM quantity_eating AS q "
                            "JOIN day_menu_point AS d ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ?2 AND q.quantity > 0) "
                            "GROUP BY m.id_type_eating, m.id_product ORDER BY m.id_type_eating, m.id_product")
                 .arg(QString::fromLatin1(from.table), QString::fromLatin1(from.key)),
             {from.id, dayMenuId});
         !rs->eof(); rs->moveNext()) {
        const QString name = dao::valueText(rs->value(2));
        // The sixth column sums absolute values of both quantities, so lines of +2 and -2 still
        // count as use of the product, though their need is 0. A product whose quantities are all
        // zero passes even without grams for its unit.
        if (calc::num(rs->value(5)) != 0 && !(calc::num(rs->value(4)) > 0))
            throw dao::DaoError(0, QStringLiteral("У единицы измерения продукта \"%1\" не задано количество граммов.").arg(name));
        out.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), name, calc::num(rs->value(3))});
    }
    return out;
}

// An undated day menu posts with no date, as the expense header takes it.
QDate dayMenuDate(dao::Database& db, long long dayMenuId) { return stock::dayMenuDate(db, dayMenuId, QDate()); }

// Allocates the requirement's need over the batches into the emptied expense document and
// stores its total.
void fillExpense(dao::Database& db, const LineSource& from, long long dayMenuId, long long storeId, long long expenseId) {
    const std::vector<Need> needs = readNeeds(db, from, dayMenuId);
    // Limits the balance query to the products needed; a set, because several categories may need
    // the same product.
    calc::IdSet products;
    for (const Need& n : needs) products.insert(n.productId);
    std::vector<BatchRest> batches = BatchRestsAt(db, products, storeId, dayMenuDate(db, dayMenuId));
    // AllocateNeeds lowers the rests in this local list as it goes; the stock itself changes
    // through the inserted lines.
    WriteExpenseLines(db, expenseId, AllocateNeeds(needs, batches));
    // Must follow the insert: the call receives just the document's id, so the lines have to be in
    // the database by then.
    stock::DocumentSum(db, stock::kExpenseKind, expenseId, shell::settings().RoundDigits);
}

// Re-posting one approved requirement: its expense document (a new one when it has none) is
// filled again from its stored lines; no status, line or cost of the requirement changes.
void repostOne(dao::Database& db, long long requirementId, long long dayMenuId, long long storeId) {
    // Works like prepareExpense, but reads and writes the link on the stored requirement, since no
    // working copy is involved here.
    auto expense = (long long)calc::num(db.scalar(QStringLiteral("SELECT id_ex FROM menutr WHERE IDM = ?1"), {requirementId}));
    if (expense > 0 && !db.scalar(QStringLiteral("SELECT id FROM expence_docum WHERE id = ?1"), {expense}).isNull()) {
        db.execute(QStringLiteral("DELETE FROM expense WHERE id_expence_docum = ?1"), {expense});
    } else {
        expense = stock::createExpenseHeader(db, dayMenuDate(db, dayMenuId), shell::NextDocumentNumber(stock::kExpenseKind, calc::today()));
        db.execute(QStringLiteral("UPDATE menutr SET id_ex = ?1 WHERE IDM = ?2"), {expense, requirementId});
    }
    fillExpense(db, storedLines(requirementId), dayMenuId, storeId, expense);
}

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

}  // namespace

// Works through the needs in order, taking from a product's batches in the order the list gives
// them and reducing their rests, so a later need sees what earlier ones left. With batches of 1000
// g and 300 g and a need of 1500 g, the first gives 1000, the second 300, and the missing 200 go
// onto the second as well.
std::vector<ExpenseLine> AllocateNeeds(const std::vector<Need>& needs, std::vector<BatchRest>& batches) {
    std::vector<ExpenseLine> lines;
    std::map<std::pair<long long, long long>, size_t> lineOf;  // (category, batch) → line
    auto add = [&](long long category, const BatchRest& b, double grams) {
        // The candidate index is the current size, which holds only because a fresh key is
        // followed at once by its push. A repeated category and batch adds to its existing line,
        // so the excess joins the amount already taken.
        auto [it, fresh] = lineOf.try_emplace({category, b.batchId}, lines.size());
        if (fresh) lines.push_back({category, b.batchId, 0});
        // Back from grams to the batch's unit: 1500 g at 1000 g per unit adds 1.5. The check of
        // koef below has run before any call, so the divisor is positive.
        lines[it->second].quantity += grams / b.koef;
        return it->second;
    };
    for (const Need& need : needs) {
        std::vector<size_t> own;
        for (size_t k = 0; k < batches.size(); ++k)
            if (batches[k].productId == need.productId) own.push_back(k);
        // All of the product's batches are checked before any is drawn on, and before the need is
        // tested for zero, so one batch without grams stops the posting even if the need would not
        // reach it.
        for (size_t k : own)
            if (batches[k].koef <= 0)
                throw dao::DaoError(0, QStringLiteral("У единицы измерения партии продукта \"%1\" не задано количество граммов.")
                                           .arg(need.productName));
        // A need under half a thousandth of a gram rounds to 0 and, like a negative one, produces
        // no line.
        double left = grams3(need.grams);
        if (left <= 0) continue;
        if (own.empty()) continue;  // no batch in the store: nothing to post it from
        bool lastTakenWhole = false;
        for (size_t k : own) {
            BatchRest& b = batches[k];
            const double available = grams3(b.rest * b.koef);
            // Equality belongs here: a batch that covers the need exactly ends the search with a
            // rest of 0.
            if (left <= available) {
                add(need.typeEating, b, left);
                b.rest = (available - left) / b.koef;
                left = 0;
                break;
            }
            // Batches already at zero or overdrawn are passed over; an overdrawn one would
            // otherwise yield a negative line.
            if (available > 0) {
                add(need.typeEating, b, available);
                b.rest = 0;
                left = grams3(left - available);
                // Remembers whether the final batch was emptied by this very need, which decides
                // how the excess is booked below.
                lastTakenWhole = k == own.back();
            }
        }
        if (left <= 0) continue;
        // The stock does not cover it: the excess goes onto the product's last batch.
        BatchRest& last = batches[own.back()];
        // The batch was just emptied for this need and its rest stays 0. Otherwise it had nothing
        // to give, and the excess takes its rest further down: 0 g less 200 g at 1000 g per unit
        // leaves -0.2. The loop passes over both 0 and negative rests, so later needs are shared
        // out alike.
        if (lastTakenWhole) {
            add(need.typeEating, last, left);
        } else {
            const double available = grams3(last.rest * last.koef);
            add(need.typeEating, last, left);
            last.rest = (available - left) / last.koef;
        }
    }
    return lines;
}

std::vector<BatchRest> BatchRestsAt(dao::Database& db, const calc::IdSet& products, long long storeId, const QDate& date) {
    stock::BalanceQuery q;
    q.date = date;
    q.storeId = storeId;
    // The product ids travel as one JSON parameter, so the statement does not depend on how many
    // there are. Its number must be the first one free after the balance query's own parameters,
    // and the list is appended after them to match. A batch without a unit is kept by the left
    // join, for AllocateNeeds to reject.
    const QString sql = QStringLiteral("SELECT b.id, b.id_product, e.koef, b.ostatok FROM (%1) AS b JOIN storage AS s ON s.id = b.id "
                                       "LEFT JOIN ed_izmer AS e ON e.id = b.id_ed_izmer "
                                       "WHERE b.id_product IN (SELECT value FROM json_each(?%2)) "
                                       "ORDER BY b.id_product, %3")
                            .arg(stock::batchBalanceSql(q))
                            .arg(stock::kFirstFreeParam)
                            .arg(QString::fromLatin1(stock::kSpendOrderSql));
    std::vector<BatchRest> out;
    for (dao::RecordsetPtr rs = db.openRecordset(sql, stock::balanceParams(q) + QVariantList{calc::idList(products)}); !rs->eof();
         rs->moveNext())
        out.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), calc::num(rs->value(2)), calc::num(rs->value(3))});
    return out;
}

// Expects quantities in the batch's own unit, as AllocateNeeds returns them, and leaves existing
// lines of the document alone.
void WriteExpenseLines(dao::Database& db, long long expenseId, const std::vector<ExpenseLine>& lines) {
    const QString insert = QStringLiteral(
        "INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) VALUES (?1, ?2, ?3, ?4)");
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const ExpenseLine& l : lines) rows.push_back({l.batchId, l.quantity, expenseId, l.typeEating});
    db.executeEach(insert, rows);
}

PostResult postRequirement(dao::Database& db, const PostCtx& ctx) {
    PostResult result;
    result.requirementId = ctx.requirementId;
    // Asked before the transaction opens, so no write is pending while the user decides; a refusal
    // returns with posted not set. Silent posting skips both the check and the question.
    if (!ctx.silent && stockFallsShort(db, ctx.workCopyId) &&
        ui::msgBox(kShortageQuestion, ui::YesNo | ui::Question, ui::appTitle()) != ui::Yes)
        return result;
    // Covers emptying the document, filling it and saving the requirement, so an error in the
    // units does not commit a document stripped of its lines.
    dao::Transaction tx(db);
    result.expenseId = prepareExpense(db, ctx, dayMenuDate(db, ctx.dayMenuId));
    fillExpense(db, workCopyLines(ctx.workCopyId), ctx.dayMenuId, ctx.storeId, result.expenseId);
    SaveArgs save;
    save.dayMenuId = ctx.dayMenuId;
    save.workCopyId = ctx.workCopyId;
    save.requirementId = ctx.requirementId;
    save.cost = ctx.cost;
    save.approved = false;
    save.updateDayMenu = calc::num(db.scalar(QStringLiteral("SELECT vestskl FROM inf"))) != -1;
    save.keepStatuses = ctx.keepStatus;
    save.storeId = ctx.storeId;
    SaveRequirement(db, save);
    tx.commit();
    // Read from the save arguments after the call, not from ctx, so an id placed there by
    // SaveRequirement reaches the caller.
    result.requirementId = save.requirementId;
    result.posted = true;
    return result;
}

RepostReport repostFrom(dao::Database& db, const QDate& fromDate, long long excludeDayMenuId) {
    RepostReport report;
    struct Item {
        long long idm;
        QDate date;
        long long dayMenu;
        long long store;
    };
    // The list is read in full before anything is rewritten: the questions depend on whether it is
    // empty, and the progress range on its length.
    std::vector<Item> items;
    // The lowest IDTM picks one menutm row, so a requirement with several is reposted once. The
    // exclusion looks at all its rows, and an id of 0 excludes nothing. Date order makes earlier
    // expenses be written before the balances for later ones are read.
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT r.IDM, r.date, m.ID_day_menu, m.IDSkl FROM menutr AS r "
                            "LEFT JOIN menutm AS m ON m.IDTM = (SELECT min(IDTM) FROM menutm WHERE IDM = r.IDM) "
                            "WHERE r.date >= ?1 AND r.status = -1 AND "
                            "NOT EXISTS (SELECT 1 FROM menutm AS x WHERE x.IDM = r.IDM AND x.ID_day_menu = ?2 AND ?2 <> 0) "
                            "ORDER BY r.date, r.IDM"),
             {fromDate, excludeDayMenuId});
         !rs->eof(); rs->moveNext())
        items.push_back({rs->value(0).toLongLong(), dao::toDate(rs->value(1)), (long long)calc::num(rs->value(2)),
                         (long long)calc::num(rs->value(3))});
    if (items.empty()) return report;
    const QString from = dateText(fromDate);
    const bool go =
        ui::msgBox(QStringLiteral("Изменения этого документа затрагивают партионный учет продуктов на складе. Сейчас программа будет "
                                  "заново заполнять и утверждать документы по расходу продуктов (на основании утвержденных "
                                  "меню-требований), начиная с даты %1. Это может занять несколько минут. Выполнить?")
                       .arg(from),
                   ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes &&
        ui::msgBox(QStringLiteral("Внимание: документы \"Расход\" будут заполнены заново. Если Вы вручную корректировали эти документы то "
                                  "изменения, внесенные вручную, начиная с даты %1 будут потеряны. (Меню-требования, заказ, приход, "
                                  "списание остаются без изменений.) Выполнить?")
                       .arg(from),
                   ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes;
    // An editor opened before would show, and could store back, the figures the run replaces:
    // every menu-requirement and document window closes before it, storing what its user
    // chooses to store, and none opens while it runs.
    const bool windowsClosed = go && shell::CloseDocumentWindows();
    if (!windowsClosed) {
        // Stands for a no to either question as well as for windows that stayed open; the message
        // tells the two apart.
        report.declined = true;
        const QString notDone = QStringLiteral(
            "Поскольку перерасчет расходования партий продуктов не был выполнен, то остатки по складу по партиям товаров могут быть "
            "некорректны. Общее количество оставшихся продуктов по всем партиям остается верным.");
        ui::msgBox(go ? QStringLiteral("Не все окна меню-требований и документов удалось закрыть. ") + notDone : notDone,
                   ui::OkOnly | ui::Information, ui::appTitle());
        return report;
    }
    ui::setProgressVisible(true);
    ui::setProgressRange(1, double(items.size()));
    // Declared outside the try so that the handler can name the requirement that failed; still
    // null if the error comes before the first one, and the start date is shown instead.
    const Item* current = nullptr;
    try {
        // One transaction around the whole run: a failure at the tenth requirement also undoes the
        // nine before it, whose own commits are nested in this one.
        dao::Transaction run(db);
        int n = 0;
        for (const Item& item : items) {
            current = &item;
            ui::setProgressValue(++n);
            // Skipped items advance the progress but are not counted as reposted.
            if (item.dayMenu <= 0) continue;  // a requirement without its day menu has nothing to post from
            dao::Transaction one(db);
            repostOne(db, item.idm, item.dayMenu, item.store);
            one.commit();
            ++report.reposted;
        }
        run.commit();
    } catch (const dao::DaoError& e) {
        ui::setProgressVisible(false);
        report.failed = true;
        // The count so far refers to work that was not committed, so it goes back to 0.
        report.reposted = 0;
        ui::msgBox(QStringLiteral("Не удалось заново заполнить расход по меню-требованию от %1: %2 Ни один документ не изменен.")
                       .arg(current ? dateText(current->date) : from, e.description()),
                   ui::OkOnly | ui::Critical, ui::appTitle());
        return report;
    }
    ui::setProgressVisible(false);
    ui::msgBox(QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена."), ui::OkOnly | ui::Information,
               ui::appTitle());
    return report;
}

// Catches what repostFrom does not handle itself, such as an error while reading the list of
// requirements; errors during the run are reported there. Without an open database it does
// nothing.
void RepostExpenses(const QDate& from) {
    if (!database::Db) return;
    try {
        repostFrom(*database::Db, from);
    } catch (const dao::DaoError& e) {
        ui::setProgressVisible(false);
        ui::msgBox(e.description(), ui::OkOnly | ui::Critical, ui::appTitle());
    }
}

}  // namespace requirement
