#pragma once
// One worksheet of the workbook model: cells with values, formulas and formats, merged
// areas, row heights and column widths, page set-up and the selection. Rows and columns are
// 1-based, row first. Printouts reach it through Range (range.h).

#include "platform/excel/address.h"
#include "platform/excel/blockpool.h"
#include "platform/excel/celltable.h"
#include "platform/excel/range.h"
#include "platform/excel/style.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace excel {

class FormulaValues;
class Workbook;

// A cell's formula. Most cells of a large statement hold none, and a sheet keeps millions of
// cells: an empty one costs a pointer, not a string.
class FormulaText {
public:
    FormulaText() = default;
    FormulaText(const QString& text) { *this = text; }  // NOLINT: a text stands wherever a formula is given
    FormulaText(const FormulaText& other) : text_(other.text_ ? std::make_unique<QString>(*other.text_) : nullptr) {}
    FormulaText(FormulaText&&) noexcept = default;
    FormulaText& operator=(const FormulaText& other) {
        if (this != &other) text_ = other.text_ ? std::make_unique<QString>(*other.text_) : nullptr;
        return *this;
    }
    FormulaText& operator=(FormulaText&&) noexcept = default;
    FormulaText& operator=(const QString& text) {
        text_ = text.isEmpty() ? nullptr : std::make_unique<QString>(text);
        return *this;
    }
    bool isEmpty() const { return !text_; }
    void clear() { text_.reset(); }
    const QString& text() const {
        static const QString none;
        return text_ ? *text_ : none;
    }
    operator const QString&() const { return text(); }  // NOLINT: read as a plain text
    bool operator==(const FormulaText& other) const { return text() == other.text(); }
    bool operator==(const QString& other) const { return text() == other; }

private:
    std::unique_ptr<QString> text_;
};

struct Cell {
    QVariant value;       // a null variant when the cell holds nothing
    FormulaText formula;  // A1 formula with its leading "=", empty when none
    SharedStyle style;
    bool hasContent() const { return !formula.isEmpty() || (value.isValid() && !value.isNull()); }
};

// Row by row, then by column, as a sheet is written: compared directly, not through the three-way
// comparison the standard order of pairs goes by.
struct CellOrder {
    bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const noexcept {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
};
// A sheet's cells by row and column, their memory drawn from a pool: the workbook's, which its
// sheets share, or one of their own for a sheet of no workbook. A copy (a copied sheet, a book's
// clone) draws on a new pool of its own, so that it may outlive its source.
using CellMap = CellTable<Cell>;

// The page set-up a template holds; the printouts carry it from template to document.
struct PageSetup {
    int orientation = xlPortrait;
    int paperSize = 9;  // A4
    double leftMargin = 0.7, rightMargin = 0.7, topMargin = 0.75, bottomMargin = 0.75;  // inches
    int zoom = 100;
    bool fitToPage = false;  // when set, fitToPagesWide/Tall rule, 0 meaning as many as needed
    int fitToPagesWide = 1, fitToPagesTall = 1;
    std::optional<Rect> printArea;
    std::optional<std::pair<int, int>> printTitleRows;  // first and last row repeated on each page
    // The rows of a table's heading that a form prints once rather than repeat them (too tall to
    // leave a later page room): the save lays the pages across by them as by repeated rows, the
    // form's heading above them kept on the first page across and their captions parted at the
    // breaks across. The model's own, no file keeps them; they move with inserted and deleted rows.
    std::optional<std::pair<int, int>> headingRows;
    // Manual page breaks: each row here starts a new page (ascending, above 1). They move with
    // inserted and deleted rows, so a form that places its own heading copy keeps it at the top.
    std::vector<int> rowBreaks;
    void addRowBreak(int row);
    // The same across: the columns repeated at the left of each page and the manual column breaks
    // (each column here starts a new page, ascending, above 1); they move with inserted and
    // deleted columns.
    std::optional<std::pair<int, int>> printTitleColumns;
    std::vector<int> columnBreaks;
    void addColumnBreak(int column);
    // Blocks of columns (first, last) that belong together, a dish's or a day's, which a page
    // holds whole when the form spreads over pages side by side; the model's own, no file keeps
    // them.
    std::vector<std::pair<int, int>> columnBlocks;
    // Blocks of rows (first, last) that a page holds whole, never parted, where one page can: a
    // table's heading with its first row, which a page ending inside it would print with no
    // figure under it. The model's own, no file keeps them; they move with inserted and deleted rows.
    std::vector<std::pair<int, int>> rowBlocks;
    // Where set, the last row of the sheet's table, and the save keeps the sheet from ending on a
    // page of a few of its rows (fillLastPage); the rows under it (signatures) do not count. The
    // model's own, no file keeps it.
    std::optional<int> tableEnd;
    // Where set, the first row of the sheet's table under its heading: the rows between them (a
    // form's outputs of the day, printed once under its repeated heading) belong to the heading,
    // not to the table's rows a page down is filled with (keepMergedBlocksWhole). The model's own,
    // no file keeps it; it moves with inserted and deleted rows.
    std::optional<int> tableFirst;
    // The rows that close the form (its signatures): printed once, whole, on the page of the
    // table's last rows, never in a band of columns that repeats; the model's own as well.
    std::optional<std::pair<int, int>> closingRows;
    // The text printed at the foot of every page, in the readers' own codes ("&P" the page,
    // "&N" the pages, "&L", "&C", "&R" the parts); empty for none.
    QString footer;
    // Set where the user chose the sheet's type sizes (the menu-requirement's print settings): a
    // size set under the readable one prints at its own size, the sheet spread across pages rather
    // than fitted to one page. A form's own small texts (legends) leave it fitting one page wide.
    // The model's own, no file keeps it.
    bool typeAsChosen = false;
    // Set where a band fewer matters more than whole blocks of columns: spread across pages, the
    // sheet takes a smaller readable scale where parting its blocks there saves a band. The
    // model's own, no file keeps it.
    bool fewerBandsOverWholeBlocks = false;
    // Set where a page across that holds its blocks of columns whole to a block's end may end
    // there, rather than a block early to share that room with the bands after it, where that
    // parts fewer blocks (a dish's name parted over its columns takes more lines than its rows
    // hold): a form sets it where the pages it prints are no more. The model's own, no file keeps it.
    bool fullBandsForWholeBlocks = false;
    // Set where the form itself moves a figure its columns print across off a page's edge that
    // parts them (the products printout's pairs): the columns across pages are laid as though no
    // figure crossed them. The model's own, no file keeps it.
    bool figuresMovedOffBreaks = false;
    // Set where the repeated heading rows may print once for the closing rows: where, repeated,
    // they leave the last page the closing rows alone and, printed once, they do not, in fewer
    // pages down, or as many on a sheet one page wide (keepMergedBlocksWhole). The model's own,
    // no file keeps it.
    bool headingOnceForClosing = false;
    // Set where the table's last merged block (totals under a turned caption) may be parted for
    // the closing rows: where no page holds them with all of it, they take its last rows a page
    // holds with them instead of starting a page of their own (keepMergedBlocksWhole). The
    // model's own, no file keeps it.
    bool closingTakesLastRows = false;
    // Set where the table's heading printed once may be parted at a page's end though a caption
    // merged down its rows holds its lines in one part only, shown there, the other left empty:
    // kept whole, a heading that cannot go with its first row prints its rows alone on a page
    // (keepMergedBlocksWhole). The model's own, no file keeps it.
    bool headingPartedAtCaptions = false;
    bool operator==(const PageSetup&) const = default;
};

// Rows and columns copied for a later paste: what Copy holds until PasteSpecial.
struct CopiedBlock {
    Rect source;
    bool wholeRows = false, wholeColumns = false;
    std::vector<std::pair<std::pair<int, int>, Cell>> cells;  // by offset from the source's top-left, in order
    std::vector<Rect> merges;                    // offsets, likewise
    std::map<int, double> rowHeights, columnWidths;
};

class Worksheet {
public:
    static constexpr double kDefaultRowHeight = 15.0;
    static constexpr double kDefaultColumnWidth = 8.43;
    static constexpr double kMaxColumnWidth = 255;
    // The tallest row a sheet keeps, in points; a taller height is not set.
    static constexpr double kMaxRowHeight = 409.5;

    Worksheet(Workbook* book, QString name);

    // Spreadsheet-style access.
    QString Name() const { return name_; }
    // A new name must be 1..31 characters without : \ / ? * [ ] and not another sheet's name.
    bool setName(const QString& name);
    static constexpr int kMaxNameLength = 31;
    // The first character of the name that a sheet's name may not hold, a null one when none.
    static QChar forbiddenNameCharacter(const QString& name);
    excel::Range Cells(int row, int column);
    excel::Range Range(const excel::Range& first, const excel::Range& last);
    excel::Range Range(const QString& address);
    excel::Range Rows(int row);
    excel::Range Rows(int first, int last);
    excel::Range Columns(int column);
    excel::Range Columns(int first, int last);
    excel::Range UsedRange();
    void Select();
    bool Delete();
    Workbook* Parent() const { return book_; }

    // The model underneath.
    const CellMap& cells() const { return cells_; }
    // From the first to the last cell in use (A1 when none): what UsedRange covers.
    Rect usedArea() const;
    const Cell* cell(int row, int column) const;
    // Calls f(row, column, cell) for each cell that exists within the block, row by row; the cost
    // is that of the rows' cells in use, not of the block's size.
    template <typename F>
    void forEachCell(const Rect& area, F f) const {
        forEachIn(cells_, area, f);
    }
    // The same, with each cell's format to change on the way: f(row, column, cell, style). What a
    // cell holds stays as it is, for the book's formula values to stay right.
    template <typename F>
    void forEachCellRestyling(const Rect& area, F f) {
        forEachIn(cells_, area, [&f](int row, int column, Cell& cell) { f(row, column, std::as_const(cell), cell.style); });
    }
    // The cell to write, made when missing; the book's formula values are computed anew after.
    Cell& cellForWrite(int row, int column);
    Style styleAt(int row, int column) const;
    // The value the cell shows: its formula computed, else its value.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);
    void setFormula(int row, int column, const QString& a1);
    void clearContents(const Rect& area);
    // Applies a change of format to every cell of the block; whole rows and columns keep it
    // as their own format too, so that cells written there later take it.
    void applyStyle(const Rect& area, const std::function<void(Style&)>& change);
    // The same for the change of one setting, named: what it makes of each format is kept for the
    // program's life (as formats are), so that a printout giving thousands of single cells a few
    // settings works each out once.
    void applySetting(const Rect& area, const StyleSetting& setting, const std::function<void(Style&)>& change);
    // The same for a block of neither whole rows nor whole columns, the change told which edges of
    // the block each cell lies on (BlockEdge flags): one walk where the change differs from cell
    // to cell (a frame and its inside lines), worked out once for each format and place met.
    enum BlockEdge : unsigned { EdgeLeft = 1, EdgeRight = 2, EdgeTop = 4, EdgeBottom = 8 };
    void applyStyleByEdges(const Rect& area, const std::function<void(unsigned edges, Style&)>& change);
    // Gives each cell of the block, made when missing, the format `to` makes of its own: for a
    // caller that keeps what its change made of each format, as a printout giving thousands of
    // single cells the same few looks does.
    void restyle(const Rect& area, const std::function<SharedStyle(const SharedStyle&)>& to);

    std::optional<double> rowHeight(int row) const;
    std::optional<double> columnWidth(int column) const;
    void setRowHeight(int row, double points);
    // The row back to the height the reader gives it (that of its type).
    void clearRowHeight(int row) { rowHeights_.erase(row); }
    // The row back to a height rowHeight() gave: set, or the reader's where none was.
    void restoreRowHeight(int row, std::optional<double> points) {
        if (points) setRowHeight(row, *points);
        else clearRowHeight(row);
    }
    void setColumnWidth(int column, double width);
    const std::map<int, double>& rowHeights() const { return rowHeights_; }
    const std::map<int, double>& columnWidths() const { return columnWidths_; }
    const std::map<int, Style>& rowStyles() const { return rowStyles_; }
    const std::map<int, Style>& columnStyles() const { return columnStyles_; }
    void setRowStyle(int row, const Style& style) { rowStyles_[row] = style; }
    void setColumnStyle(int column, const Style& style) { columnStyles_[column] = style; }
    // Widest text of the column measured with the cell fonts, over the rows first to last. A
    // merged area whose columns are all fitted counts: a figure (across several columns, by their
    // sum, the last shown one widened), a text on one line merged down one column; a text merged
    // across columns, wrapped or turned up runs over, wraps or stands in its height.
    void autoFitColumn(int column, int first = 1, int last = kMaxRows);
    // The same for each column of the block, in one walk over the block's cells: the cost is that
    // of the cells in use there, not of the sheet's.
    void autoFitColumns(const Rect& area);
    // Widens, never narrows, each column to the widest number or date (a formula's by its result) of its
    // cells, so that no figure prints as "###": a figure merged down one column needs that column,
    // one merged across several needs them together (the last shown one widened); a column of no
    // width stays hidden. Texts may run over or wrap and are left alone.
    void widenColumnsForNumbers();

    const std::vector<Rect>& merges() const { return merges_; }
    // Merging drops the areas it overlaps and the values of all but the top-left cell.
    void merge(const Rect& area);
    void unmerge(const Rect& area);
    std::optional<Rect> mergeAt(int row, int column) const;
    // The columns of the row under areas of two or more merged cells, as spans by their first
    // column, none touching another: for a walk along the row's cells in order.
    std::vector<std::pair<int, int>> mergedSpans(int row) const;
    // A cell of a merged area other than its top-left one.
    bool hiddenByMerge(int row, int column) const;

    PageSetup& pageSetup() { return pageSetup_; }
    const PageSetup& pageSetup() const { return pageSetup_; }
    const Rect& selection() const { return selection_; }
    void setSelection(const Rect& area) { selection_ = area; }

    // Whole rows or columns, or cells shifted down or right within a block, as the
    // spreadsheet moves them: values, formats, merges, heights and every formula reference
    // to the moved cells go along.
    void insertRows(int row, int count);
    void insertColumns(int column, int count);
    void insertCells(const Rect& area, bool shiftDown);
    void deleteRows(int row, int count);
    void deleteColumns(int column, int count);
    void deleteCells(const Rect& area, bool shiftUp);

    CopiedBlock copy(const Rect& area) const;
    void paste(const CopiedBlock& block, int row, int column);

private:
    friend class Workbook;  // a copy of a workbook takes its sheets over
    struct Shift;
    void shift(const Shift& s);
    // Adjusts the references of this sheet's formulas that point at `sheet`, as part of a shift
    // of `sheet` (which has the book forget the values it may change). rows: the rows a reference
    // must name to move, so that a formula that plainly names none of them is not read at all.
    void remapFormulas(const Worksheet& sheet, const std::function<std::optional<Rect>(const Rect&)>& move,
                       std::pair<int, int> rows);
    void copyFormatIntoInserted(const Shift& s);
    // Calls f(row, column, cell) for every cell of the block, row by row, making the missing ones.
    template <typename F>
    void forEachCellMade(const Rect& area, F f);
    // Removes the cells of the block, walking only the rows' cells in use.
    void eraseCells(const Rect& area);
    // Every change of what a formula may read goes through this, so that the book's formula
    // values are computed anew where they may have changed: cells of a block written, made,
    // gone or moved by a shift.
    void cellsChanged(const Rect& area);
    // Runs f with the book's formula values, or with values of its own for a sheet of no book.
    template <typename F>
    auto withFormulaValues(F f) const;
    void autoFitColumns(const Rect& area, FormulaValues& values);
    void widenColumnsForNumbers(FormulaValues& values);
    Style inheritedStyle(int row, int column) const;

    Workbook* book_;
    QString name_;
    CellMap cells_;
    // forEachCell over the cells, to read them or to change them.
    template <typename Cells, typename F>
    static void forEachIn(Cells& cells, const Rect& area, F f) {
        for (auto it = cells.lower_bound({area.top, area.left}); it != cells.end() && it->first.first <= area.bottom;) {
            const auto [row, column] = it->first;
            if (column < area.left) {
                it = cells.lower_bound({row, area.left});
            } else if (column > area.right) {
                it = cells.lower_bound({row + 1, area.left});
            } else {
                f(row, column, it->second);
                ++it;
            }
        }
    }
    std::map<int, double> rowHeights_, columnWidths_;
    std::map<int, Style> rowStyles_, columnStyles_;
    std::vector<Rect> merges_;
    // The merged areas by their top-left cell, and the most rows one spans: the areas that meet
    // a cell or a range are found among the few that start near it, not by walking them all.
    std::map<std::pair<int, int>, Rect, CellOrder> mergeIndex_;
    int tallestMerge_ = 0;
    // The same areas under each row they cover, for the one cell that every write and every
    // fitted figure asks about: a row of a printout's table holds dozens of merged cells, and a
    // tall block above them would make the search above walk them all for each row it spans.
    // Areas taller than kRowIndexedRows are kept aside in a list of their own.
    // Made when first asked after the areas changed: a run of shifts rebuilds the index above
    // each time.
    static constexpr int kRowIndexedRows = 64;
    // A block of at most this many rows finds the areas it meets among those of its rows.
    static constexpr int kRowLookedAreaRows = 4;
    mutable std::unordered_map<int, std::vector<Rect>> mergesByRow_;
    mutable std::vector<Rect> tallMerges_;
    mutable bool mergeRowsKnown_ = true;
    void indexMergeRows(const Rect& area) const;
    void knowMergeRows() const;
    void indexMerges();
    // Takes one area gone from the list out of the index, as a rebuild would leave it.
    void dropFromIndex(const Rect& gone);
    // Appends a merged area to the list and to the index.
    void addMerge(const Rect& area);
    // The first merged area (by its top-left cell) that meets the area.
    const Rect* firstMergeMeeting(const Rect& area) const;
    PageSetup pageSetup_;
    Rect selection_;
};

}  // namespace excel
