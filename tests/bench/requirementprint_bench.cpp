// The printouts of the last stored menu-requirement of the generated database (20 dishes for 4
// types of eaters, 480 lines on 120 products) and of the size the goal names (20 dishes for 4
// types of 25 eaters, on 40 products, posted through the program from its day menu): form OKUD
// 0504202, form 299, the cook's copy and the products printout, with the dishes grouped by meal
// and by category, each beside its reference, the saving of the workbook it made. Goal: each
// under 2× its saving.

#include "database/menutype.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/editorcommands.h"
#include "requirement/okud.h"
#include "requirement/posting.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/productsprint.h"
#include "requirement/workcopy.h"
#include "instructions.h"
#include "stockdata.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QFile>
#include <QPushButton>

#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using Printout = std::function<QString(dao::Database&, const requirement::RequirementPrintContext&)>;

// The size the printouts' speed goal names, posted as a user posts it: a day menu of 20 dishes of
// six products each, on 40 products in all, for the 4 types of eaters, 25 of each, dated the day
// after the generated days, at the prices of the last delivery; its menu-requirement built from
// the day menu, costed and posted through the program, the expense taken from the batches. Two
// such days, of a menu type that groups by meal and of one that groups by category, as the
// requirement keeps the meals only under the first. Made once, under ids of their own, and kept
// in the file.
constexpr long long kPostedDay = 2000000, kByMealMenuType = 2000000;
constexpr int kPostedProducts = 40, kPostedEaters = 25;

long long postedDayMenu(bool byCategory) { return kPostedDay + (byCategory ? 1 : 0); }

void addPostedDayMenus(dao::Database& db) {
    dao::Transaction t(db);
    db.execute(QStringLiteral("UPDATE inf SET vestskl = -1"));
    db.execute(QStringLiteral("INSERT INTO type_menu (id, tname, status) VALUES (?1, 'По приемам пищи', ?2)"),
               {kByMealMenuType, database::kMenuTypeByMeal});
    const QDate date = benchdata::kStart.addDays(benchdata::dayMenuDays());
    for (const bool byCategory : {false, true})
        db.execute(QStringLiteral("INSERT INTO day_menu (id, ddate, nom, sum, status, id_type_menu, filtr) VALUES (?1, ?2, 'П', 0, 0, ?3, 0)"),
                   {postedDayMenu(byCategory), date, byCategory ? 1 : kByMealMenuType});
    for (int k = 0; k < benchdata::kDishesPerMenu; ++k) {
        db.execute(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, cost) VALUES (?1, ?2, 0)"),
                   {QStringLiteral("Блюдо дня %1").arg(k + 1), 1 + k % 5});
        const long long dish = db.lastInsertId();
        // Dish k takes the products 2k + 7p (mod 40): the twenty dishes use each of the 40.
        for (int p = 0; p < benchdata::kProductsPerDish; ++p)
            db.execute(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, "
                                      "isVariant) VALUES (?1, ?2, ?3, ?3, 0, 0, 0)"),
                       {dish, 1 + (2 * k + 7 * p) % kPostedProducts, 10.0 + p});
        for (int type = 1; type <= benchdata::kEaterTypes; ++type)
            db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                       {dish, type, 150 + 25 * type});
        for (const bool byCategory : {false, true}) {
            db.execute(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
                       {dish, postedDayMenu(byCategory), 1 + k % 4});
            const long long point = db.lastInsertId();
            for (int type = 1; type <= benchdata::kEaterTypes; ++type)
                db.execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                           {point, type, kPostedEaters});
        }
    }
    t.commit();
}

// The posted requirement of the day menu, made on the first ask.
long long postedRequirement(dao::Database& db, long long dayMenu) {
    if (const long long made =
            db.scalar(QStringLiteral("SELECT max(IDM) FROM menutm WHERE ID_day_menu = ?1"), {dayMenu}).toLongLong())
        return made;
    if (db.scalar(QStringLiteral("SELECT count(*) FROM day_menu WHERE id = ?1"), {dayMenu}).toLongLong() == 0)
        addPostedDayMenus(db);
    const requirement::CopyInfo copy = requirement::NewRequirementFromDayMenu(db, dayMenu, 0, requirement::ProgressText::Hidden);
    requirement::PostCtx post;
    post.dayMenuId = dayMenu;
    post.workCopyId = copy.workCopyId;
    post.cost = requirement::RequirementTotal(db, dayMenu, copy.workCopyId, 0, shell::settings().RoundDigits);
    test::messages().answer(ui::Yes);  // should the stock fall short
    const requirement::PostResult posted = requirement::postRequirement(db, post);
    requirement::DeleteRequirementCopy(db, copy.workCopyId);
    test::messages().clear();
    if (!posted.posted) throw std::runtime_error("the benchmark's requirement was not posted");
    return posted.requirementId;
}

// The program folder with the templates, the settings file and the generated database; the
// requirement printed: the last generated day's, or the posted one of the goal's size, its dishes
// grouped by meal or by category.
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
        ctx.dayMenuId = postedDayMenu(byCategory);
        ctx.requirementId = postedRequirement(generated.db(), ctx.dayMenuId);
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

// Under callgrind, each piece of work is counted under the benchmark's arguments.
template <class Work>
auto counted(const benchmark::State& state, const char* piece, Work&& work) {
    return benchdata::counted("form:" + std::to_string(state.range(0)) + "/goal:" + std::to_string(state.range(1)) +
                                  "/byCategory:" + std::to_string(state.range(2)),
                              piece, std::forward<Work>(work));
}

// Besides its own time, each printout's workbook is read back and saved right after it, outside
// the time: the counters give that save's processor time and the ratio of the two, taken in turn
// so that the changing load of a shared machine falls on both alike. The benchmark's first
// printout, which opens what later ones find open, is taken before them: `first ms`.
void BM_RequirementPrintout(benchmark::State& state) {
    PrintSetup setup(state.range(1) != 0, state.range(2) != 0);
    const Printout& print = kPrintouts[state.range(0)];
    const QString copy = setup.folder.file(QStringLiteral("copy.xlsx"));
    const double firstStart = processMs();
    const QString first = counted(state, "first printout", [&] { return print(setup.generated.db(), setup.ctx); });
    state.counters["first ms"] = processMs() - firstStart;
    QFile::remove(first);
    double printing = 0, saving = 0;
    for (auto _ : state) {
        test::messages().clear();
        const double start = processMs();
        const QString path = counted(state, "printout", [&] { return print(setup.generated.db(), setup.ctx); });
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
            if (!book || !counted(state, "save", [&] { return book->SaveAs(copy); })) state.SkipWithError("not saved again");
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
