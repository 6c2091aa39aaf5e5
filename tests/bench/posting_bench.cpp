// One posting-sized transaction on a real database file: a receipt header and 100 batch lines,
// written through bound statements and committed, as the storekeeper's posting does. The commit
// is what a power cut must not undo, so its cost is what the journal's synchronous level decides:
// the argument is that level (1 NORMAL, as the file was once opened; 2 FULL, as it is opened now).

#include "requirement/posting.h"
#include "stock/balance.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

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
// generated database: a new expense document, its lines from the batches, its total and the
// stored requirement; beside the reference that does the same writes by hand.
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

void BM_PostHundredProducts(benchmark::State& state) {
    benchdata::Generated generated;
    dao::Database& db = generated.db();
    requirement::PostCtx ctx;
    ctx.dayMenuId = lastDayMenu();
    ctx.workCopyId = makeCopy(db, ctx.dayMenuId);
    ctx.silent = true;
    for (auto _ : state) {
        state.PauseTiming();
        db.execute(QStringLiteral("UPDATE menutr1 SET id_ex = 0 WHERE IDM1 = ?1"), {ctx.workCopyId});
        state.ResumeTiming();
        if (!requirement::postRequirement(db, ctx).posted) state.SkipWithError("not posted");
    }
}
BENCHMARK(BM_PostHundredProducts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PostHundredProductsReference(benchmark::State& state) {
    benchdata::Generated generated;
    dao::Database& db = generated.db();
    const long long dayMenu = lastDayMenu();
    const long long copy = makeCopy(db, dayMenu);
    stock::BalanceQuery q;
    q.date = benchdata::kStart.addDays(benchdata::dayMenuDays() - 1);
    const QString batches = QStringLiteral("SELECT b.id, min(b.id_product) FROM (%1) AS b WHERE b.id_product IN "
                                           "(SELECT id_product FROM menutr_point1 WHERE IDM1 = ?%2) GROUP BY b.id_product")
                                .arg(stock::batchBalanceSql(q))
                                .arg(stock::kFirstFreeParam);
    for (auto _ : state) {
        dao::Transaction t(db);
        db.execute(QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, status, sum) VALUES ('1', ?1, 0, 0)"), {q.date});
        const long long expense = db.lastInsertId();
        std::vector<QVariantList> lines;
        for (auto rs = db.openRecordset(batches, stock::balanceParams(q) + QVariantList{copy}); !rs->eof(); rs->moveNext())
            lines.push_back({rs->value(0), 0.5, expense, 1});
        db.executeEach(QStringLiteral("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) "
                                      "VALUES (?1, ?2, ?3, ?4)"),
                       lines);
        db.execute(QStringLiteral("UPDATE expence_docum SET sum = (SELECT sum(s.cost * u.quantity) FROM expense AS u "
                                  "JOIN storage AS s ON s.id = u.id_storage WHERE u.id_expence_docum = ?1) WHERE id = ?1"),
                   {expense});
        db.execute(QStringLiteral("INSERT INTO menutr (date, status, id_ex) VALUES (?1, 0, ?2)"), {q.date, expense});
        const long long stored = db.lastInsertId();
        db.execute(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {stored, dayMenu});
        db.execute(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, kol, kolv, IDM) "
                                  "SELECT id_product, id_type_eating, kol, kolv, ?1 FROM menutr_point1 WHERE IDM1 = ?2"),
                   {stored, copy});
        t.commit();
    }
}
BENCHMARK(BM_PostHundredProductsReference)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
