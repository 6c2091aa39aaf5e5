// Opening the batches list (19) and the products list (12) over the stock benchmarks' data, as
// the main menu opens them: the window is made, loaded, activated and filled, then closed.
// Goal: each opens in under 200 ms.

#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/windows.h"
#include "stockdata.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The state of a started program, made once; the database is opened by each benchmark.
void startProgram() {
    static bool started = false;
    if (started) return;
    started = true;
    static test::TempDir folder;
    files::setProgramFolder(folder.path());
    settings::setFilePath(folder.file("trapevik.ini"));
    shell::changeSettings([&](shell::StartupSettings& s) {
        s.PortionMassTitle = "Масса порции";
        s.MainCaption = "Трапевик";
        s.DbOpened = true;
    });
    new shell::frmMain;
    listwindow::RegisterListWindow();
    listwindow::Services().now = [] { return QDateTime(benchdata::kStart.addDays(1000), QTime(10, 0)); };
}

void closeWindows() {
    shell::CloseWindows([](shell::ChildWindow*) { return true; }, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenList(benchmark::State& state) {
    benchdata::Generated generated;
    startProgram();
    const int code = int(state.range(0));
    int rows = 0;
    for (auto _ : state) {
        shell::ShowListWindow(code);
        auto* w = dynamic_cast<listwindow::frmSprav*>(shell::frmMain::instance()->activeChild());
        rows = w ? w->Спр->topLevelItemCount() : -1;
        state.PauseTiming();
        closeWindows();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenList)->Arg(shell::ListCodeStorage)->Arg(shell::ListCodeProducts)->Unit(benchmark::kMillisecond);

}  // namespace
