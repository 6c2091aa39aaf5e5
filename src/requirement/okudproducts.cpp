// Form OKUD 0504202: two rows per product with the heading repeated on each page when asked,
// every product's quantity in every dish column, and the totals per type of eaters.

#include "requirement/okud.h"

#include "database/menutype.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "requirement/printformulas.h"
#include "requirement/storedruns.h"

#include <algorithm>
#include <limits>

namespace requirement {

using namespace okud;

namespace {

void productCell(const OkudRun& run, int R, int first, int last, const QVariant& value, int alignment) {
    WriteProductCell(run.block(R, first, R + 1, last), value, alignment, run.size);
}

// The product's id is not written into the working column 1: nothing reads it and the column goes.
void writeProduct(const OkudRun& run, int p, const PrintedProduct& product) {
    productCell(run, p, kNameFirstColumn, kNameLastColumn, product.name, excel::xlLeft);
    productCell(run, p, kUnitColumn, kUnitColumn, product.unit, excel::xlCenter);
    productCell(run, p, kCodeColumn, kCodeColumn, product.code, excel::xlCenter);
}

// The frames of product rows first..last: product columns, dish columns, expense columns.
void frameProducts(const OkudRun& run, int first, int last) {
    if (last < first) return;
    excel::SetRangeBorders(run.block(first, kNameFirstColumn, last, kUnitColumn));
    if (run.E - 1 >= kFirstDishColumn) excel::SetRangeBorders(run.block(first, kFirstDishColumn, last, run.E - 1));
    excel::SetRangeBorders(run.block(first, run.E, last, run.L));
}

// The quantity cells of one column for one product, as ChOdin lays them out: the portion's in the
// general size, plain, the quantity for all in its own size, bold; one cell for both without the
// portion.
void writeQuantity(OkudRun& run, int p, int c, const QVariant& kol, const QVariant& kolv) {
    const excel::Range upper = run.cell(p, c);
    const bool portion = run.two && !kol.isNull();
    ApplyLook(upper, {.size = run.size, .bold = false, .horizontal = excel::xlRight, .format = portion ? kPortionFormat : QString()});
    if (portion) {
        upper.setValue(kol);
        run.filled.emplace_back(p, c);
    }
    const excel::Range all = run.two ? run.cell(p + 1, c) : upper;
    ApplyLook(all, {.size = run.size1, .bold = true, .horizontal = excel::xlRight, .format = kolv.isNull() ? QString() : kQuantityFormat});
    if (!kolv.isNull()) {
        all.setValue(kolv);
        run.filled.emplace_back(all.Row(), c);
    }
}

// The font size of a total cell by the parity of its row, as the form has it: an odd row takes
// Schrif and an even one Schrif2; the zero pair takes the reverse.
std::optional<double> rowSize(const OkudRun& run, int row, bool zeroPair) {
    return (row % 2 == 1) != zeroPair ? run.size : run.size2;
}

// A pair's cells on product row R: one cell over both rows and both columns, or a cell per row.
void pairCells(const OkudRun& run, int R, int c, bool zeroPair, const QString& upper, const QString& lower) {
    const auto put = [&](int row, std::optional<double> size, const QString& formula) {
        const excel::Range cell = run.cell(row, c);
        ApplyLook(cell, {.size = size, .horizontal = excel::xlRight, .format = run.two && row == R ? kPortionFormat : kQuantityFormat});
        if (zeroPair)
            cell.setValue(0);
        else
            cell.setFormula(formula);
    };
    if (!run.two) {
        run.block(R, c, R + 1, c + 1).Merge();
        put(R, run.size2, upper);
        return;
    }
    for (int row : {R, R + 1}) run.block(row, c, row, c + 1).Merge();
    put(R + 1, rowSize(run, R + 1, zeroPair), lower);
    put(R, rowSize(run, R, zeroPair), upper);
}

// "=I25 +L25": the filled cells of the row among the columns (in their order, left to right),
// empty when there is none. The row's filled cells are walked once beside them.
QString rowSum(const OkudRun& run, int row, const std::vector<int>& columns) {
    std::vector<int> filled;
    auto it = std::lower_bound(run.filled.begin(), run.filled.end(), std::pair{row, std::numeric_limits<int>::min()});
    for (int c : columns) {
        while (it != run.filled.end() && it->first == row && it->second < c) ++it;
        if (it != run.filled.end() && it->first == row && it->second == c) filled.push_back(c - run.removed);
    }
    return RowSumFormula(row, filled);
}

}  // namespace

// Across pages: the product's name, code and unit on each, each dish's columns and each expense
// pair whole; the save decides the scale and the breaks once the sheet is final.
void spreadColumns(const OkudRun& run, excel::Worksheet& sheet) {
    excel::PageSetup& pages = sheet.pageSetup();
    pages.printTitleColumns = std::pair{kNameFirstColumn, kUnitColumn};
    for (size_t k = 0, first = 0; k < run.columns.size(); ++k) {
        const OkudColumn& col = run.columns[k];
        const OkudColumn* next = k + 1 < run.columns.size() ? &run.columns[k + 1] : nullptr;
        if (next && next->dish == col.dish && next->group == col.group && next->staff == col.staff) continue;
        pages.columnBlocks.emplace_back(run.column(first), run.column(k));
        first = k + 1;
    }
    for (const OkudPair& pair : run.pairs) pages.columnBlocks.emplace_back(pair.column, pair.column + 1);
}

void OkudProducts(OkudRun& run) {
    printProgress(QStringLiteral("15%"));
    const std::vector<PrintedProduct> products = StoredProducts(run.db, run.ctx.requirementId, false);
    const int r = run.r;
    excel::Worksheet& sheet = *run.app.ActiveSheet();
    spreadColumns(run, sheet);
    run.app.Columns(kCodeColumn + 1, kUnitColumn + 1).setWrapText(true);
    // The working column goes now, while the sheet holds little more than the heading: the
    // products are written where they stay instead of every cell moving left at the end.
    run.app.Columns(1).Delete();
    run.removed = 1;
    // The heading of the product table starts every page when asked; the save breaks the pages
    // between two products, where the paper ends at the final scale.
    // Printed once, the heading is still the table's heading to the layout: a page holding it and
    // the form's title keeps no row of the table.
    excel::PageSetup& setup = sheet.pageSetup();
    (run.repeatHeading() ? setup.printTitleRows : setup.headingRows) = std::pair{r + 1, r + kOutputRow};
    // A page ending inside the heading would print its rows with no product under them (on the
    // later pages across, a page of headings alone): the heading goes with the first product.
    if (!products.empty()) sheet.pageSetup().rowBlocks.emplace_back(r + 1, r + kFirstProductRow + 1);
    int p = r + kFirstProductRow;
    int progress = 15;
    for (const PrintedProduct& product : products) {
        writeProduct(run, p, product);
        run.products.push_back(product.id);
        run.productRow[product.id] = p;
        p += 2;
        if (run.products.size() % 20 == 0 && progress < 75) printProgress(QString::number(progress += 10) + QLatin1Char('%'));
    }
    run.lastProductRow = p - 1;
    // One merged cell per product in the dish columns when only the quantity for all is shown;
    // the expense pairs merge their own cells.
    if (!run.two)
        for (const auto& [id, row] : run.productRow)
            for (int c = kFirstDishColumn; c < run.E; ++c) run.block(row, c, row + 1, c).Merge();
    frameProducts(run, r + kFirstProductRow, run.lastProductRow);
}

void OkudQuantities(OkudRun& run) {
    printProgress(QStringLiteral("80%"));
    // Every stored line once, by type, dish, meal and output: grouping by meal gives each column
    // the lines of its own meal; grouping by category gives the k-th column the k-th run.
    const bool byCategory = !database::MenuTypeGroupsByMeal(run.ctx.dayMenuTypeStatus);
    const LinesByMeal byMeal = byCategory ? LinesByMeal() : StoredLinesByMeal(run.db, run.ctx.requirementId);
    StoredRuns runs(run.db, run.ctx.dayMenuId, run.ctx.requirementId);
    for (size_t k = 0; k < run.columns.size(); ++k) {
        const OkudColumn& col = run.columns[k];
        const int c = run.column(k);
        std::vector<StoredLine> lines;
        if (byCategory) {
            lines = runs.linesOf(col.eaterType, col.dish, col.run);
        } else {
            const auto column = byMeal.find({col.eaterType, col.dish, col.group, col.output});
            if (column != byMeal.end()) lines = column->second;
        }
        for (const StoredLine& line : lines) {
            const auto row = run.productRow.find(line.product);
            if (row != run.productRow.end()) writeQuantity(run, row->second, c, line.kol, line.kolv);
        }
    }
}

void OkudLowerRowsToType(OkudRun& run) {
    if (run.two) return;
    excel::Worksheet& sheet = *run.app.ActiveSheet();
    const int right = run.L - run.removed;
    for (const auto& [id, row] : run.productRow) {
        if (sheet.rowHeight(row + 1)) continue;
        double largest = 0;
        sheet.forEachCell({row, 1, row, right}, [&](int, int, const excel::Cell& cell) {
            if (cell.hasContent()) largest = std::max(largest, cell.style->font.size);
        });
        if (largest > 0) sheet.setRowHeight(row + 1, excel::lineOfTypePoints(largest));
    }
}

void OkudTotals(OkudRun& run) {
    const bool two = run.two;
    std::sort(run.filled.begin(), run.filled.end());
    for (const OkudPair& pair : run.pairs) {
        if (pair.staff && run.Ns == 0) continue;  // the zero pair below
        std::vector<int> columns;
        for (size_t k = 0; k < run.columns.size(); ++k) {
            const OkudColumn& col = run.columns[k];
            if (pair.staff ? col.staff : (!col.staff && col.eaterType == pair.eaterType)) columns.push_back(run.column(k));
        }
        for (size_t i = 0; i < run.products.size(); ++i) {
            const int R = run.productRow[run.products[i]];
            pairCells(run, R, pair.column, false, rowSum(run, R, columns),
                      two ? rowSum(run, R + 1, columns) : QString());
        }
    }
    printProgress(QStringLiteral("95%"));
    if (run.Ns != 0) return;
    // No staff dishes: the staff pair holds 0 on every product row.
    const int z = run.pairs.back().column;
    for (size_t i = 0; i < run.products.size(); ++i)
        pairCells(run, run.productRow[run.products[i]], z, true, QString(), QString());
}

}  // namespace requirement
