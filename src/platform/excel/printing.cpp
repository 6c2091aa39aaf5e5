#include "platform/excel/printing.h"

#include "platform/excel/numberformat.h"
#include "platform/excel/textwidth.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/folders.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace excel {

namespace {

constexpr double kA4WidthInches = 8.27, kA4HeightInches = 11.69;
constexpr double kPointsPerInch = 72, kPointsPerPixel = 0.75;
// The footer's distance from the paper's edge (inches) as the file gives it, and the bottom margin
// of a sheet with a footer: the footer's line prints between them.
constexpr double kFooterMargin = 0.3, kBottomMarginWithFooter = 0.55;
// How much taller LibreOffice sets the footer's band than the file's margins leave it, in points
// at the rows' scale, its 8-point line measured by its own type (20.8 to 21.5 points in all, a
// little kept).
constexpr double kFooterLineExcess = 4;
// The room a turned text keeps at the ends of its cell, in points.
constexpr double kTurnedTextPadding = 6;
// The room a reader keeps at the ends of a turned text's cell beyond its printed length, in
// points: LibreOffice breaks a word turned in a row less than 2 to 3.3 points longer than the
// word (at 8 to 25 points), its rows whole pixels.
constexpr double kTurnedEndsRoom = 4;
// A line of type alone, as its glyphs stand (their ascent and descent), over the type's size: a
// row of the standard height holds 12-point figures.
constexpr double kOneLineSpacing = 1.15;
// The number format that shows nothing of a value and keeps it for the formulas that read it.
const QString kHiddenValueFormat = QStringLiteral(";;;");

// A column's width in pixels at the standard font: 7 a character and 5 of padding.
double columnPixels(double width) { return width < 1 ? width * 12 : width * 7 + 5; }

// The height a turned line needs of its cell, in points, given its width in characters and its
// printed length. Counted, as the rows' other measures are, at 7 pixels a character with room at
// the ends; a long line at a large size needs more: its printed length, by the standard digit's
// real width (about 7.4 pixels), and the reader's room at its ends.
double turnedPoints(double characters, double printed) {
    return std::max(characters * 7 * kPointsPerPixel + kTurnedTextPadding, printed + kTurnedEndsRoom);
}

// The characters a turned line may hold in a cell `along` points tall, as turnedPoints counts
// them: at a large size by their printed length, as a reader wraps it.
double turnedCharactersWithin(double along) {
    const double counted = (along - kTurnedTextPadding) / (7 * kPointsPerPixel);
    return std::min(counted, charactersPrintedIn(along - kTurnedEndsRoom));
}

// The room a reader keeps at the ends of a turned line as long as a text at a large size, in points
// of its size, and the part of a pixel it drops of the row set to that: a name of 22 points, 263,6
// long as measured, wrapped in a row of 267 points and held in one of 267,75.
constexpr double kTurnedLineEndsOfSize = 0.16;
// A reader prints a long turned line a little longer than it measures, a share of its length: a
// name of 21 points measured 404,7 long wrapped in a row of 408,77 points, which the room above
// alone counted as holding it, and printed over its neighbour's column on two lines.
constexpr double kReaderLineExcess = 0.005;

// The height a turned text needs of its cell on one line, in points.
double turnedLinePoints(const QString& shown, const FontStyle& font) {
    const double printed = textPoints(shown, font);
    return std::max(turnedPoints(textWidthInCharacters(shown, font), printed),
                    printed * (1 + kReaderLineExcess) + font.size * kTurnedLineEndsOfSize + kPointsPerPixel);
}

// The height a turned text's longest word needs of its cell, in points.
double turnedWordPoints(const QString& shown, const FontStyle& font) {
    return turnedPoints(longestWordWidth(shown, font), longestWordPoints(shown, font));
}

// A wrapped text's line is this many times its type's size apart from the next, and a wrapped text
// fills its lines this much less than its whole length.
constexpr double kWrappedLineSpacing = 1.25, kWrapSlack = 1.2;

// The lines of a turned text that its columns of `across` points hold: one unless it wraps.
int turnedLinesHeld(const Style& style, double across) {
    return style.wrapText ? std::max(1, int(across / (style.font.size * kWrappedLineSpacing))) : 1;
}

// The height a turned text needs of its cell over `across` points of columns: wrapped, it takes as
// many lines as they hold, each its share of the text's length, and its longest word whole; on one
// line, its whole length.
double turnedTextPoints(const QString& shown, const Style& style, double across) {
    const double text = textWidthInCharacters(shown, style.font) * 7 * kPointsPerPixel;
    const int lines = turnedLinesHeld(style, across);
    const double need = lines > 1 ? text * kWrapSlack / lines + kTurnedTextPadding
                                  : turnedLinePoints(shown, style.font);
    return style.wrapText ? std::max(need, turnedWordPoints(shown, style.font)) : need;
}

// The words a turned text is shared among its parts by, in their order.
QStringList turnedWords(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// A character of a cell's width kept for its padding where a reader wraps its text.
constexpr double kWrapPaddingCharacters = 1;

// The lines a text takes wrapped at its words, each line within `lineWidth` characters, a word
// running over more lines only where wider than `wordWidth`.
int wrappedAtWords(const QString& text, const FontStyle& font, double lineWidth, double wordWidth) {
    static const QRegularExpression space(QStringLiteral("[ \\t]+"));
    if (lineWidth <= 0 || wordWidth <= 0) return 1;
    int lines = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        ++lines;
        QString line;
        for (const QString& word : paragraph.split(space, Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && textWidthInCharacters(longer, font) > lineWidth) {
                ++lines;
                line = word;
            } else {
                line = longer;
            }
            // A word as wide as `wordWidth` within the rounding fills its line: the next word
            // starts a line of its own. One wider fills more, its last line shared with the next.
            if (const int filled = int(std::ceil(textWidthInCharacters(word, font) / wordWidth - 1e-9)); filled > 1) {
                lines += filled - 1;
                line.clear();
            }
        }
    }
    return lines;
}

// The lines a reader wraps a text to at its words within `width` characters, its padding kept.
int paddedWordLines(const QString& text, const FontStyle& font, double width) {
    return wordWrappedLines(text, font, width - kWrapPaddingCharacters);
}

// The characters of a word alone on its line that a turned cell `along` points tall holds, with
// the character of padding turnedWordPoints counts it with: the rows grown to a word hold it.
double turnedWordCharactersWithin(double along) {
    const double counted = (along - kTurnedTextPadding) / (7 * kPointsPerPixel);
    return std::min(counted, charactersPrintedIn(along - kTurnedEndsRoom) + kWrapPaddingCharacters);
}

// The lines a reader wraps a turned text to at its words in a cell `along` points tall, its padding
// kept. A word alone on its line fits the rows grown to it: at a large size turnedCharactersWithin
// counts its padding in the room at its ends, and a word there taken as wider by that padding
// again took a second line (a name ending «запеченная и витаминизированный» at 25 points, in a
// row grown to its long word, counted three lines where a reader sets two).
int turnedPaddedWordLines(const QString& text, const FontStyle& font, double along) {
    return wrappedAtWords(text, font, turnedCharactersWithin(along) - kWrapPaddingCharacters,
                          turnedWordCharactersWithin(along) - kWrapPaddingCharacters);
}

// The least height from `points` at which a reader wraps a turned text at its words in no more
// than `held` lines, counted at each height by `linesAlong`: whole pixels up from there, to its
// line's length.
template <typename LinesAlong>
double turnedPointsHoldingAlong(double points, const QString& shown, const Style& style, int held, LinesAlong linesAlong) {
    if (!style.wrapText) return points;
    const double line = turnedLinePoints(shown, style.font);
    while (points < line && linesAlong(points) > held) points += kPointsPerPixel;
    return points;
}

// The same counted by `lines` within the characters turnedCharactersWithin gives each height.
double turnedPointsHoldingFrom(double points, const QString& shown, const Style& style, int held,
                               int (*lines)(const QString&, const FontStyle&, double)) {
    return turnedPointsHoldingAlong(points, shown, style, held,
                                    [&](double along) { return lines(shown, style.font, turnedCharactersWithin(along)); });
}

// The same from the estimate from its length (turnedTextPoints), which may leave a long word a line
// of its own and the text a line more than they hold, its end clipped.
double turnedPointsHolding(const QString& shown, const Style& style, double across, int held,
                           int (*lines)(const QString&, const FontStyle&, double)) {
    return turnedPointsHoldingFrom(turnedTextPoints(shown, style, across), shown, style, held, lines);
}

// The same in the lines its columns of `across` points hold as the layout counts them, each line
// counted as the estimate from its whole width counts it too: as a part of its area must be to
// show it whole.
double turnedTextWrappedPoints(const QString& shown, const Style& style, double across) {
    return turnedPointsHolding(shown, style, across, turnedLinesHeld(style, across), readerWrappedLines);
}

// The lines of a turned text a reader prints across columns `printed` points wide as it lays them
// out (by the standard digit's real width): it sets them its type's size apart.
int readerTurnedLinesHeld(const Style& style, double printed) {
    return style.wrapText ? std::max(1, int(printed / style.font.size)) : 1;
}

bool landscape(const PageSetup& p) { return p.orientation == xlLandscape; }

// The width between the side margins, in points.
double printableWidth(const PageSetup& p) {
    return ((landscape(p) ? kA4HeightInches : kA4WidthInches) - p.leftMargin - p.rightMargin) * kPointsPerInch;
}

// What a band of columns spread across holds at the scale, in pixels at full size: the share
// kBandMargin of the page between its margins, and a hair more. Columns that fill the share to
// within the hair still print on the page: their widths are sums of scaled pixels (the repeated
// ones by a reader's widths, the others by their digits), and the margin kept is five pixels, not
// a hundredth. Measured to the ten-thousandth, 18 dish columns 0,0004 pixels over a later page's
// room left it a column short, and every later page after it, a page across more.
double bandPagePixels(const PageSetup& p, double scale) {
    constexpr double kBandRoundingPixels = 0.01;
    return printableWidth(p) * kBandMargin / scale / kPointsPerPixel + kBandRoundingPixels;
}

// A column as the reader lays it out at full size, in pixels: in digits of the font it prints
// with, and padded.
double columnPrintedPixels(const Worksheet& sheet, int column, double digit) {
    return sheet.columnWidth(column).value_or(Worksheet::kDefaultColumnWidth) * digit + 5;
}

// Columns first..last so laid out.
double printedPixels(const Worksheet& sheet, int first, int last) {
    const double digit = standardDigitPixels();
    double pixels = 0;
    for (int c = first; c <= last; ++c) pixels += columnPrintedPixels(sheet, c, digit);
    return pixels;
}

// The standard digit LibreOffice lays a page's columns out by, in pixels: it prints a column of
// the file's n pixels n/7 of these wide, padding and all (measured: between 7,39 and 7,41).
constexpr double kReaderDigitPixels = 7.4;

// Columns as they take a page across, in two measures: their widths by the digit's real width, and
// the file's pixels as LibreOffice scales them. Its padding scaled too, a narrow column prints wider
// than its digits and padding: 41 columns of about 3 characters printed 12 pixels wider, and a
// band planned within its margin ended a column early on a page of its own. The margin a band
// keeps (kBandMargin) is for the first measure; LibreOffice's own fills the whole page. A band
// takes the wider of the two summed over its columns, never the sum of each column's wider: the
// narrow repeated columns wider by the second and the dish columns by the first counted a pixel
// over each page across, and the cook's copy of 17 dishes at 23 points took 14 bands for 13.
struct RunPixels {
    double digits = 0, reader = 0;
    RunPixels& operator+=(const RunPixels& r) {
        digits += r.digits;
        reader += r.reader;
        return *this;
    }
    double page() const { return std::max(digits, reader); }
};

RunPixels columnPagePixels(const Worksheet& sheet, int column, double digit) {
    const double width = sheet.columnWidth(column).value_or(Worksheet::kDefaultColumnWidth);
    const double reader = columnPixels(width) * kReaderDigitPixels / kFileDigitPixels;
    return {columnPrintedPixels(sheet, column, digit), reader * kBandMargin};
}

// The points of columns a merged area's text wraps across.
double areaAcross(const Worksheet& sheet, const Rect& m) { return columnPixels(columnsWidth(sheet, m.left, m.right)) * kPointsPerPixel; }

// The height a turned text needs of its area's rows: its longest word whole, and the lines a reader
// sets across its columns, wrapped at its words (the estimate from its whole length may leave a
// long word a line of its own, one more than the columns hold).
double turnedAreaPoints(const Worksheet& sheet, const Rect& area, const QString& shown, const Style& style) {
    const double printed = printedPixels(sheet, area.left, area.right) * kPointsPerPixel;
    return turnedPointsHolding(shown, style, areaAcross(sheet, area), readerTurnedLinesHeld(style, printed), paddedWordLines);
}

// The least of that a reader needs: wrapped, the height from its longest word's at which it sets
// the text in no more lines than the columns hold, short of the estimate from its whole length.
double turnedReaderPoints(const Worksheet& sheet, const Rect& area, const QString& shown, const Style& style) {
    if (!style.wrapText) return turnedTextPoints(shown, style, areaAcross(sheet, area));
    const double printed = printedPixels(sheet, area.left, area.right) * kPointsPerPixel;
    const int held = readerTurnedLinesHeld(style, printed);
    return turnedPointsHoldingAlong(turnedWordPoints(shown, style.font), shown, style, held,
                                    [&](double along) { return turnedPaddedWordLines(shown, style.font, along); });
}

}  // namespace

std::optional<std::pair<int, int>> tableHeadingRows(const PageSetup& p) { return p.printTitleRows ? p.printTitleRows : p.headingRows; }

void SetRangeBorders(const Application& excel, bool outlineOnly) { SetRangeBorders(excel.Selection(), outlineOnly); }

void SetRangeBorders(const Range& range, bool outlineOnly) { SetRangeBorders(range, outlineOnly, nullptr); }

void SetRangeBorders(const Range& range, bool outlineOnly, const std::function<void(Style&)>& also) {
    if (!range.isValid()) return;
    if (!range.wholeRows() && !range.wholeColumns()) {
        // One walk of the block giving each cell its lines, as the calls below leave them.
        const Border frame{xlContinuous, xlMedium, xlAutomatic}, inside{xlContinuous, xlThin, xlAutomatic};
        range.Parent()->applyStyleByEdges(range.rect(), [&](unsigned edges, Style& s) {
            const auto line = [&](Side side, unsigned edge) {
                if (edges & edge) s.borders[side] = frame;
                else if (!outlineOnly) s.borders[side] = inside;
            };
            s.borders[SideDiagonalDown].lineStyle = xlNone;
            s.borders[SideDiagonalUp].lineStyle = xlNone;
            line(SideLeft, Worksheet::EdgeLeft);
            line(SideRight, Worksheet::EdgeRight);
            line(SideTop, Worksheet::EdgeTop);
            line(SideBottom, Worksheet::EdgeBottom);
            if (also) also(s);
        });
        return;
    }
    if (also) range.changeStyle(also);
    for (int index : {xlDiagonalDown, xlDiagonalUp}) range.Borders(index).setLineStyle(xlNone);
    for (int index : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
        const BorderRef border = range.Borders(index);
        border.setLineStyle(xlContinuous);
        border.setColorIndex(xlAutomatic);
        border.setWeight(xlMedium);
    }
    if (outlineOnly) return;
    for (int index : {xlInsideVertical, xlInsideHorizontal}) {
        const BorderRef border = range.Borders(index);
        border.setLineStyle(xlContinuous);
        border.setWeight(xlThin);
        border.setColorIndex(xlAutomatic);
    }
}

QString CleanFileName(QString& name, const QString& suffix) {
    for (const QChar ch : {u'/', u'\\', u'?', u':', u'*'}) name.remove(ch);
    const qsizetype room = 31 - suffix.size();
    if (name.size() > room) name = name.left(std::max<qsizetype>(0, room));
    return name + suffix;
}

QString SheetName(const QString& text) { return text.size() > 31 ? text.left(31) : text; }

void copyTemplateRows(const Worksheet& from, int first, int last, Worksheet& to, int at) {
    to.paste(from.copy({first, 1, last, kMaxColumns}), at, 1);
    for (const auto& [column, width] : from.columnWidths())
        if (!to.columnWidth(column)) to.setColumnWidth(column, width);
    copyPageSetup(from, first, last, to, at);
}

void copyPageSetup(const Worksheet& from, int first, int last, Worksheet& to, int at) {
    PageSetup setup = from.pageSetup();
    const PageSetup& own = to.pageSetup();
    setup.printArea = own.printArea;
    setup.rowBreaks = own.rowBreaks;
    setup.columnBreaks = own.columnBreaks;
    setup.columnBlocks = own.columnBlocks;
    setup.rowBlocks = own.rowBlocks;
    setup.closingRows = own.closingRows;
    setup.headingRows = own.headingRows;
    if (!own.footer.isEmpty()) setup.footer = own.footer;
    if (!setup.printTitleColumns) setup.printTitleColumns = own.printTitleColumns;
    const auto titles = from.pageSetup().printTitleRows;
    if (titles && titles->first >= first && titles->second <= last)
        setup.printTitleRows = std::make_pair(titles->first + at - first, titles->second + at - first);
    else
        setup.printTitleRows = own.printTitleRows;
    to.pageSetup() = setup;
}

double columnsWidth(const Worksheet& sheet, int first, int last) {
    double width = 0;
    for (int c = first; c <= last; ++c) width += sheet.columnWidth(c).value_or(Worksheet::kDefaultColumnWidth);
    return width;
}

void orientForWidth(Worksheet& sheet) {
    int last = 1;
    for (const auto& [key, cell] : sheet.cells())
        if (cell.hasContent() || !(cell.style == Style{})) last = std::max(last, key.second);
    for (const auto& [column, w] : sheet.columnWidths()) last = std::max(last, column);
    sheet.pageSetup().orientation = columnsWidth(sheet, 1, last) > kPortraitPageWidth ? xlLandscape : xlPortrait;
}

void writeDateCell(Worksheet& sheet, int row, int column, const QDate& date) {
    Rect area = sheet.mergeAt(row, column).value_or(Rect{row, column, row, column});
    row = area.top;
    column = area.left;
    sheet.applyStyle({row, column, row, column}, [](Style& s) { s.numberFormat = kDateFormat; });
    sheet.setValue(row, column, date);
    // One character of room for the cell's padding.
    const double needed = textWidthInCharacters(QStringLiteral("00.00.0000"), sheet.styleAt(row, column).font) + 1;
    const auto free = [&](int c) {
        for (int r = area.top; r <= area.bottom; ++r) {
            const Cell* cell = sheet.cell(r, c);
            if ((cell && cell->hasContent()) || sheet.mergeAt(r, c)) return false;
        }
        return true;
    };
    while (columnsWidth(sheet, area.left, area.right) < needed && area.right < kMaxColumns && free(area.right + 1))
        ++area.right;
    if (!area.singleCell()) sheet.merge(area);
}

void fitLongestWord(Worksheet& sheet, int row, int column) {
    const Rect area = sheet.mergeAt(row, column).value_or(Rect{row, column, row, column});
    const double needed = longestWordWidth(sheet.text(area.top, area.left), sheet.styleAt(area.top, area.left).font);
    const double width = columnsWidth(sheet, area.left, area.right);
    if (width < needed)
        sheet.setColumnWidth(area.right, sheet.columnWidth(area.right).value_or(Worksheet::kDefaultColumnWidth) + needed - width);
}

void fitCaptionWords(Worksheet& sheet, const Rect& area) {
    std::vector<std::pair<int, int>> captions;
    sheet.forEachCell(area, [&](int row, int column, const Cell& cell) {
        if (!cell.style->wrapText || cell.style->orientation != 0 || !cell.formula.isEmpty() ||
            cell.value.typeId() != QMetaType::QString)
            return;
        if (const auto m = sheet.mergeAt(row, column); m && (m->top != row || m->left != column)) return;
        captions.emplace_back(row, column);
    });
    for (const auto& [row, column] : captions) fitLongestWord(sheet, row, column);
}

void fitColumnsToTexts(Worksheet& sheet, int firstColumn, int lastColumn, int headingRow, int firstRow, int lastRow,
                       double maxWidth) {
    // One character of room for the cell's padding.
    const auto measure = [&](const QString& text, int row, int column) {
        return textWidthInCharacters(text, sheet.styleAt(row, column).font) + 1;
    };
    for (int c = firstColumn; c <= lastColumn; ++c) {
        double width = 0, longestWord = 0;
        std::vector<int> wrapped;
        sheet.forEachCell({firstRow, c, lastRow, c}, [&](int row, int column, const Cell& cell) {
            if (!cell.hasContent()) return;
            // An area over several columns has their width; one down a column counts as its cell.
            if (const auto m = sheet.mergeAt(row, column); m && m->left != m->right) return;
            const QString text = sheet.text(row, column);
            const double w = measure(text, row, column);
            width = std::max(width, w);
            if (w > maxWidth) wrapped.push_back(row);
        });
        if (headingRow > 0) longestWord = longestWordWidth(sheet.text(headingRow, c), sheet.styleAt(headingRow, c).font);
        width = std::min(std::max(width, longestWord), std::max(maxWidth, longestWord));
        if (width <= 0) continue;
        sheet.setColumnWidth(c, width);
        for (const int row : wrapped) sheet.applyStyle({row, c, row, c}, [](Style& s) { s.wrapText = true; });
    }
}

double turnedColumnWidth(double size, int lines) {
    // The lines as fitTextHeights counts them in a turned cell, and a little room for the cell's edges.
    constexpr double kLineSpacing = 1.25, kRoom = 1;
    const double pixels = (lines * size * kLineSpacing + kRoom) / kPointsPerPixel;
    return (pixels - 5) / 7;
}

void fitTurnedColumns(Worksheet& sheet, int firstColumn, int lastColumn, int firstRow, int lastRow, int lines) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
        double size = 0;
        sheet.forEachCell({firstRow, c, lastRow, c}, [&](int, int, const Cell& cell) {
            if (cell.hasContent() && cell.style->orientation != 0) size = std::max(size, cell.style->font.size);
        });
        if (size <= 0) continue;
        sheet.setColumnWidth(c, turnedColumnWidth(size, lines));
    }
}

namespace {

// The area's columns widened a line of its turned text's type at a time, the room shared evenly
// between them, until the tallest row a row may be holds the text in the lines a reader sets
// across them: its type's size apart across their printed width, a pixel over that kept once the
// file rounds each width to its whole pixels. Returns whether any column widened.
bool widenTurnedAreaForTallestRow(Worksheet& sheet, const Rect& area) {
    constexpr int kMostLines = 16;
    constexpr double kPixel = 1;
    const Cell* cell = sheet.cell(area.top, area.left);
    if (area.bottom != area.top || !cell || !cell->hasContent() || cell->style->orientation == 0 || !cell->style->wrapText) return false;
    const Style& style = *cell->style;
    const QString shown = sheet.text(area.top, area.left);
    const double digit = standardDigitPixels();
    // On one line where the tallest row holds it whole, as fitTextHeights counts it.
    const int lines = turnedLinePoints(shown, style.font) <= Worksheet::kMaxRowHeight
                          ? 1
                          : paddedWordLines(shown, style.font, turnedCharactersWithin(Worksheet::kMaxRowHeight));
    const int columns = area.right - area.left + 1;
    bool widened = false;
    for (int pass = 0; pass < kMostLines; ++pass) {
        const double printed = printedPixels(sheet, area.left, area.right);
        const int held = readerTurnedLinesHeld(style, printed * kPointsPerPixel);
        if (lines <= held) break;
        const double lack = (held + 1) * style.font.size / kPointsPerPixel + kPixel - printed;
        for (int c = area.left; c <= area.right; ++c) {
            const double width = sheet.columnWidth(c).value_or(Worksheet::kDefaultColumnWidth);
            sheet.setColumnWidth(c, std::ceil((width + lack / columns / digit) * kFileDigitPixels) / kFileDigitPixels);
        }
        widened = true;
    }
    return widened;
}

}  // namespace

bool widenTurnedAreasForTallestRow(Worksheet& sheet, const std::vector<Rect>& areas) {
    bool widened = false;
    for (const Rect& area : areas) widened = widenTurnedAreaForTallestRow(sheet, area) || widened;
    return widened;
}

bool widenTurnedForTallestRow(Worksheet& sheet, int firstColumn, int lastColumn, int row) {
    std::vector<Rect> cells;
    for (int c = firstColumn; c <= lastColumn; ++c)
        if (!sheet.mergeAt(row, c)) cells.push_back({row, c, row, c});
    const bool widened = widenTurnedAreasForTallestRow(sheet, cells);
    // The row stays as tall as it would have grown: the other texts were wrapped to that height,
    // and lowered to the widened texts' need, one a hair longer than measured takes a line more.
    if (widened) sheet.setRowHeight(row, Worksheet::kMaxRowHeight);
    return widened;
}

void fitMergedTexts(Worksheet& sheet, int firstColumn, int lastColumn, int firstRow, int lastRow, int lines) {
    // A wrapped line fills its cell less than a whole line's width, and the cell has its padding.
    constexpr double kMergedWrapSlack = 1.15, kPadding = 1;
    double width = 0;
    std::vector<std::pair<Rect, double>> texts;  // each text's place and its width on one line
    sheet.forEachCell({firstRow, firstColumn, lastRow, firstColumn}, [&](int row, int column, const Cell& cell) {
        if (!cell.hasContent()) return;
        const QString text = sheet.text(row, column);
        const double whole = textWidthInCharacters(text, cell.style->font) + kPadding;
        const double wrapped = lines > 1 ? whole * kMergedWrapSlack / lines : whole;
        width = std::max({width, wrapped, longestWordWidth(text, cell.style->font) + kPadding});
        texts.emplace_back(sheet.mergeAt(row, column).value_or(Rect{row, column, row, column}), whole);
    });
    if (width <= 0) return;
    for (int c = firstColumn; c <= lastColumn; ++c) sheet.setColumnWidth(c, width / (lastColumn - firstColumn + 1));
    for (const auto& [area, whole] : texts)
        if (whole > width) sheet.applyStyle({area.top, area.left, area.top, area.left}, [](Style& s) { s.wrapText = true; });
}

int wordWrappedLines(const QString& text, const FontStyle& font, double width) { return wrappedAtWords(text, font, width, width); }

void fitTextHeights(Worksheet& sheet, int firstRow, int lastRow) {
    struct Need {
        Rect area;
        double points, fontSize;  // what the text needs
        bool oneLine = false;     // a line of type, which a row of no set height gives the standard height
        bool turned = false;
    };
    std::vector<Need> needs;
    sheet.forEachCell({firstRow, 1, lastRow, kMaxColumns}, [&](int row, int column, const Cell& cell) {
        if (!cell.hasContent()) return;
        const bool turned = cell.style->orientation != 0;
        const Rect area = sheet.mergeAt(row, column).value_or(Rect{row, column, row, column});
        if (area.top != row || area.left != column) return;
        // Any text or figure takes its line of type: a large size set for the figures grows their rows.
        const double line = cell.style->font.size * kOneLineSpacing;
        if (!turned) needs.push_back({area, line, cell.style->font.size, true});
        // A reader wraps texts only: a number or a figure computed stays on its line.
        if (!turned && (!cell.style->wrapText || !cell.formula.isEmpty() || cell.value.typeId() != QMetaType::QString)) return;
        // A plain value shows as its cell's format writes it: no look-up of the cell again.
        const QString shown = cell.formula.isEmpty() ? displayText(cell.value, cell.style->numberFormat) : sheet.text(row, column);
        const double text = textWidthInCharacters(shown, cell.style->font) * 7 * kPointsPerPixel;
        const double lineHeight = cell.style->font.size * kWrappedLineSpacing;
        const double across = areaAcross(sheet, area);
        double need = 0;
        if (turned) {
            // A turned line is as long as the row is tall.
            need = turnedAreaPoints(sheet, area, shown, *cell.style);
        } else {
            // One line fits any row; readers do not all grow a row for the lines of its cells.
            const int lines = across > 0 ? std::max({1, int(std::ceil(text * kWrapSlack / across)),
                                                     wordWrappedLines(shown, cell.style->font, columnsWidth(sheet, area.left, area.right))})
                                         : 1;
            if (lines == 1) return;
            need = lines * lineHeight + 2;
        }
        needs.push_back({area, need, cell.style->font.size, false, turned});
    });
    // A row of no set height is as tall as its font makes it where it wraps; a reader prints one
    // line of type in the standard height. A reader sizes no row for a text merged down several:
    // each of their rows of no set height prints no taller than the standard.
    // Readers print a set height in whole pixels, the part of a pixel dropped: a text across
    // counts the rows so and grows its row to whole pixels, or a line of it would be clipped by a
    // hair. A turned text keeps room at its ends, which that part of a pixel only narrows.
    const auto height = [&](int r, double fontSize, bool oneLine, bool down, bool inPixels) {
        const double wrapped = fontSize * kWrappedLineSpacing + 2;
        if (sheet.rowHeight(r)) return inPixels ? rowPoints(sheet, r) : *sheet.rowHeight(r);
        return oneLine ? Worksheet::kDefaultRowHeight : down ? std::min(wrapped, Worksheet::kDefaultRowHeight) : wrapped;
    };
    // Texts of fewer rows first: a text merged down rows sees them grown for their own texts, and
    // grows them only by what they leave it short. Taken in the sheet's order, a caption down a
    // heading's rows grew its last row, and a row above then grew again for its own text.
    std::stable_sort(needs.begin(), needs.end(),
                     [](const Need& a, const Need& b) { return a.area.bottom - a.area.top < b.area.bottom - b.area.top; });
    const auto heading = tableHeadingRows(sheet.pageSetup());
    for (const auto& [area, need, fontSize, oneLine, turned] : needs) {
        const bool down = area.bottom > area.top, inPixels = !turned;
        double total = 0;
        for (int r = area.top; r <= area.bottom; ++r) total += height(r, fontSize, oneLine, down, inPixels);
        if (total >= need) continue;
        // Under the table's heading each row of the area grows by an even share: grown in its last
        // row alone, a tall name over a dish's rows left no page an end among them, and its group
        // took a page of its own. No page ends inside the form's heading: its captions keep the
        // rows they were laid out in, the last one grown.
        const bool spread = down && (!heading || area.top > heading->second);
        const int first = spread ? area.top : area.bottom;
        const double share = (need - total) / (area.bottom - first + 1);
        // Rows grown together are set in whole pixels, as readers print them, each making up what
        // those above it took of a pixel more than their share: a part of a pixel in every row of
        // a page would add up to a line the pages as laid out do not count.
        const bool whole = inPixels || spread;
        double was = 0, grown = 0;  // the heights of the rows above, before and after
        for (int r = first; r <= area.bottom; ++r) {
            const double row = height(r, fontSize, oneLine, down, inPixels);
            was += row + share;
            const double set = std::min(Worksheet::kMaxRowHeight, std::max(row, whole ? wholePixelsUp(was - grown) : was - grown));
            sheet.setRowHeight(r, set);
            grown += set;
        }
    }
}

namespace {

// The height a line of type of the size takes in whole pixels, in points: 1.2 times its size, the
// cell a point of padding. A text wrapped at large type needs this of each of its lines.
double typeLinePoints(double size) {
    constexpr double kLineSpacing = 1.2, kPadding = 1;
    return std::ceil((size * kLineSpacing + kPadding) / kPointsPerPixel) * kPointsPerPixel;
}

}  // namespace

// Never over the standard height of a row.
double lineOfTypePoints(double size) { return std::min(Worksheet::kDefaultRowHeight, typeLinePoints(size)); }

void fitRowsToType(Worksheet& sheet) {
    const Rect area = printedArea(sheet);
    // The largest type of each row with something in it, the cells coming row by row.
    std::vector<std::pair<int, double>> largest;
    sheet.forEachCell({area.top, area.left, area.bottom, area.right}, [&](int row, int, const Cell& cell) {
        if (!cell.hasContent()) return;
        if (largest.empty() || largest.back().first != row) largest.emplace_back(row, cell.style->font.size);
        else largest.back().second = std::max(largest.back().second, cell.style->font.size);
    });
    for (const auto& [row, size] : largest) {
        if (!sheet.rowHeight(row)) sheet.setRowHeight(row, lineOfTypePoints(size));
    }
}

void nameCurrency(Worksheet& sheet, const QString& currency) {
    static const QString rouble = QStringLiteral(", руб.");
    if (currency.trimmed().isEmpty()) return;
    const QString named = QStringLiteral(", ") + currency.trimmed();
    std::vector<std::pair<int, int>> found;
    for (const auto& [key, cell] : sheet.cells())
        if (cell.formula.isEmpty() && cell.value.typeId() == QMetaType::QString && cell.value.toString().contains(rouble))
            found.push_back(key);
    for (const auto& [row, column] : found) {
        Cell& cell = sheet.cellForWrite(row, column);
        cell.value = cell.value.toString().replace(rouble, named);
    }
}

double printScale(const Worksheet& sheet, int firstColumn, int lastColumn) {
    const PageSetup& p = sheet.pageSetup();
    if (!p.fitToPage || p.fitToPagesWide != 1) return p.zoom / 100.0;
    const double pixels = printedPixels(sheet, firstColumn, lastColumn);
    // Readers fit at a whole percent, rounded down.
    return pixels <= 0 ? 1.0 : std::min(1.0, std::floor(printableWidth(p) / (pixels * kPointsPerPixel) * 100) / 100);
}

double wholePixelsUp(double points) { return std::ceil(points / kPointsPerPixel - 1e-6) * kPointsPerPixel; }

double rowPoints(const Worksheet& sheet, int row) {
    // Readers lay rows out in whole pixels, the part of a pixel dropped.
    const double points = sheet.rowHeight(row).value_or(Worksheet::kDefaultRowHeight);
    return std::floor(points / kPointsPerPixel + 1e-6) * kPointsPerPixel;
}

double pageRowPoints(const Worksheet& sheet, double scale) {
    const PageSetup& p = sheet.pageSetup();
    if (scale <= 0) scale = 1;
    const double paper = landscape(p) ? kA4WidthInches : kA4HeightInches;
    // Excel prints the footer inside the bottom margin, the rows scaled between the margins.
    double points = (paper - p.topMargin - p.bottomMargin) * kPointsPerInch / scale;
    // LibreOffice ends the rows at the footer's own margin and sets the footer's band above it
    // among the rows, at their scale: the band the file leaves it between the footer's margin and
    // the bottom one, grown by the height its line of type takes beyond what the file's reading
    // of the footer counts. The page holds what both readers give.
    if (!p.footer.isEmpty()) {
        const double band = (p.bottomMargin - kFooterMargin) * kPointsPerInch + kFooterLineExcess;
        points = std::min(points, (paper - p.topMargin - kFooterMargin) * kPointsPerInch / scale - band);
    }
    if (p.printTitleRows)
        for (int r = p.printTitleRows->first; r <= p.printTitleRows->second; ++r) points -= rowPoints(sheet, r);
    return points;
}

namespace {

// Whether a reader prints the cell: it shows a value, a fill or a line.
bool printed(const Cell& cell) {
    return cell.hasContent() || cell.style->fillColorIndex != xlNone ||
           std::any_of(cell.style->borders.begin(), cell.style->borders.end(), [](const Border& b) { return b.drawn(); });
}

}  // namespace

Rect printedArea(const Worksheet& sheet) {
    if (sheet.pageSetup().printArea) return *sheet.pageSetup().printArea;
    Rect area{1, 1, 0, 0};
    // Each row read from its end back to its last printed cell: the save asks for the area again
    // and again, and a form's rows end in the cells it printed.
    const CellMap& cells = sheet.cells();
    for (auto end = cells.end(); end != cells.begin();) {
        const int row = std::prev(end)->first.first;
        const auto start = cells.lower_bound({row, std::numeric_limits<int>::min()});
        for (auto it = end; it != start;)
            if (--it; printed(it->second)) {
                area.bottom = std::max(area.bottom, row);
                area.right = std::max(area.right, it->first.second);
                break;
            }
        end = start;
    }
    for (const Rect& m : sheet.merges()) {
        area.bottom = std::max(area.bottom, m.bottom);
        area.right = std::max(area.right, m.right);
    }
    return area;
}

double rowsPoints(const Worksheet& sheet, int first, int last) {
    double points = 0;
    for (int r = first; r <= last; ++r) points += rowPoints(sheet, r);
    return points;
}

namespace {

// The rows that a page must hold whole, by their first row: the rows of each merged area over
// two or more rows and each block of rows the sheet keeps whole, those that share a row joined.
// An area or a joined block taller than `page` breaks anyway and is left out, and so are the
// merged areas of the rows a page repeats: those the first page shows as rows go whole with the
// block the sheet keeps whole that holds them.
std::map<int, int> wholeBlocks(const Worksheet& sheet, const Rect& area, double page) {
    const auto titles = sheet.pageSetup().printTitleRows;
    const auto repeated = [&](int top, int bottom) { return titles && top <= titles->second && titles->first <= bottom; };
    // A page that starts at the repeated rows shows them once, as rows.
    const auto fits = [&](int top, int bottom) {
        return rowsPoints(sheet, top, bottom) <= page + (repeated(top, bottom) ? rowsPoints(sheet, titles->first, titles->second) : 0);
    };
    std::vector<std::pair<int, int>> spans;
    const auto add = [&](int first, int last, bool repeatedToo) {
        const int top = std::max(first, area.top), bottom = std::min(last, area.bottom);
        if (bottom > top && fits(top, bottom) && (repeatedToo || !repeated(top, bottom))) spans.emplace_back(top, bottom);
    };
    for (const Rect& m : sheet.merges()) add(m.top, m.bottom, false);
    for (const auto& [first, last] : sheet.pageSetup().rowBlocks) add(first, last, true);
    // A page the repeated rows first show on holds them whole: a reader does not start a page among
    // them, it runs them past the page's end and loses the rows that follow.
    if (titles && titles->first >= area.top) add(titles->first, titles->second, true);
    std::sort(spans.begin(), spans.end());
    std::map<int, int> blocks;
    for (auto it = spans.begin(); it != spans.end();) {
        auto [top, bottom] = *it;
        for (++it; it != spans.end() && it->first <= bottom; ++it) bottom = std::max(bottom, it->second);
        if (fits(top, bottom)) blocks.emplace(top, bottom);
    }
    return blocks;
}

}  // namespace

namespace {

// Whether a cell shows a figure: a number, a date or a formula's value.
bool isFigure(const Cell* cell) { return cell && cell->hasContent() && (!cell->formula.isEmpty() || cell->value.typeId() != QMetaType::QString); }

// Whether a cell is a caption: a text of its own, written across, which no formula computes.
bool isCaption(const Cell* cell) {
    return cell && cell->formula.isEmpty() && cell->value.typeId() == QMetaType::QString && cell->style->orientation == 0 &&
           cell->hasContent();
}

// The size of most of a sheet's printed texts: the font size the most cells of the area show,
// the smaller of two as common. A page fewer is won by a scale that keeps these readable.
double commonFontSize(const Worksheet& sheet, const Rect& area) {
    // A form has a few sizes, and its cells run in rows of one format: counted beside the size
    // last met, without a search for each cell.
    std::vector<std::pair<double, int>> counts;
    std::size_t last = 0;
    sheet.forEachCell(area, [&](int, int, const Cell& cell) {
        if (!cell.hasContent()) return;
        const double points = cell.style->font.size;
        if (last >= counts.size() || counts[last].first != points) {
            last = std::size_t(std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == points; }) - counts.begin());
            if (last == counts.size()) counts.emplace_back(points, 0);
        }
        ++counts[last].second;
    });
    std::sort(counts.begin(), counts.end());
    double size = FontStyle{}.size;
    int most = 0;
    for (const auto& [points, count] : counts)
        if (count > most) {
            most = count;
            size = points;
        }
    return size;
}

// The size of the smallest type the sheet prints: the least font size of the area's cells that
// show something, a hidden column's or row's left out. The page's scale is taken from it, so that
// no text prints smaller than the rule allows.
double smallestFontSize(const Worksheet& sheet, const Rect& area) {
    double size = std::numeric_limits<double>::max();
    // A form has a few sizes, and its cells run in rows of one format: a column's width looked up
    // only for a size below the least met.
    sheet.forEachCell(area, [&](int row, int column, const Cell& cell) {
        const double points = cell.style->font.size;
        if (points >= size || !cell.hasContent()) return;
        if (sheet.columnWidth(column).value_or(1) <= 0 || sheet.rowHeight(row).value_or(1) <= 0) return;
        size = points;
    });
    return size == std::numeric_limits<double>::max() ? FontStyle{}.size : size;
}

// The columns that go onto one page together, in order: each block whole (blocks that share a
// column joined), each other column alone.
std::vector<std::pair<int, int>> columnUnits(std::vector<std::pair<int, int>> blocks, int first, int last) {
    std::sort(blocks.begin(), blocks.end());
    std::vector<std::pair<int, int>> units;
    auto block = blocks.begin();
    for (int c = first; c <= last;) {
        int end = c;
        while (block != blocks.end() && block->first <= end) {
            if (block->second >= c) end = std::max(end, std::min(block->second, last));
            ++block;
        }
        units.emplace_back(c, end);
        c = end + 1;
    }
    return units;
}

// Each column's widths as columnPagePixels gives them, looked up once for the many layouts tried:
// a run of columns is summed in the same order, to the same figure. A run after the title columns
// takes what the page holding both takes beyond theirs, so that a later band of `laterPage` holds
// it where its page holds it beside them; a band is measured whole, from its first column.
class ColumnPixels {
public:
    explicit ColumnPixels(const Worksheet& sheet) : sheet_(sheet), digit_(standardDigitPixels()) {}
    double of(int first, int last) const {
        const int titles = titlesEnd();
        if (!titles || first <= titles) return summed(first, last).page();
        RunPixels run = summed(sheet_.pageSetup().printTitleColumns->first, titles);
        run += summed(first, last);
        return run.page() - this->titles();
    }
    double titles() const {
        const auto& t = sheet_.pageSetup().printTitleColumns;
        return t ? summed(t->first, t->second).page() : 0;
    }
    // What a later page across of `page` pixels holds beside the repeated title columns: no more
    // than a reader prints there, however much of the page they take (none left, each column
    // takes a page of its own).
    double laterPage(double page) const { return std::max(0.0, page - titles()); }
    // The last title column, 0 for none.
    int titlesEnd() const {
        const auto& t = sheet_.pageSetup().printTitleColumns;
        return t ? t->second : 0;
    }
    // Whether the layouts laid with these widths break the unit after the title columns where the
    // first page cannot hold it beside them (columnBreaksFor).
    bool partsBesideTitles() const { return partsBesideTitles_; }
    void setPartsBesideTitles(bool parts) { partsBesideTitles_ = parts; }

private:
    RunPixels summed(int first, int last) const {
        RunPixels run;
        for (int c = first; c <= last; ++c) run += column(c);
        return run;
    }
    const RunPixels& column(int c) const {
        if (c >= int(widths_.size())) {
            const int from = int(widths_.size());
            widths_.resize(std::size_t(c) + 1);
            for (int k = from; k <= c; ++k) widths_[std::size_t(k)] = columnPagePixels(sheet_, k, digit_);
        }
        return widths_[std::size_t(c)];
    }
    const Worksheet& sheet_;
    double digit_;
    mutable std::vector<RunPixels> widths_;
    bool partsBesideTitles_ = false;
};

// Columns first..last as ColumnPixels measures them on a page across.
double pagePixels(const Worksheet& sheet, int first, int last) { return ColumnPixels(sheet).of(first, last); }

// The column breaks that lay the units of columns on pages of the given width (pixels at full
// size): a page ends before a unit that would run over it, and a unit wider than a page is broken
// where the page ends; so is, where `besideTitles`, the unit after the title columns that the first
// page cannot hold beside them. Later pages repeat the title columns first, and may be given `less`
// room than theirs, so that the columns are shared among them.
std::vector<int> layColumnUnits(const ColumnPixels& pixels, const std::vector<std::pair<int, int>>& units, double page, double less,
                                bool besideTitles) {
    const int titlesEnd = pixels.titlesEnd();
    std::vector<int> breaks;
    int start = 0;  // the page's first column, none before it holds one
    double room = page;
    const auto holds = [&](int last) { return !start || pixels.of(start, last) <= room; };
    const auto newPage = [&](int at) {
        breaks.push_back(at);
        start = 0;
        room = pixels.laterPage(page) - less;
    };
    for (const auto& [left, right] : units) {
        const bool parted = besideTitles && breaks.empty() && left == titlesEnd + 1;
        if (!holds(right) && !parted) newPage(left);
        for (int c = left; c <= right; ++c) {
            if (!holds(c)) newPage(c);
            if (!start) start = c;
        }
    }
    return breaks;
}

// The column breaks of layColumnUnits. Where the widths ask it (ColumnPixels::partsBesideTitles),
// a unit moved whole past a first page that then holds the title columns alone, no column of its
// own, is broken there instead where that takes no page across more.
std::vector<int> columnBreaksFor(const ColumnPixels& pixels, const std::vector<std::pair<int, int>>& units, double page, double less = 0) {
    std::vector<int> breaks = layColumnUnits(pixels, units, page, less, false);
    if (!pixels.partsBesideTitles() || breaks.empty() || breaks.front() != pixels.titlesEnd() + 1) return breaks;
    std::vector<int> parted = layColumnUnits(pixels, units, page, less, true);
    return parted.size() <= breaks.size() ? parted : breaks;
}

// The column breaks of columnBreaksFor with the columns of the later pages shared among them: as
// little room as keeps their count and breaks only between units, so that no page across holds a
// sliver while another is full. The first page keeps what it holds (the form's heading).
std::vector<int> sharedColumnBreaks(const ColumnPixels& pixels, const std::vector<std::pair<int, int>>& units, double page) {
    const std::vector<int> full = columnBreaksFor(pixels, units, page);
    if (full.size() < 2) return full;
    std::vector<int> starts;
    for (const auto& unit : units) starts.push_back(unit.first);
    const auto betweenUnits = [&](const std::vector<int>& breaks) {
        return std::all_of(breaks.begin(), breaks.end(), [&](int at) { return std::binary_search(starts.begin(), starts.end(), at); });
    };
    if (!betweenUnits(full)) return full;
    // Less room than a pixel's difference is found in a few halvings.
    constexpr int kSteps = 16;
    std::vector<int> shared = full;
    double fits = 0, fails = page;
    for (int step = 0; step < kSteps; ++step) {
        const double less = (fits + fails) / 2;
        std::vector<int> breaks = columnBreaksFor(pixels, units, page, less);
        if (breaks.size() == full.size() && breaks.front() == full.front() && betweenUnits(breaks)) {
            fits = less;
            shared = std::move(breaks);
        } else {
            fails = less;
        }
    }
    return shared;
}

// The last column of the unit a page of `room` pixels holds from its first, at least that one.
int pageEndWithin(const ColumnPixels& pixels, std::pair<int, int> unit, double room) {
    int end = unit.first;
    while (end < unit.second && pixels.of(unit.first, end + 1) <= room) ++end;
    return end;
}

// The column breaks that part the blocks of `whole` only where keeping them whole takes a band
// more than the columns laid as `loose` (each column alone, the form's heading kept, and where
// asked the columns a figure prints across) need: each band ends at the last start of a unit of
// `whole` on its page that leaves the columns after it to the bands left, else where the page
// ends. A band so ended leaves the block its page ends with to the bands after it, which share the
// room; where that parts a later block that bands each ending after the block their page holds
// whole keep whole, those are taken where `fuller` lets them (PageSetup::fullBandsForWholeBlocks).
// The breaks of the whole blocks where they take no band more.
std::vector<int> partedColumnBreaks(const ColumnPixels& pixels, const std::vector<std::pair<int, int>>& whole,
                                    const std::vector<std::pair<int, int>>& loose, double page, bool fuller) {
    const std::vector<int> kept = sharedColumnBreaks(pixels, whole, page);
    const std::vector<int> fewest = columnBreaksFor(pixels, loose, page);
    if (fewest.size() >= kept.size()) return kept;
    const double later = pixels.laterPage(page);
    // The later bands the columns from `from` on take, laid as columnBreaksFor lays `loose` (the
    // columns it keeps together, a figure's, on one page): counted each column alone, a band ended
    // at a whole block could leave the rest a band more than `fewest` counts.
    const auto bandsFrom = [&](int from) {
        int bands = 0, start = 0;  // the band's first column, none before it holds one
        const auto holds = [&](int last) { return !start || pixels.of(start, last) <= later; };
        const auto newBand = [&] {
            ++bands;
            start = 0;
        };
        for (const auto& [left, right] : loose) {
            if (right < from) continue;
            const int first = std::max(left, from);
            if (!holds(right)) newBand();
            for (int c = first; c <= right; ++c) {
                if (bands == 0 || !holds(c)) newBand();
                if (!start) start = c;
            }
        }
        return bands;
    };
    // A unit wider than its page is parted where the page ends, as a reader parts it: its rest
    // starts the next band. `blockEnds`: a band may end after a block that ends where its page does.
    const auto laid = [&](bool blockEnds) {
        std::vector<std::pair<int, int>> units = loose;
        std::vector<int> breaks;
        for (size_t unit = 0, band = 0; unit < units.size(); ++band) {
            // The units the page holds from this one, at least one; the first band's (its heading) whole.
            const int start = units[unit].first;
            const double room = band == 0 ? page : later;
            if (const int end = pageEndWithin(pixels, units[unit], room); end < units[unit].second) {
                breaks.push_back(end + 1);
                units[unit].first = end + 1;
                continue;
            }
            size_t next = unit;
            while (next < units.size() && (next == unit || pixels.of(start, units[next].second) <= room)) ++next;
            if (next == units.size()) break;
            // Back to the last start of a whole unit on the page that leaves the rest to the bands left.
            const int end = units[next].first - 1, bandsLeft = int(fewest.size() - band);
            int at = end + 1;
            const int lastStart = blockEnds ? end + 1 : end;
            for (const auto& block : whole)
                if (block.first > start && block.first <= lastStart && bandsFrom(block.first) <= bandsLeft) at = block.first;
            while (next > unit + 1 && units[next - 1].first >= at) --next;
            breaks.push_back(units[next].first);
            unit = next;
        }
        return breaks;
    };
    const auto partedBlocks = [&](const std::vector<int>& breaks) {
        return std::count_if(breaks.begin(), breaks.end(), [&](int at) {
            return std::any_of(whole.begin(), whole.end(), [&](const std::pair<int, int>& u) { return u.first < at && at <= u.second; });
        });
    };
    std::vector<int> shared = laid(false);
    if (!fuller) return shared;
    std::vector<int> full = laid(true);
    return full.size() <= shared.size() && partedBlocks(full) < partedBlocks(shared) ? full : shared;
}

// The column edges a figure prints across, asked of the few edges a layout breaks at: the edge
// before column `at` is crossed where a figure (a number, a date, a formula's value) merged over
// columns prints its line over it or past it, measured at its size and alignment. A break there
// prints it cut, on neither page, or on the page after its cell's. Captions are left to
// keepTextsWithinBands and splitCaptionsAtBreaks, which keep them whole on one part or show them
// on each.
class CrossedEdges {
public:
    CrossedEdges(const Worksheet& sheet, const Rect& area) : sheet_(sheet), area_(area) {}
    bool operator()(int at) const {
        const auto [known, added] = known_.try_emplace(at, false);
        if (added) {
            const auto& merges = sheet_.merges();
            known->second = std::any_of(merges.begin(), merges.end(), [&](const Rect& m) { return crossing(m, at) != Crossing::None; });
        }
        return known->second;
    }
    // The columns of the figures that stand wholly past the edge before `at` in blocks kept whole,
    // from the first one's first to the last one's last, where those are all that cross it; none
    // where a figure's line runs over the edge or none crosses it.
    std::optional<std::pair<int, int>> passedBlockFigures(int at) const {
        std::optional<std::pair<int, int>> span;
        for (const Rect& m : sheet_.merges()) {
            const Crossing c = crossing(m, at);
            if (c == Crossing::Line) return std::nullopt;
            if (c == Crossing::PastInBlock)
                span = span ? std::pair{std::min(span->first, m.left), std::max(span->second, m.right)} : std::pair{m.left, m.right};
        }
        return span;
    }

private:
    enum class Crossing { None, Line, PastInBlock };
    Crossing crossing(const Rect& m, int at) const {
        // The cell's padding, in characters, and a little room: a line that ends at the edge is whole.
        constexpr double kPadding = 0.5, kClear = 0.1;
        if (at <= m.left || at > m.right || m.top < area_.top || m.top > area_.bottom) return Crossing::None;
        const Cell* cell = sheet_.cell(m.top, m.left);
        if (!isFigure(cell)) return Crossing::None;
        // A turned figure runs along its rows, over the area's middle.
        if (cell->style->orientation != 0) return Crossing::Line;
        const QString shown = sheet_.text(m.top, m.left);
        if (shown.trimmed().isEmpty()) return Crossing::None;
        const double width = columnsWidth(sheet_, m.left, m.right);
        const double line = textWidthInCharacters(shown, cell->style->font);
        const int align = cell->style->horizontalAlignment;
        const double start = align == xlLeft ? kPadding : align == xlCenter ? (width - line) / 2 : width - kPadding - line;
        const double edge = columnsWidth(sheet_, m.left, at - 1);
        if (start + line <= edge + kClear) return Crossing::None;
        // A line wholly past the edge of a block the sheet keeps whole is crossed too: it prints
        // whole, but on a page its cell does not start on, which then holds no figure of its own
        // unless it holds columns past the block.
        if (start >= edge - kClear) return inBlock(m) ? Crossing::PastInBlock : Crossing::None;
        return Crossing::Line;
    }
    bool inBlock(const Rect& m) const {
        const auto& blocks = sheet_.pageSetup().columnBlocks;
        return std::any_of(blocks.begin(), blocks.end(), [&](const std::pair<int, int>& b) { return b.first <= m.left && m.right <= b.second; });
    }
    const Worksheet& sheet_;
    Rect area_;
    mutable std::map<int, bool> known_;
};

// The column breaks moved off the edges a figure prints across, the bands as many: a crossed break
// goes to the first start of a unit after it whose band still holds its columns (the figure kept
// whole on the page it starts on), else to the last start before it; a band that then starts
// earlier ends where it still holds its columns. A band holds what its page holds, or as much as
// it held before. The first band gives up no column: the forms lay their heading out on it (up to
// headingRight, which it keeps). Where the bands so moved run past their count, the later ones
// are laid anew, each as full as its page allows; the breaks as they were where that takes a band
// more.
std::vector<int> breaksClearOfFigures(const ColumnPixels& pixels, const std::vector<int>& breaks, const std::vector<std::pair<int, int>>& units,
                                    double page, int headingRight, const CrossedEdges& crossed) {
    if (std::none_of(breaks.begin(), breaks.end(), std::cref(crossed))) return breaks;
    const int first = units.front().first, last = units.back().second;
    const double later = pixels.laterPage(page);
    std::vector<int> starts;
    for (const auto& unit : units) starts.push_back(unit.first);
    // What band b may hold: its page, or what it held as planned.
    const auto roomOf = [&](size_t b) {
        const int from = b == 0 ? first : breaks[b - 1], to = b < breaks.size() ? breaks[b] - 1 : last;
        return std::max(b == 0 ? page : later, pixels.of(from, to));
    };
    std::vector<int> moved;
    int from = first;
    for (size_t b = 0; b < breaks.size(); ++b) {
        const double room = roomOf(b);
        const auto clear = [&](int at) {
            return at > from && (b > 0 || at > headingRight) && pixels.of(from, at - 1) <= room && !crossed(at);
        };
        int at = breaks[b];
        if (!clear(at)) {
            const int next = b + 1 < breaks.size() ? breaks[b + 1] : last + 1;
            const auto afterEnd = std::lower_bound(starts.begin(), starts.end(), next);
            const auto after = std::find_if(std::upper_bound(starts.begin(), starts.end(), at), afterEnd, clear);
            const auto beforeEnd = std::make_reverse_iterator(std::upper_bound(starts.begin(), starts.end(), from));
            const auto before = std::find_if(std::make_reverse_iterator(std::lower_bound(starts.begin(), starts.end(), at)), beforeEnd, clear);
            if (after != afterEnd) at = *after;
            else if (before != beforeEnd && b > 0) at = *before;
            else break;
        }
        moved.push_back(at);
        from = at;
    }
    if (moved.size() == breaks.size() && pixels.of(from, last) <= roomOf(breaks.size())) return moved;
    if (moved.empty()) return breaks;
    // Else the later bands each as full as its page allows, from the first band's end, where they
    // take no more bands.
    std::vector<int> fullest{moved.front()};
    for (from = moved.front(); fullest.size() <= breaks.size() && pixels.of(from, last) > later; from = fullest.back()) {
        std::optional<int> end;
        for (auto at = std::upper_bound(starts.begin(), starts.end(), from); at != starts.end() && pixels.of(from, *at - 1) <= later; ++at)
            if (!crossed(*at)) end = *at;
        if (!end) return breaks;
        fullest.push_back(*end);
    }
    return fullest.size() <= breaks.size() ? fullest : breaks;
}

// Whether every figure the breaks cross (columns first..last parted at them) prints whole on the
// page after its cell's, in a block of columns kept whole where that costs no band: its line
// wholly past the break, and the pages on either side holding columns beyond the block, so that
// each holds figures of its own. Kept whole there, the pair of expense columns whose figure stood
// in its second column took OKUD of 23 dishes a band more.
bool blockFiguresPrintWhole(const std::vector<int>& breaks, int first, int last, const CrossedEdges& crossed) {
    for (size_t k = 0; k < breaks.size(); ++k) {
        if (!crossed(breaks[k])) continue;
        const std::optional<std::pair<int, int>> figures = crossed.passedBlockFigures(breaks[k]);
        const int bandStart = k > 0 ? breaks[k - 1] : first, bandEnd = k + 1 < breaks.size() ? breaks[k + 1] - 1 : last;
        if (!figures || figures->first <= bandStart || figures->second >= bandEnd) return false;
    }
    return true;
}

// The last column the texts of rows first..last reach: a merged area's last column, or the
// empty cells a text not aligned right runs on over to its right; 0 for none.
int textsRight(const Worksheet& sheet, int first, int last, const Rect& area) {
    int right = 0;
    sheet.forEachCell({first, area.left, last, area.right}, [&](int row, int column, const Cell& cell) {
        if (!cell.hasContent()) return;
        int end = column;
        if (const auto m = sheet.mergeAt(row, column)) {
            end = m->right;
        } else if (!cell.style->wrapText && cell.style->orientation == 0 && cell.style->horizontalAlignment != xlRight) {
            // A text aligned right runs on to its left, never past its own column.
            const double width = textWidthInCharacters(sheet.text(row, column), cell.style->font);
            while (end < area.right && columnsWidth(sheet, column, end) < width) {
                const Cell* next = sheet.cell(row, end + 1);
                if ((next && next->hasContent()) || sheet.mergeAt(row, end + 1)) break;
                ++end;
            }
        }
        right = std::max(right, end);
    });
    return right;
}

// The columns each text of the closing rows (the signatures) prints over, right of the repeated
// columns: a page across never parts one. None for a sheet without closing rows.
std::vector<std::pair<int, int>> closingTexts(const Worksheet& sheet, const Rect& area) {
    const PageSetup& p = sheet.pageSetup();
    std::vector<std::pair<int, int>> spans;
    if (!p.closingRows) return spans;
    const int titles = p.printTitleColumns ? p.printTitleColumns->second : 0;
    sheet.forEachCell({p.closingRows->first, std::max(area.left, titles + 1), p.closingRows->second, area.right},
                      [&](int row, int column, const Cell& cell) {
                          if (cell.hasContent()) spans.push_back(shownColumns(sheet, row, column));
                      });
    return spans;
}

// The pages down the rows of the area take at the scale, as keepMergedBlocksWhole lays them.
int pagesDown(const Worksheet& sheet, const Rect& area, double scale);

// The zoom and column breaks fitReadably gives a sheet; none for a sheet it leaves as it is.
struct ReadableLayout {
    int zoom = 100, smallestZoom = 100;  // the zoom taken, and the smallest whose type is readable
    std::vector<int> columnBreaks;
};

// What a band of columns holds at the zoom, in pixels at full size: the page's width, its margin kept.
double pageColumnPixels(const PageSetup& p, int zoom) { return bandPagePixels(p, zoom / 100.0); }

// Whether the sheet asks to fit its width to one page, which readableLayout may undo.
bool fitsOnePageWide(const PageSetup& p) { return p.fitToPage && p.fitToPagesWide == 1; }

// The blocks of columns laid after a first band of columns first..last, kept whole: a block that
// starts on it and runs past its end starts after it, as the band parted it.
void keepFirstBand(std::vector<std::pair<int, int>>& blocks, int first, int last) {
    for (auto& block : blocks)
        if (block.first > first && block.first <= last && block.second > last) block.first = last + 1;
    blocks.emplace_back(first, last);
}

// zoom: the scale to lay the columns out at, instead of the one that takes the fewest bands.
// firstBand: the last column the first band holds at least, whole, as it holds the form's heading
// (the first band of another scale, which the form placed its heading on).
std::optional<ReadableLayout> readableLayout(const Worksheet& sheet, const Rect& area, std::optional<int> zoom = std::nullopt,
                                             std::optional<int> firstBand = std::nullopt) {
    const PageSetup& p = sheet.pageSetup();
    if (!fitsOnePageWide(p)) return std::nullopt;
    if (area.right < area.left || area.bottom < area.top) return std::nullopt;
    const double size = smallestFontSize(sheet, area);
    // Fitted to its width, the sheet prints its smallest type readably, or at full size. A type
    // set smaller than readable prints at its own size: the sheet spreads at full size rather than
    // shrink it further to one page.
    const double fit = printScale(sheet, area.left, area.right);
    if (fit * size >= kMinPrintedPoints || fit >= 1 || (size < kMinPrintedPoints && !p.typeAsChosen)) return std::nullopt;
    // The form's own heading above its repeated rows (approval, title, institution, codes) stays
    // on the first page across, never cut by a break, where a page holds it; with the blocks of
    // columns it shares a column with, whole, as a break may part neither.
    const int headingRight = [&] {
        const auto heading = tableHeadingRows(p);
        if (!heading || heading->first <= area.top) return 0;
        const int right = textsRight(sheet, area.top, heading->first - 1, area);
        if (right <= area.left) return right;
        std::vector<std::pair<int, int>> blocks = p.columnBlocks;
        blocks.emplace_back(area.left, right);
        return columnUnits(blocks, area.left, area.right).front().second;
    }();
    // A sheet that parts its blocks for a band fewer parts no text of its signatures where keeping
    // it whole costs no band.
    const std::vector<std::pair<int, int>> closing =
        p.fewerBandsOverWholeBlocks ? closingTexts(sheet, area) : std::vector<std::pair<int, int>>{};
    ColumnPixels pixels(sheet);
    // The columns a figure of the table prints across, each with the one before it. The form's
    // heading above the table is left out: its figures are moved or narrowed to a page's edge
    // (keepHeadingFiguresWithinBands).
    const CrossedEdges crossed(sheet, area);
    const auto tableHeading = tableHeadingRows(p);
    const int tableTop = tableHeading ? std::max(area.top, tableHeading->first) : area.top;
    const CrossedEdges tableCrossed(sheet, {tableTop, area.left, area.bottom, area.right});
    std::vector<std::pair<int, int>> figures;
    for (int c = area.left + 1; c <= area.right; ++c)
        if (tableCrossed(c)) figures.emplace_back(c - 1, c);
    // The units of columns at a page's width: the blocks whole, or only the form's heading and
    // the texts of its closing rows; those figures' columns together where asked.
    const auto unitsOn = [&](double page, bool keepBlocks = true, bool keepClosing = true, bool keepFigures = false) {
        std::vector<std::pair<int, int>> blocks;
        if (keepBlocks) blocks = p.columnBlocks;
        if (keepFigures) blocks.insert(blocks.end(), figures.begin(), figures.end());
        if (headingRight > area.left && pixels.of(area.left, headingRight) <= page) blocks.emplace_back(area.left, headingRight);
        for (const auto& text : closing)
            if (keepClosing && pixels.of(text.first, text.second) <= page) blocks.push_back(text);
        if (firstBand) keepFirstBand(blocks, area.left, *firstBand);
        return columnUnits(blocks, area.left, area.right);
    };
    // The columns each alone, the heading whole, and the closing texts whole where that costs no band.
    const auto looseOn = [&](double page, bool keepFigures = false) {
        std::vector<std::pair<int, int>> loose = unitsOn(page, false, true, keepFigures);
        std::vector<std::pair<int, int>> looser = unitsOn(page, false, false, keepFigures);
        return columnBreaksFor(pixels, looser, page).size() < columnBreaksFor(pixels, loose, page).size() ? looser : loose;
    };
    // The smallest readable type: the fewest pages, across and down. Whole blocks of columns may
    // leave a page across that the width alone would not need: a scale down to type of
    // kMinTypePoints is taken where it saves that page.
    const int readable = std::min(100, int(std::ceil(kMinPrintedPoints / size * 100)));
    const int smallest = std::min(readable, int(std::ceil(kMinTypePoints / size * 100)));
    // A heading wider than the first page at the readable scale would be cut by a break (its
    // codes box, its approval): a scale down to type of kMinTypePoints that holds it is taken.
    const double heading = headingRight > area.left ? pixels.of(area.left, headingRight) : 0;
    int largest = readable;
    while (largest > smallest && heading > pageColumnPixels(p, largest)) --largest;
    if (heading > pageColumnPixels(p, largest)) largest = readable;  // none holds it: as before
    ReadableLayout layout;
    layout.zoom = zoom.value_or(largest);
    layout.smallestZoom = smallest;
    // The breaks at a page's width: the blocks whole where that takes no band more, moved off the
    // edges a figure prints across.
    // Where no such break clears every figure of the table, the bands counted by parting the
    // columns a figure prints across are ones no break reaches: those columns are kept together
    // and the bands laid again, a band more rather than a figure printed cut. Breaks that only part
    // blocks whose figures stand wholly past them stay where that band more is saved: those figures
    // print whole (blockFiguresPrintWhole).
    const auto breaksOn = [&](double page) {
        const int keptHeading = std::max(headingRight > area.left && pixels.of(area.left, headingRight) <= page ? headingRight : 0,
                                         firstBand.value_or(0));
        const auto laidOut = [&](bool keepFigures) {
            const std::vector<std::pair<int, int>> loose = looseOn(page, keepFigures);
            const std::vector<int> parted = partedColumnBreaks(pixels, unitsOn(page, true, true, keepFigures), loose, page, p.fullBandsForWholeBlocks);
            return breaksClearOfFigures(pixels, parted, loose, page, keptHeading, crossed);
        };
        const auto cutsAFigure = [&](const std::vector<int>& breaks) { return std::any_of(breaks.begin(), breaks.end(), std::cref(tableCrossed)); };
        const std::vector<int> laid = laidOut(false);
        if (p.figuresMovedOffBreaks || !cutsAFigure(laid)) return laid;
        std::vector<int> together = laidOut(true);
        if (cutsAFigure(together)) return laid;
        return together.size() > laid.size() && blockFiguresPrintWhole(laid, area.left, area.right, tableCrossed) ? laid : together;
    };
    // The fewest bands the columns take with the blocks whole, then breaks that cut no figure, then
    // the largest type. A sheet that would rather part its blocks for a band fewer counts first the
    // bands its blocks parted take.
    std::tuple<size_t, size_t, bool> fewest{std::numeric_limits<size_t>::max(), 0, true};
    for (int z = largest; !zoom && z >= smallest; --z) {
        const double page = pageColumnPixels(p, z);
        const std::vector<std::pair<int, int>> whole = unitsOn(page);
        const size_t wholeBreaks = columnBreaksFor(pixels, whole, page).size();
        const size_t bands =
            p.fewerBandsOverWholeBlocks ? partedColumnBreaks(pixels, whole, looseOn(page), page, p.fullBandsForWholeBlocks).size() : wholeBreaks;
        if (std::pair{bands, wholeBreaks} > std::pair{std::get<0>(fewest), std::get<1>(fewest)}) continue;
        const std::vector<int> laid = breaksOn(page);
        const std::tuple<size_t, size_t, bool> breaks{std::max(bands, laid.size()), wholeBreaks,
                                                      std::any_of(laid.begin(), laid.end(), std::cref(crossed))};
        if (breaks < fewest) {
            fewest = breaks;
            layout.zoom = z;
        }
    }
    layout.columnBreaks = breaksOn(pageColumnPixels(p, layout.zoom));
    // A first page across of the title columns alone prints no column of its own: the unit after
    // them is parted on it instead where that takes no page across more, at the scale taken.
    if (!layout.columnBreaks.empty() && layout.columnBreaks.front() == pixels.titlesEnd() + 1) {
        pixels.setPartsBesideTitles(true);
        std::vector<int> parted = breaksOn(pageColumnPixels(p, layout.zoom));
        if (parted.size() <= layout.columnBreaks.size()) layout.columnBreaks = std::move(parted);
    }
    return layout;
}

}  // namespace

double savedColumnWidth(double width) {
    // The writer keeps whole pixels of a 7-pixel digit, a column narrower than a character whole
    // pixels of 12 a character; the reader reads them to a hundredth.
    const double pixels = width < 1 ? kFileNarrowCharacterPixels : kFileDigitPixels;
    return std::round(std::floor(width * pixels + 0.5) / pixels * 100) / 100;
}

void settleColumnWidths(Worksheet& sheet) {
    std::vector<std::pair<int, double>> settled;
    for (const auto& [column, width] : sheet.columnWidths())
        if (const double saved = savedColumnWidth(width); saved != width) settled.emplace_back(column, saved);
    for (const auto& [column, width] : settled) sheet.setColumnWidth(column, width);
}

namespace {

// Whether a first band across ended before column `from` rather than after `to` keeps what the
// form placed on it: no text of its heading above the table shows in those columns, and no text of
// its signatures runs over the new edge (one that starts there goes whole onto the next page).
bool firstBandKeepsFormTexts(const Worksheet& sheet, const Rect& area, int from, int to) {
    const PageSetup& p = sheet.pageSetup();
    const auto heading = tableHeadingRows(p);
    if (!heading) return false;
    bool kept = true;
    const auto look = [&](int top, int bottom, const auto& moves) {
        sheet.forEachCell({top, area.left, bottom, area.right}, [&](int row, int column, const Cell& cell) {
            if (cell.hasContent() && moves(shownColumns(sheet, row, column))) kept = false;
        });
    };
    if (heading->first > area.top)
        look(area.top, heading->first - 1, [&](const std::pair<int, int>& shown) { return shown.first <= to && shown.second >= from; });
    if (p.closingRows)
        look(p.closingRows->first, p.closingRows->second, [&](const std::pair<int, int>& shown) { return shown.first < from && shown.second >= from; });
    return kept;
}

// The layout fitReadably gives the sheet: the readable one, at a smaller scale where whole rows
// leave a page down that their height alone would not need and that scale saves it in every band.
// A page across only widens then: the columns are laid out again at that scale, which may save a
// band too.
std::optional<ReadableLayout> finalLayout(const Worksheet& sheet, const Rect& area) {
    std::optional<ReadableLayout> layout = readableLayout(sheet, area);
    if (!layout || layout->smallestZoom >= layout->zoom) return layout;
    const int down = pagesDown(sheet, area, layout->zoom / 100.0);
    if (pagesDown(sheet, area, layout->smallestZoom / 100.0) >= down) return layout;
    for (int zoom = layout->zoom - 1; zoom >= layout->smallestZoom; --zoom)
        if (pagesDown(sheet, area, zoom / 100.0) < down) {
            // Taken where it saves a band, parts no figure merged over columns, and keeps on the
            // first band across what the form placed there (its heading, its signatures). A form
            // that moves its figures off the pages' edges (figuresMovedOffBreaks) moves those of
            // its heading above the table onto their pages itself: only a figure of the table
            // holds its breaks back. A first band that ends earlier at that scale keeps what the
            // form placed there where the columns it gives up show none of it: OKUD of 20 dishes
            // at 24 points, its dish columns in blocks of six, kept the larger scale's 7 columns a
            // band at the smaller one, which holds 8, 21 bands for 19. One that gives up some of it
            // keeps the larger scale's first band, the later bands laid at the smaller scale: the
            // products printout of 35 products at 23,5 points kept the larger scale's three
            // products a band where three and a half fit, 12 bands for 11.
            const std::vector<int> breaks = layout->columnBreaks;
            const auto givesUpFormTexts = [&](const std::vector<int>& laid) {
                return !laid.empty() && !breaks.empty() && laid.front() < breaks.front() &&
                       !firstBandKeepsFormTexts(sheet, area, laid.front(), breaks.front() - 1);
            };
            layout = readableLayout(sheet, area, zoom);
            if (givesUpFormTexts(layout->columnBreaks)) layout = readableLayout(sheet, area, zoom, breaks.front() - 1);
            const std::vector<int>& laid = layout->columnBreaks;
            const PageSetup& p = sheet.pageSetup();
            const auto heading = tableHeadingRows(p);
            const int movedAbove = p.figuresMovedOffBreaks && heading ? heading->first : 0;
            const auto partsAFigure = [&](int at) {
                const auto& merges = sheet.merges();
                return std::any_of(merges.begin(), merges.end(), [&](const Rect& m) {
                    return m.bottom >= movedAbove && m.left < at && at <= m.right && isFigure(sheet.cell(m.top, m.left));
                });
            };
            if (laid.size() >= breaks.size() || std::any_of(laid.begin(), laid.end(), partsAFigure) || givesUpFormTexts(laid))
                layout->columnBreaks = breaks;
            break;
        }
    return layout;
}

}  // namespace

int bandsNeeded(const Worksheet& sheet) {
    const PageSetup& p = sheet.pageSetup();
    if (fitsOnePageWide(p)) return 1;
    const Rect area = printedArea(sheet);
    const double digit = standardDigitPixels(), page = bandPagePixels(p, p.zoom / 100.0);
    const double titles = p.printTitleColumns ? printedPixels(sheet, p.printTitleColumns->first, p.printTitleColumns->second) : 0;
    int bands = 1;
    double used = 0, room = page;
    for (int c = area.left; c <= area.right; ++c) {
        const double width = columnPrintedPixels(sheet, c, digit);
        if (used > 0 && used + width > room) {
            ++bands;
            used = 0;
            room = page - titles;
        }
        used += width;
    }
    return bands;
}

void fitReadably(Worksheet& sheet) {
    if (!fitsOnePageWide(sheet.pageSetup())) return;
    const std::optional<ReadableLayout> layout = finalLayout(sheet, printedArea(sheet));
    if (!layout) return;
    PageSetup& p = sheet.pageSetup();
    p.fitToPage = false;
    p.zoom = layout->zoom;
    p.columnBreaks = layout->columnBreaks;
}

namespace {

// The bands columns area.left..area.right print in, parted at the column breaks.
std::vector<std::pair<int, int>> bandsAtBreaks(const Rect& area, const std::vector<int>& breaks) {
    std::vector<std::pair<int, int>> bands;
    int first = area.left;
    for (const int at : breaks)
        if (at > first && at <= area.right) {
            bands.emplace_back(first, at - 1);
            first = at;
        }
    bands.emplace_back(first, std::max(first, area.right));
    return bands;
}

// The parts of the columns left..right that the column breaks part, in order.
std::vector<std::pair<int, int>> partsAtBreaks(const std::vector<int>& breaks, int left, int right) {
    std::vector<std::pair<int, int>> parts;
    for (const int at : breaks)
        if (left < at && at <= right) {
            parts.emplace_back(left, at - 1);
            left = at;
        }
    parts.emplace_back(left, right);
    return parts;
}

}  // namespace

std::vector<std::pair<int, int>> plannedColumnBands(const Worksheet& sheet) {
    const Rect area = printedArea(sheet);
    const std::optional<ReadableLayout> layout = readableLayout(sheet, area);
    return bandsAtBreaks(area, layout ? layout->columnBreaks : sheet.pageSetup().columnBreaks);
}

std::pair<int, int> shownColumns(const Worksheet& sheet, int row, int column) {
    if (const auto m = sheet.mergeAt(row, column)) return {m->left, m->right};
    const Cell* cell = sheet.cell(row, column);
    if (!cell || cell->value.typeId() != QMetaType::QString) return {column, column};
    // One character of room for the cell's padding.
    const double needed = textWidthInCharacters(cell->value.toString(), cell->style->font) + 1;
    const int align = cell->style->horizontalAlignment;
    int left = column, right = column;
    for (bool grow = true; grow && columnsWidth(sheet, left, right) < needed;) {
        grow = false;
        if (align != xlRight && right < kMaxColumns) grow = bool(++right);
        if ((align == xlRight || align == xlCenter) && left > 1) grow = bool(--left);
    }
    return {left, right};
}

bool roomIsEmpty(const Worksheet& sheet, int firstRow, int lastRow, int first, int last) {
    bool empty = true;
    sheet.forEachCell({firstRow, 1, lastRow, kMaxColumns}, [&](int row, int column, const Cell& cell) {
        const std::optional<Rect> merged = sheet.mergeAt(row, column);
        if (!cell.hasContent() && !merged) return;
        const auto [left, right] = cell.hasContent() ? shownColumns(sheet, row, column) : std::pair{merged->left, merged->right};
        if (left <= last && right >= first) empty = false;
    });
    return empty;
}

double textsWidth(const Worksheet& sheet, int column, int firstRow, int lastRow) {
    double needed = 0;
    // One character of room for the cell's padding.
    for (int row = firstRow; row <= lastRow; ++row)
        needed = std::max(needed, textWidthInCharacters(sheet.text(row, column), sheet.styleAt(row, column).font) + 1);
    return needed;
}

int widenTextBox(Worksheet& sheet, int column, int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row)
        if (const auto m = sheet.mergeAt(row, column); m && m->left == column) sheet.unmerge(*m);
    const double needed = textsWidth(sheet, column, firstRow, lastRow);
    int right = column;
    while (columnsWidth(sheet, column, right) < needed && right < kMaxColumns) ++right;
    if (right > column)
        for (int row = firstRow; row <= lastRow; ++row) widenBoxRow(sheet, row, column, right);
    return right;
}

void widenBoxRow(Worksheet& sheet, int row, int column, int right) {
    const Rect was = sheet.mergeAt(row, column).value_or(Rect{row, column, row, column});
    // The box's frame goes with it: its lines above and below along the row, its right line,
    // drawn on the last cell it spanned, at the new right edge.
    const auto lines = sheet.styleAt(row, column).borders;
    const Border rightLine = sheet.styleAt(row, was.right).borders[SideRight];
    if (!was.singleCell()) sheet.unmerge(was);
    if (right <= column) return;
    sheet.applyStyle({row, column + 1, row, right}, [&](Style& s) {
        s.borders[SideTop] = lines[SideTop];
        s.borders[SideBottom] = lines[SideBottom];
    });
    sheet.applyStyle({row, right, row, right}, [&](Style& s) { s.borders[SideRight] = rightLine; });
    sheet.merge({row, column, row, right});
}

int firstColumnFor(const Worksheet& sheet, int last, double width, int leftmost) {
    int first = last;
    while (first > leftmost && columnsWidth(sheet, first, last) < width) --first;
    return first;
}

int lastColumnFor(const Worksheet& sheet, int first, double width, int rightmost) {
    int last = first;
    while (last < rightmost && columnsWidth(sheet, first, last) < width) ++last;
    return last;
}

void clearBlock(Worksheet& sheet, const Rect& area) {
    CopiedBlock empty;
    empty.source = area;
    sheet.paste(empty, area.top, area.left);
}

TakenTextBox takeTextBox(Worksheet& sheet, int firstRow, int lastRow, int captions, int column) {
    int right = column;
    for (int row = firstRow; row <= lastRow; ++row)
        if (const auto m = sheet.mergeAt(row, column)) right = std::max(right, m->right);
    TakenTextBox box;
    for (int row = firstRow; row <= lastRow; ++row)
        box.rows.emplace_back(sheet.copy({row, captions, row, captions}), sheet.copy({row, column, row, column}));
    box.whole = sheet.copy({firstRow, captions, lastRow, right});
    clearBlock(sheet, box.whole.source);
    return box;
}

double valuesWidth(const TakenTextBox& box) {
    double needed = 0;
    for (const auto& row : box.rows)
        for (const auto& [at, cell] : row.second.cells)
            if (at == std::pair{0, 0})
                // One character of room for the cell's padding, as textsWidth counts it.
                needed = std::max(needed, textWidthInCharacters(displayText(cell.value, cell.style->numberFormat), cell.style->font) + 1);
    return needed;
}

void placeTextBox(Worksheet& sheet, const TakenTextBox& box, int row, int column) {
    const int last = row + int(box.rows.size()) - 1;
    for (int r = row; r <= last; ++r) {
        sheet.paste(box.rows[size_t(r - row)].first, r, column - 1);
        sheet.paste(box.rows[size_t(r - row)].second, r, column);
    }
    widenTextBox(sheet, column, row, last);
    sheet.applyStyle({row, column, last, column}, [](Style& s) { s.horizontalAlignment = xlCenter; });
}

bool narrowMergeToText(Worksheet& sheet, int row, int column) {
    const std::optional<Rect> merged = sheet.mergeAt(row, column);
    if (!merged) return false;
    const double needed = textsWidth(sheet, merged->left, merged->top, merged->top);
    int right = merged->left;
    while (right < merged->right && columnsWidth(sheet, merged->left, right) < needed) ++right;
    if (right == merged->right) return false;
    sheet.unmerge(*merged);
    if (right > merged->left || merged->bottom > merged->top) sheet.merge({merged->top, merged->left, merged->bottom, right});
    return true;
}

bool moveLeftOverEmpty(Worksheet& sheet, int firstRow, int lastRow, int first, int by) {
    if (by <= 0 || by >= first) return false;
    for (int row = firstRow; row <= lastRow; ++row) {
        // The columns given up, first - by to first - 1, show no other text, in a row whose column
        // `first` is empty too: a text merged up to first - by lost its last column.
        int shownFrom = first, othersTo = 0;
        sheet.forEachCell({row, 1, row, first}, [&](int, int column, const Cell& cell) {
            if (!cell.hasContent()) return;
            const auto [left, right] = shownColumns(sheet, row, column);
            if (column == first) shownFrom = left;
            else othersTo = std::max(othersTo, right);
        });
        if (shownFrom - by <= othersTo) return false;
    }
    sheet.deleteCells({firstRow, first - by, lastRow, first - 1}, false);
    return true;
}

namespace {

// The rows that close the form kept on one page with the table's last rows above them: from the
// first row of the last merged block (or the last printed row) above the empty rows between them.
std::optional<std::pair<int, int>> closingBlock(const Worksheet& sheet, const std::map<int, int>& blocks) {
    const auto closing = sheet.pageSetup().closingRows;
    if (!closing) return std::nullopt;
    int top = closing->first - 1;
    const auto empty = [&](int row) {
        bool any = false;
        sheet.forEachCell({row, 1, row, kMaxColumns}, [&](int, int, const Cell& cell) { any = any || printed(cell); });
        return !any;
    };
    while (top > 1 && empty(top)) --top;
    for (const auto& [first, last] : blocks)
        if (first <= top && top <= last) top = first;
    return std::pair{top, closing->second};
}

// The words of a turned text wrapped across `across` points that a part holds from its first, the
// most whose height in the lines its columns hold it `holds`, as turnedTextInPieces shares them.
qsizetype firstWordsHeld(const QStringList& words, const Style& style, double across, const std::function<bool(double)>& holds) {
    qsizetype to = 0;
    while (to < words.size() && holds(turnedTextWrappedPoints(words.mid(0, to + 1).join(u' '), style, across))) ++to;
    return to;
}

// The points the parts of a turned text grow by where a page starting at `at` parts it: the part
// before `at`, within its page's `spare` points, and the part from `at`, which the page it starts
// then holds that much less of.
struct TurnedPartGrowth {
    double above = 0, below = 0;
};

// How the parts of turned text `m` grow where a page starting at `at` parts it, its page leaving
// `spare` points under the part before: the least the next page holds less of to show the text
// as partsShowingText does, no part shorter than it needs. Wrapped, the text shows in the lines
// its columns hold, as fitTextHeights gave its rows (a part as tall as its longest word alone
// prints it in more lines, over the next column): whole in the part before where its page has the
// room, else whole in the part after, else its words shared between them in their order
// (turnedTextInPieces), whichever takes least; else, and where no row may grow to that, a part
// as tall as its longest word. The part that grows grows in its last row.
TurnedPartGrowth turnedPartPlan(const Worksheet& sheet, const Rect& m, const Cell& cell, int at, double spare) {
    const QString shown = sheet.text(m.top, m.left);
    const Style& style = *cell.style;
    const double above = rowsPoints(sheet, m.top, at - 1), below = rowsPoints(sheet, at, m.bottom);
    const auto growth = [&](int row, double part, double need) {
        return std::max(0.0, wholePixelsUp(rowPoints(sheet, row) + need - part) - rowPoints(sheet, row));
    };
    const auto mayGrow = [&](int row, double by) { return rowPoints(sheet, row) + by <= Worksheet::kMaxRowHeight; };
    // Grown to `need`: the part before where it is the taller and its page has the room, else the one after.
    const auto grownTo = [&](double need) -> std::optional<TurnedPartGrowth> {
        if (above >= need || below >= need) return TurnedPartGrowth{};
        if (const double by = growth(at - 1, above, need); above >= below && by <= spare && mayGrow(at - 1, by)) return TurnedPartGrowth{by, 0};
        if (const double by = growth(m.bottom, below, need); mayGrow(m.bottom, by)) return TurnedPartGrowth{0, by};
        return std::nullopt;
    };
    const double word = turnedWordPoints(shown, style.font);
    if (style.wrapText) {
        const double across = areaAcross(sheet, m);
        std::optional<TurnedPartGrowth> plan = grownTo(turnedTextWrappedPoints(shown, style, across));
        if (plan && plan->below <= 0) return *plan;
        const QStringList words = turnedWords(shown);
        // The part before grows within its page's room, in whole pixels, as a reader lays its rows.
        const auto heldAbove = [&](double need) {
            const double by = growth(at - 1, above, need);
            return by <= spare && mayGrow(at - 1, by);
        };
        const qsizetype held = firstWordsHeld(words, style, across, heldAbove);
        if (held > 0 && held < words.size()) {
            const double first = turnedTextWrappedPoints(words.mid(0, held).join(u' '), style, across);
            const double rest = turnedTextWrappedPoints(words.mid(held).join(u' '), style, across);
            const TurnedPartGrowth shared{growth(at - 1, above, first), growth(m.bottom, below, rest)};
            if (mayGrow(m.bottom, shared.below) && (!plan || shared.below < plan->below)) plan = shared;
        }
        if (plan) return *plan;
    }
    return grownTo(word).value_or(TurnedPartGrowth{});
}

}  // namespace

// The points the part of each turned text that a page starting at `at` starts with must grow by
// to show it (turnedPartPlan): a shorter part prints its longest word broken inside
// ("витаминизирова/нный"), or its lines over the next column. As partsShowingText does, the
// part before `at` grows where its page has the room (`spare` points under it), else the part
// after, and the page it starts then holds that much less.
double turnedPartGrowth(const Worksheet& sheet, int at, double spare) {
    double growth = 0;
    for (const Rect& m : sheet.merges()) {
        if (m.top >= at || m.bottom < at) continue;
        const Cell* cell = sheet.cell(m.top, m.left);
        if (!cell || !cell->hasContent() || cell->style->orientation == 0) continue;
        const TurnedPartGrowth plan = turnedPartPlan(sheet, m, *cell, at, spare);
        spare -= plan.above;
        growth += plan.below;
    }
    return growth;
}

namespace {

// The rows of a sheet laid on pages down by keepMergedBlocksWhole's rule: a page starts at the
// form's own break, before a block that would run over the page's end, and where a row would.
// `starts` holds each page's first row, `added` the breaks the rule made (each one the reader
// would make itself too, unless it keeps a block whole).
struct BlockPages {
    std::vector<int> starts, added, blockBreaks;
};

// Where the table of a form starts (under its repeated heading rows) and where its closing block
// starts and ends (0 for none): a block is parted rather than leave a page of headings alone, never
// the closing one.
struct TableRows {
    int first = 0, closing = 0, closingEnd = 0;
};

// What a sheet's rows are laid by at a scale: its printed rows, the room of its first page and of
// a later one (under the repeated rows), the blocks kept whole (the closing one among them), the
// form's own breaks and its table.
struct RowModel {
    Rect area;
    double first = 0, later = 0;
    std::map<int, int> blocks;
    std::vector<int> manual;
    TableRows table;
    std::set<int> unparted;  // the blocks, by their first row, that move whole: those the sheet keeps whole
    int titlesFirst = 0;     // the first repeated row: a page starting there shows them as rows, with `first`'s room
    std::optional<std::pair<int, int>> heading = std::nullopt;  // the heading printed once that may part at its captions
    // The room of a page starting at `row`, the first excepted.
    double roomFrom(int row) const { return row == titlesFirst ? first : later; }
    // Whether the block starting at `row` is moved whole to the next page, never parted.
    bool keptWhole(int row) const { return row == table.closing || unparted.count(row) > 0; }
};

// The first row of the block that holds `row` (the row itself when none does).
int blockStartAt(const std::map<int, int>& blocks, int row) {
    auto it = blocks.upper_bound(row);
    if (it == blocks.begin()) return row;
    --it;
    return it->first < row && row <= it->second ? it->first : row;
}

// The closing rows taller than a page are parted between their own blocks of rows: the first of
// them (a signatory) is kept with the table's last rows, where a page holds both, so that the
// closing rows never start a page of their own under the table.
void keepTableWithClosingStart(const Worksheet& sheet, RowModel& m, const std::pair<int, int>& closing) {
    const PageSetup& p = sheet.pageSetup();
    const auto first = std::find_if(p.rowBlocks.begin(), p.rowBlocks.end(),
                                    [&](const std::pair<int, int>& b) { return b.first == p.closingRows->first; });
    if (first == p.rowBlocks.end() || closing.first >= first->first || rowsPoints(sheet, closing.first, first->second) > m.later)
        return;
    m.blocks.erase(m.blocks.lower_bound(closing.first), m.blocks.upper_bound(first->second));
    m.blocks.emplace(closing.first, first->second);
}

bool partsHoldTheirLines(const Worksheet& sheet, int at, double spare = 0);

// How the rows' model keeps the closing rows that no page holds with the table's last block: the
// first of them with that block (WithTable), where they fall (Free), or whole with the last rows
// of that block a page holds with them (WithLastRows, see laterClosingFirst).
enum class ClosingKept { WithTable, Free, WithLastRows };

// A closing block taller than a page with the whole of the table's last merged block (the totals
// under their turned caption) may take the last rows of that block it has room for instead, the
// most that a page holds with it whole: kept from the block's first row, the signatories would
// start a page of their own under the table however short they are (parted over the pages
// across). The rows above it stay a block of their own. None where no row of the table fits.
std::optional<int> laterClosingFirst(const Worksheet& sheet, const RowModel& m, const std::pair<int, int>& closing) {
    const int signatures = sheet.pageSetup().closingRows->first;
    for (int r = closing.first + 1; r < signatures; ++r)
        if (partsHoldTheirLines(sheet, r) && rowsPoints(sheet, r, closing.second) + turnedPartGrowth(sheet, r, 0) <= m.roomFrom(r))
            return r;
    return std::nullopt;
}

RowModel rowModel(const Worksheet& sheet, const Rect& area, double scale, ClosingKept kept = ClosingKept::WithTable) {
    const PageSetup& p = sheet.pageSetup();
    RowModel m{area, 0, pageRowPoints(sheet, scale), {}, p.rowBreaks, {}, {}};
    m.first = m.later;
    if (p.printTitleRows && p.printTitleRows->first >= area.top) {  // the first page shows them once, as rows
        m.first += rowsPoints(sheet, p.printTitleRows->first, p.printTitleRows->second);
        m.titlesFirst = p.printTitleRows->first;
    }
    m.blocks = wholeBlocks(sheet, area, m.later);
    auto closing = closingBlock(sheet, m.blocks);
    if (kept == ClosingKept::WithLastRows && closing && rowsPoints(sheet, closing->first, closing->second) > m.roomFrom(closing->first) &&
        m.blocks.count(closing->first))
        if (const auto later = laterClosingFirst(sheet, m, *closing)) {
            m.blocks[closing->first] = *later - 1;
            closing->first = *later;
        }
    // A closing block that starts at the repeated rows shows them as rows, with the first page's room.
    if (closing && rowsPoints(sheet, closing->first, closing->second) <= m.roomFrom(closing->first)) {
        m.blocks.erase(m.blocks.lower_bound(closing->first), m.blocks.upper_bound(closing->second));
        m.blocks.emplace(closing->first, closing->second);
        m.table.closing = closing->first;
        m.table.closingEnd = closing->second;
    }
    m.table.first = p.printTitleRows ? p.printTitleRows->second + 1 : area.top;
    if (p.headingPartedAtCaptions && !p.printTitleRows) m.heading = p.headingRows;
    if (closing && !m.table.closing && kept == ClosingKept::WithTable) keepTableWithClosingStart(sheet, m, *closing);
    std::vector<std::pair<int, int>> whole = p.rowBlocks;
    if (m.titlesFirst > 0) whole.push_back(*p.printTitleRows);
    for (const auto& [first, last] : whole)
        if (const int start = blockStartAt(m.blocks, std::max(first, area.top)); m.blocks.count(start) && m.blocks.at(start) >= last)
            m.unparted.insert(start);
    return m;
}

// Which merged areas within a block parted at a page's end are kept whole: none, the smallest
// that the page's end would cut, or the largest.
enum class Kept { None, Smallest, Largest };

// The row a block first..last parted at a page's end starts the next page at: the first that
// `room` does not hold, moved up to the start of the merged areas within the block that it would
// cut, as `kept` says: of the smallest, or of all of them.
int partingRow(const Worksheet& sheet, int first, int last, double room, Kept kept) {
    int row = first;
    for (double used = 0; row <= last && used + rowPoints(sheet, row) <= room; ++row) used += rowPoints(sheet, row);
    if (kept == Kept::Smallest) {
        int top = 0;  // the start of the smallest area the row cuts
        for (const Rect& m : sheet.merges())
            if (m.top > first && m.top < row && row <= m.bottom) top = std::max(top, m.top);
        return top > 0 ? top : row;
    }
    for (bool moved = kept == Kept::Largest; moved;) {
        moved = false;
        for (const Rect& m : sheet.merges())
            if (m.top > first && m.top < row && row <= m.bottom) {
                row = m.top;
                moved = true;
            }
    }
    return row;
}

// The points text `text` of a cell written across over merged area `m` takes: its lines wrapped at
// its words in the area's columns (a word alone stays on its line: a reader breaks it inside only
// where it is wider than its cell), each a line of its type.
double linesAcrossPoints(const Worksheet& sheet, const Cell& cell, const QString& text, const Rect& m) {
    const bool wraps = cell.style->wrapText && isCaption(&cell) && text.trimmed().contains(u' ');
    const int lines = wraps ? std::max(1, wrappedLines(text, cell.style->font, columnsWidth(sheet, m.left, m.right))) : 1;
    return lines * cell.style->font.size * kOneLineSpacing;
}

}  // namespace

bool textWholeDownOnly(const Worksheet& sheet, const Rect& m) {
    const Cell* cell = sheet.cell(m.top, m.left);
    if (!cell || !cell->hasContent() || cell->style->orientation != 0) return false;
    const QString text = sheet.text(m.top, m.left);
    if (text.trimmed().isEmpty()) return false;
    const double need = linesAcrossPoints(sheet, *cell, text, m);
    for (int at = m.top + 1; at <= m.bottom; ++at)
        if (rowsPoints(sheet, m.top, at - 1) >= need && rowsPoints(sheet, at, m.bottom) >= need) return false;
    return true;
}

namespace {

// Whether merged area `m` is a caption written across among the rows of the table's heading
// printed once, where the sheet lets them part (PageSetup::headingPartedAtCaptions): parted at a
// page's end, the part that holds its lines shows it and the other stays empty (partsShowingText),
// the heading's other part printing on the next page under it.
bool captionOfHeadingPrintedOnce(const Worksheet& sheet, const Cell& cell, const Rect& m) {
    const PageSetup& p = sheet.pageSetup();
    return p.headingPartedAtCaptions && !p.printTitleRows && p.headingRows && p.headingRows->first <= m.top &&
           m.bottom <= p.headingRows->second && cell.style->orientation == 0 && isCaption(&cell);
}

// Whether a page starting at row `at` leaves each text or figure written across that it parts
// whole on both pages: each part as tall as the lines it takes in its columns (partMergedTextsAtRowBreaks
// writes it in each). A shorter part would clip it, or, left empty, leave its rows' figures on a
// page with no name (a product's first row at a page's end). Turned captions parted get their
// room when parted (partsShowingText). A caption of the heading printed once needs one part that
// holds it, the other left empty: the part before `at` may grow into the `spare` points its page
// leaves under it (partsHolding grows it where the pages stay as they are).
bool partsHoldTheirLines(const Worksheet& sheet, int at, double spare) {
    for (const Rect& m : sheet.merges()) {
        if (m.top >= at || m.bottom < at) continue;
        const Cell* cell = sheet.cell(m.top, m.left);
        if (!cell || !cell->hasContent() || cell->style->orientation != 0) continue;
        const double need = linesAcrossPoints(sheet, *cell, sheet.text(m.top, m.left), m);
        const double above = rowsPoints(sheet, m.top, at - 1), below = rowsPoints(sheet, at, m.bottom);
        // A figure computed across rows is written once, in its own cell: parted, it prints in the
        // part above, which must hold its line (a copy below would count twice in the totals).
        if (!cell->formula.isEmpty()) {
            if (above < need) return false;
            continue;
        }
        if (captionOfHeadingPrintedOnce(sheet, *cell, m) ? std::max(above + spare, below) < need : std::min(above, below) < need) return false;
    }
    return true;
}

// How a block that runs over its page's end is laid: by the layout's rules (nextPageAt), or parted
// at the last row where its parts hold their lines, moved whole where none does: the tightest
// laying the rules allow, which nextPageAt weighs each of its decisions against.
enum class Parting { Rules, Latest };

BlockPages layBlocksFrom(const Worksheet& sheet, const RowModel& m, int from, double used, double page, Parting parting);

// The pages rows from..area.bottom take after the page they start on, which holds `used` points
// of its `room`, each block parted as late as its parts hold their lines: the fewest pages they
// can take laid by the layout's own rules (blocks kept whole, turned texts grown, no line clipped).
int pagesAfter(const Worksheet& sheet, const RowModel& m, int from, double used, double room) {
    return int(layBlocksFrom(sheet, m, from, used, room, Parting::Latest).starts.size()) - 1;
}

// The last row a block from r to `last` may be parted at where the page holds `room` more points of
// it, each part holding its lines; r (moved whole) where none may.
int latestPartingRow(const Worksheet& sheet, int r, int last, double room) {
    for (const Kept k : {Kept::None, Kept::Smallest, Kept::Largest})
        if (const int at = partingRow(sheet, r, last, room, k); at > r && partsHoldTheirLines(sheet, at, room - rowsPoints(sheet, r, at - 1)))
            return at;
    return r;
}

// Whether a page starting at row `r`, among the rows of the heading printed once that may part at
// its captions, cannot hold them from there on with the table's first row (a merged block of rows,
// as a product's name over its two) under them: it prints heading rows alone.
bool headingAloneFrom(const Worksheet& sheet, const RowModel& m, int r) {
    if (!m.heading || r < m.heading->first || r > m.heading->second) return false;
    const int first = m.heading->second + 1;
    const auto block = m.blocks.find(first);
    return rowsPoints(sheet, r, block != m.blocks.end() ? block->second : first) > m.roomFrom(r);
}

// The row the next page starts at where the block from r to `last` does not fit the room the page
// has left, `used` points of `page` taken. Moved whole, a block leaves that room empty: it is, where
// the room is less than a third of a page, the page holds more than headings and it costs no page
// down that the rest laid as tightly as the rules let it would not take. Else it is parted at the
// page's end, keeping whole the merged areas within it (the largest, else the smallest) where that
// costs no page either. A block is never parted where a part would clip a line of its type.
// Weighed against the tightest laying of the rest, and not against rows laid freely, the decisions
// together cost no page that the tightest laying avoids.
int nextPageAt(const Worksheet& sheet, const RowModel& m, int r, int last, double used, double page) {
    const int fewest = pagesAfter(sheet, m, r, used, page);
    const auto costless = [&](int at) {
        const double grown = turnedPartGrowth(sheet, at, page - used - rowsPoints(sheet, r, at - 1));
        return 1 + pagesAfter(sheet, m, at, grown, m.roomFrom(at)) <= fewest;
    };
    const bool whole = r > m.table.first && page - used < m.later / 3;
    const auto holds = [&](int at) { return partsHoldTheirLines(sheet, at, page - used - rowsPoints(sheet, r, at - 1)); };
    const int kept = partingRow(sheet, r, last, page - used, Kept::Largest);
    // Moved whole, a block of the heading may leave the next page heading rows alone, where parted
    // it leaves that page the table's first row under them.
    if (whole && headingAloneFrom(sheet, m, r))
        for (const Kept k : {Kept::Largest, Kept::Smallest, Kept::None})
            if (const int at = partingRow(sheet, r, last, page - used, k); at > r && holds(at) && !headingAloneFrom(sheet, m, at))
                return at;
    if (whole && costless(r)) return r;
    for (const Kept k : {Kept::Largest, Kept::Smallest, Kept::None})
        if (const int at = k == Kept::Largest ? kept : partingRow(sheet, r, last, page - used, k); at > r && costless(at) && holds(at))
            return at;
    // No parting takes as few pages: the block moves whole, unless that leaves the room empty.
    return whole || kept <= r || !holds(kept) ? r : kept;
}

// Rows from..area.bottom laid on pages, the first of them holding `used` points of its `page`.
// `starts` holds `from` and each later page's first row.
BlockPages layBlocksFrom(const Worksheet& sheet, const RowModel& m, int from, double used, double page, Parting parting) {
    const Rect& area = m.area;
    BlockPages pages{{from}, {}, {}};
    const auto newPage = [&](int r, bool block) {
        pages.starts.push_back(r);
        pages.added.push_back(r);
        if (block) pages.blockBreaks.push_back(r);
        used = 0;
        page = m.roomFrom(r);
    };
    int parted = 0;  // the row a block parted at this page's end starts the next page at
    double grown = 0;  // what the turned texts the parting leaves short grow by on that page
    for (int r = from; r <= area.bottom; ++r) {
        if (r > from && std::binary_search(m.manual.begin(), m.manual.end(), r)) {
            // A page the form starts inside a turned text's rows holds what its part there grows
            // by, as one a block parted at starts: counted from nought, a break moved up to fill
            // a page parted a dish's name whose part then found no room to show it in its lines.
            const double spare = page - used;
            pages.starts.push_back(r);
            page = m.roomFrom(r);
            used = turnedPartGrowth(sheet, r, spare);
            parted = 0;
        }
        if (r == parted) {
            newPage(r, true);
            used = grown;
            parted = 0;
        } else if (const auto block = m.blocks.find(r); block != m.blocks.end() && used > 0 &&
                                                        used + rowsPoints(sheet, r, block->second) > page) {
            // The closing block, and a block the sheet keeps whole, are never parted.
            const int at = m.keptWhole(r)                ? r
                           : parting == Parting::Latest ? latestPartingRow(sheet, r, block->second, page - used)
                                                         : nextPageAt(sheet, m, r, block->second, used, page);
            if (at > r) {
                parted = at;
                grown = turnedPartGrowth(sheet, at, page - used - rowsPoints(sheet, r, at - 1));
            } else {
                newPage(r, true);
            }
        }
        const double height = rowPoints(sheet, r);
        if (used > 0 && used + height > page) newPage(r, false);  // the reader's own break
        used += height;
    }
    return pages;
}

BlockPages layBlocks(const Worksheet& sheet, const RowModel& m) { return layBlocksFrom(sheet, m, m.area.top, 0, m.first, Parting::Rules); }

int lastPrintedRow(const Worksheet& sheet, int first, int last);

// The closing rows whole with the table's last rows (ClosingKept::WithLastRows) instead of as
// `laid` keeps them, where the sheet lets them (PageSetup::closingTakesLastRows), laid so they
// print on a page down of their own that this leaves them not, in no more pages down, and they
// print on every page across: a page across they leave blank would print the table's last rows
// on a page of its own.
RowModel closingWithLastRows(const Worksheet& sheet, const Rect& area, double scale, RowModel laid) {
    const PageSetup& p = sheet.pageSetup();
    if (!p.closingTakesLastRows) return laid;
    RowModel last = rowModel(sheet, area, scale, ClosingKept::WithLastRows);
    if (!last.table.closing) return laid;
    const std::vector<std::pair<int, int>> bands = bandsAtBreaks(area, p.columnBreaks);
    const bool everyBand = std::all_of(bands.begin(), bands.end(), [&](const std::pair<int, int>& band) {
        return !roomIsEmpty(sheet, p.closingRows->first, p.closingRows->second, band.first, band.second);
    });
    const int tableEnd = lastPrintedRow(sheet, laid.table.first, p.closingRows->first - 1);
    const BlockPages was = layBlocks(sheet, laid), then = layBlocks(sheet, last);
    const bool alone = was.starts.size() > 1 && was.starts.back() > tableEnd;
    return everyBand && alone && then.starts.back() <= tableEnd && then.starts.size() <= was.starts.size() ? last : laid;
}

// The rows' model at a scale: the closing rows' first block kept with the table's last rows
// where that takes no page down more than laying them freely; either way, the closing rows whole
// with the table's last rows instead where closingWithLastRows takes them.
RowModel closedRowModel(const Worksheet& sheet, const Rect& area, double scale) {
    RowModel kept = rowModel(sheet, area, scale);
    if (!sheet.pageSetup().closingRows || kept.table.closing) return kept;
    // Spread across pages, the table's last rows moved to a page of their own would take a page in
    // every band: the closing rows then start where they fall.
    RowModel free = rowModel(sheet, area, scale, ClosingKept::Free);
    const bool withTable =
        sheet.pageSetup().columnBreaks.empty() && layBlocks(sheet, kept).starts.size() <= layBlocks(sheet, free).starts.size();
    return closingWithLastRows(sheet, area, scale, withTable ? std::move(kept) : std::move(free));
}

// The first row of each page down the rows of the area take at the scale, as keepMergedBlocksWhole
// lays them.
std::vector<int> pageStartsDown(const Worksheet& sheet, const Rect& area, double scale) {
    return layBlocks(sheet, closedRowModel(sheet, area, scale)).starts;
}

int pagesDown(const Worksheet& sheet, const Rect& area, double scale) { return int(pageStartsDown(sheet, area, scale).size()); }

std::vector<int> rowBreaksWith(const Worksheet& sheet, int row, double more);

// The height part's last row takes to make the part `need` points tall, in whole pixels, where
// that keeps the pages down at `breaks`; none where it does not.
std::optional<double> grownLastRow(const Worksheet& sheet, const Rect& part, double need, const std::vector<int>& breaks) {
    const double row = rowPoints(sheet, part.bottom);
    const double grown = wholePixelsUp(row + need - rowsPoints(sheet, part.top, part.bottom));
    // A row grows no taller than a sheet keeps it: the part would show its text short.
    if (grown > Worksheet::kMaxRowHeight || rowBreaksWith(sheet, part.bottom, grown - row) != breaks) return std::nullopt;
    return grown;
}

// The parts of a text's merged area as tall as `need` marked to show it, else the one that grows
// to it while the pages down stay as they are, the tallest tried first; none where none can.
std::optional<std::vector<bool>> partsHolding(Worksheet& sheet, const std::vector<Rect>& parts, double need) {
    const auto height = [&](const Rect& r) { return rowsPoints(sheet, r.top, r.bottom); };
    std::vector<bool> shows(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) shows[i] = height(parts[i]) >= need;
    if (std::find(shows.begin(), shows.end(), true) != shows.end()) return shows;
    std::vector<size_t> order(parts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return height(parts[a]) > height(parts[b]); });
    const std::vector<int> breaks = rowBreaksWith(sheet, 0, 0);
    for (const size_t i : order)
        if (const std::optional<double> grown = grownLastRow(sheet, parts[i], need, breaks)) {
            sheet.setRowHeight(parts[i].bottom, *grown);
            shows[i] = true;
            return shows;
        }
    return std::nullopt;
}

// A turned text wrapped over `across` points of columns shared among the parts of its area, in its
// words' order: each part the most of the words left that it holds in the lines its columns hold,
// grown to them while the pages down stay as they are, the last part the rest. None where the last
// cannot hold them, or a part would show the text whole; the rows are then as they were. Each
// part's words, else.
std::optional<std::vector<QString>> turnedTextInPieces(Worksheet& sheet, const QString& shown, const Style& style,
                                                       const std::vector<Rect>& parts, double across) {
    const QStringList words = turnedWords(shown);
    const auto piece = [&](qsizetype from, qsizetype to) { return words.mid(from, to - from).join(u' '); };
    const auto need = [&](qsizetype from, qsizetype to) { return turnedTextWrappedPoints(piece(from, to), style, across); };
    const std::vector<int> breaks = rowBreaksWith(sheet, 0, 0);
    const auto holds = [&](const Rect& part, double points) {
        return rowsPoints(sheet, part.top, part.bottom) >= points || grownLastRow(sheet, part, points, breaks);
    };
    std::vector<std::pair<int, std::optional<double>>> grown;  // each row grown, with its height before
    const auto grow = [&](const Rect& part, double points) {
        if (rowsPoints(sheet, part.top, part.bottom) >= points) return;
        grown.emplace_back(part.bottom, sheet.rowHeight(part.bottom));
        sheet.setRowHeight(part.bottom, *grownLastRow(sheet, part, points, breaks));
    };
    std::vector<QString> pieces;
    qsizetype from = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        qsizetype to = from;
        while (to < words.size() && holds(parts[i], need(from, to + 1))) ++to;
        if (to == words.size()) break;
        if (to > from) grow(parts[i], need(from, to));
        pieces.push_back(piece(from, to));
        from = to;
    }
    if (pieces.size() + 1 == parts.size() && from > 0 && holds(parts.back(), need(from, words.size()))) {
        grow(parts.back(), need(from, words.size()));
        pieces.push_back(piece(from, words.size()));
        return pieces;
    }
    for (auto row = grown.rbegin(); row != grown.rend(); ++row) sheet.restoreRowHeight(row->first, row->second);
    return std::nullopt;
}

// What each part of a text's merged area parted at page breaks shows (nothing: an invalid value):
// the text where the part is as tall as what it shows needs. A turned text runs along its part's
// height, and a part shorter than its longest word would print the word broken inside
// ("Полдни/к"); a text or figure written across needs its line of type, which a shorter part (a
// product's row at a page's end under a large size) would clip. Such a part stays empty. Where no
// part is tall enough, the one that needs least grows to it while the pages down stay as they are
// (partsHolding); failing that, the tallest shows it. A turned text wrapped in its columns shows
// where a part holds it in the lines they hold, or grows to them so: a part as tall as its longest
// word alone wraps it in more lines than its columns hold, the last ones clipped («…и с и» printed
// «иси»). Where none can, its words are shared among the parts that so hold them, in their order
// (turnedTextInPieces); only where they cannot either, a part as tall as its longest word shows it.
std::vector<QVariant> partsShowingText(Worksheet& sheet, const Cell& text, const QString& shown, const std::vector<Rect>& parts) {
    const auto valuesWhere = [&](const std::vector<bool>& shows) {
        std::vector<QVariant> values(parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            if (shows[i]) values[i] = text.value;
        return values;
    };
    const bool turned = text.style->orientation != 0;
    if (turned && text.style->wrapText && !parts.empty()) {
        const double across = areaAcross(sheet, parts.front());
        if (const std::optional<std::vector<bool>> whole = partsHolding(sheet, parts, turnedTextWrappedPoints(shown, *text.style, across)))
            return valuesWhere(*whole);
        if (const std::optional<std::vector<QString>> pieces = turnedTextInPieces(sheet, shown, *text.style, parts, across)) {
            std::vector<QVariant> values(parts.size());
            for (size_t i = 0; i < parts.size(); ++i)
                if (!(*pieces)[i].isEmpty()) values[i] = (*pieces)[i];
            return values;
        }
    }
    // A caption of the heading printed once shows in the parts that hold its lines, else in the one
    // grown to them while the pages stay as they are: a shorter part would print it clipped.
    const Rect area = parts.empty() ? Rect{} : Rect{parts.front().top, parts.front().left, parts.back().bottom, parts.back().right};
    if (!turned && !parts.empty() && captionOfHeadingPrintedOnce(sheet, text, area))
        if (const std::optional<std::vector<bool>> shows = partsHolding(sheet, parts, linesAcrossPoints(sheet, text, shown, area)))
            return valuesWhere(*shows);
    const double need = turned ? turnedWordPoints(shown, text.style->font) : text.style->font.size * kOneLineSpacing;
    if (const std::optional<std::vector<bool>> shows = partsHolding(sheet, parts, need)) return valuesWhere(*shows);
    std::vector<bool> shows(parts.size());
    const auto tallest = std::max_element(parts.begin(), parts.end(), [&](const Rect& a, const Rect& b) {
        return rowsPoints(sheet, a.top, a.bottom) < rowsPoints(sheet, b.top, b.bottom);
    });
    if (tallest != parts.end()) shows[size_t(tallest - parts.begin())] = true;
    return valuesWhere(shows);
}

// The parts the page breaks down part merged area `m` into, from its first row.
std::vector<Rect> partsAtBreaks(const Rect& m, const std::vector<int>& breaks) {
    std::vector<Rect> parts;
    int top = m.top;
    for (const int at : breaks)
        if (m.top < at && at <= m.bottom) {
            parts.push_back({top, m.left, at - 1, m.right});
            top = at;
        }
    parts.push_back({top, m.left, m.bottom, m.right});
    return parts;
}

// The points row `row` may grow by with the reader's pages down as they are, in whole pixels.
double spareUnder(const Worksheet& sheet, int row) {
    const std::vector<int> breaks = rowBreaksWith(sheet, 0, 0);
    int low = 0, high = int(Worksheet::kMaxRowHeight / kPointsPerPixel);  // in pixels: `low` keeps them
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (rowBreaksWith(sheet, row, mid * kPointsPerPixel) == breaks) low = mid;
        else high = mid - 1;
    }
    return low * kPointsPerPixel;
}

// Grows the last rows of a turned text's two parts as `plan` says, where that keeps the pages
// down as they are; whether they are as planned.
bool growAsPlanned(Worksheet& sheet, const std::vector<Rect>& parts, const TurnedPartGrowth& plan) {
    if (plan.above <= 0 && plan.below <= 0) return true;
    const std::vector<int> breaks = rowBreaksWith(sheet, 0, 0);
    const int first = parts.front().bottom, last = parts.back().bottom;
    const std::optional<double> wasFirst = sheet.rowHeight(first), wasLast = sheet.rowHeight(last);
    if (plan.above > 0) sheet.setRowHeight(first, rowPoints(sheet, first) + plan.above);
    if (plan.below > 0) sheet.setRowHeight(last, rowPoints(sheet, last) + plan.below);
    if (rowBreaksWith(sheet, 0, 0) == breaks) return true;
    for (const auto& [row, was] : {std::pair{first, wasFirst}, std::pair{last, wasLast}}) sheet.restoreRowHeight(row, was);
    return false;
}

// A formula's merged area parted into `parts`: the first, its own cell, keeps the formula, the
// others its look alone.
void partFormulaArea(Worksheet& sheet, const Cell& formula, const std::vector<Rect>& parts) {
    for (const Rect& r : parts) {
        sheet.cellForWrite(r.top, r.left).style = formula.style;
        if (!r.singleCell()) sheet.merge(r);
    }
}

// Each merged area of a text that a page break down parts, outside the repeated rows, is parted
// there too, each part holding the text: a reader prints a merged text once, centred on the whole
// area, and a page's edge would cut it or leave it on neither page.
void partMergedTextsAtRowBreaks(Worksheet& sheet) {
    const PageSetup& p = sheet.pageSetup();
    const std::vector<int>& breaks = p.rowBreaks;
    const auto titles = p.printTitleRows;
    std::vector<Rect> parted;
    for (const Rect& m : sheet.merges()) {
        if (titles && m.top <= titles->second && titles->first <= m.bottom) continue;
        const Cell* cell = sheet.cell(m.top, m.left);
        if (!cell || !cell->hasContent()) continue;
        const auto at = std::upper_bound(breaks.begin(), breaks.end(), m.top);
        if (at == breaks.end() || *at > m.bottom) continue;
        // A formula's figure shows in its own cell alone, where its part holds its line, as
        // partsHoldTheirLines measures it.
        if (!cell->formula.isEmpty() && rowsPoints(sheet, m.top, *at - 1) < linesAcrossPoints(sheet, *cell, sheet.text(m.top, m.left), m))
            continue;
        parted.push_back(m);
    }
    // First the growth the pages were laid with (turnedPartGrowth): a turned text that no part
    // holds grows a part to it, its lines or else its longest word, before another text's part on
    // the same page, grown to show its text in more lines, takes that room (a later dish's name
    // then printed «Блюд/о» or «витаминизир»).
    for (const Rect& m : parted) {
        const Cell& cell = *sheet.cell(m.top, m.left);
        if (cell.style->orientation == 0 || cell.value.typeId() != QMetaType::QString) continue;
        const std::vector<Rect> parts = partsAtBreaks(m, breaks);
        if (parts.size() == 2) {
            const double spare = spareUnder(sheet, parts.front().bottom);
            if (growAsPlanned(sheet, parts, turnedPartPlan(sheet, m, cell, parts.back().top, spare))) continue;
        }
        partsHolding(sheet, parts, turnedWordPoints(sheet.text(m.top, m.left), cell.style->font));
    }
    for (const Rect& m : parted) {
        const Cell text = *sheet.cell(m.top, m.left);
        sheet.unmerge(m);
        const std::vector<Rect> parts = partsAtBreaks(m, breaks);
        if (!text.formula.isEmpty()) {
            partFormulaArea(sheet, text, parts);
            continue;
        }
        const std::vector<QVariant> shown = partsShowingText(sheet, text, sheet.text(m.top, m.left), parts);
        // The first part is the text's own cell: a figure there keeps its value for the formulas
        // that read it, hidden where that part does not show it.
        const bool figure = text.value.typeId() != QMetaType::QString;
        for (size_t i = 0; i < parts.size(); ++i) {
            const Rect& r = parts[i];
            Cell& cell = sheet.cellForWrite(r.top, r.left);
            cell.value = figure && i == 0 ? text.value : shown[i];
            cell.style = text.style;
            if (!r.singleCell()) sheet.merge(r);
        }
        if (figure && !shown.front().isValid()) sheet.applyStyle({m.top, m.left, m.top, m.left}, [](Style& s) { s.numberFormat = kHiddenValueFormat; });
    }
}

}  // namespace

bool innerPartingRow(const Worksheet& sheet, int row) {
    const auto& merges = sheet.merges();
    // The rows of `inner`, two or more, fewer than those of `outer` and among them.
    const auto groups = [&](const Rect& outer) {
        return std::any_of(merges.begin(), merges.end(), [&](const Rect& inner) {
            return inner.bottom > inner.top && outer.top <= inner.top && inner.bottom <= outer.bottom &&
                   inner.bottom - inner.top < outer.bottom - outer.top;
        });
    };
    for (const Rect& m : merges) {
        if (!(m.top < row && row <= m.bottom)) continue;
        const Cell* cell = sheet.cell(m.top, m.left);
        // A formula counts as a figure before it is computed: its text may not be known yet.
        const bool figure = cell && (!cell->formula.isEmpty() ||
                                     (!sheet.text(m.top, m.left).isEmpty() && cell->value.typeId() != QMetaType::QString));
        if (figure || !groups(m)) return false;
    }
    return true;
}

namespace {

// Whether a page may start at `row` inside the block from `first` as a page's end parts a block:
// one taller than a third of a page (a shorter one moves whole), keeping whole each merged area
// within it (a product's rows under its meal) and each part showing the texts written across it
// whole.
bool partedAsAtAPagesEnd(const Worksheet& sheet, const RowModel& m, int first, int row) {
    if (rowsPoints(sheet, first, m.blocks.at(first)) <= m.later / 3) return false;
    for (const Rect& area : sheet.merges())
        if (area.top > first && area.top < row && row <= area.bottom) return false;
    return partsHoldTheirLines(sheet, row);
}

// Whether a page may start at `row`: outside the blocks, or inside one that the sheet does not keep
// whole where a page may part it.
bool pageMayStartAt(const Worksheet& sheet, const RowModel& m, int row) {
    const int block = blockStartAt(m.blocks, row);
    return block == row || (!m.keptWhole(block) && (innerPartingRow(sheet, row) || partedAsAtAPagesEnd(sheet, m, block, row)));
}

// A closed table's rows: its heading's first row (0 for none), its first row under the heading and
// its last row above the closing rows.
struct ClosedTable {
    int headingFirst = 0, first = 0, end = 0;
};

// Whether a page may start at `row` inside the table's first row, which the sheet keeps whole with
// the heading above it: a heading repeated on every page then prints over each part, each part
// holding its lines. A heading printed once keeps the row whole: its lower part would start the
// next page under no heading.
bool firstRowPartedUnderHeading(const Worksheet& sheet, const RowModel& m, const ClosedTable& t, int row) {
    if (!sheet.pageSetup().printTitleRows || t.headingFirst <= 0 || row <= t.first) return false;
    const int block = blockStartAt(m.blocks, row);
    return block < row && block <= t.headingFirst && row <= m.blocks.at(block) && partsHoldTheirLines(sheet, row);
}

// The row page `k` (not the first) of a closed table's pages down starts at so that it holds a
// third of a page of the table's rows, or as many as fit under the rows it holds and the page before
// can spare while it keeps a third: rows of the page before move onto it, whole blocks, or a block
// parted where a page may part it. None where it holds that already, it starts at the form's own
// break or nothing can move.
std::optional<int> fullerPage(const Worksheet& sheet, const BlockPages& pages, const RowModel& m, size_t k, const ClosedTable& t) {
    const int start = pages.starts[k], before = pages.starts[k - 1];
    const int end = k + 1 < pages.starts.size() ? pages.starts[k + 1] - 1 : m.area.bottom;
    if (std::binary_search(m.manual.begin(), m.manual.end(), start)) return std::nullopt;  // the form's own page
    const auto table = [&](int from) { return rowsPoints(sheet, std::max(from, t.first), std::min(end, t.end)); };
    const double third = m.later / 3;
    if (table(start) >= third) return std::nullopt;
    // A first page that ends with the table's heading, none of its rows under it, gives the heading
    // on with them where the rows above it (the form's title and fields) still fill a third of it:
    // the heading would print there alone, and they take the page the heading leaves.
    if (k == 1 && start == t.first && t.headingFirst > before && rowsPoints(sheet, before, t.headingFirst - 1) >= third &&
        pageMayStartAt(sheet, m, t.headingFirst) && rowsPoints(sheet, t.headingFirst, end) <= m.roomFrom(t.headingFirst))
        return t.headingFirst;
    std::optional<int> found;
    for (int r = start - 1; r > before; --r) {
        // Never inside a block the sheet keeps whole (a signatory), nor one a page may not part; the
        // table's first row kept with the heading only below its first part.
        if (!pageMayStartAt(sheet, m, r) && !firstRowPartedUnderHeading(sheet, m, t, r)) continue;
        // The page before keeps a third of a page of the table as well; the first page, under the
        // form's own heading, a row of it.
        const double kept = rowsPoints(sheet, std::max(before, t.first), std::min(r - 1, t.end));
        if (r < t.first || rowsPoints(sheet, r, end) > m.later || (k == 1 ? kept <= 0 : kept < third)) break;
        // Signatories alone moved on would only leave the table's last page with fewer of them.
        if (r <= t.end) found = r;
        if (table(r) >= third) break;
    }
    return found;
}

// The row the closing block's page starts at, later than the block's first, where page `k` before
// it holds less than a third of a page of the table and the page before cannot spare it rows (the
// first page, its title over a row of the table): the closing block moved whole takes the table's
// last merged block with the signatures (the totals under their turned caption), and its rows
// stay with page k instead, the closing page keeping the table's last row. The first row from which
// page k holds the third, each page holding its rows with the turned texts parted there grown
// (turnedPartGrowth) and each text written across keeping its lines in both parts. None where no
// row does.
std::optional<int> laterClosingStart(const Worksheet& sheet, const BlockPages& pages, const RowModel& m, size_t k, const ClosedTable& t) {
    if (k + 1 >= pages.starts.size() || pages.starts[k + 1] != m.table.closing) return std::nullopt;
    const int start = pages.starts[k];
    const double page = m.roomFrom(start), third = m.later / 3;
    const auto table = [&](int end) { return rowsPoints(sheet, std::max(start, t.first), std::min(end, t.end)); };
    if (table(m.table.closing - 1) >= third) return std::nullopt;
    for (int r = m.table.closing + 1; r <= t.end; ++r) {
        const double used = rowsPoints(sheet, start, r - 1);
        if (used > page) break;
        if (table(r - 1) < third || !partsHoldTheirLines(sheet, r)) continue;
        if (rowsPoints(sheet, r, m.table.closingEnd) + turnedPartGrowth(sheet, r, page - used) <= m.roomFrom(r)) return r;
    }
    return std::nullopt;
}

// A closed table's pages down, from the last, each given a third of a page of the table by the
// page before where that can spare it (fullerPage): the last page, and a page before a block that
// moved whole to the next (the signatures with the table's last rows, a product kept whole), which
// would print a few rows alone. A page is started earlier only where the pages after it stay as
// they were laid; each such start becomes a break of the form's own. A page before the closing
// block still short of the third takes the table's rows of that block instead where they give it
// (laterClosingStart) and the pages stay as many, every other one starting where it did.
void fillShortPagesDown(Worksheet& sheet, RowModel& m, BlockPages& pages, const ClosedTable& table) {
    for (size_t k = pages.starts.size() - 1; k > 0; --k) {
        if (const auto start = fullerPage(sheet, pages, m, k, table)) {
            RowModel moved = m;
            moved.manual.insert(std::upper_bound(moved.manual.begin(), moved.manual.end(), *start), *start);
            BlockPages laid = layBlocks(sheet, moved);
            if (laid.starts.size() == pages.starts.size() && laid.starts[k] == *start &&
                std::equal(laid.starts.begin() + long(k) + 1, laid.starts.end(), pages.starts.begin() + long(k) + 1)) {
                sheet.pageSetup().addRowBreak(*start);
                m = std::move(moved);
                pages = std::move(laid);
            }
        }
        if (const auto closing = laterClosingStart(sheet, pages, m, k, table)) {
            RowModel moved = m;
            moved.blocks.erase(m.table.closing);
            moved.blocks.emplace(*closing, m.table.closingEnd);
            moved.table.closing = *closing;
            BlockPages laid = layBlocks(sheet, moved);
            std::vector<int> expected = pages.starts;
            expected[k + 1] = *closing;
            if (laid.starts == expected) {
                m = std::move(moved);
                pages = std::move(laid);
            }
        }
    }
}

// The last row of rows first..last that prints something; first - 1 for none.
int lastPrintedRow(const Worksheet& sheet, int first, int last) {
    int found = first - 1;
    sheet.forEachCell({first, 1, last, kMaxColumns}, [&](int row, int, const Cell& cell) {
        if (printed(cell)) found = std::max(found, row);
    });
    return found;
}

// How many pages the rows laid end with that hold the closing rows alone, none of the table's
// rows on them.
size_t closingAlonePages(const BlockPages& pages, int tableEnd) {
    if (pages.starts.empty()) return 0;
    return size_t(std::count_if(pages.starts.begin() + 1, pages.starts.end(), [&](int start) { return start > tableEnd; }));
}

// The repeated heading printed once where the sheet lets it and, repeated, it leaves the closing
// rows pages alone while, printed once, it leaves them fewer, in fewer pages down, or in as many
// on a sheet one page wide: at a large size the signatories parted over pages need more room than
// the heading leaves a page beside a row of the table. Spread across pages, as many pages down
// would print the table's last rows on a page of every band across, where the signatures alone
// take one in the first; one page wide, the signatures alone print a page of the heading and
// names with no figure. It stays the table's heading to the pages across. `m` and `pages` are then
// laid anew.
void printHeadingOnceForClosing(Worksheet& sheet, const Rect& area, double scale, int tableEnd, RowModel& m, BlockPages& pages) {
    PageSetup& p = sheet.pageSetup();
    const size_t alone = closingAlonePages(pages, tableEnd);
    if (!p.headingOnceForClosing || !p.printTitleRows || alone == 0) return;
    const auto titles = p.printTitleRows, heading = p.headingRows;
    p.headingRows = titles;
    p.printTitleRows.reset();
    RowModel once = closedRowModel(sheet, area, scale);
    BlockPages laid = layBlocks(sheet, once);
    const size_t mostPages = p.columnBreaks.empty() ? pages.starts.size() : pages.starts.size() - 1;
    if (closingAlonePages(laid, tableEnd) < alone && laid.starts.size() <= mostPages) {
        m = std::move(once);
        pages = std::move(laid);
        return;
    }
    p.printTitleRows = titles;
    p.headingRows = heading;
}

// Whether a page down after the first holds rows of the table's heading and none of the table's.
bool headingRowsAlone(const Worksheet& sheet, const BlockPages& pages) {
    const PageSetup& p = sheet.pageSetup();
    const auto heading = tableHeadingRows(p);
    if (!heading) return false;
    const int tableFirst = p.tableFirst.value_or(heading->second + 1);
    for (size_t k = 1; k < pages.starts.size(); ++k) {
        const int last = k + 1 < pages.starts.size() ? pages.starts[k + 1] - 1 : printedArea(sheet).bottom;
        if (last < tableFirst && last >= heading->first) return true;
    }
    return false;
}

}  // namespace

void keepMergedBlocksWhole(Worksheet& sheet) {
    PageSetup& p = sheet.pageSetup();
    // A sheet shrunk to a number of pages tall has the reader scale it, not break it.
    if (p.fitToPage && p.fitToPagesTall > 0) return;
    const Rect area = printedArea(sheet);
    if (area.bottom < area.top) return;
    const double scale = printScale(sheet, area.left, area.right);
    RowModel m = closedRowModel(sheet, area, scale);
    // A form laid out across pages, or one that closes with its signatures, has every page break
    // written: every reader then starts its pages where the model does.
    const bool everyBreak = p.closingRows || !p.columnBreaks.empty();
    if (m.blocks.empty() && !everyBreak) return;
    BlockPages pages = layBlocks(sheet, m);
    // A heading parted at its captions leaves no page down of heading rows alone, or is not parted:
    // where the heading with its first row is taller than a page whatever it parts, its pieces
    // would only print on more pages.
    if (p.headingPartedAtCaptions && headingRowsAlone(sheet, pages)) {
        p.headingPartedAtCaptions = false;
        m = closedRowModel(sheet, area, scale);
        pages = layBlocks(sheet, m);
    }
    // A table closed by its signatures prints no page down of a few of its rows, its last nor one
    // before a block moved whole: every band of columns would pay a page for them.
    if (p.closingRows) {
        const int tableEnd = p.tableEnd.value_or(lastPrintedRow(sheet, m.table.first, p.closingRows->first - 1));
        printHeadingOnceForClosing(sheet, area, scale, tableEnd, m, pages);
        // A heading printed once is the table's heading all the same: its rows are no rows of the
        // table that a page keeps, nor are those the form keeps between it and the table's first.
        const auto heading = tableHeadingRows(p);
        const int tableFirst = p.tableFirst.value_or(heading ? heading->second + 1 : m.table.first);
        fillShortPagesDown(sheet, m, pages, {heading ? heading->first : 0, tableFirst, tableEnd});
    }
    for (const int r : everyBreak ? pages.added : pages.blockBreaks) p.addRowBreak(r);
    partMergedTextsAtRowBreaks(sheet);
}

namespace {

// Rows laid on pages: the row each page starts with, the points the last page's rows take (all
// of them, and those of the table), and the room of a page under the repeated rows (points at
// full size).
struct RowPages {
    std::vector<int> starts;
    double lastUsed = 0, lastTable = 0, later = 0;
};

// Rows area.top..area.bottom laid on the pages of the page set-up at the scale, each page given
// `share` of its room: a page starts at the form's own break and where a row would run over the
// page's end. The first page shows the repeated rows once, as rows.
RowPages layRows(const Worksheet& sheet, const Rect& area, int tableEnd, double scale, double share = 1) {
    const PageSetup& p = sheet.pageSetup();
    RowPages pages{{area.top}, 0, 0, pageRowPoints(sheet, scale) * share};
    double room = pages.later;
    if (p.printTitleRows && p.printTitleRows->first >= area.top)
        room += rowsPoints(sheet, p.printTitleRows->first, p.printTitleRows->second);
    for (int r = area.top; r <= area.bottom; ++r) {
        const double height = rowPoints(sheet, r);
        const bool manual = r > area.top && std::binary_search(p.rowBreaks.begin(), p.rowBreaks.end(), r);
        if (manual || (pages.lastUsed > 0 && pages.lastUsed + height > room)) {
            pages.starts.push_back(r);
            pages.lastUsed = pages.lastTable = 0;
            room = pages.later;
        }
        pages.lastUsed += height;
        if (r <= tableEnd) pages.lastTable += height;
    }
    return pages;
}

// The row a page may start at, at or above `row`: the first of a merged block of rows it would
// cut, and never among the repeated rows.
int wholeBlockStart(const Worksheet& sheet, int row) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const Rect& m : sheet.merges())
            if (m.top < row && row <= m.bottom) {
                row = m.top;
                moved = true;
            }
    }
    const auto titles = sheet.pageSetup().printTitleRows;
    return titles && row <= titles->second ? titles->second + 1 : row;
}

}  // namespace

namespace {

// The breaks a reader makes over positions first..last, `span(from, to)` the room positions
// from..to take on a page, pages of `page` (the first of `firstPage`, and so is one starting at
// `fullFrom`, the first repeated row, which it shows as rows), the manual breaks `manual` starting
// pages of their own.
template <typename Span>
std::vector<int> readerBreaks(int first, int last, double firstPage, double page, const std::vector<int>& manual, Span span,
                              int fullFrom = 0) {
    std::vector<int> breaks;
    int from = first;
    double room = firstPage;
    for (int i = first; i <= last; ++i) {
        const bool forced = std::binary_search(manual.begin(), manual.end(), i);
        if (forced || (i > from && span(from, i - 1) > 0 && span(from, i) > room)) {
            breaks.push_back(i);
            from = i;
            room = i == fullFrom ? firstPage : page;
        }
    }
    return breaks;
}

// The room of positions from..to by their sizes, for readerBreaks: summed on from the run asked
// before where it runs on from the same position, in the same order, to the same figure.
template <typename Size>
auto runningSpan(Size size) {
    return [size, from = 0, to = -1, sum = 0.0](int first, int last) mutable {
        if (first != from || last < to) {
            from = first;
            to = first - 1;
            sum = 0;
        }
        while (to < last) sum += size(++to);
        return sum;
    };
}

// The row breaks a reader makes of the sheet as saved (readerRowBreaks), its row `row` `more`
// points taller.
std::vector<int> rowBreaksWith(const Worksheet& sheet, int row, double more) {
    const PageSetup& p = sheet.pageSetup();
    const Rect area = printedArea(sheet);
    const double scale = printScale(sheet, area.left, area.right);
    const double later = pageRowPoints(sheet, scale);
    double first = later;
    int titles = 0;
    if (p.printTitleRows && p.printTitleRows->first >= area.top) {
        first += rowsPoints(sheet, p.printTitleRows->first, p.printTitleRows->second);
        titles = p.printTitleRows->first;
    }
    return readerBreaks(area.top, area.bottom, first, later, p.rowBreaks,
                        runningSpan([&](int r) { return rowPoints(sheet, r) + (r == row ? more : 0); }), titles);
}

}  // namespace

int wrappedLines(const QString& text, const FontStyle& font, double width) {
    return width > 0 ? int(std::ceil((textWidthInCharacters(text, font) + 1) * kWrapSlack / width - 1e-9)) : 0;
}

int readerWrappedLines(const QString& text, const FontStyle& font, double width) {
    return std::max(wrappedLines(text, font, width), paddedWordLines(text, font, width));
}

namespace {

// How a caption's lines are counted: as a reader wraps it, or by the estimate from its whole
// width alone, as the texts are laid out against (a caption parted at a break that no part holds
// by the first count is still kept whole by the second: parted, it would print cut).
enum class LineCount { ByWords, ByWidth };

int captionLines(const QString& text, const FontStyle& font, double width, LineCount count) {
    return count == LineCount::ByWidth ? wrappedLines(text, font, width) : readerWrappedLines(text, font, width);
}

// Whether the area lies within the rows that close the form: its signatures' rows hold their
// captions and lines only, which read the same in a taller row.
bool amongClosingRows(const PageSetup& p, const Rect& area) {
    return p.closingRows && p.closingRows->first <= area.top && area.bottom <= p.closingRows->second;
}

// Whether a cell's text shows whole over the columns of the area in the lines its rows hold: on
// one line, or, a text written across, wrapped at its words, the longest of them within the
// columns. A title over a page's width is not squeezed into a few columns, many lines tall.
bool showsWholeIn(const Worksheet& sheet, const Cell& cell, const QString& text, const Rect& area,
                  LineCount count = LineCount::ByWidth) {
    if (area.right < area.left || cell.style->orientation != 0) return false;
    const FontStyle& font = cell.style->font;
    const double width = columnsWidth(sheet, area.left, area.right);
    const double line = textWidthInCharacters(text, font) + 1;  // a character of room for the padding
    if (line <= width) return true;
    if (!cell.formula.isEmpty() || cell.value.typeId() != QMetaType::QString || longestWordWidth(text, font) > width) return false;
    // Each line as tall as its type: counted at a standard row's height, a heading caption of large
    // type parted across printed its top line over the row above.
    const int lines = int(rowsPoints(sheet, area.top, area.bottom) / typeLinePoints(font.size));
    return captionLines(text, font, width, count) <= lines;
}

// The caption of the cell (row, from) moved to (row, to): its value and look, the lines of the
// cell it moves to kept.
void moveCaption(Worksheet& sheet, int row, int from, const Cell& caption, int to) {
    sheet.cellForWrite(row, to).style.modify([&](Style& s) {
        const auto borders = s.borders;
        s = *caption.style;
        s.borders = borders;
    });
    sheet.cellForWrite(row, to).value = caption.value;
    sheet.cellForWrite(row, from).value = QVariant();
}

}  // namespace

namespace {

// The width of the page a band of columns prints on, in pixels at full size, and what a band
// holds there: a little room kept, as the save lays the bands out, and the title columns
// repeated on each band but the first.
double bandRoom(const Worksheet& sheet, bool first) {
    const PageSetup& p = sheet.pageSetup();
    const Rect area = printedArea(sheet);
    const double page = bandPagePixels(p, printScale(sheet, area.left, area.right));
    const double titles = p.printTitleColumns ? pagePixels(sheet, p.printTitleColumns->first, p.printTitleColumns->second) : 0;
    return first ? page : page - titles;
}

// Whether rows grown for a caption's lines must keep the sheet's pages down, or may take more where
// nothing else shows the caption unclipped.
enum class PagesDown { Kept, MayGrow };

// The last of `area`'s rows grown for its rows to take `need` points, while the sheet keeps its
// pages down as a reader breaks them unless `pages` lets them grow; returns whether they take them.
bool growRowsTo(Worksheet& sheet, const Rect& area, double need, PagesDown pages) {
    const double more = need - rowsPoints(sheet, area.top, area.bottom);
    if (more <= 0) return true;
    const double height = wholePixelsUp(rowPoints(sheet, area.bottom) + more);
    if (height > Worksheet::kMaxRowHeight) return false;
    const double grown = height - rowPoints(sheet, area.bottom);
    if (pages == PagesDown::Kept && rowBreaksWith(sheet, area.bottom, grown).size() > rowBreaksWith(sheet, area.bottom, 0).size())
        return false;
    sheet.setRowHeight(area.bottom, height);
    return true;
}

// The last of `area`'s rows made tall enough for the caption's lines wrapped at its words in the
// area's width, as showsWholeIn counts them, while the sheet keeps its pages down unless `pages`
// lets them grow; returns whether the caption shows whole there.
bool growForLines(Worksheet& sheet, const Cell& caption, const QString& text, const Rect& area, LineCount count,
                  PagesDown pages = PagesDown::Kept) {
    const FontStyle& font = caption.style->font;
    const double width = columnsWidth(sheet, area.left, area.right);
    if (longestWordWidth(text, font) > width) return false;
    return growRowsTo(sheet, area, captionLines(text, font, width, count) * typeLinePoints(font.size), pages);
}

// The caption's cell wrapped at its words where its one line is wider than its piece.
void wrapWhereWider(Worksheet& sheet, const Cell& caption, const Rect& piece) {
    if (columnsWidth(sheet, piece.left, piece.right) < textWidthInCharacters(caption.value.toString(), caption.style->font) + 1)
        sheet.cellForWrite(piece.top, piece.left).style.modify([](Style& s) { s.wrapText = true; });
}

// A caption's piece over columns left..right of the band first..last, taken as it is where `takes`
// takes its width, else its last column widened by pixels of the standard digit up to the
// caption's one line while the band keeps to its page, until `takes` takes the width so set, and
// wrapped at its words where its one line is still wider. Whether one was taken, the column as it
// was where none.
template <typename Takes>
bool widenedUntil(Worksheet& sheet, const Cell& caption, const Rect& piece, std::pair<int, int> band, bool firstBand, Takes takes,
                  const QString& shown) {
    const double width = columnsWidth(sheet, piece.left, piece.right);
    const double line = textWidthInCharacters(shown, caption.style->font) + 1;
    const double was = sheet.columnWidth(piece.right).value_or(Worksheet::kDefaultColumnWidth);
    const double room = bandRoom(sheet, firstBand);
    if (takes()) return true;
    constexpr double kStep = 1 / kFileDigitPixels;
    for (double more = kStep; width + more <= line + kStep; more += kStep) {
        // As the file keeps it: the reader lays the band out by the width saved.
        sheet.setColumnWidth(piece.right, savedColumnWidth(was + more));
        if (pagePixels(sheet, band.first, band.second) > room) break;
        if (takes()) {
            wrapWhereWider(sheet, caption, piece);
            return true;
        }
    }
    sheet.setColumnWidth(piece.right, was);
    return false;
}

template <typename Takes>
bool widenedUntil(Worksheet& sheet, const Cell& caption, const Rect& piece, std::pair<int, int> band, bool firstBand, Takes takes) {
    return widenedUntil(sheet, caption, piece, band, firstBand, takes, caption.value.toString());
}

// A caption's piece too narrow to show it whole, widened (widenedUntil) until it does in the lines
// its rows hold; whether it then shows whole.
bool widenedToShow(Worksheet& sheet, const Cell& caption, const Rect& piece, std::pair<int, int> band, bool firstBand,
                   LineCount count = LineCount::ByWidth) {
    const QString text = caption.value.toString();
    return widenedUntil(sheet, caption, piece, band, firstBand, [&] { return showsWholeIn(sheet, caption, text, piece, count); });
}

// The pages down a sheet's rows take at its scale, and the one of them that holds the table's first
// row under its heading.
struct PagesDownLaid {
    size_t pages;
    std::ptrdiff_t firstRowPage;
    // Whether rows so laid keep the table's first row on the page it was on in `was`, and its pages
    // down unless `pages` lets them grow.
    bool keeps(const PagesDownLaid& was, PagesDown grow) const {
        return (grow == PagesDown::MayGrow || pages <= was.pages) && firstRowPage <= was.firstRowPage;
    }
};

PagesDownLaid pagesDownLaid(const Worksheet& sheet) {
    const Rect area = printedArea(sheet);
    const auto heading = tableHeadingRows(sheet.pageSetup());
    const int firstRow = heading ? heading->second + 1 : area.top;
    const std::vector<int> starts = pageStartsDown(sheet, area, printScale(sheet, area.left, area.right));
    return {starts.size(), std::upper_bound(starts.begin(), starts.end(), firstRow) - starts.begin()};
}

// A caption's piece that no width its band allows shows whole in the lines its rows hold, widened
// to the fewest lines a reader wraps it in there (the narrowest width that takes them) and its last
// row grown to those lines (growForLines) where that takes no page down more as the layout lays
// the rows (a reader's own breaks alone miss the blocks kept whole) and moves the table's first
// row under the heading onto no later page (a first page then held the title alone, and the form
// laid its heading anew in more pages across): the rows grown are the heading's, printed on every
// page, and so grow as little as the width lets them. With `pages` letting them grow, the pages
// down may be more, the table's first row still on its page. Whether it then shows whole, the
// column and the row as they were where not.
bool widenedAndGrownToShow(Worksheet& sheet, const Cell& caption, const Rect& piece, std::pair<int, int> band, bool firstBand,
                           PagesDown pages = PagesDown::Kept) {
    const QString text = caption.value.toString();
    const FontStyle& font = caption.style->font;
    const auto lines = [&] {
        const double width = columnsWidth(sheet, piece.left, piece.right);
        return longestWordWidth(text, font) > width ? std::numeric_limits<int>::max() : readerWrappedLines(text, font, width);
    };
    int fewest = std::numeric_limits<int>::max();
    widenedUntil(sheet, caption, piece, band, firstBand, [&] {
        fewest = std::min(fewest, lines());
        return false;
    });
    if (fewest == std::numeric_limits<int>::max()) return false;
    const PagesDownLaid was = pagesDownLaid(sheet);
    const auto keepsPages = [&] { return pagesDownLaid(sheet).keeps(was, pages); };
    const double width = sheet.columnWidth(piece.right).value_or(Worksheet::kDefaultColumnWidth);
    const std::optional<double> height = sheet.rowHeight(piece.bottom);
    if (widenedUntil(sheet, caption, piece, band, firstBand, [&] { return lines() <= fewest; }) &&
        growForLines(sheet, caption, text, piece, LineCount::ByWords, pages) && keepsPages()) {
        wrapWhereWider(sheet, caption, piece);
        return true;
    }
    sheet.setColumnWidth(piece.right, width);
    sheet.restoreRowHeight(piece.bottom, height);
    return false;
}

// Whether a caption over the area surely takes more lines than its rows hold, its first line then
// printed clipped: wrapped at its words even as the narrower fonts a reader prints with in place
// of the forms' own draw them, it takes more lines than showsWholeIn counts the rows hold.
bool printsClipped(const Worksheet& sheet, const Cell& caption, const Rect& area) {
    constexpr double kReaderNarrower = 0.9;
    const FontStyle& font = caption.style->font;
    const int lines = int(rowsPoints(sheet, area.top, area.bottom) / typeLinePoints(font.size));
    return wordWrappedLines(caption.value.toString(), font, columnsWidth(sheet, area.left, area.right) / kReaderNarrower) > lines;
}

// Rows up to `last` grown by `grow`, kept where it grew them and the rows, laid as the layout lays
// them, keep their pages down and the table's first row on its page; the row `last` as it was
// where not. Whether they were kept.
template <typename Grow>
bool grownWherePagesDownStay(Worksheet& sheet, int last, Grow grow) {
    const PagesDownLaid was = pagesDownLaid(sheet);
    const std::optional<double> height = sheet.rowHeight(last);
    if (grow() && pagesDownLaid(sheet).keeps(was, PagesDown::Kept)) return true;
    sheet.restoreRowHeight(last, height);
    return false;
}

// A wrapped caption's lines as close as a reader sets them, their glyphs' height over the type's
// size: seven lines of 22 points printed whole in rows of 167,25.
constexpr double kCloseSetLineSpacing = 1.1;

// A caption's piece that surely prints clipped, no piece of it showing it unclipped, whose rows hold
// all its lines as a reader wraps them but the last by the layout's measure: its rows grown to hold
// them close set, a few points, where that keeps the pages down and the table's first row on its
// page as the layout lays them. A dish's name parted over the last column of a page across and the
// first of the next, its rows kept a line short where the layout's lines would take the first
// product off the heading's page, printed seven lines of 22 points in rows of 167,25 in each piece,
// its glyphs over its rows' ends. Rows a line or more short grow no line here: the forms weigh
// their layouts by the heading as laid. The rows as they were where not.
void grownToCloseSetLines(Worksheet& sheet, const Cell& caption, const Rect& piece) {
    const double width = columnsWidth(sheet, piece.left, piece.right);
    const FontStyle& font = caption.style->font;
    const int lines = captionLines(caption.value.toString(), font, width, LineCount::ByWords);
    if (rowsPoints(sheet, piece.top, piece.bottom) < (lines - 1) * typeLinePoints(font.size)) return;
    const double need = lines * font.size * kCloseSetLineSpacing;
    grownWherePagesDownStay(sheet, piece.bottom, [&] { return growRowsTo(sheet, piece, need, PagesDown::Kept); });
}

// A caption's piece widened to show it whole in the lines a reader wraps it in; else, where the
// estimate from its width alone keeps it, in the lines a reader wraps it in with its rows grown to
// them while the pages stay as they are, failing that by that estimate as before; else left
// empty: a caption cut to a few letters reads as another. A dish's name over the last columns of
// a page across is narrower than the rows were laid out for: kept by the estimate, it printed in
// more lines than its rows hold, its first line clipped; where no width and no growth within the
// pages hold it and it surely prints clipped (printsClipped), its rows grow to its lines at the
// cost of pages down, as a clipped name is no name. A piece the estimate leaves empty grows no
// rows: a taller heading moves the pages a form weighs its other layouts by.
void fitCaptionPiece(Worksheet& sheet, const Cell& caption, const Rect& piece, std::pair<int, int> band, bool firstBand) {
    if (widenedToShow(sheet, caption, piece, band, firstBand, LineCount::ByWords)) return;
    const double width = sheet.columnWidth(piece.right).value_or(Worksheet::kDefaultColumnWidth);
    if (!widenedToShow(sheet, caption, piece, band, firstBand, LineCount::ByWidth)) {
        sheet.cellForWrite(piece.top, piece.left).value = QVariant();
        return;
    }
    sheet.setColumnWidth(piece.right, width);
    if (widenedAndGrownToShow(sheet, caption, piece, band, firstBand)) return;
    widenedToShow(sheet, caption, piece, band, firstBand, LineCount::ByWidth);
    if (!printsClipped(sheet, caption, piece)) return;
    sheet.setColumnWidth(piece.right, width);
    if (!widenedAndGrownToShow(sheet, caption, piece, band, firstBand, PagesDown::MayGrow))
        widenedToShow(sheet, caption, piece, band, firstBand, LineCount::ByWidth);
}

// The points rows give a turned text as fitTextHeights counts them: their heights as set, the part
// of a pixel a reader drops taken from the room it keeps at the text's ends.
double turnedRowsPoints(const Worksheet& sheet, const Rect& area) {
    double points = 0;
    for (int r = area.top; r <= area.bottom; ++r) points += sheet.rowHeight(r).value_or(rowPoints(sheet, r));
    return points;
}

// Whether the area's rows, as fitTextHeights counts them, hold its turned text as a reader sets
// it, within the rounding of the sums the two measures add: rows grown to a piece's need held
// it a hair short of that need, and with no piece taken as holding the name, the one that could
// not hold it was left showing it too, a line over the next column.
bool turnedRowsHold(const Worksheet& sheet, const Rect& area, const QString& shown, const Style& style) {
    constexpr double kRounding = 1e-6;
    return turnedRowsPoints(sheet, area) + kRounding >= turnedReaderPoints(sheet, area, shown, style);
}

// A turned caption's piece wrapped in the lines its own columns hold, narrower than the area its
// rows were grown for: its last column widened while its band keeps to its page until its rows hold
// those lines, else its rows grown to them where the table's first row stays on its page (a taller
// heading prints on every page, and moved the first row off its page it would print alone). Left
// as it is where neither holds it.
void fitTurnedPiece(Worksheet& sheet, const Cell& caption, const Rect& piece, std::pair<int, int> band, bool firstBand) {
    const QString shown = caption.value.toString();
    const auto need = [&] { return turnedReaderPoints(sheet, piece, shown, *caption.style); };
    if (widenedUntil(sheet, caption, piece, band, firstBand, [&] { return turnedRowsHold(sheet, piece, shown, *caption.style); })) return;
    // The least its band's room lets it need: widened to that, its rows grow the least.
    double least = need();
    widenedUntil(sheet, caption, piece, band, firstBand, [&] {
        least = std::min(least, need());
        return false;
    });
    const double width = sheet.columnWidth(piece.right).value_or(Worksheet::kDefaultColumnWidth);
    std::map<int, std::optional<double>> heights;
    for (int r = piece.top; r <= piece.bottom; ++r) heights[r] = sheet.rowHeight(r);
    const PagesDownLaid was = pagesDownLaid(sheet);
    widenedUntil(sheet, caption, piece, band, firstBand, [&] { return need() <= least; });
    const double grown = sheet.rowHeight(piece.bottom).value_or(rowPoints(sheet, piece.bottom)) + need() - turnedRowsPoints(sheet, piece);
    if (grown <= Worksheet::kMaxRowHeight) {
        sheet.setRowHeight(piece.bottom, grown);
        if (pagesDownLaid(sheet).keeps(was, PagesDown::MayGrow)) return;
    }
    sheet.setColumnWidth(piece.right, width);
    for (const auto& [r, height] : heights) sheet.restoreRowHeight(r, height);
}

// The band of `bands` that holds the column.
std::pair<int, int> bandOf(const std::vector<std::pair<int, int>>& bands, int column) {
    const auto band = std::find_if(bands.rbegin(), bands.rend(), [&](const std::pair<int, int>& b) { return b.first <= column; });
    return band == bands.rend() ? bands.front() : *band;
}

// A caption that no piece of it parted at the column breaks shows (each left empty) is shown by
// the first piece that holds it once its rows grow to its lines (widenedAndGrownToShow): else it
// would print on no page, its columns unnamed.
void showInSomePiece(Worksheet& sheet, const Cell& caption, const std::vector<Rect>& pieces,
                     const std::vector<std::pair<int, int>>& bands, int firstColumn) {
    const auto shows = [&](const Rect& piece) { return !sheet.text(piece.top, piece.left).isEmpty(); };
    if (std::any_of(pieces.begin(), pieces.end(), shows)) return;
    for (const Rect& piece : pieces) {
        const std::pair<int, int> band = bandOf(bands, piece.left);
        if (widenedAndGrownToShow(sheet, caption, piece, band, band.first == firstColumn)) {
            sheet.cellForWrite(piece.top, piece.left).value = caption.value;
            return;
        }
    }
}

// A piece that still prints the caption clipped (`clipped`: across, printsClipped, where no width its
// band allows and no growth of its rows holds it) is left empty where another piece shows it unclipped: the
// expense caption over the last columns of a page across at 24,5 points printed in four lines
// where its rows held three, its first line cut, while the next page across showed it whole.
void emptyClippedPieces(Worksheet& sheet, const std::vector<Rect>& pieces, const std::function<bool(const Rect&)>& clipped) {
    const auto shows = [&](const Rect& piece) { return !sheet.text(piece.top, piece.left).isEmpty(); };
    if (std::none_of(pieces.begin(), pieces.end(), [&](const Rect& piece) { return shows(piece) && !clipped(piece); })) return;
    for (const Rect& piece : pieces)
        if (shows(piece) && clipped(piece)) sheet.cellForWrite(piece.top, piece.left).value = QVariant();
}

// Whether the piece shows its turned text in the lines its columns hold within its rows.
bool turnedPieceHolds(const Worksheet& sheet, const Rect& piece) {
    return turnedRowsHold(sheet, piece, sheet.text(piece.top, piece.left), sheet.styleAt(piece.top, piece.left));
}

// Where a turned caption that no piece shows whole in the lines its columns hold may have its words
// shared among the pieces in their order: each piece the most of the words left that it holds
// within its rows as they are (they are the heading's, on every page), the last the rest, each
// some. The end of each piece's words, none where the last cannot hold the rest.
std::optional<std::vector<qsizetype>> turnedWordEnds(const Worksheet& sheet, const Cell& caption, const std::vector<Rect>& pieces) {
    const QStringList words = turnedWords(caption.value.toString());
    const auto holds = [&](const Rect& piece, qsizetype from, qsizetype to) {
        return turnedRowsHold(sheet, piece, words.mid(from, to - from).join(u' '), *caption.style);
    };
    std::vector<qsizetype> ends;
    qsizetype from = 0;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        qsizetype to = from;
        while (to + 1 < words.size() && holds(pieces[i], from, to + 1)) ++to;
        if (to == from) return std::nullopt;
        ends.push_back(to);
        from = to;
    }
    if (from == 0 || !holds(pieces.back(), from, words.size())) return std::nullopt;
    ends.push_back(words.size());
    return ends;
}

// The caption's words shared among its pieces where they may be (turnedWordEnds); left as it is
// where not: a piece of its words on each page across reads on, where the whole in each printed a
// line over the next column. Whether they were shared.
bool shareTurnedWords(Worksheet& sheet, const Cell& caption, const std::vector<Rect>& pieces) {
    const std::optional<std::vector<qsizetype>> ends = turnedWordEnds(sheet, caption, pieces);
    if (!ends) return false;
    const QStringList words = turnedWords(caption.value.toString());
    qsizetype from = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        sheet.cellForWrite(pieces[i].top, pieces[i].left).value = words.mid(from, (*ends)[i] - from).join(u' ');
        from = (*ends)[i];
    }
    return true;
}

// A turned caption's piece widened within its band's page, by the least that does it, to the most
// lines a reader sets across its columns there.
void widenedToMostTurnedLines(Worksheet& sheet, const Cell& caption, const Rect& piece, std::pair<int, int> band, bool firstBand) {
    const auto lines = [&] { return readerTurnedLinesHeld(*caption.style, printedPixels(sheet, piece.left, piece.right) * kPointsPerPixel); };
    int most = lines();
    widenedUntil(sheet, caption, piece, band, firstBand, [&] {
        most = std::max(most, lines());
        return false;
    });
    widenedUntil(sheet, caption, piece, band, firstBand, [&] { return lines() >= most; });
}

// The caption's words shared among its pieces (shareTurnedWords) as their columns are, else with
// the pieces widened within their pages to the most lines they may take there, each then back to
// the least width that still shares them: the pages' room stays for the captions after. A
// product's name parted by a page across, a line in the first piece and two in the second, printed
// four lines in each where a few pixels more of the first's page gave it a second line and the two
// pieces its four. The columns as they were where even so the words are not shared.
void shareTurnedWordsWidened(Worksheet& sheet, const Cell& caption, const std::vector<Rect>& pieces,
                             const std::vector<std::pair<int, int>>& bands, int firstColumn) {
    if (shareTurnedWords(sheet, caption, pieces)) return;
    const auto width = [&](const Rect& piece) { return sheet.columnWidth(piece.right).value_or(Worksheet::kDefaultColumnWidth); };
    std::vector<double> widths;
    for (const Rect& piece : pieces) {
        widths.push_back(width(piece));
        const std::pair<int, int> band = bandOf(bands, piece.left);
        widenedToMostTurnedLines(sheet, caption, piece, band, band.first == firstColumn);
    }
    if (!turnedWordEnds(sheet, caption, pieces)) {
        for (size_t i = 0; i < pieces.size(); ++i) sheet.setColumnWidth(pieces[i].right, widths[i]);
        return;
    }
    const auto shared = [&] { return turnedWordEnds(sheet, caption, pieces).has_value(); };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const double widened = width(pieces[i]);
        sheet.setColumnWidth(pieces[i].right, widths[i]);
        const std::pair<int, int> band = bandOf(bands, pieces[i].left);
        if (!widenedUntil(sheet, caption, pieces[i], band, band.first == firstColumn, shared)) sheet.setColumnWidth(pieces[i].right, widened);
    }
    shareTurnedWords(sheet, caption, pieces);
}

// A turned caption's pieces each fitted to wrap in the lines its own columns hold (fitTurnedPiece);
// one that still takes more is left empty where another shows the caption in its lines: its last
// line would print over the next column, or past its page's edge. Where none does, its words are
// shared among them, widened within their pages where they must be (shareTurnedWordsWidened).
void fitTurnedPieces(Worksheet& sheet, const Cell& caption, const std::vector<Rect>& pieces, const std::vector<std::pair<int, int>>& bands,
                     int firstColumn) {
    if (caption.style->orientation == 0 || !caption.style->wrapText || caption.value.typeId() != QMetaType::QString) return;
    for (const Rect& piece : pieces) {
        const std::pair<int, int> band = bandOf(bands, piece.left);
        fitTurnedPiece(sheet, caption, piece, band, band.first == firstColumn);
    }
    const auto clipped = [&](const Rect& piece) { return !turnedPieceHolds(sheet, piece); };
    if (std::all_of(pieces.begin(), pieces.end(), clipped)) shareTurnedWordsWidened(sheet, caption, pieces, bands, firstColumn);
    emptyClippedPieces(sheet, pieces, clipped);
}

}  // namespace

void splitCaptionsAtBreaks(Worksheet& sheet) {
    const PageSetup& p = sheet.pageSetup();
    const auto heading = tableHeadingRows(p);
    if (!heading || p.columnBreaks.empty()) return;
    const int titlesRight = p.printTitleColumns ? p.printTitleColumns->second : 0;
    std::vector<Rect> split;
    for (const Rect& m : sheet.merges()) {
        if (m.top < heading->first || m.top > heading->second || m.left <= titlesRight) continue;
        const Cell* cell = sheet.cell(m.top, m.left);
        if (!cell || !cell->hasContent() || !cell->formula.isEmpty()) continue;
        if (std::any_of(p.columnBreaks.begin(), p.columnBreaks.end(), [&](int at) { return m.left < at && at <= m.right; }))
            split.push_back(m);
    }
    const Rect area = printedArea(sheet);
    const std::vector<std::pair<int, int>> bands = bandsAtBreaks(area, p.columnBreaks);
    for (const Rect& m : split) {
        const Cell caption = *sheet.cell(m.top, m.left);
        sheet.unmerge(m);
        int left = m.left;
        // A turned caption runs along the rows' height, whatever its part's width.
        const bool across = caption.value.typeId() == QMetaType::QString && caption.style->orientation == 0;
        std::vector<Rect> pieces;
        const auto piece = [&](int right) {
            Cell& cell = sheet.cellForWrite(m.top, left);
            cell.value = caption.value;
            cell.style = caption.style;
            if (right > left || m.bottom > m.top) sheet.merge({m.top, left, m.bottom, right});
            pieces.push_back({m.top, left, m.bottom, right});
            const std::pair<int, int> band = bandOf(bands, left);
            if (across) fitCaptionPiece(sheet, caption, pieces.back(), band, band.first == area.left);
        };
        for (const int at : p.columnBreaks)
            if (m.left < at && at <= m.right) {
                piece(at - 1);
                left = at;
            }
        piece(m.right);
        if (!across) {
            fitTurnedPieces(sheet, caption, pieces, bands, area.left);
            continue;
        }
        showInSomePiece(sheet, caption, pieces, bands, area.left);
        const auto clipped = [&](const Rect& piece) { return printsClipped(sheet, caption, piece); };
        emptyClippedPieces(sheet, pieces, clipped);
        for (const Rect& piece : pieces)
            if (!sheet.text(piece.top, piece.left).isEmpty() && clipped(piece)) grownToCloseSetLines(sheet, caption, piece);
    }
}

bool turnedTextsHeld(const Worksheet& sheet) { return turnedTextsHeld(sheet, printedArea(sheet)); }

bool turnedTextsHeld(const Worksheet& sheet, const Rect& within) {
    bool held = true;
    sheet.forEachCell(within, [&](int row, int column, const Cell& cell) {
        if (!held || !cell.hasContent() || cell.style->orientation == 0 || !cell.style->wrapText ||
            cell.value.typeId() != QMetaType::QString)
            return;
        const Rect area = sheet.mergeAt(row, column).value_or(Rect{row, column, row, column});
        if (area.top != row || area.left != column) return;
        held = turnedRowsHold(sheet, area, cell.value.toString(), *cell.style);
    });
    return held;
}

namespace {

// The merged areas of the form's heading (its rows above the table's heading, right of the
// title columns) over columns left..right: a column of a table there, its caption and figures.
std::vector<Rect> headingColumnAreas(const Worksheet& sheet, int headingEnd, int left, int right) {
    std::vector<Rect> areas;
    for (const Rect& m : sheet.merges())
        if (m.bottom <= headingEnd && m.left == left && m.right == right) areas.push_back(m);
    return areas;
}

// The areas narrowed to end at column `edge`: their cells keep their places (formulas name the
// figures), the columns after the edge left blank and unframed, the frame's right side drawn at
// the edge.
void narrowAreasTo(Worksheet& sheet, const std::vector<Rect>& areas, int edge) {
    for (const Rect& m : areas) {
        const Border right = sheet.styleAt(m.top, m.right).borders[SideRight];
        sheet.unmerge(m);
        sheet.applyStyle({m.top, edge + 1, m.bottom, m.right}, [](Style& s) { s.borders = {}; });
        if (edge > m.left || m.bottom > m.top) sheet.merge({m.top, m.left, m.bottom, edge});
        sheet.applyStyle({m.top, edge, m.bottom, edge}, [&](Style& s) { s.borders[SideRight] = right; });
    }
}

}  // namespace

void keepHeadingFiguresWithinBands(Worksheet& sheet) {
    const PageSetup& p = sheet.pageSetup();
    const auto table = tableHeadingRows(p);
    if (!table || p.columnBreaks.empty()) return;
    const int headingEnd = table->first - 1;
    const int titlesRight = p.printTitleColumns ? p.printTitleColumns->second : 0;
    std::set<std::pair<int, int>> parted;
    for (const Rect& m : sheet.merges())
        if (m.bottom <= headingEnd && m.left > titlesRight && isFigure(sheet.cell(m.top, m.left)) &&
            std::any_of(p.columnBreaks.begin(), p.columnBreaks.end(), [&](int at) { return m.left < at && at <= m.right; }))
            parted.emplace(m.left, m.right);
    const Rect printed = printedArea(sheet);
    const std::vector<std::pair<int, int>> bands = bandsAtBreaks(printed, p.columnBreaks);
    for (const auto& [left, right] : parted) {
        const int edge = partsAtBreaks(p.columnBreaks, left, right).front().second;
        const std::vector<Rect> areas = headingColumnAreas(sheet, headingEnd, left, right);
        const std::pair<int, int> band = bandOf(bands, left);
        // The figures, then the captions, their part's last column widened for them while its band
        // keeps to its page: a figure on its one line, a caption in the lines its rows hold, else
        // its last row grown to them where that takes no page down more.
        const bool firstBand = band.first == printed.left;
        // A form that moves its figures off the pages' edges itself keeps its columns' widths.
        const bool widensForFigures = !p.figuresMovedOffBreaks;
        const auto holds = [&](bool captions) {
            return std::all_of(areas.begin(), areas.end(), [&](const Rect& m) {
                const Cell* cell = sheet.cell(m.top, m.left);
                if (!cell || !cell->hasContent() || isFigure(cell) == captions) return true;
                const Rect part{m.top, m.left, m.bottom, edge};
                const QString shown = sheet.text(m.top, m.left);
                const auto shows = [&] { return showsWholeIn(sheet, *cell, shown, part); };
                if (shows()) return true;
                if (!captions) return widensForFigures && widenedUntil(sheet, *cell, part, band, firstBand, shows, shown);
                return isCaption(cell) && (widenedToShow(sheet, *cell, part, band, firstBand) ||
                                           widenedAndGrownToShow(sheet, *cell, part, band, firstBand));
            });
        };
        // Where some text does not hold, the column and the rows as they were.
        const std::optional<double> width = sheet.columnWidth(edge);
        std::vector<std::pair<int, std::optional<double>>> heights;
        for (const Rect& m : areas) heights.emplace_back(m.bottom, sheet.rowHeight(m.bottom));
        if (holds(false) && holds(true)) {
            narrowAreasTo(sheet, areas, edge);
            continue;
        }
        for (const auto& [row, height] : heights) sheet.restoreRowHeight(row, height);
        if (sheet.columnWidth(edge) != width) sheet.setColumnWidth(edge, width.value_or(Worksheet::kDefaultColumnWidth));
    }
}

void keepTextsWithinTitleColumns(Worksheet& sheet) {
    const PageSetup& p = sheet.pageSetup();
    if (!p.printTitleColumns || p.columnBreaks.empty()) return;
    const auto [first, edge] = *p.printTitleColumns;
    std::vector<Rect> crossing;
    for (const Rect& m : sheet.merges())
        if (const Cell* cell = sheet.cell(m.top, m.left); m.left >= first && m.left <= edge && m.right > edge && cell && cell->hasContent())
            crossing.push_back(m);
    for (const Rect& m : crossing) {
        const Cell text = *sheet.cell(m.top, m.left);
        const QString shown = sheet.text(m.top, m.left);
        const Rect inside{m.top, m.left, m.bottom, edge}, outside{m.top, edge + 1, m.bottom, m.right};
        const bool stays = showsWholeIn(sheet, text, shown, inside);
        // Only a caption moves: a figure keeps its cell, which formulas may name.
        const bool moves = !stays && text.formula.isEmpty() && text.value.typeId() == QMetaType::QString &&
                           showsWholeIn(sheet, text, shown, outside);
        if (!stays && !moves) continue;
        sheet.unmerge(m);
        for (const Rect& part : {inside, outside})
            if (part.right > part.left || part.bottom > part.top) sheet.merge(part);
        if (moves) moveCaption(sheet, m.top, m.left, text, outside.left);
        if (text.formula.isEmpty() && text.value.typeId() == QMetaType::QString)
            sheet.cellForWrite(m.top, moves ? outside.left : inside.left).style.modify([](Style& s) { s.wrapText = true; });
        fitTextHeights(sheet, m.top, m.bottom);
    }
}

namespace {

// Whether rows first..last show nothing outside the columns left..right.
bool rowsFreeBeside(const Worksheet& sheet, int first, int last, int left, int right) {
    bool free = true;
    sheet.forEachCell({first, 1, last, kMaxColumns}, [&](int, int column, const Cell& cell) {
        free = free && (cell.hasContent() ? column >= left && column <= right : true);
    });
    return free;
}

// Whether rows up to `last` stand in the form's heading above its table's heading: a row grown
// there moves the table down whole and shows the row's other texts (a title's number and date, a
// field's value) as they were.
bool aboveTableHeading(const Worksheet& sheet, int last) {
    const auto heading = tableHeadingRows(sheet.pageSetup());
    return heading && last < heading->first;
}

// The area's last row grown to the caption's lines (growForLines) where the rows, laid as the
// layout lays them, also keep their pages down and the table's first row on its page: a reader's
// own breaks alone miss the blocks kept whole. The row as it was where not.
bool grownKeepingPagesDown(Worksheet& sheet, const Cell& caption, const QString& text, const Rect& area, LineCount count) {
    return grownWherePagesDownStay(sheet, area.bottom, [&] { return growForLines(sheet, caption, text, area, count); });
}

}  // namespace

namespace {

// A caption that prints over columns a column break parts: its cell and the area it shows over
// (its merged area, or the empty cells it runs over).
struct CaptionOverBreak {
    int row = 0, column = 0;
    Rect area;
};

// Whether a cell shows nothing and is no part of a merged area: a text may run over it.
bool emptyCell(const Worksheet& sheet, int row, int column) {
    const Cell* cell = sheet.cell(row, column);
    return column >= 1 && column <= kMaxColumns && !(cell && cell->hasContent()) && !sheet.mergeAt(row, column);
}

// Whether every row of the area shows nothing in the column and no merged area covers it there.
bool emptyColumnOf(const Worksheet& sheet, const Rect& area, int column) {
    for (int row = area.top; row <= area.bottom; ++row)
        if (!emptyCell(sheet, row, column)) return false;
    return true;
}

// The part of a caption's area within its band grown over the empty cells beside it there, a
// column at a time, left first, until the caption shows whole on one line: under a signatory's
// line the field's other cells on that page hold nothing, while the caption's own cells, parted
// at the break, may be too narrow for it. None where the empty cells give too little room.
std::optional<Rect> grownOverEmptyBeside(const Worksheet& sheet, const Cell& caption, const QString& text, const Rect& part,
                                         std::pair<int, int> band) {
    Rect grown = part;
    for (int c = part.left - 1; c >= band.first && emptyColumnOf(sheet, part, c); --c) {
        grown.left = c;
        if (showsWholeIn(sheet, caption, text, grown, LineCount::ByWords)) return grown;
    }
    for (int c = part.right + 1; c <= band.second && emptyColumnOf(sheet, part, c); ++c) {
        grown.right = c;
        if (showsWholeIn(sheet, caption, text, grown, LineCount::ByWords)) return grown;
    }
    return std::nullopt;
}

// Whether merged areas cover a row's cells before a column break and at it.
struct MergedBeside {
    bool before = false, at = false;
};

// The captions of the row, cells of their own written on one line, that run over the empty cells
// at the column break `at`: the nearest text left of it running right, and the nearest right of it
// running left (aligned right or centred). `edges` holds the width of columns 1..c at c: a text
// its characters could not make wider than the columns between it and the break is not measured.
// A text right of the repeated columns (ending at `titlesRight`) runs into none of them: kept
// there, its start would print on every page across, under that page's own fields.
void looseCaptionsOver(const Worksheet& sheet, int row, int at, const std::vector<double>& edges, MergedBeside merged,
                       int titlesRight, std::vector<CaptionOverBreak>& found) {
    // The cells at the break and just before it, from the one search that finds where it parts
    // the row.
    const CellMap& cells = sheet.cells();
    const auto split = cells.lower_bound({row, at});
    const auto shows = [&](CellMap::const_iterator it, int column) {
        return it != cells.end() && it->first == std::pair{row, column} && it->second.hasContent();
    };
    const bool before = merged.before || (split != cells.begin() && shows(std::prev(split), at - 1));
    if (before && (merged.at || shows(split, at))) return;
    const auto nearest = [&](bool leftward) {
        if (leftward) {
            for (auto it = split; it != cells.begin() && std::prev(it)->first.first == row;)
                if ((--it)->second.hasContent()) return it;
        } else {
            for (auto it = split; it != cells.end() && it->first.first == row; ++it)
                if (it->second.hasContent()) return it;
        }
        return cells.end();
    };
    // The widest glyphs take about twice a digit's width.
    constexpr double kWidestGlyph = 2.5;
    for (const bool leftward : {true, false}) {
        const auto it = nearest(leftward);
        if (it == cells.end()) continue;
        const int column = it->first.second;
        const Cell& cell = it->second;
        const int align = cell.style->horizontalAlignment;
        const bool runs = leftward ? align != xlRight : align == xlRight || align == xlCenter;
        if (!runs || !isCaption(&cell) || cell.style->wrapText || size_t(column) >= edges.size()) continue;
        const double gap = leftward ? edges[size_t(at - 1)] - edges[size_t(column - 1)] : edges[size_t(column)] - edges[size_t(at - 1)];
        if (double(cell.value.toString().size()) * cell.style->font.size / FontStyle{}.size * kWidestGlyph + 1 <= gap) continue;
        if (sheet.mergeAt(row, column)) continue;
        // As far as it runs, over empty cells only.
        auto [left, right] = shownColumns(sheet, row, column);
        for (int c = column + 1; c <= right; ++c)
            if (!emptyCell(sheet, row, c)) right = c - 1;
        for (int c = column - 1; c >= left; --c)
            if (!emptyCell(sheet, row, c)) left = c + 1;
        if (column > titlesRight) left = std::max(left, titlesRight + 1);
        if (left < at && at <= right) found.push_back({row, column, {row, left, row, right}});
    }
}

// Every caption over a column break outside the repeated rows, once: merged areas, then the
// texts that run over empty cells.
std::vector<CaptionOverBreak> captionsOverBreaks(const Worksheet& sheet) {
    const PageSetup& p = sheet.pageSetup();
    const auto titleRows = p.printTitleRows;
    const auto repeated = [&](int top, int bottom) { return titleRows && top <= titleRows->second && titleRows->first <= bottom; };
    // A text over the title columns' edge is parted there.
    const int titlesRight = p.printTitleColumns ? p.printTitleColumns->second : 0;
    const Rect area = printedArea(sheet);
    const std::vector<int>& breaks = p.columnBreaks;
    // Of each break, the rows whose cells beside it merged areas cover, found in the one walk of
    // the areas: a text runs over no merged cell.
    std::vector<std::vector<MergedBeside>> beside(breaks.size(), std::vector<MergedBeside>(size_t(std::max(0, area.bottom - area.top + 1))));
    std::vector<CaptionOverBreak> found;
    for (const Rect& m : sheet.merges()) {
        bool crosses = false;
        for (size_t b = 0; b < breaks.size(); ++b) {
            const int at = breaks[b];
            const bool before = m.left < at && at - 1 <= m.right, on = m.left <= at && at <= m.right;
            crosses = crosses || (before && on);
            if (before || on)
                for (int r = std::max(m.top, area.top); r <= std::min(m.bottom, area.bottom); ++r) {
                    MergedBeside& cover = beside[b][size_t(r - area.top)];
                    cover.before = cover.before || before;
                    cover.at = cover.at || on;
                }
        }
        if (crosses && !repeated(m.top, m.bottom) && !(m.left <= titlesRight && m.right > titlesRight) &&
            isCaption(sheet.cell(m.top, m.left)))
            found.push_back({m.top, m.left, m});
    }
    const int last = std::max({area.right, *std::max_element(breaks.begin(), breaks.end()), 1});
    std::vector<double> edges(size_t(last) + 1, 0);
    for (int c = 1; c <= last; ++c) edges[size_t(c)] = edges[size_t(c - 1)] + sheet.columnWidth(c).value_or(Worksheet::kDefaultColumnWidth);
    const size_t merged = found.size();
    for (int row = area.top; row <= area.bottom; ++row)
        if (!repeated(row, row))
            for (size_t b = 0; b < breaks.size(); ++b)
                looseCaptionsOver(sheet, row, breaks[b], edges, beside[b][size_t(row - area.top)], titlesRight, found);
    // A text over two breaks is found at each.
    const auto key = [](const CaptionOverBreak& c) { return std::pair{c.row, c.column}; };
    std::sort(found.begin() + merged, found.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    found.erase(std::unique(found.begin() + merged, found.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
                found.end());
    return found;
}

}  // namespace

void keepTextsWithinBands(Worksheet& sheet) {
    const PageSetup& p = sheet.pageSetup();
    if (p.columnBreaks.empty()) return;
    const Rect printed = printedArea(sheet);
    const std::vector<std::pair<int, int>> bands = bandsAtBreaks(printed, p.columnBreaks);
    for (const auto& [row, column, area] : captionsOverBreaks(sheet)) {
        const Cell caption = *sheet.cell(row, column);
        const QString text = caption.value.toString();
        const bool closing = amongClosingRows(p, area);
        const bool growable = closing || rowsFreeBeside(sheet, area.top, area.bottom, area.left, area.right);
        std::vector<std::pair<int, int>> parts = partsAtBreaks(p.columnBreaks, area.left, area.right);
        // A caption aligned right (a field's name) keeps beside what follows it: its parts are
        // tried from the right.
        if (caption.style->horizontalAlignment == xlRight) std::reverse(parts.begin(), parts.end());
        // The first part that holds it whole: in the lines its rows hold, as it is or, in the
        // signatures (their legends on as few lines as the page allows), its last column widened
        // while its page holds its band; else in the lines it needs where its rows show nothing
        // else or close the form; its lines counted as a reader wraps it, else by its width
        // alone; else, in the form's heading above the table, in the lines it needs beside its
        // row's other texts (a title before its number and date), counted the same two ways;
        // else, in the signatures, its last column widened while its page holds its band and its
        // rows grown to the fewest lines it then takes (a legend's longest word wider than any
        // part as it is); else it stays as it is.
        std::optional<Rect> kept;
        const int top = area.top, bottom = area.bottom;  // a structured binding no lambda may capture
        const auto within = [top, bottom](std::pair<int, int> part) { return Rect{top, part.first, bottom, part.second}; };
        for (const LineCount count : {LineCount::ByWords, LineCount::ByWidth})
            for (auto part = parts.begin(); !kept && part != parts.end(); ++part) {
                const std::pair<int, int> band = bandOf(bands, part->first);
                if (showsWholeIn(sheet, caption, text, within(*part), count) ||
                    (closing && widenedToShow(sheet, caption, within(*part), band, band.first == printed.left, count)) ||
                    (growable && growForLines(sheet, caption, text, within(*part), count)))
                    kept = within(*part);
            }
        const bool growsBeside = !growable && aboveTableHeading(sheet, area.bottom);
        for (const LineCount count : {LineCount::ByWords, LineCount::ByWidth})
            for (auto part = parts.begin(); growsBeside && !kept && part != parts.end(); ++part)
                if (grownKeepingPagesDown(sheet, caption, text, within(*part), count)) kept = within(*part);
        for (auto part = parts.begin(); closing && !kept && part != parts.end(); ++part) {
            const std::pair<int, int> band = bandOf(bands, part->first);
            if (widenedAndGrownToShow(sheet, caption, within(*part), band, band.first == printed.left)) kept = within(*part);
        }
        // Else, in the signatures, a part grown over the empty cells beside it on its page.
        for (auto part = parts.begin(); closing && !kept && part != parts.end(); ++part)
            kept = grownOverEmptyBeside(sheet, caption, text, within(*part), bandOf(bands, part->first));
        if (!kept) continue;
        if (sheet.mergeAt(row, column)) sheet.unmerge(area);
        if (kept->right > kept->left || kept->bottom > kept->top) sheet.merge(*kept);
        if (kept->left != column) moveCaption(sheet, row, column, caption, kept->left);
        // Wrapped at its words where its one line is wider than the part.
        if (textWidthInCharacters(text, caption.style->font) + 1 > columnsWidth(sheet, kept->left, kept->right))
            sheet.cellForWrite(row, kept->left).style.modify([](Style& s) { s.wrapText = true; });
    }
}

void fillLastPage(Worksheet& sheet) {
    PageSetup& p = sheet.pageSetup();
    if (!p.tableEnd || !p.fitToPage || p.fitToPagesWide != 1 || p.fitToPagesTall != 0) return;
    const Rect area = printedArea(sheet);
    if (area.bottom <= area.top || area.right < area.left) return;
    const double scale = printScale(sheet, area.left, area.right);
    const RowPages pages = layRows(sheet, area, *p.tableEnd, scale);
    const size_t count = pages.starts.size();
    const double third = pages.later / 3;
    if (count < 2 || pages.lastTable >= third) return;
    const int lastStart = pages.starts.back();
    if (std::binary_search(p.rowBreaks.begin(), p.rowBreaks.end(), lastStart)) return;
    // A page fewer at a readable scale, with a little room kept so that the reader's own breaks
    // never come first. The reader fits whole pages and would not keep the form's own breaks.
    constexpr double kSlack = 0.97;
    const double size = commonFontSize(sheet, area);
    if (p.rowBreaks.empty())
        for (int zoom = int(std::floor(scale * 100)) - 1; zoom > 0 && zoom * size >= kMinPrintedPoints * 100; --zoom)
            if (layRows(sheet, area, *p.tableEnd, zoom / 100.0, kSlack).starts.size() < count) {
                p.fitToPagesTall = int(count) - 1;
                return;
            }
    // Else the last page takes rows of the page before until it holds a third of a page of the
    // table, while they fit on it.
    const int before = pages.starts[count - 2];
    int row = lastStart;
    for (double table = pages.lastTable, used = pages.lastUsed; table < third && row - 1 > before;) {
        const double height = rowPoints(sheet, row - 1);
        if (used + height > pages.later) break;
        --row;
        table += height;
        used += height;
    }
    row = wholeBlockStart(sheet, row);
    if (row > before && row < lastStart) p.addRowBreak(row);
}

std::vector<int> readerColumnBreaks(const Worksheet& sheet) {
    const PageSetup& p = sheet.pageSetup();
    const Rect area = printedArea(sheet);
    const double scale = printScale(sheet, area.left, area.right);
    // The margin the save keeps across a spread sheet: a band it planned that runs into it is one a
    // reader may end early. A sheet fitted to its width is scaled to it by the reader, measured as
    // its scale is (printScale).
    const bool fitted = fitsOnePageWide(p);
    const double page = fitted ? printableWidth(p) / scale / kPointsPerPixel : bandPagePixels(p, scale);
    const ColumnPixels across(sheet);
    const auto pixels = [&](int first, int last) { return fitted ? printedPixels(sheet, first, last) : across.of(first, last); };
    const double titles = p.printTitleColumns ? pixels(p.printTitleColumns->first, p.printTitleColumns->second) : 0;
    return readerBreaks(area.left, area.right, page, page - titles, p.columnBreaks, pixels);
}

std::vector<int> readerRowBreaks(const Worksheet& sheet) { return rowBreaksWith(sheet, 0, 0); }

int plannedPageCount(const Worksheet& sheet) {
    // A reader prints no page whose own rows and columns (the repeated ones not counted) show
    // nothing: a band of a sparse table ends without the page down that holds the signatures of
    // another band only.
    const Rect area = printedArea(sheet);
    const std::vector<int> across = readerColumnBreaks(sheet), down = readerRowBreaks(sheet);
    const auto pageOf = [](const std::vector<int>& breaks, int at) {
        return size_t(std::upper_bound(breaks.begin(), breaks.end(), at) - breaks.begin());
    };
    std::vector<bool> shown((across.size() + 1) * (down.size() + 1));
    const auto show = [&](const Rect& r) {
        for (size_t band = pageOf(across, r.left); band <= pageOf(across, r.right); ++band)
            for (size_t page = pageOf(down, r.top); page <= pageOf(down, r.bottom); ++page) shown[band * (down.size() + 1) + page] = true;
    };
    sheet.forEachCell(area, [&](int row, int column, const Cell& cell) {
        if (!printed(cell) || sheet.rowHeight(row).value_or(1) <= 0 || sheet.columnWidth(column).value_or(1) <= 0) return;
        // A merged area prints its text over every page it spans.
        const auto merged = cell.hasContent() ? sheet.mergeAt(row, column) : std::nullopt;
        show(merged ? *merged : Rect{row, column, row, column});
    });
    return int(std::count(shown.begin(), shown.end(), true));
}

void roomForFooter(Worksheet& sheet) {
    PageSetup& p = sheet.pageSetup();
    if (!p.footer.isEmpty()) p.bottomMargin = std::max(p.bottomMargin, kBottomMarginWithFooter);
}

QString templatePath(const QString& name) {
    return QDir(files::templatesFolder()).filePath(name + QStringLiteral(".xlsx"));
}

void layOutPages(Worksheet& sheet) {
    // Every measure of the pages down below counts the footer's room.
    roomForFooter(sheet);
    // The pages are laid out by the widths the file keeps, as a reader finds them.
    settleColumnWidths(sheet);
    fitTextHeights(sheet);
    fitReadably(sheet);
    keepTextsWithinTitleColumns(sheet);
    keepHeadingFiguresWithinBands(sheet);
    splitCaptionsAtBreaks(sheet);
    keepTextsWithinBands(sheet);
    fillLastPage(sheet);
    keepMergedBlocksWhole(sheet);
}

QString saveDocument(Workbook& book, const QString& baseName) {
    for (int i = 0; i < book.sheetCount(); ++i) layOutPages(*book.sheet(i));
    const QString path = files::freeFilePath(files::documentsFolder(), baseName, QStringLiteral(".xlsx"));
    return book.SaveAs(path) ? path : QString();
}

void showDocument(const QString& path) {
    if (!files::desktopOpeningEnabled() || files::openWithDesktop(path)) return;
    ui::msgBox(files::noProgramForFileText(path), ui::OkOnly | ui::Information, ui::appTitle());
}

}  // namespace excel
