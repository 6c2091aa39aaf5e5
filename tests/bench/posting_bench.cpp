// One posting-sized transaction on a real database file: a receipt header and 100 batch lines,
// written through bound statements and committed, as the storekeeper's posting does. The commit
// is what a power cut must not undo, so its cost is what the journal's synchronous level decides:
// the argument is that level (1 NORMAL, as the file was once opened; 2 FULL, as it is opened now).

#include "calc/common.h"
#include "database/menutype.h"
#include "requirement/posting.h"
#include "shell/startupsettings.h"
#include "stock/balance.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_PostReceiptOfHundredLines(benchmark::State& state) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    db.executeScript(QStringLiteral("PRAGMA synchronous = %1").arg(state.range(0)));
    db.execute(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    const long long kg = db.lastInsertId();
    for (auto _ : state) {
        dao::Transaction t(db);
        db.execute(QStringLiteral("INSERT INTO receipt (rdate, status, comment) VALUES (?1, -1, ?2)"),
                   {QDate(2026, 4, 5), QStringLiteral("поставка")});
        const long long receipt = db.lastInsertId();
        for (int line = 0; line < 100; ++line)
            db.execute(QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, id_receipt, "
                                      "date_realization, cost, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, -1)"),
                       {line + 1, kg, QStringLiteral("12,5"), receipt, QDate(2026, 4, 20), 87.5});
        t.commit();
    }
}
BENCHMARK(BM_PostReceiptOfHundredLines)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Posting a menu-requirement of 100 products for one type of eaters on the last day menu of the
// generated database, as the user posts it (the stock covers the need, so nothing is asked): a
// new expense document, its lines from the batches, its total and the stored requirement; beside the reference that does the same reads and writes by hand, checked
// to leave the same rows before it is timed.
namespace {

constexpr int kPostedProducts = 100;

// A working copy of the last day menu with one line per product.
long long makeCopy(dao::Database& db, long long dayMenu) {
    dao::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO menutr1 (date, status, id_ex) VALUES (?1, 0, 0)"), {benchdata::kStart});
    const long long copy = db.lastInsertId();
    db.execute(QStringLiteral("INSERT INTO menutm1 (IDM1, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {copy, dayMenu});
    std::vector<QVariantList> lines;
    for (int p = 1; p <= kPostedProducts; ++p) lines.push_back({p, copy});
    db.executeEach(QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, kol, kolv, ost, IDM1) "
                                  "VALUES (?1, 1, 10, 0.5, 100, ?2)"),
                   lines);
    t.commit();
    return copy;
}

long long lastDayMenu() { return benchdata::dayMenuOf(benchdata::dayMenuDays() - 1); }

// What one posting wrote: its expense document and its stored requirement.
struct Posted {
    long long expense = 0;
    long long stored = 0;
};

// Takes back, untimed, what a posting wrote and unlinks the working copy, so that every posting
// meets the same database: the lines of earlier postings of the same products would otherwise
// pile up under their batches and every balance would read more of them each time.
void forget(dao::Database& db, const Posted& posted, long long copy) {
    dao::Transaction t(db);
    const std::pair<const char*, long long> deletes[] = {
        {"DELETE FROM expense WHERE id_expence_docum = ?1", posted.expense},
        {"DELETE FROM expence_docum WHERE id = ?1", posted.expense},
        {"DELETE FROM menutr_point WHERE IDM = ?1", posted.stored},
        {"DELETE FROM menutm WHERE IDM = ?1", posted.stored},
        {"DELETE FROM menutr WHERE IDM = ?1", posted.stored},
        {"UPDATE menutr1 SET id_ex = 0 WHERE IDM1 = ?1", copy},
    };
    for (const auto& [sql, id] : deletes) db.execute(QString::fromLatin1(sql), {id});
    t.commit();
}

void BM_PostHundredProducts(benchmark::State& state) {
    benchdata::Generated generated;
    dao::Database& db = generated.db();
    requirement::PostCtx ctx;
    ctx.dayMenuId = lastDayMenu();
    ctx.workCopyId = makeCopy(db, ctx.dayMenuId);
    for (auto _ : state) {
        const requirement::PostResult r = requirement::postRequirement(db, ctx);
        state.PauseTiming();
        if (!r.posted) {
            state.SkipWithError("not posted");
            break;
        }
        forget(db, {r.expenseId, r.requirementId}, ctx.workCopyId);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostHundredProducts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What one posting left: the expense document with its lines and the stored requirement with
// its link and lines, keys left out, and the working copy's link and status.
QStringList postedRows(dao::Database& db, long long expense, long long stored, long long copy) {
    const std::pair<const char*, QVariantList> reads[] = {
        {"SELECT \"№docum\", ddate, status, sum FROM expence_docum WHERE id = ?1", {expense}},
        {"SELECT id_storage, id_type_eating, quantity FROM expense WHERE id_expence_docum = ?1 "
         "ORDER BY id_storage, id_type_eating",
         {expense}},
        {"SELECT STOIM, id_ex = ?1, nom_m, date_m, date, status FROM menutr WHERE IDM = ?2", {expense, stored}},
        {"SELECT ID_day_menu, IDSkl FROM menutm WHERE IDM = ?1", {stored}},
        {"SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, output FROM menutr_point WHERE IDM = ?1 "
         "ORDER BY IDMP",
         {stored}},
        {"SELECT id_ex = ?1, status FROM menutr1 WHERE IDM1 = ?2", {expense, copy}},
    };
    QStringList rows;
    for (const auto& [sql, params] : reads)
        for (dao::RecordsetPtr rs = db.openRecordset(QString::fromUtf8(sql), params); !rs->eof(); rs->moveNext()) {
            QStringList values;
            for (int i = 0; i < rs->fieldCount(); ++i)
                values << (rs->value(i).isNull() ? QStringLiteral("NULL") : rs->value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
    return rows;
}

// The posting done by hand in one transaction, one statement per read or write: what posting
// must read (whether the stock falls short, the day menu's date, the year's last expense number,
// the need in grams of each category of eaters that has eaters, the balances of the needed
// products' batches in spending order) and write (the expense document, its lines and total, the
// stored requirement with its link and lines, the working copy's link). The need is spread over
// the batches as posting spreads it: that arithmetic is the same whoever does it.
Posted postByHand(dao::Database& db, long long dayMenu, long long copy) {
    dao::Transaction t(db);
    // Whether the stock falls short, which posting asks the user about (it does not here).
    db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM menutr_point1 WHERE IDM1 = ?1 GROUP BY id_product, ost "
                             "HAVING round(ost - total(kolv), 5) < 0)"),
              {copy});
    const QDate date = dao::toDate(db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?1"), {dayMenu}));
    const int year = calc::today().year();
    const QVariant last = db.scalar(QStringLiteral("SELECT \"№docum\" FROM expence_docum WHERE ddate >= ?1 AND ddate < ?2 "
                                                   "ORDER BY id DESC LIMIT 1"),
                                    {QDate(year, 1, 1), QDate(year + 1, 1, 1)});
    db.execute(QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, status, sum) VALUES (?1, ?2, 0, 0)"),
               {QString::number(last.toLongLong() + 1), date});
    const Posted posted{db.lastInsertId(), 0};
    db.execute(QStringLiteral("UPDATE menutr1 SET id_ex = ?1, status = 0 WHERE IDM1 = ?2"), {posted.expense, copy});

    std::vector<requirement::Need> needs;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT m.id_type_eating, m.id_product, total(m.kolv) * e.koef FROM menutr_point1 AS m "
                            "JOIN products AS p ON p.id = m.id_product JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                            "WHERE m.IDM1 = ?1 AND m.id_type_eating IN (SELECT q.id_type_eating FROM quantity_eating AS q "
                            "JOIN day_menu_point AS d ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ?2 AND q.quantity > 0) "
                            "GROUP BY m.id_type_eating, m.id_product ORDER BY m.id_type_eating, m.id_product"),
             {copy, dayMenu});
         !rs->eof(); rs->moveNext())
        needs.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), {}, rs->value(2).toDouble()});
    stock::BalanceQuery q;
    q.date = date;
    std::vector<requirement::BatchRest> batches;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT b.id, b.id_product, e.koef, b.ostatok FROM (%1) AS b JOIN storage AS s ON s.id = b.id "
                            "JOIN ed_izmer AS e ON e.id = b.id_ed_izmer "
                            "WHERE b.id_product IN (SELECT id_product FROM menutr_point1 WHERE IDM1 = ?%2) ORDER BY b.id_product, %3")
                 .arg(stock::batchBalanceSql(q))
                 .arg(stock::kFirstFreeParam)
                 .arg(QLatin1String(stock::kSpendOrderSql)),
             stock::balanceParams(q) + QVariantList{copy});
         !rs->eof(); rs->moveNext())
        batches.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toDouble(), rs->value(3).toDouble()});
    std::vector<QVariantList> lines;
    for (const requirement::ExpenseLine& l : requirement::AllocateNeeds(needs, batches))
        lines.push_back({l.batchId, l.quantity, posted.expense, l.typeEating});
    db.executeEach(QStringLiteral("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) "
                                  "VALUES (?1, ?2, ?3, ?4)"),
                   lines);
    db.execute(QStringLiteral("UPDATE expence_docum SET sum = round((SELECT sum(s.cost * u.quantity) FROM expense AS u "
                              "JOIN storage AS s ON s.id = u.id_storage WHERE u.id_expence_docum = ?1), ?2) WHERE id = ?1"),
               {posted.expense, shell::settings().RoundDigits});

    db.execute(QStringLiteral("INSERT INTO menutr (STOIM, id_ex, nom_m, date_m, date, status) "
                              "SELECT 0, id_ex, nom_m, date_m, date, 0 FROM menutr1 WHERE IDM1 = ?1"),
               {copy});
    const long long stored = db.lastInsertId();
    db.execute(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) "
                              "SELECT ?1, ID_day_menu, 0 FROM menutm1 WHERE IDM1 = ?2 ORDER BY IDTM1 LIMIT 1"),
               {stored, copy});
    db.execute(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, id_eating, id_card, kol, kolv, output, IDM) "
                              "SELECT m.id_product, m.id_type_eating, CASE WHEN %1 THEN m.id_eating END, m.id_card, m.kol, "
                              "m.kolv, m.output, ?1 FROM menutr_point1 AS m JOIN day_menu AS d ON d.id = ?3 "
                              "LEFT JOIN type_menu AS tm ON tm.id = d.id_type_menu WHERE m.IDM1 = ?2 ORDER BY m.IDMP1")
                   .arg(database::MenuTypeGroupsByMealSql(QStringLiteral("tm.status"))),
               {stored, copy, dayMenu});
    t.commit();
    return {posted.expense, stored};
}

// True when posting by hand leaves what the program's posting leaves, from the same state;
// both are rolled back.
bool postsAsTheProgram(dao::Database& db, long long dayMenu, long long copy) {
    const auto unlink = [&] { db.execute(QStringLiteral("UPDATE menutr1 SET id_ex = 0 WHERE IDM1 = ?1"), {copy}); };
    QStringList byHand, byProgram;
    {
        dao::Transaction probe(db);
        unlink();
        const Posted p = postByHand(db, dayMenu, copy);
        byHand = postedRows(db, p.expense, p.stored, copy);
    }
    {
        dao::Transaction probe(db);
        unlink();
        requirement::PostCtx ctx;
        ctx.dayMenuId = dayMenu;
        ctx.workCopyId = copy;
        const requirement::PostResult r = requirement::postRequirement(db, ctx);
        byProgram = postedRows(db, r.expenseId, r.requirementId, copy);
    }
    if (byHand == byProgram) return true;
    for (qsizetype i = 0; i < std::max(byHand.size(), byProgram.size()); ++i)
        if (byHand.value(i) != byProgram.value(i)) {
            std::fprintf(stderr, "row %lld\n  by hand:    %s\n  by posting: %s\n", qlonglong(i), qPrintable(byHand.value(i)),
                         qPrintable(byProgram.value(i)));
            break;
        }
    return false;
}

void BM_PostHundredProductsReference(benchmark::State& state) {
    benchdata::Generated generated;
    dao::Database& db = generated.db();
    const long long dayMenu = lastDayMenu();
    const long long copy = makeCopy(db, dayMenu);
    if (!postsAsTheProgram(db, dayMenu, copy)) {
        state.SkipWithError("the reference writes other rows than posting");
        return;
    }
    for (auto _ : state) {
        const Posted posted = postByHand(db, dayMenu, copy);
        state.PauseTiming();
        forget(db, posted, copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostHundredProductsReference)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
