// Opening the generated database as a start does (the structure check and upgrade, then the data
// check and repair), beside the bare open of the file and one read of its settings row; and the
// whole second start as the user waits for it, to the main window's first paint. Goal: a second
// start under 150 ms whatever the years kept.

#include "database/access.h"
#include "database/opendb.h"
#include "database/repair.h"
#include "shell/startup.h"
#include "shell/shellfixture.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

class NullStatus : public ui::StatusSink {
public:
    void setStatusText(const QString&) override {}
    void setProgressRange(double, double) override {}
    void setProgressValue(double) override {}
};

void BM_SecondStartDatabaseCheck(benchmark::State& state) {
    const QString path = benchdata::generatedPath();
    NullStatus status;
    for (auto _ : state) {
        if (!database::OpenOrCreateDatabase(path, 0)) state.SkipWithError("the open failed");
        database::Db = dao::Database::open(path);
        database::CheckRepairDatabase(*database::Db, true, true, status);
        database::CleanNames(*database::Db);
        database::CloseDatabase();
    }
}
BENCHMARK(BM_SecondStartDatabaseCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SecondStartReference(benchmark::State& state) {
    const QString path = benchdata::generatedPath();
    for (auto _ : state) {
        auto db = dao::Database::open(path);
        benchmark::DoNotOptimize(db->scalar(QStringLiteral("SELECT appMajor FROM INF")));
    }
}
BENCHMARK(BM_SecondStartReference)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The second start as the user waits for it: the program's start-up over the generated database
// (settings, the splash, the database's check and repair, the main window) until the main window
// has painted itself.
bool paintedWithin(QWidget* window, int ms) {
    struct PaintWatch : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted = true;
            return false;
        }
    } watch;
    window->installEventFilter(&watch);
    QElapsedTimer timer;
    timer.start();
    while (!watch.painted && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->removeEventFilter(&watch);
    return watch.painted;
}

void BM_SecondStart(benchmark::State& state) {
    const QString path = benchdata::generatedPath();
    database::CloseDatabase();
    shelltest::ProgramFolder folder;
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
    for (auto _ : state) {
        test::onNextDialog([](QDialog&) { return int(QDialog::Accepted); });  // the splash
        if (!shell::Main({}) || !shell::frmMain::instance() || !paintedWithin(shell::frmMain::instance(), 10000)) {
            state.SkipWithError(qPrintable(QStringLiteral("the main window was not shown: ") + test::messages().lastText()));
            break;
        }
        state.PauseTiming();
        shelltest::closeEveryWindow();
        database::CloseDatabase();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
