// The cook's copy: the run, the dish columns with their "Итого" columns, and the heads of the
// product-code column and the sum columns per type of eaters.

#include "requirement/cookcopy.h"

#include "database/menutype.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "requirement/storedruns.h"

#include <functional>

namespace requirement {

using namespace cook;

namespace {

// The columns of the dish table: the dishes by meal (or category), dish and type; with several
// types on the day every dish ends in its "Итого", whose portions add up the dish's columns.
std::vector<CookColumn> layOutColumns(const CookCopyRun& run) {
    const QString order = !database::MenuTypeGroupsByMeal(run.ctx.dayMenuTypeStatus)
                              ? QStringLiteral("c.id_type_meal, e.id, dmp.id_card_recipe, t.id, dmp.id, o.id")
                              : QStringLiteral("e.id, c.cname, c.id, m.output, t.id, m.IDMP");
    const std::vector<DishColumn> dishes = DishColumns(run.db, run.ctx, std::nullopt, order);
    std::vector<CookColumn> columns;
    double portions = 0;
    for (size_t k = 0; k < dishes.size(); ++k) {
        CookColumn c{dishes[k]};
        columns.push_back(c);
        portions += calc::num(c.portions);
        const bool last = k + 1 == dishes.size();
        const bool mealEnds = !last && dishes[k + 1].group != c.group;
        if (run.N > 1 && (last || mealEnds || dishes[k + 1].dish != c.dish)) {
            CookColumn total = c;
            total.total = true;
            total.boldNumber = !mealEnds;  // closed by the next meal: the number in regular type
            total.portions = portions;
            columns.push_back(total);
        }
        if (last || mealEnds || dishes[k + 1].dish != c.dish) portions = 0;
    }
    return columns;
}

// A heading merged over its block, kept as text in the general size, in one change of its format
// with what else it asks.
void headed(const CookCopyRun& run, int r1, int c1, int r2, int c2, const QString& text, bool bold,
            const std::function<void(excel::Style&)>& also = {}) {
    run.block(r1, c1, r2, c2).Merge();
    const excel::Range cell = run.cell(r1, c1);
    cell.changeStyle([&](excel::Style& s) {
        if (run.size) s.font.size = *run.size;
        s.numberFormat = QStringLiteral("@");
        if (bold) s.font.bold = true;
        if (also) also(s);
    });
    cell.setValue(text);
}

void centre(excel::Style& s) { s.horizontalAlignment = excel::xlCenter; }

void numberCell(const CookCopyRun& run, int c, int number, bool bold) {
    const excel::Range cell = run.cell(kNumberRow, c);
    cell.changeStyle([&](excel::Style& s) {
        s.horizontalAlignment = excel::xlCenter;
        if (run.size) s.font.size = *run.size;
        s.font.bold = bold;
    });
    cell.setValue(number);
}

void writeColumn(const CookCopyRun& run, int c, const CookColumn& col, int number) {
    headed(run, kTypeRow, c, kTypeRow + 2, c, col.total ? QStringLiteral("Итого") : col.typeName, true, [&](excel::Style& s) {
        s.orientation = 90;
        if (col.total) centre(s);
    });
    numberCell(run, c, number, col.boldNumber);
    const auto centred = [&](int row, const QVariant& value) {
        const excel::Range cell = run.cell(row, c);
        cell.changeStyle([&](excel::Style& s) {
            if (run.size) s.font.size = *run.size;
            s.font.bold = true;
            s.horizontalAlignment = excel::xlCenter;
        });
        if (!value.isNull()) cell.setValue(value);
    };
    centred(kPortionsRow, col.portions);
    if (col.total) return;
    centred(kOutputRow, col.output);
}

// The signatures under the table, as the block that ends the form. At a large size the repeated
// columns, the products' names above all, may take most of each page across and leave the first
// too narrow a room beside them for the block's words at any of its places: the names then take a
// line more each, up to kMostNameLines, until the block prints whole; where none does, the names
// keep their lines and the block stands as first written. On two lines, names of up to 79
// characters at 24,5 points took nearly four fifths of every page and left «диетсестра» cut on 68
// pages across.
void writeSignatures(CookCopyRun& run) {
    constexpr int kMostNameLines = 5;
    excel::Worksheet& sheet = *run.app.ActiveSheet();
    const int top = run.B - kDroppedRows + kSignatureGap;
    const ColumnsBeforeSignatures first = ColumnsBeforeSignatureBlock(sheet);
    WriteFittedSignatureBlock(run.app, top, run.settings, true);
    if (SignaturesWholeOnTheirPages(sheet)) return;
    for (int lines = kNameLines + 1; lines <= kMostNameLines; ++lines) {
        TakeOffSignatureBlock(sheet, top, first);
        CookCopyNamesInLines(run, sheet, lines);
        WriteFittedSignatureBlock(run.app, top, run.settings, true);
        if (SignaturesWholeOnTheirPages(sheet)) return;
    }
    TakeOffSignatureBlock(sheet, top, first);
    WriteFittedSignatureBlock(run.app, top, run.settings, true);
}

}  // namespace

CookCopyRun::CookCopyRun(dao::Database& d, const RequirementPrintContext& c, excel::Application& a)
    : db(d), ctx(c), app(a), settings(PrintSettings::read(QStringLiteral("11"))), two(settings.onePortion()),
      size(excel::fontSizeOf(settings.Schrif)), size1(excel::fontSizeOf(settings.Schrif1)),
      size2(excel::fontSizeOf(settings.Schrif2)) {}

void CookCopyDishColumns(CookCopyRun& run) {
    printProgress(QStringLiteral("10%"));
    run.columns = layOutColumns(run);
    int mealStart = kFirstColumn, dishStart = kFirstColumn;
    for (size_t k = 0; k < run.columns.size(); ++k) {
        const CookColumn& col = run.columns[k];
        const int c = run.column(k);
        writeColumn(run, c, col, kFirstNumber + int(k));
        // A dish is headed over its columns and its "Итого"; a meal over its dishes.
        const bool last = k + 1 == run.columns.size();
        const CookColumn* next = last ? nullptr : &run.columns[k + 1];
        const bool mealEnds = last || next->group != col.group;
        if (mealEnds || (next->dish != col.dish && !next->total)) {
            headed(run, kDishRow, dishStart, kDishRow + 2, c, col.dishName, true);
            // The document, whose columns are these, keeps each dish on one page.
            if (excel::Worksheet* document = run.app.Worksheets(QStringLiteral("Лист2")))
                document->pageSetup().columnBlocks.emplace_back(dishStart, c);
            dishStart = c + 1;
        }
        if (mealEnds) {
            headed(run, kMealRow, mealStart, kMealRow, c, col.groupName, last);
            mealStart = c + 1;
        }
    }
    run.P = run.column(run.columns.size());
    if (run.P > kFirstColumn) {
        excel::SetRangeBorders(run.block(kHeadTop, kFirstColumn, kNumberRow, run.P - 1));
        excel::SetRangeBorders(run.block(kPortionsRow, kFirstColumn, kOutputRow, run.P - 1));
        run.block(kHeadTop, kFirstColumn, kHeadTop, run.P - 1).Merge();
    }
}

void CookCopySumColumns(CookCopyRun& run) {
    const int P = run.P;
    int number = kFirstNumber + int(run.columns.size());
    headed(run, kHeadTop, P, kTypeRow + 2, P, QStringLiteral("Шифр продукта"), false, centre);
    run.block(kPortionsRow, P, kOutputRow, P).Merge();
    numberCell(run, P, number++, true);
    printProgress(QStringLiteral("15%"));
    const bool several = run.N > 1;
    int E = P + 1;
    for (const EaterType& t : run.types) {
        headed(run, several ? kMealRow : kHeadTop, E, kTypeRow + 2, E, t.shname, false);
        numberCell(run, E, number++, true);
        ++E;
    }
    if (several) {
        headed(run, kHeadTop, P + 1, kHeadTop, P + run.N + 1, QStringLiteral("Итого"), false, centre);
        headed(run, kMealRow, E, kTypeRow + 2, E, QStringLiteral("Всего"), false, centre);
        numberCell(run, E, number, true);
    }
    run.L = several ? E : E - 1;
    excel::SetRangeBorders(run.block(kHeadTop, P, kNumberRow, run.L));
    excel::SetRangeBorders(run.block(kPortionsRow, P, kOutputRow, run.L));
}

QString PrintCookCopy(dao::Database& db, const RequirementPrintContext& ctx) {
    if (!requireStored(ctx)) return {};
    const KeepStoredLines keep;  // its parts read the stored lines once
    printProgress();
    if (!templateFound(kCookCopyTemplate)) return {};
    const std::vector<EaterType> types = ActiveEaterTypes(db, ctx.dayMenuId);
    if (types.empty()) {
        refusePrint(noActiveEatersText());
        return {};
    }
    excel::Application app;
    excel::Workbook& book = app.addWorkbook(excel::templatePath(kCookCopyTemplate));
    if (excel::Worksheet* sheet = app.Worksheets(QStringLiteral("Лист1"))) sheet->Select();
    CookCopyRun run(db, ctx, app);
    run.date = menuDate(db, ctx);
    run.number = menuNumber(db, ctx);
    run.types = types;
    run.N = int(types.size());
    printProgress(QStringLiteral("1%"));
    try {
        for (auto stage : {CookCopyDishColumns, CookCopySumColumns, CookCopyProducts, CookCopyQuantities, CookCopySums,
                           CookCopyLayout})
            stage(run);
    } catch (const dao::DaoError& e) {
        // A query that fails ends the printout: half a copy is never saved.
        calc::ReportCalcError(e);
        return {};
    }
    // Its heading, turned names at a large size, may take most of a page: repeated, it would leave
    // each later page a row of dishes or the signatures alone. The signatures find the pages final:
    // nothing is placed after them.
    RepeatHeadingWhereRoom(*app.ActiveSheet());
    writeSignatures(run);
    app.DisplayAlerts = false;
    if (excel::Worksheet* work = app.Worksheets(QStringLiteral("Лист1"))) work->Delete();
    app.Cells(4, 13).Select();
    NamePages(*app.ActiveSheet(), QStringLiteral("Меню-требование для повара"), run.number, run.date);
    return savePrintout(book, QStringLiteral("Меню-требование для повара на"), run.date);
}

}  // namespace requirement
