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

void BM_RequirementPrintout(benchmark::State& state) {
    PrintSetup setup;
    const Printout& print = kPrintouts[state.range(0)];
    for (auto _ : state) {
        test::messages().clear();
        const QString path = print(setup.generated.db(), setup.ctx);
        if (path.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("not printed: ") + test::messages().lastText()));
            break;
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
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
