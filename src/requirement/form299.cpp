// Form 299: the run, the header and the table of eater types.

#include "requirement/form299.h"

#include "requirement/form299layout.h"
#include "requirement/storedruns.h"

#include "platform/excel/printing.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"

#include <algorithm>
#include <functional>
#include <map>

namespace requirement {

namespace {

// What columns first..last lack, in characters, for the wrapped caption at (row, first) to take no
// more than `lines` lines; 0 where they are wide enough.
double shortOfLines(const excel::Worksheet& sheet, int row, int first, int last, int lines) {
    // A wrapped line fills its cell less than a whole line's width, and the cell has its padding.
    constexpr double kWrapSlack = 1.25, kPadding = 1;
    const excel::Cell* cell = sheet.cell(row, first);
    if (!cell || !cell->hasContent()) return 0;
    const double needed = excel::textWidthInCharacters(sheet.text(row, first), cell->style->font) * kWrapSlack / lines + kPadding;
    return std::max(0.0, needed - excel::columnsWidth(sheet, first, last));
}

// Columns first..last widened, where they are narrower, so that the wrapped caption at (row,
// first) takes no more than `lines` lines: the last column takes the room.
void widenForLines(excel::Worksheet& sheet, int row, int first, int last, int lines) {
    if (const double missing = shortOfLines(sheet, row, first, last, lines); missing > 0)
        sheet.setColumnWidth(last, sheet.columnWidth(last).value_or(excel::Worksheet::kDefaultColumnWidth) + missing);
}

// The groups' captions are put on one line over their dishes, else on two, for at most this many
// characters more each, two narrow dish columns: beyond that the repeated row of the groups keeps
// the lines its longest caption takes.
constexpr double kGroupLineRoom = 9;
constexpr int kGroupLines = 2;

// The price mode of the printout: the day menu's, its planned card prices taken as planned product
// prices (a requirement is priced by its products).
int priceModeOf(dao::Database& db, long long dayMenuId) {
    const int mode = int(calc::num(db.scalar(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {dayMenuId})));
    if (mode != 2) return mode;
    ui::msgBox(QStringLiteral("В Меню на день установлен расчет цен по плановым ценам технологических карт, однако данный "
                              "тип расчета цен неприменим для меню-требования. Расчет цен будет выполнен по плановым ценам "
                              "продуктов."),
               ui::OkOnly | ui::Information, ui::appTitle());
    return 1;
}

// The types of the table: every type with a count on some dish line of the day menu, a count of 0
// included, with its most eaters.
struct TableType {
    qint64 id = 0;
    QString shname, kod;
    double eaters = 0;
};

std::vector<TableType> tableTypes(dao::Database& db, long long dayMenuId) {
    std::vector<TableType> types;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT t.id, t.shname, max(qe.quantity), t.kod FROM type_eating AS t "
                            "JOIN quantity_eating AS qe ON qe.id_type_eating = t.id "
                            "JOIN day_menu_point AS dmp ON dmp.id = qe.id_day_menu_point "
                            "WHERE dmp.id_day_menu = ?1 GROUP BY t.id, t.shname, t.kod ORDER BY t.id"),
             {dayMenuId});
         !rs->eof(); rs->moveNext())
        types.push_back({rs->value(0).toLongLong(), dao::valueText(rs->value(1)), dao::valueText(rs->value(3)),
                         calc::num(rs->value(2))});
    return types;
}

// The rows of the form's heading above the table (to `last`) left empty and of no height of their
// own (the codes box's, moved beside the title or under the eater table) keep a line of the
// general type where that takes less than the standard row: at 4 points the standard row is a gap
// of four lines, and it took a form that fitted one page down onto two.
void emptyHeadingRowsToType(excel::Worksheet& sheet, int last, const std::optional<double>& size) {
    if (!size) return;
    for (int row = 1; row < last; ++row)
        if (!sheet.rowHeight(row) && excel::roomIsEmpty(sheet, row, row, 1, excel::kMaxColumns))
            sheet.setRowHeight(row, excel::lineOfTypePoints(*size));
}

// The least room (characters) the values of the heading's fields take beside their captions on
// the first page across: a surname with initials on a line.
constexpr double kFieldRoom = 12;

// The eater table's per-person costs of columns `costs` totalled in row `row` over the types'
// rows from `first`, each weighted by the eaters of its type in column `eaters`, `below` rows
// above the costs' row (0 where they stand on one row, less where they stand below it).
void writeCostTotals(excel::Worksheet& sheet, int row, int first, std::initializer_list<int> costs, int eaters, int below) {
    for (const int c : costs) {
        std::vector<std::pair<QString, QString>> rows;
        for (int t = first; t < row; ++t)
            rows.emplace_back(QStringLiteral("R%1C%2").arg(t).arg(c), QStringLiteral("R%1C%2").arg(t - below).arg(eaters));
        sheet.Cells(row, c).setFormulaLocal(PerPersonTotalFormula(rows));
        sheet.Cells(row, c).setNumberFormat(MoneyFormat());
    }
}

// The eater table's eaters summed in row `row` of column `eaters` over the types' rows from `first`.
void writeEaterCount(excel::Worksheet& sheet, int row, int first, int eaters) {
    sheet.Cells(row, eaters).setFormulaLocal(QStringLiteral("=СУММ(R%1C%2:R%3C%2)").arg(first).arg(eaters).arg(row - 1));
}

// The eater table's totals in row `row` over the types' rows above it: the eaters summed in
// column `eaters`, the per-person costs of columns `planned` and `stored` weighted by the eaters of
// their types.
void writeEaterTotals(excel::Worksheet& sheet, int row, int eaters, int planned, int stored) {
    writeEaterCount(sheet, row, form299::kFirstEaterRow, eaters);
    writeCostTotals(sheet, row, form299::kFirstEaterRow, {planned, stored}, eaters, 0);
}

// The eater table's spans, left to right: the costs after the eaters they are weighted by.
constexpr form299::Span kEaterSpans[] = {form299::kTypeName, form299::kTypeCode, form299::kEaters, form299::kPlannedCost,
                                         form299::kStoredCost};
constexpr size_t kEatersSpan = 2;

// The width (characters) the eater table's span from `column` needs over its rows down to
// `tableEnd`: its wrapped caption's longest word, its names and figures whole, a character of
// padding included.
double eaterSpanNeeds(const excel::Worksheet& sheet, int column, int tableEnd) {
    double needed = 0;
    for (int row = form299::kEaterCaptionRow; row <= tableEnd; ++row) {
        const excel::Cell* cell = sheet.cell(row, column);
        if (!cell || !cell->hasContent()) continue;
        const QString text = sheet.text(row, column);
        const excel::FontStyle& font = cell->style->font;
        needed = std::max(needed, (cell->style->wrapText ? excel::longestWordWidth(text, font) : excel::textWidthInCharacters(text, font)) + 1);
    }
    return needed;
}

// The most characters a column of the first page across grows by for a text of the heading moved
// there: little enough that the page's end seldom moves for it.
constexpr double kMostWidened = 2;

// A span of the eater table placed: its columns, and the characters its last one grows by.
struct SpanPlace {
    int first = 0, last = 0;
    double missing = 0;
};

// The eater table's spans (by their index in kEaterSpans) over the fewest columns from the
// approval's that each one's caption's longest word, names and figures (`needs`) take, the last
// up to `edge`, a span's last column grown by up to `widening` characters where they fall short;
// none where the columns up to the edge do not hold them.
std::optional<std::vector<SpanPlace>> eaterSpanPlaces(const excel::Worksheet& sheet, const std::vector<size_t>& spans,
                                                      const std::vector<double>& needs, int edge, double widening) {
    std::vector<SpanPlace> places;
    int at = form299::kTypeName.first;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (at > edge) return std::nullopt;
        const double need = needs[spans[i]];
        int last = i + 1 == spans.size() ? edge : excel::lastColumnFor(sheet, at, need, edge);
        // A column fewer where it falls short by little: the others are left for the spans after.
        if (last > at && need - excel::columnsWidth(sheet, at, last - 1) <= widening && i + 1 < spans.size()) --last;
        const double missing = std::max(0.0, need - excel::columnsWidth(sheet, at, last));
        if (missing > widening) return std::nullopt;
        places.push_back({at, last, missing});
        at = last + 1;
    }
    return places;
}

// The columns of the placed spans grown by what they miss, each by the most any span misses.
void widenForSpans(excel::Worksheet& sheet, const std::vector<std::vector<SpanPlace>>& blocks) {
    std::map<int, double> widened;
    for (const std::vector<SpanPlace>& places : blocks)
        for (const SpanPlace& place : places) widened[place.last] = std::max(widened[place.last], place.missing);
    for (const auto& [column, missing] : widened)
        if (missing > 0) sheet.setColumnWidth(column, sheet.columnWidth(column).value_or(excel::Worksheet::kDefaultColumnWidth) + missing);
}

// The eater table's rows (the captions' over two rows, the types', the totals') down to
// `tableEnd` taken off the sheet, merges and frame included: each row's value of each span.
std::vector<std::pair<int, std::vector<excel::CopiedBlock>>> takeEaterTable(excel::Worksheet& sheet, int tableEnd) {
    using namespace form299;
    std::vector<std::pair<int, std::vector<excel::CopiedBlock>>> rows;
    for (int row = kEaterCaptionRow; row <= tableEnd; row = row == kEaterCaptionRow ? kFirstEaterRow : row + 1) {
        std::vector<excel::CopiedBlock> cells;
        for (const Span& span : kEaterSpans) cells.push_back(sheet.copy({row, span.first, row, span.first}));
        rows.emplace_back(row, std::move(cells));
    }
    const excel::Rect table{kEaterCaptionRow, kTypeName.first, tableEnd, kStoredCost.last};
    std::vector<excel::Rect> merged;
    for (const excel::Rect& m : sheet.merges())
        if (m.top >= table.top && m.bottom <= table.bottom && m.left >= table.left && m.right <= table.right) merged.push_back(m);
    for (const excel::Rect& m : merged) sheet.unmerge(m);
    excel::clearBlock(sheet, table);
    return rows;
}

// The eater table's captions stand over the two rows above its types' rows.
constexpr int kCaptionRows = form299::kFirstEaterRow - form299::kEaterCaptionRow;

// The taken rows' values of the spans `spans` put with the types' rows `down` rows lower at their
// places, each merged over its columns (a caption over the `captionRows` rows above them), the
// block framed up to the edge.
void putEaterSpans(excel::Worksheet& sheet, const std::vector<std::pair<int, std::vector<excel::CopiedBlock>>>& rows,
                   const std::vector<size_t>& spans, const std::vector<SpanPlace>& places, int down, int captionRows = kCaptionRows) {
    using namespace form299;
    const int captionTop = kFirstEaterRow - captionRows + down;
    for (const auto& [row, cells] : rows) {
        const bool caption = row == kEaterCaptionRow;
        const int top = caption ? captionTop : row + down, bottom = (caption ? kFirstEaterRow - 1 : row) + down;
        for (size_t i = 0; i < spans.size(); ++i) {
            sheet.paste(cells[spans[i]], top, places[i].first);
            if (places[i].last > places[i].first || bottom > top) sheet.merge({top, places[i].first, bottom, places[i].last});
        }
    }
    const int last = rows.back().first + down;
    excel::SetRangeBorders(sheet.Range(sheet.Cells(captionTop, kTypeName.first), sheet.Cells(last, places.back().last)));
}

// The widths each of the eater table's spans needs, as eaterSpanNeeds gives them.
std::vector<double> eaterSpanNeedsAll(const excel::Worksheet& sheet, int tableEnd) {
    std::vector<double> needs;
    for (const form299::Span& span : kEaterSpans) needs.push_back(eaterSpanNeeds(sheet, span.first, tableEnd));
    return needs;
}

// The eater table laid anew with its five spans side by side at `places`, their last columns grown
// by what they miss, framed again, its totals written over the moved figures.
void eaterTableAt(excel::Worksheet& sheet, int tableEnd, const std::vector<SpanPlace>& places) {
    widenForSpans(sheet, {places});
    const auto rows = takeEaterTable(sheet, tableEnd);
    putEaterSpans(sheet, rows, {0, 1, 2, 3, 4}, places, 0);
    writeEaterTotals(sheet, tableEnd, places[2].first, places[3].first, places[4].first);
}

// Where the first page across ends at `edge`, before the eater table's last span (wide columns at
// a large type), the table is laid anew within it: each span over the fewest columns from the
// left that its caption's longest word, its names and its figures need, the last up to the edge,
// the table framed again and its totals written over the moved figures. Its figures then print
// with their names on the first page. Returns false, the table left as it is, where the columns
// up to the edge, grown by `widening`, do not hold the spans.
bool eaterTableWithin(excel::Worksheet& sheet, int edge, int tableEnd, double widening) {
    using namespace form299;
    if (edge >= kStoredCost.first) return false;
    const std::vector<size_t> spans{0, 1, 2, 3, 4};
    const std::optional<std::vector<SpanPlace>> places = eaterSpanPlaces(sheet, spans, eaterSpanNeedsAll(sheet, tableEnd), edge, widening);
    if (!places) return false;
    eaterTableAt(sheet, tableEnd, *places);
    return true;
}

// The costs, which follow the eaters, placed after the edge that the spans up to the eaters end
// at: each over the columns up to its own last.
void costsPastEdge(std::vector<SpanPlace>& places, int edge) {
    using namespace form299;
    places.push_back({edge + 1, kPlannedCost.last, 0});
    places.push_back({kStoredCost.first, kStoredCost.last, 0});
}

// Where the first page across ends before the eater table's eaters end (inside them, or inside
// the names' columns where those are wide at a large type), and the table's five spans do not fit
// within it, the names, codes and eaters are laid anew within it as eaterTableWithin lays them,
// the costs after the edge (costsPastEdge): the eaters' counts then print with their codes on the
// first page, the costs on the next. Returns false, the table left as it is, where the columns up
// to the edge, grown by `widening`, do not hold the three spans.
bool eaterCountsWithin(excel::Worksheet& sheet, int edge, int tableEnd, double widening) {
    using namespace form299;
    if (edge >= kEaters.last) return false;
    std::optional<std::vector<SpanPlace>> places =
        eaterSpanPlaces(sheet, {0, 1, kEatersSpan}, eaterSpanNeedsAll(sheet, tableEnd), edge, widening);
    if (!places) return false;
    costsPastEdge(*places, edge);
    eaterTableAt(sheet, tableEnd, *places);
    return true;
}

// The eater table's spans stacked in blocks within the first page across: all of them, or those
// up to the eaters, the costs then after the edge.
constexpr size_t kAllSpans = std::size(kEaterSpans), kCountSpans = kEatersSpan + 1;

// A stacking of the eater table: its spans stacked (kAllSpans or kCountSpans), and whether in
// fewer rows, the names' column grown for the heading's captions under the blocks to take a line
// each and the later blocks' captions on one row where they take a line.
struct Stacking {
    size_t stacked = kAllSpans;
    bool fewerRows = false;
    bool operator==(const Stacking&) const = default;
};

// The width (characters) the heading's fields' captions take each on a line, a character of
// padding included.
double fieldCaptionsWidth(const excel::Worksheet& sheet) {
    using namespace form299;
    double width = 0;
    for (const Cell& field : {kInstitution, kDepartment, kStorekeeper})
        width = std::max(width, excel::textsWidth(sheet, kFieldCaptionColumn, field.row, field.row));
    return width;
}

// Whether the captions of the eater table's spans `spans` each take a line in their columns at
// `places`.
bool captionsOnALine(const excel::Worksheet& sheet, const std::vector<size_t>& spans, const std::vector<SpanPlace>& places) {
    for (size_t i = 0; i < spans.size(); ++i)
        if (excel::textsWidth(sheet, kEaterSpans[spans[i]].first, form299::kEaterCaptionRow, form299::kEaterCaptionRow) >
            excel::columnsWidth(sheet, places[i].first, places[i].last))
            return false;
    return true;
}

// Where the first page across is too narrow for the eater table's five spans side by side, the
// table goes in blocks, one under the other, within it: each block the types' names and as many
// of the other spans, in order, as fit beside them, the later blocks in rows inserted under the
// table, each block's totals over its own figures (the costs weighted by the eaters, wherever
// those stand). Its figures then all print with their names on the first page. A page of two
// columns takes a block for each span after the names (one type of eaters at a large type): its
// caller tries the blocks on a copy first, and takes them only where the heading still keeps to the
// first page down. Where they do not, only the first `stacked` spans (up to the eaters) go in
// blocks, the costs after the edge beside the first block (costsPastEdge): the codes and counts
// then print with their names in fewer rows. Where those still run past the first page down
// (at 23,5 points a first page across of two columns, the names' narrow), they may go in fewer
// rows (Stacking::fewerRows), the page's room past its last column spent on the names' column.
// Returns the rows inserted; none, the table left as it is, where a name and any other span do
// not fit.
int eaterTableStacked(excel::Worksheet& sheet, int edge, int tableEnd, double widening, Stacking stacking) {
    using namespace form299;
    const size_t stacked = stacking.stacked;
    if (edge >= kStoredCost.first || (stacked < kAllSpans && edge >= kEaterSpans[stacked].last)) return 0;
    const std::vector<double> needs = eaterSpanNeedsAll(sheet, tableEnd);
    std::vector<std::pair<std::vector<size_t>, std::vector<SpanPlace>>> blocks;
    for (size_t next = 1; next < stacked;) {
        std::vector<size_t> spans{0};
        std::optional<std::vector<SpanPlace>> places;
        for (size_t span = next; span < stacked; ++span) {
            spans.push_back(span);
            auto fitting = eaterSpanPlaces(sheet, spans, needs, edge, widening);
            if (!fitting) {
                spans.pop_back();
                break;
            }
            places = std::move(fitting);
        }
        if (!places) return 0;
        next += spans.size() - 1;
        blocks.emplace_back(std::move(spans), std::move(*places));
    }
    // A block of them all lies within the edge as its caller lays it first (eaterTableWithin,
    // eaterCountsWithin), in no inserted rows.
    if (blocks.size() < 2) return 0;
    if (stacked < kAllSpans) {
        for (size_t span = stacked; span < kAllSpans; ++span) blocks.front().first.push_back(span);
        costsPastEdge(blocks.front().second, edge);
    }
    if (stacking.fewerRows) {
        // The fields' captions go under the blocks in the names' columns (fieldsUnderEaterTable),
        // the title's text over them: grown, they take fewer lines.
        SpanPlace& names = blocks.front().second.front();
        names.missing = std::max(names.missing, fieldCaptionsWidth(sheet) - excel::columnsWidth(sheet, names.first, names.last));
    }
    std::vector<std::vector<SpanPlace>> placed;
    for (const auto& block : blocks) placed.push_back(block.second);
    widenForSpans(sheet, placed);
    // A later block's captions take one row where in fewer rows each takes a line, else two as
    // the first block's: each block's rows start under the one before.
    const bool captionRow = stacking.fewerRows && std::all_of(blocks.begin() + 1, blocks.end(), [&](const auto& block) {
        return captionsOnALine(sheet, block.first, block.second);
    });
    const int captionRows = captionRow ? 1 : kCaptionRows;
    const int rows = tableEnd - kEaterCaptionRow + 1 - (kCaptionRows - captionRows), inserted = rows * int(blocks.size() - 1);
    int eaters = 0, eatersDown = 0;  // where the eaters stand, for the costs they weight
    for (size_t b = 0; b < blocks.size(); ++b) {
        const auto& [spans, places] = blocks[b];
        for (size_t i = 0; i < spans.size(); ++i)
            if (spans[i] == kEatersSpan) {
                eaters = places[i].first;
                eatersDown = rows * int(b);
            }
    }
    const auto taken = takeEaterTable(sheet, tableEnd);
    if (inserted > 0) {
        // Inserted under the table, the rows take its frame along: the blocks are framed anew.
        sheet.insertRows(tableEnd + 1, inserted);
        sheet.applyStyle({tableEnd + 1, kTypeName.first, tableEnd + inserted, kStoredCost.last}, [](excel::Style& s) { s.borders = {}; });
    }
    for (size_t b = 0; b < blocks.size(); ++b) {
        const auto& [spans, places] = blocks[b];
        const int down = rows * int(b), total = tableEnd + down;
        putEaterSpans(sheet, taken, spans, places, down, b == 0 ? kCaptionRows : captionRows);
        for (size_t i = 1; i < spans.size(); ++i) {
            if (spans[i] == kEatersSpan) writeEaterCount(sheet, total, kFirstEaterRow + down, places[i].first);
            if (spans[i] > kEatersSpan) writeCostTotals(sheet, total, kFirstEaterRow + down, {places[i].first}, eaters, down - eatersDown);
        }
    }
    return inserted;
}

// A field of the heading right of the eater table within columns up to `edge`: its caption
// right-aligned from the captions' column, on one line where the room leaves its value the room
// of its text (kFieldRoom at most), its value (moved there from `column`) wrapped over the columns
// after it to the edge.
void fieldUpTo(excel::Worksheet& sheet, int row, int column, int edge) {
    using namespace form299;
    if (const auto m = sheet.mergeAt(row, kFieldCaptionColumn)) sheet.unmerge(*m);
    const double caption = excel::textsWidth(sheet, kFieldCaptionColumn, row, row);
    const double value = std::min(kFieldRoom, excel::textsWidth(sheet, column, row, row));
    int first = kFieldCaptionColumn + 1;
    while (first < column && excel::columnsWidth(sheet, kFieldCaptionColumn, first - 1) < caption &&
           excel::columnsWidth(sheet, first + 1, edge) >= value)
        ++first;
    if (first - 1 > kFieldCaptionColumn) sheet.merge({row, kFieldCaptionColumn, row, first - 1});
    // A caption that has its line keeps it: the row then grows for no wrapping the save foresees.
    const bool oneLine = excel::columnsWidth(sheet, kFieldCaptionColumn, first - 1) >= caption;
    sheet.applyStyle({row, kFieldCaptionColumn, row, kFieldCaptionColumn}, [&](excel::Style& s) { s.wrapText = !oneLine; });
    // A caption wraps between its words only: where the value leaves it too narrow a column for
    // its longest word (its 8 points beside a large general type), the column widens.
    excel::fitLongestWord(sheet, row, kFieldCaptionColumn);
    if (column > first) sheet.deleteCells({row, first, row, column - 1}, false);
    if (const auto m = sheet.mergeAt(row, first)) sheet.unmerge(*m);
    if (edge > first) sheet.merge({row, first, row, edge});
    sheet.applyStyle({row, first, row, first}, [](excel::Style& s) {
        s.wrapText = true;
        s.horizontalAlignment = excel::xlLeft;
    });
}

// The codes box moved left, whole, to end at column `edge`, where the room above the eater table
// takes it: its values over the last columns as wide as they need, their captions before them.
// Returns whether it ends there.
bool codesBoxUpTo(excel::Worksheet& sheet, int edge) {
    using namespace form299;
    const int right = excel::widenTextBox(sheet, kCodesColumn, kCodesRow, kCodesLastRow);
    if (right <= edge) return true;
    const double needed = excel::textsWidth(sheet, kCodesColumn, kCodesRow, kCodesLastRow);
    const int first = excel::firstColumnFor(sheet, edge, needed);
    if (!excel::moveLeftOverEmpty(sheet, kCodesRow, kCodesLastRow, kCodesCaptionColumn, kCodesColumn - first)) return false;
    for (int row = kCodesRow; row <= kCodesLastRow; ++row) excel::widenBoxRow(sheet, row, first, edge);
    sheet.applyStyle({kCodesRow, first, kCodesLastRow, first}, [](excel::Style& s) { s.horizontalAlignment = excel::xlCenter; });
    return true;
}

// The codes box raised a row over the eater table's captions, to stand beside the title.
constexpr int kCodesRaise = 1;

// Where the raised codes box stands at the end of the first page across: its values from column
// `first`, the last column widened by `missing` characters.
struct RaisedBox {
    int first = 0;
    double missing = 0;
};

// The widths (characters) the codes box's texts need: its values', and each row's caption's.
struct BoxWidths {
    double values = 0;
    std::vector<double> captions;
};

BoxWidths codesBoxWidths(const excel::Worksheet& sheet) {
    using namespace form299;
    BoxWidths widths{excel::textsWidth(sheet, kCodesColumn, kCodesRow, kCodesLastRow), {}};
    for (int row = kCodesRow; row <= kCodesLastRow; ++row) widths.captions.push_back(excel::textsWidth(sheet, kCodesCaptionColumn, row, row));
    return widths;
}

// The place of the raised box ending at column `edge`, as far right as the rows above the eater
// table leave room for each row's caption and the values; none where they leave none. The last
// column may grow by a little for the values.
std::optional<RaisedBox> raisedBoxPlace(const excel::Worksheet& sheet, int edge, const BoxWidths& widths) {
    using namespace form299;
    const auto roomFor = [&](int row, int first) {
        int left = first - 1;
        while (left > kApprovalColumn && excel::columnsWidth(sheet, left, first - 1) < widths.captions[size_t(row - kCodesRow)]) --left;
        return excel::roomIsEmpty(sheet, row - kCodesRaise, row - kCodesRaise, left, edge);
    };
    for (int first = edge; first > kApprovalColumn + 1; --first) {
        const double missing = std::max(0.0, widths.values - excel::columnsWidth(sheet, first, edge));
        bool room = missing <= kMostWidened;
        for (int row = kCodesRow; row <= kCodesLastRow && room; ++row) room = roomFor(row, first);
        if (room) return RaisedBox{first, missing};
    }
    return std::nullopt;
}

// The cells first..last of a row moved `by` columns left (right for a negative `by`), their merges
// with them.
void shiftCellsLeft(excel::Worksheet& sheet, int row, int first, int last, int by) {
    const excel::CopiedBlock cells = sheet.copy({row, first, row, last});
    excel::clearBlock(sheet, cells.source);
    sheet.paste(cells, row, first - by);
}

// The place of the raised box where the title (its text, the menu's number, "на" and the date)
// moves left over the empty room before it, its text, aligned right, then starting no further
// left than the approval: the fewest columns that give the box its room; none where no move does,
// the title then left in its place.
std::optional<RaisedBox> placeBesideShiftedTitle(excel::Worksheet& sheet, int edge, const BoxWidths& widths) {
    using namespace form299;
    const int row = kTitleNumber.row, first = kTitleNumber.column - 1;
    const int last = sheet.mergeAt(kTitleDate.row, kTitleDate.column).value_or(excel::Rect{row, kTitleDate.column, row, kTitleDate.column}).right;
    const int shownFrom = excel::shownColumns(sheet, row, first).first;
    int room = 0;  // the empty columns left of the title's text as it shows
    while (shownFrom - room - 1 > kApprovalColumn && excel::roomIsEmpty(sheet, row, row, shownFrom - room - 1, shownFrom - room - 1)) ++room;
    for (int by = 1; by <= room; ++by) {
        shiftCellsLeft(sheet, row, first - by + 1, last - by + 1, 1);
        if (const std::optional<RaisedBox> place = raisedBoxPlace(sheet, edge, widths)) return place;
    }
    if (room > 0) shiftCellsLeft(sheet, row, first - room, last - room, -room);
    return std::nullopt;
}

// Where the first page across has no room right of the eater table (a day of few dishes, whose
// staff columns take a page of their own, or a large type whose wide columns end the first page
// early), the codes box goes up a row, whole, to the end of the first page across beside the
// title (its date narrowed, else the title moved left, where that gives the room): it then prints
// with the table's first page. Its values stand over the last columns up to `edge`, their captions
// right-aligned before them. Returns whether it found such room.
bool codesBoxAboveEaterTable(excel::Worksheet& sheet, int edge) {
    using namespace form299;
    const BoxWidths widths = codesBoxWidths(sheet);
    std::optional<RaisedBox> place = raisedBoxPlace(sheet, edge, widths);
    // The title's date merged over no more columns than it needs frees those after it.
    if (!place && excel::narrowMergeToText(sheet, kTitleDate.row, kTitleDate.column)) place = raisedBoxPlace(sheet, edge, widths);
    if (!place) place = placeBesideShiftedTitle(sheet, edge, widths);
    if (!place) return false;
    const excel::TakenTextBox box = excel::takeTextBox(sheet, kCodesRow, kCodesLastRow, kCodesCaptionColumn, kCodesColumn);
    if (place->missing > 0)
        sheet.setColumnWidth(edge, sheet.columnWidth(edge).value_or(excel::Worksheet::kDefaultColumnWidth) + place->missing);
    excel::placeTextBox(sheet, box, kCodesRow - kCodesRaise, place->first);
    return true;
}

// The eater table ending at column `edge` where the first page across ends inside its last span
// (the stored cost per person, on a day of few dishes): each row's span merged up to the edge and
// framed there, the columns past it left blank, its caption's longest word held whole (its last
// column widened where it must). Its figures then print on the first page with their rows, not
// alone at the left of the next.
void eaterTableUpTo(excel::Worksheet& sheet, int edge) {
    using namespace form299;
    if (edge < kStoredCost.first || edge >= kStoredCost.last) return;
    for (int row = kEaterCaptionRow;;) {
        const std::optional<excel::Rect> span = sheet.mergeAt(row, kStoredCost.first);
        if (!span || span->left != kStoredCost.first || span->right != kStoredCost.last) return;
        const excel::Border right = sheet.styleAt(span->top, span->right).borders[excel::SideRight];
        sheet.unmerge(*span);
        sheet.applyStyle({span->top, edge + 1, span->bottom, span->right}, [](excel::Style& s) { s.borders = {}; });
        sheet.merge({span->top, span->left, span->bottom, edge});
        sheet.applyStyle({span->top, edge, span->bottom, edge}, [&](excel::Style& s) { s.borders[excel::SideRight] = right; });
        if (row == kEaterCaptionRow) excel::fitLongestWord(sheet, row, span->left);
        row = span->bottom + 1;
    }
}

// Where the first page across ends inside the eater table's eaters or planned cost (wide columns
// at a large type) and that span's caption's longest word or figures do not show in its columns up
// to the edge, it starts after the edge where its columns past it hold them, the span before it
// merged up to the edge, the table framed again and its totals written over the moved figures.
// Its figures then print whole under their caption on the next page across, not in an area the
// first page's end parts: at 23,5 points a first page that ended in the eaters' first column
// printed there an empty framed sliver of their cells. Returns whether the span moved; the table
// is left as it is where it did not.
bool eaterSpanPastEdge(excel::Worksheet& sheet, int edge, int tableEnd) {
    using namespace form299;
    // The names stay where the table's rows start; the last span ends at the edge instead
    // (eaterTableUpTo).
    for (size_t i = 1; i + 1 < std::size(kEaterSpans); ++i) {
        const Span& parted = kEaterSpans[i];
        if (edge < parted.first || edge >= parted.last) continue;
        const double need = eaterSpanNeeds(sheet, parted.first, tableEnd);
        if (excel::columnsWidth(sheet, parted.first, edge) >= need || excel::columnsWidth(sheet, edge + 1, parted.last) < need) return false;
        std::vector<SpanPlace> places;
        for (const Span& span : kEaterSpans) places.push_back({span.first, span.last, 0});
        places[i - 1].last = edge;
        places[i].first = edge + 1;
        eaterTableAt(sheet, tableEnd, places);
        return true;
    }
    return false;
}

// A field of the heading taken off its place right of the eater table: its caption and its value.
struct TakenField {
    excel::CopiedBlock caption, value;
};

TakenField takeField(excel::Worksheet& sheet, const form299::Cell& field) {
    using namespace form299;
    TakenField taken{sheet.copy({field.row, kFieldCaptionColumn, field.row, kFieldCaptionColumn}),
                     sheet.copy({field.row, field.column, field.row, field.column})};
    const int right = sheet.mergeAt(field.row, field.column).value_or(excel::Rect{field.row, field.column, field.row, field.column}).right;
    for (const int column : {kFieldCaptionColumn, field.column})
        if (const auto m = sheet.mergeAt(field.row, column)) sheet.unmerge(*m);
    excel::clearBlock(sheet, {field.row, kFieldCaptionColumn, field.row, right});
    return taken;
}

// Where the first page across has no room right of the eater table, the heading's fields (the
// institution, its department, the storekeeper) go under the table, one a row, within the table's
// columns up to `edge`: their captions right-aligned to a common column, on one line where the
// values keep kFieldRoom, each value wrapped over the columns after it. Otherwise they would
// print on a later page across, alone above its columns. The codes box, where the rows above the
// table had no room for it (`codesBox`), follows under them, its values ending at the edge. The
// empty rows between the table's end `tableEnd` and the product heading at `headingRow` take
// them, rows inserted there as needed. `fields` are where the fields stand now. Returns the last
// row they take (tableEnd where none).
int fieldsUnderEaterTable(excel::Worksheet& sheet, int edge, int tableEnd, int headingRow, bool codesBox,
                          const std::vector<form299::Cell>& fields) {
    using namespace form299;
    if (edge <= kTypeName.first) return tableEnd;
    std::vector<TakenField> taken;
    for (const Cell& field : fields) taken.push_back(takeField(sheet, field));
    std::optional<excel::TakenTextBox> box;
    if (codesBox) box = excel::takeTextBox(sheet, kCodesRow, kCodesLastRow, kCodesCaptionColumn, kCodesColumn);
    const int first = tableEnd + 1, count = int(std::size(fields)), rows = count + (box ? int(box->rows.size()) : 0);
    int free = 0;
    while (first + free < headingRow && free < rows && excel::roomIsEmpty(sheet, first + free, first + free, 1, excel::kMaxColumns))
        ++free;
    if (free < rows) {
        // Inserted under the table, the rows take its frame along: the fields stand unframed.
        sheet.insertRows(first + free, rows - free);
        sheet.applyStyle({first + free, 1, first + rows - 1, excel::printedArea(sheet).right}, [](excel::Style& s) { s.borders = {}; });
    }
    double caption = 0;
    for (int i = 0; i < count; ++i) {
        sheet.paste(taken[size_t(i)].caption, first + i, kTypeName.first);
        caption = std::max(caption, excel::textsWidth(sheet, kTypeName.first, first + i, first + i));
    }
    int captionEnd = kTypeName.first;
    while (captionEnd + 1 < edge && excel::columnsWidth(sheet, kTypeName.first, captionEnd) < caption &&
           excel::columnsWidth(sheet, captionEnd + 2, edge) >= kFieldRoom)
        ++captionEnd;
    const bool oneLine = excel::columnsWidth(sheet, kTypeName.first, captionEnd) >= caption;
    for (int i = 0; i < count; ++i) {
        const int row = first + i;
        if (captionEnd > kTypeName.first) sheet.merge({row, kTypeName.first, row, captionEnd});
        sheet.applyStyle({row, kTypeName.first, row, kTypeName.first}, [&](excel::Style& s) {
            s.wrapText = !oneLine;
            s.horizontalAlignment = excel::xlRight;
        });
        // Each caption wraps between its words only, as in fieldUpTo.
        excel::fitLongestWord(sheet, row, kTypeName.first);
        sheet.paste(taken[size_t(i)].value, row, captionEnd + 1);
        if (edge > captionEnd + 1) sheet.merge({row, captionEnd + 1, row, edge});
        sheet.applyStyle({row, captionEnd + 1, row, captionEnd + 1}, [](excel::Style& s) {
            s.wrapText = true;
            s.horizontalAlignment = excel::xlLeft;
        });
    }
    if (!box) return first + count - 1;
    // The values' column as far right as leaves them their width up to the edge.
    const double values = excel::valuesWidth(*box);
    excel::placeTextBox(sheet, *box, first + count, excel::firstColumnFor(sheet, edge, values, kTypeName.first + 1));
    return first + count + int(box->rows.size()) - 1;
}

// A piece of the title after its text (the menu's number, "на", the date): its cell, the row it
// goes to and its columns there.
struct TitlePiece {
    excel::CopiedBlock cell;
    int column = 0, row = 0, first = 0, last = 0;  // the template's column, and where it goes
};

// The last column the title's text keeps on its row `row`: before the first piece put there.
int titleTextEnd(const std::vector<TitlePiece>& pieces, int row, int right) {
    int end = right;
    for (const TitlePiece& piece : pieces)
        if (piece.row == row) end = std::min(end, piece.first - 1);
    return end;
}

// The title's pieces of `columns` (from the right) laid on `row`, each over the fewest columns
// from `right` leftwards that show it, the leftmost starting no further left than `leftmost`;
// none where they do not fit.
std::optional<std::vector<TitlePiece>> titlePiecesUpTo(const excel::Worksheet& sheet, std::initializer_list<int> columns, int row,
                                                       int right, int leftmost) {
    const int from = form299::kTitleNumber.row;
    std::vector<TitlePiece> pieces;
    int at = right;
    for (const int column : columns) {
        const double width = excel::textsWidth(sheet, column, from, from);
        const int first = excel::firstColumnFor(sheet, at, width, leftmost);
        if (first < leftmost || excel::columnsWidth(sheet, first, at) < width) return std::nullopt;
        pieces.push_back({sheet.copy({from, column, from, column}), column, row, first, at});
        at = first - 1;
    }
    return pieces;
}

// The width (characters) the title's text takes for its longest word whole, its padding included.
double titleWordWidth(const excel::Worksheet& sheet) {
    const int row = form299::kTitleNumber.row, text = form299::kTitleNumber.column - 1;
    return excel::longestWordWidth(sheet.text(row, text), sheet.styleAt(row, text).font) + 1;
}

// Where the title's pieces go within columns up to `right`: all after its text on its row; else
// all on the empty row under it, the text over all the columns; else the number after the text
// and "на" with the date under them. None where no way fits, or where the columns left to the
// text, grown by `widening` characters, would break one of its words. The text ends before the
// first piece on its row.
std::optional<std::vector<TitlePiece>> titlePiecesWithin(const excel::Worksheet& sheet, int right, double widening) {
    using namespace form299;
    const int row = kTitleNumber.row, under = row + 1, date = kTitleDate.column, on = kTitleNumber.column + 1, number = kTitleNumber.column;
    const double word = titleWordWidth(sheet);
    const auto leavesText = [&](const std::optional<std::vector<TitlePiece>>& pieces) {
        return excel::columnsWidth(sheet, kApprovalColumn, titleTextEnd(*pieces, row, right)) + widening >= word;
    };
    if (auto pieces = titlePiecesUpTo(sheet, {date, on, number}, row, right, kApprovalColumn + 1); pieces && leavesText(pieces)) return pieces;
    if (!excel::roomIsEmpty(sheet, under, under, kApprovalColumn, right)) return std::nullopt;
    if (auto pieces = titlePiecesUpTo(sheet, {date, on, number}, under, right, kApprovalColumn); pieces && leavesText(pieces)) return pieces;
    auto below = titlePiecesUpTo(sheet, {date, on}, under, right, kApprovalColumn);
    auto beside = titlePiecesUpTo(sheet, {number}, row, right, kApprovalColumn + 1);
    if (!below || !beside || !leavesText(beside)) return std::nullopt;
    below->insert(below->end(), std::make_move_iterator(beside->begin()), std::make_move_iterator(beside->end()));
    return below;
}

// The title's row laid anew within columns up to `right`, which show no other text: its pieces
// after its text as titlePiecesWithin puts them, each over the fewest columns that show it; its
// text before them, wrapped at its words over the columns from the approval's, aligned right
// (its row grows for the lines when saved), their last grown by up to `widening` characters to
// hold its longest word. Returns false, the row left as it was, where they do not fit.
bool titleWithin(excel::Worksheet& sheet, int right, double widening) {
    using namespace form299;
    const int row = kTitleNumber.row, text = kTitleNumber.column - 1;
    const int last = sheet.mergeAt(row, kTitleDate.column).value_or(excel::Rect{row, kTitleDate.column, row, kTitleDate.column}).right;
    const std::optional<std::vector<TitlePiece>> pieces = titlePiecesWithin(sheet, right, widening);
    if (!pieces) return false;
    const int textEnd = titleTextEnd(*pieces, row, right);
    const double word = titleWordWidth(sheet);
    const excel::CopiedBlock title = sheet.copy({row, text, row, text});
    // Its own cells taken off, and any merge left where it goes (the room holds no other text).
    for (const auto& [first, end] : {std::pair{text, last}, {kApprovalColumn, right}})
        for (int column = first; column <= end; ++column)
            if (const auto m = sheet.mergeAt(row, column)) sheet.unmerge(*m);
    excel::clearBlock(sheet, {row, text, row, last});
    for (const TitlePiece& piece : *pieces) {
        sheet.paste(piece.cell, piece.row, piece.first);
        if (piece.last > piece.first) sheet.merge({piece.row, piece.first, piece.row, piece.last});
        // The pieces on a row of their own read together, whatever their columns' widths: the
        // number and "на" towards the date, the date towards them.
        if (piece.row != row)
            sheet.applyStyle({piece.row, piece.first, piece.row, piece.first}, [&](excel::Style& s) {
                s.horizontalAlignment = piece.column == kTitleDate.column ? excel::xlLeft : excel::xlRight;
            });
    }
    sheet.paste(title, row, kApprovalColumn);
    if (textEnd > kApprovalColumn) sheet.merge({row, kApprovalColumn, row, textEnd});
    if (const double missing = word - excel::columnsWidth(sheet, kApprovalColumn, textEnd); missing > 0)
        sheet.setColumnWidth(textEnd, sheet.columnWidth(textEnd).value_or(excel::Worksheet::kDefaultColumnWidth) + missing);
    sheet.applyStyle({row, kApprovalColumn, row, kApprovalColumn}, [](excel::Style& s) {
        s.wrapText = true;
        s.horizontalAlignment = excel::xlRight;
        s.verticalAlignment = excel::xlBottom;
    });
    return true;
}

// The most characters the title's text column grows by for its longest word, where the columns up
// to the first page's end leave it too narrow a column beside its pieces (at a large type, a
// first page holding one dish's two columns); its caller places it on a copy first, and the
// page's end is checked there.
constexpr double kTitleWordWidened = 4 * kMostWidened;

// The title (its text, the menu's number, "на" and the date) within the first page across, which
// ends at `edge`: where it runs past that page, or past another text of its row (a codes box
// raised beside it), or left into the columns every page repeats, its row is laid anew up to
// there, its text's column grown for its longest word only where no way fits without. Its caller
// leaves a title moved before (beside a raised box) where it was put.
void titleUpTo(excel::Worksheet& sheet, int edge) {
    using namespace form299;
    const int row = kTitleNumber.row, text = kTitleNumber.column - 1;
    if (const excel::Cell* title = sheet.cell(row, text); !title || !title->hasContent()) return;
    const int last = sheet.mergeAt(row, kTitleDate.column).value_or(excel::Rect{row, kTitleDate.column, row, kTitleDate.column}).right;
    const int shownFrom = excel::shownColumns(sheet, row, text).first;
    // The room ends before the first text of another cell of the row (a codes box raised left of
    // the title's place, where that place is past the page).
    int right = edge;
    for (int column = kApprovalColumn; column <= edge; ++column)
        if ((column < shownFrom || column > last) && !excel::roomIsEmpty(sheet, row, row, column, column)) {
            right = column - 1;
            break;
        }
    if (last <= right && shownFrom >= kApprovalColumn) return;
    if (!titleWithin(sheet, right, 0)) titleWithin(sheet, right, kTitleWordWidened);
}

// How much of the eater table stands within the first page across beside its names: all its
// figures; its codes and counts, the rest on the next page across; or not its counts. A placing
// that keeps more is the better.
enum class EatersWithin { None, Counts, All };

// The heading on a first page across with no room right of the eater table: the table within the
// page (its spans side by side, else stacked, else its names, codes and eaters side by side, else
// those stacked, in fewer rows where they must, else the span the edge parts started after it or
// ended at it), the codes box above it where the title's row has room, the fields (and else the
// box) under it. Stacked only where the heading then keeps to the first page down, tried on a copy
// first; `tried`, on that copy, names the stacking laid there without the check.
struct NarrowHeading {
    int last = 0;  // the last row the heading then takes above the product heading
    EatersWithin within = EatersWithin::All;
};

bool stackedHeadingOnFirstPage(const excel::Worksheet& sheet, int edge, int tableEnd, int headingRow, double widening, Stacking stacking);

NarrowHeading narrowHeadingUpTo(excel::Worksheet& sheet, int edge, int tableEnd, int headingRow, std::optional<Stacking> tried,
                                double widening) {
    using namespace form299;
    std::vector<Cell> fields{kInstitution, kDepartment, kStorekeeper};
    EatersWithin within = EatersWithin::All;
    if (!eaterTableWithin(sheet, edge, tableEnd, widening)) {
        const auto stackedKept = [&](Stacking stacking) {
            const bool kept = tried ? *tried == stacking : stackedHeadingOnFirstPage(sheet, edge, tableEnd, headingRow, widening, stacking);
            return kept ? eaterTableStacked(sheet, edge, tableEnd, widening, stacking) : 0;
        };
        int inserted = stackedKept({kAllSpans});
        if (inserted == 0) {
            within = EatersWithin::Counts;
            if (!eaterCountsWithin(sheet, edge, tableEnd, widening) && (inserted = stackedKept({kCountSpans})) == 0 &&
                (inserted = stackedKept({kCountSpans, true})) == 0) {
                // An edge past the eaters keeps the codes and counts in their own columns.
                if (edge < kEaters.last) within = EatersWithin::None;
                if (!eaterSpanPastEdge(sheet, edge, tableEnd)) eaterTableUpTo(sheet, edge);
            }
        }
        // A field beside the rows under the table went down with the rows inserted there.
        for (Cell& field : fields)
            if (field.row > tableEnd) field.row += inserted;
        tableEnd += inserted;
        headingRow += inserted;
    }
    // So narrow a page may leave no room for the codes box beside the title: the title takes its
    // row first (else the box, raised into its room, keeps it off the page), and the box goes
    // under the table's fields where no room is left.
    titleUpTo(sheet, edge);
    const bool boxAbove = codesBoxAboveEaterTable(sheet, edge);
    return {fieldsUnderEaterTable(sheet, std::min(edge, kStoredCost.last), tableEnd, headingRow, !boxAbove, fields), within};
}

// Whether the eater table stacked in blocks so leaves the heading, its fields and codes box under
// the blocks, on the first page down: at a large type the blocks may fill the page, and the box,
// which must print on the first page, would go to the next. Blocks in fewer rows, their names'
// column grown, must leave the first page across ending at the edge. Tried on a copy of the book.
bool stackedHeadingOnFirstPage(const excel::Worksheet& sheet, int edge, int tableEnd, int headingRow, double widening, Stacking stacking) {
    const excel::Workbook* book = sheet.Parent();
    if (!book) return true;
    const std::unique_ptr<excel::Workbook> copy = book->clone();
    excel::Worksheet& trial = *copy->sheet(book->indexOf(&sheet));
    const int last = narrowHeadingUpTo(trial, edge, tableEnd, headingRow, stacking, widening).last;
    const SavedPages pages = SavedPageLayout(trial);
    if (stacking.fewerRows && (pages.bands.empty() || pages.bands.front().second < edge)) return false;
    return pages.rowBreaks.empty() || pages.rowBreaks.front() > last;
}

// The heading's fields right of the eater table (the institution, its department, the storekeeper)
// and the codes box within columns up to `edge`, the end of the first page across: a column break
// never parts a field's caption from its value nor cuts the box. A first page with no room right
// of the eater table (ending at `tableEnd`, the product heading at `headingRow`) ends the eater
// table at its edge, takes the codes box above the table's end where that has room, and the
// fields (and else the box) under it, the eater table's columns grown by up to `widening`
// characters to hold it there. The title follows within the same columns. Returns how much of the
// eater table stands within the edge.
EatersWithin headingUpTo(excel::Worksheet& sheet, int edge, int tableEnd, int headingRow, double widening) {
    using namespace form299;
    const int titleRow = kTitleNumber.row, titleText = kTitleNumber.column - 1;
    const QString title = sheet.text(titleRow, titleText);
    EatersWithin tableWithin = EatersWithin::All;
    if (excel::columnsWidth(sheet, kFieldCaptionColumn + 1, edge) < kFieldRoom) {
        tableWithin = narrowHeadingUpTo(sheet, edge, tableEnd, headingRow, std::nullopt, widening).within;
    } else {
        for (const Cell& field : {kInstitution, kDepartment, kStorekeeper}) fieldUpTo(sheet, field.row, field.column, edge);
        // Wide columns (a large type) may leave the box no room above the eater table's end: it
        // then goes up beside the title.
        if (!codesBoxUpTo(sheet, edge)) codesBoxAboveEaterTable(sheet, edge);
    }
    // A title moved already (beside the raised codes box, or laid before it) stays where it was put.
    if (sheet.text(titleRow, titleText) == title) titleUpTo(sheet, edge);
    return tableWithin;
}

// The tries at an edge for the heading: each moves it to the first band the one before left.
constexpr int kHeadingTries = 3;

// Where the eater table's columns grown by kMostWidened do not hold it on the first page across,
// they may grow by these many characters more, each taken only where it holds more of the table
// (EatersWithin) and the save's first page then still ends at the same column: the page's room
// past its last column is spent on them.
constexpr double kMoreWidenings[] = {2 * kMostWidened, 4 * kMostWidened};

// The columns every page repeats that show no text (the template's margin left of the products'
// numbers) and are wider than a character.
std::vector<int> emptyRepeatedColumns(const excel::Worksheet& sheet) {
    const auto& titles = sheet.pageSetup().printTitleColumns;
    if (!titles) return {};
    std::vector<bool> shown(size_t(titles->second + 1), false);
    sheet.forEachCell({1, 1, excel::kMaxRows, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent()) return;
        const auto [left, right] = excel::shownColumns(sheet, row, column);
        for (int c = std::max(left, titles->first); c <= std::min(right, titles->second); ++c) shown[size_t(c)] = true;
    });
    std::vector<int> empty;
    for (int c = titles->first; c <= titles->second; ++c)
        if (!shown[size_t(c)] && sheet.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth) > 1) empty.push_back(c);
    return empty;
}

// The columns narrowed to a character each.
void narrowToACharacter(excel::Worksheet& sheet, const std::vector<int>& columns) {
    for (const int column : columns) sheet.setColumnWidth(column, 1);
}

EatersWithin headingOnFirstPageAcross(excel::Worksheet& sheet, int tableEnd, int headingRow, bool marginsNarrowed);

// Where the eater table's figures do not all stand within the first page across, the repeated
// columns that show no text go narrowed to a character (emptyRepeatedColumns), where the heading
// placed so on a copy of the book keeps more of the table there: those columns print on every
// page across, and the few pixels they give may let the first page hold the next column. A day
// at 23 points whose first page across held one dish column of 42 characters, too few for the
// title and the codes and counts, was short of the next one by 6 pixels, and its empty first
// column, two characters wide, gave 7. Returns whether the columns were narrowed.
bool marginsNarrowedForHeading(excel::Worksheet& sheet, int tableEnd, int headingRow, EatersWithin within) {
    const excel::Workbook* book = sheet.Parent();
    if (within == EatersWithin::All || !book) return false;
    const std::vector<int> margins = emptyRepeatedColumns(sheet);
    if (margins.empty()) return false;
    const std::unique_ptr<excel::Workbook> copy = book->clone();
    excel::Worksheet& trial = *copy->sheet(book->indexOf(&sheet));
    narrowToACharacter(trial, margins);
    if (headingOnFirstPageAcross(trial, tableEnd, headingRow, true) <= within) return false;
    narrowToACharacter(sheet, margins);
    return true;
}

// Spread over pages side by side, the heading stands within the first page across as the save
// lays the pages out; a form one page wide keeps the template's places. Moving the heading moves
// what the save lays out (a codes box taken off the last columns may leave a larger scale and a
// narrower first page): it is placed first on a copy of the book, and where the first page then
// ends earlier, at that page's end; where the eater table does not fit it, over the next columns
// the first page then still holds, else with the repeated margin narrowed
// (marginsNarrowedForHeading) where `marginsNarrowed` does not say that was done. Returns how
// much of the eater table stands within the first page across.
EatersWithin headingOnFirstPageAcross(excel::Worksheet& sheet, int tableEnd, int headingRow, bool marginsNarrowed) {
    if (excel::plannedColumnBands(sheet).size() < 2) return EatersWithin::All;
    const std::vector<std::pair<int, int>> bands = SavedColumnBands(sheet);
    if (bands.size() < 2) return EatersWithin::All;
    const excel::Workbook* book = sheet.Parent();
    // The heading placed on a copy of the book: how much of the eater table stands within the
    // edge, and where the save's first page then ends.
    const auto tryAt = [&](int edge, double widening) {
        const std::unique_ptr<excel::Workbook> copy = book->clone();
        excel::Worksheet& trial = *copy->sheet(book->indexOf(&sheet));
        const EatersWithin within = headingUpTo(trial, edge, tableEnd, headingRow, widening);
        return std::pair{within, SavedColumnBands(trial).front().second};
    };
    int edge = bands.front().second;
    double widening = kMostWidened;
    EatersWithin within = EatersWithin::All;
    for (int tries = 1; book && tries < kHeadingTries; ++tries) {
        const auto [placed, laidEdge] = tryAt(edge, widening);
        within = placed;
        if (laidEdge >= edge) break;
        edge = laidEdge;
    }
    for (const double more : kMoreWidenings) {
        if (within == EatersWithin::All || !book) break;
        const auto [placed, laidEdge] = tryAt(edge, more);
        if (placed > within && laidEdge >= edge) {
            widening = more;
            within = placed;
        }
    }
    // The save may end the first page across early, sharing its columns with the pages after it,
    // where it could hold more: it keeps on the first page the columns the heading stands over
    // where a page holds them. A day of 18 dishes at 25 points ended that page after its first
    // dish, two columns, too few for the eater table, where it held the next dish too.
    for (int wider = edge + 1; within != EatersWithin::All && book && wider < form299::kCodesColumn; ++wider) {
        const auto [placed, laidEdge] = tryAt(wider, widening);
        if (laidEdge < wider) break;
        if (placed > within) {
            edge = wider;
            within = placed;
        }
    }
    if (!marginsNarrowed && marginsNarrowedForHeading(sheet, tableEnd, headingRow, within))
        return headingOnFirstPageAcross(sheet, tableEnd, headingRow, true);
    return headingUpTo(sheet, edge, tableEnd, headingRow, widening);
}

// The heading within the first page across, as headingOnFirstPageAcross places it.
void keepHeadingOnFirstPageAcross(excel::Worksheet& sheet, int tableEnd, int headingRow) {
    headingOnFirstPageAcross(sheet, tableEnd, headingRow, false);
}

// At a large type the dish names turned up make the table's heading nearly a page tall: repeated,
// it would leave each later page a product or none, and it prints once. Decided on a copy of the
// book: a heading that stays repeated keeps its rows as the save sizes them.
void repeatHeadingWhereRoom(excel::Worksheet& sheet) {
    if (const excel::Workbook* book = sheet.Parent()) {
        const std::unique_ptr<excel::Workbook> copy = book->clone();
        excel::Worksheet& trial = *copy->sheet(book->indexOf(&sheet));
        RepeatHeadingWhereRoom(trial);
        if (trial.pageSetup().printTitleRows) return;
    }
    RepeatHeadingWhereRoom(sheet);
}

// The least width (characters) in which the text wrapped at its words takes no more than `lines`
// lines: a wider width never takes more, so it is sought by halving, to a twentieth of a character.
double wordsWidthFor(const QString& text, const excel::FontStyle& font, int lines) {
    constexpr double kPrecision = 0.05;
    double low = excel::longestWordWidth(text, font), high = excel::textWidthInCharacters(text, font);
    if (excel::wordWrappedLines(text, font, low) <= lines) return low;
    while (high - low > kPrecision) {
        const double middle = (low + high) / 2;
        (excel::wordWrappedLines(text, font, middle) <= lines ? high : low) = middle;
    }
    return high;
}

// The lines fewer the products' names may be tried in.
constexpr int kFewerNameLines = 3;

// The character of a name's columns that the cell's padding takes.
constexpr double kNamePadding = 1;

// The heading placed within the first page across and repeated where it has room: returns the
// rows it moved the table's rows down by (the rows it inserted above the table).
int placeHeading(excel::Worksheet& sheet, int tableEnd, int headingRow) {
    const auto closingTop = [&] { return sheet.pageSetup().closingRows ? sheet.pageSetup().closingRows->first : 0; };
    const int before = closingTop();
    keepHeadingOnFirstPageAcross(sheet, tableEnd, headingRow);
    // Last: the heading's rows are as tall as its names need once the columns are final.
    repeatHeadingWhereRoom(sheet);
    return closingTop() - before;
}

// Whether a page down starts at the table's first product: the heading printed once stands alone
// on the page before.
bool headingAloneAbove(const SavedPages& pages, int firstProduct) {
    return std::find(pages.rowBreaks.begin(), pages.rowBreaks.end(), firstProduct) != pages.rowBreaks.end();
}

// The heading placed on a copy of the book, the names' last column `nameLast` first widened to
// `width` where given: the pages the save lays, and whether a page starts at the first product
// (`firstProduct`, before the heading moved it), the heading printed once alone on the page before.
struct PlacedTrial {
    SavedPages pages;
    bool headingAlone = false;
};

PlacedTrial placedOnCopy(const excel::Worksheet& sheet, int tableEnd, int headingRow, int firstProduct, int nameLast,
                         std::optional<double> width) {
    const excel::Workbook& book = *sheet.Parent();
    const std::unique_ptr<excel::Workbook> copy = book.clone();
    excel::Worksheet& trial = *copy->sheet(book.indexOf(&sheet));
    if (width) trial.setColumnWidth(nameLast, *width);
    const int product = firstProduct + placeHeading(trial, tableEnd, headingRow);
    PlacedTrial placed{SavedPageLayout(trial), false};
    // The save may print a repeated heading once (where repeated it would leave the signatures a
    // page alone): the pages laid tell, whatever the sheet asks.
    placed.headingAlone = headingAloneAbove(placed.pages, product);
    return placed;
}

// At a large type the heading printed once may take most of the page after the title, and the
// first product's name, many lines tall in its narrow columns, then goes to the next: that page
// holds the heading alone. The names' last column (`nameLast`, of `nameFirst`..`nameLast` from
// the product row `firstProduct`) is widened for the name to take a line fewer, up to a few,
// the first width that brings the product onto the heading's page taken where the form prints on
// no more pages. The heading is placed on the first page across after the widening, each try on a
// copy: a wider column may end that page earlier, and the title and the codes box placed for the
// page as it ended before would then print on the next. Returns the width; none where the heading
// does not stand alone, or no width mends it.
std::optional<double> nameWidthWithHeading(const excel::Worksheet& sheet, int tableEnd, int headingRow, int firstProduct, int nameFirst,
                                           int nameLast) {
    const excel::Cell* name = sheet.cell(firstProduct, nameFirst);
    if (!sheet.Parent() || !name || !name->hasContent()) return std::nullopt;
    const PlacedTrial laid = placedOnCopy(sheet, tableEnd, headingRow, firstProduct, nameLast, std::nullopt);
    if (laid.pages.bands.empty() || !laid.headingAlone) return std::nullopt;
    const QString text = sheet.text(firstProduct, nameFirst);
    const excel::FontStyle& font = name->style->font;
    const double width = excel::columnsWidth(sheet, nameFirst, nameLast);
    const int lines = excel::wordWrappedLines(text, font, width);
    const double was = sheet.columnWidth(nameLast).value_or(excel::Worksheet::kDefaultColumnWidth);
    for (int fewer = lines - 1; fewer >= std::max(1, lines - kFewerNameLines); --fewer) {
        const double more = wordsWidthFor(text, font, fewer) + kNamePadding - width;
        if (more <= 0) continue;
        const PlacedTrial then = placedOnCopy(sheet, tableEnd, headingRow, firstProduct, nameLast, was + more);
        if (!then.headingAlone && !then.pages.bands.empty() && then.pages.pageCount() <= laid.pages.pageCount()) return was + more;
    }
    return std::nullopt;
}

// Whether a page down after the first holds less of the table's rows than a third of the room the
// page leaves under the heading's rows it prints: the heading printed once, or the day's outputs
// under a repeated heading.
bool pageDownShort(const excel::Worksheet& sheet, HeadingAlonePage headingAlone = HeadingAlonePage::Short) {
    const excel::PageSetup& p = sheet.pageSetup();
    const auto heading = excel::tableHeadingRows(p);
    return p.tableFirst && heading && PageDownShortOfAThird(sheet, heading->first, *p.tableFirst, headingAlone);
}

// A product's name as written in the names' columns: its text and its type.
struct ProductName {
    QString text;
    excel::FontStyle font;
};

// Each product takes two rows, its name in the first.
constexpr int kRowsAProduct = 2;

// The products' names of rows `first` to `last` in column `column`.
std::vector<ProductName> productNames(const excel::Worksheet& sheet, int first, int last, int column) {
    std::vector<ProductName> names;
    for (int row = first; row <= last; row += kRowsAProduct)
        if (const excel::Cell* cell = sheet.cell(row, column); cell && cell->hasContent()) names.push_back({sheet.text(row, column), cell->style->font});
    return names;
}

// The most lines a name takes wrapped at its words in `width` characters.
int mostNameLines(const std::vector<ProductName>& names, double width) {
    int lines = 0;
    for (const ProductName& name : names) lines = std::max(lines, excel::wordWrappedLines(name.text, name.font, width));
    return lines;
}

// The least width (characters) in which every name takes no more than `lines` lines.
double widthForNameLines(const std::vector<ProductName>& names, int lines) {
    double width = 0;
    for (const ProductName& name : names) width = std::max(width, wordsWidthFor(name.text, name.font, lines));
    return width;
}

// A heading printed once let go of its first product: a page may then end among its rows, at a
// caption merged down them shown whole in one part (PageSetup::headingPartedAtCaptions), where
// the layout finds the first product still under the part after. Kept with that product as one
// block, a heading that the room under the eater table does not hold with it starts a page of its
// own. A repeated heading keeps the block: a reader parting its rows would print them again.
void looseHeadingPrintedOnce(excel::Worksheet& sheet) {
    excel::PageSetup& p = sheet.pageSetup();
    if (p.printTitleRows || !p.headingRows) return;
    const int first = p.headingRows->first;
    std::erase_if(p.rowBlocks, [&](const std::pair<int, int>& block) { return block.first == first; });
}

// A heading printed once that no page holds with its first product kept whole down to the day's
// outputs under it, which print its first figures, and not parted at its captions: a page ending
// among its rows would print them with no figure under them, the rest on the next page.
void headingWholeWithOutputs(excel::Worksheet& sheet, int firstProduct) {
    excel::PageSetup& p = sheet.pageSetup();
    if (p.printTitleRows || !p.headingRows) return;
    p.headingPartedAtCaptions = false;
    const int first = p.headingRows->first;
    std::erase_if(p.rowBlocks, [&](const std::pair<int, int>& block) { return block.first == first; });
    p.rowBlocks.emplace_back(first, firstProduct - 1);
}

// How the heading is placed: kept with its first product, let go of it where printed once, or
// kept whole with the day's outputs alone.
enum class HeadingHold { WithFirstProduct, Loose, WithOutputs };

// The heading placed within the first page across, the rows it leaves empty kept to a line of the
// general type, and the signatures laid again where they stand alone: the pages down of the
// active sheet as the form prints them. Returns the rows the heading moved the table's rows down by.
int placeHeadingAndSignatures(excel::Application& app, const Form299Run& run, HeadingHold hold = HeadingHold::WithFirstProduct) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    // Where no width brings its first product onto its page, the heading printed once may part at
    // a page's end, a caption merged down its rows shown in the part that holds it, rather than
    // print its rows alone.
    sheet.pageSetup().headingPartedAtCaptions = true;
    // Rows the heading inserts above the table move its rows down, the signatures' with them.
    const int moved = placeHeading(sheet, run.typeRow, run.row(12));
    if (hold == HeadingHold::Loose) looseHeadingPrintedOnce(sheet);
    if (hold == HeadingHold::WithOutputs) headingWholeWithOutputs(sheet, run.firstProductRow() + moved);
    emptyHeadingRowsToType(sheet, run.row(12) + moved, run.size);
    SignaturesLaidAgain(app, run.settings, run.lastProductRow + moved);
    return moved;
}

// Whether a text of the form's heading (its rows above the table's heading at `tableHeading`)
// stands past the first page across as the save lays the pages: the title or the eater table's
// codes and counts then print a page across apart from the names and fields they go with.
bool headingPastFirstPage(const excel::Worksheet& sheet, const SavedPages& pages, int tableHeading) {
    if (pages.bands.empty() || tableHeading <= 1) return false;
    bool past = false;
    sheet.forEachCell({1, pages.bands.front().second + 1, tableHeading - 1, excel::kMaxColumns},
                      [&](int, int, const excel::Cell& cell) { past = past || cell.hasContent(); });
    return past;
}

// The pages the form printed before a try, and what they left wrong already: a try may leave a
// page of signatures alone, the heading alone above its first product, or a text of the heading
// past the first page across, only where they did.
struct LaidBefore {
    SavedPages pages;
    bool signaturesAlone = false, headingAlone = false, shortPage = false, headingPast = false;
    size_t printing = 0;  // the pages that print (PagesPrinting), where a try is weighed by them
};

LaidBefore laidBefore(const excel::Worksheet& sheet, const Form299Run& run, int moved) {
    LaidBefore was{SavedPageLayout(sheet), false, false, pageDownShort(sheet)};
    was.signaturesAlone = was.pages.signaturesAlone(run.lastProductRow + moved);
    was.headingAlone = headingAloneAbove(was.pages, run.firstProductRow() + moved);
    was.headingPast = headingPastFirstPage(sheet, was.pages, run.row(12) + moved);
    return was;
}

// Whether a page down starts among the rows of the heading printed once above the day's outputs
// under it (the first product at `firstProduct`): the page before ends with heading rows and no
// figure under them.
bool headingPartedAbove(const excel::Worksheet& sheet, const SavedPages& pages, int firstProduct) {
    const auto heading = excel::tableHeadingRows(sheet.pageSetup());
    if (sheet.pageSetup().printTitleRows || !heading) return false;
    return pages.pageStartsWithin(heading->first + 1, firstProduct - 1);
}

// Whether the sheet's pages down, as the save lays them (`pages`), are no more than its rows need
// (PagesDownNeeded), the table's first product at `firstProduct`.
bool withinRowsNeed(const excel::Worksheet& sheet, const SavedPages& pages, int firstProduct) {
    const auto heading = excel::tableHeadingRows(sheet.pageSetup());
    return heading && int(pages.rowBreaks.size()) + 1 <= PagesDownNeeded(sheet, heading->first, firstProduct);
}

// The pages a try may print on against the layout before: at its scale, or, for a try that
// widens columns to lower a page's rows, on any pages across in fewer pages in all; or, for a
// heading kept whole on a page down of its own, at its scale on no more pages across in no more
// pages that print (a page down more may leave pages across holding nothing, which print not),
// or, where none holds it so, in no more pages down than its rows need (PagesDownNeeded); either
// of those on any pages across where fewer pages print.
enum class PagesAllowed { AtTheScale, FewerInAll, NoMorePrinting, WithinRowsNeed };

// Whether the sheet tried, its heading having moved the table's rows down by `moved`, leaves no
// page down short of a third of the table and prints at the scale of the layout before, on no
// more pages, no page of signatures alone, no heading alone above its first product and no text of
// the heading past the first page across that the layout before did not leave so: columns widened
// for fewer pages may end the first page across before the title and the eater table's figures,
// which the heading then cannot be laid within. From signatures alone with no page down short, a
// try must leave them beside the table, and may print at any scale and pages across in fewer
// pages in all; so may a try that `allowed` lets. A try weighed by the pages that print keeps
// the heading whole above its figures, which is what it is for.
bool triedTaken(const excel::Worksheet& tried, const Form299Run& run, const LaidBefore& was, int moved,
                PagesAllowed allowed = PagesAllowed::AtTheScale) {
    const SavedPages pages = SavedPageLayout(tried);
    const bool printing = allowed == PagesAllowed::NoMorePrinting || allowed == PagesAllowed::WithinRowsNeed;
    const size_t printed = printing ? PagesPrinting(tried) : 0;
    const auto noMorePages = [&] {
        if (allowed == PagesAllowed::NoMorePrinting) return printed <= was.printing;
        if (allowed == PagesAllowed::WithinRowsNeed) return withinRowsNeed(tried, pages, run.firstProductRow() + moved);
        return pages.pageCount() <= was.pages.pageCount();
    };
    const bool samePages = pages.zoom == was.pages.zoom && pages.bands.size() <= was.pages.bands.size() && noMorePages();
    // Weighed by the pages that print, a try printing fewer may take more pages across: a day of
    // 24 dishes and 55 products at 22,5 points keeps its heading whole with its names a few lines
    // fewer in 18 pages across by 8 down, 127 pages printing for 130.
    const bool fewerPages = printing ? printed < was.printing
                                     : (!was.shortPage || allowed == PagesAllowed::FewerInAll) && pages.pageCount() < was.pages.pageCount();
    return (samePages || fewerPages) && ((was.shortPage && was.signaturesAlone) || !pages.signaturesAlone(run.lastProductRow + moved)) &&
           (was.headingAlone || !headingAloneAbove(pages, run.firstProductRow() + moved)) &&
           (was.headingPast || !headingPastFirstPage(tried, pages, run.row(12) + moved)) &&
           !pageDownShort(tried, printing ? HeadingAlonePage::Excused : HeadingAlonePage::Short) &&
           (!printing || !headingPartedAbove(tried, pages, run.firstProductRow() + moved));
}

// A layout tried on a copy of the sheet as it stood before its heading was placed (`unplaced`),
// changed by `change`, its heading placed held so: where triedTaken takes it, the copy replaces
// the active sheet and the rows its heading moved the table's rows down by are returned.
std::optional<int> takenOnCopy(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, const LaidBefore& was,
                               const std::function<void(excel::Worksheet&)>& change, HeadingHold hold = HeadingHold::WithFirstProduct,
                               PagesAllowed allowed = PagesAllowed::AtTheScale) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    excel::Workbook& book = *app.ActiveWorkbook();
    SheetCopy tried(book, unplaced.sheet());
    change(tried.sheet());
    book.activate(&tried.sheet());
    const int then = placeHeadingAndSignatures(app, run, hold);
    const bool taken = triedTaken(tried.sheet(), run, was, then, allowed);
    book.activate(&sheet);
    if (!taken) return std::nullopt;
    tried.replace(sheet);
    return then;
}

// The columns of the sheet wider than they were (`before`, the widths then), at their widths then.
std::map<int, double> columnsWidenedSince(const excel::Worksheet& sheet, const std::map<int, double>& before) {
    std::map<int, double> widened;
    for (const auto& [column, width] : sheet.columnWidths()) {
        const auto was = before.find(column);
        const double then = was == before.end() ? excel::Worksheet::kDefaultColumnWidth : was->second;
        if (width > then) widened[column] = then;
    }
    return widened;
}

// Where the signature block, written by the template's places, widened a column of the heading's
// for its fields (at a large type), the first page across may end so early that the eater
// table's codes and counts print a page across from their names. A column it widened (`widened`,
// at its width before it) then goes back to that width where the heading, so placed on a copy,
// keeps its texts to the first page across and triedTaken takes the pages: the block is laid
// again with the heading. The columns are tried one at a time, the most widened first: all at
// once, the names' column too, the later tries may end the first page before the title. The
// sheet is left unplaced either way.
void signatureColumnBackForHeading(excel::Application& app, const Form299Run& run, const std::map<int, double>& widened) {
    if (widened.empty()) return;
    excel::Workbook& book = *app.ActiveWorkbook();
    SheetCopy unplaced(book, *app.ActiveSheet());
    const auto widening = [&](const std::pair<int, double>& c) { return unplaced.sheet().columnWidth(c.first).value_or(c.second) - c.second; };
    std::vector<std::pair<int, double>> columns(widened.begin(), widened.end());
    std::sort(columns.begin(), columns.end(), [&](const auto& a, const auto& b) { return widening(a) > widening(b); });
    // Each column alone, then those of the heading's own columns together: two of them widened
    // by as much may each alone leave the first page across as narrow.
    std::vector<std::map<int, double>> tries;
    for (const auto& column : columns) tries.push_back({column});
    std::map<int, double> heading;
    for (const auto& [column, width] : widened)
        if (column >= form299::kApprovalColumn) heading.emplace(column, width);
    if (heading.size() > 1) tries.push_back(heading);
    const int moved = placeHeadingAndSignatures(app, run);
    const LaidBefore was = laidBefore(*app.ActiveSheet(), run, moved);
    const auto back = [](excel::Worksheet& sheet, const std::map<int, double>& widths) {
        for (const auto& [column, width] : widths) sheet.setColumnWidth(column, width);
    };
    const auto taken = !was.headingPast ? tries.end() : std::find_if(tries.begin(), tries.end(), [&](const std::map<int, double>& widths) {
        return takenOnCopy(app, run, unplaced, was, [&](excel::Worksheet& sheet) { back(sheet, widths); }).has_value();
    });
    unplaced.replace(*app.ActiveSheet());
    if (taken != tries.end()) back(*app.ActiveSheet(), *taken);
}

// The products' names of a sheet in their column (`first`..`last`), as they stand before its
// heading is placed: the most lines one takes, and what the column's last widens by for them to
// take fewer.
struct NamesInColumn {
    NamesInColumn(const excel::Worksheet& sheet, const Form299Run& run, int first, int last)
        : names(productNames(sheet, run.firstProductRow(), run.lastProductRow, first)), width(excel::columnsWidth(sheet, first, last)),
          lastColumn(last), lastWidth(sheet.columnWidth(last).value_or(excel::Worksheet::kDefaultColumnWidth)),
          lines(mostNameLines(names, width)) {}
    // The characters the column widens by for every name to take `fewer` lines fewer: none or
    // less where it is wide enough already.
    double widerBy(int fewer) const { return widthForNameLines(names, lines - fewer) + kNamePadding - width; }
    // The sheet's column widened by `more` characters.
    void widen(excel::Worksheet& sheet, double more) const { sheet.setColumnWidth(lastColumn, lastWidth + more); }

    std::vector<ProductName> names;
    double width;
    int lastColumn;
    double lastWidth;
    int lines;
};

// Where a page down after the first holds less than a third of a page of the table (a few
// products under a repeated heading, the next one kept with the signatures, which fill the last
// page), the products' names take a line fewer, up to a few, in a wider names' column
// (`nameFirst`..`nameLast`): their rows lower, the page before the signatures may hold them with
// the last products. Each width is tried on a copy of the sheet as it stood before its heading was
// placed (`unplaced`), its heading placed and its signatures laid again; the first that triedTaken
// takes replaces the active sheet. So do the names where the signatures stand alone on the last
// page down (at a large size, taller than the room a tall name's row leaves under the table):
// there triedTaken takes the first width that leaves them beside the table's last rows, also in
// fewer pages in all, a page across more or a scale apart (the parted signatures then fit); so
// does it where `allowed` lets. Returns the rows the heading of the sheet it leaves moved the
// table's rows down by.
int namesWiderForFullerPages(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, int nameFirst, int nameLast,
                             int moved, PagesAllowed allowed = PagesAllowed::AtTheScale) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    const LaidBefore was = laidBefore(sheet, run, moved);
    if (!was.shortPage && !was.signaturesAlone) return moved;
    const NamesInColumn names(unplaced.sheet(), run, nameFirst, nameLast);
    for (int fewer = 1; fewer <= kFewerNameLines && names.lines - fewer >= 1; ++fewer) {
        const double more = names.widerBy(fewer);
        if (more <= 0) continue;
        const auto widened = [&](excel::Worksheet& tried) { names.widen(tried, more); };
        if (const auto then = takenOnCopy(app, run, unplaced, was, widened, HeadingHold::WithFirstProduct, allowed)) return *then;
    }
    return moved;
}

// Where a page down still holds less than a third of a page of the table once the dishes'
// captions were tried (wider, they may end the first page across before the title and the eater
// table's figures, which no try may leave there), the products' names take a line fewer as
// namesWiderForFullerPages has them, on any pages across in fewer pages in all: a day of two
// products at 20 points printed its second alone with the signatories, and in names a line fewer
// both with them on a page across more. Returns the rows the heading of the sheet it leaves moved
// the table's rows down by.
int namesWiderForShortPagesInFewer(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, int nameFirst,
                                   int nameLast, int moved) {
    if (!pageDownShort(*app.ActiveSheet())) return moved;
    return namesWiderForFullerPages(app, run, unplaced, nameFirst, nameLast, moved, PagesAllowed::FewerInAll);
}

// Where a page down after the first still holds less than a third of a page of the table under
// the heading printed once (a heading most of a page tall kept with its first product, the last
// one kept with the signatures), the heading is let go of its first product
// (looseHeadingPrintedOnce): the first page may then end among its rows, under the eater table,
// and the page after hold the rest of it with the products and the signatures. Tried on a copy of
// the sheet as it stood before its heading was placed (`unplaced`), taken where triedTaken takes it.
// Returns the rows the heading of the sheet it leaves moved the table's rows down by.
int headingLooseForShortPages(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, int moved) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    if (sheet.pageSetup().printTitleRows || !pageDownShort(sheet)) return moved;
    const LaidBefore was = laidBefore(sheet, run, moved);
    return takenOnCopy(app, run, unplaced, was, [](excel::Worksheet&) {}, HeadingHold::Loose).value_or(moved);
}

// A dish's caption over its columns: the merged area, its text and its type.
struct DishCaption {
    excel::Rect area;
    QString text;
    excel::FontStyle font;
};

// The template's row the dishes' captions start in, merged down the rows under it.
constexpr int kDishCaptionRow = 13;

// The captions of the children's dishes on the sheet before its heading is placed.
std::vector<DishCaption> dishCaptions(const excel::Worksheet& sheet, const Form299Run& run) {
    std::vector<DishCaption> captions;
    for (const excel::Rect& m : sheet.merges())
        if (m.top == run.row(kDishCaptionRow) && m.left >= run.firstDishColumn && m.right < run.dayOutputColumn)
            if (const excel::Cell* cell = sheet.cell(m.top, m.left); cell && cell->hasContent())
                captions.push_back({m, sheet.text(m.top, m.left), cell->style->font});
    return captions;
}

// The dishes' captions widened, each where it takes more, to take no more than `lines` lines:
// the last column of each takes the room.
void dishCaptionsInLines(excel::Worksheet& sheet, const std::vector<DishCaption>& captions, int lines) {
    for (const DishCaption& c : captions) {
        const double more = wordsWidthFor(c.text, c.font, lines) + kNamePadding - excel::columnsWidth(sheet, c.area.left, c.area.right);
        if (more > 0) sheet.setColumnWidth(c.area.right, sheet.columnWidth(c.area.right).value_or(excel::Worksheet::kDefaultColumnWidth) + more);
    }
}

// The most lines a dish's caption takes wrapped at its words over its columns.
int mostCaptionLines(const excel::Worksheet& sheet, const std::vector<DishCaption>& captions) {
    int lines = 0;
    for (const DishCaption& c : captions)
        lines = std::max(lines, excel::wordWrappedLines(c.text, c.font, excel::columnsWidth(sheet, c.area.left, c.area.right)));
    return lines;
}

// Where a page down after the first still holds less than a third of a page of the table (at a
// large size the heading printed once, with a first product taller than the room the heading
// leaves, each on a page down of its own), the dishes' names take a line fewer, up to a few, in
// wider columns: their rows lower, the page after the title may end under the dish names and
// the next hold the rest of the heading with the product and the signatures. Each width is tried
// on a copy of the sheet as it stood before its heading was placed (`unplaced`), the heading kept
// with its first product, then let go of it; the first that triedTaken takes, on any pages across
// in fewer pages in all, replaces the active sheet. Returns the rows the heading of the sheet it
// leaves moved the table's rows down by.
int dishNamesFewerForShortPages(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, int moved) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    if (!pageDownShort(sheet)) return moved;
    const LaidBefore was = laidBefore(sheet, run, moved);
    const excel::Worksheet& start = unplaced.sheet();
    const std::vector<DishCaption> captions = dishCaptions(start, run);
    const int lines = mostCaptionLines(start, captions);
    for (int fewer = 1; fewer <= kFewerNameLines && lines - fewer >= 1; ++fewer)
        for (const HeadingHold hold : {HeadingHold::WithFirstProduct, HeadingHold::Loose}) {
            const auto narrower = [&](excel::Worksheet& tried) { dishCaptionsInLines(tried, captions, lines - fewer); };
            if (const auto then = takenOnCopy(app, run, unplaced, was, narrower, hold, PagesAllowed::FewerInAll)) return *then;
        }
    return moved;
}

// Where the signatories still stand alone on the last page down when neither the products' names
// nor the dishes' captions alone take fewer lines for them (a repeated heading of a tall dish
// caption over a product's tall name leaves the room of one signatory under the table, the
// block parted over the pages across two to a page), the dishes' captions take a line fewer, up
// to a few, and with each the products' names as they are, then a line fewer, up to a few: both
// rows lower, the page under the heading may hold the parted block beside the table's last rows.
// A dish of 5 lines and a name of 6 at 23 points left four signatories alone on a page down.
// Each is tried on a copy of the sheet as it stood before its heading was placed (`unplaced`);
// the first that triedTaken takes, also in fewer pages in all, replaces the active sheet. Returns
// the rows the heading of the sheet it leaves moved the table's rows down by.
int namesAndDishesFewerForLoneSignatures(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, int nameFirst,
                                         int nameLast, int moved) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    const LaidBefore was = laidBefore(sheet, run, moved);
    if (!was.signaturesAlone) return moved;
    const excel::Worksheet& start = unplaced.sheet();
    const NamesInColumn names(start, run, nameFirst, nameLast);
    const std::vector<DishCaption> captions = dishCaptions(start, run);
    const int dishLines = mostCaptionLines(start, captions);
    for (int fewerDish = 1; fewerDish <= kFewerNameLines && dishLines - fewerDish >= 1; ++fewerDish)
        for (int fewer = 0; fewer <= kFewerNameLines && names.lines - fewer >= 1; ++fewer) {
            const double more = fewer ? names.widerBy(fewer) : 0;
            if (fewer && more <= 0) continue;
            const auto lower = [&](excel::Worksheet& tried) {
                if (more > 0) names.widen(tried, more);
                dishCaptionsInLines(tried, captions, dishLines - fewerDish);
            };
            if (const auto then = takenOnCopy(app, run, unplaced, was, lower, HeadingHold::WithFirstProduct, PagesAllowed::FewerInAll))
                return *then;
        }
    return moved;
}

// Where the signatories still stand alone on the last page down, the save lays the table's
// columns at the largest readable scale once the block is parted over the pages across beside
// the table's last rows (no page down is left for a smaller one to save), and there the blocks of
// columns kept whole take a page across more than the smaller scale the stacked block printed at,
// which parts one of them. The save is then let part a block for a band fewer
// (PageSetup::fewerBandsOverWholeBlocks): the parted signatures keep the stacked block's scale
// and pages across. Tried on a copy of the sheet as it stood before its heading was placed
// (`unplaced`), taken where triedTaken takes it.
void blocksPartedForLoneSignatures(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, int moved) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    if (sheet.pageSetup().fewerBandsOverWholeBlocks) return;
    const LaidBefore was = laidBefore(sheet, run, moved);
    if (!was.signaturesAlone) return;
    takenOnCopy(app, run, unplaced, was, [](excel::Worksheet& tried) { tried.pageSetup().fewerBandsOverWholeBlocks = true; });
}

// Where the save parts a block of columns (a dish's, its name merged over them), the pages across
// may each end after the block their page holds whole to its end, rather than a block early to
// share the room with the bands after them, where that parts fewer blocks
// (PageSetup::fullBandsForWholeBlocks): a day of 21 dishes at 20,5 points parted a dish over two of
// its three columns and printed its name there in five lines in rows of four, the third column
// unnamed. Tried on a copy of the sheet as it stood before its heading was placed (`unplaced`),
// taken where triedTaken takes it; the tries after start from that sheet so set. Returns the rows
// the heading of the sheet it leaves moved the table's rows down by.
int blocksWholeInFullerBands(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, int moved) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    const LaidBefore was = laidBefore(sheet, run, moved);
    const auto& blocks = sheet.pageSetup().columnBlocks;
    const auto parts = [&](const std::pair<int, int>& band) {
        return std::any_of(blocks.begin(), blocks.end(),
                           [&](const std::pair<int, int>& b) { return b.first < band.first && band.first <= b.second; });
    };
    if (std::none_of(was.pages.bands.begin(), was.pages.bands.end(), parts)) return moved;
    const auto fuller = [](excel::Worksheet& tried) { tried.pageSetup().fullBandsForWholeBlocks = true; };
    const std::optional<int> taken = takenOnCopy(app, run, unplaced, was, fuller);
    if (!taken) return moved;
    fuller(unplaced.sheet());
    return *taken;
}

// Whether the heading printed once with the first product (at `firstProduct`), their rows as the
// save sizes them, is taller than the `room` a page gives them: no page holds them together.
bool headingOverrunsWithFirstProduct(const excel::Worksheet& sheet, int firstProduct, double room) {
    const std::unique_ptr<excel::Workbook> book = SavedLayoutBook(sheet);
    if (!book) return false;
    const excel::Worksheet& laid = SavedLayoutSheet(*book, sheet);
    const auto heading = excel::tableHeadingRows(laid.pageSetup());
    return heading && excel::rowsPoints(laid, heading->first, firstProduct + kRowsAProduct - 1) > room;
}

// Where a page down parts the heading printed once above its first figures (its captions at the
// first page's foot, the types' and the outputs on the next), the heading is kept whole with the
// day's outputs (headingWholeWithOutputs): it then starts a page, the first product, which with it
// overruns a page, on the next. Tried on a copy of the sheet as it stood before its heading was
// placed (`unplaced`) as it is, then with the products' names (`nameFirst`..`nameLast`), then the
// dishes' captions, a line fewer, up to a few, their rows lower; the first that triedTaken takes
// in no more pages that print replaces the active sheet, a page down starting at the first
// product and that page of the heading alone allowed. A heading parted from its figures reads
// worse than a page more: where none holds, the first of them taken in no more pages down than
// its rows need does. Returns the rows the heading of the sheet it leaves moved the table's rows
// down by.
int headingWholeWithItsFigures(excel::Application& app, const Form299Run& run, const SheetCopy& unplaced, int nameFirst, int nameLast,
                               int moved) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    LaidBefore was = laidBefore(sheet, run, moved);
    const int firstProduct = run.firstProductRow() + moved;
    if (!headingPartedAbove(sheet, was.pages, firstProduct) || !headingOverrunsWithFirstProduct(sheet, firstProduct, was.pages.pageRoom))
        return moved;
    was.headingAlone = true;
    was.printing = PagesPrinting(sheet);
    const excel::Worksheet& start = unplaced.sheet();
    const NamesInColumn names(start, run, nameFirst, nameLast);
    const std::vector<DishCaption> captions = dishCaptions(start, run);
    const int lines = mostCaptionLines(start, captions);
    std::vector<std::function<void(excel::Worksheet&)>> changes{[](excel::Worksheet&) {}};
    for (int fewer = 1; fewer <= kFewerNameLines && names.lines - fewer >= 1; ++fewer)
        if (const double more = names.widerBy(fewer); more > 0)
            changes.emplace_back([&names, more](excel::Worksheet& tried) { names.widen(tried, more); });
    for (int fewer = 1; fewer <= kFewerNameLines && lines - fewer >= 1; ++fewer)
        changes.emplace_back([&captions, in = lines - fewer](excel::Worksheet& tried) { dishCaptionsInLines(tried, captions, in); });
    for (const PagesAllowed allowed : {PagesAllowed::NoMorePrinting, PagesAllowed::WithinRowsNeed})
        for (const auto& change : changes)
            if (const auto then = takenOnCopy(app, run, unplaced, was, change, HeadingHold::WithOutputs, allowed)) return *then;
    return moved;
}

}  // namespace

Form299Run::Form299Run(dao::Database& d, const RequirementPrintContext& c, excel::Application& a)
    : db(d), ctx(c), app(a), settings(PrintSettings::read()), two(settings.onePortion()),
      size(excel::fontSizeOf(settings.Schrif)), size1(excel::fontSizeOf(settings.Schrif1)),
      size2(excel::fontSizeOf(settings.Schrif2)) {
    app.Rows(kWorkingRowsTop, kWorkingRowsTop + kWorkingRows - 1).Delete();
    // Its sizes are the print settings': the pages planned while it is laid out are the saved ones.
    app.ActiveSheet()->pageSetup().typeAsChosen = true;
}

void Form299Header(Form299Run& run) {
    using namespace form299;
    const auto at = [&](const Cell& c) { return run.cell(c.row, c.column); };
    run.sized(at(kInstitution));
    run.sized(at(kDirector));
    const dao::RecordsetPtr inf = run.db.openRecordset(
        QStringLiteral("SELECT naim, famdir, imdir, otchdir, famk, imk, otchk, okpo, struktur FROM INF"));
    if (!inf->eof()) {
        if (!inf->value(0).isNull()) {
            QString name = inf->value(0).toString();
            writeText(at(kInstitution), name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        }
        writeText(at(kDirector), NameWithInitials(inf->value(1), inf->value(2), inf->value(3)));
        writeText(at(kStorekeeper), NameWithInitials(inf->value(4), inf->value(5), inf->value(6)));
        run.sized(at(kStorekeeper));
        writeText(at(kOkpo), dao::valueText(inf->value(7)));
        // The department has its own place under the institution's name.
        if (!inf->value(8).isNull()) {
            writeText(at(kDepartment), dao::valueText(inf->value(8)));
            run.sized(at(kDepartment));
        }
    }
    run.date = menuDate(run.db, run.ctx);
    // The title's date takes its size first: its cell is made as wide as the date at that size.
    run.sized(at(kTitleDate));
    excel::writeDateCell(*run.app.ActiveSheet(), kTitleDate.row, kTitleDate.column, run.date);
    excel::writeDateCell(*run.app.ActiveSheet(), kCodesDate.row, kCodesDate.column, run.date);
    run.sized(at(kTitleNumber));
    run.number = menuNumber(run.db, run.ctx);
    writeText(at(kTitleNumber), run.number);
}

bool Form299EaterTypes(Form299Run& run) {
    if (run.activeTypes.empty()) run.activeTypes = ActiveEaterTypes(run.db, run.ctx.dayMenuId);
    if (run.activeTypes.empty()) {
        refusePrint(noActiveEatersText());
        return false;
    }
    printProgress(QStringLiteral("1%"));
    const std::vector<TableType> types = tableTypes(run.db, run.ctx.dayMenuId);
    // Four types and the totals fit above the headings of row 12; more push everything below down.
    const int extra = int(types.size()) - 4;
    if (extra > 0) {
        run.app.Rows(11, 10 + extra).Insert();
        run.rowShift = extra;
    }
    using namespace form299;
    // A row of the table: each span merged, its value in its first cell in the general size.
    const auto spans = [&](int r) {
        for (const Span& s : {kTypeName, kTypeCode, kEaters, kPlannedCost, kStoredCost}) {
            if (s.last > s.first) run.block(r, s.first, r, s.last).Merge();
            run.sized(run.cell(r, s.first));
        }
    };
    StoredRequirementCosts costs(run.db, run.ctx);
    for (const TableType& t : types) {
        printProgress();
        const int r = run.typeRow;
        spans(r);
        writeText(run.cell(r, kTypeName.first), t.shname);
        writeText(run.cell(r, kTypeCode.first), t.kod);
        run.cell(r, kEaters.first).setValue(t.eaters);
        std::optional<double> stored;
        try {
            stored = costs.of(t.id);
        } catch (const calc::CalcError& e) {
            if (!run.costError) run.costError = e;
        } catch (const dao::DaoError& e) {
            if (!run.costError) run.costError = calc::CalcError(calc::errorText(e));
        }
        WriteMoney(run.cell(r, kPlannedCost.first), PlannedEaterCost(run.db, t.id, run.date));
        printProgress(QStringLiteral("3%"));
        // A cost that cannot be worked out leaves its cell empty, never 0.
        if (stored) WriteMoney(run.cell(r, kStoredCost.first), *stored);
        ++run.typeRow;
    }
    const int r = run.typeRow;
    spans(r);
    run.cell(r, kTypeName.first).setValue(QStringLiteral("Всего"));
    writeEaterTotals(*run.app.ActiveSheet(), r, kEaters.first, kPlannedCost.first, kStoredCost.first);
    const excel::Range table = run.block(kEaterCaptionRow, kTypeName.first, r, kStoredCost.last);
    table.Select();
    excel::SetRangeBorders(run.app);
    return true;
}

namespace {

// Where the dishes' names are fitted to their longest words: to their columns as laid, before the
// figures widen them (most days print so), or to the columns the figures settled.
enum class DishNamesFitted { BeforeFigures, ToSettledFigures };

// A form 299 laid out in an application of its own, ready to save: its run refers to that
// application, which stays where it is while the two move together.
struct LaidForm299 {
    std::unique_ptr<excel::Application> app = std::make_unique<excel::Application>();
    std::optional<Form299Run> run;
    int moved = 0;  // the rows its heading moved the table's rows down by
};

// The day's form 299 written and laid out; none where it is refused.
std::unique_ptr<LaidForm299> layOutForm299(dao::Database& db, const RequirementPrintContext& ctx, int priceMode,
                                           std::vector<EaterType> activeTypes, DishNamesFitted fitted) {
    auto laid = std::make_unique<LaidForm299>();
    excel::Application& app = *laid->app;
    excel::Workbook& book = app.addWorkbook(excel::templatePath(kForm299Template));
    if (excel::Worksheet* sheet = app.Worksheets(QStringLiteral("Лист1"))) sheet->Select();
    Form299Run& run = laid->run.emplace(db, ctx, app);
    run.priceMode = priceMode;
    run.activeTypes = std::move(activeTypes);
    Form299Header(run);
    if (!Form299EaterTypes(run)) return nullptr;
    Form299DishColumns(run);
    Form299ChildrenBlock(run);
    Form299StaffBlock(run);
    Form299Products(run);
    Form299Quantities(run);
    // The template frames its headings' cells up to its own last column: a day of many dishes
    // takes its last blocks past it, and their captions wrap and stand centred all the same.
    app.ActiveSheet()->applyStyle({run.row(12), 3, run.row(19), run.lastColumn}, [](excel::Style& s) {
        s.wrapText = true;
        s.verticalAlignment = excel::xlCenter;
    });
    // Across pages: the product's number, name and unit on each, and each section whole.
    excel::PageSetup& pages = app.ActiveSheet()->pageSetup();
    pages.printTitleColumns = std::pair{1, 8};
    if (run.childTypeCount > 0) pages.columnBlocks.emplace_back(run.dayOutputColumn, run.adjustmentColumn - 1);
    pages.columnBlocks.emplace_back(run.adjustmentColumn, run.adjustmentColumn + run.childTypeCount);
    pages.columnBlocks.emplace_back(run.lastColumn - 5, run.lastColumn);
    // Down the pages: the repeated heading whole with the table's first row. Where the heading
    // above leaves them no room (a large type), they start the second page, which shows them
    // once; a reader would part them, and print them again over what was left of them.
    // The day's outputs stand between the heading and the first product, which goes with them.
    if (pages.printTitleRows)
        pages.rowBlocks.emplace_back(pages.printTitleRows->first, std::max(pages.printTitleRows->second + 1, run.firstProductRow() + 1));
    // Those outputs print once, under the heading: a page down is filled with products, not with them.
    pages.tableFirst = run.firstProductRow();
    // The eater table's captions, the unit's, the dish names, the captions of the total columns
    // and the products' names break between their words only; the signatures then find the
    // columns final.
    using form299::kEaterCaptionRow;
    excel::fitCaptionWords(*app.ActiveSheet(), {run.firstProductRow(), 4, run.lastProductRow, 7});
    excel::fitCaptionWords(*app.ActiveSheet(), {kEaterCaptionRow, form299::kTypeName.first, kEaterCaptionRow + 1, form299::kStoredCost.last});
    // Settled first, each dish's last column widens only by what its word lacks beside the width
    // its figures give them all.
    if (fitted == DishNamesFitted::ToSettledFigures) SettleFigureColumns(book, *app.ActiveSheet());
    excel::fitCaptionWords(*app.ActiveSheet(), {run.row(12), 8, run.row(13), run.dayOutputColumn - 1});
    excel::fitCaptionWords(*app.ActiveSheet(), {run.row(12), run.dayOutputColumn, run.row(19), run.lastColumn});
    // The long captions of the total columns made wide enough for the lines their heading rows
    // hold beside the dish names and the turned names of the types: those repeated rows then grow
    // for none of them.
    const int staff = run.lastColumn - 5;
    const struct {
        int row, first, last, lines;
    } captions[] = {
        {12, run.lastColumn - 8, run.lastColumn - 8, 8},  // actually issued to the children
        {17, staff, staff + 1, 3},                         // issued to the staff
        {17, staff + 2, staff + 3, 1},                     // their adjustment
        {18, staff + 2, staff + 2, 2},                     // per person
        {17, staff + 4, staff + 4, 3},                     // actually issued to the staff
    };
    for (const auto& c : captions) widenForLines(*app.ActiveSheet(), run.row(c.row), c.first, c.last, c.lines);
    // The groups' captions on one line over their dishes, else on two, where each takes little
    // more room: the repeated row of the groups is then as tall as those lines. One caption that
    // would take much more leaves the row its lines, and the others their widths.
    std::vector<excel::Rect> groups;
    for (const excel::Rect& m : app.ActiveSheet()->merges())
        if (m.top == run.row(12) && m.bottom == m.top && m.left >= run.firstDishColumn && m.right < run.dayOutputColumn)
            groups.push_back(m);
    for (int lines = 1; lines <= kGroupLines; ++lines)
        if (std::all_of(groups.begin(), groups.end(), [&](const excel::Rect& g) {
                return shortOfLines(*app.ActiveSheet(), g.top, g.left, g.right, lines) <= kGroupLineRoom;
            })) {
            for (const excel::Rect& g : groups) widenForLines(*app.ActiveSheet(), g.top, g.left, g.right, lines);
            break;
        }
    // Settled first (as the signature block settles them), the columns' widths before the block
    // tell what it widened them by for its own.
    SettleFigureColumns(book, *app.ActiveSheet());
    const std::map<int, double> beforeSignatures = app.ActiveSheet()->columnWidths();
    Form299Finish(run);
    const std::map<int, double> widenedBySignatures = columnsWidenedSince(*app.ActiveSheet(), beforeSignatures);
    // The footer first: its room counts in the pages the heading is placed by.
    NamePages(*app.ActiveSheet(), QStringLiteral("Меню-требование (форма 299)"), run.number, run.date);
    // The names' column widened first where the first product would otherwise leave the heading
    // alone on its page: the heading then takes its place on the first page across as it ends.
    constexpr int kNameFirst = 4, kNameLast = 7;
    if (const std::optional<double> width =
            nameWidthWithHeading(*app.ActiveSheet(), run.typeRow, run.row(12), run.firstProductRow(), kNameFirst, kNameLast))
        app.ActiveSheet()->setColumnWidth(kNameLast, *width);
    signatureColumnBackForHeading(app, run, widenedBySignatures);
    {
        const SheetCopy unplaced(book, *app.ActiveSheet());
        int moved = placeHeadingAndSignatures(app, run);
        moved = blocksWholeInFullerBands(app, run, unplaced, moved);
        moved = namesWiderForFullerPages(app, run, unplaced, kNameFirst, kNameLast, moved);
        moved = headingLooseForShortPages(app, run, unplaced, moved);
        moved = dishNamesFewerForShortPages(app, run, unplaced, moved);
        moved = namesWiderForShortPagesInFewer(app, run, unplaced, kNameFirst, kNameLast, moved);
        moved = namesAndDishesFewerForLoneSignatures(app, run, unplaced, kNameFirst, kNameLast, moved);
        moved = headingWholeWithItsFigures(app, run, unplaced, kNameFirst, kNameLast, moved);
        blocksPartedForLoneSignatures(app, run, unplaced, moved);
        laid->moved = moved;
    }
    return laid;
}

// The captions clippedDishCaptionRows reads: every wrapped caption over the dishes' columns, or
// only the pieces of the table's heading that the save parts at the pages across.
enum class CaptionsRead { All, PartedAtPages };

// Whether the area lies in the table's heading rows and starts or ends at a page across: a piece
// of a caption parted there.
bool pieceAtPageAcross(const excel::Worksheet& sheet, const excel::Rect& area) {
    const excel::PageSetup& p = sheet.pageSetup();
    const auto heading = excel::tableHeadingRows(p);
    const auto breaksAt = [&](int column) { return std::ranges::find(p.columnBreaks, column) != p.columnBreaks.end(); };
    return heading && heading->first <= area.top && area.bottom <= heading->second && (breaksAt(area.left) || breaksAt(area.right + 1));
}

// The last rows of the wrapped captions over the dishes' columns (those `read` reads) that, as the
// save parts them at the pages across, take more lines than their rows hold, each with the height
// it takes for their rows to hold those lines: the most any of them takes.
std::map<int, double> clippedDishCaptionRows(const LaidForm299& laid, CaptionsRead read) {
    const Form299Run& run = *laid.run;
    std::map<int, double> rows;
    const std::unique_ptr<excel::Workbook> saved = SavedLayoutBook(*laid.app->ActiveSheet());
    if (!saved) return rows;
    const excel::Worksheet& sheet = SavedLayoutSheet(*saved, *laid.app->ActiveSheet());
    // The height of a line's glyphs over the type's size; lines stand no closer.
    constexpr double kGlyphs = 1.1;
    const excel::Rect printed = excel::printedArea(sheet);
    const excel::Rect dishes{printed.top, run.firstDishColumn, printed.bottom, run.dayOutputColumn - 1};
    sheet.forEachCell(dishes, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent() || !cell.style->wrapText || cell.style->orientation != 0 || !cell.formula.isEmpty() ||
            cell.value.typeId() != QMetaType::QString)
            return;
        const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        if (area.top != row || area.left != column || (read == CaptionsRead::PartedAtPages && !pieceAtPageAcross(sheet, area))) return;
        const excel::FontStyle& font = cell.style->font;
        const int lines = excel::wordWrappedLines(sheet.text(row, column), font, excel::columnsWidth(sheet, area.left, area.right));
        const double missing = lines * font.size * kGlyphs - excel::rowsPoints(sheet, area.top, area.bottom);
        if (missing <= 0) return;
        const double height = excel::wholePixelsUp(excel::rowPoints(sheet, area.bottom) + missing);
        rows[area.bottom] = std::max(rows[area.bottom], height);
    });
    return rows;
}

// Whether a wrapped caption over the dishes' columns, as the save parts it at the pages across,
// takes more lines than its rows hold.
bool dishCaptionClipped(const LaidForm299& laid) { return !clippedDishCaptionRows(laid, CaptionsRead::All).empty(); }

// The rows of the dishes' captions that the save parts into pieces taking more lines than they
// hold grown to hold them. Grown before the save, they are taken into the height the total
// columns' captions merged down the whole heading give its rows already; the save, growing a
// piece's rows once those captions have set the heading's rows, finds the heading that much
// taller and the first product off its page, and leaves the piece clipped: 23 dishes at 18
// points printed «Блюдо 6 витаминизированный Суп из Суп» in three lines in rows of two on both
// pages across it is parted over. Kept where every such piece then prints within its rows and
// triedTaken takes the pages; the rows as they were where not.
void dishCaptionRowsGrown(LaidForm299& laid) {
    excel::Worksheet& sheet = *laid.app->ActiveSheet();
    const std::map<int, double> needed = clippedDishCaptionRows(laid, CaptionsRead::PartedAtPages);
    if (needed.empty()) return;
    const LaidBefore was = laidBefore(sheet, *laid.run, laid.moved);
    std::map<int, std::optional<double>> heights;
    for (const auto& [row, height] : needed) {
        heights[row] = sheet.rowHeight(row);
        sheet.setRowHeight(row, std::min(height, excel::Worksheet::kMaxRowHeight));
    }
    if (clippedDishCaptionRows(laid, CaptionsRead::PartedAtPages).empty() && triedTaken(sheet, *laid.run, was, laid.moved)) return;
    for (const auto& [row, height] : heights) sheet.restoreRowHeight(row, height);
}

}  // namespace

QString PrintForm299(dao::Database& db, const RequirementPrintContext& ctx) {
    if (!requireStored(ctx)) return {};
    const KeepStoredLines keep;  // its parts read the stored lines once
    const int priceMode = priceModeOf(db, ctx.dayMenuId);
    printProgress();
    if (!templateFound(kForm299Template)) return {};
    std::vector<EaterType> activeTypes = ActiveEaterTypes(db, ctx.dayMenuId);
    if (activeTypes.empty()) {
        refusePrint(noActiveEatersText());
        return {};
    }
    std::unique_ptr<LaidForm299> laid = layOutForm299(db, ctx, priceMode, activeTypes, DishNamesFitted::BeforeFigures);
    if (!laid) return {};
    // A name fitted to its columns before the figures widened them leaves its last column the
    // rest of its word beside the width the figures give them all: the pages across may then
    // part a dish whose caption's piece takes more lines than its rows hold. Only there is the
    // form laid again, its names fitted to the settled columns, and taken where it prints in no
    // more pages with every caption within its rows; elsewhere the narrower columns may take a
    // larger scale or widen the signatures' column for more pages. Where neither laying holds it,
    // the first has the caption's rows grown to its lines.
    if (dishCaptionClipped(*laid)) {
        std::unique_ptr<LaidForm299> settled = layOutForm299(db, ctx, priceMode, activeTypes, DishNamesFitted::ToSettledFigures);
        if (settled && !dishCaptionClipped(*settled) &&
            SavedPageLayout(*settled->app->ActiveSheet()).pageCount() <= SavedPageLayout(*laid->app->ActiveSheet()).pageCount())
            laid = std::move(settled);
        else
            dishCaptionRowsGrown(*laid);
    }
    Form299Run& run = *laid->run;
    printProgress(QStringLiteral("100%"));
    run.cell(form299::kTitleNumber.row, form299::kTitleNumber.column).Select();
    if (run.costError) calc::ReportCalcError(*run.costError);
    return savePrintout(*laid->app->ActiveWorkbook(), QStringLiteral("Меню-требование (форма 299) на"), run.date);
}

}  // namespace requirement
