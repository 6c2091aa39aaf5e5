#pragma once
// The product grid of the menu-requirement editor as a row model: dishes run across as column
// pairs under their meal or dish category, products (or types of eaters) run down as a grams row
// and a row in the product's own unit, with column and row totals. The window only draws it; the
// information panel, the cell edits and the replacement read the ids kept beside the texts.

#include "platform/dao/dao.h"

#include <QString>

#include <optional>
#include <vector>

namespace requirement {

enum class GridLayout {
    AllEaters,  // every product, its lines summed over all types of eaters
    OneType,    // the chosen product for the chosen type of eaters
    ByType,     // the chosen product, one block of rows per type of eaters
};

struct GridCell {
    QString text;
    std::optional<double> value;  // the number the cell shows, for the sums
    bool bold = false;
    bool large = false;    // 12 pt
    bool centred = false;
};

// A rectangle of cells drawn as one.
struct GridSpan {
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
};

struct GridModel {
    GridLayout layout = GridLayout::AllEaters;
    bool byCategory = false;  // dishes grouped by dish category, else by meal
    int rows = 0, cols = 0;
    std::vector<std::vector<GridCell>> cells;
    std::vector<bool> zeroHeight;      // per row
    std::vector<bool> unitsRow;        // per row: the amounts are in the product's own unit
    std::vector<qint64> columnDishIds;   // per column: the dish of an amount column, else 0
    std::vector<qint64> columnGroupIds;  // per column of a dish pair: its meal or dish category
    std::vector<qint64> rowProductIds;   // per row, all-eaters layout: the product of an amount row
    std::vector<qint64> rowTypeIds;      // per row, other layouts: the type of eaters of an amount row
    std::vector<GridSpan> spans;
    qint64 productId = 0;  // the product shown in the one-type and by-type layouts

    const GridCell& at(int r, int c) const;
    QString text(int r, int c) const { return at(r, c).text; }
    bool isAmountColumn(int c) const { return c >= 0 && c < int(columnDishIds.size()) && columnDishIds[c] != 0; }
    bool isTotalRow(int r) const { return r == rows - 1 || r == rows - 2; }
    bool isAmountRow(int r) const { return r > 2 && r < rows - 2; }
    qint64 rowProduct(int r) const { return r >= 0 && r < int(rowProductIds.size()) ? rowProductIds[r] : 0; }
    qint64 rowType(int r) const { return r >= 0 && r < int(rowTypeIds.size()) ? rowTypeIds[r] : 0; }
};

struct GridRequest {
    GridLayout layout = GridLayout::AllEaters;
    long long copyId = 0;
    int dayMenuTypeStatus = 0;  // 1 groups by dish category
    qint64 eaterTypeId = 0;     // the one-type layout's type
    QString eaterTypeText;      // its short name, the label of the one-type rows
    qint64 productId = 0;       // the chosen product of the one-type and by-type layouts
    bool allDishes = true;      // false: only the dishes that hold the chosen product
};

// The grid of the working copy for the request. Amount cells of the all-eaters layout are rounded
// up to whole units when the product's rule keeps no decimals; the others show the lines as stored.
GridModel BuildGrid(dao::Database& db, const GridRequest& request);

// A dish's heading: its name, " №" and its number, "/" and its recipe-book number.
QString DishHeading(const QVariant& name, const QVariant& number, const QVariant& numrec);

}  // namespace requirement
