// The signature block that ends every printed menu-requirement: five signatories, each with a
// line to sign on, their short name from the settings row and the small captions under the lines.

#include "requirement/printcommon.h"

#include "database/access.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "platform/excel/style.h"
#include "platform/excel/textwidth.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace requirement {

namespace {

// The columns of one group: role caption, signing field, name field, the "(подпись)" caption and
// the "(расшифровка подписи)" one (a cell that runs over its neighbours where it is one column).
struct Group {
    int captionFirst, captionLast, signFirst, signLast, nameFirst, nameLast, signCaption, signCaptionLast, nameCaption,
        nameCaptionLast;
    bool captionAbove = false;        // the role on lines of its own over the fields, beside them else
    bool fieldsStacked = false;       // the name field under the signing field, beside it else
    bool nameCaptionWrapped = false;  // "(расшифровка подписи)" on two lines
    bool byWidths = false;            // laid out by its texts' widths, not at the template's places
    Group movedBy(int columns) const {
        return {captionFirst + columns, captionLast + columns,     signFirst + columns,   signLast + columns,
                nameFirst + columns,    nameLast + columns,        signCaption + columns, signCaptionLast + columns,
                nameCaption + columns,  nameCaptionLast + columns, captionAbove,          fieldsStacked,
                nameCaptionWrapped,     byWidths};
    }
};
constexpr Group kLeft = {2, 4, 5, 8, 9, 13, 6, 7, 10, 10};
constexpr Group kRight = {15, 17, 18, 21, 22, 26, 19, 20, 23, 23};
// Pages' room that differs by less than this is the same: the scale did not change.
constexpr double kSamePoints = 0.01;

// One signatory: the pass it stands in, its group, its role and its name fields in INF.
struct Signatory {
    int pass;  // 0, 1, 2: rows r, r + 3, r + 6
    bool right;  // of the right-hand group
    const char* role;
    const char* surname;
    const char* given;
    const char* patronymic;
};

const Signatory kSignatories[] = {
    {0, false, "Бухгалтер", "famB", "ImB", "OtchB"},
    {1, false, "Врач (диетсестра)", "famMS", "ImMS", "OtchMS"},
    {2, false, "Материально ответственное лицо", "famMat", "ImMat", "OtchMat"},
    {0, true, "Повар", "famP", "ImP", "OtchP"},
    {1, true, "Кладовщик", "famK", "ImK", "OtchK"},
};

// Where the block stands: its two groups side by side from column 2 on a sheet that prints in one
// band of columns. A sheet spread over bands side by side repeats its title columns on each, so
// the block starts right of them, on the first band, which it never leaves: the groups stand one
// under the other where they do not fit it side by side. The groups stand at the template's
// places, or, where the table's columns are too wide for those, at places laid out by widths.
struct Placement {
    Group left = kLeft, right = kRight;
    bool spread = false;  // right of the repeated columns, on the first band
    bool stacked = false;
    // Parted over the first pages across where the first leaves it too narrow: each page's own
    // columns hold a group of their own, the signatories dealt out in their order, one under the
    // other on each page, every signatory whole on one. Empty: the block stays on the first.
    std::vector<Group> parts{};
    // The widths (characters) of the table's columns a part is laid over where they were too
    // narrow for it, by column: set before the block is written.
    std::map<int, double> widths{};
};

// The page across a signatory stands on, the block parted over `parts` pages: the signatories in
// their order, the first pages taking one more where they do not share them evenly.
size_t partOf(size_t signatory, size_t parts) { return signatory * std::max<size_t>(parts, 1) / std::size(kSignatories); }

Placement placementOn(const excel::Worksheet& sheet, const std::vector<std::pair<int, int>>& bands) {
    const auto titles = sheet.pageSetup().printTitleColumns;
    if (!titles || bands.size() < 2) return {};
    const int shift = std::max(0, titles->second + 1 - kLeft.captionFirst);
    Placement p{kLeft.movedBy(shift), kRight.movedBy(shift), shift > 0};
    p.stacked = p.right.nameLast > bands.front().second;
    return p;
}

void drawLine(const excel::Range& field) {
    field.Select();
    field.Borders(excel::xlDiagonalDown).setLineStyle(excel::xlNone);
    field.Borders(excel::xlDiagonalUp).setLineStyle(excel::xlNone);
    const excel::BorderRef bottom = field.Borders(excel::xlEdgeBottom);
    bottom.setLineStyle(excel::xlContinuous);
    bottom.setWeight(excel::xlThin);
    bottom.setColorIndex(excel::xlAutomatic);
}

void writeSmall(excel::Application& app, int row, int first, int last, const QString& text, const QString& size, bool centred) {
    const excel::Range cell = app.Cells(row, first);
    cell.setWrapText(false);
    if (last > first) app.Range(cell, app.Cells(row, last)).Merge();
    if (centred) cell.setHorizontalAlignment(excel::xlCenter);
    cell.setValue(text);
    cell.Font().setSize(size);
}

// The name fields of every signatory, in the order of kSignatories: surname, given name, patronymic.
QString namesSql() {
    QStringList fields;
    for (const Signatory& s : kSignatories)
        for (const char* f : {s.surname, s.given, s.patronymic}) fields << QString::fromUtf8(f);
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM INF");
}

// The signatories' short names, in the order of kSignatories; empty where the settings hold none.
QStringList signatoryNames() {
    QStringList names;
    dao::RecordsetPtr inf;
    if (database::Db) inf = database::Db->openRecordset(namesSql());
    if (!inf || inf->eof()) return names;
    for (int field = 0; field < 3 * int(std::size(kSignatories)); field += 3)
        names << NameWithInitials(inf->value(field), inf->value(field + 1), inf->value(field + 2));
    return names;
}

// The type the block's texts take at (row, column): the cell's own, in the general size.
excel::FontStyle signatureType(const excel::Worksheet& sheet, int row, int column, const PrintSettings& settings) {
    excel::FontStyle type = sheet.styleAt(row, column).font;
    if (const auto points = excel::fontSizeOf(settings.Schrif)) type.size = *points;
    return type;
}

// The rows a signatory's role takes beside its fields, or above them: at the template's places
// two (three for the long role), laid out by widths the lines it wraps to.
int roleRows(const excel::Worksheet& sheet, const Group& g, const Signatory& s, const excel::FontStyle& type) {
    if (!g.byWidths && !g.captionAbove) return s.pass == 2 ? 3 : 2;
    return std::max(1, excel::wrappedLines(QString::fromUtf8(s.role), type, excel::columnsWidth(sheet, g.captionFirst, g.captionLast)));
}

// The rows a signatory takes: its role, its fields and the captions under them.
int signatoryRows(const excel::Worksheet& sheet, const Group& g, const Signatory& s, const excel::FontStyle& type) {
    if (!g.captionAbove) return roleRows(sheet, g, s, type) + 1;
    return roleRows(sheet, g, s, type) + (g.fieldsStacked ? 4 : 2);
}

// Each signatory's group and top row. Side by side, each pass of the two groups starts under the
// taller signatory of the pass above; one under the other, the n-th signatory of every page across
// on one row, under the tallest of those above it: a page down then starts between signatories on
// every page across at once, never inside one of them.
std::vector<std::pair<const Group*, int>> seatsOf(const excel::Worksheet& sheet, const Placement& place, const excel::FontStyle& type,
                                                  int topRow) {
    std::vector<std::pair<const Group*, int>> seats;
    if (place.parts.empty() && !place.stacked) {
        std::vector<int> passTop(4, 0);
        for (const Signatory& s : kSignatories)
            passTop[size_t(s.pass) + 1] = std::max(passTop[size_t(s.pass) + 1], signatoryRows(sheet, s.right ? place.right : place.left, s, type));
        passTop[0] = topRow;
        std::partial_sum(passTop.begin(), passTop.end(), passTop.begin());
        for (const Signatory& s : kSignatories) seats.emplace_back(s.right ? &place.right : &place.left, passTop[size_t(s.pass)]);
        return seats;
    }
    std::vector<size_t> onPart(std::max<size_t>(place.parts.size(), 1), 0);  // the signatories each page across has so far
    std::vector<size_t> line;  // each signatory's place on its page across
    std::vector<int> lineTop(std::size(kSignatories) + 1, 0);
    for (size_t i = 0; i < std::size(kSignatories); ++i) {
        const size_t part = partOf(i, place.parts.size());
        const Group& g = place.parts.empty() ? place.left : place.parts[part];
        line.push_back(onPart[part]++);
        seats.emplace_back(&g, 0);
        lineTop[line.back() + 1] = std::max(lineTop[line.back() + 1], signatoryRows(sheet, g, kSignatories[i], type));
    }
    lineTop[0] = topRow;
    std::partial_sum(lineTop.begin(), lineTop.end(), lineTop.begin());
    for (size_t i = 0; i < seats.size(); ++i) seats[i].second = lineTop[line[i]];
    return seats;
}

// The columns from `first` to `last` that print: a hidden column (width 0) at either end left out,
// and where all are hidden, the first column after them that prints, for a text there would not.
std::pair<int, int> printingColumns(const excel::Worksheet& sheet, int first, int last) {
    const auto hidden = [&](int column) { return sheet.columnWidth(column).value_or(1) <= 0; };
    while (first < last && hidden(first)) ++first;
    while (last > first && hidden(last)) --last;
    while (hidden(first) && first < excel::kMaxColumns) last = ++first;
    return {first, last};
}

// The group's fields and captions over the columns that print.
Group printingIn(const excel::Worksheet& sheet, Group g) {
    for (auto [first, last] : {std::tie(g.captionFirst, g.captionLast), std::tie(g.signFirst, g.signLast), std::tie(g.nameFirst, g.nameLast),
                               std::tie(g.signCaption, g.signCaptionLast), std::tie(g.nameCaption, g.nameCaptionLast)})
        std::tie(first, last) = printingColumns(sheet, first, last);
    return g;
}

void writeBlock(excel::Application& app, int topRow, const PrintSettings& settings, const Placement& place,
                const QStringList& names) {
    const QString& size = settings.Schrif;
    excel::Worksheet& sheet = *app.ActiveSheet();
    const excel::FontStyle type = signatureType(sheet, topRow, place.left.captionFirst, settings);
    int field = 0;  // the signatory's name
    int lastRow = topRow;
    std::vector<int> wrapped;  // the rows of a caption on two lines
    std::vector<std::pair<int, int>> signatories;  // each one's rows, its captions' among them
    const std::vector<std::pair<const Group*, int>> seats = seatsOf(sheet, place, type, topRow);
    excel::Range lastName = app.Cells(topRow, 1);
    for (size_t i = 0; i < std::size(kSignatories); ++i) {
        const Signatory& s = kSignatories[i];
        const Group g = printingIn(sheet, *seats[i].first);
        const int top = seats[i].second;
        const excel::Range captionCell = app.Cells(top, g.captionFirst);
        captionCell.setValue(QString::fromUtf8(s.role));
        captionCell.setWrapText(true);
        captionCell.Font().setSize(size);
        // Above its fields the role takes the lines it wraps to over them, the fields one line.
        const int captionBottom = top + roleRows(sheet, g, s, type) - 1;
        // The fields beside the role, under it, or one under the other, each over its caption.
        const int signTop = g.captionAbove ? captionBottom + 1 : top;
        const int signBottom = g.captionAbove ? signTop : captionBottom;
        const int nameTop = g.fieldsStacked ? signBottom + 2 : signTop;
        const int bottom = g.fieldsStacked ? nameTop : signBottom;
        lastRow = std::max(lastRow, bottom + 1);
        signatories.emplace_back(top, bottom + 1);
        // The role, right and bottom aligned beside the fields, left aligned above them.
        const excel::Range caption = app.Range(captionCell, app.Cells(captionBottom, g.captionLast));
        caption.Merge();
        caption.setHorizontalAlignment(g.captionAbove ? excel::xlLeft : excel::xlRight);
        caption.setVerticalAlignment(excel::xlBottom);
        // The signing field and the name field, each underlined.
        const excel::Range sign = app.Range(app.Cells(signTop, g.signFirst), app.Cells(signBottom, g.signLast));
        sign.Merge();
        drawLine(sign);
        const excel::Range name = app.Range(app.Cells(nameTop, g.nameFirst), app.Cells(bottom, g.nameLast));
        name.Merge();
        const excel::Range nameCell = app.Cells(nameTop, g.nameFirst);
        if (field < names.size()) nameCell.setValue(names[field]);
        ++field;
        nameCell.Font().setSize(size);
        name.setHorizontalAlignment(excel::xlLeft);
        name.setVerticalAlignment(excel::xlBottom);
        drawLine(name);
        // Laid out by the widths, the captions stand centred over their whole fields.
        writeSmall(app, signBottom + 1, g.signCaption, g.signCaptionLast, QStringLiteral("(подпись)"), size, g.byWidths);
        writeSmall(app, bottom + 1, g.nameCaption, g.nameCaptionLast, QStringLiteral("(расшифровка подписи)"), size, g.byWidths);
        if (g.nameCaptionWrapped) {
            app.Cells(bottom + 1, g.nameCaption).setWrapText(true);
            wrapped.push_back(bottom + 1);
        }
        if (s.pass == 2) lastName = name;
    }
    // The second lines of the fields hold no text: every row of the block is a line of its type,
    // not a standard row.
    const double line = excel::lineOfTypePoints(sheet.styleAt(topRow, place.left.captionFirst).font.size);
    for (int r = topRow; r <= lastRow; ++r)
        if (!sheet.rowHeight(r)) sheet.setRowHeight(r, line);
    for (const int r : wrapped) sheet.setRowHeight(r, std::max(2 * line, sheet.rowHeight(r).value_or(0)));
    // The block prints once, whole, under the table's last rows; spread, its columns on one page.
    excel::PageSetup& pages = sheet.pageSetup();
    pages.closingRows = std::pair{topRow, lastRow};
    // Taller than a page (a large size), the block is parted between its signatories only: a page
    // never starts between a signatory's line and its caption.
    pages.rowBlocks.insert(pages.rowBlocks.end(), signatories.begin(), signatories.end());
    if (!place.parts.empty())
        for (const Group& g : place.parts) pages.columnBlocks.emplace_back(g.captionFirst, std::max(g.captionLast, g.nameLast));
    else if (place.spread)
        pages.columnBlocks.emplace_back(place.left.captionFirst, (place.stacked ? place.left : place.right).nameLast);
    // The last name field is left selected, as the form always left it.
    lastName.Select();
}

// The last column the block's merged cells reach, 0 for none.
int blockRight(const excel::Worksheet& sheet, const std::pair<int, int>& rows) {
    int right = 0;
    for (const excel::Rect& m : sheet.merges())
        if (m.top >= rows.first && m.bottom <= rows.second) right = std::max(right, m.right);
    return right;
}

// The column widened by `lack` characters, to a width the saved file keeps no narrower: the file
// keeps whole pixels, and a width rounded down to one would leave a caption a hair short.
void widenColumn(excel::Worksheet& sheet, int column, double lack) {
    const double wanted = sheet.columnWidth(column).value_or(excel::Worksheet::kDefaultColumnWidth) + lack;
    constexpr double kHalfPixel = 1.0 / 14;  // of a character
    double width = wanted;
    while (excel::savedColumnWidth(width) < wanted) width += kHalfPixel;
    sheet.setColumnWidth(column, width);
}

// The captions under the block's lines (rows `rows`) that their room does not hold on one line,
// short of it by more than `slack` characters, each with its room and the width it needs: its
// merged cells, or, one alone, the block's columns from its own (a page across may end after them).
std::vector<std::pair<excel::Rect, double>> captionsShortOfRoom(const excel::Worksheet& sheet, const std::pair<int, int>& rows,
                                                                double slack = 0) {
    const excel::Rect block{rows.first, 1, rows.second, excel::kMaxColumns};
    const int right = blockRight(sheet, rows);
    std::vector<std::pair<excel::Rect, double>> narrow;
    sheet.forEachCell(block, [&](int row, int column, const excel::Cell& cell) {
        if (cell.style->wrapText || cell.value.typeId() != QMetaType::QString) return;
        const auto m = sheet.mergeAt(row, column);
        if (m && (m->top != row || m->left != column)) return;
        const excel::Rect room = m ? *m : excel::Rect{row, column, row, std::max(column, right)};
        // A character of room for the cell's padding.
        const double needed = excel::textWidthInCharacters(sheet.text(row, column), cell.style->font) + 1;
        if (excel::columnsWidth(sheet, room.left, room.right) + slack < needed) narrow.emplace_back(room, needed);
    });
    return narrow;
}

// The block's captions whole over narrow columns: the words of its roles and the captions under
// its lines widen the columns under them where they must. Whether any column was widened.
bool fitSignatureCaptions(excel::Worksheet& sheet) {
    const auto rows = sheet.pageSetup().closingRows;
    if (!rows) return false;
    const std::map<int, double> before = sheet.columnWidths();
    // The roles break between their words only.
    excel::fitCaptionWords(sheet, {rows->first, 1, rows->second, excel::kMaxColumns});
    // The captions under the lines stand on one line, each within its merged cells, or one alone
    // within the block's columns.
    for (const auto& [m, needed] : captionsShortOfRoom(sheet, *rows)) {
        const double width = excel::columnsWidth(sheet, m.left, m.right);
        if (width < needed) widenColumn(sheet, m.right, needed - width);
    }
    return sheet.columnWidths() != before;
}

// The bands of columns the sheet prints in as the save lays it out, figures and rows settled: a
// text the save keeps whole on a page moves a break. Laid out on a copy of its book.
std::vector<std::pair<int, int>> printedBands(const excel::Worksheet& sheet) { return SavedColumnBands(sheet); }

// The last column the block's texts print over: its merged cells, and a caption of one cell as
// far as it is shown over its empty neighbours.
int shownRight(const excel::Worksheet& sheet, const std::pair<int, int>& rows) {
    int right = blockRight(sheet, rows);
    sheet.forEachCell({rows.first, 1, rows.second, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (cell.hasContent()) right = std::max(right, PrintedColumns(sheet, row, column).second);
    });
    return right;
}

// Whether each text of the block prints whole on one of the bands, the block starting on the first.
bool textsWithinBands(const excel::Worksheet& sheet, const std::pair<int, int>& rows, const std::vector<std::pair<int, int>>& bands) {
    bool within = !bands.empty();
    int left = excel::kMaxColumns;
    sheet.forEachCell({rows.first, 1, rows.second, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent()) return;
        const std::pair<int, int> shown = PrintedColumns(sheet, row, column);
        left = std::min(left, shown.first);
        const auto band = std::find_if(bands.begin(), bands.end(), [&](const std::pair<int, int>& b) { return shown.first <= b.second; });
        within = within && band != bands.end() && shown.second <= band->second;
    });
    return within && (bands.empty() || left <= bands.front().second);
}

// Whether the block, its captions fitted, prints on the first band across and takes no band more
// than the sheet took without it.
bool withinFirstBand(const excel::Worksheet& sheet, size_t bandsBefore) {
    const auto rows = sheet.pageSetup().closingRows;
    const std::vector<std::pair<int, int>> bands = printedBands(sheet);
    if (!rows || bands.size() > bandsBefore) return !rows;
    return shownRight(sheet, *rows) <= bands.front().second;
}

// The widths, in characters, a group's texts need at the block's type: its roles (breaking
// between their words, or on one line where `oneLine`), the signing field over "(подпись)", the
// name field over the widest name and "(расшифровка подписи)" on one line, or on two.
struct GroupWidths {
    double caption = 0, sign = 0, name = 0, wrappedName = 0;
};

GroupWidths groupWidths(const excel::FontStyle& type, const QStringList& names, bool oneLine) {
    const QString nameCaption = QStringLiteral("(расшифровка подписи)");
    GroupWidths w;
    double widest = 0;
    for (const Signatory& s : kSignatories) {
        const QString role = QString::fromUtf8(s.role);
        w.caption = std::max(w.caption, oneLine ? excel::textWidthInCharacters(role, type) + 1 : excel::longestWordWidth(role, type));
    }
    for (const QString& n : names) widest = std::max(widest, excel::textWidthInCharacters(n, type));
    // A character of room for the padding of the captions under the lines.
    w.sign = excel::textWidthInCharacters(QStringLiteral("(подпись)"), type) + 1;
    w.name = std::max(widest, excel::textWidthInCharacters(nameCaption, type)) + 1;
    w.wrappedName = std::max(widest + 1, excel::longestWordWidth(nameCaption, type) + 1);
    return w;
}

// The last of the columns from `from` on, up to `last`, that together are `width` wide; 0 where
// all of them are narrower.
int columnsThrough(const excel::Worksheet& sheet, int from, int last, double width) {
    int to = from;
    while (to < last && excel::columnsWidth(sheet, from, to) < width) ++to;
    return excel::columnsWidth(sheet, from, to) < width ? 0 : to;
}

// How a group stands, laid out by widths: its role beside its fields or above them, its fields
// side by side or one under the other, the name's caption on one line or on two. Each shape takes
// a line less for each signatory than the next.
struct Shape {
    bool roleAbove, fieldsStacked, nameWrapped;
};
constexpr Shape kShapes[] = {
    {false, false, false}, {true, false, false}, {true, false, true}, {true, true, false}, {true, true, true}};
constexpr size_t kNarrowest = std::size(kShapes) - 1;

// The place of a group's shape among kShapes: fewer lines, a smaller rank.
int shapeRank(const Group& g) {
    for (size_t i = 0; i < std::size(kShapes); ++i) {
        const Shape& s = kShapes[i];
        if (s.roleAbove == g.captionAbove && s.fieldsStacked == g.fieldsStacked && s.nameWrapped == g.nameCaptionWrapped) return int(i);
    }
    return int(std::size(kShapes));
}

// The widths of a shape's fields from left to right: the role beside them, the signing field,
// the name field; stacked, one field as wide as the wider of the two.
std::vector<double> shapeFields(const Shape& shape, const GroupWidths& w) {
    const double name = shape.nameWrapped ? w.wrappedName : w.name;
    if (shape.fieldsStacked) return {std::max(w.sign, name)};
    if (shape.roleAbove) return {w.sign, name};
    return {w.caption, w.sign, name};
}

// The columns from `first` to `last` parted among fields of the widths, left to right, each over
// the fewest columns that hold it while every later field keeps a column of its own: what each
// field's last column lacks, by column; none where the columns are too few.
std::optional<std::map<int, double>> wideningFor(const excel::Worksheet& sheet, const std::vector<double>& fields, int first, int last) {
    std::map<int, double> lacks;
    int from = first;
    for (size_t i = 0; i < fields.size(); ++i) {
        const int later = int(fields.size() - i - 1);
        const int bound = last - later;
        if (bound < from) return std::nullopt;
        int to = later ? columnsThrough(sheet, from, bound, fields[i]) : 0;
        if (!to) to = bound;
        if (const double lack = fields[i] - excel::columnsWidth(sheet, from, to); lack > 0) lacks[to] = lack;
        from = to + 1;
    }
    return lacks;
}

// The fields of a group from column `first` on, each over the fewest columns as wide as its
// texts at the block's type need (a role breaks between its words, or stands on one line where
// `oneLine`); none past column `last`, but a field that starts right after it in one column wide
// enough, unless `withinLast` (a page across of its own, whose next page holds another group).
// Where `captionWidth` is wider than the role needs, the role beside its fields takes that width.
std::optional<Group> groupFrom(const excel::Worksheet& sheet, const excel::FontStyle& type, const QStringList& names, int first,
                               int last, bool oneLine, bool withinLast = false, double captionWidth = 0) {
    const GroupWidths w = groupWidths(type, names, oneLine);
    const double caption = std::max(w.caption, captionWidth), sign = w.sign, name = w.name, wrappedName = w.wrappedName;
    const auto through = [&](int from, double width) { return withinLast && from > last ? 0 : columnsThrough(sheet, from, last, width); };
    // Beside its fields, the role; else above them, over as many columns as they take or it needs.
    Group g{};
    g.byWidths = true;
    g.captionFirst = first;
    g.captionLast = through(first, caption);
    g.signFirst = g.captionLast + 1;
    g.signLast = g.captionLast ? through(g.signFirst, sign) : 0;
    g.nameFirst = g.signLast + 1;
    g.nameLast = g.signLast ? through(g.nameFirst, name) : 0;
    if (!g.nameLast) {
        g.captionAbove = true;
        g.signFirst = first;
        g.signLast = through(first, sign);
        g.nameFirst = g.signLast + 1;
        g.nameLast = g.signLast ? through(g.nameFirst, name) : 0;
        if (!g.nameLast && g.signLast) {
            g.nameLast = through(g.nameFirst, wrappedName);
            g.nameCaptionWrapped = true;
        }
        if (!g.nameLast && g.signLast) {
            // The first band too narrow for the two fields side by side.
            g.fieldsStacked = true;
            g.nameFirst = first;
            g.nameLast = through(first, name);
            g.nameCaptionWrapped = !g.nameLast;
            if (!g.nameLast) g.nameLast = through(first, wrappedName);
        }
        const int words = through(first, caption);
        if (!g.nameLast || !words) return std::nullopt;
        g.captionLast = std::max(g.nameLast, words);
    }
    g.signCaption = g.signFirst;
    g.signCaptionLast = g.signLast;
    g.nameCaption = g.nameFirst;
    g.nameCaptionLast = g.nameLast;
    return g;
}

// The lines the roles of the signatories take in the group, each its own.
int roleLines(const excel::Worksheet& sheet, const Group& g, const excel::FontStyle& type) {
    int lines = 0;
    for (const Signatory& s : kSignatories) lines += roleRows(sheet, g, s, type);
    return lines;
}

// The group, its role beside its fields, with the role over more of the columns up to `last`
// where its fields still stand beside it and the roles then take fewer lines: the fewest columns
// for the fewest lines. Over the fewest columns its longest word needs, a long role at a large
// size wraps to lines the columns its fields leave free would have spared.
Group rolesOverFreeColumns(const excel::Worksheet& sheet, const excel::FontStyle& type, const QStringList& names, const Group& g,
                           int last, bool oneLine) {
    Group kept = g;
    int fewest = roleLines(sheet, g, type);
    for (int to = g.captionLast + 1; to < last; ++to) {
        const auto wider = groupFrom(sheet, type, names, g.captionFirst, last, oneLine, false, excel::columnsWidth(sheet, g.captionFirst, to));
        if (!wider || wider->captionAbove) break;
        if (const int lines = roleLines(sheet, *wider, type); lines < fewest) {
            fewest = lines;
            kept = *wider;
        }
    }
    return kept;
}

// The block laid over the first band's own columns (from `first` to `last`) by the widths its
// texts need: the groups side by side where both fit, a column between them, else one under the
// other; none where a group does not fit.
std::optional<Placement> laidOut(const excel::Worksheet& sheet, const excel::FontStyle& type, const QStringList& names, int first,
                                 int last, bool oneLine = false) {
    const auto left = groupFrom(sheet, type, names, first, last, oneLine);
    if (!left) return std::nullopt;
    const auto right = !left->captionAbove && left->nameLast + 2 <= last
                           ? groupFrom(sheet, type, names, left->nameLast + 2, last, oneLine)
                           : std::nullopt;
    return Placement{*left, right && !right->captionAbove ? *right : *left, true, !right || right->captionAbove};
}

// The group laid from column `first` over a page across's own columns up to `last`, those
// widened by what they lack for it to stand in the shape kShapes[shape] (its role on one line
// beside its fields in the first): the widths taken recorded in `widths`, the sheet's own put
// back; none where the group would not stand in that shape or a shorter one. The pages across
// that keep to their count are checked once the block is written.
std::optional<Group> widenedTo(excel::Worksheet& sheet, const excel::FontStyle& type, const QStringList& names, int first, int last,
                               size_t shape, std::map<int, double>& widths) {
    const bool oneLine = shape == 0;
    const auto lacks = wideningFor(sheet, shapeFields(kShapes[shape], groupWidths(type, names, oneLine)), first, last);
    if (!lacks || lacks->empty()) return std::nullopt;
    std::map<int, std::optional<double>> was;
    for (const auto& [column, lack] : *lacks) {
        was[column] = sheet.columnWidth(column);
        widenColumn(sheet, column, lack);
    }
    auto g = groupFrom(sheet, type, names, first, last, oneLine, true);
    if (g && size_t(shapeRank(*g)) > shape) g.reset();
    for (const auto& [column, width] : was) {
        if (g) widths[column] = *sheet.columnWidth(column);
        sheet.setColumnWidth(column, width.value_or(excel::Worksheet::kDefaultColumnWidth));
    }
    return g;
}

// The group laid from column `first` over a page across's own columns up to `last`, by its
// texts' widths. Where `widen` and those columns are too narrow for a group in its narrowest
// shape (beside repeated columns most of a page wide, at a large size), its last column is widened
// by what they lack and the group laid over them so, the width it takes recorded in `widths`: the
// pages across that keep to their count are checked once the block is written.
// Where a `shape` of fewer lines than the group's own is asked, the columns are first widened
// by what they lack for it to stand in that shape.
std::optional<Group> partGroup(excel::Worksheet& sheet, const excel::FontStyle& type, const QStringList& names, int first, int last,
                               bool widen, std::map<int, double>& widths, size_t shape = kNarrowest) {
    const bool hidden = sheet.columnWidth(last).value_or(1) <= 0;
    auto g = groupFrom(sheet, type, names, first, last, false, true);
    if (widen && !hidden && last >= first && shape < (g ? size_t(shapeRank(*g)) : kNarrowest))
        if (auto wider = widenedTo(sheet, type, names, first, last, shape, widths)) return wider;
    if (g || !widen || last < first || hidden) return g;
    const GroupWidths w = groupWidths(type, names, false);
    const Shape& narrowest = kShapes[kNarrowest];
    const double needed = std::max(w.caption, shapeFields(narrowest, w).front());
    const double lack = needed - excel::columnsWidth(sheet, first, last);
    if (lack <= 0) return std::nullopt;
    const std::optional<double> was = sheet.columnWidth(last);
    widenColumn(sheet, last, lack);
    const double width = *sheet.columnWidth(last);
    g = groupFrom(sheet, type, names, first, last, false, true);
    sheet.setColumnWidth(last, was.value_or(excel::Worksheet::kDefaultColumnWidth));
    if (g) widths[last] = width;
    return g;
}

// Whether the columns from `first` to `last` show a figure of the sheet above row `topRow`: a
// number that prints (not a date), in a row and a column that print.
bool showsAFigure(const excel::Worksheet& sheet, int first, int last, int topRow) {
    bool shows = false;
    sheet.forEachCell({1, first, topRow - 1, last}, [&](int row, int column, const excel::Cell& cell) {
        if (shows || !cell.hasContent() || excel::isDateFormat(cell.style->numberFormat)) return;
        if (sheet.columnWidth(column).value_or(1) <= 0 || sheet.rowHeight(row).value_or(1) <= 0) return;
        const int type = sheet.value(row, column).typeId();
        const bool number = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
        shows = number && !sheet.text(row, column).trimmed().isEmpty();
    });
    return shows;
}

// The block parted over the first `parts` pages across (`bands`, each its own columns), each
// page's group laid out by its texts' widths over its own columns (widened where `widen` and
// they are too narrow, see partGroup), the first page's from column `first` (right of the
// repeated ones); none where a page's columns hold no group. Where `shape` is one of fewer
// lines than the narrowest, a page's columns too narrow for a group in it are widened first
// (see partGroup). A later page across that shows no figure above the block (`topRow`) holds no
// part: its columns hold the form's heading alone (the title, the codes box), which the form
// may still move to the first page across, and a part there would print on a page of its own.
std::optional<Placement> partedOver(excel::Worksheet& sheet, const excel::FontStyle& type, const QStringList& names, int first,
                                    int topRow, const std::vector<std::pair<int, int>>& bands, size_t parts, bool widen,
                                    size_t shape = kNarrowest) {
    Placement p;
    p.spread = p.stacked = true;
    for (size_t b = 0; p.parts.size() < parts && b < bands.size(); ++b) {
        if (b > 0 && !showsAFigure(sheet, bands[b].first, bands[b].second, topRow)) continue;
        const auto g = partGroup(sheet, type, names, b == 0 ? first : bands[b].first, bands[b].second, widen, p.widths, shape);
        // The first page across holds a part; a later one too narrow for a signatory is passed.
        if (!g && b == 0) return std::nullopt;
        if (g) p.parts.push_back(*g);
    }
    if (p.parts.size() < parts) return std::nullopt;
    p.left = p.right = p.parts.front();
    return p;
}

// The block written on the active sheet from its top row, and written again at other places: the
// table's widths and blocks of columns as they were before it are put back in between.
class BlockWriter {
public:
    BlockWriter(excel::Application& app, int topRow, const PrintSettings& settings, bool endsTheForm = false)
        : app_(app), sheet_(*app.ActiveSheet()), topRow_(topRow), endsTheForm_(endsTheForm), settings_(settings),
          names_(signatoryNames()) {
        SettleFigureColumns(*app.ActiveWorkbook(), sheet_);
        before_ = ColumnsBeforeSignatureBlock(sheet_);
    }

    excel::Worksheet& sheet() const { return sheet_; }

    // At the place, its captions fitted where `fitted`.
    void write(const Placement& place, bool fitted = true) {
        for (const auto& [column, width] : place.widths) sheet_.setColumnWidth(column, width);
        writeBlock(app_, topRow_, settings_, place, names_);
        if (fitted) fitSignatureCaptions(sheet_);
        placed_ = place;
        fitted_ = fitted;
    }

    // Where the block, as the save lays the pages out, ends the sheet on a page down of its own
    // (a large size, the block taller than the room under the table's last rows), or takes half a
    // page, it is laid out by its texts' widths within the first page across if that takes fewer
    // pages down or keeps a row of the table on the last page: signatories side by side, roles on
    // one line where the page has room, no line more than their texts need. Stacked for want of a
    // few characters, the fields then stand side by side in a widened last column where the page
    // across has the room.
    void compact() {
        if (!sheet_.pageSetup().closingRows) return;
        const SavedPages now = SavedPageLayout(sheet_);
        Fit best = fitOf(now);
        // The block, or what the form's later steps move, may still leave it a page of its own
        // where it takes more than half a page.
        if (best.alone || best.height > now.pageRoom / 2) best = relaidByWidths(now, best);
        widenForFewerLines(now, best);
        // Laying the pages out as they print in the end costs a copy of the book: only for a block
        // that may stand alone.
        if (best.alone || best.height > now.pageRoom / 2) partAcrossPages();
        giveRolesFreeColumns();
        // The block final, the save may print a repeated heading once where it leaves the
        // signatories a page of their own: the block was chosen under the heading repeated.
        sheet_.pageSetup().headingOnceForClosing = true;
    }

    // The block taken out, the table's widths and blocks as they were.
    void undo() { TakeOffSignatureBlock(sheet_, topRow_, before_); }

    // The template's places, the groups side by side, then one under the other: the first whose
    // captions fitted keep the block on the first page across as the save lays the pages out.
    // Spread across pages, else, each field takes the fewest of the first band's columns its
    // texts need (the table's own may be too wide at a large size for the template's), the groups
    // one under the other where they do not fit side by side.
    void writeFitted() {
        std::vector<std::pair<int, int>> bands = printedBands(sheet_);
        const std::optional<int> oneBand = bands.size() == 1 ? std::optional{bands.front().second} : std::nullopt;
        Placement place = placementOn(sheet_, bands);
        for (const bool stacked : {false, true}) {
            if (place.stacked && !stacked) continue;
            place.stacked = stacked;
            write(place);
            if (withinFirstBand(sheet_, bands.size())) return;
            // A sheet of one page across that the block spreads: it goes right of the repeated
            // columns, on the first of the pages the sheet then takes.
            if (const auto spread = printedBands(sheet_); !place.spread && spread.size() > bands.size()) {
                bands = spread;
                place = placementOn(sheet_, bands);
            }
            undo();
        }
        place.stacked = true;
        if (oneBand && writeWithinBand(*oneBand)) return;
        if (!writeByWidths(place, bands)) write(place);
    }

private:
    // A sheet of one page across that the template's places spread (their columns widened for
    // their captions at a large size): the block laid out by its texts' widths from the
    // template's first column over that page's columns (ending at `last`) keeps the sheet on one
    // page, where it can, under the table's leading columns too, instead of beside them as
    // though they repeated on a later page. Whether it did; the block is then written there.
    bool writeWithinBand(int last) {
        const excel::FontStyle type = signatureType(sheet_, topRow_, kLeft.captionFirst, settings_);
        const auto laid = laidOut(sheet_, type, names_, kLeft.captionFirst, last);
        if (!laid) return false;
        write(*laid);
        if (withinFirstBand(sheet_, 1)) return true;
        undo();
        return false;
    }

    // The block's own columns may part the table's otherwise: its last column is moved left
    // until the pages across, the block in place, keep it on the first. Whether a place was
    // found; the block is written there.
    bool writeByWidths(const Placement& place, const std::vector<std::pair<int, int>>& bands) {
        const excel::FontStyle type = signatureType(sheet_, topRow_, place.left.captionFirst, settings_);
        for (int last = bands.front().second; place.spread && last > place.left.captionFirst; --last) {
            const auto laid = laidOut(sheet_, type, names_, place.left.captionFirst, last);
            if (!laid) break;
            write(*laid);
            if (withinFirstBand(sheet_, bands.size())) return true;
            undo();
            // The next try ends before this one's last column: a layout that ran past the column
            // it was given would otherwise be tried again, without end.
            last = std::min(last, (laid->stacked ? laid->left : laid->right).nameLast);
        }
        return false;
    }

    // How the block's rows fall on the pages down: how many pages, whether the last holds nothing
    // of the table, and the block's height. A block is better for fewer pages, then for a table
    // row on the last: being shorter alone is not, as a form's later steps may lay it out anew.
    struct Fit {
        size_t pages = 0;
        bool alone = false;
        double height = 0;
        bool better(const Fit& other) const { return std::tuple{pages, alone} < std::tuple{other.pages, other.alone}; }
    };

    Fit fitOf(const SavedPages& laid) const {
        return {laid.rowBreaks.size() + 1, !laid.rowBreaks.empty() && laid.rowBreaks.back() > tableEnd_, laid.closingPoints};
    }

    // The last row above the block that prints anything.
    int tableEnd() const {
        int last = 0;
        sheet_.forEachCell({1, 1, topRow_ - 1, excel::kMaxColumns}, [&](int row, int, const excel::Cell& cell) {
            if (cell.hasContent()) last = std::max(last, row);
        });
        return last;
    }

    // The block laid out by its texts' widths within the first page across, roles on one line,
    // then breaking between their words: the first that takes fewer pages down than `best`, or
    // keeps a row of the table on the last, is kept. The fit of the block kept.
    Fit relaidByWidths(const SavedPages& now, Fit best) {
        const Placement was = placed_;
        const bool wasFitted = fitted_;
        const excel::FontStyle type = signatureType(sheet_, topRow_, was.left.captionFirst, settings_);
        std::optional<Placement> better;
        bool lastBest = true;  // the block last written is the best
        for (const bool oneLine : {true, false}) {
            const auto laid = laidOut(sheet_, type, names_, was.left.captionFirst, now.bands.front().second, oneLine);
            if (!laid) continue;
            undo();
            write(*laid);
            const SavedPages then = SavedPageLayout(sheet_);
            const Fit fit = fitOf(then);
            lastBest = then.bands.size() <= now.bands.size() &&
                       shownRight(sheet_, *sheet_.pageSetup().closingRows) <= then.bands.front().second &&
                       fit.better(best);
            if (lastBest) {
                best = fit;
                better = laid;
            }
        }
        if (!lastBest) {
            undo();
            write(better.value_or(was), better || wasFitted);
        }
        return best;
    }

    // Where the first band lacks a few characters for a group to stand in fewer lines (its role
    // beside its fields, the fields side by side, the name's caption on one line), the columns
    // under its fields widen by what they lack, the fewest lines first, where the pages across,
    // the scale and the block's place on the first band stay as they are, and the pages down are
    // no worse. The table's columns widen only where the block takes them: at a large size each
    // signatory then takes a line or more less.
    void widenForFewerLines(const SavedPages& now, const Fit& best) {
        const Placement current = placed_;
        const bool wasFitted = fitted_;
        const Group& g = current.left;
        if (!g.byWidths || !current.stacked || now.bands.empty()) return;
        const int first = g.captionFirst, last = now.bands.front().second;
        const int rank = shapeRank(g);
        const excel::FontStyle type = signatureType(sheet_, topRow_, first, settings_);
        const GroupWidths widths = groupWidths(type, names_, false);
        bool taken = false;  // the block taken off to be tried anew
        for (int r = 0; r < rank; ++r) {
            undo();
            taken = true;
            const auto lacks = wideningFor(sheet_, shapeFields(kShapes[r], widths), first, last);
            if (!lacks) continue;
            for (const auto& [column, lack] : *lacks) widenColumn(sheet_, column, lack);
            const auto laid = laidOut(sheet_, type, names_, first, last);
            if (!laid || shapeRank(laid->left) >= rank) continue;
            write(*laid);
            const SavedPages then = SavedPageLayout(sheet_);
            if (then.bands.size() == now.bands.size() && then.bands.front().second >= last &&
                std::abs(then.pageRoom - now.pageRoom) < kSamePoints &&
                shownRight(sheet_, *sheet_.pageSetup().closingRows) <= then.bands.front().second && !best.better(fitOf(then)))
                return;
        }
        if (!taken) return;
        undo();
        write(current, wasFitted);
    }

    // Stacked by their texts' widths on a sheet one page wide, the roles beside their fields take
    // the columns the fields leave free there where that spares them lines, kept where the form
    // then prints in fewer pages down: a shorter block that no longer stands alone would not be
    // parted across the pages, and spread across pages the forms' later tries lay the pages' ends
    // anew, where the shorter block left OKUD of 5 pages across a page down short of a third.
    void giveRolesFreeColumns() {
        const Placement current = placed_;
        const bool wasFitted = fitted_;
        const Group& g = current.left;
        if (!current.spread || !current.stacked || !current.parts.empty() || !g.byWidths || g.captionAbove) return;
        const SavedPages now = SavedPageLayout(sheet_);
        if (now.bands.size() != 1) return;
        const excel::FontStyle type = signatureType(sheet_, topRow_, g.captionFirst, settings_);
        const Group wider = rolesOverFreeColumns(sheet_, type, names_, g, now.bands.front().second, false);
        if (wider.captionLast == g.captionLast) return;
        // The widths the block was laid over, its own widenings among them, stay under both.
        const std::map<int, double> widths = sheet_.columnWidths();
        const auto rewrite = [&](const Placement& place, bool fitted) {
            undo();
            for (const auto& [column, width] : widths) sheet_.setColumnWidth(column, width);
            write(place, fitted);
        };
        Placement place = current;
        place.left = place.right = wider;
        rewrite(place, wasFitted);
        const SavedPages then = SavedPageLayout(sheet_);
        if (then.bands == now.bands && shownRight(sheet_, *sheet_.pageSetup().closingRows) <= then.bands.front().second &&
            then.rowBreaks.size() < now.rowBreaks.size())
            return;
        rewrite(current, wasFitted);
    }

    // The pages as the save lays them out in the end, the table's heading as the form then prints
    // it: once where it is too tall to repeat (the forms decide it after their signatures, their
    // pages named), or where, repeated, it would leave the signatories a page of their own.
    SavedPages laidAsPrinted() const {
        const excel::Workbook* book = sheet_.Parent();
        if (!book) return SavedPageLayout(sheet_);
        const std::unique_ptr<excel::Workbook> copy = book->clone();
        excel::Worksheet& laid = *copy->sheet(book->indexOf(&sheet_));
        if (laid.pageSetup().footer.isEmpty()) NamePages(laid, {}, {}, {});
        RepeatHeadingWhereRoom(laid);
        laid.pageSetup().headingOnceForClosing = true;
        return SavedPageLayout(laid);
    }

    // Alone on the last page down as the form prints in the end (a large size: the first page
    // across leaves each signatory several lines, the block taller than the room under the
    // table's last rows), the block is parted over the first pages across, each signatory whole
    // on one page, where that keeps a row of the table on the last page down, the pages across (or
    // fewer) and the scale as they were (or fewer pages across at the smaller scale the parting's
    // own texts set, or, ending the form, no more at a larger one), in no more pages down: the
    // fewest pages across that leave the last page down a third of a page of the table, else of
    // those that keep a row of it there the one in the fewest pages down (parted over more pages
    // across, each part is shorter), the fewest pages across first. The table's last rows print on
    // every page across anyway.
    // Where no parting keeps a row there (the block, parted, still too tall for the page with the
    // table's last rows), the one in the fewest pages down is taken, if fewer than before: it parts
    // down between its signatories only.
    // Where the form places nothing after the block, it is parted too where it is not alone but
    // takes more than half a page, only in fewer pages down, or in as many over fewer pages
    // across: stacked in the first page across it leaves the others blank beside it, and running
    // past the table's own columns it takes a page across that prints nothing of the table. (A
    // form whose later steps move the first page across's end could lose a page across for the
    // parts kept whole on theirs.)
    // Parted over the columns as the table leaves them, the block may still be too tall for the
    // room under the table's last rows at a large size, a part in more lines (its fields one
    // under the other, its name's caption on two) for want of a few characters: it is then parted
    // over pages' columns widened for its parts to stand in fewer lines, where the pages across
    // and the scale stay.
    void partAcrossPages() {
        if (!placed_.spread || !placed_.parts.empty()) return;
        const SavedPages now = laidAsPrinted();
        const Fit was = fitOf(now);
        const bool tallBeside = endsTheForm_ && now.closingPoints > now.pageRoom / 2;
        if ((!was.alone && !tallBeside) || now.bands.size() < 2) return;
        const Placement current = placed_;
        const bool wasFitted = fitted_;
        const excel::FontStyle type = signatureType(sheet_, topRow_, current.left.captionFirst, settings_);
        undo();
        // The pages across of the table alone: the block's own widenings are undone.
        const std::vector<std::pair<int, int>> bands = printedBands(sheet_);
        // The one that keeps a row of the table on the last page in the fewest pages down, the fewest
        // pages across first; else the one in the fewest pages down; each by its pages down.
        std::optional<std::pair<size_t, Placement>> kept, fewest;
        // The block parted over `parts` pages across, written: its place and the pages it prints on.
        // A parting may scale the sheet otherwise (its smallest text is another), the pages across
        // then ending elsewhere than those it was parted over: it is parted once more over those.
        // So is one that widened the table's columns under a part (a later page across may then
        // start elsewhere), over the table's own widths again, and one whose pages across end
        // elsewhere at the same scale and cut a part (its merged fields move the breaks of the
        // later pages, which share their columns evenly).
        const int first = current.left.captionFirst;
        const auto layParted = [&](size_t parts, size_t shape) -> std::optional<std::pair<Placement, SavedPages>> {
            std::optional<Placement> laid = partedOver(sheet_, type, names_, first, topRow_, bands, parts, endsTheForm_, shape);
            if (!laid) return std::nullopt;
            write(*laid);
            SavedPages then = laidAsPrinted();
            const bool widened = !laid->widths.empty();
            const bool sameScale = then.zoom == now.zoom && !widened;
            if (then.bands == bands || (sameScale && textsWithinBands(sheet_, *sheet_.pageSetup().closingRows, then.bands)))
                return std::pair{*laid, then};
            if (widened) undo();
            const std::optional<Placement> again = partedOver(sheet_, type, names_, first, topRow_, then.bands, parts, endsTheForm_, shape);
            if (!again) {
                if (widened) write(*laid);
                return std::pair{*laid, then};
            }
            if (!widened) undo();
            write(*again);
            return std::pair{*again, laidAsPrinted()};
        };
        // A parting over columns widened for a shape of fewer lines that widens them as the plain
        // one does is that one.
        const auto widerThanPlain = [&](const Placement& tried, size_t parts) {
            const std::optional<Placement> plain = partedOver(sheet_, type, names_, first, topRow_, bands, parts, endsTheForm_);
            return !plain || tried.widths != plain->widths;
        };
        // Parted over the columns as they are first, as days were parted before; then over pages'
        // columns widened for parts of fewer lines, the fewest first.
        std::vector<size_t> shapes{kNarrowest};
        for (size_t shape = 0; shape < kNarrowest; ++shape) shapes.push_back(shape);
        for (const size_t shape : shapes) {
            for (size_t parts = 2; parts <= std::min(bands.size(), std::size(kSignatories)); ++parts) {
                if (shape != kNarrowest) {
                    const std::optional<Placement> tried =
                        partedOver(sheet_, type, names_, first, topRow_, bands, parts, endsTheForm_, shape);
                    if (!tried) break;
                    if (!widerThanPlain(*tried, parts)) continue;
                }
                const auto parted = layParted(parts, shape);
                if (!parted) break;
                const Placement& laid = parted->first;
                const SavedPages& then = parted->second;
                const Fit fit = fitOf(then);
                // A parting whose smallest text scales the sheet a little smaller is taken where
                // that prints it in fewer pages across: the type stays as readable as the scale
                // allows. One that scales it larger in no more pages across is taken too where the
                // form places nothing after the block: stacked on the first page, the block had set
                // a smaller scale to save a page down that it took all the same. So is one smaller
                // that takes the block from a page down of its own to the table's last rows in fewer
                // pages down: the parts' texts set the scale that gives the page the room.
                const bool fewerAcross = then.zoom < now.zoom && then.bands.size() < now.bands.size();
                const bool largerType = endsTheForm_ && then.zoom > now.zoom && then.bands.size() <= now.bands.size();
                const bool besideTable = then.zoom < now.zoom && was.alone && !fit.alone && fit.pages < was.pages;
                const bool within = (then.zoom == now.zoom || fewerAcross || largerType || besideTable) &&
                                    textsWithinBands(sheet_, *sheet_.pageSetup().closingRows, then.bands);
                const bool fewerPages = fit.pages < was.pages || (fit.pages == was.pages && then.bands.size() < now.bands.size());
                const bool fits = within && then.bands.size() <= now.bands.size() && !fit.alone &&
                                  !was.better(fit) && (was.alone || fewerPages);
                if (fits && then.lastPageTable >= then.pageRoom / 3) return;
                undo();
                if (fits && (!kept || fit.pages < kept->first)) kept.emplace(fit.pages, laid);
                // No page down holds the table's last rows with the whole block: parted down
                // between its signatories, it is alone on fewer pages (and on no more pages
                // across: stacked, it may have run past the table's last page across).
                if (within && then.bands.size() <= now.bands.size() && was.alone && fit.pages < was.pages &&
                    (!fewest || fit.pages < fewest->first))
                    fewest.emplace(fit.pages, laid);
            }
        }
        if (!kept) kept = fewest;
        write(kept ? kept->second : current, kept || wasFitted);
    }

    excel::Application& app_;
    excel::Worksheet& sheet_;
    int topRow_;
    bool endsTheForm_;
    int tableEnd_ = tableEnd();
    Placement placed_;
    bool fitted_ = true;
    const PrintSettings& settings_;
    QStringList names_;
    ColumnsBeforeSignatures before_;
};

}  // namespace

void WriteSignatureBlock(excel::Application& app, int topRow, const PrintSettings& settings) {
    // Placed by the columns' widths as they print, the figures' widths included.
    BlockWriter block(app, topRow, settings);
    excel::Worksheet& sheet = block.sheet();
    block.write(placementOn(sheet, excel::plannedColumnBands(sheet)), false);
    // Where the table's columns are wide (a large size), the template's places may run past the
    // first page across: a page's edge would cut a caption. The block is then fitted as the
    // cook's copy fits its own.
    // A large size may also break a role's word or cut a caption under a line at the template's
    // places (columns too narrow for its type): the block is then fitted too.
    const auto rows = sheet.pageSetup().closingRows;
    const std::vector<std::pair<int, int>> bands = excel::plannedColumnBands(sheet);
    if (rows && ((bands.size() > 1 && shownRight(sheet, *rows) > bands.front().second) || fitSignatureCaptions(sheet))) {
        block.undo();
        block.writeFitted();
    }
    block.compact();
}

bool SignaturesWholeOnTheirPages(const excel::Worksheet& sheet) {
    const auto rows = sheet.pageSetup().closingRows;
    // A caption fitted to its room holds it but for the rounding of the widths summed again.
    constexpr double kRoundingSlack = 1e-6;  // of a character
    return !rows || (captionsShortOfRoom(sheet, *rows, kRoundingSlack).empty() && textsWithinBands(sheet, *rows, printedBands(sheet)));
}

ColumnsBeforeSignatures ColumnsBeforeSignatureBlock(const excel::Worksheet& sheet) {
    return {sheet.columnWidths(), sheet.pageSetup().columnBlocks};
}

void TakeOffSignatureBlock(excel::Worksheet& sheet, int topRow, const ColumnsBeforeSignatures& before) {
    excel::PageSetup& pages = sheet.pageSetup();
    if (pages.closingRows) sheet.deleteRows(topRow, pages.closingRows->second - topRow + 1);
    for (const auto& [column, width] : sheet.columnWidths())
        if (const auto was = before.widths.find(column); was == before.widths.end() || was->second != width)
            sheet.setColumnWidth(column, was == before.widths.end() ? excel::Worksheet::kDefaultColumnWidth : was->second);
    pages.columnBlocks = before.blocks;
    pages.closingRows.reset();
    pages.headingOnceForClosing = false;
}

void WriteFittedSignatureBlock(excel::Application& app, int topRow, const PrintSettings& settings, bool endsTheForm) {
    BlockWriter block(app, topRow, settings, endsTheForm);
    block.writeFitted();
    block.compact();
}

namespace {

// The signature block as written, its rows whole and the page set-up it left, to be put back.
struct WrittenSignatures {
    excel::CopiedBlock rows;
    excel::PageSetup pages;
    ColumnsBeforeSignatures columns;
};

WrittenSignatures writtenSignatures(const excel::Worksheet& sheet, const std::pair<int, int>& closing) {
    return {sheet.copy({closing.first, 1, closing.second, excel::kMaxColumns}), sheet.pageSetup(), ColumnsBeforeSignatureBlock(sheet)};
}

// The block written again since taken off, and the one written before put back in its place.
void putBack(excel::Worksheet& sheet, const WrittenSignatures& written) {
    const int top = written.rows.source.top;
    TakeOffSignatureBlock(sheet, top, written.columns);
    sheet.insertRows(top, written.rows.source.rows());
    sheet.paste(written.rows, top, 1);
    sheet.pageSetup() = written.pages;
}

// How the block is written again once taken off.
enum class Relaid { AsFirstWritten, FittedToEndTheForm };

// The block written (`written`, at row `top`) taken off and written again as `how` says, kept
// where `keeps` holds of the sheet so laid, else put back as it was: whether it was kept.
template <class Keeps>
bool relaidWhere(excel::Application& app, int top, const PrintSettings& settings, const WrittenSignatures& written, Relaid how,
                 Keeps keeps) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    TakeOffSignatureBlock(sheet, top, written.columns);
    if (how == Relaid::FittedToEndTheForm)
        WriteFittedSignatureBlock(app, top, settings, true);
    else
        WriteSignatureBlock(app, top, settings);
    if (keeps()) return true;
    putBack(sheet, written);
    return false;
}

// The block laid again once, as SignaturesLaidAgain says: whether a laying was taken.
bool laidAgainOnce(excel::Application& app, const PrintSettings& settings, int tableEnd) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    const auto closing = sheet.pageSetup().closingRows;
    if (!closing) return false;
    const SavedPages was = SavedPageLayout(sheet);
    const bool alone = was.signaturesAlone(tableEnd);
    // The pages across may now end inside a text the block was parted or placed by, or its
    // columns be narrower than it was laid by.
    const bool cut = !SignaturesWholeOnTheirPages(sheet);
    if (was.bands.empty() || (!alone && !cut && was.closingPoints <= was.pageRoom / 2)) return false;
    const WrittenSignatures written = writtenSignatures(sheet, *closing);
    const auto better = [&] {
        const SavedPages then = SavedPageLayout(sheet);
        // Cut by pages across that moved since it was laid, the block laid whole may take pages
        // across that end elsewhere, as many at the same scale: those it was laid by are gone.
        const bool wholeOnMoved = cut && then.zoom == was.zoom && then.bands.size() == was.bands.size() &&
                                  SignaturesWholeOnTheirPages(sheet);
        return (then.bands == was.bands || wholeOnMoved || then.bands.size() < was.bands.size()) && !then.signaturesAlone(tableEnd) &&
               (cut || SignaturesWholeOnTheirPages(sheet)) &&
               (alone || cut ? then.rowBreaks.size() <= was.rowBreaks.size() : then.rowBreaks.size() < was.rowBreaks.size());
    };
    if (alone && relaidWhere(app, closing->first, settings, written, Relaid::AsFirstWritten, better)) return true;
    return relaidWhere(app, closing->first, settings, written, Relaid::FittedToEndTheForm, better);
}

// Whether a page across after the first holds a text of the block and no figure of the table
// above it: the table's own columns end before that page, which prints for the block alone.
bool blockAloneOnAPageAcross(const excel::Worksheet& sheet, const std::pair<int, int>& rows,
                             const std::vector<std::pair<int, int>>& bands) {
    for (size_t b = 1; b < bands.size(); ++b) {
        const int first = bands[b].first, last = bands[b].second;
        bool holds = false;
        sheet.forEachCell({rows.first, first, rows.second, last},
                          [&](int, int, const excel::Cell& cell) { holds = holds || cell.hasContent(); });
        if (holds && !showsAFigure(sheet, first, last, rows.first)) return true;
    }
    return false;
}

}  // namespace

void SignaturesWithinTheTablesPagesAcross(excel::Application& app, const PrintSettings& settings, const TableRows& table) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    const auto closing = sheet.pageSetup().closingRows;
    if (!closing) return;
    const SavedPages was = SavedPageLayout(sheet);
    if (was.bands.size() < 2 || !blockAloneOnAPageAcross(sheet, *closing, was.bands)) return;
    const bool wasShort = PageDownShortOfAThird(sheet, table.headingFirst, table.first);
    const WrittenSignatures written = writtenSignatures(sheet, *closing);
    const auto holds = [&] {
        const SavedPages then = SavedPageLayout(sheet);
        const auto rows = sheet.pageSetup().closingRows;
        return rows && then.bands.size() < was.bands.size() && then.pageCount() <= was.pageCount() && !then.signaturesAlone(table.last) &&
               SignaturesWholeOnTheirPages(sheet) && !blockAloneOnAPageAcross(sheet, *rows, then.bands) &&
               (wasShort || !PageDownShortOfAThird(sheet, table.headingFirst, table.first));
    };
    // As the form first writes it, then fitted as a block that ends the form.
    for (const Relaid how : {Relaid::AsFirstWritten, Relaid::FittedToEndTheForm})
        if (relaidWhere(app, closing->first, settings, written, how, holds)) return;
}

// Whether the signatories stand alone on more than one page down under the table's last row.
bool aloneOverPagesDown(const SavedPages& pages, int tableEnd) {
    return std::count_if(pages.rowBreaks.begin(), pages.rowBreaks.end(), [tableEnd](int b) { return b > tableEnd; }) > 1;
}

void SignaturesAloneOnOnePageDown(excel::Application& app, const PrintSettings& settings, int tableEnd) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    const auto closing = sheet.pageSetup().closingRows;
    if (!closing) return;
    const SavedPages was = SavedPageLayout(sheet);
    if (was.bands.size() < 2 || !aloneOverPagesDown(was, tableEnd)) return;
    const auto holds = [&] {
        const SavedPages then = SavedPageLayout(sheet);
        const auto rows = sheet.pageSetup().closingRows;
        return rows && then.bands.size() <= was.bands.size() && then.rowBreaks.size() < was.rowBreaks.size() &&
               then.pageCount() <= was.pageCount() && SignaturesWholeOnTheirPages(sheet) && !blockAloneOnAPageAcross(sheet, *rows, then.bands);
    };
    relaidWhere(app, closing->first, settings, writtenSignatures(sheet, *closing), Relaid::FittedToEndTheForm, holds);
}

void SignaturesLaidAgain(excel::Application& app, const PrintSettings& settings, int tableEnd) {
    // Laid again from a page of its own, the block takes the first laying that shares a page with
    // the table's last rows (one under the other at a large size); laid again from there, the
    // laying that ends the form may part it over the pages across in a page down fewer.
    if (laidAgainOnce(app, settings, tableEnd)) laidAgainOnce(app, settings, tableEnd);
}

}  // namespace requirement
