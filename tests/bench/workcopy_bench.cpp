// The menu-requirement's working copy of the last day menu of the generated database (20 dishes
// for 4 types of eaters, 480 lines), built from the day menu with every product's balance; and
// the reference beside it: the same reads and writes by hand, in one transaction, checked to make
// the program's lines before it is timed.

#include "requirement/workcopy.h"
#include "stock/balance.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

namespace {

long long lastDayMenu() { return benchdata::dayMenuOf(benchdata::dayMenuDays() - 1); }

void BM_WorkingCopy(benchmark::State& state) {
    benchdata::Generated generated;
    dao::Database& db = generated.db();
    for (auto _ : state) {
        const long long copy = requirement::NewRequirementFromDayMenu(db, lastDayMenu(), 0).workCopyId;
        state.PauseTiming();
        requirement::DeleteRequirementCopy(db, copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkingCopy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// By hand: the header and link, every line in one INSERT … SELECT over the day menu's dishes,
// recipes and outputs (the meal left empty, as the program leaves it), then the balances of the
// copy's products in their units. Returns the copy's id.
long long handMadeCopy(dao::Database& db, long long dayMenu, const stock::BalanceQuery& q) {
    dao::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO menutr1 (date, status) VALUES (?1, 0)"), {q.date});
    const long long copy = db.lastInsertId();
    db.execute(QStringLiteral("INSERT INTO menutm1 (IDM1, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {copy, dayMenu});
    db.execute(QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, id_card, kol, kolv, output, IDM1) "
                              "SELECT r.id_product, q.id_type_eating, d.id_card_recipe, r.brutto * o.output1 / 100, "
                              "r.brutto * o.output1 / 100 * q.quantity / e.koef, o.output1, ?1 FROM day_menu_point AS d "
                              "JOIN quantity_eating AS q ON q.id_day_menu_point = d.id "
                              "JOIN output AS o ON o.id_card_recipe = d.id_card_recipe AND o.id_type_eating = q.id_type_eating "
                              "JOIN recipes AS r ON r.id_card_recipes = d.id_card_recipe "
                              "JOIN products AS p ON p.id = r.id_product JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                              "WHERE d.id_day_menu = ?2 ORDER BY d.id, q.id, r.id"),
               {copy, dayMenu});
    QVariantList params = stock::balanceParams(q);
    params << copy;
    db.execute(QStringLiteral("UPDATE menutr_point1 SET ost = coalesce((SELECT g.grams FROM (%1) AS g "
                              "WHERE g.id_product = menutr_point1.id_product), 0) / (SELECT e.koef FROM products AS p "
                              "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE p.id = menutr_point1.id_product) WHERE IDM1 = ?%2")
                   .arg(stock::productGramsSql(q, QStringLiteral("SELECT id_product FROM menutr_point1 WHERE IDM1 = ?%1")
                                                      .arg(stock::kFirstFreeParam)))
                   .arg(stock::kFirstFreeParam),
               params);
    t.commit();
    return copy;
}

// A copy's lines as text, in one order, figures to six decimals: what both ways must produce.
QStringList copyLines(dao::Database& db, long long copy) {
    QStringList lines;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT id_product, id_type_eating, id_eating, id_card, round(kol, 6), round(kolv, 6), output, "
                            "round(ost, 6) FROM menutr_point1 WHERE IDM1 = ?1 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8"),
             {copy});
         !rs->eof(); rs->moveNext()) {
        QStringList fields;
        for (int i = 0; i < 8; ++i) fields << rs->value(i).toString();
        lines << fields.join(u';');
    }
    return lines;
}

void BM_WorkingCopyReference(benchmark::State& state) {
    benchdata::Generated generated;
    dao::Database& db = generated.db();
    const long long dayMenu = lastDayMenu();
    stock::BalanceQuery q;
    q.date = benchdata::kStart.addDays(benchdata::dayMenuDays() - 1);
    // The reference counts only when it makes the program's lines.
    const long long program = requirement::NewRequirementFromDayMenu(db, dayMenu, 0).workCopyId;
    const QStringList expected = copyLines(db, program);
    requirement::DeleteRequirementCopy(db, program);
    const long long byHand = handMadeCopy(db, dayMenu, q);
    const QStringList made = copyLines(db, byHand);
    requirement::DeleteRequirementCopy(db, byHand);
    if (made != expected || made.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("the reference makes other lines than the program (%1 against %2)")
                                           .arg(made.size())
                                           .arg(expected.size())));
        return;
    }
    for (auto _ : state) {
        const long long copy = handMadeCopy(db, dayMenu, q);
        state.PauseTiming();
        requirement::DeleteRequirementCopy(db, copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkingCopyReference)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
