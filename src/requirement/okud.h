#pragma once
// The menu-requirement on form OKUD 0504202: the header, the eater-type table with costs, a
// column per dish of the children and of the staff with portions and outputs, the expense
// columns per type of eaters, two rows per product with its quantity in every dish column, and
// the totals per type as formulas. The run keeps every position and id in OkudRun; each block is
// a function over it, and no block reads back what another wrote into a cell.

#include "calc/common.h"
#include "requirement/dishcolumns.h"
#include "requirement/okudlayout.h"
#include "requirement/printcommon.h"

#include <map>
#include <optional>
#include <vector>

namespace requirement {

inline const QString kOkudTemplate = QStringLiteral("Меню-требование (ОКУД 0504202)");

// One dish column: what it shows and which stored lines fill it.
struct OkudColumn : DishColumn {
    bool staff = false;
};

// One pair of expense columns: a children's type, or the staff ("на персонал").
struct OkudPair {
    qint64 eaterType = 0;  // the staff pair keeps the first staff type's id, 0 without one
    bool staff = false;
    int column = 0;
};

// One children's type of the eater table, as written: the figures its row shows.
struct OkudEaterRow {
    QString name;
    double planned = 0, eaters = 0;  // the planned cost of one eater and the eaters
    std::optional<double> stored;    // the cost of one eater by the requirement, none where it failed
};

struct OkudRun {
    OkudRun(dao::Database& db, const RequirementPrintContext& ctx, excel::Application& app);

    dao::Database& db;
    const RequirementPrintContext ctx;
    excel::Application& app;
    const PrintSettings settings;
    // The settings as the cells take them, read once for the run: the font sizes in points (none
    // where a setting is no size) and whether a portion's quantity stands above the one for all.
    const std::optional<double> size = excel::fontSizeOf(settings.Schrif);
    const std::optional<double> size1 = excel::fontSizeOf(settings.Schrif1);
    const std::optional<double> size2 = excel::fontSizeOf(settings.Schrif2);
    const bool two = settings.onePortion();
    QDate date;
    QString number;  // the day menu's
    int r = okud::kFirstEaterRow;  // after the eater table: the heading row of the product table
    std::vector<EaterType> childTypes;  // children's types counted on the day menu, by id
    std::vector<OkudEaterRow> eaterRows;  // the eater table's rows, of childTypes
    double staffEaters = 0;               // the eater table's count of the staff
    std::vector<OkudColumn> columns;    // children's from column 9, then the staff's from C
    int C = okud::kFirstDishColumn;     // the first staff dish column
    int Ns = 0;                         // staff dish columns
    int D = 0, E = 0, L = 0;            // dish-area end, first and last expense column
    int lastNumber = okud::kLastProductColumnNumber;  // the running number of the last column
    std::vector<OkudPair> pairs;
    std::vector<qint64> products;          // in row order
    std::map<qint64, int> productRow;      // upper row of each product
    int lastProductRow = 0;
    // Quantity cells holding a number, (row, column), as written; put in order for the totals.
    std::vector<std::pair<int, int>> filled;
    std::optional<calc::CalcError> costError;
    // Laid out within the first page across (OkudHeadingWithin), the eater table's blocks stand
    // side by side on the first pages across where asked, else one under another; the bands they
    // were laid on, none while stacked.
    bool eaterBlocksAcross = false;
    std::vector<std::pair<int, int>> eaterBands;
    // The pages across to lay those blocks on where a layout found them other than planned.
    std::vector<std::pair<int, int>> acrossBands;
    // The last column of the first page across the heading was laid within (0 while not), and
    // the one to lay it within where a layout found that page ending before the one planned.
    int headingEdge = 0, firstEdge = 0;

    // Columns are counted as the template has them throughout; the working column 1 goes before
    // the products are written, and from then on a column stands one place further left.
    int removed = 0;
    int column(size_t k) const { return okud::kFirstDishColumn + int(k); }
    int firstProductRow() const { return r + okud::kFirstProductRow; }
    excel::Range cell(int row, int c) const { return app.Cells(row, c - removed); }
    excel::Range block(int r1, int c1, int r2, int c2) const {
        return app.Range(app.Cells(r1, c1 - removed), app.Cells(r2, c2 - removed));
    }
    void sized(const excel::Range& range) const {
        if (size) range.Font().setSize(*size);
    }
    // Repeat the heading on every page: Dub 1, or a Dub that is no number.
    bool repeatHeading() const;
};

// The blocks, in the order of the run, once the printout has found active types of eaters.
void OkudHeader(OkudRun& run);
void OkudEaterTypes(OkudRun& run);
void OkudDishColumns(OkudRun& run);
void OkudExpenseHeading(OkudRun& run);
void OkudProducts(OkudRun& run);
void OkudQuantities(OkudRun& run);
void OkudTotals(OkudRun& run);
void OkudFinish(OkudRun& run);

// Shown in one cell over its two rows, a product's quantities leave its lower row empty, and an
// empty row keeps the standard height: at a small type that is more than the line the product's
// type takes, and the pair took a page down more than its lines need. Without the portion's
// quantity the lower row takes a line of the largest type of the upper one.
void OkudLowerRowsToType(OkudRun& run);

// The cells of one row of the eater table: a type's figures, or the totals.
struct OkudEaterCells {
    excel::Range planned, eaters, plannedAll, stored;
};
// The cell references the totals sum over: each type's eaters and planned cost for all, and its
// stored cost per person with its eaters.
struct OkudEaterSums {
    QStringList eaters, planned;
    std::vector<std::pair<QString, QString>> stored;
};
// Writes a type's row of the eater table into its cells (the planned cost for all a formula over
// the cost per person and the eaters; a stored cost that failed leaves its cell empty, never 0)
// and adds its cells to the sums.
void WriteOkudEaterRow(const OkudRun& run, const OkudEaterCells& cells, const OkudEaterRow& row, OkudEaterSums& sums);
// Writes a type's name at the start of its row, and the caption "Всего" of the totals' row.
void WriteOkudTypeName(const OkudRun& run, const excel::Range& cell, const QString& name);
void WriteOkudTotalCaption(const OkudRun& run, const excel::Range& cell);
// Writes the totals over the sums in bold, where there are types.
void WriteOkudEaterTotals(const OkudRun& run, const OkudEaterCells& totals, const OkudEaterSums& sums);

// Where the first page across ends (at the end of the first of `bands`, the pages across as the
// sheet stands) before the eater table does, the heading (the title, its date, the codes box, the
// fields) and the eater table are laid out anew one under another within that page's columns: none
// of them is cut by a break. The eater table's blocks of fields stand one under another there, or,
// where the run asks it (eaterBlocksAcross) and each later block fits a page across of its own,
// side by side in the same rows, a block on each page. Rows are inserted above the product table
// as needed.
void OkudHeadingWithin(OkudRun& run, const std::vector<std::pair<int, int>>& bands);

// Asks the print settings, prints the form and saves it; returns the path of the saved workbook,
// empty when cancelled, refused, failed or not saved.
QString PrintRequirementOkud(dao::Database& db, const RequirementPrintContext& ctx);

}  // namespace requirement
