// Form OKUD 0504202: the run, the header, the eater-type table and the finish.

#include "requirement/okud.h"

#include "database/eatertype.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/storedruns.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace requirement {

using namespace okud;

namespace {

bool anyEaterCount(dao::Database& db, long long dayMenuId) {
    return db.scalar(QStringLiteral("SELECT count(q.id) FROM quantity_eating AS q "
                                    "JOIN day_menu_point AS dm ON dm.id = q.id_day_menu_point "
                                    "WHERE dm.id_day_menu = ?1 AND q.quantity > 0"),
                     {dayMenuId})
               .toLongLong() > 0;
}

// The types of the children and of the staff counted on the day menu, a count of 0 included, each
// part by id, with their most eaters; both parts in one query, every type in one of them.
struct CountedType {
    EaterType type;
    double eaters = 0;
};
struct CountedTypes {
    std::vector<CountedType> children, staff;
};
CountedTypes countedTypes(dao::Database& db, long long dayMenuId) {
    CountedTypes types;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT t.id, t.shname, max(qe.quantity), t.pes FROM type_eating AS t "
                            "JOIN quantity_eating AS qe ON qe.id_type_eating = t.id "
                            "JOIN day_menu_point AS dmp ON dmp.id = qe.id_day_menu_point "
                            "WHERE dmp.id_day_menu = ?1 GROUP BY t.id, t.shname, t.pes ORDER BY t.id"),
             {dayMenuId});
         !rs->eof(); rs->moveNext())
        (database::IsStaffType(rs->value(3)) ? types.staff : types.children)
            .push_back({{rs->value(0).toLongLong(), dao::valueText(rs->value(1))}, calc::num(rs->value(2))});
    return types;
}

void mergeSpans(const OkudRun& run, int row) {
    for (const Span& s : kEaterSpans) run.block(row, s.first, row, s.last).Merge();
}

// Rows 9 and 10 are the template's; a further row is inserted, moving everything below down.
void makeEaterRow(const OkudRun& run, int row) {
    if (row >= kFirstEaterRow + kTemplateEaterRows) run.app.Rows(row).Insert();
    mergeSpans(run, row);
}

std::optional<double> storedCost(OkudRun& run, StoredRequirementCosts& costs, qint64 type) {
    try {
        return costs.of(type);
    } catch (const calc::CalcError& e) {
        if (!run.costError) run.costError = e;
    }
    return std::nullopt;
}

}  // namespace

OkudRun::OkudRun(dao::Database& d, const RequirementPrintContext& c, excel::Application& a)
    : db(d), ctx(c), app(a), settings(PrintSettings::read()) {
    // Its sizes are the print settings': the pages planned while it is laid out are the saved ones.
    app.ActiveSheet()->pageSetup().typeAsChosen = true;
}

bool OkudRun::repeatHeading() const {
    bool ok = false;
    const double v = dao::parseNumber(settings.Dub, &ok);
    return !ok || v == 1;
}

void OkudHeader(OkudRun& run) {
    const auto at = [&](const okud::Cell& c) { return run.cell(c.row, c.column); };
    for (const okud::Cell& c : {kInstitution, kDirector, kTitleDate}) run.sized(at(c));
    const dao::RecordsetPtr inf = run.db.openRecordset(
        QStringLiteral("SELECT naim, famdir, imdir, otchdir, fammat, immat, otchmat, okpo, struktur FROM INF"));
    if (!inf->eof()) {
        // The institution stands on one line.
        if (!inf->value(0).isNull())
            writeText(at(kInstitution), inf->value(0).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        writeText(at(kDirector), NameWithInitials(inf->value(1), inf->value(2), inf->value(3)));
        writeText(at(kResponsible), NameWithInitials(inf->value(4), inf->value(5), inf->value(6)));
        writeText(at(kOkpo), dao::valueText(inf->value(7)));
        writeText(at(kDepartment), dao::valueText(inf->value(8)));
    }
    run.date = menuDate(run.db, run.ctx);
    for (const okud::Cell& c : {kTitleDate, kCodesDate}) excel::writeDateCell(*run.app.ActiveSheet(), c.row, c.column, run.date);
    run.number = menuNumber(run.db, run.ctx);
    writeText(at(kMenuNumber), run.number);
}

void WriteOkudEaterRow(const OkudRun& run, const OkudEaterCells& cells, const OkudEaterRow& row, OkudEaterSums& sums) {
    const auto address = [](const excel::Range& cell) { return r1c1(cell.Row(), cell.Column()); };
    WriteMoney(cells.planned, row.planned);
    cells.eaters.setValue(row.eaters);
    cells.plannedAll.setFormulaLocal(QStringLiteral("=%1*%2").arg(address(cells.planned), address(cells.eaters)));
    cells.plannedAll.setNumberFormat(MoneyFormat());
    if (row.stored) WriteMoney(cells.stored, *row.stored);
    for (const excel::Range& cell : {cells.planned, cells.eaters, cells.plannedAll, cells.stored}) run.sized(cell);
    sums.eaters << address(cells.eaters);
    sums.planned << address(cells.plannedAll);
    sums.stored.emplace_back(address(cells.stored), address(cells.eaters));
}

void WriteOkudTypeName(const OkudRun& run, const excel::Range& cell, const QString& name) {
    writeText(cell, name);
    cell.setHorizontalAlignment(excel::xlLeft);
    run.sized(cell);
}

void WriteOkudTotalCaption(const OkudRun& run, const excel::Range& cell) {
    cell.setValue(QStringLiteral("Всего"));
    run.sized(cell);
    cell.setHorizontalAlignment(excel::xlRight);
    cell.Font().setBold(true);
}

void WriteOkudEaterTotals(const OkudRun& run, const OkudEaterCells& totals, const OkudEaterSums& sums) {
    if (sums.eaters.isEmpty()) return;
    const auto sum = [](const QStringList& cells) { return QStringLiteral("=сумм(") + cells.join(QLatin1Char(';')) + QLatin1Char(')'); };
    for (const auto& [cell, formula, money] : {std::tuple{totals.eaters, sum(sums.eaters), false},
                                               {totals.plannedAll, sum(sums.planned), true},
                                               {totals.stored, PerPersonTotalFormula(sums.stored), true}}) {
        cell.setFormulaLocal(formula);
        if (money) cell.setNumberFormat(MoneyFormat());
        run.sized(cell);
        cell.Font().setBold(true);
    }
}

void OkudEaterTypes(OkudRun& run) {
    printProgress(QStringLiteral("1%"));
    const CountedTypes counted = countedTypes(run.db, run.ctx.dayMenuId);
    const std::vector<CountedType>& children = counted.children;
    OkudEaterSums sums;
    StoredRequirementCosts costs(run.db, run.ctx);
    const auto cellsOf = [&](int r) {
        return OkudEaterCells{run.cell(r, kPlannedColumn), run.cell(r, kEatersColumn), run.cell(r, kPlannedAllColumn), run.cell(r, kStoredColumn)};
    };
    for (const CountedType& t : children) {
        printProgress();
        const int r = run.r;
        run.childTypes.push_back(t.type);
        makeEaterRow(run, r);
        WriteOkudTypeName(run, run.cell(r, kEaterNameColumn), t.type.shname);
        run.eaterRows.push_back({t.type.shname, PlannedEaterCost(run.db, t.type.id, run.date), t.eaters, storedCost(run, costs, t.type.id)});
        WriteOkudEaterRow(run, cellsOf(r), run.eaterRows.back(), sums);
        printProgress(QStringLiteral("3%"));
        ++run.r;
    }
    const int r = run.r;
    makeEaterRow(run, r);
    run.block(r, kEaterNameColumn, r, kEatersColumn - 1).Merge();
    WriteOkudTotalCaption(run, run.cell(r, kEaterNameColumn));
    WriteOkudEaterTotals(run, cellsOf(r), sums);
    // The staff: the most eaters of the staff type with the lowest id.
    const std::vector<CountedType>& staff = counted.staff;
    run.staffEaters = staff.empty() ? 0.0 : staff.front().eaters;
    run.cell(r, kStaffColumn).setValue(run.staffEaters);
    run.sized(run.cell(r, kStaffColumn));
    ++run.r;
    excel::SetRangeBorders(run.block(kFirstEaterRow, kEaterFirstColumn, run.r - 1, kEaterLastColumn));
}

namespace {

// The codes box raised a row over the eater table's captions, beside the fields under the title.
constexpr int kCodesRaise = 1;

// Where the eater table runs past the first page across (a large type, its columns wide), the
// codes box cannot end that page beside the table's captions: it goes up a row, whole, to end at
// column `edge`, and the fields under the title (the institution, its unit, the responsible
// person) move left before it, as the title's date does after the title; each only where the
// empty room takes it without covering a text. Returns whether the box moved.
bool raiseCodesBoxOntoFirstPage(excel::Worksheet& sheet, int removed, int edge) {
    const int codes = kCodesColumn - removed, captions = codes - 1;
    const int fieldsFirst = kInstitution.column - 1 - removed, fieldsTop = kInstitution.row, fieldsBottom = kResponsible.row;
    const int top = kCodesRow - kCodesRaise;
    // The box's place at the edge: its values over the last columns as wide as they need, their
    // captions, aligned right, over the columns before them.
    const double values = excel::textsWidth(sheet, codes, kCodesRow, kCodesLastRow),
                 captionWidth = excel::textsWidth(sheet, captions, kCodesRow, kCodesLastRow);
    const int tableFirst = kEaterFirstColumn - removed;
    const int first = excel::firstColumnFor(sheet, edge, values, tableFirst);
    int left = first - 1;
    while (left > tableFirst && excel::columnsWidth(sheet, left, first - 1) < captionWidth) --left;
    if (left <= tableFirst || !excel::roomIsEmpty(sheet, top, fieldsTop - 1, left, edge)) return false;
    // The fields' texts as they show, to end before the box's captions and start no further left
    // than the eater table.
    int fieldsLeft = fieldsFirst, fieldsRight = 0;
    for (int row = fieldsTop; row <= fieldsBottom; ++row)
        sheet.forEachCell({row, fieldsFirst, row, captions - 1}, [&](int r, int column, const excel::Cell& cell) {
            if (!cell.hasContent()) return;
            const auto [from, to] = excel::shownColumns(sheet, r, column);
            fieldsLeft = std::min(fieldsLeft, from);
            fieldsRight = std::max(fieldsRight, to);
        });
    const int by = std::max(0, fieldsRight - (left - 1));
    if (fieldsLeft - by < tableFirst) return false;
    // The box taken out, the fields moved, the box set at its new place.
    const excel::TakenTextBox box = excel::takeTextBox(sheet, kCodesRow, kCodesLastRow, captions, codes);
    if (by > 0 && !excel::moveLeftOverEmpty(sheet, fieldsTop, fieldsBottom, fieldsFirst, by)) {
        sheet.paste(box.whole, kCodesRow, captions);
        return false;
    }
    excel::placeTextBox(sheet, box, top, first);
    // The title's date after "на" reaches the first page with the title.
    const int dateRight = sheet.mergeAt(kTitleDate.row, kTitleDate.column - removed).value_or(excel::Rect{0, 0, 0, kTitleDate.column - removed}).right;
    excel::moveLeftOverEmpty(sheet, kTitleDate.row, kTitleDate.row, kTitleDate.column - 1 - removed, dateRight - edge);
    return true;
}

// Spread over pages side by side, the header's right-hand fields (the title with the menu's
// number, the codes box with its captions, its values reaching column `codesRight`) move left,
// whole, into the first page across (ending at column `edge`) when
// the empty room between them and the fields under the title takes them without covering a
// text: a break then never parts the title from its number, nor cuts the codes box. Where the
// eater table leaves the box no room beside its captions, the box goes up a row.
void keepHeaderOnFirstPageAcross(const OkudRun& run, int codesRight, int edge) {
    excel::Worksheet& sheet = *run.app.ActiveSheet();
    const int codes = kCodesColumn - run.removed;
    // The columns left of the title's number hold no cell of the others: it moves over them.
    excel::moveLeftOverEmpty(sheet, kMenuNumber.row, kMenuNumber.row, kMenuNumber.column - 1 - run.removed,
                             kMenuNumber.column - run.removed - edge);
    if (!excel::moveLeftOverEmpty(sheet, kCodesRow, kCodesLastRow, codes - 1, codesRight - edge) && codesRight > edge)
        raiseCodesBoxOntoFirstPage(sheet, run.removed, edge);
}

// A type's caption over several dish columns (dishes that follow one another for that type) is
// parted where a page across ends among them; the break keeps it on one side only, so the columns
// of such a caption are made wide enough each to show it whole on one line, and either side can.
// Widened, the columns may end the pages elsewhere: they are laid out again until no caption too
// wide for its columns is parted. A caption no break parts keeps its columns.
void typeCaptionsWholeAtBreaks(excel::Worksheet& sheet, int row, int first, int last) {
    // A character of padding, and a pixel (of a 7-pixel character) the saved file may round off.
    constexpr double kRoom = 1 + 1.0 / 7;
    std::vector<std::pair<excel::Rect, double>> captions;  // each caption's area and the width it needs
    sheet.forEachCell({row, first, row, last}, [&](int, int column, const excel::Cell& cell) {
        const std::optional<excel::Rect> m = sheet.mergeAt(row, column);
        if (m && m->left == column && m->right > column && cell.hasContent())
            captions.emplace_back(*m, excel::textWidthInCharacters(sheet.text(row, column), cell.style->font) + kRoom);
    });
    for (size_t pass = 0; pass < captions.size(); ++pass) {
        const std::vector<std::pair<int, int>> bands = excel::plannedColumnBands(sheet);
        if (bands.size() < 2) return;
        bool widened = false;
        for (const auto& caption : captions) {
            const excel::Rect& area = caption.first;
            const double width = caption.second;
            const bool parted = std::any_of(bands.begin() + 1, bands.end(), [&](const auto& b) { return area.left < b.first && b.first <= area.right; });
            if (!parted) continue;
            for (int c = area.left; c <= area.right; ++c)
                if (sheet.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth) < width) {
                    sheet.setColumnWidth(c, width);
                    widened = true;
                }
        }
        if (!widened) return;
    }
}

// The caption over the staff's dish columns ("Для обслуживающего персонала") shares its rows with
// the captions of the meals and of the expenses. At a large size its longest word takes most of
// those columns: a page across that parts them leaves no part as wide as the word, and the save,
// which moves a parted caption whole to one side, finds no side to hold it. The widest part then
// widens to the word, the pages laid out again until a part holds it or none parts it, and its
// rows grow for the lines it takes there, so that the save moves it whole into that part.
void staffCaptionWholeAtBreaks(excel::Worksheet& sheet, const excel::Rect& area) {
    const excel::Cell* cell = sheet.cell(area.top, area.left);
    if (!cell || !cell->hasContent()) return;
    const QString text = sheet.text(area.top, area.left);
    const excel::FontStyle font = cell->style->font;
    const double word = excel::longestWordWidth(text, font) + 1;  // a character of padding
    const auto widthOf = [&](const std::pair<int, int>& part) { return excel::columnsWidth(sheet, part.first, part.second); };
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) {
        std::vector<std::pair<int, int>> parts;
        for (const auto& [from, to] : excel::plannedColumnBands(sheet))
            if (std::max(from, area.left) <= std::min(to, area.right)) parts.emplace_back(std::max(from, area.left), std::min(to, area.right));
        if (parts.size() < 2) return;
        const auto widest = *std::max_element(parts.begin(), parts.end(), [&](const auto& a, const auto& b) { return widthOf(a) < widthOf(b); });
        const double width = widthOf(widest);
        if (width >= word) {
            const double rows = excel::rowPoints(sheet, area.top) + excel::rowPoints(sheet, area.bottom);
            const double need = WrappedTextPoints(text, font, width);
            if (need > rows) sheet.setRowHeight(area.bottom, excel::rowPoints(sheet, area.bottom) + need - rows);
            return;
        }
        const int columns = widest.second - widest.first + 1;
        for (int c = widest.first; c <= widest.second; ++c)
            sheet.setColumnWidth(c, sheet.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth) + (word - width) / columns);
    }
}

// The caption over the units ("единица измерения") as it stands in the product heading.
struct UnitCaption {
    excel::Rect area;
    bool wordWider = false;  // its longest word wider than the template's column
};
UnitCaption unitCaption(const OkudRun& run) {
    const excel::Worksheet& sheet = *run.app.ActiveSheet();
    const int row = run.r + 1, column = kUnitColumn - run.removed;  // the heading's first row
    const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
    const excel::Cell* cell = sheet.cell(row, column);
    const double word = cell && cell->hasContent() ? excel::longestWordWidth(sheet.text(row, column), cell->style->font) : 0;
    return {area, word > sheet.columnWidth(column).value_or(excel::Worksheet::kDefaultColumnWidth)};
}

// Turns the caption over the units up on `lines` lines, its column as narrow as those lines and
// the units (`values` wide) need. Returns the column's width.
double turnCaption(excel::Worksheet& sheet, const excel::Rect& area, int lines, double values) {
    sheet.cellForWrite(area.top, area.left).style.modify([](excel::Style& s) {
        s.orientation = 90;
        s.wrapText = true;
    });
    excel::fitTurnedColumns(sheet, area.left, area.left, area.top, area.bottom, lines);
    const double width = std::max(sheet.columnWidth(area.left).value_or(excel::Worksheet::kDefaultColumnWidth), values);
    sheet.setColumnWidth(area.left, width);
    return width;
}

// The unit's column repeats on every page across. Widened to the longest word of its caption, it
// may take from each page the room of a dish's column where the units under it need a few
// characters: the caption then turns up the product heading, which the dishes' turned names make
// tall, on as few lines as the heading's rows hold, and the column narrows to those lines and its
// units. Only where no row grows for it and it saves a page across; each try is laid out on a copy.
void turnUnitCaption(excel::Worksheet& sheet, const UnitCaption& caption, int lastRow) {
    const excel::Rect& area = caption.area;
    const int column = area.left;
    const excel::Workbook* book = sheet.Parent();
    if (!caption.wordWider || area.right != column || !book) return;
    const size_t bands = excel::plannedColumnBands(sheet).size();
    if (bands < 2) return;
    double values = 0;  // the units and the column's number, each with a character of padding
    sheet.forEachCell({area.bottom + 1, column, lastRow, column}, [&](int row, int, const excel::Cell& cell) {
        if (cell.hasContent() && !sheet.mergeAt(row, column))
            values = std::max(values, excel::textWidthInCharacters(sheet.text(row, column), cell.style->font) + 1);
    });
    // The heading's height with its rows as tall as their texts make them, as the save makes them.
    const auto headingHeight = [&](excel::Worksheet& laid) {
        excel::fitTextHeights(laid, area.top, area.bottom);
        double height = 0;
        for (int row = area.top; row <= area.bottom; ++row) height += excel::rowPoints(laid, row);
        return height;
    };
    const int index = book->indexOf(&sheet);
    const double height = headingHeight(*book->clone()->sheet(index));
    const double was = sheet.columnWidth(column).value_or(excel::Worksheet::kDefaultColumnWidth);
    constexpr int kMostLines = 3;
    constexpr double kRounding = 0.01;  // points
    for (int lines = 1; lines <= kMostLines; ++lines) {
        const std::unique_ptr<excel::Workbook> copy = book->clone();
        excel::Worksheet& trial = *copy->sheet(index);
        if (turnCaption(trial, area, lines, values) >= was) return;
        if (headingHeight(trial) > height + kRounding) continue;
        if (excel::plannedColumnBands(trial).size() < bands) turnCaption(sheet, area, lines, values);
        return;
    }
}

// The dishes' columns widened, none narrowed, each to hold its turned name on `lines` lines, and
// the row of names set back to the form's height, for the save to grow it to the names' lines.
void widenForNameLines(excel::Worksheet& sheet, int first, int last, int row, int lines) {
    for (int c = first; c <= last; ++c) {
        const double was = sheet.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth);
        excel::fitTurnedColumns(sheet, c, c, row, row, lines);
        if (sheet.columnWidth(c).value_or(0) < was) sheet.setColumnWidth(c, was);
    }
    sheet.setRowHeight(row, kDishRowHeight);
}

// The dishes' columns widened where a name needs more than the tallest row a row may be, measured
// at the widths the save gives them (figures wider than a narrow column widen it first): measured
// as they stand, a name in a column the save widens for its figures anyway may seem to lack a line
// and keep its row the tallest for nothing.
void widenNamesForTallestRow(excel::Worksheet& sheet, const OkudRun& run) {
    const std::unique_ptr<excel::Workbook> book = SavedLayoutBook(sheet);
    if (!book) return;
    excel::Worksheet& laid = SavedLayoutSheet(*book, sheet);
    const int first = kFirstDishColumn - run.removed, last = run.E - 1 - run.removed, row = run.r + kDishRow;
    std::map<int, std::optional<double>> settled;
    for (int c = first; c <= last; ++c) settled[c] = laid.columnWidth(c);
    if (!excel::widenTurnedForTallestRow(laid, first, last, row)) return;
    for (const auto& [c, width] : settled)
        if (laid.columnWidth(c) != width) sheet.setColumnWidth(c, *laid.columnWidth(c));
    sheet.setRowHeight(row, excel::Worksheet::kMaxRowHeight);
}

// The product names' rows as they stood before they were made to hold the names' lines: each
// row's own height, none for a row of no height of its own.
using RowHeights = std::map<int, std::optional<double>>;
RowHeights rowHeights(const excel::Worksheet& sheet, int first, int last) {
    RowHeights heights;
    for (int row = first; row <= last; ++row) heights[row] = sheet.rowHeight(row);
    return heights;
}

// The width (characters) the product names' columns lack for the captions under them ("Количество
// порций", "Выход (масса порции), г", over the columns of the names, code and unit) each to stand
// on one line as the save counts a wrapped text's lines (wrappedLines: a character of padding, the
// slack of a wrapped line), a pixel of a 7-pixel character kept for the widths' rounding.
double captionsLack(const excel::Worksheet& sheet, int r, int removed) {
    constexpr double kWrapSlack = 1.2, kPixel = 1.0 / 7;
    const int column = kNameFirstColumn - removed;
    double lack = 0;
    for (const int row : {r + kPortionsRow, r + kOutputRow}) {
        const excel::Cell* cell = sheet.cell(row, column);
        if (!cell || !cell->hasContent()) continue;
        const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        const double need = (excel::textWidthInCharacters(sheet.text(row, column), cell->style->font) + 1) * kWrapSlack + kPixel;
        lack = std::max(lack, need - excel::columnsWidth(sheet, area.left, area.right));
    }
    return lack;
}

// The width (characters) the product names' columns lack for the first product's name to take a
// line fewer, in steps of a pixel of a 7-pixel character; none where it takes one line.
double firstNameLack(const excel::Worksheet& sheet, int r, int removed) {
    const int row = r + kFirstProductRow, column = kNameFirstColumn - removed;
    const excel::Cell* cell = sheet.cell(row, column);
    if (!cell || !cell->hasContent()) return 0;
    const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
    const QString text = sheet.text(row, column);
    const double width = excel::columnsWidth(sheet, area.left, area.right);
    const int lines = excel::readerWrappedLines(text, cell->style->font, width);
    constexpr double kPixel = 1.0 / 7;
    for (double more = kPixel; lines > 1 && more <= width; more += kPixel)
        if (excel::readerWrappedLines(text, cell->style->font, width + more) < lines) return more + kPixel;
    return 0;
}

// The names' columns widened, evenly, by what the captions under them lack to stand on one line or
// the first product's name to take a line fewer, whichever is more, and the products' rows made
// anew (from their heights before they held the names) to hold their names' lines in the wider
// columns: the heading's rows of those captions and the first product grow less. Returns whether
// they widened.
bool widenNameColumns(excel::Worksheet& sheet, const OkudRun& run, const RowHeights& before) {
    const double lack = std::max(captionsLack(sheet, run.r, run.removed), firstNameLack(sheet, run.r, run.removed));
    const int first = kNameFirstColumn - run.removed, last = kNameLastColumn - run.removed;
    std::vector<int> shown;
    for (int c = first; c <= last; ++c)
        if (sheet.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth) > 0) shown.push_back(c);
    if (lack <= 0 || shown.empty()) return false;
    for (const int c : shown)
        sheet.setColumnWidth(c, sheet.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth) + lack / double(shown.size()));
    for (const auto& [row, height] : before) sheet.restoreRowHeight(row, height);
    FitRowsToWrappedTexts(sheet, {run.r + kFirstProductRow, first, run.lastProductRow, last});
    return true;
}

// A first page across planned to end before the dishes holds the product columns alone, which
// every later page repeats: the columns after them were kept off it whole with a block laid under
// the template's heading (the signatories' over the first dishes), and a heading laid within it
// would stand in the names' columns a line a word. The page holds what a later one does beside
// those columns: the first band takes in the next, the heading laid within both.
void firstBandBesideRepeatedColumns(std::vector<std::pair<int, int>>& bands, int removed) {
    if (bands.size() < 2 || bands.front().second >= kFirstDishColumn - removed) return;
    bands[1].first = bands.front().first;
    bands.erase(bands.begin());
}

// The signatures written under the table and the pages laid out from the sheet as its blocks and
// they left it: the table's heading repeated where there is room, and, spread over pages side by
// side (the codes box's values merged over the columns they need), a first page across that ends
// before the eater table does takes the heading and the table laid out anew within it; otherwise
// the heading's texts move left into it where they can. The first page's edge is the save's own
// (its figures' columns settled, its widths in whole pixels, its pages named in their footer, whose
// room may set another scale): planned on the sheet as it stands, it may end a column or two
// later, and the title's number and the codes box moved up to it print on the next page.
void layOutHeadingAndPages(OkudRun& run) {
    excel::Worksheet& sheet = *run.app.ActiveSheet();
    // The row under the product table; the signatures place themselves by the columns as they are.
    WriteSignatureBlock(run.app, run.lastProductRow + 1, run.settings);
    RepeatHeadingWhereRoom(sheet);
    const int codesRight = excel::widenTextBox(sheet, kCodesColumn - run.removed, kCodesRow, kCodesLastRow);
    typeCaptionsWholeAtBreaks(sheet, run.r + kTypeRow, kFirstDishColumn - run.removed, run.E - 1 - run.removed);
    if (run.Ns > 0) staffCaptionWholeAtBreaks(sheet, {run.r + kGroupRow, run.C - run.removed, run.r + kTypeRow, run.D - run.removed});
    std::vector<std::pair<int, int>> bands = SavedPageLayout(sheet).bands;
    if (bands.size() < 2) return;
    firstBandBesideRepeatedColumns(bands, run.removed);
    // Laid again within the first page across a layout found ending earlier than planned.
    if (run.firstEdge > 0 && run.firstEdge < bands.front().second) {
        if (bands.size() < 2) bands.emplace_back(run.firstEdge + 1, bands.front().second);
        bands.front().second = run.firstEdge;
        bands[1].first = run.firstEdge + 1;
    }
    const int edge = bands.front().second;
    if (kEaterLastColumn - run.removed > edge) {
        OkudHeadingWithin(run, bands);
        run.headingEdge = edge;
        SettleFigureColumns(*run.app.ActiveWorkbook(), sheet);
    } else {
        keepHeaderOnFirstPageAcross(run, codesRight, edge);
    }
    SignaturesWithinTheTablesPagesAcross(run.app, run.settings, {run.r + 1, run.r + kFirstProductRow, run.lastProductRow});
}

// Whether a page starts inside the product heading or its first product (rows r+1 to the
// product's lower row): that page, or the one before, prints heading rows and no product.
bool headingParted(const SavedPages& pages, int r) {
    return pages.pageStartsWithin(r + 2, r + kFirstProductRow + 1);
}

// Whether a page ends among the product heading's captions (rows r+1 to r+4), which print no
// figure: the heading's first rows at its foot with nothing under them, its rest on the next.
bool captionsEndAPage(const SavedPages& pages, int r) {
    return pages.pageStartsWithin(r + 2, r + kNumberRow);
}

// Whether a page starts inside the form's title and eater table (the rows above r) and holds no
// product: taller than a page, they leave that page their last rows alone where the product
// heading with its first product is too tall to stand under them.
bool titleRestAlone(const SavedPages& pages, int r) {
    const std::vector<int>& breaks = pages.rowBreaks;
    for (size_t i = 0; i + 1 < breaks.size(); ++i)
        if (breaks[i] < r && breaks[i + 1] <= r + kFirstProductRow) return true;
    return false;
}

// Whether a page after the first holds no product: the title's last rows, rows of the product
// heading, or both (two pages start above the first product).
bool productlessPage(const SavedPages& pages, int r) {
    const std::vector<int>& breaks = pages.rowBreaks;
    return std::count_if(breaks.begin(), breaks.end(), [r](int b) { return b <= r + kFirstProductRow; }) >= 2;
}

// Whether a page down after the first, as the save lays the sheet out, holds less of the table's
// rows (its products and the signatures closing them, rows r + kFirstProductRow on) than a third
// of the room the page leaves under the product heading where it prints the heading once.
bool pageDownShort(const excel::Worksheet& sheet, int r) { return PageDownShortOfAThird(sheet, r + 1, r + kFirstProductRow); }

// A line of the form's type where it is less than the standard row the eater table's rows keep;
// none at a larger type.
std::optional<double> eaterLineOfType(const OkudRun& run) {
    if (!run.size || excel::lineOfTypePoints(*run.size) >= excel::Worksheet::kDefaultRowHeight) return std::nullopt;
    return excel::lineOfTypePoints(*run.size);
}

// The eater table's rows (its types and total, above row r) and the empty row r under them that
// parts them from the product heading each a line of the form's type where that is less than the
// standard row, and the rows of the codes box with the fields beside it each a line of the
// largest type they show where that is less than their height. Kept at its 15 points, the empty
// row alone left the title's page of 18 dishes at 5,5 points 3,5 points short of the last product
// and the signatories, which took the page down under it, 169,5 points for a third of 173,8.
void titleRowsToType(excel::Worksheet& sheet, const OkudRun& run) {
    if (const std::optional<double> line = eaterLineOfType(run))
        for (int row = kFirstEaterRow; row <= run.r; ++row) sheet.setRowHeight(row, *line);
    for (int row = kCodesRow; row <= kCodesLastRow; ++row) {
        double largest = 0;
        sheet.forEachCell({row, 1, row, excel::kMaxColumns}, [&](int, int, const excel::Cell& cell) {
            if (cell.hasContent()) largest = std::max(largest, cell.style->font.size);
        });
        const double lineOfRow = excel::lineOfTypePoints(largest);
        if (largest > 0 && lineOfRow < excel::rowPoints(sheet, row)) sheet.setRowHeight(row, lineOfRow);
    }
}

// The heading let go of its first product: a page may end between them.
void looseHeading(excel::Worksheet& sheet, const OkudRun& run) {
    std::vector<std::pair<int, int>>& blocks = sheet.pageSetup().rowBlocks;
    blocks.erase(std::remove(blocks.begin(), blocks.end(), std::pair{run.r + 1, run.r + kFirstProductRow + 1}), blocks.end());
}

// Whether the eater table's blocks laid side by side stand on the pages across the save lays out.
bool blocksOnTheirPages(const OkudRun& run, const SavedPages& pages) {
    const std::vector<std::pair<int, int>>& laid = run.eaterBands;
    return !laid.empty() && pages.bands.size() >= laid.size() && std::equal(laid.begin(), laid.end(), pages.bands.begin());
}

// Whether the first page across holds a column of the table's dishes: ended before them, it holds
// the repeated columns alone, which every later page across prints again, and the heading laid
// within it finds no column of its own.
bool firstBandHoldsTable(const SavedPages& pages, const OkudRun& run) {
    return pages.bands.size() < 2 || pages.bands.front().second >= kFirstDishColumn - run.removed;
}

// Whether the heading, laid within the first page across, reaches past the end of the first page
// the save lays out.
bool headingPastFirstBand(const OkudRun& run, const SavedPages& pages) {
    return run.headingEdge > 0 && pages.bands.size() >= 2 && run.headingEdge > pages.bands.front().second;
}

// Whether the heading, where laid within the first page across, had two columns of its own at
// least: a page ending at the first dish column holds one, and each text laid there beside another
// (the title's number, a field's value, the eater table's figures) covers it in that one cell.
bool headingHadColumns(const OkudRun& run) { return run.headingEdge == 0 || run.headingEdge > kEaterFirstColumn - run.removed; }

// Whether the product heading prints whole on a page that ends over the first product (rows r+1
// to r + kFirstProductRow - 1 on one page, the product starting the next).
bool headingWholeOverItsPage(const SavedPages& pages, int r) {
    const std::vector<int>& breaks = pages.rowBreaks;
    const bool endsOverProduct = std::find(breaks.begin(), breaks.end(), r + kFirstProductRow) != breaks.end();
    return endsOverProduct && std::none_of(breaks.begin(), breaks.end(), [r](int b) { return r + 1 < b && b < r + kFirstProductRow; });
}

// Whether the heading starts a page of its own, the one after the title's (a page down at its
// first row r+1, none at the empty row r over it), and prints on it whole, with its first product
// or over it (no page starting among its rows nor inside that product), the title's last rows
// alone on no page.
bool headingOnAPageOfItsOwn(const SavedPages& pages, int r) {
    return pages.pageStartsWithin(r + 1, r + 1) && !pages.pageStartsWithin(r, r) && !pages.pageStartsWithin(r + 2, r + kFirstProductRow - 1) &&
           !pages.pageStartsWithin(r + kFirstProductRow + 1, r + kFirstProductRow + 1) && !titleRestAlone(pages, r);
}

// The times the heading is laid again within a first page across that ended before it.
constexpr int kHeadingPasses = 2;

// How many times the pages of the layout taken a heading parted at its captions may print for a
// product on every page after the first.
constexpr size_t kMostPagesForAProduct = 2;

// A layout tried on a copy of the sheet, with the run as it left it and the pages the save lays.
struct Try {
    std::unique_ptr<SheetCopy> copy;
    std::unique_ptr<OkudRun> run;
    SavedPages pages;
    SavedPages laidFreely;  // the pages without a page down set before the heading (pages where none is)
};

// Long dish names turned up at a large size may make the product heading taller than the room the
// title and the eater table leave on the first page: the heading, which a page never parts from
// its first product, then starts page 2 and the first page holds the title and the table alone.
// The names then take more lines in wider columns and their row grows less, on as few lines as
// save a page down without a page more across. Where the heading with its first product is taller
// than a page, a page would print heading rows alone: the names take as few lines as let a page
// hold them, though the wider columns take more pages across, and then as many more as save a
// page down without a page more across. Where the title and the eater table stacked in the first
// page's columns are themselves taller than a page and leave the next page their last rows alone,
// the table's blocks stand side by side on the first pages across, so that the title and the table
// take one page. Where no number of lines leaves every page after the first a product, the
// products' names widen their columns as well (their first one and the captions under the names
// then take fewer lines), on as few lines as do; where none does either, the heading may part at
// a page's end at its captions, its rest going with the first product. No try leaves signatures
// alone on a page where the layout taken does not; where it still leaves them so, they are laid
// again in the tries, parted over the pages across, and the first that leaves them beside the
// table in no more pages is taken. Each try lays the pages out anew, the heading's place on the
// first page across included, on a copy of the sheet as it stood before.
void layOutPagesWithNamesOntoFirstPage(OkudRun& run, const RowHeights& nameRows) {
    excel::Workbook& book = *run.app.ActiveWorkbook();
    excel::Worksheet& sheet = *run.app.ActiveSheet();
    if (run.E - 1 < kFirstDishColumn) {
        layOutHeadingAndPages(run);
        return;
    }
    widenNamesForTallestRow(sheet, run);
    const SheetCopy untouched(book, sheet);
    const OkudRun start = run;
    layOutHeadingAndPages(run);
    SavedPages best = SavedPageLayout(sheet);
    std::unique_ptr<SheetCopy> chosen;  // the best try, none while the sheet as laid is
    const int first = kFirstDishColumn - run.removed, last = run.E - 1 - run.removed;
    bool headingLoose = false;  // the heading not kept with the first product
    bool captionsParted = false;  // the heading printed once let part at a page's end at its captions
    bool titleRowsLowered = false;  // the eater table's and the codes box's rows a line of their type
    bool headingStartsAPage = false;  // a page down set before the heading: it starts the page after the title's
    // The names on `lines` lines (1: as they stand), from the run as it started, the eater table's
    // blocks side by side where asked, the products' names in wider columns where asked, the
    // heading laid within the first `firstEdge` columns where given; none where the names would not
    // widen.
    const auto layOn = [&](int lines, bool across, const std::vector<std::pair<int, int>>& onto, bool wide,
                           int firstEdge) -> std::optional<Try> {
        Try t{std::make_unique<SheetCopy>(book, untouched.sheet()), std::make_unique<OkudRun>(start), {}, {}};
        // Copying activates the sheet copied: a try given up before its own is laid leaves the
        // form's sheet the active one, which the steps after the tries lay.
        book.activate(&sheet);
        t.run->eaterBlocksAcross = across;
        t.run->acrossBands = onto;
        t.run->firstEdge = firstEdge;
        if (wide && !widenNameColumns(t.copy->sheet(), start, nameRows)) return std::nullopt;
        if (headingLoose) looseHeading(t.copy->sheet(), start);
        t.copy->sheet().pageSetup().headingPartedAtCaptions = captionsParted;
        if (titleRowsLowered) titleRowsToType(t.copy->sheet(), start);
        book.activate(&t.copy->sheet());
        if (lines > 1) widenForNameLines(t.copy->sheet(), first, last, start.r + kDishRow, lines);
        layOutHeadingAndPages(*t.run);
        t.pages = t.laidFreely = SavedPageLayout(t.copy->sheet());
        if (headingStartsAPage) {
            t.copy->sheet().pageSetup().addRowBreak(t.run->r + 1);
            t.pages = SavedPageLayout(t.copy->sheet());
            // The rows the title's page no longer takes move the table down: signatures taller
            // than half a page, laid again (parted over the pages across), may take back the page
            // down that costs. 15 dishes at 23 points: the heading whole on the second page, the
            // last product went down with the signatories (348 points), 7 pages down for 6.
            if (t.pages.rowBreaks.size() > t.laidFreely.rowBreaks.size()) {
                SignaturesLaidAgain(run.app, run.settings, t.run->lastProductRow);
                t.pages = SavedPageLayout(t.copy->sheet());
            }
        }
        book.activate(&sheet);
        return t;
    };
    // Laid so, the signatures laid again where asked and they stand alone; none where the first
    // page across would end before the dishes, or where the heading was laid within one column
    // (names on six lines at 25 points widened the first dish's column to end that page). The
    // heading laid beside the repeated columns may widen its columns past what that page holds
    // beside them, and the save, which ends no page across inside a figure of the heading, then
    // ends it before the dishes: the heading is laid again a column narrower.
    const auto layWithin = [&](int lines, bool across, const std::vector<std::pair<int, int>>& onto, bool wide, bool relaid,
                               int firstEdge) -> std::optional<Try> {
        std::optional<Try> t = layOn(lines, across, onto, wide, firstEdge);
        const auto besideRepeated = [&](const Try& laid) { return laid.run->headingEdge > kFirstDishColumn - start.removed; };
        for (int pass = 0; pass < kHeadingPasses && t && !firstBandHoldsTable(t->pages, start) && besideRepeated(*t); ++pass)
            t = layOn(lines, across, onto, wide, t->run->headingEdge - 1);
        if (!t || !firstBandHoldsTable(t->pages, start) || !headingHadColumns(*t->run)) return std::nullopt;
        if (relaid && t->pages.signaturesAlone(t->run->lastProductRow)) {
            book.activate(&t->copy->sheet());
            SignaturesLaidAgain(run.app, run.settings, t->run->lastProductRow);
            t->pages = SavedPageLayout(t->copy->sheet());
            book.activate(&sheet);
        }
        return t;
    };
    // The heading laid within the first page across as planned may widen its columns (a caption's
    // longest word) so that the save ends that page a column or more earlier: the title's number
    // and the codes box laid up to the planned edge then print on the next page. It is laid again
    // within the page the save found.
    const auto layOnce = [&](int lines, bool across, const std::vector<std::pair<int, int>>& onto, bool wide,
                             bool relaid) -> std::optional<Try> {
        std::optional<Try> t = layWithin(lines, across, onto, wide, relaid, 0);
        for (int pass = 0; pass < kHeadingPasses && t && headingPastFirstBand(*t->run, t->pages); ++pass) {
            std::optional<Try> again = layWithin(lines, across, onto, wide, relaid, t->pages.bands.front().second);
            if (!again) break;
            t = std::move(again);
        }
        return t;
    };
    // The pages across planned before the heading is laid out anew may end elsewhere than once it
    // is: blocks laid on the first plan that a page then parts are laid again on the pages found.
    const auto lay = [&](int lines, bool across, bool wide, bool relaid) -> std::optional<Try> {
        std::optional<Try> t = layOnce(lines, across, {}, wide, relaid);
        if (!t || !across || t->run->eaterBands.empty() || blocksOnTheirPages(*t->run, t->pages)) return t;
        return layOnce(lines, across, t->pages.bands, wide, relaid);
    };
    // Whether the blocks laid side by side leave no page the title's last rows alone, each block on
    // its page across, in no more pages across than stacked.
    const auto acrossHolds = [](const Try& across, const SavedPages& stacked) {
        return blocksOnTheirPages(*across.run, across.pages) && !titleRestAlone(across.pages, across.run->r) &&
               across.pages.bands.size() <= stacked.bands.size();
    };
    // The names on `lines` lines; where the title and the eater table stacked then leave a page
    // their last rows alone, the table's blocks side by side instead where that holds.
    const auto attempt = [&](int lines, bool wide, bool relaid = false) -> std::optional<Try> {
        std::optional<Try> stacked = lay(lines, false, wide, relaid);
        if (!stacked || !titleRestAlone(stacked->pages, stacked->run->r)) return stacked;
        std::optional<Try> across = lay(lines, true, wide, relaid);
        return across && acrossHolds(*across, stacked->pages) ? std::move(across) : std::move(stacked);
    };
    const auto take = [&](Try& t) {
        chosen = std::move(t.copy);
        best = t.pages;
        run.r = t.run->r;
        run.lastProductRow = t.run->lastProductRow;
        run.productRow = t.run->productRow;
        run.eaterBands = t.run->eaterBands;
        run.headingEdge = t.run->headingEdge;
    };
    if (headingPastFirstBand(run, best)) {
        std::optional<Try> within = lay(1, false, false, false);
        if (within && !headingPastFirstBand(*within->run, within->pages)) take(*within);
    }
    if (titleRestAlone(best, run.r)) {
        std::optional<Try> across = lay(1, true, false, false);
        if (across && acrossHolds(*across, best)) take(*across);
    }
    bool parted = headingParted(best, run.r), alone = productlessPage(best, run.r), closed = !best.signaturesAlone(run.lastProductRow);
    // Tried where a page parts the heading from its product or the first page holds no product.
    const bool tryLines = parted || !(best.rowBreaks.empty() || best.rowBreaks.front() > run.r + kFirstProductRow);
    // A heading too tall for a page takes up to four lines of names: more would take pages across
    // by the dozen, and each of them prints the heading. No try that leaves a page after the first
    // without a product, or a page of signatures alone, is taken where the layout taken leaves none.
    constexpr int kMostLines = 8, kMostLinesToMend = 4;
    for (int lines = 2; tryLines && lines <= kMostLines; ++lines) {
        std::optional<Try> tried = attempt(lines, false);
        if (!tried) continue;
        Try& t = *tried;
        const bool signs = !closed || !t.pages.signaturesAlone(t.run->lastProductRow);
        const bool kept = (!productlessPage(t.pages, t.run->r) || alone) && signs;
        const bool mends = parted && lines <= kMostLinesToMend && !headingParted(t.pages, t.run->r) && kept;
        const bool fills = alone && lines <= kMostLinesToMend && !productlessPage(t.pages, t.run->r) && signs;
        const bool moreBands = t.pages.bands.size() > best.bands.size();
        const bool fewerDown = !moreBands && t.pages.rowBreaks.size() < best.rowBreaks.size() && kept;
        if (mends || fills || fewerDown) take(t);
        if (mends || fills) {
            parted = headingParted(best, run.r);
            alone = productlessPage(best, run.r);
            closed = !best.signaturesAlone(run.lastProductRow);
            continue;
        }
        const bool mending = parted && lines < kMostLinesToMend;
        if (!mending && (moreBands || fewerDown)) break;
    }
    for (int lines = 1; alone && lines <= kMostLinesToMend; ++lines) {
        std::optional<Try> t = attempt(lines, true);
        if (!t) continue;
        if (!productlessPage(t->pages, t->run->r)) {
            take(*t);
            alone = false;
        }
    }
    // Still so, the heading with its first product is taller than a page on any of those lines:
    // it may part at a page's end where a caption merged down its rows shows whole in one part, the
    // other left empty, so that the page after the title holds the rest of it with that product.
    // Of the names' lines and widths tried so, the one in the fewest pages that leaves every page
    // after the first a product and no page of signatures alone that the layout taken did not, in
    // no more than kMostPagesForAProduct times its pages: past that, a page of the heading's rows
    // costs the reader less than every page down printed again in the pages across added (14
    // dishes at 24 points would take 396 pages for 110).
    if (alone) {
        captionsParted = true;
        std::optional<Try> fewest;
        const size_t most = kMostPagesForAProduct * best.pageCount();
        for (const bool wide : {false, true})
            for (int lines = 1; lines <= kMostLines; ++lines) {
                std::optional<Try> t = attempt(lines, wide);
                if (!t || productlessPage(t->pages, t->run->r) || (closed && t->pages.signaturesAlone(t->run->lastProductRow)) ||
                    t->pages.pageCount() > (fewest ? fewest->pages.pageCount() - 1 : most))
                    continue;
                fewest = std::move(t);
            }
        if (fewest) {
            take(*fewest);
            alone = false;
        }
        captionsParted = fewest.has_value();
    }
    // A single product kept with the heading above it and with the signatures under it may take
    // more than a page: the signatures then part, their last ones on a page alone. The product goes
    // with the signatures instead, the heading ending the page of the title: the dish names on as
    // many lines as the heading then needs to stand under the title, the fewest first, then the
    // products' names in wider columns as well, in no more pages. Asked of the layout taken by now:
    // one taken for a page it left without a product may have left the signatures alone instead.
    if (best.signaturesAlone(run.lastProductRow) && run.lastProductRow == run.r + kFirstProductRow + 1) {
        headingLoose = true;
        bool closedUnder = false;
        for (const bool wide : {false, true})
            for (int lines = 1; !closedUnder && lines <= kMostLinesToMend; ++lines) {
                std::optional<Try> t = attempt(lines, wide);
                closedUnder = t && !t->pages.signaturesAlone(t->run->lastProductRow) && !productlessPage(t->pages, t->run->r) &&
                              t->pages.pageCount() <= best.pageCount();
                if (closedUnder) take(*t);
            }
    }
    // Written before the pages were chosen, the signatures may still stand alone on the last page
    // down where, laid again (parted over the pages across), they would stand beside the table's
    // last rows: the dish names on as many lines as the heading then needs for them, the fewest
    // first, then the products' names in wider columns as well (their rows lower), the heading kept
    // with its product; taken where no page after the first is then left without a product that
    // the layout taken did not leave so, in no more pages.
    headingLoose = false;
    for (const bool wide : {false, true})
        for (int lines = 1; best.signaturesAlone(run.lastProductRow) && lines <= kMostLinesToMend; ++lines) {
            std::optional<Try> t = attempt(lines, wide, true);
            if (!t) continue;
            if (!t->pages.signaturesAlone(t->run->lastProductRow) && (!productlessPage(t->pages, t->run->r) || productlessPage(best, run.r)) &&
                t->pages.pageCount() <= best.pageCount())
                take(*t);
        }
    // A page down after the first may hold less than a third of a page of the table: the heading,
    // printed once, over the first products on a page of its own and the signatures with the last
    // ones on the next. The dish names on more lines, or the products' names in wider columns as
    // well, may take the table in fewer pages down: of the tries that leave no page down so short,
    // no page of signatures alone, and no page after the first without a product nor a heading
    // parted from its product that the layout taken did not leave so, the one in the fewest pages,
    // and no more than taken, is taken. Where none is, at a type smaller than the standard row's,
    // the eater table's rows a line of it each and the codes box's rows a line of theirs may leave
    // the table the room, the names as they stand among the tries: at the standard height, 15
    // dishes at 4 points with seven types of eaters left their last four products 162 points for a
    // third of 173,8 on a page down of their own, where the form fits one. Where none is still, the
    // eater table's blocks may stand side by side: stacked, 22 dishes at 24 points ended the first
    // page with the staff's block but its total, which took the next page's room over the heading
    // and left it one product, 30 points for a third of 108,3.
    bool pageShort = pageDownShort(chosen ? chosen->sheet() : sheet, run.r);
    if (pageShort) {
        const auto worse = [&](const Try& t) {
            return t.pages.signaturesAlone(t.run->lastProductRow) || (productlessPage(t.pages, t.run->r) && !productlessPage(best, run.r)) ||
                   (headingParted(t.pages, t.run->r) && !headingParted(best, run.r) &&
                    !(headingLoose && headingWholeOverItsPage(t.pages, t.run->r)));
        };
        // The blocks side by side count only where each stands on its page across and the title's
        // last rows have a product under them.
        const auto sideBySide = [&](int lines, bool wide) -> std::optional<Try> {
            std::optional<Try> t = lay(lines, true, wide, false);
            if (!t || !blocksOnTheirPages(*t->run, t->pages) || titleRestAlone(t->pages, t->run->r)) return std::nullopt;
            return t;
        };
        const auto fullest = [&](int fewestLines, bool across) {
            std::optional<Try> fuller;
            for (const bool wide : {false, true})
                for (int lines = wide ? 1 : fewestLines; lines <= kMostLinesToMend; ++lines) {
                    std::optional<Try> t = across ? sideBySide(lines, wide) : attempt(lines, wide);
                    if (!t || t->pages.pageCount() > (fuller ? fuller->pages.pageCount() - 1 : best.pageCount()) || worse(*t) ||
                        pageDownShort(t->copy->sheet(), t->run->r))
                        continue;
                    fuller = std::move(t);
                }
            return fuller;
        };
        // Stacked, else side by side, on names of any lines.
        const auto fullestAnyWay = [&] {
            std::optional<Try> stacked = fullest(1, false);
            return stacked ? std::move(stacked) : fullest(1, true);
        };
        std::optional<Try> fuller = fullest(2, false);
        if (!fuller && eaterLineOfType(start)) {
            titleRowsLowered = true;
            fuller = fullest(1, false);
            titleRowsLowered = fuller.has_value();
        }
        if (!fuller) fuller = fullest(1, true);
        // Where none is still, the heading let go of its first product may end the title's page
        // whole, the products starting the next with the signatures: stacked under the heading
        // with its first product, 2 dishes at 22,5 points left the next page that product alone,
        // 52,5 points for a third of 96,85, the last one going down with the signatories.
        if (!fuller) {
            headingLoose = true;
            fuller = fullestAnyWay();
            headingLoose = false;
        }
        // Where the title's page is still a few points short of that heading at a larger type,
        // the codes box's rows, kept at the standard height over their smaller type, may take a
        // line of it each: 17 dishes and 2 products at 17,5 points left the page under the
        // heading one product, 40,5 points for a third of 147,3, the other going down with the
        // signatories, where on names of three lines the heading ran 9,6 points past the title's
        // page, the box's rows 15 points each for type of 8.
        if (!fuller && !eaterLineOfType(start)) {
            headingLoose = titleRowsLowered = true;
            fuller = fullestAnyWay();
            headingLoose = false;
            titleRowsLowered = fuller.has_value();
        }
        if (fuller) {
            take(*fuller);
            pageShort = false;
        }
    }
    // Still a page after the first holds no product: on no lines of names tried above does the
    // heading stand with its first product within the pages those steps allow. The names take more
    // lines in wider columns, the heading shorter, on as many pages across as the columns then need:
    // of the tries that leave every page after the first a product, no page down short and no
    // page of signatures alone that the layout taken did not, the one in the fewest pages. Where
    // even the shortest heading of those lines cannot share a page with its product (a page of 523
    // points, 18 dishes at 23,5 points: 403,5 of heading and a 132,8-point product), the heading is
    // let go of it and prints whole on a page down of its own, the product starting the next: of the
    // names' lines and widths that let a page hold it, no page of signatures alone added, the one in
    // the fewest pages.
    closed = !best.signaturesAlone(run.lastProductRow);
    // Of the names' lines (from `fewestLines` in the product columns as they are, from one in the
    // wider ones) that `fits` takes, no page of signatures alone added, the try in the fewest pages.
    const auto fewestPagesOf = [&](int fewestLines, const auto& fits) {
        std::optional<Try> found;
        for (const bool wide : {false, true})
            for (int lines = wide ? 1 : fewestLines; lines <= kMostLines; ++lines) {
                std::optional<Try> t = attempt(lines, wide);
                if (t && fits(*t) && !(closed && t->pages.signaturesAlone(t->run->lastProductRow)) &&
                    (!found || t->pages.pageCount() < found->pages.pageCount()))
                    found = std::move(t);
            }
        return found;
    };
    if (productlessPage(best, run.r)) {
        std::optional<Try> shorter = fewestPagesOf(2, [&](const Try& t) {
            return !productlessPage(t.pages, t.run->r) && !headingParted(t.pages, t.run->r) && !pageDownShort(t.copy->sheet(), t.run->r);
        });
        if (shorter) take(*shorter);
    }
    if (productlessPage(best, run.r) && !headingWholeOverItsPage(best, run.r)) {
        headingLoose = true;
        std::optional<Try> own = fewestPagesOf(1, [&](const Try& t) { return headingWholeOverItsPage(t.pages, t.run->r); });
        if (own) take(*own);
        headingLoose = false;
    }
    // A page may still end among the heading's captions, its rest going on with the first product
    // on the next page (taken for a page down fewer, or where the heading parts at its captions):
    // a reader finds the heading's first rows with nothing under them. Of the names' lines and
    // widths that keep the heading's captions whole on one page, in no more pages, with no page
    // after the first without a product, no page down short and no page of signatures alone that
    // the layout taken did not leave, the one in the fewest pages is taken.
    if (captionsEndAPage(best, run.r)) {
        captionsParted = false;
        closed = !best.signaturesAlone(run.lastProductRow);
        const bool productless = productlessPage(best, run.r), shortDown = pageDownShort(chosen ? chosen->sheet() : sheet, run.r);
        std::optional<Try> whole = fewestPagesOf(1, [&](const Try& t) {
            return !captionsEndAPage(t.pages, t.run->r) && t.pages.pageCount() <= best.pageCount() &&
                   (productless || !productlessPage(t.pages, t.run->r)) && (shortDown || !pageDownShort(t.copy->sheet(), t.run->r));
        });
        // Where none does, the heading starts the page after the title's, a page down set before
        // it, and prints there whole, over its first product where with it it is taller than a
        // page (that page excused from holding a third of the table): in no more pages, else in a
        // page down more on no more pages across where those names laid freely take as many pages
        // down anyway. 10 dishes at 22,5 points ended the title's page with the captions over the
        // meals and the types, the names' row of 302 points going on with the first product; on
        // names of three lines the heading prints whole on the second page, in the same 21 pages.
        if (!whole) {
            headingStartsAPage = true;
            const size_t bands = best.bands.size(), down = best.rowBreaks.size();
            whole = fewestPagesOf(1, [&](const Try& t) {
                const size_t tDown = t.pages.rowBreaks.size();
                const bool pages = t.pages.pageCount() <= best.pageCount() ||
                                   (t.pages.bands.size() <= bands && tDown <= down + 1 && tDown <= t.laidFreely.rowBreaks.size());
                return pages && headingOnAPageOfItsOwn(t.pages, t.run->r) &&
                       (shortDown || !PageDownShortOfAThird(t.copy->sheet(), t.run->r + 1, t.run->r + kFirstProductRow, HeadingAlonePage::Excused));
            });
            headingStartsAPage = false;
        }
        if (whole) take(*whole);
    }
    if (chosen) chosen->replace(sheet);
    // The heading's captions are parted at the pages across as laid, not as they stood when the
    // names were first measured: an eater type's caption then merged over two dishes no longer
    // widens its column, and a name measured at the wider width would lack a line.
    widenNamesForTallestRow(*run.app.ActiveSheet(), run);
    // Still so, signatures taller than half a page that took the table's last products with them
    // may, laid again (parted over the pages across), take them in a page down fewer.
    if (pageShort) SignaturesLaidAgain(run.app, run.settings, run.lastProductRow);
    // Where the table's last page down has no room for the signatories beside its rows, stacked at
    // a large size they may take more than one page down of their own: parted over the pages
    // across, they take one (a dish at 24 points, its heading and product filling their page).
    SignaturesAloneOnOnePageDown(run.app, run.settings, run.lastProductRow);
}

}  // namespace

void OkudFinish(OkudRun& run) {
    // The captions of the eater table and of the product table (over its dishes and expenses too)
    // break between their words only (measured where they stand now that the working column is
    // gone); the signatures and then the header find the columns final.
    const UnitCaption unit = unitCaption(run);
    OkudLowerRowsToType(run);
    excel::fitCaptionWords(*run.app.ActiveSheet(), {kFirstEaterRow - 1, kEaterFirstColumn - run.removed, kFirstEaterRow - 1,
                                                     kEaterLastColumn - run.removed});
    excel::fitCaptionWords(*run.app.ActiveSheet(), {run.r + 1, 1, run.r + kDishRow, run.L - run.removed});
    // So do the products' names: at a large size their columns widen to the longest word, and a
    // name's two rows hold the lines it takes there.
    const excel::Rect names{run.r + kFirstProductRow, kNameFirstColumn - run.removed, run.lastProductRow, kNameLastColumn - run.removed};
    excel::fitCaptionWords(*run.app.ActiveSheet(), names);
    const RowHeights nameRows = rowHeights(*run.app.ActiveSheet(), names.top, names.bottom);
    FitRowsToWrappedTexts(*run.app.ActiveSheet(), names);
    turnUnitCaption(*run.app.ActiveSheet(), unit, run.lastProductRow);
    layOutPagesWithNamesOntoFirstPage(run, nameRows);
    printProgress(QStringLiteral("100%"));
    run.app.Cells(4, 13).Select();
}

QString PrintRequirementOkud(dao::Database& db, const RequirementPrintContext& ctx) {
    if (!ShowRequirementPrintSettings(nullptr)) return {};
    if (!requireStored(ctx)) return {};
    printProgress();
    if (!templateFound(kOkudTemplate)) return {};
    const KeepStoredLines keep;  // its parts read the stored lines once
    if (ActiveEaterTypes(db, ctx.dayMenuId).empty()) {
        refusePrint(noActiveEatersText());
        return {};
    }
    if (!anyEaterCount(db, ctx.dayMenuId)) {
        refusePrint(QStringLiteral("Невозможно сформировать меню-требование! Укажите количество довольствующихся!"));
        return {};
    }
    excel::Application app;
    excel::Workbook& book = app.addWorkbook(excel::templatePath(kOkudTemplate));
    if (excel::Worksheet* sheet = app.Worksheets(QStringLiteral("Лист1"))) sheet->Select();
    OkudRun run(db, ctx, app);
    try {
        for (auto block : {OkudHeader, OkudEaterTypes, OkudDishColumns, OkudExpenseHeading, OkudProducts, OkudQuantities,
                           OkudTotals, OkudFinish})
            block(run);
    } catch (const dao::DaoError& e) {
        // A query that fails ends the printout: half a form is never saved.
        calc::ReportCalcError(e);
        ui::setStatusText(QString());
        return {};
    }
    if (run.costError) calc::ReportCalcError(*run.costError);
    NamePages(*app.ActiveSheet(), QStringLiteral("Меню-требование (ОКУД 0504202)"), run.number, run.date);
    return savePrintout(book, QStringLiteral("Меню-требование (ОКУД 0504202) на"), run.date);
}

}  // namespace requirement
