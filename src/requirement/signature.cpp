// The signature block that ends every printed menu-requirement: five signatories, each with a
// line to sign on, their short name from the settings row and the small captions under the lines.

#include "requirement/printcommon.h"

#include "database/access.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"

namespace requirement {

namespace {

// The columns of one group: role caption, signing field, name field, the "(подпись)" pair and
// the "(расшифровка подписи)" cell.
struct Group {
    int captionFirst, captionLast, signFirst, signLast, nameFirst, nameLast, signCaption, nameCaption;
    Group movedBy(int columns) const {
        return {captionFirst + columns, captionLast + columns, signFirst + columns, signLast + columns,
                nameFirst + columns,    nameLast + columns,    signCaption + columns, nameCaption + columns};
    }
};
constexpr Group kLeft = {2, 4, 5, 8, 9, 13, 6, 10};
constexpr Group kRight = {15, 17, 18, 21, 22, 26, 19, 23};

// One signatory: the pass it stands in, its group, its role and its name fields in INF.
struct Signatory {
    int pass;  // 0, 1, 2: rows r, r + 3, r + 6
    const Group* group;
    const char* role;
    const char* surname;
    const char* given;
    const char* patronymic;
};

const Signatory kSignatories[] = {
    {0, &kLeft, "Бухгалтер", "famB", "ImB", "OtchB"},
    {1, &kLeft, "Врач (диетсестра)", "famMS", "ImMS", "OtchMS"},
    {2, &kLeft, "Материально ответственное лицо", "famMat", "ImMat", "OtchMat"},
    {0, &kRight, "Повар", "famP", "ImP", "OtchP"},
    {1, &kRight, "Кладовщик", "famK", "ImK", "OtchK"},
};

// Where the block stands: its two groups side by side from column 2 on a sheet that prints in one
// band of columns. A sheet spread over bands side by side repeats its title columns on each, so
// the block starts right of them, on the first band, which it never leaves: the groups stand one
// under the other where they do not fit it side by side.
struct Placement {
    int shift = 0;        // columns right of the template's places
    bool stacked = false;
};

Placement placementOn(const excel::Worksheet& sheet) {
    const auto titles = sheet.pageSetup().printTitleColumns;
    const std::vector<std::pair<int, int>> bands = excel::plannedColumnBands(sheet);
    if (!titles || bands.size() < 2) return {};
    Placement p;
    p.shift = std::max(0, titles->second + 1 - kLeft.captionFirst);
    p.stacked = kRight.nameLast + p.shift > bands.front().second;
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

void writeSmall(excel::Application& app, int row, int first, int last, const QString& text, const QString& size) {
    const excel::Range cell = app.Cells(row, first);
    cell.setWrapText(false);
    if (last > first) app.Range(cell, app.Cells(row, last)).Merge();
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

void writeBlock(excel::Application& app, int topRow, const PrintSettings& settings, const Placement& place) {
    const QString& size = settings.Schrif;
    excel::Worksheet& sheet = *app.ActiveSheet();
    dao::RecordsetPtr inf;
    if (database::Db) inf = database::Db->openRecordset(namesSql());
    const bool names = inf && !inf->eof();
    int field = 0;  // the signatory's first name field in the row
    int next = topRow;  // stacked: the next signatory's first row
    int lastRow = topRow;
    excel::Range lastName = app.Cells(topRow, 1);
    for (const Signatory& s : kSignatories) {
        const bool tall = s.pass == 2;  // the long role takes three rows
        const Group g = (place.stacked ? kLeft : *s.group).movedBy(place.shift);
        const int top = place.stacked ? next : topRow + 3 * s.pass;
        const int bottom = top + (tall ? 2 : 1);
        next = bottom + 2;
        lastRow = std::max(lastRow, bottom + 1);
        // The role, right and bottom aligned.
        const excel::Range caption = app.Range(app.Cells(top, g.captionFirst), app.Cells(bottom, g.captionLast));
        caption.Merge();
        caption.setHorizontalAlignment(excel::xlRight);
        caption.setVerticalAlignment(excel::xlBottom);
        const excel::Range captionCell = app.Cells(top, g.captionFirst);
        captionCell.setValue(QString::fromUtf8(s.role));
        captionCell.setWrapText(true);
        captionCell.Font().setSize(size);
        // The signing field and the name field, each underlined.
        const excel::Range sign = app.Range(app.Cells(top, g.signFirst), app.Cells(bottom, g.signLast));
        sign.Merge();
        drawLine(sign);
        const excel::Range name = app.Range(app.Cells(top, g.nameFirst), app.Cells(bottom, g.nameLast));
        name.Merge();
        const excel::Range nameCell = app.Cells(top, g.nameFirst);
        if (names) nameCell.setValue(NameWithInitials(inf->value(field), inf->value(field + 1), inf->value(field + 2)));
        field += 3;
        nameCell.Font().setSize(size);
        name.setHorizontalAlignment(excel::xlLeft);
        name.setVerticalAlignment(excel::xlBottom);
        drawLine(name);
        writeSmall(app, bottom + 1, g.signCaption, g.signCaption + 1, QStringLiteral("(подпись)"), size);
        writeSmall(app, bottom + 1, g.nameCaption, g.nameCaption, QStringLiteral("(расшифровка подписи)"), size);
        if (tall) lastName = name;
    }
    // The second lines of the fields hold no text: every row of the block is a line of its type,
    // not a standard row.
    const double line = excel::lineOfTypePoints(sheet.styleAt(topRow, kLeft.captionFirst + place.shift).font.size);
    for (int r = topRow; r <= lastRow; ++r)
        if (!sheet.rowHeight(r)) sheet.setRowHeight(r, line);
    // The block prints once, whole, under the table's last rows; spread, its columns on one page.
    excel::PageSetup& pages = sheet.pageSetup();
    pages.closingRows = std::pair{topRow, lastRow};
    if (place.shift > 0) {
        const Group& right = place.stacked ? kLeft : kRight;
        pages.columnBlocks.emplace_back(kLeft.captionFirst + place.shift, right.nameLast + place.shift);
    }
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

// The block's captions whole over narrow columns: the words of its roles and the captions under
// its lines widen the columns under them where they must.
void fitSignatureCaptions(excel::Worksheet& sheet) {
    const auto rows = sheet.pageSetup().closingRows;
    if (!rows) return;
    const excel::Rect block{rows->first, 1, rows->second, excel::kMaxColumns};
    // The roles break between their words only.
    excel::fitCaptionWords(sheet, block);
    // The captions under the lines stand on one line, each within its merged cells, or one alone
    // within the block's columns (a page across may end after them).
    const int right = blockRight(sheet, *rows);
    std::vector<std::pair<excel::Rect, double>> narrow;
    sheet.forEachCell(block, [&](int row, int column, const excel::Cell& cell) {
        if (cell.style->wrapText || cell.value.typeId() != QMetaType::QString) return;
        const auto m = sheet.mergeAt(row, column);
        if (m && (m->top != row || m->left != column)) return;
        const excel::Rect room = m ? *m : excel::Rect{row, column, row, std::max(column, right)};
        // A character of room for the cell's padding.
        const double needed = excel::textWidthInCharacters(sheet.text(row, column), cell.style->font) + 1;
        if (excel::columnsWidth(sheet, room.left, room.right) < needed) narrow.emplace_back(room, needed);
    });
    for (const auto& [m, needed] : narrow) {
        const double width = excel::columnsWidth(sheet, m.left, m.right);
        if (width < needed)
            sheet.setColumnWidth(m.right, sheet.columnWidth(m.right).value_or(excel::Worksheet::kDefaultColumnWidth) + needed - width);
    }
}

// Whether the block, its captions fitted, prints on the first band across and takes no band more
// than the sheet took without it.
bool withinFirstBand(const excel::Worksheet& sheet, size_t bandsBefore) {
    const auto rows = sheet.pageSetup().closingRows;
    const std::vector<std::pair<int, int>> bands = excel::plannedColumnBands(sheet);
    if (!rows || bands.size() > bandsBefore) return !rows;
    return blockRight(sheet, *rows) <= bands.front().second;
}

}  // namespace

void WriteSignatureBlock(excel::Application& app, int topRow, const PrintSettings& settings) {
    // Placed by the columns' widths as they print, the figures' widths included.
    SettleFigureColumns(*app.ActiveWorkbook(), *app.ActiveSheet());
    writeBlock(app, topRow, settings, placementOn(*app.ActiveSheet()));
}

void WriteFittedSignatureBlock(excel::Application& app, int topRow, const PrintSettings& settings) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    SettleFigureColumns(*app.ActiveWorkbook(), sheet);
    const std::map<int, double> widths = sheet.columnWidths();
    const std::vector<std::pair<int, int>> blocks = sheet.pageSetup().columnBlocks;
    const size_t bands = excel::plannedColumnBands(sheet).size();
    Placement place = placementOn(sheet);
    writeBlock(app, topRow, settings, place);
    fitSignatureCaptions(sheet);
    if (place.stacked || withinFirstBand(sheet, bands)) return;
    // Side by side, the groups with their captions fitted run past the first page across: the
    // block is written again with the groups one under the other, the table's widths as they were.
    sheet.deleteRows(topRow, sheet.pageSetup().closingRows->second - topRow + 1);
    for (const auto& [column, width] : sheet.columnWidths())
        if (const auto was = widths.find(column); was == widths.end() || was->second != width)
            sheet.setColumnWidth(column, was == widths.end() ? excel::Worksheet::kDefaultColumnWidth : was->second);
    excel::PageSetup& pages = sheet.pageSetup();
    pages.columnBlocks = blocks;
    pages.closingRows.reset();
    place.stacked = true;
    writeBlock(app, topRow, settings, place);
    fitSignatureCaptions(sheet);
}

}  // namespace requirement
