// The printouts of the last stored menu-requirement of the generated database (20 dishes for 4
// types of eaters, 480 lines): form OKUD 0504202, form 299 and the cook's copy, each beside its
// reference, the saving of the workbook it made. Goal: each under 2× its saving.

#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/okud.h"
#include "requirement/printsettingsdialog.h"
#include "stockdata.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QFile>
#include <QPushButton>

#include <ctime>
#include <functional>

namespace {

using Printout = std::function<QString(dao::Database&, const requirement::RequirementPrintContext&)>;

// The program folder with the templates, the settings file and the generated database.
struct PrintSetup {
    test::TempDir folder;
    benchdata::Generated generated;
    requirement::RequirementPrintContext ctx;
    PrintSetup() {
        files::setProgramFolder(folder.path());
        settings::setFilePath(folder.file(QStringLiteral("trapevik.ini")));
        templates::writeAll(files::templatesFolder());
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        const int last = benchdata::dayMenuDays() - 1;
        ctx.dayMenuId = benchdata::dayMenuOf(last);
        ctx.requirementId = benchdata::requirementOf(last);
    }
    ~PrintSetup() {
        files::setProgramFolder({});
        settings::setFilePath({});
    }
};

// The OKUD form first asks for its print settings: they are answered with OK.
QString printOkud(dao::Database& db, const requirement::RequirementPrintContext& ctx) {
    test::onNextDialog([](QDialog& d) {
        static_cast<requirement::FrmParamMT&>(d).Ok->click();
        return d.result();
    });
    return requirement::PrintRequirementOkud(db, ctx);
}

const Printout kPrintouts[] = {printOkud, requirement::PrintForm299, requirement::PrintCookCopy};

double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Besides its own time, each printout's workbook is read back and saved right after it, outside
// the time: the counters give that save's processor time and the ratio of the two, taken in turn
// so that the changing load of a shared machine falls on both alike.
void BM_RequirementPrintout(benchmark::State& state) {
    PrintSetup setup;
    const Printout& print = kPrintouts[state.range(0)];
    const QString copy = setup.folder.file(QStringLiteral("copy.xlsx"));
    double printing = 0, saving = 0;
    for (auto _ : state) {
        test::messages().clear();
        const double start = processMs();
        const QString path = print(setup.generated.db(), setup.ctx);
        printing += processMs() - start;
        state.PauseTiming();
        if (path.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("not printed: ") + test::messages().lastText()));
            break;
        }
        {
            excel::Application app;
            excel::Workbook* book = app.openWorkbook(path);
            const double saveStart = processMs();
            if (!book || !book->SaveAs(copy)) state.SkipWithError("not saved again");
            saving += processMs() - saveStart;
        }
        QFile::remove(path);
        state.ResumeTiming();
    }
    if (saving > 0) {
        state.counters["save ms"] = saving / double(state.iterations());
        state.counters["ratio"] = printing / saving;
    }
}
BENCHMARK(BM_RequirementPrintout)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The workbook the printout made, read once, then saved again and again, each time with its
// formulas still to be computed, as the printout's own save computes them.
void BM_RequirementPrintoutReference(benchmark::State& state) {
    PrintSetup setup;
    const QString path = kPrintouts[state.range(0)](setup.generated.db(), setup.ctx);
    excel::Application app;
    excel::Workbook* book = path.isEmpty() ? nullptr : app.openWorkbook(path);
    if (!book) {
        state.SkipWithError("not printed");
        return;
    }
    const QString copy = setup.folder.file(QStringLiteral("copy.xlsx"));
    for (auto _ : state) {
        state.PauseTiming();
        book->formulaValues() = excel::FormulaValues();
        state.ResumeTiming();
        if (!book->SaveAs(copy)) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_RequirementPrintoutReference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
