// Form OKUD 0504202 whose first page across ends before its eater table does (a large type, its
// columns wide): the heading and the eater table laid out anew, one under another, within the
// columns of that page.

#include "requirement/okud.h"

#include "platform/excel/constants.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"

#include <algorithm>
#include <array>

namespace requirement {

using namespace okud;

namespace {

// The eater table's fields, left to right, by their template columns; the template's empty span
// after the name is left out.
enum Field { kName, kPlanned, kEaters, kPlannedAll, kStored, kStaff, kFieldCount };
constexpr int kFieldColumns[kFieldCount] = {kEaterNameColumn, kPlannedColumn, kEatersColumn,
                                            kPlannedAllColumn, kStoredColumn, kStaffColumn};

// The heading's rows laid out anew: the approval keeps rows 1 to 3 (its director and the caption
// under the line within the page; rows 1 to 4 where they stand under "Руководитель"), beside it
// the title stands in row 1 and its date in row 2 or 3 where they have room; what has none follows
// on rows of its own under the approval, the codes box after them.
constexpr int kFirstStackedRow = 4;
constexpr int kTitleRows[] = {1}, kDateRows[] = {2, 3};
// The box's rows beside which the fields stand (its code, date and OKPO), counted from its top.
constexpr int kFieldsBesideBox = 1;
// The least room (characters) a field's value keeps beside its caption: a surname with initials.
constexpr double kFieldRoom = 12;

// A field's place: its block of rows (the table stacked where the page holds not all its fields
// side by side) and its columns.
struct Place {
    int block = 0, first = 0, last = 0;
};

// A text of the heading taken off the sheet: its cell, as it stood.
excel::CopiedBlock takeCell(excel::Worksheet& sheet, int row, int column) {
    excel::CopiedBlock cell = sheet.copy({row, column, row, column});
    excel::clearBlock(sheet, sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column}));
    return cell;
}

// A taken cell put at (row, first), merged over first..last.
void putCell(excel::Worksheet& sheet, const excel::CopiedBlock& cell, int row, int first, int last) {
    sheet.paste(cell, row, first);
    if (last > first) sheet.merge({row, first, row, last});
}

// The width (characters) a taken cell's text shows at, a character of padding included.
double takenWidth(const excel::CopiedBlock& block) {
    if (block.cells.empty()) return 0;
    const excel::Cell& cell = block.cells.front().second;
    return excel::textWidthInCharacters(excel::displayText(cell.value, cell.style->numberFormat), cell.style->font) + 1;
}

// The row beside the approval where a text and its value (the title and the menu's number, "на"
// and the date) stand on one line, the value over the last columns up to the edge, the text
// aligned right before it: the first of the rows whose room from the text's start to the edge is
// empty; none where no row has it.
template <size_t N>
std::optional<int> rowBeside(const excel::Worksheet& sheet, const excel::CopiedBlock& text, const excel::CopiedBlock& value,
                               const int (&rows)[N], int first, int edge) {
    const int valueFirst = excel::firstColumnFor(sheet, edge, takenWidth(value), first + 1);
    const int textFirst = excel::firstColumnFor(sheet, valueFirst - 1, takenWidth(text), first);
    if (excel::columnsWidth(sheet, textFirst, valueFirst - 1) < takenWidth(text)) return std::nullopt;
    for (const int row : rows)
        if (excel::roomIsEmpty(sheet, row, row, textFirst, edge)) return row;
    return std::nullopt;
}

// The text and its value put in `row`, the value over the last columns up to the edge as wide as
// it needs, the text aligned right before it: on one line beside the approval, or over the
// columns from `first` on a row of its own, wrapped where they are too narrow.
void putPair(excel::Worksheet& sheet, const excel::CopiedBlock& text, const excel::CopiedBlock& value, int row, int first, int edge,
             bool beside) {
    const int valueFirst = excel::firstColumnFor(sheet, edge, takenWidth(value), first + 1);
    putCell(sheet, value, row, valueFirst, edge);
    if (beside) {
        sheet.paste(text, row, valueFirst - 1);
        return;
    }
    putCell(sheet, text, row, first, valueFirst - 1);
    sheet.applyStyle({row, first, row, first}, [](excel::Style& s) {
        s.wrapText = true;
        s.horizontalAlignment = excel::xlRight;
    });
}

// The heading as the template placed it, taken off the sheet.
struct TakenHeading {
    excel::CopiedBlock title, number, on, date;
    excel::TakenTextBox box;
    std::vector<std::pair<excel::CopiedBlock, excel::CopiedBlock>> fields;  // each caption and value
    std::vector<excel::CopiedBlock> captions;                                // the eater table's, by field
};

TakenHeading takeHeading(excel::Worksheet& sheet, int removed) {
    const auto at = [&](const okud::Cell& c, int before = 0) { return takeCell(sheet, c.row, c.column - before - removed); };
    TakenHeading h{at(kMenuNumber, 1), at(kMenuNumber), at(kTitleDate, 1), at(kTitleDate), {}, {}, {}};
    h.box = excel::takeTextBox(sheet, kCodesRow, kCodesLastRow, kCodesColumn - 1 - removed, kCodesColumn - removed);
    for (const okud::Cell& field : {kInstitution, kDepartment, kResponsible}) h.fields.emplace_back(at(field, 1), at(field));
    for (const int column : kFieldColumns) h.captions.push_back(sheet.copy({kFirstEaterRow - 1, column - removed, kFirstEaterRow - 1, column - removed}));
    return h;
}

// The width (characters) a value takes in the font of the cell it comes from at `size`, a
// character of padding included.
double figureWidth(const QVariant& value, const QString& format, excel::FontStyle font, std::optional<double> size, bool bold) {
    if (size) font.size = *size;
    font.bold = bold;
    return excel::textWidthInCharacters(excel::displayText(value, format), font) + 1;
}

// What each field of the eater table needs across: its caption's longest word, its figures.
std::array<double, kFieldCount> fieldWidths(const OkudRun& run, const TakenHeading& h) {
    // The caption cell taken of a field, which the template gives each one.
    const auto captionOf = [&](int f) {
        const auto& cells = h.captions[size_t(f)].cells;
        return cells.empty() ? nullptr : &cells.front().second;
    };
    std::array<double, kFieldCount> widths{};
    for (int f = 0; f < kFieldCount; ++f)
        if (const excel::Cell* caption = captionOf(f)) widths[size_t(f)] = excel::longestWordWidth(caption->value.toString(), caption->style->font);
    const excel::FontStyle font = captionOf(kName) ? captionOf(kName)->style->font : excel::FontStyle{};
    const QString money = MoneyFormat();
    const auto need = [&](Field f, const QVariant& value, const QString& format, bool bold = false) {
        widths[f] = std::max(widths[f], figureWidth(value, format, font, run.size, bold));
    };
    double eaters = 0, planned = 0;
    for (const OkudEaterRow& row : run.eaterRows) {
        need(kName, row.name, QString());
        need(kPlanned, row.planned, money);
        need(kEaters, row.eaters, QString());
        need(kPlannedAll, row.planned * row.eaters, money);
        if (row.stored) need(kStored, *row.stored, money, true);  // the total, bold, is no wider than the widest cost
        eaters += row.eaters;
        planned += row.planned * row.eaters;
    }
    need(kName, QStringLiteral("Всего"), QString(), true);
    need(kEaters, eaters, QString(), true);
    need(kPlannedAll, planned, money, true);
    need(kStaff, run.staffEaters, QString());
    return widths;
}

// The name and the fields from..to (all of them unless given) placed left to right over columns
// first..edge: each as many columns as it needs, a block of rows ended where the next field no
// longer fits and the next begun with the name again; a block's last field reaches the edge.
std::vector<Place> placeFields(const excel::Worksheet& sheet, int first, int edge, const std::array<double, kFieldCount>& widths,
                               Field from = kPlanned, Field to = kStaff) {
    std::vector<Place> places(kFieldCount);
    int block = 0, column = first;
    const auto span = [&](int from, double width) { return excel::lastColumnFor(sheet, from, width, edge); };
    const auto endBlock = [&](Field lastField) { places[lastField].last = edge; };
    // The name leaves the figures a column at least.
    Place name{0, first, std::min(span(first, widths[kName]), std::max(first, edge - 1))};
    places[kName] = name;
    column = name.last + 1;
    for (int f = from; f <= to; ++f) {
        const int last = column <= edge ? span(column, widths[size_t(f)]) : edge;
        const bool fits = column <= edge && excel::columnsWidth(sheet, column, last) >= widths[size_t(f)];
        if (!fits && column > name.last + 1) {
            endBlock(Field(f - 1));
            ++block;
            column = name.last + 1;
            f -= 1;  // placed again in the new block
            continue;
        }
        places[size_t(f)] = {block, std::min(column, edge), std::max(std::min(column, edge), last)};
        column = last + 1;
    }
    endBlock(to);
    return places;
}

// The rows of one block of the eater table: its captions, a row per type, the total.
int blockRows(const OkudRun& run) { return int(run.eaterRows.size()) + 2; }

// Whether the staff's count, which has no row per type, makes the table's last block alone: it
// then takes one row, its caption over the names' columns beside it.
bool staffAlone(const std::vector<Place>& places) { return places[kStaff].block != places[kStaff - 1].block; }

// The blocks of rows the fields take, the staff's alone not counted.
int blockCount(const std::vector<Place>& places) { return places[kStaff].block + (staffAlone(places) ? 0 : 1); }

// The eater table's places: each field's block and columns, and each block's rows (its caption
// row, counted from the table's top), the columns of its names and the last column it frames.
struct BlockPlace {
    int row = 0;
    Place name;
    int right = 0;
};
struct TablePlaces {
    std::vector<Place> fields;
    std::vector<BlockPlace> blocks;
    int staffRow = 0;  // the staff's row where it stands alone, from the table's top
    int rows = 0;      // the rows the table takes
    size_t bands = 1;  // the pages across it takes, the first included
};

// The blocks one under another, each over the columns of the names up to the edge.
TablePlaces stackedTable(const OkudRun& run, const std::vector<Place>& fields, int edge) {
    TablePlaces table{fields, {}, 0, 0, 1};
    const int count = blockCount(fields);
    for (int b = 0; b < count; ++b) table.blocks.push_back({b * blockRows(run), fields[kName], edge});
    table.staffRow = count * blockRows(run);
    table.rows = staffAlone(fields) ? table.staffRow + 1 : table.staffRow;
    return table;
}

// The blocks side by side, each on a page across of its own (`bands`, the first ending at `edge`:
// the first after the previous block's that holds its fields), in the same rows, the names again
// at each band's start: the table then takes the rows of one block where stacked it would take
// those of all. None where the bands hold not every block. The staff alone stays under the first
// block.
std::optional<TablePlaces> tableAcross(const excel::Worksheet& sheet, const OkudRun& run, const std::vector<Place>& fields,
                                       const std::vector<std::pair<int, int>>& bands, int edge,
                                       const std::array<double, kFieldCount>& widths) {
    const int count = blockCount(fields);
    if (count < 2 || int(bands.size()) < count || bands.front().second != edge) return std::nullopt;
    TablePlaces table{fields, {{0, fields[kName], edge}}, blockRows(run), 0, 1};
    table.rows = staffAlone(fields) ? table.staffRow + 1 : table.staffRow;
    for (int b = 1; b < count; ++b) {
        // The block's fields, one after another.
        Field from = kStaff, to = kPlanned;
        for (int f = kPlanned; f < kFieldCount; ++f)
            if (fields[size_t(f)].block == b && !(f == kStaff && staffAlone(fields))) {
                from = std::min(from, Field(f));
                to = std::max(to, Field(f));
            }
        std::vector<Place> placed;
        for (; table.bands < bands.size() && placed.empty(); ++table.bands) {
            const auto [first, last] = bands[table.bands];
            std::vector<Place> tried = placeFields(sheet, first, last, widths, from, to);
            if (tried[to].block == 0) placed = std::move(tried);
        }
        if (placed.empty()) return std::nullopt;
        for (int f = from; f <= to; ++f) table.fields[size_t(f)] = {b, placed[size_t(f)].first, placed[size_t(f)].last};
        table.blocks.push_back({0, placed[kName], bands[table.bands - 1].second});
    }
    return table;
}

// Writes the eater table from row `top`, its fields at their places: the same figures and formulas
// as the template's table, the totals over the same cells.
void writeEaterTable(const OkudRun& run, const TakenHeading& h, const TablePlaces& table, int top) {
    excel::Worksheet& sheet = *run.app.ActiveSheet();
    const std::vector<Place>& places = table.fields;
    const int rows = blockRows(run), types = int(run.eaterRows.size());
    const bool alone = staffAlone(places);
    const auto rowOf = [&](Field f, int i) {
        return f == kStaff && alone ? top + table.staffRow : top + table.blocks[size_t(places[f].block)].row + 1 + i;
    };
    const auto cellOf = [&](Field f, int i) { return run.app.Cells(rowOf(f, i), places[f].first); };
    const auto merged = [&](const Place& place, int row) {
        if (place.last > place.first) sheet.merge({row, place.first, row, place.last});
    };
    // A block's rows framed from its names to its last column.
    const auto frame = [&](const BlockPlace& block, int from, int to) {
        excel::SetRangeBorders(run.app.Range(run.app.Cells(top + from, block.name.first), run.app.Cells(top + to, block.right)));
    };
    for (size_t b = 0; b < table.blocks.size(); ++b) {
        const BlockPlace& block = table.blocks[b];
        const int captionRow = top + block.row;
        sheet.paste(h.captions[kName], captionRow, block.name.first);
        for (int row = captionRow; row < captionRow + rows; ++row) merged(block.name, row);
        for (int f = kPlanned; f < kFieldCount; ++f)
            if (places[size_t(f)].block == int(b)) {
                sheet.paste(h.captions[size_t(f)], captionRow, places[size_t(f)].first);
                for (int row = captionRow; row < captionRow + rows; ++row) merged(places[size_t(f)], row);
            }
        frame(block, block.row, block.row);
    }
    const auto cellsOf = [&](int i) { return OkudEaterCells{cellOf(kPlanned, i), cellOf(kEaters, i), cellOf(kPlannedAll, i), cellOf(kStored, i)}; };
    OkudEaterSums sums;
    for (int i = 0; i < types; ++i) {
        const OkudEaterRow& row = run.eaterRows[size_t(i)];
        for (const BlockPlace& block : table.blocks) WriteOkudTypeName(run, run.app.Cells(top + block.row + 1 + i, block.name.first), row.name);
        WriteOkudEaterRow(run, cellsOf(i), row, sums);
    }
    // Each block names its total; the totals stand in the block of their field.
    for (const BlockPlace& block : table.blocks) WriteOkudTotalCaption(run, run.app.Cells(top + block.row + rows - 1, block.name.first));
    WriteOkudEaterTotals(run, cellsOf(types), sums);
    cellOf(kStaff, types).setValue(run.staffEaters);
    run.sized(cellOf(kStaff, types));
    if (alone) {
        const int row = rowOf(kStaff, types);
        const Place& name = table.blocks.front().name;
        sheet.paste(h.captions[kStaff], row, name.first);
        for (const auto& [from, to] : {std::pair{name.first, name.last}, {places[kStaff].first, places[kStaff].last}})
            if (to > from) sheet.merge({row, from, row, to});
        excel::SetRangeBorders(run.app.Range(run.app.Cells(row, name.first), run.app.Cells(row, places[kStaff].last)));
    }
    for (const BlockPlace& block : table.blocks) frame(block, block.row + 1, block.row + rows - 1);
    // Its captions break between their words only, as the template's table's do: a block on a
    // later page across, its names ended a column before the page's edge to leave its figures one,
    // may stand over columns narrower than the longest word of its caption.
    int right = places[kStaff].last;
    for (const BlockPlace& block : table.blocks) right = std::max(right, block.right);
    excel::fitCaptionWords(sheet, {top, table.blocks.front().name.first, top + table.rows - 1, right});
}

// The heading's fields (caption and value) in rows from `row`, over columns first..last: the
// captions right-aligned to a common column, on one line where the values keep kFieldRoom, each
// value wrapped over the columns after it.
void writeFields(excel::Worksheet& sheet, const TakenHeading& h, int row, int first, int last) {
    double caption = 0;
    for (size_t i = 0; i < h.fields.size(); ++i) {
        sheet.paste(h.fields[i].first, row + int(i), first);
        caption = std::max(caption, excel::textsWidth(sheet, first, row + int(i), row + int(i)));
    }
    int captionEnd = first;
    while (captionEnd + 1 < last && excel::columnsWidth(sheet, first, captionEnd) < caption &&
           excel::columnsWidth(sheet, captionEnd + 2, last) >= kFieldRoom)
        ++captionEnd;
    const bool oneLine = excel::columnsWidth(sheet, first, captionEnd) >= caption;
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const int r = row + int(i);
        if (captionEnd > first) sheet.merge({r, first, r, captionEnd});
        sheet.applyStyle({r, first, r, first}, [&](excel::Style& s) {
            s.wrapText = !oneLine;
            s.horizontalAlignment = excel::xlRight;
        });
        // A caption wraps between its words only: where the value leaves it too narrow a column
        // for its longest word (its 8 points beside a small general type), the column widens.
        excel::fitLongestWord(sheet, r, first);
        putCell(sheet, h.fields[i].second, r, std::min(captionEnd + 1, last), last);
        sheet.applyStyle({r, captionEnd + 1, r, captionEnd + 1}, [](excel::Style& s) {
            s.wrapText = true;
            s.horizontalAlignment = excel::xlLeft;
        });
    }
}

// The approval's director and the caption under the line ("(подпись) (расшифровка подписи)"),
// where they run past the page's edge: each from the column after "Руководитель" (the approval's
// column where that is past the edge) to the edge, wrapped at its words. Where "Руководитель"
// itself reaches the edge, no column beside it is left: the name and the caption go a row down,
// each on a row of its own under it from the approval's column, rather than over it. Returns the
// first row free under the approval, from which the heading's texts stack.
int keepApprovalWithin(excel::Worksheet& sheet, int removed, int edge) {
    const int approval = std::min(kApprovalColumn - removed, edge), director = kDirector.column - removed;
    constexpr int kApprovalRows[] = {1, 2};  // "УТВЕРЖДАЮ", "Руководитель"
    constexpr int kDirectorRows[] = {kDirector.row, kDirector.row + 1};  // the name, the caption under its line
    int right = 0;
    for (const int row : kDirectorRows) right = std::max(right, excel::shownColumns(sheet, row, director).second);
    if (right <= edge) return kFirstStackedRow;
    for (const int row : kApprovalRows)
        if (approval != kApprovalColumn - removed) putCell(sheet, takeCell(sheet, row, kApprovalColumn - removed), row, approval, approval);
    const int beside = excel::shownColumns(sheet, kApprovalRows[1], approval).second + 1;
    const bool under = beside > edge;
    const int from = under ? approval : std::min(director, beside);
    const int down = under ? 1 : 0;
    // Both taken before either is put: moved down, the name takes the caption's row.
    const std::array taken = {takeCell(sheet, kDirectorRows[0], director), takeCell(sheet, kDirectorRows[1], director)};
    const std::array heights = {sheet.rowHeight(kDirectorRows[0]), sheet.rowHeight(kDirectorRows[1])};
    for (size_t i = 0; i < taken.size(); ++i) {
        const int row = kDirectorRows[i] + down;
        if (under) sheet.restoreRowHeight(row, heights[i]);
        putCell(sheet, taken[i], row, from, edge);
        sheet.applyStyle({row, from, row, from}, [](excel::Style& s) {
            s.wrapText = true;
            s.horizontalAlignment = excel::xlLeft;
        });
    }
    return kFirstStackedRow + down;
}

}  // namespace

void OkudHeadingWithin(OkudRun& run, const std::vector<std::pair<int, int>>& bands) {
    excel::Worksheet& sheet = *run.app.ActiveSheet();
    const int edge = bands.front().second;
    const int first = kEaterFirstColumn - run.removed, captionRow = kFirstEaterRow - 1;
    const int oldRows = run.r - captionRow;  // the eater table's rows, its captions included
    const std::optional<double> headingHeight = sheet.rowHeight(kFirstStackedRow), captionHeight = sheet.rowHeight(captionRow),
                                rowHeight = sheet.rowHeight(kFirstEaterRow);
    const int stackedFrom = keepApprovalWithin(sheet, run.removed, edge);
    TakenHeading h = takeHeading(sheet, run.removed);
    excel::clearBlock(sheet, {captionRow, first, run.r - 1, kEaterLastColumn - run.removed});
    const std::array<double, kFieldCount> widths = fieldWidths(run, h);
    const std::vector<Place> places = placeFields(sheet, first, edge, widths);
    const std::vector<std::pair<int, int>>& onto = run.acrossBands.empty() ? bands : run.acrossBands;
    const std::optional<TablePlaces> across = run.eaterBlocksAcross ? tableAcross(sheet, run, places, onto, edge, widths) : std::nullopt;
    const TablePlaces table = across ? *across : stackedTable(run, places, edge);
    run.eaterBands = across ? std::vector(onto.begin(), onto.begin() + std::ptrdiff_t(across->bands)) : std::vector<std::pair<int, int>>{};

    // The title with its number and the title's date, each ending at the edge, beside the approval
    // where a row of it has room, else on rows of their own under it, the date under the title.
    int next = stackedFrom;
    const std::optional<int> title = rowBeside(sheet, h.title, h.number, kTitleRows, first, edge);
    const int titleRow = title ? *title : next++;
    const std::optional<int> date = title ? rowBeside(sheet, h.on, h.date, kDateRows, first, edge) : std::nullopt;
    const int dateRow = date ? *date : next++;

    // The codes box at the page's edge under them; the fields beside it where its captions leave
    // them room, else under it; the eater table under both.
    const int boxRow = next;
    const int boxRows = int(h.box.rows.size()), fieldCount = int(h.fields.size());
    const int boxFirst = excel::firstColumnFor(sheet, edge, excel::valuesWidth(h.box), first + 1);
    double boxCaptions = 0;
    for (const auto& [caption, value] : h.box.rows) boxCaptions = std::max(boxCaptions, takenWidth(caption));
    const int besideRight = excel::firstColumnFor(sheet, boxFirst - 1, boxCaptions, first) - 1;
    const bool beside = besideRight > first && excel::columnsWidth(sheet, first, besideRight) >= 2 * kFieldRoom;
    const int fieldsAt = beside ? boxRow + kFieldsBesideBox : boxRow + boxRows;
    const int tableTop = std::max(boxRow + boxRows, fieldsAt + fieldCount);
    const int rows = table.rows;

    // Rows for the heading and the stacked table, inserted above the product table.
    const int extra = std::max(0, tableTop + rows - (captionRow + oldRows));
    if (extra > 0) sheet.insertRows(captionRow, extra);
    for (int row = stackedFrom; row < tableTop; ++row) sheet.setRowHeight(row, headingHeight.value_or(excel::Worksheet::kDefaultRowHeight));
    for (int row = tableTop; row < tableTop + rows; ++row)
        sheet.setRowHeight(row, ((row - tableTop) % blockRows(run) == 0 ? captionHeight : rowHeight).value_or(excel::Worksheet::kDefaultRowHeight));

    putPair(sheet, h.title, h.number, titleRow, first, edge, title.has_value());
    putPair(sheet, h.on, h.date, dateRow, first, edge, date.has_value());
    excel::placeTextBox(sheet, h.box, boxRow, boxFirst);
    writeFields(sheet, h, fieldsAt, first, beside ? besideRight : edge);
    writeEaterTable(run, h, table, tableTop);
    run.r += extra;
    run.lastProductRow += extra;
    for (auto& [id, row] : run.productRow) row += extra;
}

}  // namespace requirement
