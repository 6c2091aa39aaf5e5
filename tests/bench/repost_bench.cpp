// Re-posting the last 60 approved menu-requirements of the generated database: every run refills
// their expense documents from the batches, earliest sell-by first, in one transaction.
// Goal: under a second.

#include "requirement/posting.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRequirements = 60;

void BM_RepostSixtyRequirements(benchmark::State& state) {
    benchdata::Generated generated;
    dao::Database& db = generated.db();
    const int first = std::max(0, benchdata::dayMenuDays() - kRequirements);
    int reposted = 0;
    for (auto _ : state) {
        test::messages().clear();
        test::messages().answer(ui::Yes);
        test::messages().answer(ui::Yes);
        reposted = requirement::repostFrom(db, benchdata::kStart.addDays(first)).reposted;
    }
    state.counters["requirements"] = reposted;
}
BENCHMARK(BM_RepostSixtyRequirements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
