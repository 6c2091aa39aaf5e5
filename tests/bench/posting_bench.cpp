// One posting-sized transaction on a real database file: a receipt header and 100 batch lines,
// written through bound statements and committed, as the storekeeper's posting does. The commit
// is what a power cut must not undo, so its cost is what the journal's synchronous level decides:
// the argument is that level (1 NORMAL, as the file was once opened; 2 FULL, as it is opened now).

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
