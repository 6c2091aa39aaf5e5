// The balance of every batch at a date over the generated database of years of documents, asked
// for in one set-based query.

#include "stock/balance.h"
#include "stockdata.h"

#include <benchmark/benchmark.h>

namespace {

using benchdata::kStart;

void BM_BatchBalancesAtADate(benchmark::State& state) {
    benchdata::Generated generated;
    dao::Database& db = generated.db();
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
    benchdata::Generated generated;
    dao::Database& db = generated.db();
    const stock::BalanceQuery q{kStart.addDays(1000)};
    for (auto _ : state)
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(stock::productGramsSql(q)),
                                           stock::balanceParams(q)));
}
BENCHMARK(BM_ProductGramsAtADate)->Unit(benchmark::kMillisecond);

}  // namespace
