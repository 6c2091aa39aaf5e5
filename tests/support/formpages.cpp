#include "support/formpages.h"

#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace test {

namespace {

// The table's lower bound of pages: its printed width over a page's, times its height over a
// page's, at the scale it prints with (each at least one page).
// A sheet's measures at the scale it prints with, in points at full size.
struct Measures {
    double pageWidth = 0, width = 0, titlesWidth = 0;      // a page's, the printed columns', the repeated ones'
    double pageHeight = 0, height = 0, titlesHeight = 0;  // a page's under the repeated rows, the rows', the repeated ones'
};

double columnPoints(const excel::Worksheet& sheet, int first, int last) {
    double width = 0;
    for (int c = first; c <= last; ++c)
        width += (sheet.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth) * excel::standardDigitPixels() + 5) * 0.75;
    return width;
}

Measures measure(const excel::Worksheet& sheet) {
    const excel::PageSetup& p = sheet.pageSetup();
    const excel::Rect area = excel::printedArea(sheet);
    const double scale = excel::printScale(sheet, area.left, area.right);
    const bool landscape = p.orientation == excel::xlLandscape;
    Measures m;
    m.pageWidth = ((landscape ? 11.69 : 8.27) - p.leftMargin - p.rightMargin) * 72 / scale;
    m.width = columnPoints(sheet, area.left, area.right);
    if (p.printTitleColumns) m.titlesWidth = columnPoints(sheet, p.printTitleColumns->first, p.printTitleColumns->second);
    m.pageHeight = excel::pageRowPoints(sheet, scale);
    m.height = rowsPoints(sheet, area.top, area.bottom);
    if (p.printTitleRows) m.titlesHeight = rowsPoints(sheet, p.printTitleRows->first, p.printTitleRows->second);
    return m;
}

double lowerBound(const excel::Worksheet& sheet) {
    const Measures m = measure(sheet);
    return std::max(1.0, m.width / m.pageWidth) * std::max(1.0, m.height / m.pageHeight);
}

// The pages that items first..last of the given sizes take, a first page holding `first` and
// later ones `later`, each item whole on one page (a column or a row is never parted): filled in
// order, each page as far as it holds, which no other order of breaks betters. An item larger
// than a page takes one of its own.
int wholePagesFor(int first, int last, double firstPage, double later, const std::function<double(int)>& size) {
    int pages = 1;
    double used = 0, room = firstPage;
    for (int i = first; i <= last; ++i) {
        if (used > 0 && used + size(i) > room + 1e-9) {
            ++pages;
            used = 0;
            room = later;
        }
        used += size(i);
    }
    return pages;
}

// The last row of rows first..last that prints something, first - 1 for none.
int lastPrintedRow(const excel::Worksheet& sheet, int first, int last) {
    int found = first - 1;
    sheet.forEachCell({first, 1, last, excel::kMaxColumns}, [&](int row, int, const excel::Cell& cell) {
        if (cell.hasContent()) found = std::max(found, row);
    });
    return found;
}

// The columns a cell's text prints over: its merged area, or the empty cells an unwrapped text
// across runs over, to the right, to the left when aligned right, both ways centred. A number
// never runs over: a reader shows "###" in its cell instead.
std::pair<int, int> shownSpan(const excel::Worksheet& sheet, int row, int column, const excel::Cell& cell, double width) {
    if (const auto m = sheet.mergeAt(row, column)) return {m->left, m->right};
    int left = column, right = column;
    const excel::Style& style = *cell.style;
    if (style.wrapText || style.orientation != 0 || cell.value.typeId() != QMetaType::QString) return {left, right};
    const auto empty = [&](int c) {
        const excel::Cell* cell = sheet.cell(row, c);
        return c >= 1 && c <= excel::kMaxColumns && !(cell && cell->hasContent()) && !sheet.mergeAt(row, c);
    };
    const int align = style.horizontalAlignment;
    for (bool grow = true; grow && excel::columnsWidth(sheet, left, right) < width;) {
        grow = false;
        if (align != excel::xlRight && empty(right + 1)) grow = bool(++right);
        if ((align == excel::xlRight || align == excel::xlCenter) && empty(left - 1)) grow = bool(--left);
    }
    return {left, right};
}

// The lines of a text wrapped at its words into the width (characters), each line's width.
std::vector<double> lineWidths(const QString& text, const excel::FontStyle& font, double width) {
    std::vector<double> lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && excel::textWidthInCharacters(longer, font) > width) {
                lines.push_back(excel::textWidthInCharacters(line, font));
                line = word;
            } else {
                line = longer;
            }
        }
        lines.push_back(excel::textWidthInCharacters(line, font));
    }
    return lines;
}

// A number or a formula's value: a figure, which no page may print a part of.
bool isFigure(const excel::Cell& cell) { return cell.value.typeId() == QMetaType::Double || !cell.formula.isEmpty(); }

// Whether a page's edge prints a line of the cell's text, shown over columns left..right, partly:
// one of `edges` (in characters from the span's left) runs through a line of it, or across a
// turned text.
bool linePartedAt(const excel::Worksheet& sheet, const excel::Cell& cell, const QString& text, int left, int right, const std::vector<double>& edges) {
    constexpr double kPadding = 0.5, kTolerance = 0.2;  // characters
    const excel::Style& style = *cell.style;
    if (style.orientation != 0) return !edges.empty();  // a turned text across an edge: its lines part
    const double width = excel::columnsWidth(sheet, left, right);
    const int align = style.horizontalAlignment == excel::xlGeneral ? (isFigure(cell) ? excel::xlRight : excel::xlLeft)
                                                                    : style.horizontalAlignment;
    for (const double line : lineWidths(text, style.font, style.wrapText ? width - 2 * kPadding : 1e9)) {
        const double start = align == excel::xlRight ? width - kPadding - line
                             : align == excel::xlCenter ? (width - line) / 2
                                                        : kPadding;
        for (const double edge : edges)
            if (start < edge - kTolerance && start + line > edge + kTolerance) return true;
    }
    return false;
}

// The texts of the sheet whose lines a page's edge cuts: `edges` gives, for a text of `column`
// shown over columns left..right (its merged area when merged), the edges a page draws across it,
// in characters from its left; none where no edge crosses it. Each as "R<row>C<column> «text»".
QStringList textsCutAt(const excel::Worksheet& sheet,
                       const std::function<std::vector<double>(int column, bool merged, int left, int right)>& edges) {
    const excel::Rect area = excel::printedArea(sheet);
    constexpr double kPadding = 0.5;  // characters
    QStringList cut;
    sheet.forEachCell({area.top, 1, area.bottom, area.right}, [&](int row, int column, const excel::Cell& cell) {
        // A hidden column's text prints nowhere: no edge cuts it.
        if (!cell.hasContent() || sheet.hiddenByMerge(row, column) || sheet.columnWidth(column).value_or(1) <= 0) return;
        const QString text = sheet.text(row, column);
        if (text.trimmed().isEmpty()) return;
        const excel::Style& style = *cell.style;
        const auto [left, right] = shownSpan(sheet, row, column, cell, excel::textWidthInCharacters(text, style.font) + 2 * kPadding);
        const std::vector<double> across = edges(column, sheet.mergeAt(row, column).has_value(), left, right);
        if (across.empty()) return;
        if (linePartedAt(sheet, cell, text, left, right, across)) cut << QStringLiteral("R%1C%2 «%3»").arg(row).arg(column).arg(text);
    });
    return cut;
}

// The texts a later page across cuts at the edge of the repeated columns, which it prints on every
// row: a text of those columns whose cell (its merged area, or the empty cells it runs over)
// reaches past their edge, where a line of it would print partly.
QStringList textsCutByRepeatedColumns(const excel::Worksheet& sheet) {
    const excel::PageSetup& p = sheet.pageSetup();
    if (!p.printTitleColumns || p.columnBreaks.empty()) return {};
    const int first = p.printTitleColumns->first, last = p.printTitleColumns->second;
    return textsCutAt(sheet, [&](int column, bool merged, int left, int right) -> std::vector<double> {
        // A text runs over into the repeated columns from a cell of theirs only; a merged one
        // prints there from wherever it starts.
        if ((!merged && (column < first || column > last)) || right < first || left > last || (left >= first && right <= last))
            return {};
        // The part of the span the repeated columns show, from the span's left edge.
        return {left < first ? excel::columnsWidth(sheet, left, first - 1) : 0, excel::columnsWidth(sheet, left, std::min(right, last))};
    });
}

// The texts a column break parts between two pages across: a text whose cell (its merged area, or
// the empty cells it runs over) reaches over the break, where a line of it would print partly.
QStringList textsCutByColumnBreaks(const excel::Worksheet& sheet) {
    const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
    return textsCutAt(sheet, [&](int, bool, int left, int right) {
        std::vector<double> edges;
        for (const int at : breaks)
            if (left < at && at <= right) edges.push_back(excel::columnsWidth(sheet, left, at - 1));
        return edges;
    });
}

// Whether the cell shows a text of its own: not one a merged area hides.
bool showsText(const excel::Worksheet& sheet, int row, int column) {
    return !sheet.hiddenByMerge(row, column) && !sheet.text(row, column).trimmed().isEmpty();
}

// The last row that row `row` keeps with it: the bottom of the merged areas it starts.
int rowWithItsMerges(const excel::Worksheet& sheet, int row) {
    int last = row;
    for (const excel::Rect& m : sheet.merges())
        if (m.top == row) last = std::max(last, m.bottom);
    return last;
}

// The repeated columns that row `row` shows a text of its own in.
int captionsIn(const excel::Worksheet& sheet, int row, std::pair<int, int> columns) {
    int captions = 0;
    for (int column = columns.first; column <= columns.second; ++column) captions += showsText(sheet, row, column) ? 1 : 0;
    return captions;
}

// Whether row `row` shows a figure in the repeated columns: a number of a row of the table, or of
// the columns' numbers under the heading.
bool showsAFigure(const excel::Worksheet& sheet, int row, std::pair<int, int> columns) {
    for (int column = columns.first; column <= columns.second; ++column)
        if (const excel::Cell* cell = sheet.cell(row, column);
            cell && !sheet.hiddenByMerge(row, column) && cell->value.typeId() == QMetaType::Double)
            return true;
    return false;
}

// The repeated column the products' unit stands in and the row of its caption: the one a row of
// the heading's captions (two of the repeated columns or more, from its first row to its first
// figure) captions «Единица измерения» («Ед. изм.»). A page down parting the heading writes its
// captions again under the break. None where no such caption is found.
std::optional<std::pair<int, int>> unitCaption(const excel::Worksheet& sheet, int start, std::pair<int, int> columns) {
    const excel::Rect area = excel::printedArea(sheet);
    for (int row = start; row <= area.bottom && !showsAFigure(sheet, row, columns); ++row) {
        if (captionsIn(sheet, row, columns) < 2) continue;
        for (int column = columns.first; column <= columns.second; ++column)
            if (sheet.text(row, column).trimmed().startsWith(QStringLiteral("ед"), Qt::CaseInsensitive)) return std::pair{column, row};
    }
    return std::nullopt;
}

}  // namespace

std::optional<TableHeading> tableHeading(const excel::Worksheet& sheet) {
    const excel::PageSetup& p = sheet.pageSetup();
    const excel::Rect area = excel::printedArea(sheet);
    const auto titles = p.printTitleRows;
    const auto columns = p.printTitleColumns;
    std::optional<int> start;
    if (titles) start = titles->first;
    for (int row = area.top; !start && columns && row <= area.bottom; ++row)
        if (captionsIn(sheet, row, *columns) >= 2) start = row;
    if (!start) return std::nullopt;
    if (const auto unit = columns ? unitCaption(sheet, *start, *columns) : std::nullopt) {
        static const QRegularExpression letter(QStringLiteral("\\p{L}"));
        const auto [column, caption] = *unit;
        for (int row = std::max(titles ? titles->second + 1 : *start + 1, caption + 1); row <= area.bottom; ++row)
            if (showsText(sheet, row, column) && sheet.text(row, column).contains(letter))
                return TableHeading{*start, row, rowWithItsMerges(sheet, row)};
        return std::nullopt;
    }
    if (titles) {
        if (titles->second >= area.bottom) return std::nullopt;
        return TableHeading{*start, titles->second + 1, rowWithItsMerges(sheet, titles->second + 1)};
    }
    // Printed once over rows of no unit: the first row is the first under the heading that shows
    // a figure in the repeated columns (its number), the heading's captions having none.
    for (int row = *start + 1; row <= area.bottom; ++row)
        if (showsAFigure(sheet, row, *columns)) return TableHeading{*start, row, rowWithItsMerges(sheet, row)};
    return std::nullopt;
}

namespace {

// The points the lines of a text written across take in the columns of its area: a word alone
// on one line, a wrapped text on as many as it needs, each of `spacing` times its type's size.
double textLinesPoints(const excel::Worksheet& sheet, const excel::Cell& cell, const excel::Rect& area, double spacing) {
    const QString text = sheet.text(area.top, area.left);
    const bool wraps = cell.style->wrapText && text.trimmed().contains(u' ');
    const int lines = wraps ? std::max(1, excel::wrappedLines(text, cell.style->font, excel::columnsWidth(sheet, area.left, area.right))) : 1;
    return lines * cell.style->font.size * spacing;
}

// Whether no page down parting the area leaves its text whole in each part: a text or figure
// written across whose area has no row that parts it into two parts each as tall as its lines.
bool keptWholeDown(const excel::Worksheet& sheet, const excel::Rect& area) {
    // A line of type as the page layout counts it.
    constexpr double kLineSpacing = 1.15;
    const excel::Cell* cell = sheet.cell(area.top, area.left);
    if (!cell || sheet.text(area.top, area.left).trimmed().isEmpty() || cell->style->orientation != 0) return false;
    const double need = textLinesPoints(sheet, *cell, area, kLineSpacing);
    for (int at = area.top + 1; at <= area.bottom; ++at)
        if (rowsPoints(sheet, area.top, at - 1) >= need && rowsPoints(sheet, at, area.bottom) >= need) return false;
    return true;
}

// The last row of the rows first..last with the areas merged down rows that start among them and
// run below where no page may part them (keptWholeDown: a product's name over its two rows).
int mergedRowsEnd(const excel::Worksheet& sheet, int first, int last) {
    for (bool grown = true; grown;) {
        grown = false;
        for (const excel::Rect& a : sheet.merges()) {
            if (a.top < first || a.top > last || a.bottom <= last || !keptWholeDown(sheet, a)) continue;
            last = a.bottom;
            grown = true;
        }
    }
    return last;
}

// The pages down the rows need: each row whole on a page, and so each area merged down rows that
// no page may part (mergedRowsEnd) and the heading with its first row (where a page holds them),
// filled in order, a turned text parted at a page's start grown to its longest word. The
// first page holds the repeated rows as its own, and so does a later page that starts at them: it
// prints them once.
int pagesDown(const excel::Worksheet& sheet, const Measures& m) {
    const excel::PageSetup& p = sheet.pageSetup();
    const excel::Rect area = excel::printedArea(sheet);
    const auto kept = tableHeading(sheet);
    const int titlesFirst = p.printTitleRows ? p.printTitleRows->first : 0;
    int pages = 1;
    double used = 0, room = m.pageHeight + m.titlesHeight;
    for (int row = area.top; row <= area.bottom;) {
        // A heading with its first row taller than a page: no page holds them, a reader parts them.
        const double fresh = m.pageHeight + (row == titlesFirst ? m.titlesHeight : 0);
        int last = mergedRowsEnd(sheet, row, kept && row == kept->first ? kept->firstRowLast : row);
        if (rowsPoints(sheet, row, last) > fresh + 1e-9) last = row;
        const double size = rowsPoints(sheet, row, last);
        if (used > 0 && used + size > room + 1e-9) {
            ++pages;
            // A turned text parted here has a part grown to its longest word: it would print broken.
            used = excel::turnedPartGrowth(sheet, row, room - used);
            room = fresh;
        }
        used += size;
        row = last + 1;
    }
    return pages;
}

// The columns of the area that go onto one page across together: each column alone, but the
// columns a figure of the table merged over them prints a line across, which a page's edge
// between them would print cut (a quantity aligned right over its product's pair, wider than the
// pair's second column). A turned figure runs across its columns' middle. The figures of the
// form's own heading above the table are left out: the forms move or narrow them to a page's edge.
std::vector<std::pair<int, int>> columnsKeptTogether(const excel::Worksheet& sheet, const excel::Rect& area) {
    const auto heading = tableHeading(sheet);
    const int top = heading ? heading->first : area.top;
    std::vector<bool> joined(size_t(area.right + 2), false);  // column c goes with column c - 1
    for (const excel::Rect& m : sheet.merges()) {
        if (m.left == m.right || m.left < area.left || m.right > area.right || m.top < top || m.top > area.bottom) continue;
        const excel::Cell* cell = sheet.cell(m.top, m.left);
        const QString text = sheet.text(m.top, m.left);
        if (!cell || !cell->hasContent() || !isFigure(*cell) || text.trimmed().isEmpty()) continue;
        for (int c = m.left + 1; c <= m.right; ++c)
            if (linePartedAt(sheet, *cell, text, m.left, m.right, {excel::columnsWidth(sheet, m.left, c - 1)})) joined[size_t(c)] = true;
    }
    std::vector<std::pair<int, int>> units;
    for (int c = area.left; c <= area.right; ++c)
        if (units.empty() || !joined[size_t(c)]) units.emplace_back(c, c);
        else units.back().second = c;
    return units;
}

}  // namespace

std::pair<int, int> pageBound(const excel::Worksheet& sheet) {
    const Measures m = measure(sheet);
    const excel::Rect area = excel::printedArea(sheet);
    // A band of a sheet spread across fills the share of the page a reader is sure to print it on
    // (readerColumnBreaks breaks one that runs past it); a sheet fitted to its width fills the page.
    const excel::PageSetup& p = sheet.pageSetup();
    const double band = m.pageWidth * (p.fitToPage && p.fitToPagesWide == 1 ? 1 : excel::kBandMargin);
    const std::vector<std::pair<int, int>> units = columnsKeptTogether(sheet, area);
    const auto unitWidth = [&](int k) { return columnPoints(sheet, units[size_t(k)].first, units[size_t(k)].second); };
    return {wholePagesFor(0, int(units.size()) - 1, band, band - m.titlesWidth, unitWidth), pagesDown(sheet, m)};
}

std::pair<int, double> firstBandAndRoom(const excel::Worksheet& sheet) {
    const excel::Rect area = excel::printedArea(sheet);
    const std::vector<int> breaks = excel::readerColumnBreaks(sheet);
    const int last = breaks.empty() ? area.right : breaks.front() - 1;
    const double room = measure(sheet).pageWidth * excel::kBandMargin - columnPoints(sheet, area.left, last);
    return {last, std::max(0.0, room / 0.75 / excel::standardDigitPixels())};
}

namespace {

// Whether the cell prints a figure: a number that shows, a zero shown as "0.00" too, not a date,
// in a column and a row that print.
bool printsAFigure(const excel::Worksheet& sheet, int row, int column, const excel::Cell& cell) {
    if (!cell.hasContent() || excel::isDateFormat(cell.style->numberFormat)) return false;
    if (sheet.columnWidth(column).value_or(1) <= 0 || sheet.rowHeight(row).value_or(1) <= 0) return false;
    const int type = sheet.value(row, column).typeId();
    const bool number = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
    return number && !sheet.text(row, column).trimmed().isEmpty();
}

// The first of rows top..bottom that prints a figure, in any column of the printed area; 0 for none.
int firstFigureRow(const excel::Worksheet& sheet, int top, int bottom) {
    const excel::Rect area = excel::printedArea(sheet);
    int found = 0;
    sheet.forEachCell({top, area.left, bottom, area.right}, [&](int row, int column, const excel::Cell& cell) {
        if ((!found || row < found) && printsAFigure(sheet, row, column, cell)) found = row;
    });
    return found;
}

// The table's first row under its heading, repeated or printed once (tableHeading); the row under
// the repeated rows, else the printed area's first, where no heading is found.
int tableFirstRow(const excel::Worksheet& sheet) {
    const auto heading = tableHeading(sheet);
    const auto titles = sheet.pageSetup().printTitleRows;
    return heading ? heading->firstRow : titles ? titles->second + 1 : excel::printedArea(sheet).top;
}

// The room of a page down starting at `first` for rows of its own: the repeated rows' too where
// the page starts at them (the first page prints them once, as its own rows).
double pageDownRoom(const excel::Worksheet& sheet, const Measures& m, int first) {
    const auto titles = sheet.pageSetup().printTitleRows;
    return m.pageHeight + (titles && first <= titles->first ? m.titlesHeight : 0);
}

// The first row from `first` down that shows one of the captions, 0 where none does.
int rowShowing(const excel::Worksheet& sheet, int first, const QStringList& captions) {
    const excel::Rect area = excel::printedArea(sheet);
    int found = 0;
    sheet.forEachCell({first, area.left, area.bottom, area.right}, [&](int row, int column, const excel::Cell&) {
        const QString text = sheet.text(row, column);
        if ((!found || row < found) && std::any_of(captions.begin(), captions.end(), [&](const QString& c) { return text.contains(c); }))
            found = row;
    });
    return found;
}

// The last row that goes with the table's first row: its own, or, where it is the table's only
// one, that of the signatures kept with it under it (all of them where a page holds them, else
// their first row).
int lastWithFirstRow(const excel::Worksheet& sheet, const TableHeading& heading, const QStringList& closing, double page) {
    const int closingFirst = closing.isEmpty() ? 0 : rowShowing(sheet, heading.firstRowLast + 1, closing);
    if (!closingFirst || lastPrintedRow(sheet, heading.firstRow, closingFirst - 1) > heading.firstRowLast) return heading.firstRowLast;
    const excel::Rect area = excel::printedArea(sheet);
    return rowsPoints(sheet, closingFirst, area.bottom) <= page ? area.bottom : closingFirst;
}

// The first row or column of each page: `first`, then each break.
std::vector<int> pageStarts(int first, const std::vector<int>& breaks) {
    std::vector<int> out{first};
    out.insert(out.end(), breaks.begin(), breaks.end());
    return out;
}

bool closingAloneUnavoidably(const excel::Worksheet& sheet, const std::vector<int>& downStarts);

// Whether the table's first row is its only one, kept with the signatures under it, and with the
// rows above it they overrun the first page: it then holds none of the table.
bool onlyRowGoesWithClosing(const excel::Worksheet& sheet, const TableHeading& heading, const QStringList& closing, double firstPage,
                            double page) {
    const int end = lastWithFirstRow(sheet, heading, closing, page);
    return end != heading.firstRowLast && rowsPoints(sheet, excel::printedArea(sheet).top, end) > firstPage;
}

}  // namespace

void expectFullPagesDown(const excel::Worksheet& sheet, const QStringList& closing) {
    const excel::PageSetup& p = sheet.pageSetup();
    const std::vector<int> breaks = excel::readerRowBreaks(sheet);
    if (breaks.empty()) return;
    const excel::Rect area = excel::printedArea(sheet);
    // The table's rows start under its heading, repeated or printed once: a page of the heading
    // alone holds none of them.
    const auto heading = tableHeading(sheet);
    const int tableFirst = tableFirstRow(sheet);
    const int tableLast = lastPrintedRow(sheet, tableFirst, p.closingRows ? p.closingRows->first - 1 : area.bottom);
    const Measures m = measure(sheet);
    // Signatories that no page above has room for stand on the last page down: the page above it
    // that holds the table's every row holds all of the table there is, however short.
    const bool closingAlone = closingAloneUnavoidably(sheet, pageStarts(area.top, breaks));
    const auto wholeTableAboveClosing = [&](size_t page, int first) {
        return closingAlone && page + 1 == breaks.size() && first <= tableFirst;
    };
    // A first page that cannot hold the rows above the table and its first row holds none of it.
    const double firstPage = m.pageHeight + m.titlesHeight;
    const bool headingOverAPage = rowsPoints(sheet, area.top, heading ? heading->firstRowLast : tableFirst) > firstPage ||
                                  (heading && onlyRowGoesWithClosing(sheet, *heading, closing, firstPage, m.pageHeight));
    // A heading that with the table's first row (and what goes with it) is taller than a page
    // prints whole on a page down of its own, which starts the table: the row starts the next.
    const auto headingOwnPage = [&](int first, int last) {
        return heading && first <= heading->first && last == heading->firstRow - 1 &&
               rowsPoints(sheet, first, lastWithFirstRow(sheet, *heading, closing, m.pageHeight)) > m.pageHeight;
    };
    for (size_t page = 0; page <= breaks.size(); ++page) {
        const int first = page == 0 ? area.top : breaks[page - 1];
        const int last = page < breaks.size() ? breaks[page] - 1 : area.bottom;
        const double table = rowsPoints(sheet, std::max(first, tableFirst), std::min(last, tableLast));
        SCOPED_TRACE(QStringLiteral("page down %1, rows %2-%3").arg(page + 1).arg(first).arg(last).toStdString());
        if (page > 0 && headingOwnPage(first, last)) continue;
        if (page > 0 || !headingOverAPage) {
            EXPECT_GT(table, 0);
        }
        if (page > 0 && !wholeTableAboveClosing(page, first)) {
            // The heading on the page, printed once or starting it at the repeated rows, takes of
            // its room as a repeated one does.
            const double room = pageDownRoom(sheet, m, first);
            const double headed = heading ? rowsPoints(sheet, std::max(first, heading->first), std::min(last, tableFirst - 1)) : 0;
            EXPECT_GE(table, (room - headed) / 3 - 0.5);
        }
    }
}

QStringList pagesDownPartingTheHeading(const excel::Worksheet& sheet) {
    const auto heading = tableHeading(sheet);
    if (!heading) return {};
    const int figures = firstFigureRow(sheet, heading->first, excel::printedArea(sheet).bottom);
    if (!figures || rowsPoints(sheet, heading->first, mergedRowsEnd(sheet, figures, figures)) >
                        pageDownRoom(sheet, measure(sheet), heading->first))
        return {};
    const std::vector<int> breaks = excel::readerRowBreaks(sheet);
    QStringList parted;
    for (size_t page = 0; page < breaks.size(); ++page) {
        // The page's last row is one of the heading's above its first figure, the next page's first another.
        const int last = breaks[page] - 1;
        if (last >= heading->first && last < heading->firstRow && last + 1 < figures)
            parted << QStringLiteral("page down %1 (ending at row %2)").arg(page + 1).arg(last);
    }
    return parted;
}

namespace {

// The rows of the table's last block that prints a figure, in any column: the last row that
// prints one, with the areas merged down over it that no page parts (a product's number, name and
// unit over its two rows), none above the table's first row. {0, 0} where no row prints one.
std::pair<int, int> lastFigureBlock(const excel::Worksheet& sheet, const excel::Rect& area, int tableFirst) {
    int last = 0;
    sheet.forEachCell(area, [&](int row, int column, const excel::Cell& cell) {
        if (row > last && printsAFigure(sheet, row, column, cell)) last = row;
    });
    if (last < tableFirst) return {0, 0};
    std::pair<int, int> block{last, last};
    for (bool grown = true; grown;) {
        grown = false;
        for (const excel::Rect& a : sheet.merges()) {
            if (a.top == a.bottom || a.top < tableFirst || a.bottom < block.first || a.top > block.second) continue;
            if (a.top >= block.first && a.bottom <= block.second) continue;
            block = {std::min(block.first, a.top), std::max(block.second, a.bottom)};
            grown = true;
        }
    }
    return block;
}

// Whether the last page down, which shows no figure, holds the signatories where nothing of the
// table can go with them (a user takes them on a page of their own only where the table fills
// the page above), the pages down starting at `downStarts`: the last holds only rows under the
// table's last block of figures, and the page above has no room for them; and that block, taken
// down, overruns a page with them (and the repeated heading), or leaves the page above no row of
// the table while the first page, where it is the page before, cannot take the rows left there
// either (a heading printed once over a single product goes up to it where it fits, the product
// down with them).
bool closingAloneUnavoidably(const excel::Worksheet& sheet, const std::vector<int>& downStarts) {
    constexpr double kRounding = 1e-6;
    const size_t pages = downStarts.size();
    const int above = downStarts[pages - 2], last = downStarts[pages - 1];
    const excel::Rect area = excel::printedArea(sheet);
    const int tableFirst = tableFirstRow(sheet);
    const auto [blockTop, blockBottom] = lastFigureBlock(sheet, area, tableFirst);
    const int end = lastPrintedRow(sheet, last, area.bottom);
    if (blockTop == 0 || blockBottom >= last || end < last) return false;
    const Measures m = measure(sheet);
    const double closing = rowsPoints(sheet, last, end);
    if (rowsPoints(sheet, above, last - 1) + closing <= pageDownRoom(sheet, m, above) + kRounding) return false;
    if (rowsPoints(sheet, blockTop, end) > pageDownRoom(sheet, m, blockTop) + kRounding) return true;
    const int aboveTable = std::max(above, tableFirst);
    if (lastPrintedRow(sheet, aboveTable, blockTop - 1) >= aboveTable) return false;
    // The rows left there go up only onto the first page, the one page that may hold a heading
    // with no row of the table under it.
    const int before = pages > 2 ? downStarts[pages - 3] : 0;
    return before != area.top || rowsPoints(sheet, area.top, blockTop - 1) > pageDownRoom(sheet, m, area.top) + kRounding;
}

// The page down, of those starting at `downStarts`, that holds the table's heading printed once
// and nothing else where no page down holds that heading with the table's first row: it starts at
// the heading's first row, the next page starts at the first row under it that prints a figure,
// in any column, and the heading with that row, and the areas merged down from it that no page may
// part, is taller than a page down's room. None where no page down is so; a heading repeated on
// every page is the page layout's own.
std::optional<size_t> headingAloneUnavoidably(const excel::Worksheet& sheet, const std::vector<int>& downStarts) {
    constexpr double kRounding = 1e-6;
    const auto heading = tableHeading(sheet);
    if (!heading || sheet.pageSetup().printTitleRows) return std::nullopt;
    const auto page = std::find(downStarts.begin() + 1, downStarts.end(), heading->first);
    if (page == downStarts.end() || page + 1 == downStarts.end()) return std::nullopt;
    const int firstRow = firstFigureRow(sheet, heading->first, excel::printedArea(sheet).bottom);
    if (firstRow != *(page + 1)) return std::nullopt;
    const double withFirstRow = rowsPoints(sheet, heading->first, mergedRowsEnd(sheet, firstRow, firstRow));
    if (withFirstRow <= pageDownRoom(sheet, measure(sheet), heading->first) + kRounding) return std::nullopt;
    return size_t(page - downStarts.begin());
}

}  // namespace

QStringList pagesWithoutAFigure(const excel::Worksheet& sheet, bool lastBandByHand, Closing closing, Heading heading) {
    const excel::PageSetup& p = sheet.pageSetup();
    const excel::Rect area = excel::printedArea(sheet);
    const auto isTitleColumn = [&](int column) {
        return p.printTitleColumns && column >= p.printTitleColumns->first && column <= p.printTitleColumns->second;
    };
    const std::vector<int> bandStarts = pageStarts(area.left, excel::readerColumnBreaks(sheet));
    const std::vector<int> downStarts = pageStarts(area.top, excel::readerRowBreaks(sheet));
    const auto pageOf = [](const std::vector<int>& starts, int at) {
        return size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
    };
    // Which pages show a figure of their own: a number that prints, a zero shown as "0.00" too,
    // not a date, in a column and a row that print, the repeated columns not counted.
    std::vector<bool> shows(bandStarts.size() * downStarts.size());
    sheet.forEachCell(area, [&](int row, int column, const excel::Cell& cell) {
        if (!isTitleColumn(column) && printsAFigure(sheet, row, column, cell))
            shows[pageOf(bandStarts, column) * downStarts.size() + pageOf(downStarts, row)] = true;
    });
    const auto bandShows = [&](size_t band) {
        for (size_t down = 0; down < downStarts.size(); ++down)
            if (shows[band * downStarts.size() + down]) return true;
        return false;
    };
    const auto downShows = [&](size_t down) {
        for (size_t band = 0; band < bandStarts.size(); ++band)
            if (shows[band * downStarts.size() + down]) return true;
        return false;
    };
    // A page of a table's rows whose figures stand on another page across, in a band that shows
    // figures elsewhere, is the table's own: a product used by no dish of that band leaves its
    // cells there empty. A page is empty where its whole band or its whole page down shows none.
    // The signatories on a last page down of their own are left out, where asked, where nothing of
    // the table can go with them (closingAloneUnavoidably); so is the heading printed once on a
    // page down of its own where its first row cannot go with it (headingAloneUnavoidably).
    const size_t lastDown = downStarts.size() - 1;
    const bool closingAlone = closing == Closing::AloneWhereUnavoidable && lastDown > 0 && !downShows(lastDown) &&
                              closingAloneUnavoidably(sheet, downStarts);
    const std::optional<size_t> headingAlone =
        heading == Heading::AloneWhereUnavoidable ? headingAloneUnavoidably(sheet, downStarts) : std::nullopt;
    QStringList out;
    for (size_t band = 0; band < bandStarts.size(); ++band) {
        const bool byHand = lastBandByHand && band + 1 == bandStarts.size() && band > 0;
        if (byHand) continue;
        for (size_t down = 0; down < downStarts.size(); ++down) {
            if (shows[band * downStarts.size() + down] || (bandShows(band) && downShows(down))) continue;
            if ((down == lastDown && closingAlone) || down == headingAlone) continue;
            const int left = bandStarts[band], right = band + 1 < bandStarts.size() ? bandStarts[band + 1] - 1 : area.right;
            const int top = downStarts[down], bottom = down + 1 < downStarts.size() ? downStarts[down + 1] - 1 : area.bottom;
            out << QStringLiteral("band %1, page down %2 (rows %3-%4, columns %5-%6)").arg(band + 1).arg(down + 1).arg(top).arg(bottom).arg(left).arg(right);
        }
    }
    return out;
}

namespace {

// A text with its blanks and line breaks taken out, as a PDF's text of a wrapped cell compares.
QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

}  // namespace

QStringList expectHeadingWholeOrAbsentOnLaterBands(const excel::Worksheet& sheet, const RenderedPdf& pdf) {
    const excel::PageSetup& p = sheet.pageSetup();
    const std::vector<int> columnBreaks = excel::readerColumnBreaks(sheet);
    const excel::Rect area = excel::printedArea(sheet);
    if (!p.printTitleRows || p.printTitleRows->first <= area.top || columnBreaks.empty()) return {};
    const int headingLast = p.printTitleRows->first - 1;
    // The heading's pieces: its texts and framed cells, each over the columns it shows on; those
    // that touch make one block (a table, a field with its value and line, the approval).
    struct Piece {
        excel::Rect rect;
        QString caption;  // its text, squeezed, where it is a caption
    };
    std::vector<Piece> pieces;
    QString others;  // the texts of every other row
    const QRegularExpression letters(QStringLiteral("\\p{L}{2}"));
    sheet.forEachCell({area.top, 1, area.bottom, area.right}, [&](int row, int column, const excel::Cell& cell) {
        if (sheet.hiddenByMerge(row, column)) return;
        const bool text = cell.hasContent() && cell.value.typeId() == QMetaType::QString;
        if (row > headingLast) {
            if (text) others += squeezed(sheet.text(row, column)) + QLatin1Char('\n');
            return;
        }
        const auto& borders = cell.style->borders;
        const bool framed = std::any_of(borders.begin(), borders.begin() + excel::SideDiagonalDown, [](const excel::Border& b) { return b.drawn(); });
        if (!cell.hasContent() && !framed) return;
        const QString shown = sheet.text(row, column);
        const auto [left, right] = shownSpan(sheet, row, column, cell, excel::textWidthInCharacters(shown, cell.style->font) + 1);
        const excel::Rect merged = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        const QString caption = squeezed(shown);
        pieces.push_back({{merged.top, left, merged.bottom, right}, text && caption.size() >= 4 && caption.contains(letters) ? caption : QString()});
    });
    // Blocks: pieces whose areas touch, joined.
    std::vector<size_t> block(pieces.size());
    for (size_t i = 0; i < block.size(); ++i) block[i] = i;
    const std::function<size_t(size_t)> root = [&](size_t i) { return block[i] == i ? i : block[i] = root(block[i]); };
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const excel::Rect& a = pieces[i].rect;
            const excel::Rect& b = pieces[j].rect;
            if (a.top <= b.bottom + 1 && b.top <= a.bottom + 1 && a.left <= b.right + 1 && b.left <= a.right + 1) block[root(i)] = root(j);
        }
    std::map<size_t, QStringList> captions;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].caption.isEmpty() && !others.contains(pieces[i].caption)) captions[root(i)] << pieces[i].caption;
    // The pages run down each band, then across; a caption wrapped in its cell reads on in the
    // reading order.
    const QStringList pages = pdf.flowText.split(QLatin1Char('\f'));
    const int down = int(excel::readerRowBreaks(sheet).size()) + 1;
    for (int page = down; page < pdf.pages && page < pages.size(); page += down) {
        const QString text = squeezed(pages[page]);
        for (const auto& [b, texts] : captions) {
            QStringList shown;
            for (const QString& caption : texts)
                if (text.contains(caption)) shown << caption;
            EXPECT_TRUE(shown.isEmpty() || shown.size() == texts.size())
                << "page " << page + 1 << " shows of a block of the heading only " << shown.join(QStringLiteral(" | ")).toStdString()
                << " of " << texts.join(QStringLiteral(" | ")).toStdString();
        }
    }
    QStringList all;
    for (const auto& [b, texts] : captions) all += texts;
    return all;
}

QStringList textsCutAcrossPages(const excel::Worksheet& sheet) {
    return textsCutByRepeatedColumns(sheet) + textsCutByColumnBreaks(sheet);
}

FormPages expectWholePages(const QString& saved, const RenderedPdf& pdf, const QDate& date, const QStringList& captions) {
    FormPages out;
    out.pages = pdf.pages;
    const auto book = excel::readXlsx(saved);
    EXPECT_NE(book, nullptr);
    if (!book) return out;
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const excel::PageSetup& p = sheet.pageSetup();
    // Re-measured, the saved file gives the saved breaks: no reader needs a break of its own.
    EXPECT_EQ(excel::readerColumnBreaks(sheet), p.columnBreaks);
    EXPECT_EQ(excel::readerRowBreaks(sheet), p.rowBreaks);
    EXPECT_EQ(pdf.pages, excel::plannedPageCount(sheet));
    out.lowerBound = lowerBound(sheet);
    std::tie(out.bands, out.down) = pageBound(sheet);
    out.printedBands = int(excel::readerColumnBreaks(sheet).size()) + 1;
    out.printedDown = int(excel::readerRowBreaks(sheet).size()) + 1;
    expectFullPagesDown(sheet, captions);
    // The repeated columns of a later page across, and its edges, print their texts whole.
    const QStringList cut = textsCutAcrossPages(sheet);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    for (int page = 0; page < pdf.pages; ++page) {
        const QString& text = pdf.pageTexts[page];
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(text.contains(day)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("%1 из %2").arg(page + 1).arg(pdf.pages))) << text.toStdString();
        // A figure wider than its column prints as "###".
        EXPECT_FALSE(text.contains(QStringLiteral("###"))) << text.toStdString();
    }
    // A caption's word is printed, and never cut: no printed piece is a part of it alone, and a page
    // that prints a caption's last word prints the others too (a caption clipped at its start).
    const QRegularExpression between(QStringLiteral("[\\s-]+"));
    const QStringList printed = pdf.flowText.split(between, Qt::SkipEmptyParts);
    for (const QString& caption : captions) {
        const QStringList words = caption.split(between, Qt::SkipEmptyParts);
        for (const QString& word : words) {
            EXPECT_TRUE(printed.contains(word)) << word.toStdString();
            const auto cut = std::find_if(printed.begin(), printed.end(), [&](const QString& piece) {
                return piece.size() < word.size() &&
                       ((piece.size() >= 3 && word.startsWith(piece)) || (piece.size() >= 4 && word.contains(piece)));
            });
            EXPECT_TRUE(cut == printed.end()) << (cut == printed.end() ? "" : cut->toStdString()) << " of " << word.toStdString();
        }
        for (int page = 0; page < pdf.pageTexts.size(); ++page) {
            const QStringList onPage = pdf.pageTexts[page].split(between, Qt::SkipEmptyParts);
            if (words.back().size() < 4 || !onPage.contains(words.back())) continue;
            for (const QString& word : words)
                EXPECT_TRUE(onPage.contains(word)) << word.toStdString() << " of «" << caption.toStdString() << "» on page " << page + 1;
        }
    }
    return out;
}

namespace {

// Each cell of the printed area that shows something in a column and a row that print.
void forEachShownCell(const excel::Worksheet& sheet, const std::function<void(int, int, const excel::Cell&)>& f) {
    const excel::Rect area = excel::printedArea(sheet);
    sheet.forEachCell(area, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent() || sheet.columnWidth(column).value_or(1) <= 0 || sheet.rowHeight(row).value_or(1) <= 0) return;
        if (sheet.text(row, column).trimmed().isEmpty()) return;
        f(row, column, cell);
    });
}

// The lines a text takes wrapped at its spaces, each line as full as `fits` lets it be.
int linesWrapped(const QString& text, const std::function<bool(const QString&)>& fits) {
    int lines = 1;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && !fits(longer)) {
            ++lines;
            line = word;
        } else {
            line = longer;
        }
    }
    return lines;
}

// The fewest lines a text takes wrapped at its spaces in the width (characters): each line as
// full as the width takes, the cell's padding not counted and the text a tenth narrower than
// measured (the fonts a reader prints with in place of the forms' own draw a little narrower), so
// that a reader's wrapping never takes fewer.
int fewestLines(const QString& text, const excel::FontStyle& font, double width) {
    constexpr double kNarrower = 0.9;
    return linesWrapped(text, [&](const QString& line) { return excel::textWidthInCharacters(line, font) * kNarrower <= width; });
}

}  // namespace

QStringList textsCutDown(const excel::Worksheet& sheet) {
    // The height of a line's glyphs, their ascent and descent, over the type's size.
    constexpr double kGlyphs = 1.1;
    const std::vector<int> breaks = excel::readerRowBreaks(sheet);
    const auto titles = sheet.pageSetup().printTitleRows;
    const Measures m = measure(sheet);
    const auto areaAt = [&](int row, int column) { return sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column}); };
    // The text of the area holding the cell, where the area starts at its column.
    const auto textOver = [&](int row, int column) {
        const excel::Rect a = areaAt(row, column);
        return a.left == column ? sheet.text(a.top, column).trimmed() : QString();
    };
    QStringList cut;
    forEachShownCell(sheet, [&](int row, int column, const excel::Cell& cell) {
        const excel::Rect area = areaAt(row, column);
        if (area.top != row || area.left != column) return;
        if (titles && area.top <= titles->second && titles->first <= area.bottom) return;
        if (rowsPoints(sheet, area.top, area.bottom) > m.pageHeight) return;
        const QString text = sheet.text(row, column);
        const auto name = [&](int at) { return QStringLiteral("R%1C%2 «%3» at row %4").arg(row).arg(column).arg(text).arg(at); };
        const auto at = std::upper_bound(breaks.begin(), breaks.end(), area.top);
        if (at != breaks.end() && *at <= area.bottom) {
            cut << name(*at);
            return;
        }
        // Written again over a break: the same text in the same columns on its other side, in rows
        // whose first text is written again too (one product's rows, not the next one's).
        const auto again = [&](int above, int col) {
            const QString shown = textOver(above, col);
            return !shown.isEmpty() && areaAt(above + 1, col).left == col && shown == sheet.text(areaAt(above + 1, col).top, col);
        };
        const auto partedAt = [&](int at) {
            if (!std::binary_search(breaks.begin(), breaks.end(), at) || !again(at - 1, column)) return false;
            for (int c = area.left - 1; c >= 1; --c)
                if (!textOver(at - 1, c).isEmpty()) return again(at - 1, c);
            return true;
        };
        if (!(partedAt(area.bottom + 1) || partedAt(area.top)) || cell.style->orientation != 0) return;
        // Its lines as a reader wraps it at its words, as the form grows its rows to them: counted
        // from its length, a text of long words takes a line more than it prints in.
        const int lines = cell.style->wrapText ? fewestLines(text, cell.style->font, excel::columnsWidth(sheet, area.left, area.right)) : 1;
        if (rowsPoints(sheet, area.top, area.bottom) < lines * cell.style->font.size * kGlyphs)
            cut << name(std::binary_search(breaks.begin(), breaks.end(), area.top) ? area.top : area.bottom + 1);
    });
    return cut;
}

void expectTypeAsSet(const excel::Worksheet& sheet) {
    constexpr double kReadable = 6, kRounding = 0.01;
    const excel::Rect area = excel::printedArea(sheet);
    const double scale = excel::printScale(sheet, area.left, area.right);
    forEachShownCell(sheet, [&](int row, int column, const excel::Cell& cell) {
        const double size = cell.style->font.size;
        EXPECT_GE(size * scale + kRounding, std::min(size, kReadable))
            << "R" << row << "C" << column << " «" << sheet.text(row, column).toStdString() << "» of " << size << " points at "
            << scale * 100 << " %";
    });
}

void expectRowsHoldTheirType(const excel::Worksheet& sheet) {
    // The height of a line's glyphs, their ascent and descent, over the type's size.
    constexpr double kGlyphs = 1.1;
    forEachShownCell(sheet, [&](int row, int column, const excel::Cell& cell) {
        if (cell.style->orientation != 0) return;
        const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        if (area.top != row || area.left != column) return;
        const double size = cell.style->font.size;
        EXPECT_GE(rowsPoints(sheet, area.top, area.bottom), size * kGlyphs)
            << "R" << row << "C" << column << " «" << sheet.text(row, column).toStdString() << "» of " << size << " points";
    });
}

void expectCaptionsWithinTheirRows(const excel::Worksheet& sheet) {
    // The height of a line's glyphs over the type's size; lines stand no closer.
    constexpr double kGlyphs = 1.1;
    forEachShownCell(sheet, [&](int row, int column, const excel::Cell& cell) {
        if (cell.style->orientation != 0 || !cell.style->wrapText || !cell.formula.isEmpty() ||
            cell.value.typeId() != QMetaType::QString)
            return;
        const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        if (area.top != row || area.left != column) return;
        const QString text = sheet.text(row, column);
        const int lines = fewestLines(text, cell.style->font, excel::columnsWidth(sheet, area.left, area.right));
        EXPECT_GE(rowsPoints(sheet, area.top, area.bottom), lines * cell.style->font.size * kGlyphs)
            << "R" << row << "C" << column << " «" << text.toStdString() << "» of " << cell.style->font.size << " points in "
            << lines << " lines";
    });
}

void expectTurnedTextsWithinTheirColumns(const excel::Worksheet& sheet) {
    // A reader sets a turned text's lines its type's size apart and keeps a few points of the row's
    // height at their ends, more at a large size: a name of 22 points 264 long in one line wrapped
    // in a row 3,4 points longer.
    constexpr double kLinePitch = 1, kEnds = 2, kEndsOfSize = 0.16;
    forEachShownCell(sheet, [&](int row, int column, const excel::Cell& cell) {
        if (cell.style->orientation == 0 || !cell.style->wrapText || cell.value.typeId() != QMetaType::QString) return;
        const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        if (area.top != row || area.left != column) return;
        const QString text = sheet.text(row, column);
        const excel::FontStyle& font = cell.style->font;
        const double along = rowsPoints(sheet, area.top, area.bottom) - std::max(kEnds, font.size * kEndsOfSize);
        const int lines = linesWrapped(text, [&](const QString& line) { return excel::textPoints(line, font) <= along; });
        const int held = std::max(1, int(columnPoints(sheet, area.left, area.right) / (font.size * kLinePitch)));
        EXPECT_LE(lines, held) << "R" << row << "C" << column << " «" << text.toStdString() << "» of " << font.size << " points in "
                               << rowsPoints(sheet, area.top, area.bottom) << " points of rows";
    });
}

QStringList wordsBrokenInside(const excel::Worksheet& sheet, const RenderedPdf& pdf) {
    static const QRegularExpression notLetters(QStringLiteral("[^\\p{L}]+"));
    // Words of a letter or two a reader may run together; a piece of two letters is checked too,
    // a word broken after its first two («Ти/п 4»).
    constexpr qsizetype kShortWord = 3, kShortestPiece = 2;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QSet<QString> words, shortRuns;
    const auto add = [&](const QString& text) {
        for (const QString& w : text.split(notLetters, Qt::SkipEmptyParts)) words.insert(w);
        // A reader's text runs words of a letter or two together where they print with their
        // spaces («Блюдо 15 и с и» read as «Блюдо 15 иси»): such a run is no word broken.
        QStringList run;  // the short words just before
        for (const QString& w : text.split(blanks, Qt::SkipEmptyParts)) {
            if (w.size() >= kShortWord || w.contains(notLetters)) {
                run.clear();
                continue;
            }
            QString joined = w;
            for (qsizetype k = run.size() - 1; k >= 0; --k) shortRuns.insert(joined.prepend(run[k]));
            run << w;
        }
    };
    forEachShownCell(sheet, [&](int row, int column, const excel::Cell&) { add(sheet.text(row, column)); });
    add(sheet.pageSetup().footer + QStringLiteral(" Лист из"));
    QStringList broken;
    QSet<QString> seen;
    for (const QString& piece : pdf.flowText.split(notLetters, Qt::SkipEmptyParts)) {
        if (piece.size() < kShortestPiece || words.contains(piece) || shortRuns.contains(piece) || seen.contains(piece)) continue;
        seen.insert(piece);
        for (const QString& word : words)
            if (word.size() > piece.size() && (word.startsWith(piece) || word.endsWith(piece))) {
                broken << piece + QStringLiteral(" of ") + word;
                break;
            }
    }
    return broken;
}

namespace {

// Whether a word of a page prints turned. Its box is as wide across as its line is tall, so a
// turned word shorter than that («17», «и» of a name at 4 points) has a box wider than long, as a
// level word has: such a word is told by its line, whose next word shares its box's left and right
// edges (a level line's, its top and bottom), a space or so away. Figures of one width stacked in
// a column of rows share those edges too, but rows grown to their type are closer than the boxes
// are tall: the nearest of them overlaps, which the next word of a line never does.
bool printsTurned(const std::vector<RenderedPdf::Word>& page, const RenderedPdf::Word& w) {
    // Edges the same to a hundredth of a point; the next word of a line under half its height away.
    constexpr double kSameEdge = 0.01, kSpaceOfLine = 0.5;
    const auto same = [](double a, double b) { return std::abs(a - b) < kSameEdge; };
    const auto gap = [](double aFrom, double aTo, double bFrom, double bTo) { return std::max(aFrom, bFrom) - std::min(aTo, bTo); };
    const auto nextWordSpaceAway = [&](bool turned) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const RenderedPdf::Word& o : page) {
            if (&o == &w) continue;
            if (turned && same(o.left, w.left) && same(o.right, w.right))
                nearest = std::min(nearest, gap(o.top, o.bottom, w.top, w.bottom));
            if (!turned && same(o.top, w.top) && same(o.bottom, w.bottom))
                nearest = std::min(nearest, gap(o.left, o.right, w.left, w.right));
        }
        const double lineHeight = turned ? w.right - w.left : w.bottom - w.top;
        return nearest > 0 && nearest <= lineHeight * kSpaceOfLine;
    };
    const bool turnedLine = nextWordSpaceAway(true), levelLine = nextWordSpaceAway(false);
    if (turnedLine != levelLine) return turnedLine;
    return w.right - w.left < w.bottom - w.top;
}

}  // namespace

QStringList wordsPrintedOver(const RenderedPdf& pdf) {
    // A word box holds a line's room above and below its glyphs, a fifth of its height each side
    // (the width of a turned word's box); two words share at least this much of the smaller one.
    constexpr double kLineRoom = 0.2, kShared = 0.25;
    using Word = RenderedPdf::Word;
    const auto glyphs = [](const Word& w, bool turned) {
        Word g = w;
        const double across = (turned ? w.right - w.left : w.bottom - w.top) * kLineRoom;
        if (turned) {
            g.left += across;
            g.right -= across;
        } else {
            g.top += across;
            g.bottom -= across;
        }
        return g;
    };
    const auto area = [](const Word& w) { return (w.right - w.left) * (w.bottom - w.top); };
    QStringList over;
    for (size_t page = 0; page < pdf.pageWords.size(); ++page) {
        std::vector<Word> words;
        for (const Word& w : pdf.pageWords[page]) words.push_back(glyphs(w, printsTurned(pdf.pageWords[page], w)));
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j) {
                const Word& a = words[i];
                const Word& b = words[j];
                const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
                const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
                if (across > 0 && down > 0 && across * down > kShared * std::min(area(a), area(b)))
                    over << QStringLiteral("page %1: «%2» over «%3»").arg(page + 1).arg(a.text, b.text);
            }
    }
    return over;
}

namespace {

// Whether the text of the heading's cell stands framed on its four sides (its merged area's).
bool framed(const excel::Worksheet& sheet, int row, int column) {
    const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
    const auto drawn = [&](int r, int c, excel::Side side) { return sheet.styleAt(r, c).borders[side].drawn(); };
    return drawn(area.top, area.left, excel::SideLeft) && drawn(area.top, area.right, excel::SideRight) &&
           drawn(area.top, area.left, excel::SideTop) && drawn(area.bottom, area.left, excel::SideBottom);
}

}  // namespace

bool printedBeside(const std::vector<RenderedPdf::Word>& words, const QString& caption, const QString& value) {
    // On one line: each box's middle within the other's height.
    const auto onLine = [](const RenderedPdf::Word& a, const RenderedPdf::Word& b) {
        const auto within = [](const RenderedPdf::Word& w, double y) { return w.top <= y && y <= w.bottom; };
        return within(a, (b.top + b.bottom) / 2) && within(b, (a.top + a.bottom) / 2);
    };
    for (const RenderedPdf::Word& c : words)
        for (const RenderedPdf::Word& v : words) {
            if (c.text != caption || v.text != value || !onLine(c, v) || v.left < c.right) continue;
            const bool between = std::any_of(words.begin(), words.end(), [&](const RenderedPdf::Word& w) {
                return &w != &c && &w != &v && onLine(w, c) && w.left >= c.right && w.right <= v.left;
            });
            if (!between) return true;
        }
    return false;
}

// The codes box of a form's heading: "Коды" and the date beside "Дата" framed, the date on the
// line of its caption.
void expectCodesBox(const excel::Worksheet& sheet, const test::RenderedPdf& pdf, const QString& day) {
    // Above the repeated rows, else on the first page down: a heading printed once leaves no mark
    // in the saved file.
    const auto titles = sheet.pageSetup().printTitleRows;
    const std::vector<int> breaks = excel::readerRowBreaks(sheet);
    const int heading = titles ? titles->first - 1 : breaks.empty() ? excel::printedArea(sheet).bottom : breaks.front() - 1;
    int codes = 0, dates = 0;
    sheet.forEachCell({1, 1, heading, excel::kMaxColumns}, [&](int row, int column, const excel::Cell&) {
        const QString text = sheet.text(row, column);
        if (text == QStringLiteral("Коды")) {
            ++codes;
            EXPECT_TRUE(framed(sheet, row, column)) << "Коды";
        }
        if (text == QStringLiteral("Дата")) {
            const excel::Rect caption = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
            ++dates;
            // The date stands in the first cell after its caption that holds a text.
            int date = caption.right + 1;
            while (date < caption.right + 4 && sheet.text(row, date).isEmpty()) ++date;
            EXPECT_EQ(sheet.text(row, date), day);
            EXPECT_TRUE(framed(sheet, row, date)) << "the date";
        }
    });
    EXPECT_EQ(codes, 1);
    EXPECT_EQ(dates, 1);
    // Printed whole with the first page's table: the box and the date beside its caption there,
    // on no later page.
    EXPECT_TRUE(pdf.pageTexts[0].contains(QStringLiteral("Коды"))) << pdf.pageTexts[0].toStdString();
    // Read by the words' boxes: the layout text may set a line of small type among turned texts
    // on two of its lines.
    ASSERT_FALSE(pdf.pageWords.empty());
    EXPECT_TRUE(printedBeside(pdf.pageWords[0], QStringLiteral("Дата"), day)) << pdf.pageTexts[0].toStdString();
    for (int page = 1; page < pdf.pages; ++page)
        EXPECT_FALSE(pdf.pageTexts[page].contains(QStringLiteral("Коды"))) << "page " << page + 1 << "\n" << pdf.pageTexts[page].toStdString();
}

QStringList textsOffTheFirstPage(const RenderedPdf& pdf, const QStringList& texts) {
    QSet<QString> printed;
    if (!pdf.pageWords.empty())
        for (const RenderedPdf::Word& word : pdf.pageWords.front()) printed.insert(word.text);
    QStringList missing;
    for (const QString& text : texts) {
        const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
        if (!std::all_of(words.begin(), words.end(), [&](const QString& word) { return printed.contains(word); })) missing << text;
    }
    return missing;
}

}  // namespace test
