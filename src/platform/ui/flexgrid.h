#pragma once
// The grid of cells with fixed rows and columns: its leading rows (the headings) and leading
// columns (the labels) stay in place while the rest scrolls either way, so that a figure scrolled
// far to the right or down still shows what it belongs to. The headings are cells of the grid, not
// header sections: a grid has no header of its own.
//
// The fixed parts are views of the same cells laid over the scrolled one; they share its
// selection, so that a click on a fixed cell makes it current, and its cell signals.

#include <QTableWidget>

namespace ui {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // The leading rows and columns that stay in place (0: none).
    void setFixedRows(int rows);
    void setFixedCols(int cols);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }

    // Cells drawn as one, in the scrolled grid and in its fixed parts alike. The table's own
    // setSpan is not virtual: a grid is given its spans through these.
    void setSpan(int row, int column, int rowSpan, int columnSpan);
    void clearSpans();

    // A scrolled cell is brought clear of the fixed parts; a fixed cell is always in view. The
    // table's scrollToItem passes by the virtual scrollTo: a grid scrolls to an item through this one.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void scrollToItem(const QTableWidgetItem* item, ScrollHint hint = EnsureVisible) { scrollTo(indexFromItem(item), hint); }

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Part { Top, Left, Corner, PartCount };
    QTableView* makePart();
    void copySection(Qt::Orientation orientation, int section);
    void copyLook();
    void placeParts();
    int fixedExtent(Qt::Orientation orientation) const;

    int fixedRows_ = 0;
    int fixedCols_ = 0;
    QTableView* parts_[PartCount] = {};
};

}  // namespace ui
