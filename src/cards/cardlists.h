#pragma once
// The rows of the card editor's two lists, computed from the database: the ingredient list
// (the card's lines, each nested dish followed by its own lines scaled to the amount used) and
// the output list (portions per type of eaters, under a heading per menu type). The widgets only
// draw them.

#include "platform/dao/dao.h"

#include <QString>
#include <QVector>

#include <vector>

namespace cards {

// One row of a list: a text per column (column 0 is the item's own text), the columns drawn in
// bold, and whether it is a heading row.
struct ListRow {
    QVector<QString> cells;
    QVector<bool> bold;
    bool heading = false;
};

// The card's lines, in the order of their main lines (a variant right after the line it belongs
// to), then, under every nested dish that is not a variant, its products and dishes one level
// deep. Empty for card 0.
std::vector<ListRow> IngredientRows(dao::Database& db, qint64 card);

// The outputs of the card's types of eaters on allowance, grouped by menu type. Empty for card 0.
std::vector<ListRow> OutputRows(dao::Database& db, qint64 card);

// A portion as the list shows it: "150/200/250", "150/200", "150", or "0".
QString OutputText(long long output1, long long output2, long long output3);

// The heading of a nested dish: its name up to its first blank (or the whole name and a blank),
// "№" and its number.
QString nestedDishShortName(const QString& name);

}  // namespace cards
