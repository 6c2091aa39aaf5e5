// The first start with the sample package: a new database file made, filled from the package
// (products, norms, recipe collection and plan-menu) and given its sample documents, as the
// program does when it finds no database. Goal: under 3 s.

#include "database/access.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "samples.h"
#include "support/firststart.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FirstStart(benchmark::State& state) {
    test::TempDir folder;
    files::setProgramFolder(folder.path());
    settings::setFilePath(folder.file(QStringLiteral("trapevik.ini")));
    if (!samples::writeSamples(files::samplesFolder())) state.SkipWithError("the sample package was not written");
    int n = 0;
    for (auto _ : state) {
        bool documents = false;
        if (!test::MakeFirstStartDatabase(folder.file(QStringLiteral("start%1.mdb").arg(++n)), documents) || !documents)
            state.SkipWithError("the new database was not made");
        state.PauseTiming();
        database::CloseDatabase();
        state.ResumeTiming();
    }
    settings::setFilePath({});
    files::setProgramFolder({});
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
