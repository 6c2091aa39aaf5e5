#pragma once
// What the menu-requirement editor shows beside its grid: the information panel of the current
// cell and the list of the copy's products coloured by balance against need. Both are computed
// from the grid's row model and the working copy, by ids, without a window.

#include "requirement/editorgrid.h"

#include <QString>

#include <vector>

namespace requirement {

struct PanelLines {
    QString product = QStringLiteral("-");
    QString group = QStringLiteral("-");
    QString dish = QStringLiteral("-");
    QString output = QStringLiteral("-");
    QString eaterType = QStringLiteral("-");
    QString eaters = QStringLiteral("0");
    QString stock = QStringLiteral("0");
    QString need = QStringLiteral("0");
    bool replaceEnabled = false;
};

// What the panel is filled for: the grid's current cell, the eater-type selector and the list.
struct PanelRequest {
    int row = 0, col = 0;
    qint64 selectorData = -1;  // -1 all eaters, 0 by types, else the type of eaters
    QString selectorText;
    bool listEmpty = true;
    qint64 listProductId = 0;  // the product chosen in the list
    QString listProductName;
    long long copyId = 0;
    long long dayMenuId = 0;
    bool vestSkl = false;      // store accounting on
};

// Fills the lines for the cell; lines it cannot work out keep the text they had in previous.
PanelLines FillPanel(dao::Database& db, const GridModel& grid, const PanelRequest& request, const PanelLines& previous);

// The ids the panel's current cell stands for, read from the row model: what the cell edits and
// the replacement hand over.
struct CellIds {
    qint64 product = 0;
    qint64 dish = 0;
    qint64 group = 0;      // the meal, or the dish category
    qint64 eaterType = 0;  // 0 for all types
};
CellIds CellIdsAt(const GridModel& grid, int row, int col, qint64 selectorData, qint64 listProductId);

// The stock text of a product: its balance in the copy rounded up by its rule and its unit; on an
// odd row also the grams in parentheses, on an even one a blank. "-" without store accounting or
// without a line of the product.
QString StockText(dao::Database& db, long long copyId, qint64 product, bool vestSkl, std::optional<int> row);

enum class ListColour { None, Red, Magenta };

struct ProductListRow {
    qint64 productId = 0;
    QString name;  // line breaks shown as blanks
    ListColour colour = ListColour::None;
};

// The products of the copy by name under the filter (0 all, 1 short, any other covered), each
// with its balance less its whole need rounded by its rule.
std::vector<ProductListRow> ProductListRows(dao::Database& db, long long copyId, int filter, bool vestSkl);

}  // namespace requirement
