// The cook's copy: two rows per product, the quantities of every column, the sums per type and in
// all as formulas, and the document sheet with its title.

#include "requirement/cookcopy.h"

#include "database/menutype.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "requirement/printformulas.h"
#include "requirement/storedruns.h"
#include "shell/utilities.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace requirement {

using namespace cook;

namespace {

constexpr double kTitlePoints = 12;
// The dish columns' width: a portion's grams above the quantity need it all.
constexpr double kDishColumnWidth = 5.5;
// The product's name, merged over columns 2 to 7 of its two rows.
constexpr int kNameColumn = 2, kLastNameColumn = 7;

// By trimmed code as text when SortShif reads 1, else by trimmed name in Russian order.
std::vector<PrintedProduct> productsOf(const CookCopyRun& run) {
    bool ok = false;
    const bool byCode = dao::roundHalfEven(dao::parseNumber(run.settings.SortShif, &ok)) == 1 && ok;
    return StoredProducts(run.db, run.ctx.requirementId, byCode);
}

void productCell(const CookCopyRun& run, int R, int first, int last, const QVariant& value, int alignment) {
    WriteProductCell(run.block(R, first, R + 1, last), value, alignment, run.size);
}

// Figures' cells given their number format, a font size of the settings (none keeps theirs) and
// bold where asked, to the right: one change of their format.
void figureLook(const excel::Range& cell, const QString& format, const std::optional<double>& points, bool bold) {
    cell.changeStyle([&](excel::Style& s) {
        s.numberFormat = format;
        if (points) s.font.size = *points;
        if (bold) s.font.bold = true;
        s.horizontalAlignment = excel::xlRight;
    });
}

// A number into the dish table, remembered for the "Итого" of its dish.
void put(CookCopyRun& run, int row, int c, double value, const std::optional<double>& size, bool bold) {
    const excel::Range cell = run.cell(row, c);
    figureLook(cell, bold || !run.two ? kQuantityFormat : kPortionFormat, size, bold);
    cell.setValue(value);
    run.quantities[{row, c}] = value;
}

// The quantities of one type of eaters of a dish: the grams of a portion as stored and the
// quantity for all, rounded by the product's rule; or that quantity alone over both rows.
void writeLines(CookCopyRun& run, int c, const std::vector<StoredLine>& lines, const std::map<qint64, QVariant>& rules) {
    for (const StoredLine& line : lines) {
        const auto row = run.productRow.find(line.product);
        if (row == run.productRow.end()) continue;
        const int R = row->second;
        const auto rule = rules.find(line.product);
        const int d = calc::roundingDecimals(rule == rules.end() ? QVariant() : rule->second);
        const std::optional<double> all =
            line.kolv.isNull() ? std::nullopt : std::optional<double>(shell::RoundUp(calc::num(line.kolv), d));
        if (!run.two) {
            // Schrif1, or the general size where that is no size.
            if (all)
                put(run, R, c, *all, run.size1 ? run.size1 : run.size, true);
            else
                run.sized(run.cell(R, c));
            continue;
        }
        if (!line.kol.isNull())
            put(run, R, c, calc::num(line.kol), run.size, false);
        else
            run.cell(R, c).changeStyle([&](excel::Style& s) {
                if (run.size) s.font.size = *run.size;
                s.horizontalAlignment = excel::xlRight;
            });
        if (all) put(run, R + 1, c, *all, run.size2, true);
    }
}

// An "Итого" column: per product, the sums of its dish's columns, row by row; a product without a
// quantity there keeps its cells empty.
void writeTotal(CookCopyRun& run, int c, int groupStart) {
    for (const auto& [id, R] : run.productRow) {
        double sums[2] = {0, 0};
        bool any = false;
        for (int row : {0, 1})
            for (int k = groupStart; k < c; ++k) {
                const auto it = run.quantities.find({R + row, k});
                if (it == run.quantities.end()) continue;
                sums[row] += it->second;
                any = true;
            }
        if (!any) continue;
        put(run, R, c, sums[0], run.size, false);
        if (run.two) put(run, R + 1, c, sums[1], run.size2, true);
    }
}

// A product's first row in Schrif, its second in Schrif2.
const std::optional<double>& paritySize(const CookCopyRun& run, int row) { return row % 2 ? run.size2 : run.size; }

// A block of the working sheet pasted on the document, which stays active, where it lands once
// the document's first rows are gone: those rows go before the pastes, while the document is the
// template alone.
void copyToDocument(excel::Application& app, const excel::Range& source) {
    source.Copy();
    if (excel::Worksheet* document = app.Worksheets(QStringLiteral("Лист2"))) document->Select();
    app.Cells(source.Row() - kDroppedRows, source.Column()).PasteSpecial(excel::xlPasteAll);
}

// The leading columns of the document as wide as their texts at the printed size: a long name
// takes the two lines of its two rows rather than the page's width, the units, the codes and the
// captions' words stand whole, the sums as wide as their figures.
void fitLeadingColumns(const CookCopyRun& run, excel::Worksheet& document) {
    const int first = kBaseRow + 1 - kDroppedRows, last = run.B - kDroppedRows, heading = kHeadTop - kDroppedRows;
    document.setColumnWidth(1, 1);
    CookCopyNamesInLines(run, document, kNameLines);
    excel::fitMergedTexts(document, 8, 9, first, last, 1);
    excel::fitLongestWord(document, heading, 8);
    const int lastSum = run.P + run.N + (run.N > 1 ? 1 : 0);
    run.app.Columns(run.P + 1, lastSum).AutoFit();
    // Fitted to their figures, the sums of a type without portions on the day are as narrow as
    // their number: its name above them would break inside a word («Ти/п 4»).
    excel::fitCaptionWords(document, {heading, run.P + 1, kTypeRow + 2 - kDroppedRows, lastSum});
    excel::fitColumnsToTexts(document, run.P, run.P, heading, first, last, excel::kListColumnMaxWidth);
}

}  // namespace

void CookCopyNamesInLines(const CookCopyRun& run, excel::Worksheet& document, int lines) {
    excel::fitMergedTexts(document, kNameColumn, kLastNameColumn, kBaseRow + 1 - kDroppedRows, run.B - kDroppedRows, lines);
    excel::fitLongestWord(document, kHeadTop - kDroppedRows, kNameColumn);
}

namespace {

// The dish columns kDishColumnWidth wide; holding a product's quantity alone, each as wide as its
// figures (its number, portions and output among them) where that is narrower, so that a heavy
// day takes no more pages across than its figures need. Their captions stand turned, a line of
// type wide.
void fitDishColumns(const CookCopyRun& run, excel::Worksheet& document) {
    if (run.P <= kFirstColumn) return;
    if (!run.two) document.autoFitColumns({kNumberRow - kDroppedRows, kFirstColumn, run.B - kDroppedRows, run.P - 1});
    for (int c = kFirstColumn; c < run.P; ++c) {
        const double figures = run.two ? kDishColumnWidth : std::min(kDishColumnWidth, document.columnWidth(c).value_or(kDishColumnWidth));
        // Never narrower than a line of its turned caption: a type of one-digit figures printed
        // its name over its neighbour's («Тип 5» over «Тип 4»).
        excel::fitTurnedColumns(document, c, c, kTypeRow - kDroppedRows, kTypeRow + 2 - kDroppedRows, 1);
        document.setColumnWidth(c, std::max(figures, document.columnWidth(c).value_or(0)));
    }
}

// A cell given the look of another (its format, type and alignment), keeping its own lines.
void takeLook(excel::Worksheet& sheet, int row, int column, const excel::Style& look) {
    sheet.applyStyle({row, column, row, column}, [&](excel::Style& s) {
        const auto lines = s.borders;
        s = look;
        s.borders = lines;
    });
}

// Spread over pages side by side, the product codes stand beside the units, in the columns every
// page across repeats: each page shows them with the names, as the other forms do. The units'
// pair of columns is parted for them rather than a column moved: moving one through the filled
// sheet shifts every cell and formula. The codes' column after the dishes keeps no width and
// gives up its number, so that the numbers of the row run on in order. A copy one page wide keeps
// its codes after the dishes.
void codesBesideUnits(const CookCopyRun& run, excel::Worksheet& document) {
    if (run.P <= kFirstColumn || excel::plannedColumnBands(document).size() < 2) return;
    constexpr int kUnits = 8, kCodes = 9;
    const int P = run.P, heading = kHeadTop - kDroppedRows, headingEnd = kTypeRow + 2 - kDroppedRows,
              numbers = kNumberRow - kDroppedRows, portions = kPortionsRow - kDroppedRows,
              output = kOutputRow - kDroppedRows, first = kBaseRow + 1 - kDroppedRows, last = run.B - kDroppedRows;
    // Each block of rows: the unit (or caption) up to column 8, the codes' cell beside it as the
    // codes' column had it, its text carried over.
    const auto part = [&](int top, int bottom, const std::function<void(excel::Style&)>& also = {}) {
        document.merge({top, kUnits, bottom, kUnits});
        document.merge({top, kCodes, bottom, kCodes});
        excel::Style look = document.styleAt(top, P);
        if (also) also(look);
        takeLook(document, top, kCodes, look);
        document.setValue(top, kCodes, document.value(top, P));
    };
    part(heading, headingEnd, [](excel::Style& s) {
        s.orientation = 90;
        s.wrapText = true;
        s.verticalAlignment = excel::xlCenter;
    });
    for (int row = first; row < last; row += 2) part(row, row + 1);
    // "Количество порций" and "Выход, г" end at the units; the codes' cell spans both rows.
    for (const int row : {portions, output}) document.merge({row, 2, row, kUnits});
    document.merge({portions, kCodes, output, kCodes});
    takeLook(document, portions, kCodes, document.styleAt(portions, P));
    // The number row: the codes take the number after the unit's, the dishes theirs after it.
    document.unmerge({numbers, kUnits, numbers, kCodes});
    takeLook(document, numbers, kCodes, document.styleAt(numbers, P));
    document.setValue(numbers, kCodes, kFirstNumber);
    for (int c = kFirstColumn; c < P; ++c) document.setValue(numbers, c, kFirstNumber + 1 + c - kFirstColumn);
    document.setValue(numbers, P, QVariant());
    // A line between the units and the codes all the way down.
    const excel::Border thin{excel::xlContinuous, excel::xlThin, excel::xlAutomatic};
    for (const auto& line : {std::pair{kUnits, excel::SideRight}, {kCodes, excel::SideLeft}})
        document.applyStyle({heading, line.first, last, line.first}, [&](excel::Style& s) {
            if (!s.borders[line.second].drawn()) s.borders[line.second] = thin;
        });
    // The units as wide as their texts and the words of their caption; the codes as their codes,
    // their number, or a line of their turned caption.
    excel::fitMergedTexts(document, kUnits, kUnits, first, last, 1);
    excel::fitLongestWord(document, heading, kUnits);
    excel::fitTurnedColumns(document, kCodes, kCodes, heading, heading, 1);
    const double turned = document.columnWidth(kCodes).value_or(0);
    excel::fitColumnsToTexts(document, kCodes, kCodes, 0, numbers, last, excel::kListColumnMaxWidth);
    document.setColumnWidth(kCodes, std::max(turned, document.columnWidth(kCodes).value_or(0)));
    document.setColumnWidth(P, 0);
}

// Shown alone in one cell over a product's two rows, its quantities leave the lower row empty, and
// an empty row keeps the standard height: at a small general type that is more than the name's
// second line takes, and the products took a page down more than their lines need. The upper row
// takes a line of its largest type (the quantities') when saved; the lower one a line of the
// name's type, the pair holding its two lines and the figures' one.
void lowerRowsToType(const CookCopyRun& run, excel::Worksheet& document) {
    if (run.two) return;
    for (const auto& [id, R] : run.productRow) {
        const int lower = R + 1 - kDroppedRows;
        if (document.rowHeight(lower)) continue;
        document.setRowHeight(lower, excel::lineOfTypePoints(document.styleAt(R - kDroppedRows, kNameColumn).font.size));
    }
}

}  // namespace

void CookCopyProducts(CookCopyRun& run) {
    const bool merged = !run.two;
    int R = kBaseRow + 1;
    for (const PrintedProduct& p : productsOf(run)) {
        productCell(run, R, 1, 1, QVariant(), 0);
        productCell(run, R, kNameColumn, kLastNameColumn, p.name, excel::xlLeft);
        productCell(run, R, 8, 9, p.unit, excel::xlCenter);
        productCell(run, R, run.P, run.P, p.code, excel::xlCenter);
        if (merged)
            for (int c = kFirstColumn; c <= run.L; ++c) run.block(R, c, R + 1, c).Merge();
        run.products.push_back(p.id);
        run.productRow[p.id] = R;
        R += 2;
    }
    run.B = R - 1;
    if (run.products.empty()) return;
    const int first = kBaseRow + 1;
    excel::SetRangeBorders(run.block(first, 2, run.B, 9));
    if (run.P > kFirstColumn) excel::SetRangeBorders(run.block(first, kFirstColumn, run.B, run.P - 1));
    excel::SetRangeBorders(run.block(first, run.P, run.B, run.P));
    excel::SetRangeBorders(run.block(first, run.N > 1 ? run.P + 1 : run.P, run.B, run.L));
}

void CookCopyQuantities(CookCopyRun& run) {
    printProgress(QStringLiteral("80%"));
    if (run.columns.empty()) return;  // no dish on the day: no quantity to write
    std::map<qint64, QVariant> rules;  // each product's rounding rule
    for (dao::RecordsetPtr rs = run.db.openRecordset(
             QStringLiteral("SELECT id, rule_okr FROM products WHERE id IN (SELECT value FROM json_each(?1))"),
             {calc::idList(StoredLineProducts(run.db, run.ctx.requirementId))});
         !rs->eof(); rs->moveNext())
        rules[rs->value(0).toLongLong()] = rs->value(1);
    // Grouping by meal, every stored line once by its column's type, dish, meal and output; the
    // builder's runs otherwise.
    const bool groupsByMeal = database::MenuTypeGroupsByMeal(run.ctx.dayMenuTypeStatus);
    LinesByMeal byMeal = groupsByMeal ? StoredLinesByMeal(run.db, run.ctx.requirementId) : LinesByMeal();
    StoredRuns runs(run.db, run.ctx.dayMenuId, run.ctx.requirementId);
    int groupStart = kFirstColumn;
    for (size_t k = 0; k < run.columns.size(); ++k) {
        const CookColumn& col = run.columns[k];
        const int c = run.column(k);
        if (col.total) {
            writeTotal(run, c, groupStart);
            groupStart = c + 1;
            continue;
        }
        // Each column takes its own lines: of its meal, or the run-th of its dish and type.
        writeLines(run, c,
                   !groupsByMeal ? runs.linesOf(col.eaterType, col.dish, col.run)
                                 : byMeal[{col.eaterType, col.dish, col.group, col.output}],
                   rules);
    }
}

void CookCopySums(CookCopyRun& run) {
    const bool merged = !run.two;
    // Each type adds up its own dish columns, the "Итого" left out; "Всего" adds up the types.
    std::vector<std::vector<int>> typeColumns(run.types.size());
    for (size_t k = 0; k < run.columns.size(); ++k)
        for (size_t t = 0; t < run.types.size(); ++t)
            if (!run.columns[k].total && run.columns[k].eaterType == run.types[t].id) typeColumns[t].push_back(run.column(k));
    const int firstType = run.P + 1, lastType = run.P + run.N, total = lastType + 1;
    for (int r = kBaseRow + 1; r <= run.B; ++r) {
        // A row's sums change their format at once; merged, the types' sums keep the general size.
        if (run.N > 1 && !merged) {
            figureLook(run.block(r, firstType, r, total), kQuantityFormat, paritySize(run, r), false);
        } else {
            figureLook(run.block(r, firstType, r, lastType), kQuantityFormat, merged ? run.size : paritySize(run, r), false);
            if (run.N > 1) figureLook(run.cell(r, total), kQuantityFormat, paritySize(run, r), false);
        }
        // A type without a dish column keeps its sum empty, as it stood.
        const int d = r - kDroppedRows;  // the row on the document
        for (size_t t = 0; t < typeColumns.size(); ++t)
            if (!typeColumns[t].empty()) run.sums.push_back({d, firstType + int(t), RowSumFormula(d, typeColumns[t])});
        if (run.N > 1) {
            FormulaText formula;
            formula << "=SUM(";
            for (int c = firstType; c <= lastType; ++c) (c > firstType ? formula << '+' : formula).address(d, c);
            run.sums.push_back({d, total, (formula << ')').str()});
        }
    }
    printProgress(QStringLiteral("95%"));
    // The codes' column as wide as its codes and the words of its heading, which never break.
    excel::fitColumnsToTexts(*run.app.ActiveSheet(), run.P, run.P, kHeadTop, kBaseRow + 1, run.B, excel::kListColumnMaxWidth);
}

void CookCopyLayout(CookCopyRun& run) {
    printProgress(QStringLiteral("100%"));
    excel::Application& app = run.app;
    const auto selectWork = [&] {
        if (excel::Worksheet* work = app.Worksheets(QStringLiteral("Лист1"))) work->Select();
    };
    app.Columns(8, 9).setWrapText(true);
    if (excel::Worksheet* document = app.Worksheets(QStringLiteral("Лист2"))) document->Rows(1, kDroppedRows).Delete();
    // The table goes over to the document in three blocks; the sums are written in their places.
    copyToDocument(app, run.block(kNumberRow, kFirstColumn, run.B, run.P + 1 + run.N));
    for (const CookCopyRun::Sum& sum : run.sums) app.ActiveSheet()->setFormula(sum.row, sum.column, sum.formula);
    selectWork();
    copyToDocument(app, run.block(kNumberRow, 1, run.B, 9));
    selectWork();
    copyToDocument(app, app.Rows(kHeadTop, kTypeRow + 2));
    fitDishColumns(run, *app.ActiveSheet());
    fitLeadingColumns(run, *app.ActiveSheet());
    // The names of the meals (or categories) and of the dishes break between their words only: a
    // dish of one column widens it where a word needs more.
    if (run.P > kFirstColumn)
        excel::fitCaptionWords(*app.ActiveSheet(), {kMealRow - kDroppedRows, kFirstColumn, kDishRow - kDroppedRows, run.P - 1});
    // The title on the first page of every band of columns, over the name and the unit.
    const excel::Range title = app.Range(app.Cells(2, 1), app.Cells(3, 9));
    title.Merge();
    const excel::Range cell = app.Cells(2, 1);
    cell.setValue(QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ №") + run.number + QStringLiteral(" на ") + run.date.toString(QStringLiteral("dd.MM.yyyy")));
    cell.changeStyle([](excel::Style& s) {
        s.horizontalAlignment = excel::xlCenter;
        s.font.bold = true;
        s.font.size = kTitlePoints;
        s.wrapText = true;
    });
    // Across pages: the product's name and unit on each, its code and sums together.
    excel::PageSetup& pages = app.ActiveSheet()->pageSetup();
    // Its sizes are the print settings': the pages planned while it is laid out (the codes beside
    // the units, the signatures' place) are the saved ones, a size under the readable one included.
    pages.typeAsChosen = true;
    // A kitchen's heavy day spreads over many bands: a band fewer is worth a dish parted.
    pages.fewerBandsOverWholeBlocks = true;
    pages.printTitleColumns = std::pair{1, 9};
    pages.columnBlocks.emplace_back(run.P, run.L);
    codesBesideUnits(run, *app.ActiveSheet());
    lowerRowsToType(run, *app.ActiveSheet());
}

}  // namespace requirement
