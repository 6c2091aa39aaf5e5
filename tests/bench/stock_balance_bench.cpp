// The balance of every batch at a date over a generated database of years of documents:
// 2,000 products, 20,000 batches over four years, 200,000 expense lines and 20,000 write-off
// lines. Built once into a file, then the balance is asked for in one set-based query.

#include "database/access.h"
#include "stock/balance.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <memory>

namespace {

constexpr int kProducts = 2000, kBatches = 20000, kExpenseLines = 200000, kWriteOffLines = 20000;
constexpr int kReceipts = 2000, kExpenseDocs = 1460, kWriteOffDocs = 200, kStores = 3;
const QDate kStart(2021, 1, 1);

QString dayText(int offset) { return kStart.addDays(offset).toString(Qt::ISODate); }

// Rows are written through prepared bound statements, inside one transaction.
void fill(dao::Database& db) {
    QRandomGenerator rnd(17);
    dao::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    const long long kg = db.lastInsertId();
    for (int i = 0; i < kStores; ++i) db.execute(QStringLiteral("INSERT INTO STORAGES (name) VALUES (?1)"), {QString::number(i)});
    for (int i = 0; i < kProducts; ++i)
        db.execute(QStringLiteral("INSERT INTO products (pname, id_ed_izmer) VALUES (?1, ?2)"), {QString::number(i), kg});
    for (int i = 0; i < kReceipts; ++i)
        db.execute(QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?1, ?2)"),
                   {dayText(i * 1460 / kReceipts), i % 10 == 0 ? 0 : -1});
    for (int i = 0; i < kBatches; ++i)
        db.execute(QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, id_receipt, IDSS, "
                                  "date_realization, cost, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 100, 0)"),
                   {int(rnd.bounded(kProducts)) + 1, kg, 10.0, i * kReceipts / kBatches + 1, int(rnd.bounded(kStores)) + 1,
                    dayText(i * 1460 / kBatches + 30)});
    for (int i = 0; i < kExpenseDocs; ++i)
        db.execute(QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?1, ?2)"),
                   {dayText(i), i % 7 == 0 ? 0 : -1});
    for (int i = 0; i < kExpenseLines; ++i)
        db.execute(QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?1, ?2, 0.1)"),
                   {i * kExpenseDocs / kExpenseLines + 1, int(rnd.bounded(kBatches)) + 1});
    for (int i = 0; i < kWriteOffDocs; ++i)
        db.execute(QStringLiteral("INSERT INTO spisanie (wdate, status) VALUES (?1, -1)"), {dayText(i * 7)});
    for (int i = 0; i < kWriteOffLines; ++i)
        db.execute(QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?1, ?2, 0.2)"),
                   {i * kWriteOffDocs / kWriteOffLines + 1, int(rnd.bounded(kBatches)) + 1});
    t.commit();
    stock::ensureStockIndexes(db);
}

dao::Database& generated() {
    static std::unique_ptr<test::FreshDatabase> fresh = [] {
        auto f = std::make_unique<test::FreshDatabase>();
        fill(f->db());
        return f;
    }();
    return fresh->db();
}

void BM_BatchBalancesAtADate(benchmark::State& state) {
    dao::Database& db = generated();
    const stock::BalanceQuery q{kStart.addDays(1000), state.range(0)};
    size_t rows = 0;
    for (auto _ : state) {
        const auto balances = stock::batchBalances(db, q);
        rows = balances.size();
        benchmark::DoNotOptimize(balances.data());
    }
    state.counters["batches"] = double(rows);
}
BENCHMARK(BM_BatchBalancesAtADate)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ProductGramsAtADate(benchmark::State& state) {
    dao::Database& db = generated();
    const stock::BalanceQuery q{kStart.addDays(1000)};
    for (auto _ : state)
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(stock::productGramsSql(q)),
                                           stock::balanceParams(q)));
}
BENCHMARK(BM_ProductGramsAtADate)->Unit(benchmark::kMillisecond);

}  // namespace
