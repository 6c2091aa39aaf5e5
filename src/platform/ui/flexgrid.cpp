#include "platform/ui/flexgrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The fixed part's bar follows the grid's, also once the part's own range has caught up with a
// resize, so that both show the same pixels.
void followBar(QScrollBar* grid, QScrollBar* part) {
    QObject::connect(grid, &QScrollBar::valueChanged, part, &QScrollBar::setValue);
    QObject::connect(part, &QScrollBar::rangeChanged, part, [grid, part] { part->setValue(grid->value()); });
}

// Scrolls the bar so that the cell from first to last (viewport pixels) lies between the fixed
// part and the end of the room, its start shown first when it does not fit.
void bringIntoView(QScrollBar* bar, int first, int last, int fixed, int room) {
    if (first < fixed) bar->setValue(bar->value() - (fixed - first));
    else if (last >= room) bar->setValue(bar->value() + std::min(last - room + 1, first - fixed));
}

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A row or column is as high or wide as it is made, down to a row kept out of sight.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // Scrolled by pixels, so that the first scrolled column or row shows whole beside the fixed ones.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    for (QTableView*& part : parts_) part = makePart();
    parts_[Corner]->raise();
    followBar(horizontalScrollBar(), parts_[Top]->horizontalScrollBar());
    followBar(verticalScrollBar(), parts_[Left]->verticalScrollBar());
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) { copySection(Qt::Horizontal, c); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int r) { copySection(Qt::Vertical, r); });
}

FlexGrid::~FlexGrid() {
    // The parts go before the cells and the selection they show, which the table deletes.
    for (QTableView*& part : parts_) delete std::exchange(part, nullptr);
}

QTableView* FlexGrid::makePart() {
    auto* part = new QTableView(this);
    part->setModel(model());
    part->setSelectionModel(selectionModel());
    part->horizontalHeader()->hide();
    part->verticalHeader()->hide();
    part->horizontalHeader()->setMinimumSectionSize(0);
    part->verticalHeader()->setMinimumSectionSize(0);
    part->setFrameShape(QFrame::NoFrame);
    part->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    part->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    part->setHorizontalScrollMode(ScrollPerPixel);
    part->setVerticalScrollMode(ScrollPerPixel);
    part->setEditTriggers(NoEditTriggers);
    // The part scrolls only with the grid: the keyboard and the wheel stay with the grid.
    part->setFocusPolicy(Qt::NoFocus);
    part->setAutoScroll(false);
    part->viewport()->installEventFilter(this);
    part->hide();
    connect(part, &QAbstractItemView::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    connect(part, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(part, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(part, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(part, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
    return part;
}

void FlexGrid::setFixedRows(int rows) {
    fixedRows_ = std::max(0, rows);
    placeParts();
}

void FlexGrid::setFixedCols(int cols) {
    fixedCols_ = std::max(0, cols);
    placeParts();
}

void FlexGrid::setSpan(int row, int column, int rowSpan, int columnSpan) {
    QTableWidget::setSpan(row, column, rowSpan, columnSpan);
    for (QTableView* part : parts_) part->setSpan(row, column, rowSpan, columnSpan);
}

void FlexGrid::clearSpans() {
    QTableWidget::clearSpans();
    for (QTableView* part : parts_) part->clearSpans();
}

void FlexGrid::copySection(Qt::Orientation orientation, int section) {
    const QHeaderView* from = orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    for (QTableView* part : parts_) {
        QHeaderView* to = orientation == Qt::Horizontal ? part->horizontalHeader() : part->verticalHeader();
        if (section < to->count()) to->resizeSection(section, from->sectionSize(section));  // 0 while hidden
    }
}

// The parts draw their cells as the grid does. Each setter only schedules a repaint when the look
// is the same, and a look is copied only with the geometry, not while painting.
void FlexGrid::copyLook() {
    for (QTableView* part : parts_) {
        part->setShowGrid(showGrid());
        part->setGridStyle(gridStyle());
        part->setWordWrap(wordWrap());
        part->setTextElideMode(textElideMode());
        part->setAlternatingRowColors(alternatingRowColors());
        part->setSelectionBehavior(selectionBehavior());
        part->setSelectionMode(selectionMode());
        part->setItemDelegate(itemDelegate());
    }
}

int FlexGrid::fixedExtent(Qt::Orientation orientation) const {
    const QHeaderView* header = orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    const int fixed = std::min(orientation == Qt::Horizontal ? fixedCols_ : fixedRows_, header->count());
    int extent = 0;
    for (int i = 0; i < fixed; ++i) extent += header->sectionSize(i);
    return extent;
}

// The top part runs across the viewport over the fixed rows, the left part down it over the fixed
// columns, and the corner, where both meet, lies over them.
void FlexGrid::placeParts() {
    const QRect room = viewport()->geometry();
    const int width = std::min(fixedExtent(Qt::Horizontal), room.width());
    const int height = std::min(fixedExtent(Qt::Vertical), room.height());
    const QRect places[PartCount] = {QRect(room.topLeft(), QSize(room.width(), height)),
                                     QRect(room.topLeft(), QSize(width, room.height())), QRect(room.topLeft(), QSize(width, height))};
    for (int i = 0; i < PartCount; ++i) {
        parts_[i]->setGeometry(places[i]);
        parts_[i]->setVisible(!places[i].isEmpty());
    }
    parts_[Top]->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    parts_[Left]->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FlexGrid::updateGeometries() {
    QTableWidget::updateGeometries();
    if (!parts_[PartCount - 1]) return;  // called while the grid is being made, before its parts
    copyLook();
    placeParts();
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (fixedRows_ == 0 && fixedCols_ == 0) return QTableWidget::scrollTo(index, hint);
    const QRect cell = visualRect(index);
    if (!index.isValid() || !cell.isValid()) return;
    if (index.column() >= fixedCols_)
        bringIntoView(horizontalScrollBar(), cell.left(), cell.right(), fixedExtent(Qt::Horizontal), viewport()->width());
    if (index.row() >= fixedRows_)
        bringIntoView(verticalScrollBar(), cell.top(), cell.bottom(), fixedExtent(Qt::Vertical), viewport()->height());
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel)
        for (QTableView* part : parts_)
            if (part && watched == part->viewport()) return QCoreApplication::sendEvent(viewport(), event);
    return QTableWidget::eventFilter(watched, event);
}

}  // namespace ui
