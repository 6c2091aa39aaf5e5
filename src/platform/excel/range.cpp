/*
 * Turns operations on a rectangular block of cells into calls on the worksheet that holds them.
 * Reads look at the top-left cell, the first row or column, or for a border the first cell on that
 * side; writes either visit the cells through eachCell or hand the whole rectangle to the sheet.
 * Font and border handles carry their own Range: font changes pass through changeSetting, border
 * changes are first mapped to cells and sides by landings. The one state shared between ranges is
 * the clipboard, which Copy must fill before PasteSpecial has an effect. The sheet pointer is not
 * owned and is only tested for null, so the worksheet must outlive its handles.
 */
#include "platform/excel/range.h"

#include "platform/excel/formula.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/worksheet.h"

#include <algorithm>
#include <optional>

namespace excel {
namespace {

// The clipboard of Copy and PasteSpecial: one per program, as the system's clipboard is.
std::optional<CopiedBlock>& clipboard() {
    // Created on first use and empty until the first Copy, which is why PasteSpecial tests it.
    static std::optional<CopiedBlock> block;
    return block;
}

// Whole rows or columns are limited to the cells in use where each cell must be visited.
Rect usedPart(Worksheet* sheet, const Rect& rect) {
    // Only an edge that reaches the sheet's limit is pulled in. Column 3 taken whole, on a sheet
    // used down to row 40, becomes rows 1 to 40; a block from row 50 to the limit keeps just row
    // 50, because max stops the bottom from passing above the top.
    if (rect.bottom != kMaxRows && rect.right != kMaxColumns) return rect;
    const Rect used = sheet->UsedRange().rect();
    Rect r = rect;
    if (r.bottom == kMaxRows) r.bottom = std::max(r.top, used.bottom);
    if (r.right == kMaxColumns) r.right = std::max(r.left, used.right);
    return r;
}

// Every cell of the block, whole rows and columns limited to the cells in use.
template <typename F>
void eachCell(Worksheet* sheet, const Rect& rect, F f) {
    const Rect r = usedPart(sheet, rect);
    // The callback gets sheet coordinates, not positions within the block.
    for (int row = r.top; row <= r.bottom; ++row)
        for (int column = r.left; column <= r.right; ++column) f(row, column);
}

}  // namespace

Range::Range(Worksheet* sheet, const Rect& rect) : sheet_(sheet), rect_(rect) {}

// Counting starts at 1, hence the two subtractions: for a block starting at row 5, column 2,
// Cells(3, 2) is row 7, column 3. The result is not held to the block, so larger numbers reach
// cells beyond it.
Range Range::Cells(int row, int column) const {
    if (!sheet_) return {};
    return sheet_->Cells(rect_.top + row - 1, rect_.left + column - 1);
}

Range Range::EntireRow() const { return sheet_ ? sheet_->Rows(rect_.top, rect_.bottom) : Range(); }
Range Range::EntireColumn() const { return sheet_ ? sheet_->Columns(rect_.left, rect_.right) : Range(); }

// Only the top-left cell is looked up; when it is not merged, the answer is that single cell,
// however large the block.
Range Range::MergeArea() const {
    if (!sheet_) return {};
    const auto m = sheet_->mergeAt(rect_.top, rect_.left);
    return Range(sheet_, m ? *m : Rect{rect_.top, rect_.left, rect_.top, rect_.left});
}

// True only when the one merge holding the top-left cell covers the whole block; a block that
// reaches past that merge gives false.
bool Range::MergeCells() const {
    if (!sheet_) return false;
    const auto m = sheet_->mergeAt(rect_.top, rect_.left);
    return m && m->containsRect(rect_);
}

QVariant Range::Value() const { return sheet_ ? sheet_->value(rect_.top, rect_.left) : QVariant(); }

void Range::setValue(const QVariant& value) const {
    if (sheet_) eachCell(sheet_, rect_, [&](int row, int column) { sheet_->setValue(row, column, value); });
}

QString Range::Text() const { return sheet_ ? sheet_->text(rect_.top, rect_.left) : QString(); }

QString Range::Formula() const {
    if (!sheet_) return {};
    const Cell* c = sheet_->cell(rect_.top, rect_.left);
    if (!c) return {};
    // A cell without a formula gives its value as text, so a constant can be read through Formula
    // as well.
    return c->formula.isEmpty() ? c->value.toString() : c->formula.text();
}

void Range::setFormula(const QString& a1) const {
    if (sheet_) eachCell(sheet_, rect_, [&](int row, int column) { sheet_->setFormula(row, column, a1); });
}

void Range::setFormulaLocal(const QString& local) const {
    if (!sheet_) return;
    const QString trimmed = local.trimmed();
    // The conversion takes the row and column of the target cell, so it runs anew for each cell
    // instead of once for the block. Text that does not start with "=" goes to the sheet trimmed
    // but unconverted.
    eachCell(sheet_, rect_, [&](int row, int column) {
        sheet_->setFormula(row, column, trimmed.startsWith(u'=') ? localFormulaToA1(trimmed, row, column) : trimmed);
    });
}

void Range::ClearContents() const {
    if (sheet_) sheet_->clearContents(rect_);
}

Style Range::style() const { return sheet_ ? sheet_->styleAt(rect_.top, rect_.left) : Style{}; }

void Range::changeStyle(const std::function<void(Style&)>& change) const {
    if (sheet_) sheet_->applyStyle(rect_, change);
}

// The setting names the kind and new value, and the function carries out the same change, so the
// two must agree. The setters here pass lambdas that capture their parameters by reference; the
// function must therefore not be kept and run after the setter has returned.
void Range::changeSetting(const StyleSetting& setting, const std::function<void(Style&)>& change) const {
    if (sheet_) sheet_->applySetting(rect_, setting, change);
}

QString Range::NumberFormat() const { return style().numberFormat; }
void Range::setNumberFormat(const QString& format) const {
    changeSetting({StyleSetting::NumberFormat, format},
                  [&](Style& s) { s.numberFormat = format.isEmpty() ? QStringLiteral("General") : format; });
}
int Range::HorizontalAlignment() const { return style().horizontalAlignment; }
void Range::setHorizontalAlignment(int alignment) const {
    changeSetting({StyleSetting::HorizontalAlignment, double(alignment)}, [&](Style& s) { s.horizontalAlignment = alignment; });
}
int Range::VerticalAlignment() const { return style().verticalAlignment; }
void Range::setVerticalAlignment(int alignment) const {
    changeSetting({StyleSetting::VerticalAlignment, double(alignment)}, [&](Style& s) { s.verticalAlignment = alignment; });
}
int Range::Orientation() const { return style().orientation; }
// An angle outside -90 to 90 is ignored and the old orientation stays.
void Range::setOrientation(int degrees) const {
    if (degrees >= -90 && degrees <= 90)
        changeSetting({StyleSetting::Orientation, double(degrees)}, [&](Style& s) { s.orientation = degrees; });
}
bool Range::WrapText() const { return style().wrapText; }
void Range::setWrapText(bool on) const { changeSetting({StyleSetting::WrapText, double(on)}, [&](Style& s) { s.wrapText = on; }); }
int Range::InteriorColorIndex() const { return style().fillColorIndex; }
void Range::setInteriorColorIndex(int index) const {
    changeSetting({StyleSetting::FillColor, double(index)}, [&](Style& s) { s.fillColorIndex = index; });
}

FontRef Range::Font() const { return FontRef(*this); }
BorderRef Range::Borders(int index) const { return BorderRef(*this, index); }

double Range::RowHeight() const {
    if (!sheet_) return 0;
    // The sheet gives no value for a row without a height of its own; the default stands in for
    // it. Only the first row of the block is asked.
    return sheet_->rowHeight(rect_.top).value_or(Worksheet::kDefaultRowHeight);
}

void Range::setRowHeight(double points) const {
    // A block of whole columns spans every row of the sheet, so it is left out rather than giving
    // each row a height.
    if (!sheet_ || wholeColumns()) return;
    for (int row = rect_.top; row <= rect_.bottom; ++row) sheet_->setRowHeight(row, points);
}

double Range::ColumnWidth() const {
    if (!sheet_) return 0;
    return sheet_->columnWidth(rect_.left).value_or(Worksheet::kDefaultColumnWidth);
}

void Range::setColumnWidth(double width) const {
    if (!sheet_ || wholeRows()) return;
    for (int column = rect_.left; column <= rect_.right; ++column) sheet_->setColumnWidth(column, width);
}

void Range::AutoFit() const {
    if (!sheet_) return;
    if (wholeRows()) return;
    // A block narrower than whole columns fits its columns to its own cells.
    sheet_->autoFitColumns(rect_);
}

void Range::Merge() const {
    if (sheet_ && !wholeRows() && !wholeColumns()) sheet_->merge(rect_);
}

void Range::UnMerge() const {
    if (sheet_) sheet_->unmerge(rect_);
}

void Range::Insert(int shift) const {
    if (!sheet_) return;
    // Whole rows are tested first, so a block covering the entire sheet is treated as rows.
    if (wholeRows()) return sheet_->insertRows(rect_.top, rect_.rows());
    if (wholeColumns()) return sheet_->insertColumns(rect_.left, rect_.columns());
    // A given direction wins; any other value, 0 included, falls back to the shape. A block of 3
    // rows by 2 columns pushes cells right, while 2 by 2 or 1 by 4 pushes them down.
    const bool down = shift == xlShiftDown || (shift != xlShiftToRight && rect_.rows() <= rect_.columns());
    sheet_->insertCells(rect_, down);
}

void Range::Delete(int shift) const {
    if (!sheet_) return;
    if (wholeRows()) return sheet_->deleteRows(rect_.top, rect_.rows());
    if (wholeColumns()) return sheet_->deleteColumns(rect_.left, rect_.columns());
    // Mirrors Insert: 1 row by 4 columns closes up from below, 4 rows by 1 column closes from the
    // right, unless the shift says otherwise.
    const bool up = shift == xlShiftUp || (shift != xlShiftToLeft && rect_.rows() <= rect_.columns());
    sheet_->deleteCells(rect_, up);
}

void Range::Select() const {
    if (!sheet_) return;
    sheet_->Select();
    sheet_->setSelection(rect_);
}

void Range::Copy() const {
    if (sheet_) clipboard() = sheet_->copy(rect_);
}

void Range::PasteSpecial(int paste) const {
    // Any paste kind other than xlPasteAll does nothing.
    if (!sheet_ || !clipboard() || paste != xlPasteAll) return;
    // Only the top-left cell of the target counts, not its size. The clipboard is not emptied
    // here, so one Copy can serve several pastes.
    sheet_->paste(*clipboard(), rect_.top, rect_.left);
}

// Font ---------------------------------------------------------------------------------------

double FontRef::Size() const { return range_.style().font.size; }
void FontRef::setSize(double points) const {
    if (points >= 1 && points <= 409) range_.changeSetting({StyleSetting::FontSize, points}, [&](Style& s) { s.font.size = points; });
}
namespace {

// A size as settings hold it ("8", "10.5", " 12,5 "): a few digits with a point or a comma.
// A printout gives one to cell after cell, so such a text is read here, not by the general
// conversion; its whole digits over a power of ten give the same double the conversion gives.
std::optional<double> plainDecimal(QStringView text) {
    text = text.trimmed();
    long long digits = 0;
    // fraction is both flag and counter: -1 until a separator is met, then the number of digits
    // after it. "10.5" ends with digits 105 and fraction 1, giving 105 / 10 = 10.5.
    int count = 0, fraction = -1;
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9') {
            digits = digits * 10 + (ch.unicode() - u'0');
            if (fraction >= 0) ++fraction;
            // Fifteen digits stay below 2^53, so the whole number fits a double exactly and the
            // division rounds only once. Leading zeros count too; a longer text goes to the
            // general conversion.
            if (++count > 15) return std::nullopt;
        } else if ((ch == u'.' || ch == u',') && fraction < 0) {
            fraction = 0;
        } else {
            // A second separator, a sign, an exponent or an inner space also ends up here.
            return std::nullopt;
        }
    }
    // Catches an empty text and a lone separator, which the loop lets through.
    if (count == 0) return std::nullopt;
    return double(digits) / powerOfTen(std::max(fraction, 0));
}

}  // namespace

std::optional<double> fontSizeOf(const QString& points) {
    bool ok = true;
    std::optional<double> plain = plainDecimal(points);
    const double size = plain ? *plain : QString(points).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && size >= 1 && size <= 409 ? std::optional<double>(size) : std::nullopt;
}

void FontRef::setSize(const QString& points) const {
    // A text that is not a usable size leaves the font as it was.
    if (const auto size = fontSizeOf(points)) setSize(*size);
}
bool FontRef::Bold() const { return range_.style().font.bold; }
void FontRef::setBold(bool on) const { range_.changeSetting({StyleSetting::FontBold, double(on)}, [&](Style& s) { s.font.bold = on; }); }
bool FontRef::Italic() const { return range_.style().font.italic; }
void FontRef::setItalic(bool on) const {
    range_.changeSetting({StyleSetting::FontItalic, double(on)}, [&](Style& s) { s.font.italic = on; });
}
int FontRef::Underline() const { return range_.style().font.underline; }
void FontRef::setUnderline(int style) const {
    range_.changeSetting({StyleSetting::FontUnderline, double(style)}, [&](Style& s) { s.font.underline = style; });
}
QString FontRef::Name() const { return range_.style().font.name; }
void FontRef::setName(const QString& name) const {
    if (!name.isEmpty()) range_.changeSetting({StyleSetting::FontName, name}, [&](Style& s) { s.font.name = name; });
}
int FontRef::ColorIndex() const { return range_.style().font.colorIndex; }
void FontRef::setColorIndex(int index) const {
    range_.changeSetting({StyleSetting::FontColor, double(index)}, [&](Style& s) { s.font.colorIndex = index; });
}

// Borders ------------------------------------------------------------------------------------

namespace {

// Where a border index lands on the cells of a block: which cells (as a sub-block) and which
// of their sides. The inside lines land on both cells that meet there.
struct Landing {
    Rect cells;
    Side side;
};

std::vector<Landing> landings(const Rect& r, int index) {
    switch (index) {
        case xlEdgeLeft: return {{{r.top, r.left, r.bottom, r.left}, SideLeft}};
        case xlEdgeTop: return {{{r.top, r.left, r.top, r.right}, SideTop}};
        case xlEdgeBottom: return {{{r.bottom, r.left, r.bottom, r.right}, SideBottom}};
        case xlEdgeRight: return {{{r.top, r.right, r.bottom, r.right}, SideRight}};
        // Diagonals land on each cell of the block, not as one line across it.
        case xlDiagonalDown: return {{r, SideDiagonalDown}};
        case xlDiagonalUp: return {{r, SideDiagonalUp}};
        case xlInsideVertical:
            // A single column has no inside line, and right - 1 would fall left of the block. For
            // columns 3 to 5 the lines land on the right sides of columns 3 and 4 and the left
            // sides of columns 4 and 5.
            if (r.columns() < 2) return {};
            return {{{r.top, r.left, r.bottom, r.right - 1}, SideRight}, {{r.top, r.left + 1, r.bottom, r.right}, SideLeft}};
        case xlInsideHorizontal:
            if (r.rows() < 2) return {};
            return {{{r.top, r.left, r.bottom - 1, r.right}, SideBottom}, {{r.top + 1, r.left, r.bottom, r.right}, SideTop}};
        // An unknown index lands nowhere: reading gives a default Border and writing changes
        // nothing.
        default: return {};
    }
}

}  // namespace

namespace {

// The border a block shows at an index: that of its first cell on that side.
Border currentBorder(const Range& range, int index) {
    const auto l = landings(range.rect(), index);
    if (l.empty() || !range.Parent()) return Border{};
    return range.Parent()->styleAt(l[0].cells.top, l[0].cells.left).borders[l[0].side];
}

}  // namespace

int BorderRef::LineStyle() const { return currentBorder(range_, index_).lineStyle; }
int BorderRef::Weight() const { return currentBorder(range_, index_).weight; }
int BorderRef::ColorIndex() const { return currentBorder(range_, index_).colorIndex; }

namespace {

void changeBorder(const Range& range, int index, const std::function<void(Border&)>& change) {
    Worksheet* sheet = range.Parent();
    if (!sheet) return;
    // The block is cut to the used cells before its edges are worked out, so the bottom edge of a
    // whole column used down to row 20 is drawn at row 20.
    const Rect r = range.wholeRows() || range.wholeColumns() ? usedPart(sheet, range.rect()) : range.rect();
    for (const Landing& l : landings(r, index))
        sheet->applyStyle(l.cells, [&](Style& s) { change(s.borders[l.side]); });
}

}  // namespace

// To leave a border off, set the line style last, since a later weight or colour draws the line
// again.
void BorderRef::setLineStyle(int style) const {
    changeBorder(range_, index_, [&](Border& b) { b.lineStyle = style; });
}

// A weight or a colour given to an absent line draws it, as the spreadsheet does.
void BorderRef::setWeight(int weight) const {
    // A line that is already drawn keeps its style.
    changeBorder(range_, index_, [&](Border& b) {
        b.weight = weight;
        if (!b.drawn()) b.lineStyle = xlContinuous;
    });
}

void BorderRef::setColorIndex(int index) const {
    changeBorder(range_, index_, [&](Border& b) {
        b.colorIndex = index;
        if (!b.drawn()) b.lineStyle = xlContinuous;
    });
}

}  // namespace excel
