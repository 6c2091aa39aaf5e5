// The printouts of the last stored menu-requirement of the generated database (20 dishes for 4
// types of eaters, 480 lines on 120 products) and of the size the goal names (the same dishes,
// their lines on 40 products): form OKUD 0504202, form 299, the cook's copy and the products
// printout, with the dishes grouped by meal and by category, each beside its reference, the
// saving of the workbook it made. Goal: each under 2× its saving.

#include "database/menutype.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/okud.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/productsprint.h"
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

// The size the printouts' speed goal names: the last generated day's dishes for its types of
// eaters, their stored lines on 40 products. Made once beside the generated days, under ids of
// its own, and kept in the file with them.
constexpr long long kGoalDay = 1000000, kGoalPointsFrom = 100000000;
constexpr int kGoalProducts = 40;

void addGoalDay(dao::Database& db, long long last) {
    if (db.scalar(QStringLiteral("SELECT count(*) FROM day_menu WHERE id = ?1"), {kGoalDay}).toLongLong() > 0) return;
    dao::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO day_menu (id, ddate, nom, sum, status, id_type_menu) "
                              "SELECT ?1, ddate, nom, sum, status, id_type_menu FROM day_menu WHERE id = ?2"),
               {kGoalDay, last});
    db.execute(QStringLiteral("INSERT INTO menutr (IDM, date, date_m, nom_m, status, STOIM) "
                              "SELECT ?1, date, date_m, nom_m, status, STOIM FROM menutr WHERE IDM = ?2"),
               {kGoalDay, last});
    db.execute(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?1, 0)"), {kGoalDay});
    db.execute(QStringLiteral("INSERT INTO day_menu_point (id, id_card_recipe, id_day_menu, id_eating) "
                              "SELECT id + ?1, id_card_recipe, ?2, id_eating FROM day_menu_point WHERE id_day_menu = ?3"),
               {kGoalPointsFrom, kGoalDay, last});
    db.execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                              "SELECT q.id_day_menu_point + ?1, q.id_type_eating, q.quantity FROM quantity_eating AS q "
                              "JOIN day_menu_point AS d ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ?2"),
               {kGoalPointsFrom, last});
    db.execute(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, id_eating, id_card, kol, kolv, output, IDM) "
                              "SELECT 1 + id_product % ?1, id_type_eating, id_eating, id_card, kol, kolv, output, ?2 "
                              "FROM menutr_point WHERE IDM = ?3"),
               {kGoalProducts, kGoalDay, last});
    t.commit();
}

// The program folder with the templates, the settings file and the generated database; the
// requirement printed: the last generated day's, or the goal's size, its dishes grouped by meal
// or by category.
struct PrintSetup {
    test::TempDir folder;
    benchdata::Generated generated;
    requirement::RequirementPrintContext ctx;
    PrintSetup(bool goalSize, bool byCategory) {
        ctx.dayMenuTypeStatus = byCategory ? database::kMenuTypeByCategory : database::kMenuTypeByMeal;
        files::setProgramFolder(folder.path());
        settings::setFilePath(folder.file(QStringLiteral("trapevik.ini")));
        templates::writeAll(files::templatesFolder());
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        const int last = benchdata::dayMenuDays() - 1;
        ctx.dayMenuId = benchdata::dayMenuOf(last);
        ctx.requirementId = benchdata::requirementOf(last);
        if (!goalSize) return;
        addGoalDay(generated.db(), ctx.dayMenuId);
        ctx.dayMenuId = ctx.requirementId = kGoalDay;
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

const Printout kPrintouts[] = {printOkud, requirement::PrintForm299, requirement::PrintCookCopy, requirement::PrintRequirementProducts};

double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Besides its own time, each printout's workbook is read back and saved right after it, outside
// the time: the counters give that save's processor time and the ratio of the two, taken in turn
// so that the changing load of a shared machine falls on both alike.
void BM_RequirementPrintout(benchmark::State& state) {
    PrintSetup setup(state.range(1) != 0, state.range(2) != 0);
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
// Arguments: the printout (OKUD, 299, the cook's copy, products), the size (1 the goal's) and the
// grouping of the dishes (1 by category).
BENCHMARK(BM_RequirementPrintout)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->ArgNames({"form", "goal", "byCategory"})->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The workbook the printout made, read once, then saved again and again, each time with its
// formulas still to be computed, as the printout's own save computes them.
void BM_RequirementPrintoutReference(benchmark::State& state) {
    PrintSetup setup(state.range(1) != 0, state.range(2) != 0);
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
BENCHMARK(BM_RequirementPrintoutReference)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->ArgNames({"form", "goal", "byCategory"})->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
