// A grid with fixed rows and columns keeps its headings and labels in view, whichever way it scrolls.
#include "platform/ui/flexgrid.h"
#include "support/gridview.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// 40 rows by 30 columns, each cell showing "row,column"; two fixed rows, one fixed column, a
// heading over columns 1 and 2 and column 3 hidden.
class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setRowCount(40);
        grid.setColumnCount(30);
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(); ++c) grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1,%2").arg(r).arg(c)));
        grid.setFixedRows(2);
        grid.setFixedCols(1);
        grid.setSpan(0, 1, 1, 2);
        grid.setColumnHidden(3, true);
        grid.setColumnWidth(0, 90);
        grid.resize(400, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QApplication::processEvents();
    }
    QString shownAt(int x, int y) const { return test::cellShownAt(&grid, QPoint(x, y)).data().toString(); }
    // Just past the fixed parts: right of the labels and below the headings.
    int freeX() const { return grid.columnWidth(0) + 2; }
    int freeY() const { return grid.rowHeight(0) + grid.rowHeight(1) + 2; }

    ui::FlexGrid grid;
};

TEST_F(FlexGridTest, TheFixedRowsAndColumnsStayInViewWhicheverWayTheGridScrolls) {
    EXPECT_EQ(shownAt(freeX(), freeY()), "2,1");
    EXPECT_EQ(shownAt(freeX(), 2), "0,1");  // the heading spans columns 1 and 2

    grid.scrollToItem(grid.item(39, 29));
    QApplication::processEvents();
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualItemRect(grid.item(39, 29))));
    EXPECT_EQ(shownAt(2, 2), "0,0");
    EXPECT_EQ(shownAt(2, grid.viewport()->height() - 3), "39,0");      // the labels follow the rows
    EXPECT_EQ(shownAt(grid.viewport()->width() - 3, 2), "0,29");       // the headings follow the columns
    EXPECT_EQ(shownAt(grid.viewport()->width() - 3, grid.rowHeight(0) + 2), "1,29");

    // A cell to the left of the scrolled view comes out whole beside the labels, not under them.
    grid.setCurrentCell(20, 10);
    QApplication::processEvents();
    EXPECT_EQ(grid.visualItemRect(grid.item(20, 10)).left(), grid.columnWidth(0));
    EXPECT_EQ(shownAt(freeX(), grid.visualItemRect(grid.item(20, 10)).center().y()), "20,10");

    grid.scrollToItem(grid.item(2, 1));
    QApplication::processEvents();
    EXPECT_EQ(shownAt(freeX(), freeY()), "2,1");
}

TEST_F(FlexGridTest, AFixedCellIsChosenAndDoubleClickedAsAnyOther) {
    grid.scrollToItem(grid.item(30, 20));
    QApplication::processEvents();
    QSignalSpy doubleClicked(&grid, &QTableWidget::cellDoubleClicked);
    const QPoint label(2, grid.viewport()->height() / 2);
    const QPoint at = grid.viewport()->mapTo(&grid, label);
    QWidget* part = grid.childAt(at);
    ASSERT_NE(part, grid.viewport());
    QTest::mouseClick(part, Qt::LeftButton, {}, part->mapFrom(&grid, at));
    EXPECT_EQ(grid.currentColumn(), 0);
    EXPECT_EQ(grid.currentRow(), test::cellShownAt(&grid, label).row());
    QTest::mouseDClick(part, Qt::LeftButton, {}, part->mapFrom(&grid, at));
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.at(0).at(1).toInt(), 0);

    // The wheel over the labels scrolls the grid, the labels with it.
    const int before = grid.verticalScrollBar()->value();
    QWheelEvent wheel(part->mapFrom(&grid, at), part->mapToGlobal(part->mapFrom(&grid, at)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(part, &wheel);
    QApplication::processEvents();
    EXPECT_LT(grid.verticalScrollBar()->value(), before);
    EXPECT_EQ(test::cellShownAt(&grid, label).row(), grid.rowAt(label.y()));
}

}  // namespace
