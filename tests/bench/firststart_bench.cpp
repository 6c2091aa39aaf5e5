// The first start with the sample package: a new database file made, filled from the package
// (products, norms, recipe collection and plan-menu) and given its sample documents, as the
// program does when it finds no database. Goal: under 3 s.

#include "database/access.h"
#include "newdatabase/creation.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "samples.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

namespace {

// The questionnaire answered for a stay of 12 hours, the package's plan-menu.
struct TwelveHourStay : newdatabase::INewDbQuestionnaire {
    bool ask(newdatabase::NewDbAnswers& answers) override {
        answers = {};
        answers.ChildStayMode = 1;
        return false;
    }
};

void BM_FirstStart(benchmark::State& state) {
    test::TempDir folder;
    files::setProgramFolder(folder.path());
    settings::setFilePath(folder.file(QStringLiteral("trapevik.ini")));
    if (!samples::writeSamples(files::samplesFolder())) state.SkipWithError("the sample package was not written");
    int n = 0;
    for (auto _ : state) {
        TwelveHourStay questionnaire;
        newdatabase::NullProgress progress;
        newdatabase::CreationSeams seams;
        seams.questionnaire = &questionnaire;
        seams.progress = &progress;
        bool documents = false;
        if (!newdatabase::CreateSampleDatabase(folder.file(QStringLiteral("start%1.mdb").arg(++n)), documents, seams) || !documents)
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
