#pragma once
// What a user sees of a table: the cell shown at a point of its viewport, where the fixed parts of
// a grid lie over the scrolled cells.

#include <QModelIndex>
#include <QPoint>

class QTableView;

namespace test {

// The cell shown at a point of the table's viewport: that of a view laid over the table there (a
// fixed part of a grid), else the table's own; invalid where no cell is shown.
QModelIndex cellShownAt(const QTableView* table, QPoint point);

}  // namespace test
