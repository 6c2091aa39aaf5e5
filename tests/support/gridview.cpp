/*
 * Finds the cell visible at a viewport point by hit-testing the table's child widgets.
 */
#include "support/gridview.h"

#include <QTableView>

namespace test {

QModelIndex cellShownAt(const QTableView* table, QPoint point) {
    const QPoint at = table->viewport()->mapTo(table, point);
    // childAt gives the deepest child, such as an overlaid view's viewport, so the view itself is
    // sought among its parents.
    for (const QWidget* w = table->childAt(at); w && w != table; w = w->parentWidget())
        if (const auto* view = qobject_cast<const QTableView*>(w)) return view->indexAt(view->viewport()->mapFrom(table, at));
    return table->indexAt(point);
}

}  // namespace test
