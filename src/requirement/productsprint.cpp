#include "requirement/productsprint.h"

#include "calc/common.h"
#include "database/dishgroup.h"
#include "database/menutype.h"
#include "platform/excel/address.h"
#include "platform/excel/constants.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "requirement/dishcolumns.h"
#include "requirement/productslayout.h"
#include "requirement/storedruns.h"
#include "shell/startupsettings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace requirement {

namespace {

using namespace products;

constexpr int kFirstDishRow = 18;
// The row of the products' turned names, over the rows inserted above the heading.
constexpr int kNamesRow = 15;
// The most lines a product's turned name takes where the heading would not share a page with its
// first row otherwise: each line widens its pair of columns by one of type, and every page across
// prints the heading.
constexpr int kMostNameLines = 6;
// The tries of the dishes' names in a wider column on fewer lines, each a line fewer, and the
// width a try is found to (characters).
constexpr int kFewerLinesTries = 2;
// The tries of the dishes' names written upwards in a wider column on more lines, each a line more.
constexpr int kMoreTurnedLinesTries = 3;
constexpr double kWidthFound = 0.1;
// What a medium line of a frame takes of the row above it beyond a thin one, in points: a line
// is drawn across the rows' edge, half into each row.
constexpr double kMediumLineRoom = 1.5;
constexpr int kFirstProductColumn = 9;
// Once the working column 2 is gone: the meals' (or the categories') column, and the one of the
// names turned beside it (the dishes' or the types').
constexpr int kGroupsColumn = 3, kGroupNamesColumn = 4;
// The most of the first page across the columns repeated on every page take: the page layout
// gives each later page at least the rest, and a reader no more than the page leaves.
constexpr double kMostRepeatedShare = 0.75;
constexpr double kProductColumnWidth = 4.5;
// The narrowest a product's first column gets where its pair's second holds the pair's figures: a
// sliver, as the emptied working columns.
constexpr double kPairFirstColumnLeast = 0.5;
double money(double x) { return dao::roundHalfEven(x, shell::settings().RoundDigits); }

// One row of the dish table, as it is printed and as the later sections need it.
struct DishRow {
    qint64 dish = 0;
    qint64 eaterType = 0;
    qint64 group = 0;  // the meal, or the dish category under grouping by category
    QString dishName, typeName, groupName;
    QVariant output;
    QVariant portions;
    std::vector<StoredLine> lines;  // the stored lines whose quantities the row shows
};

// The dish, type and group ids, the dish, type and group names, the output and the portions, in
// this order, as both dish-row queries give them.
DishRow dishRowOf(const dao::Recordset& rs) {
    return {rs.value(0).toLongLong(), rs.value(1).toLongLong(), rs.value(2).toLongLong(), dao::valueText(rs.value(3)),
            dao::valueText(rs.value(4)), dao::valueText(rs.value(5)), rs.value(6), rs.value(7), {}};
}

// A dish row with its group's key and name from the joined group (columns 2 and 5).
DishRow groupedRowOf(const dao::Recordset& rs, const database::DishGrouping& grouping) {
    DishRow row = dishRowOf(rs);
    row.group = database::DishGroupId(rs.value(2));
    row.groupName = database::DishGroupName(grouping, rs.value(2), rs.value(5));
    return row;
}

// Under grouping by category: one row per dish line and type of eaters with eaters, the count
// of its own line; the k-th row of a dish and type shows the k-th run of its stored lines. The
// dishes without a category come last, as a group of their own.
std::vector<DishRow> rowsByCategory(dao::Database& db, const RequirementPrintContext& ctx, bool byDishes) {
    std::vector<DishRow> rows;
    const QString key = byDishes ? QStringLiteral("c.id, t.id") : QStringLiteral("t.id, c.id");
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT c.id, t.id, e.id, c.cname, t.shname, e.tname, o.output1, qe.quantity "
                            "FROM day_menu_point AS dmp JOIN card_recipes AS c ON c.id = dmp.id_card_recipe %1 "
                            "JOIN quantity_eating AS qe ON qe.id_day_menu_point = dmp.id "
                            "JOIN type_eating AS t ON t.id = qe.id_type_eating "
                            "JOIN output AS o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id "
                            "WHERE dmp.id_day_menu = ?1 AND qe.quantity <> 0 ORDER BY %2, e.id, %3, dmp.id, o.id")
                 .arg(database::DishGroupJoin(database::kByDishCategory, QStringLiteral("e"), QStringLiteral("c")),
                      database::DishGroupLastSql(QStringLiteral("e")), key),
             {ctx.dayMenuId});
         !rs->eof(); rs->moveNext())
        rows.push_back(groupedRowOf(*rs, database::kByDishCategory));
    StoredRuns runs(db, ctx.dayMenuId, ctx.requirementId);
    std::map<std::pair<qint64, qint64>, int> taken;  // runs of a dish and type already shown
    for (DishRow& row : rows) row.lines = runs.linesOf(row.eaterType, row.dish, taken[{row.dish, row.eaterType}]++);
    return rows;
}

// Under grouping by meal: one row per dish, output, type and meal of the stored lines; its
// portions are the most eaters of that type among the day menu's lines of the dish at the meal.
// The lines of no known meal come last, as a group of their own.
std::vector<DishRow> rowsByMeal(dao::Database& db, const RequirementPrintContext& ctx, bool byDishes) {
    std::vector<DishRow> rows;
    const QString allowanceOnly = byDishes ? QStringLiteral("AND t.status = -1 ") : QString();
    const QString order = byDishes ? QStringLiteral("e.id, c.id, t.id") : QStringLiteral("e.id, t.id, c.id");
    const MostEaters most = MostEatersAtDishes(db, ctx.dayMenuId);
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT c.id, t.id, e.id, c.cname, t.shname, e.ename, m.output, NULL "
                            "FROM menutr_point AS m JOIN card_recipes AS c ON c.id = m.id_card %1 "
                            "JOIN type_eating AS t ON t.id = m.id_type_eating "
                            "WHERE m.IDMP IN (SELECT value FROM json_each(?1)) %2ORDER BY %3, %4, m.IDMP")
                 .arg(database::DishGroupJoin(database::kByMeal, QStringLiteral("e"), QStringLiteral("m")), allowanceOnly,
                      database::DishGroupLastSql(QStringLiteral("e")), order),
             {calc::idList(LastLineOfEachColumn(*ReadStoredLines(db, ctx.requirementId)))});
         !rs->eof(); rs->moveNext()) {
        rows.push_back(groupedRowOf(*rs, database::kByMeal));
        rows.back().portions = MostEatersOf(most, rows.back().eaterType, rows.back().dish, rows.back().group);
    }
    // Every line of the requirement in one query; a row shows the lines of its dish, type, meal
    // and output.
    LinesByMeal lines = StoredLinesByMeal(db, ctx.requirementId);
    for (DishRow& row : rows) row.lines = lines[{row.eaterType, row.dish, row.group, calc::num(row.output)}];
    return rows;
}

// The first page across's last column widened by the room the page leaves after it, as the save
// lays the pages out with the figures' widths: the pages across and where the first ends stay as
// they are. Returns whether it widened.
bool widenFirstPageAcrossLastColumn(excel::Workbook& book, excel::Worksheet& sheet) {
    SettleFigureColumns(book, sheet);
    const std::vector<std::pair<int, int>> bands = SavedColumnBands(sheet);
    if (bands.size() < 2) return false;
    const int last = bands.front().second;
    const double width = sheet.columnWidth(last).value_or(excel::Worksheet::kDefaultColumnWidth);
    const auto keeps = [&](double extra) {
        sheet.setColumnWidth(last, width + extra);
        const std::vector<std::pair<int, int>> laid = SavedColumnBands(sheet);
        return laid.size() == bands.size() && laid.front().second == last;
    };
    // The room is less than the next page's columns, which the first did not hold: a character's
    // tenth is found in a few halvings.
    double fits = 0, fails = excel::columnsWidth(sheet, bands[1].first, bands[1].second);
    while (fails - fits > 0.1) {
        const double extra = (fits + fails) / 2;
        (keeps(extra) ? fits : fails) = extra;
    }
    sheet.setColumnWidth(last, width + fits);
    return fits > 0;
}

// The pair of columns from `column`, over which a turned name stands merged in `row`, widened (never
// narrowed) to hold it on `lines` lines of its type: as wide together as one column fitted so,
// the room shared between the two.
void widenPairForLines(excel::Worksheet& sheet, int row, int column, int lines) {
    const double first = sheet.columnWidth(column).value_or(excel::Worksheet::kDefaultColumnWidth);
    const double second = sheet.columnWidth(column + 1).value_or(excel::Worksheet::kDefaultColumnWidth);
    excel::fitTurnedColumns(sheet, column, column, row, row, lines);
    const double need = sheet.columnWidth(column).value_or(first);
    sheet.setColumnWidth(column, first);
    if (need <= first + second) return;
    const double more = (need - first - second) / 2;
    sheet.setColumnWidth(column, first + more);
    sheet.setColumnWidth(column + 1, second + more);
}

// What a print before asks of the next filling: the last column of the first page across the
// heading's fields are placed for, where the save's first page ended elsewhere than planned; the
// lines each product's turned name takes at least (in the products' order; none asked: as its
// columns leave it), where the heading printed once was, with its first row, taller than a page;
// the width the dishes' names' column takes at least, where a page down held less than a third
// of the table; whether the leading columns repeat down to the dish's name only, whatever share
// of the first page across they take, where repeated as that share lets them they left the
// codes box no room beside them there, or the signatories none beside them on the last page down;
// whether the names turned beside the meals' column take a line of its width, where a page down
// parted one in more lines than its column held; whether the heading printed once goes whole to
// a page, where a page down ended among its rows.
struct Filling {
    std::optional<int> edge;
    std::vector<int> nameLines;
    std::optional<double> dishNamesWidth;
    bool fewestRepeated = false;
    bool groupLineToNames = false;
    bool headingWhole = false;
};

// Whether a page, by the rows `breaks` start pages at, prints rows of a table's heading (rows
// names..last) and none under them.
bool pageOfHeadingAlone(const std::vector<int>& breaks, int names, int last) {
    for (size_t k = 0; k < breaks.size(); ++k)
        if (breaks[k] >= names && breaks[k] <= last && k + 1 < breaks.size() && breaks[k + 1] <= last + 1) return true;
    return false;
}

// Whether the later page down that prints a table's heading (rows names..last), by the rows
// `breaks` start pages at, holds under it less of the table's rows than a third of what the
// heading leaves of its `page` points: a page down keeps that third of the table.
bool headingOverLittleTable(const excel::Worksheet& sheet, const std::vector<int>& breaks, int names, int last, double page) {
    const auto next = std::upper_bound(breaks.begin(), breaks.end(), names);
    if (next == breaks.begin() || next == breaks.end() || *next <= last) return false;
    const double heading = excel::rowsPoints(sheet, std::max(*std::prev(next), names), last);
    return excel::rowsPoints(sheet, last + 1, *next - 1) < (page - heading) / 3;
}

// The points of the table's rows from `first` on that a page's `room` holds as the save ends the
// page, `page` points in all: each row whole, and rows a page may not start in (a dish's under its
// turned name) parted at the page's end only where they are the table's first or are left a third
// of the page or more; else they move whole to the next page. The heights are read on `laid`, where
// a page may start on the `filled` sheet, whose merged areas no break has parted yet.
double rowsWithin(const excel::Worksheet& laid, const excel::Worksheet& filled, int first, double room, double page) {
    double rows = 0, taken = 0;  // all of them, those before the rows a page may not start in
    int block = first;  // the last row from which a page may start
    for (int r = first, end = excel::printedArea(laid).bottom; r <= end; ++r) {
        if (excel::innerPartingRow(filled, r)) {
            block = r;
            taken = rows;
        }
        const double row = excel::rowPoints(laid, r);
        if (rows + row > room) return block == first || room - taken >= page / 3 ? rows : taken;
        rows += row;
    }
    return rows;
}

// The most a table's heading printed once may take of a page of `page` points for the save to lay
// its first rows, from `first` on, on that page with it: their first block whole (the rows the
// merged areas from the first row take, where a page holds them), else a part of it. The save
// parts that block only where the heading leaves it a third of the page or more, and never
// inside the first row.
double headingRoom(const excel::Worksheet& sheet, int first, double page) {
    int last = first;
    for (bool grew = true; grew;) {
        grew = false;
        for (const excel::Rect& m : sheet.merges())
            if (m.top >= first && m.top <= last && m.bottom > last && excel::rowsPoints(sheet, m.top, m.bottom) <= page) {
                last = m.bottom;
                grew = true;
            }
    }
    const double block = excel::rowsPoints(sheet, first, last);
    const double parted = std::min(page * 2 / 3, page - excel::rowPoints(sheet, first));
    return std::max(block <= page ? page - block : 0, parted);
}

// The run: the sheet's rows and columns as the sections hand them on.
class ProductsForm {
public:
    ProductsForm(dao::Database& db, const RequirementPrintContext& ctx, excel::Application& app, const Filling& filling)
        : db_(db), ctx_(ctx), app_(app), s_(PrintSettings::read()), date_(menuDate(db, ctx)), edge_(filling.edge),
          nameLines_(filling.nameLines), dishNamesWidth_(filling.dishNamesWidth), fewestRepeated_(filling.fewestRepeated),
          groupLineToNames_(filling.groupLineToNames), headingWhole_(filling.headingWhole) {}

    std::vector<EaterType> types;
    std::vector<DishRow> rows;
    std::vector<PrintedProduct> products;
    std::optional<calc::CalcError> costError;

    void header();
    void eaters();
    void dishRows();
    void headings();
    void productColumns();
    void totals();
    void sums();
    void fitLeadingColumns();
    void giveGroupLineToNames();
    bool groupNamesHeld() const;
    void repeatFewerLeadingColumns();
    int firstUnrepeatedColumn() const;
    bool repeatsPastDishName() const;
    bool codesBoxOnFirstPageAcross() const;
    int faultsBesideRepeatedColumns() const;
    void holdPairFiguresInSecondColumns();
    double pairFigures(int c) const;
    bool pairHoldsFigures(int c) const;
    void holdPairFigures(int c);
    std::vector<int> partedPairs(const std::vector<std::pair<int, int>>& bands) const;
    bool holdFiguresOfPartedPairs(const std::vector<std::pair<int, int>>& bands);
    bool keepTitleDateOnOnePage(const std::vector<std::pair<int, int>>& bands);
    void widenForNameLines();
    void widenPairsForTallestNameRow();
    void signatures();
    void signaturesAgainWhereAlone();
    bool pageDownShort() const;
    bool headingPartedDown() const;
    void codesBox();
    bool keepHeadingOnFirstPageAcross();
    void placeHeadingFields(int edge);
    void keepTitleOnFirstPageAcross(int edge);
    bool alignEaterPairs(const std::vector<std::pair<int, int>>& bands);
    bool keepEaterFiguresOnTheirPages(const std::vector<std::pair<int, int>>& bands);
    bool keepEaterLabelsBeforeAPage(const std::vector<std::pair<int, int>>& bands);
    int eatersBlockEnd() const;
    std::optional<int> headingPastFirstPageAcross() const;
    std::optional<std::vector<int>> nameLinesForFirstRow() const;
    std::vector<double> dishNameWidthsForFewerLines() const;
    int dishNameColumn() const { return s_.groupByDishes() ? 4 : 5; }  // the working column 2 gone
    bool raiseFields(int edge, int lift);
    void cleanUp();

    excel::Range cell(int r, int c) const { return app_.Cells(r, c); }
    excel::Range at(const Cell& c) const { return cell(c.row, c.column); }
    excel::Range block(int r1, int c1, int r2, int c2) const { return app_.Range(app_.Cells(r1, c1), app_.Cells(r2, c2)); }
    int lastDishRow() const { return kFirstDishRow + int(rows.size()) - 1; }
    int codeRow() const { return lastDishRow() + 1; }  // R
    int totalRow() const { return codeRow() + int(types.size()) + 1 + rowsOverHeading(); }
    // The rows inserted over the heading, which move the eaters block down.
    int rowsOverHeading() const { return raisedRows_ + titleRows_; }
    int lastProductColumn() const { return 8 + 2 * int(products.size()); }  // P
    int sumStep() const { return s_.onePortion() ? 1 : 2; }  // a sum for each column, or for each pair
    const PrintSettings& settings() const { return s_; }
    const QDate& date() const { return date_; }

private:
    void sized(const excel::Range& r, const QString& size) const { r.Font().setSize(size); }
    void sized(const excel::Range& r) const { sized(r, s_.Schrif); }
    void frame(const excel::Range& r) const {
        r.Select();
        excel::SetRangeBorders(app_);
    }
    int eaterPairs();
    int singleBlock();
    void fitFramedFoot(int lastColumn);
    std::optional<double> storedCost(qint64 eaterType);
    void closeGroup(int first, int last, const DishRow& row, bool meal);

    dao::Database& db_;
    const RequirementPrintContext& ctx_;
    excel::Application& app_;
    const PrintSettings s_;
    const QDate date_;
    const std::optional<int> edge_;
    const std::vector<int> nameLines_;
    const std::optional<double> dishNamesWidth_;
    const bool fewestRepeated_;
    const bool groupLineToNames_;
    const bool headingWhole_;
    double namesRowHeight_ = excel::Worksheet::kDefaultRowHeight;  // the form's, before the names grow it
    QString number_;  // the day menu's
    int codesColumn_ = kCodesCaptionColumn;  // the codes box's captions, as the cells inserted before them move it
    int blockEnd_ = kLastTemplatePairColumn;  // the eaters block's last column
    int titleRows_ = 0;  // the rows inserted over the title's number and date for its caption
    int raisedRows_ = 0;  // the rows inserted over the heading for the fields raised above the eaters block
    StoredRequirementCosts storedCosts_{db_, ctx_};
};

void ProductsForm::header() {
    namesRowHeight_ = app_.ActiveSheet()->rowHeight(kNamesRow).value_or(namesRowHeight_);
    sized(at(kInstitution));
    sized(at(kDirector));
    const dao::RecordsetPtr inf = db_.openRecordset(QStringLiteral("SELECT naim, famdir, imdir, otchdir, okpo FROM INF"));
    if (!inf->eof()) {
        if (!inf->value(0).isNull()) {
            QString name = inf->value(0).toString();
            writeText(at(kInstitution), name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        }
        writeText(at(kDirector), NameWithInitials(inf->value(1), inf->value(2), inf->value(3)));
    }
    // The codes box stands under the approval, so that the heading keeps to the first page across.
    const int codes = kCodesCaptionColumn;
    // Its captions stand beside their values, which codesBox frames once the columns are final.
    block(7, codes, 8, codes + 1).Merge();
    cell(7, codes).setValue(QStringLiteral("ОКПО"));
    if (!inf->eof()) writeText(cell(7, codes + 2), dao::valueText(inf->value(4)));
    sized(at(kTitleDate));
    excel::writeDateCell(*app_.ActiveSheet(), kTitleDate.row, kTitleDate.column, date_);
    block(5, codes, 6, codes + 1).Merge();
    cell(5, codes).setValue(QStringLiteral("Дата"));
    block(5, codes, 8, codes).setHorizontalAlignment(excel::xlRight);
    block(5, codes, 8, codes).setVerticalAlignment(excel::xlCenter);
    sized(at(kMenuNumber));
    number_ = menuNumber(db_, ctx_);
    writeText(at(kMenuNumber), number_);
}

// The stored cost for one eater; none when it cannot be worked out (the cell stays empty and
// the first failure is shown once the sheet is filled).
std::optional<double> ProductsForm::storedCost(qint64 eaterType) {
    try {
        return storedCosts_.of(eaterType);
    } catch (const calc::CalcError& e) {
        if (!costError) costError = e;
    } catch (const dao::DaoError& e) {
        if (!costError) costError = calc::CalcError(calc::errorText(e));
    }
    return std::nullopt;
}

void ProductsForm::eaters() {
    blockEnd_ = database::MenuTypeGroupsByMeal(ctx_.dayMenuTypeStatus) ? eaterPairs() : singleBlock();
    fitFramedFoot(blockEnd_);
}

// The block's last row stands on the medium line of its frame and of the dish table's under it:
// a row of its type's height alone leaves its text touching that line. The row gets the line of
// its largest type and the room of the line.
void ProductsForm::fitFramedFoot(int lastColumn) {
    const excel::Worksheet& sheet = *app_.ActiveSheet();
    double size = 0;
    for (int c = kEatersColumn; c <= lastColumn; ++c) size = std::max(size, sheet.styleAt(kLastEatersRow, c).font.size);
    app_.Rows(kLastEatersRow).setRowHeight(excel::lineOfTypePoints(size) + kMediumLineRoom);
}

// The block of a column pair per type and one for all; returns its last column.
int ProductsForm::eaterPairs() {
    int c = kFirstPairColumn, linked = kPlannedTotal.column;
    QStringList count, plannedAll;
    std::vector<std::pair<QString, QString>> plannedPerEater;
    double storedTotal = 0, eatersTotal = 0;
    const auto room = [&] {
        if (c <= kLastTemplatePairColumn) return;
        // Cells of rows 1 to 14 only: the header right of the block moves, the dish table stays.
        for (int i = 0; i < 2; ++i) block(1, c, kLastEatersRow, c).Insert();
        linked += 2;
        if (c <= codesColumn_) codesColumn_ += 2;
    };
    const auto pairMerges = [&] {
        for (const auto& [top, bottom] : {std::pair{8, 9}, {10, 10}, {11, 12}, {13, 13}, {14, 14}}) block(top, c, bottom, c + 1).Merge();
    };
    for (dao::RecordsetPtr rs = db_.openRecordset(
             QStringLiteral("SELECT t.id, t.shname, max(qe.quantity) FROM type_eating AS t "
                            "JOIN quantity_eating AS qe ON qe.id_type_eating = t.id "
                            "JOIN day_menu_point AS dmp ON dmp.id = qe.id_day_menu_point "
                            "WHERE dmp.id_day_menu = ?1 GROUP BY t.id, t.shname ORDER BY t.id"),
             {ctx_.dayMenuId});
         !rs->eof(); rs->moveNext()) {
        printProgress();
        room();
        block(kFirstEatersRow, kEatersColumn, kFirstEatersRow + 1, c + 1).Merge();
        block(6, c, 7, c + 1).Merge();
        writeText(cell(6, c), dao::valueText(rs->value(1)));
        sized(cell(6, c));
        pairMerges();
        const double q = calc::num(rs->value(2));
        cell(8, c).setValue(q);
        sized(cell(8, c));
        count << QStringLiteral("R8C%1").arg(c);
        plannedPerEater.emplace_back(QStringLiteral("R10C%1").arg(c), QStringLiteral("R8C%1").arg(c));
        plannedAll << QStringLiteral("R13C%1").arg(c);
        const std::optional<double> p = storedCost(rs->value(0).toLongLong());
        const double v = PlannedEaterCost(db_, rs->value(0).toLongLong(), date_);
        WriteMoney(cell(10, c), v);
        printProgress(QStringLiteral("3%"));
        if (p) {
            const double all = money(q * *p);
            storedTotal += all;
            WriteMoney(cell(14, c), all);
            // The mean of the rounded total; with no eaters the cost of one stays.
            WriteMoney(cell(11, c), q != 0 ? all / q : *p);
        }
        sized(cell(14, c));
        sized(cell(11, c));
        WriteMoney(cell(13, c), q * v);
        sized(cell(13, c));
        eatersTotal += q;
        c += 2;
    }
    room();
    block(kFirstEatersRow, kEatersColumn, kFirstEatersRow + 1, c + 1).Merge();
    block(6, c, 7, c + 1).Merge();
    cell(6, c).setValue(QStringLiteral("Всего"));
    sized(cell(6, c));
    pairMerges();
    const auto sum = [](const QStringList& terms) { return QStringLiteral("=СУММ(") + terms.join(QLatin1Char(';')) + QLatin1Char(')'); };
    cell(8, c).setFormulaLocal(sum(count));
    cell(10, c).setFormulaLocal(PerPersonTotalFormula(plannedPerEater));
    cell(13, c).setFormulaLocal(sum(plannedAll));
    cell(12, linked).setFormulaLocal(QStringLiteral("=R13C%1").arg(c));
    cell(12, linked).setNumberFormat(MoneyFormat());  // "Плановая стоимость, всего:" is money
    sized(cell(12, linked));
    WriteMoney(cell(14, c), storedTotal);
    if (eatersTotal != 0) WriteMoney(cell(11, c), storedTotal / eatersTotal);
    for (const int row : {10, 13}) cell(row, c).setNumberFormat(MoneyFormat());
    sized(cell(11, c));
    frame(block(kFirstEatersRow, kEatersColumn, kLastEatersRow, c + 1));
    return c + 1;
}

// The block of one column pair for all eaters; returns its last column.
int ProductsForm::singleBlock() {
    const double q = calc::num(db_.scalar(
        QStringLiteral("SELECT sum(qq) FROM (SELECT max(qe.quantity) AS qq FROM type_eating AS t "
                       "JOIN quantity_eating AS qe ON qe.id_type_eating = t.id "
                       "JOIN day_menu_point AS dmp ON dmp.id = qe.id_day_menu_point "
                       "WHERE dmp.id_day_menu = ?1 GROUP BY t.id)"),
        {ctx_.dayMenuId}));
    const int c = kFirstPairColumn;
    block(kFirstEatersRow, kEatersColumn, kFirstEatersRow + 1, c + 1).Merge();
    for (const auto& [top, bottom] : {std::pair{6, 7}, {8, 9}, {10, 10}, {11, 12}, {13, 13}, {14, 14}}) block(top, c, bottom, c + 1).Merge();
    // "Всего" names the block's figures in their own cell, as each type does in the pairs.
    cell(6, c).setValue(QStringLiteral("Всего"));
    sized(cell(6, c));
    cell(8, c).setValue(q);
    sized(cell(8, c));
    const QVariant total = db_.scalar(QStringLiteral("SELECT sum FROM day_menu WHERE id = ?1"), {ctx_.dayMenuId});
    if (!total.isNull()) WriteMoney(cell(14, c), calc::num(total));
    if (q != 0) WriteMoney(cell(11, c), calc::num(total) / q);
    const excel::Range planned = at(kPlannedTotal);
    planned.setFormulaLocal(QStringLiteral("=R14C%1").arg(c));
    planned.setNumberFormat(MoneyFormat());
    for (const excel::Range& r : {cell(14, c), cell(11, c), planned}) sized(r);
    frame(block(kFirstEatersRow, kEatersColumn, kLastEatersRow, c + 1));
    return c + 1;
}

// A group of rows in column 4 (the meal with its id in column 3) or column 5 (the type of eaters
// or the dish), merged and turned. A type or dish of one row is written across: turned, its name
// would make its row as tall as the name is long.
void ProductsForm::closeGroup(int first, int last, const DishRow& row, bool meal) {
    const bool byDishes = s_.groupByDishes();
    const int column = meal ? 4 : 5;
    const excel::Range r = block(first, column, last, column);
    r.Merge();
    if (meal || last > first) r.setOrientation(90);
    r.setHorizontalAlignment(excel::xlCenter);
    r.setWrapText(true);  // a long name takes a second line rather than a taller group
    const excel::Range top = cell(first, column);
    sized(top);
    if (meal) {
        writeText(top, row.groupName);
        block(first, 3, last, 3).Merge();
        // The meal's id is a working value of the form: kept in the cell, never printed.
        cell(first, 3).setNumberFormat(QString::fromLatin1(excel::kHiddenFormat));
        cell(first, 3).setValue(row.group);
        return;
    }
    top.Font().setBold(byDishes);
    writeText(top, byDishes ? row.dishName : row.typeName);
}

void ProductsForm::dishRows() {
    printProgress(QStringLiteral("10%"));
    const bool byDishes = s_.groupByDishes();
    int mealStart = kFirstDishRow, subStart = kFirstDishRow;
    for (size_t k = 0; k < rows.size(); ++k) {
        const DishRow& row = rows[k];
        const int r = kFirstDishRow + int(k);
        const excel::Range name = cell(r, 6);
        name.Font().setBold(!byDishes);
        name.setWrapText(true);  // a long dish name wraps in its row instead of being cut
        sized(name);
        writeText(name, byDishes ? row.typeName : row.dishName);
        for (const auto& [column, value] : {std::pair{1, QVariant(row.dish)}, {8, row.output}, {7, row.portions}, {2, QVariant(row.eaterType)}}) {
            const excel::Range c = cell(r, column);
            sized(c);
            if (column == 7 || column == 8) c.setHorizontalAlignment(excel::xlCenter);
            c.setValue(value);
        }
        // A group closes where the next row starts another one, or at the last row.
        const bool last = k + 1 == rows.size();
        const bool mealEnds = last || rows[k + 1].group != row.group;
        const auto key = [&](const DishRow& d) { return byDishes ? d.dish : d.eaterType; };
        const bool subEnds = mealEnds || key(rows[k + 1]) != key(row);
        if (subEnds) {
            closeGroup(subStart, r, row, false);
            subStart = r + 1;
        }
        if (mealEnds) {
            closeGroup(mealStart, r, row, true);
            mealStart = r + 1;
        }
    }
}

void ProductsForm::headings() {
    const bool byDishes = s_.groupByDishes();
    const auto heading = [&](int r, int c, const QString& text) {
        const excel::Range h = cell(r, c);
        sized(h);
        h.Font().setBold(true);
        h.setHorizontalAlignment(excel::xlCenter);
        h.setValue(text);
    };
    // The headings of the narrow columns (the meal, the group, the portions and the output) are
    // turned and stand over the three heading rows: the columns stay as narrow as their contents
    // on every page across. The captions of the product rows stand over the dish's column.
    const auto turned = [&](int c, const QString& text) {
        block(15, c, 17, c).Merge();
        heading(15, c, text);
        cell(15, c).setOrientation(90);
        cell(15, c).setWrapText(true);
    };
    const QString type = QStringLiteral("Тип довольствующегося"), dish = QStringLiteral("Наименование блюда");
    if (byDishes) {
        heading(17, 6, type);
        turned(5, dish);
    } else {
        turned(5, type);
        heading(17, 6, dish);
    }
    turned(4, QStringLiteral("Прием пищи"));
    turned(7, QStringLiteral("Количество порций"));
    turned(8, QStringLiteral("Выход - вес"));
    heading(15, 6, QStringLiteral("Наименование продуктов"));
    heading(16, 6, QStringLiteral("Ед. изм."));
    const int L = lastDishRow(), R = codeRow(), n = int(types.size());
    frame(block(15, 3, L, 6));
    frame(block(15, 7, L, 8));
    block(R, 4, R, 8).Merge();
    sized(cell(R, 4));
    cell(R, 4).setHorizontalAlignment(excel::xlCenter);
    cell(R, 4).setValue(QStringLiteral("Шифр продукта"));
    const excel::Range total = cell(R + 1, 4);
    sized(total);
    total.setHorizontalAlignment(excel::xlCenter);
    total.setOrientation(90);
    total.setValue(QStringLiteral("Итого"));
    printProgress(QStringLiteral("15%"));
    for (int k = 0; k < n; ++k) {
        const int r = R + 1 + k;
        block(r, 5, r, 8).Merge();
        cell(r, 5).setHorizontalAlignment(excel::xlRight);
        sized(cell(r, 5));
        writeText(cell(r, 5), types[size_t(k)].shname);
    }
    block(R + 1, 4, R + n + 1, 4).Merge();
    // At a large size the signatures may take the totals' last rows with them, parting the caption.
    app_.ActiveSheet()->pageSetup().closingTakesLastRows = true;
    block(R + n + 1, 5, R + n + 1, 8).Merge();
    sized(cell(R + n + 1, 5));
    cell(R + n + 1, 5).setHorizontalAlignment(excel::xlRight);
    cell(R + n + 1, 5).setValue(QStringLiteral("Всего"));
    frame(block(R, 3, R + n + 1, 8));
}

void ProductsForm::productColumns() {
    const int R = codeRow(), P = lastProductColumn(), L = lastDishRow(), n = int(types.size());
    std::map<qint64, int> columnOf;
    // Across pages: the dish table on each, and each product's pair of columns whole.
    excel::PageSetup& pages = app_.ActiveSheet()->pageSetup();
    pages.printTitleColumns = std::pair{3, 8};
    // A page across that starts inside a pair holds the pair's figures in its second column.
    pages.figuresMovedOffBreaks = true;
    for (size_t k = 0; k < products.size(); ++k) {
        const PrintedProduct& p = products[k];
        const int c = kFirstProductColumn + 2 * int(k);
        columnOf[p.id] = c;
        pages.columnBlocks.emplace_back(c, c + 1);
        // As narrow as the figures allow (the save widens a column for a wider one): more products
        // on each page across. A name wraps at its words.
        app_.Columns(c, c + 1).setColumnWidth(kProductColumnWidth);
        const auto head = [&](int r1, int r2, const QString& text, const QString& size) {
            block(r1, c, r2, c + 1).Merge();
            writeText(cell(r1, c), text);
            sized(cell(r1, c), size);
            // The type the template gives the heading, past the columns it formats as well.
            cell(r1, c).Font().setName(cell(r1, kFirstProductColumn).Font().Name());
            cell(r1, c).setHorizontalAlignment(excel::xlCenter);
            cell(r1, c).setWrapText(true);
        };
        head(15, 15, p.name, s_.Schrif);
        // Turned here, not by the template alone: a long list runs past its formatted columns.
        cell(15, c).setOrientation(90);
        block(15, c, 17, c).setVerticalAlignment(excel::xlCenter);
        head(16, 17, p.unit, s_.Schrif);
        head(R, R, p.code, s_.Schrif2);
    }
    const bool two = s_.onePortion();
    if (!two)
        for (int c = kFirstProductColumn; c < P; c += 2)
            for (int r = kFirstDishRow; r <= L; ++r) block(r, c, r, c + 1).Merge();
    frame(block(15, 4, 17, std::max(P, 8)));
    if (P > 8) {
        frame(block(kFirstDishRow, kFirstProductColumn, L, P));
        frame(block(R, kFirstProductColumn, R, P));
        frame(block(R + 1, kFirstProductColumn, R + n + 1, P));
    }
    printProgress(QStringLiteral("80%"));
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = kFirstDishRow + int(k);
        for (const StoredLine& line : rows[k].lines) {
            const auto it = columnOf.find(line.product);
            if (it == columnOf.end()) continue;
            const int c = it->second;
            const excel::Range first = cell(r, c);
            sized(first);
            const excel::Range all = two ? cell(r, c + 1) : first;
            if (two) {
                first.setNumberFormat(kPortionFormat);
                first.setValue(line.kol);
                all.setHorizontalAlignment(excel::xlRight);
            }
            all.setNumberFormat(kQuantityFormat);
            all.setValue(line.kolv);
            all.Font().setBold(true);
            sized(all, s_.Schrif1);
            first.setHorizontalAlignment(excel::xlRight);
        }
    }
}

void ProductsForm::totals() {
    const int R = codeRow(), P = lastProductColumn(), n = int(types.size());
    const bool two = s_.onePortion();
    // One count of decimals a column: the grams of a portion as their column settles them, the
    // quantities for all to three decimals.
    for (int r = R + 1; r <= R + n + 1; ++r)
        for (int c = kFirstProductColumn; c <= P; c += sumStep()) {
            const bool grams = two && (c - kFirstProductColumn) % 2 == 0;
            if (!two) {
                block(r, c, r, c + 1).Merge();
                sized(cell(r, c), s_.Schrif2);
            } else {
                sized(cell(r, c), c % 2 == 0 ? s_.Schrif2 : s_.Schrif);
            }
            cell(r, c).setHorizontalAlignment(excel::xlRight);
            cell(r, c).setNumberFormat(grams ? kPortionFormat : kQuantityFormat);
        }
    printProgress(QStringLiteral("95%"));
}

// The sums under the table, written once the working column is gone and every column right of it
// stands one to the left: a sum written before would be read again, reference by reference, to
// follow its cells. Written by their addresses: thousands of references at a large kitchen.
void ProductsForm::sums() {
    const int R = codeRow(), P = lastProductColumn() - 1, n = int(types.size());
    const auto addTerm = [](QString& formula, const QString& between, int r, int c) {
        formula += formula.isEmpty() ? QStringLiteral("=") : between;
        excel::appendCellAddress(formula, r, c);
    };
    for (int k = 0; k < n; ++k)
        for (int c = kFirstProductColumn - 1; c <= P; c += sumStep()) {
            QString formula;
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].eaterType == types[size_t(k)].id) addTerm(formula, QStringLiteral(" +"), kFirstDishRow + int(i), c);
            // A type without dish rows leaves its cells empty.
            cell(R + 1 + k, c).setFormula(formula);
        }
    for (int c = kFirstProductColumn - 1; c <= P; c += sumStep()) {
        QString terms;
        for (int r = R + 1; r <= R + n; ++r) addTerm(terms, QStringLiteral("+"), r, c);
        cell(R + n + 1, c).setFormula(QStringLiteral("=SUM(") + terms.mid(1) + QLatin1Char(')'));
    }
}

// The columns repeated on every page across, as narrow as what they show: the emptied working
// columns of the ids a sliver, the turned ones two lines of type, the portions and the output
// no narrower than their figures need.
void ProductsForm::fitLeadingColumns() {
    constexpr double kSliver = 0.5, kFigure = 4.5;
    for (const int c : {1, 2}) app_.Columns(c).setColumnWidth(kSliver);
    excel::Worksheet& sheet = *app_.ActiveSheet();
    excel::fitTurnedColumns(sheet, 3, 7, 15, lastDishRow(), 2);
    excel::fitCaptionWords(sheet, {kFirstDishRow, 4, lastDishRow(), 4});  // the groups of one row, across
    // The dishes' (or the types') names wrap at their words: a long word at a large size breaks
    // inside no more.
    excel::fitCaptionWords(sheet, {kFirstDishRow, 5, lastDishRow(), 5});
    for (const int c : {6, 7})
        app_.Columns(c).setColumnWidth(std::max(kFigure, sheet.columnWidth(c).value_or(kFigure)));
    // Wider where the filling asks: the dishes' names on fewer lines, their rows lower.
    if (dishNamesWidth_) {
        const int c = dishNameColumn();
        sheet.setColumnWidth(c, std::max(*dishNamesWidth_, sheet.columnWidth(c).value_or(*dishNamesWidth_)));
    }
    if (groupLineToNames_) giveGroupLineToNames();
}

// The meals' (or the categories') column, fitted to two lines of its turned type, keeps one and
// gives the other's width to the names turned beside it (the dishes' or the types'): the pages
// across keep their widths, and a meal's short name mostly fits its rows on one line.
void ProductsForm::giveGroupLineToNames() {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    const double was = sheet.columnWidth(kGroupsColumn).value_or(excel::Worksheet::kDefaultColumnWidth);
    excel::fitTurnedColumns(sheet, kGroupsColumn, kGroupsColumn, kNamesRow, lastDishRow(), 1);
    const double given = was - sheet.columnWidth(kGroupsColumn).value_or(was);
    if (given <= 0) {
        sheet.setColumnWidth(kGroupsColumn, was);
        return;
    }
    const double names = sheet.columnWidth(kGroupNamesColumn).value_or(excel::Worksheet::kDefaultColumnWidth);
    sheet.setColumnWidth(kGroupNamesColumn, names + given);
}

// Whether the meals' column and the names turned beside it, their captions over them, show their
// turned texts in the lines their columns hold, as the save lays the sheet out.
bool ProductsForm::groupNamesHeld() const {
    const excel::Worksheet& sheet = *app_.ActiveSheet();
    const std::unique_ptr<excel::Workbook> book = SavedLayoutBook(sheet);
    const int down = rowsOverHeading();
    const excel::Rect columns{kNamesRow + down, kGroupsColumn, lastDishRow() + down, kGroupNamesColumn};
    return !book || excel::turnedTextsHeld(SavedLayoutSheet(*book, sheet), columns);
}

// At a large type the columns repeated on every page across (the meal, the dish or the type, the
// portions, the output) may fill most of a page: the first page then leaves the form's heading no
// room beside them, and each later page holds a product or two (a reader's pages across then
// differ from the save's). Where they take more than kMostRepeatedShare of what the first page
// across holds, the last of them print on the first page only, down to the dish's name (grouped
// by types, the dish's name stands after its type's). The share is measured while the products'
// columns are narrow, before their figures widen them: where the columns so repeated leave the
// codes box no room beside them on the first page across, or the signatories none beside them
// under the table's last rows, the form is filled again with all of them after the dish's name
// printed on the first page only (fewestRepeated_), their rows there the heading's.
void ProductsForm::repeatFewerLeadingColumns() {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    auto& titles = sheet.pageSetup().printTitleColumns;
    if (!titles) return;
    const std::vector<std::pair<int, int>> bands = excel::plannedColumnBands(sheet);
    if (bands.size() < 2) return;
    const double most = fewestRepeated_ ? 0 : excel::columnsWidth(sheet, bands.front().first, bands.front().second) * kMostRepeatedShare;
    const int dish = dishNameColumn();
    const int repeated = titles->second;
    while (titles->second > dish && excel::columnsWidth(sheet, titles->first, titles->second) > most) --titles->second;
    // The first page across then ends beside the eaters block, whose labels a break would cut:
    // they print whole on one page.
    if (titles->second < repeated) sheet.pageSetup().columnBlocks.emplace_back(kEatersColumn - 1, kEatersLabelLastColumn - 1);
}

// Whether a column after the dish's name repeats on every page across: one the first page may
// keep to itself.
bool ProductsForm::repeatsPastDishName() const {
    const auto titles = app_.ActiveSheet()->pageSetup().printTitleColumns;
    return titles && titles->second > dishNameColumn();
}

// Whether the codes box ends on the first page across as the save lays the pages out.
bool ProductsForm::codesBoxOnFirstPageAcross() const {
    const excel::Worksheet& sheet = *app_.ActiveSheet();
    const int end = SavedColumnBands(sheet).front().second;
    const QString caption = QString::fromUtf8(kCodesCaption);
    bool on = false;
    sheet.forEachCell({1, 1, kLastEatersRow + rowsOverHeading(), excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (cell.hasContent() && sheet.text(row, column) == caption) on = excel::shownColumns(sheet, row, column).second <= end;
    });
    return on;
}

// How many of the faults the room beside the repeated columns may leave the form, as the save
// lays the pages out: the codes box off the first page across, the signatories alone on the last
// page down.
int ProductsForm::faultsBesideRepeatedColumns() const {
    return int(!codesBoxOnFirstPageAcross()) + int(SavedPageLayout(*app_.ActiveSheet()).signaturesAlone(totalRow()));
}

// The first column the heading's fields may take: past the repeated columns, and never right of
// the eaters block's labels (the working column 2 gone).
int ProductsForm::firstUnrepeatedColumn() const {
    const auto titles = app_.ActiveSheet()->pageSetup().printTitleColumns;
    return std::min(kEatersColumn - 1, titles ? titles->second + 1 : kEatersColumn - 1);
}

// Quantities alone stand merged over their product's pair of columns, aligned right: a page across
// that starts at a pair's second column (where that saves a page) prints on it only the part of a
// figure wider than that column. Such a pair's second column takes the width its figures need
// from the first, the pair as wide as it was (wider only where the first would be left less than a
// sliver): the figures print whole on the later page and the pages across stay as many. Where the
// later pages then take one more, or still part a figure, every pair's second column holds its
// figures, so that no page across can cut one. Measured once the working column is gone, before
// the signatures and the heading take their columns.
void ProductsForm::holdPairFiguresInSecondColumns() {
    if (s_.onePortion()) return;
    excel::Worksheet& sheet = *app_.ActiveSheet();
    SettleFigureColumns(*app_.ActiveWorkbook(), sheet);
    std::vector<std::pair<int, int>> bands = SavedColumnBands(sheet);
    const size_t across = bands.size();
    // A pair so widened leaves its later page fuller, which may then start inside another pair.
    constexpr int kRounds = 3;
    for (int round = 0; round <= kRounds; ++round) {
        const std::vector<int> parted = partedPairs(bands);
        if (std::all_of(parted.begin(), parted.end(), [&](int c) { return pairHoldsFigures(c); })) {
            if (bands.size() <= across) return;
            break;
        }
        if (round == kRounds) break;
        for (const int c : parted) holdPairFigures(c);
        bands = SavedColumnBands(sheet);
    }
    for (int c = kFirstProductColumn - 1; c < lastProductColumn() - 1; c += 2) holdPairFigures(c);
}

// The width the figures of the pair from column c (its dish quantities and totals) need in its
// second column: with the padding of their right side only (textsWidth counts both).
double ProductsForm::pairFigures(int c) const {
    const excel::Worksheet& sheet = *app_.ActiveSheet();
    const int down = rowsOverHeading(), R = codeRow() + down, n = int(types.size());
    return std::max(excel::textsWidth(sheet, c, kFirstDishRow + down, lastDishRow() + down), excel::textsWidth(sheet, c, R + 1, R + n + 1)) - 0.5;
}

// Within the tenth of a character a page's edge may pass a line by: the saved widths keep whole pixels.
bool ProductsForm::pairHoldsFigures(int c) const {
    return excel::columnsWidth(*app_.ActiveSheet(), c + 1, c + 1) >= pairFigures(c) - 0.1;
}

void ProductsForm::holdPairFigures(int c) {
    if (pairHoldsFigures(c)) return;
    excel::Worksheet& sheet = *app_.ActiveSheet();
    const double pair = excel::columnsWidth(sheet, c, c + 1), need = pairFigures(c);
    sheet.setColumnWidth(c + 1, need);
    sheet.setColumnWidth(c, std::max(kPairFirstColumnLeast, pair - need));
}

// The first columns of the products' pairs a page across starts inside.
std::vector<int> ProductsForm::partedPairs(const std::vector<std::pair<int, int>>& bands) const {
    const int first = kFirstProductColumn - 1, last = lastProductColumn() - 1;
    std::vector<int> parted;
    for (size_t b = 1; b < bands.size(); ++b)
        if (bands[b].first > first && bands[b].first <= last && (bands[b].first - first) % 2 == 1) parted.push_back(bands[b].first - 1);
    return parted;
}

// The steps after the pairs were held (the signatures, the heading's fields) move the pages across,
// which may then start inside a pair whose figures its second column does not hold: the pair's
// total printed cut, half on each page. Such a pair holds them. Returns whether one was held.
bool ProductsForm::holdFiguresOfPartedPairs(const std::vector<std::pair<int, int>>& bands) {
    if (s_.onePortion()) return false;
    bool held = false;
    for (const int c : partedPairs(bands))
        if (!pairHoldsFigures(c)) {
            holdPairFigures(c);
            held = true;
        }
    return held;
}

// Each product's pair of columns widened (never narrowed) to hold its turned name on the lines
// the filling asks, and the names' row set back to the form's height, for the fitting of the rows
// to grow it to those lines. Before the figures settle their columns, which may widen a pair more.
void ProductsForm::widenForNameLines() {
    if (nameLines_.empty()) return;
    excel::Worksheet& sheet = *app_.ActiveSheet();
    // The working column 2 is gone: the pairs stand a column to the left.
    for (size_t k = 0; k < nameLines_.size() && k < products.size(); ++k)
        widenPairForLines(sheet, kNamesRow, kFirstProductColumn - 1 + 2 * int(k), nameLines_[k]);
    sheet.setRowHeight(kNamesRow, namesRowHeight_);
}

// Each product's pair of columns widened (never narrowed) a line of its name's type at a time where
// even the tallest row a row may be cannot hold the name in the lines the pair holds as a reader
// sets them: there a long name at a large size takes a line more, printed over the next pair.
// Measured on the sheet as the save lays it out, with the widths the file keeps, which the pairs
// then take; a name the save parts at a page across is fitted piece by piece there. The working
// column 2 is gone: the pairs stand a column to the left.
void ProductsForm::widenPairsForTallestNameRow() {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    const std::unique_ptr<excel::Workbook> book = SavedLayoutBook(sheet);
    if (!book) return;
    excel::Worksheet& laid = SavedLayoutSheet(*book, sheet);
    std::vector<excel::Rect> names;
    for (size_t k = 0; k < products.size(); ++k) {
        const int column = kFirstProductColumn - 1 + 2 * int(k);
        const excel::Rect pair{kNamesRow, column, kNamesRow, column + 1};
        if (laid.mergeAt(kNamesRow, column) == pair) names.push_back(pair);
    }
    if (!excel::widenTurnedAreasForTallestRow(laid, names)) return;
    for (const excel::Rect& pair : names)
        for (const int c : {pair.left, pair.right})
            if (laid.columnWidth(c) != sheet.columnWidth(c)) sheet.setColumnWidth(c, *laid.columnWidth(c));
}

void ProductsForm::cleanUp() {
    for (int r = kFirstDishRow; r <= lastDishRow(); ++r) cell(r, 1).ClearContents();
    app_.Columns(2).Delete();
    sums();
    app_.Columns(8, 9).setWrapText(true);
    // The institution's name above the eaters block runs on along its row.
    cell(kInstitution.row, kInstitution.column - 1).setWrapText(false);
    fitLeadingColumns();
    // The captions of the eaters block and of the dish table break between their words only
    // (measured where they stand now that the working column is gone); the signatures then find
    // the columns final.
    excel::Worksheet& sheet = *app_.ActiveSheet();
    excel::fitCaptionWords(sheet, {6, kEatersColumn - 1, kLastEatersRow, kEatersLabelLastColumn - 1});
    excel::fitCaptionWords(sheet, {15, 2, 17, 7});
    excel::fitCaptionWords(sheet, {15, kFirstProductColumn - 1, 17, lastProductColumn() - 1});
    repeatFewerLeadingColumns();
    widenPairsForTallestNameRow();
    widenForNameLines();
    holdPairFiguresInSecondColumns();
    signatures();
    printProgress(QStringLiteral("100%"));
    codesBox();
    // Named first: the pages planned below keep the footer's room, as the saved ones do.
    NamePages(*app_.ActiveSheet(), QStringLiteral("Меню-требование (по продуктам)"), number_, date_);
    keepHeadingOnFirstPageAcross();
    // Last: the heading's rows are as tall as its names need once the columns are final.
    RepeatHeadingWhereRoom(*app_.ActiveSheet());
    // Its names on more lines for the heading printed once to share a page with its first rows,
    // the heading goes whole to that page: the lower names' row fits the first page under the
    // eaters block, and parted there it printed the names over no units and no dish. So too where
    // the filling asks it whole: a page down ended among its rows. Asked of the heading repeated
    // too: the save may print it once, to leave the signatures fewer pages of their own, and then
    // it parted over the first dish.
    if (const auto heading = headingWhole_ ? excel::tableHeadingRows(sheet.pageSetup()) : sheet.pageSetup().headingRows;
        heading && (!nameLines_.empty() || headingWhole_))
        sheet.pageSetup().rowBlocks.push_back(*heading);
    signaturesAgainWhereAlone();
    // The pages across as the save lays them out may still start inside one of the block's pairs
    // (bands of an odd number of columns start at both parities): such a pair moves onto the
    // later page, its left neighbour a column wider; or inside its labels, which then end before
    // that page; or inside a product's pair, which then holds its figures in its second column; or
    // inside the title's date. Each may move the pages again.
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<std::pair<int, int>> bands = SavedColumnBands(sheet);
        if (!keepEaterFiguresOnTheirPages(bands) && !keepEaterLabelsBeforeAPage(bands) && !holdFiguresOfPartedPairs(bands) &&
            !keepTitleDateOnOnePage(bands))
            break;
    }
    cell(4, 13).Select();
}

// The signature block under the totals. On a sheet of one page across the roles stand over the
// narrow leading columns, their words widening them where they must. Spread over pages side by
// side, or spreading the sheet so, the block keeps its captions whole on the first page across,
// taking the columns there its texts need rather than running past the page's edge.
void ProductsForm::signatures() {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    const int top = totalRow() + 1;
    if (excel::plannedColumnBands(sheet).size() == 1) {
        const ColumnsBeforeSignatures before = ColumnsBeforeSignatureBlock(sheet);
        WriteSignatureBlock(app_, top, s_);
        const std::pair<int, int> rows = sheet.pageSetup().closingRows.value_or(std::pair{top, top});
        excel::fitCaptionWords(sheet, {rows.first, 1, rows.second, lastProductColumn()});
        if (excel::plannedColumnBands(sheet).size() == 1) return;
        TakeOffSignatureBlock(sheet, top, before);
    }
    const ColumnsBeforeSignatures before = ColumnsBeforeSignatureBlock(sheet);
    WriteFittedSignatureBlock(app_, top, s_);
    if (SignaturesWholeOnTheirPages(sheet)) return;
    // At a large size the repeated columns may leave the block fewer columns on the first page
    // across than its captions' longest words need, while the page still has room that no whole
    // pair of products takes: the last column of that page takes the room, and the block is
    // fitted again; where it still finds no place, it stands as it stood.
    TakeOffSignatureBlock(sheet, top, before);
    if (widenFirstPageAcrossLastColumn(*app_.ActiveWorkbook(), sheet)) {
        WriteFittedSignatureBlock(app_, top, s_);
        if (SignaturesWholeOnTheirPages(sheet)) return;
        TakeOffSignatureBlock(sheet, top, before);
    }
    WriteFittedSignatureBlock(app_, top, s_);
}

// Whether the rows and columns of `room` print nothing: neither a merged area nor a text over
// them, a text wrapped in its one cell (a dish's name) within that cell.
bool roomShowsNothing(const excel::Worksheet& sheet, const excel::Rect& room) {
    bool empty = true;
    sheet.forEachCell({room.top, 1, room.bottom, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!empty || (!cell.hasContent() && !sheet.mergeAt(row, column))) return;
        const auto [left, right] = PrintedColumns(sheet, row, column);
        empty = left > room.right || right < room.left;
    });
    return empty;
}

// Whether a page across of `bands` prints nothing of the form above its signatures, under row
// `tableEnd`: the block parted over the pages across while the heading's fields still stood on the
// last of them, those fields since moved onto the first, leaves its last part a page across of
// its own, every page of it without a figure.
bool signaturesAloneAcross(const excel::Worksheet& sheet, const std::vector<std::pair<int, int>>& bands, int tableEnd) {
    return std::any_of(bands.begin(), bands.end(), [&](const std::pair<int, int>& band) {
        return roomShowsNothing(sheet, {1, band.first, tableEnd, band.second});
    });
}

// The rows the heading's fields took over the heading, and the heading printed once, move the
// pages down the block was fitted for: where the signatures then stand alone on the last page
// down, or on a page across, they are fitted again for the pages as they now fall, as the block
// that ends the form: the heading's fields have their place, and only the small moves of a page
// across's end below follow, so a part may widen a page's last column and the parting may take
// the larger scale its texts set.
void ProductsForm::signaturesAgainWhereAlone() {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    if (!sheet.pageSetup().closingRows) return;
    const SavedPages laid = SavedPageLayout(sheet);
    // Fitted for the pages across as they fell before the heading took its place, a text of the
    // block may now run over a page's edge: fitted again, it prints whole.
    const bool alone = laid.signaturesAlone(totalRow()) || signaturesAloneAcross(sheet, laid.bands, totalRow());
    if (!alone && SignaturesWholeOnTheirPages(sheet)) {
        // Kept whole with the totals, the block may take them onto a page down of their own and
        // leave the page above short of a third: laid again (parted over the pages across), it
        // may stand with them on that page.
        if (pageDownShort()) {
            SignaturesLaidAgain(app_, s_, totalRow());
            RepeatHeadingWhereRoom(sheet);
        }
        return;
    }
    const int top = totalRow() + 1;
    // The columns as they are now: the heading's fields placed over them stay.
    TakeOffSignatureBlock(sheet, top, ColumnsBeforeSignatureBlock(sheet));
    WriteFittedSignatureBlock(app_, top, s_, true);
    RepeatHeadingWhereRoom(sheet);
}

// Whether a page down after the first, as the save lays the sheet out, holds less than a third of
// what it leaves the table's rows, from the first dish to the signatures.
bool ProductsForm::pageDownShort() const {
    const excel::PageSetup& p = app_.ActiveSheet()->pageSetup();
    const auto heading = excel::tableHeadingRows(p);
    return heading && PageDownShortOfAThird(*app_.ActiveSheet(), heading->first, heading->second + 1);
}

// Whether a page down, as the save lays the sheet out, ends among the rows of the table's heading
// (printed once or repeated) and the next starts with their rest: the heading's first rows at the
// page's foot, with no dish under them.
bool ProductsForm::headingPartedDown() const {
    const auto heading = excel::tableHeadingRows(app_.ActiveSheet()->pageSetup());
    if (!heading) return false;
    return SavedPageLayout(*app_.ActiveSheet()).pageStartsWithin(heading->first + 1, heading->second);
}

// The codes box, once the columns are final: "Коды" over a framed column of values, the date
// beside "Дата" and the OKPO beside "ОКПО", each over its caption's two rows and as wide as the
// date needs.
void ProductsForm::codesBox() {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    // The working column 2 is gone: the box stands a column to the left.
    const int captions = codesColumn_ - 1, values = captions + 2;
    constexpr int kDateRow = kCodesRow + 1, kOkpoRow = kCodesRow + 3, kLastRow = kCodesRow + 4;
    for (int row = kCodesRow; row <= kLastRow; ++row)
        if (const auto m = sheet.mergeAt(row, values)) sheet.unmerge(*m);
    // The template's line over the captions: the box draws its own.
    sheet.applyStyle({kDateRow, captions, kDateRow, values - 1}, [](excel::Style& s) { s.borders[excel::SideTop] = {}; });
    sheet.merge({kDateRow, values, kOkpoRow - 1, values});
    excel::writeDateCell(sheet, kDateRow, values, date_);
    const int right = sheet.mergeAt(kDateRow, values).value_or(excel::Rect{kDateRow, values, kDateRow, values}).right;
    for (const int row : {kCodesRow, kOkpoRow}) {
        const int bottom = row == kCodesRow ? row : kLastRow;
        if (right > values || bottom > row) sheet.merge({row, values, bottom, right});
    }
    const excel::Range box = block(kCodesRow, values, kLastRow, right);
    box.setHorizontalAlignment(excel::xlCenter);
    box.setVerticalAlignment(excel::xlCenter);
    excel::SetRangeBorders(box);
}

// How far the cells of the heading's rows (1 to lastRow) from column `first` on may move left: the columns
// between what the cells left of them show (a merged area, a text as far as it runs) and what they
// show (a text aligned right as far as it runs leftwards), in the row where they are fewest;
// negative where a text of theirs already runs into another's cell.
int roomLeftOf(const excel::Worksheet& sheet, int first, int lastRow) {
    int room = first - 1;
    for (int row = 1; row <= lastRow; ++row) {
        int movedFrom = first, othersTo = 0;
        const auto meet = [&](int column, int left, int right) {
            if (column >= first) movedFrom = std::min(movedFrom, left);
            else othersTo = std::max(othersTo, right);
        };
        for (const excel::Rect& m : sheet.merges())
            if (m.top <= row && row <= m.bottom) meet(m.left, m.left, m.right);
        sheet.forEachCell({row, 1, row, excel::kMaxColumns}, [&](int, int column, const excel::Cell& cell) {
            if (!cell.hasContent() || sheet.mergeAt(row, column)) return;
            const auto [left, right] = excel::shownColumns(sheet, row, column);
            meet(column, left, right);
        });
        room = std::min(room, movedFrom - othersTo - 1);
    }
    return room;
}

// The rows of the codes box raised: "Коды", the date and the OKPO, each on one.
constexpr int kRaisedRows = 3;

// The cell at (row, column) of a block taken off the sheet set at (toRow, toColumn), aligned as
// given, without lines of its own; its formula, if any, reads the cells it read.
void placeTaken(excel::Worksheet& sheet, const excel::CopiedBlock& taken, int row, int column, int toRow, int toColumn, int alignment) {
    excel::CopiedBlock one;
    one.source = {toRow, toColumn, toRow, toColumn};
    for (const auto& [offset, cell] : taken.cells)
        if (offset == std::pair{row - taken.source.top, column - taken.source.left}) one.cells.emplace_back(std::pair{0, 0}, cell);
    sheet.paste(one, toRow, toColumn);
    sheet.applyStyle({toRow, toColumn, toRow, toColumn}, [&](excel::Style& s) {
        s.borders = {};
        s.horizontalAlignment = alignment;
        s.verticalAlignment = excel::xlCenter;
        s.wrapText = false;
    });
}

// Where the raised fields go, by rows counted from the sheet's first: the approval's caption, the
// director (beside it, or under it where the row is too short for both), the legend under him,
// the planned cost of all's caption and its value (beside it, or under it), and the codes box's
// first of three rows. Fields of one row stand side by side, right to left: the box, the planned
// cost, the approval or its legend.
struct RaisedRows {
    int approval, director, legend, plannedCaption, planned, box;
};
// In order of the rows they take: beside the box in the rows of the approval and the title; the
// planned cost in the legend's row; in a row of its own under them; everything in rows of its own;
// then the director under the approval and the planned cost under its caption, beside the box or
// over it.
constexpr RaisedRows kRaisedLayouts[] = {{1, 1, 2, 3, 3, 1}, {1, 1, 2, 2, 2, 1}, {1, 1, 2, 4, 4, 1}, {1, 1, 2, 3, 3, 4},
                                         {1, 2, 3, 4, 4, 1}, {1, 2, 3, 4, 4, 5}, {1, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}};
// The most rows a layout takes, as many as may be inserted over the heading to make room for it.
constexpr int kMostRaisedRows = 8;

// The fields right of the eaters block (the approval, the codes box, the planned cost of all)
// taken up above it, ending with the first page across at column `edge`: the codes box
// ("Коды", the date, the OKPO, each on one row) at the edge, the other fields aligned right before
// it or over it as the first layout that finds its rows empty places them (kRaisedLayouts).
// `lift` rows inserted over the heading move the fields down by as many and leave the rows they go
// to empty. Returns whether a layout had the room; else the fields stay where they were (the
// title's date narrowed to its width).
bool ProductsForm::raiseFields(int edge, int lift) {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    // The working column 2 is gone: the fields stand a column to the left.
    const int captions = codesColumn_ - 1, values = captions + 2;
    // Where the fields stand now.
    const int under = lift + titleRows_;  // the rows inserted over the fields under the title
    const int fromCodes = kCodesRow + under, fromDate = fromCodes + 1, fromOkpo = fromCodes + 3, fromDirector = kDirector.row + lift;
    const int fromLegend = fromDirector + 1, fromPlanned = kPlannedTotal.row + under;
    const double valuesWidth = excel::textsWidth(sheet, values, fromCodes, fromOkpo);
    const double captionsWidth = excel::textsWidth(sheet, captions, fromDate, fromOkpo);
    const double plannedWidth = excel::textsWidth(sheet, values, fromPlanned, fromPlanned);
    const double directorWidth = excel::textsWidth(sheet, values, fromDirector, fromDirector);
    const double approvalWidth = excel::textsWidth(sheet, captions + 1, fromDirector, fromDirector);
    const double legendWidth = excel::textsWidth(sheet, values, fromLegend, fromLegend);
    const double legendWord = excel::longestWordWidth(sheet.text(fromLegend, values), sheet.styleAt(fromLegend, values).font) + 1;
    const double plannedCaptionWidth = excel::textsWidth(sheet, captions + 1, fromPlanned, fromPlanned);
    const double plannedCaptionWord =
        excel::longestWordWidth(sheet.text(fromPlanned, captions + 1), sheet.styleAt(fromPlanned, captions + 1).font) + 1;
    const int right = std::max(values, sheet.mergeAt(fromDate, values).value_or(excel::Rect{fromDate, values, fromDate, values}).right);
    const excel::Rect fields{1 + lift, captions, kLastEatersRow + under, right};
    const excel::CopiedBlock taken = sheet.copy(fields);
    excel::clearBlock(sheet, fields);

    // The box's values and captions end with the page; everything right of the repeated columns,
    // over nothing else of its row (the institution, the title).
    const int box = excel::firstColumnFor(sheet, edge, valuesWidth);
    const int boxCaptions = excel::firstColumnFor(sheet, box - 1, captionsWidth);
    struct Place {
        // The last column left to the approval, the director or the legend; the planned cost's
        // first and last columns; the director's first; the planned cost's caption's last column
        // and its first where it is wrapped at its words (0 where it keeps one line); the
        // legend's first where it is wrapped.
        int end = 0, planned = 0, plannedEnd = 0, director = 0, captionLast = 0, wrappedCaption = 0, wrappedLegend = 0;
    };
    // wrap: the planned cost's caption and the legend may wrap at their words where a line is
    // longer than the columns left to it.
    const int leftmost = firstUnrepeatedColumn();
    // The first column of a text ending at `last`, on one line or, where `wrap` allows and the
    // line is longer than the columns left to it, wrapped at its words; `wrapped` set to that
    // column then.
    const auto textFrom = [&](int last, double line, double word, bool wrap, int& wrapped) {
        const int from = excel::firstColumnFor(sheet, last, line);
        if (!wrap || from >= leftmost) return from;
        wrapped = std::max(leftmost, excel::firstColumnFor(sheet, last, word));
        return excel::columnsWidth(sheet, wrapped, last) < word ? 0 : wrapped;
    };
    const auto placeIn = [&](const RaisedRows& rows, int row, bool wrap) -> std::optional<Place> {
        Place p;
        p.end = rows.box <= row && row < rows.box + kRaisedRows ? boxCaptions - 1 : edge;
        int from = p.end + 1;
        if (row == rows.planned) {
            p.plannedEnd = p.end;
            from = p.planned = excel::firstColumnFor(sheet, p.end, plannedWidth);
            p.end = from - 1;
        }
        if (row == rows.plannedCaption) {
            p.captionLast = p.end;
            from = textFrom(p.end, plannedCaptionWidth, plannedCaptionWord, wrap, p.wrappedCaption);
            p.end = from - 1;
        }
        if (row == rows.approval && row == rows.director) {
            p.director = excel::firstColumnFor(sheet, p.end, directorWidth);
            from = excel::firstColumnFor(sheet, p.director - 1, approvalWidth);
        } else if (row == rows.approval) {
            from = excel::firstColumnFor(sheet, p.end, approvalWidth);
        } else if (row == rows.director) {
            p.director = from = excel::firstColumnFor(sheet, p.end, directorWidth);
        } else if (row == rows.legend) {
            from = textFrom(p.end, legendWidth, legendWord, wrap, p.wrappedLegend);
        }
        from = std::min(from, rows.box <= row && row < rows.box + kRaisedRows ? boxCaptions : edge + 1);
        if (from < leftmost || !excel::roomIsEmpty(sheet, row, row, from, edge)) return std::nullopt;
        return p;
    };
    // The title's date keeps no more of its row than it needs.
    excel::narrowMergeToText(sheet, kMenuNumber.row + under, kTitleDate.column - 1);
    const RaisedRows* chosen = nullptr;
    std::map<int, Place> at;
    // Every layout of captions on one line before any of a wrapped one.
    for (const bool wrap : {false, true})
        for (const RaisedRows& rows : kRaisedLayouts) {
            if (chosen) break;
            at.clear();
            const int last = std::max({rows.director, rows.legend, rows.planned, rows.plannedCaption, rows.box + kRaisedRows - 1});
            for (int row = 1; row <= last; ++row)
                if (const auto p = placeIn(rows, row, wrap)) at[row] = *p;
            if (int(at.size()) == last) chosen = &rows;
        }
    if (!chosen) {
        sheet.paste(taken, fields.top, fields.left);
        return false;
    }
    const auto place = [&](Cell from, Cell to, int alignment) { placeTaken(sheet, taken, from.row, from.column, to.row, to.column, alignment); };
    const Place& director = at[chosen->director];
    place({fromDirector, values}, {chosen->director, director.end}, excel::xlRight);
    const int approvalEnd = chosen->approval == chosen->director ? director.director - 1 : at[chosen->approval].end;
    place({fromDirector, captions + 1}, {chosen->approval, approvalEnd}, excel::xlRight);
    // A text ending at `last`, on one line, or from `wrapped` on, wrapped at its words.
    const auto placeText = [&](Cell from, int row, int last, int wrapped) {
        if (wrapped == 0) {
            place(from, {row, last}, excel::xlRight);
            return;
        }
        place(from, {row, wrapped}, excel::xlRight);
        const excel::Rect lines{row, wrapped, row, last};
        if (lines.right > lines.left) sheet.merge(lines);
        sheet.applyStyle(lines, [](excel::Style& st) { st.wrapText = true; });
    };
    const Place& legend = at[chosen->legend];
    placeText({fromLegend, values}, chosen->legend, legend.end, legend.wrappedLegend);
    const Place& planned = at[chosen->planned];
    place({fromPlanned, values}, {chosen->planned, planned.planned}, excel::xlRight);
    const Place& caption = at[chosen->plannedCaption];
    placeText({fromPlanned, captions + 1}, chosen->plannedCaption, caption.captionLast, caption.wrappedCaption);
    if (planned.plannedEnd > planned.planned) sheet.merge({chosen->planned, planned.planned, chosen->planned, planned.plannedEnd});
    const int boxRows[] = {fromCodes, fromDate, fromOkpo};
    for (int k = 0; k < kRaisedRows; ++k) {
        const int row = chosen->box + k;
        place({boxRows[k], values}, {row, box}, excel::xlCenter);
        if (boxRows[k] != fromCodes) place({boxRows[k], captions}, {row, box - 1}, excel::xlRight);
        if (edge > box) sheet.merge({row, box, row, edge});
    }
    excel::SetRangeBorders(block(chosen->box, box, chosen->box + kRaisedRows - 1, edge));
    return true;
}

// The eaters block's pairs of columns start a column after the products' pairs, under its labels'
// five columns: a page across that starts with a product's pair parts a pair of the block, its
// figure cut. Where a page does, the labels give up their last column, the pairs start with the
// products' and an empty column after the block keeps the fields right of it where they stand.
// Returns whether the block moved.
bool ProductsForm::alignEaterPairs(const std::vector<std::pair<int, int>>& bands) {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    // The working column 2 is gone: the block stands a column to the left.
    const int labelsLast = kEatersLabelLastColumn - 1, end = blockEnd_ - 1;
    const bool parted = std::any_of(bands.begin() + 1, bands.end(), [&](const std::pair<int, int>& band) {
        return band.first > labelsLast + 1 && band.first <= end && (band.first - labelsLast) % 2 == 0;
    });
    if (!parted) return false;
    // The rows inserted over the heading move the block down.
    const int down = rowsOverHeading(), top = kFirstEatersRow + down, bottom = kLastEatersRow + down;
    sheet.deleteCells({top, labelsLast, bottom, labelsLast}, false);
    sheet.insertCells({top, end, bottom, end}, false);
    excel::clearBlock(sheet, {top, end, bottom, end});
    // The labels' words in their four columns.
    excel::fitCaptionWords(sheet, {kEaterNamesRow + down, kEatersColumn - 1, bottom, labelsLast - 1});
    return true;
}

// Each area of the eaters block (the labels, a pair of columns per type, the one for all) prints
// on one page across: where a page starts inside one, its cells in the block's rows move right
// onto that page, the area before it takes the columns they leave, and as many empty columns
// after the block go, so that the fields right of it stay where they are. Where the block has no
// empty columns after it, it stays as it is. Returns whether an area moved.
bool ProductsForm::keepEaterFiguresOnTheirPages(const std::vector<std::pair<int, int>>& bands) {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    const int down = rowsOverHeading(), top = kFirstEatersRow + down, bottom = kLastEatersRow + down;
    // The areas' names stand merged over their columns, as every row of the block is.
    const int names = kEaterNamesRow + down, labels = kEatersColumn - 1;
    bool moved = false;
    for (size_t b = 1; b < bands.size(); ++b) {
        const int at = bands[b].first;
        const auto area = sheet.mergeAt(names, at);
        if (!area || area->left >= at || area->left <= labels) continue;
        const int by = at - area->left, end = eatersBlockEnd();
        if (!excel::roomIsEmpty(sheet, top, bottom, end + 1, end + by)) return moved;
        sheet.deleteCells({top, end + 1, bottom, end + by}, false);
        sheet.insertCells({top, area->left, bottom, at - 1}, false);
        excel::clearBlock(sheet, {names, area->left, bottom, at - 1});
        // The area before takes the columns left.
        std::vector<excel::Rect> before;
        for (const excel::Rect& m : sheet.merges())
            if (m.top >= names && m.bottom <= bottom && m.left >= labels && m.right == area->left - 1) before.push_back(m);
        for (excel::Rect m : before) {
            sheet.unmerge(m);
            m.right = at - 1;
            sheet.merge(m);
        }
        moved = true;
    }
    if (moved) excel::SetRangeBorders(block(top, labels, bottom, eatersBlockEnd()));
    return moved;
}

// The eaters block's labels stand merged over their columns, each in its rows: a page across that
// starts inside them leaves a label the part before it where that part holds it in its rows (the
// save keeps a caption whole on one part), and a label of one row too long for that part is cut
// at the page's edge. Where a page starts there, every label ends before it, wrapped at its words:
// the save grows its rows to its lines. Returns whether the labels were narrowed.
bool ProductsForm::keepEaterLabelsBeforeAPage(const std::vector<std::pair<int, int>>& bands) {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    const int down = rowsOverHeading(), names = kEaterNamesRow + down, bottom = kLastEatersRow + down, labels = kEatersColumn - 1;
    const auto area = sheet.mergeAt(names, labels);
    if (!area || area->left != labels || bands.size() < 2) return false;
    const auto page = std::find_if(bands.begin() + 1, bands.end(), [&](const std::pair<int, int>& band) {
        return band.first > labels && band.first <= area->right;
    });
    if (page == bands.end()) return false;
    const int last = page->first - 1;
    std::vector<excel::Rect> parted;
    for (const excel::Rect& m : sheet.merges())
        if (m.top >= names && m.bottom <= bottom && m.left == labels && m.right > last) parted.push_back(m);
    for (excel::Rect m : parted) {
        sheet.unmerge(m);
        m.right = last;
        if (m.right > m.left || m.bottom > m.top) sheet.merge(m);
        sheet.applyStyle({m.top, m.left, m.top, m.left}, [](excel::Style& st) { st.wrapText = true; });
    }
    return !parted.empty();
}

// The eaters block's last column: its areas stand side by side from the labels on, each merged
// over its columns in the row of their names.
int ProductsForm::eatersBlockEnd() const {
    const excel::Worksheet& sheet = *app_.ActiveSheet();
    const int names = kEaterNamesRow + rowsOverHeading();
    int end = kEatersColumn - 2;
    while (const auto area = sheet.mergeAt(names, end + 1)) end = area->right;
    return end;
}

// The first page across's last column as the save lays the pages out, where a text of the
// heading (the title, the approval, the codes box, the planned cost of all) shows past it: placing
// the fields made the heading narrower and the sheet print larger, its first page ending earlier
// than they were placed for; or the repeated columns filled the first page as planned, which
// left the fields no room, and the save's first page holds more. The institution's name, which
// runs on along its row, and the eaters block, whose figures keep to their pages by themselves,
// are not asked.
std::optional<int> ProductsForm::headingPastFirstPageAcross() const {
    const excel::Worksheet& sheet = *app_.ActiveSheet();
    const std::vector<std::pair<int, int>> bands = SavedColumnBands(sheet);
    if (bands.size() < 2) return std::nullopt;
    const int end = bands.front().second, down = rowsOverHeading(), top = kFirstEatersRow + down;
    const int labels = kEatersColumn - 1, blockEnd = eatersBlockEnd();
    const Cell institution{kInstitution.row + raisedRows_, kInstitution.column - 1};
    bool past = false;
    sheet.forEachCell({1, 1, kLastEatersRow + down, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent() || (row == institution.row && column == institution.column)) return;
        if (row >= top && labels <= column && column <= blockEnd) return;
        if (!sheet.text(row, column).trimmed().isEmpty() && excel::shownColumns(sheet, row, column).second > end) past = true;
    });
    if (!past) return std::nullopt;
    return end;
}

// The names of the pairs from column `first` that the save parted at its breaks across joined
// again over their pairs: the save lays the heading's rows before it parts them, and a part of a
// single column asked the row a name's whole length, as tall as a row may be on any lines tried.
void joinPartedNames(excel::Worksheet& laid, int names, int first, size_t pairs) {
    for (size_t k = 0; k < pairs; ++k) {
        const int column = first + 2 * int(k);
        const excel::Rect pair{names, column, names, column + 1};
        if (laid.mergeAt(names, column) == pair) continue;
        for (const int c : {column, column + 1})
            if (const auto part = laid.mergeAt(names, c)) laid.unmerge(*part);
        laid.cellForWrite(names, column + 1).value = QVariant();
        laid.merge(pair);
    }
}

// The products' turned names tried on more lines on a copy of the sheet laid out as the save lays
// it: each try widens the pairs from the widths as laid and lays the heading's rows anew.
class NameLinesTrial {
public:
    // names..last: the heading's rows, the names' row first; first: the first pair's first column.
    NameLinesTrial(excel::Worksheet& laid, int names, int last, int first, size_t pairs)
        : laid_(laid), names_(names), last_(last), first_(first) {
        joinPartedNames(laid, names, first, pairs);
        for (size_t k = 0; k < pairs; ++k) {
            const int column = first + 2 * int(k);
            lengths_.push_back(excel::textWidthInCharacters(laid.text(names, column), laid.styleAt(names, column).font));
        }
        for (int c = first; c < first + 2 * int(pairs); ++c) widths_[c] = laid.columnWidth(c).value_or(excel::Worksheet::kDefaultColumnWidth);
        for (int r = names; r <= last; ++r) heights_[r] = excel::rowPoints(laid, r);
    }

    // Each name's lines where a line takes at most `perLine` characters.
    std::vector<int> linesAt(double perLine) const {
        std::vector<int> lines;
        for (const double length : lengths_) lines.push_back(std::max(1, int(std::ceil(length / perLine - 1e-9))));
        return lines;
    }

    // The characters a line may take, most first: each name's length on one line up to the most,
    // no name on more lines than kMostNameLines.
    std::vector<double> choices() const {
        const double fewest = *std::max_element(lengths_.begin(), lengths_.end()) / kMostNameLines;
        std::vector<double> perLine;
        for (const double length : lengths_)
            for (int lines = 1; lines <= kMostNameLines; ++lines)
                if (length / lines >= fewest) perLine.push_back(length / lines);
        std::sort(perLine.begin(), perLine.end(), std::greater<>());
        perLine.erase(std::unique(perLine.begin(), perLine.end()), perLine.end());
        return perLine;
    }

    // The heading's height with the names so: its other rows grow where the turned captions over
    // them need more than the shorter names' row leaves.
    double headingHeight(double perLine) {
        for (const auto& [c, width] : widths_) laid_.setColumnWidth(c, width);
        for (const auto& [r, height] : heights_) laid_.setRowHeight(r, height);
        const std::vector<int> lines = linesAt(perLine);
        for (size_t k = 0; k < lines.size(); ++k) widenPairForLines(laid_, names_, first_ + 2 * int(k), lines[k]);
        laid_.setRowHeight(names_, excel::Worksheet::kDefaultRowHeight);
        excel::fitTextHeights(laid_, names_, last_);
        return excel::rowsPoints(laid_, names_, last_);
    }

private:
    excel::Worksheet& laid_;
    const int names_, last_, first_;
    std::vector<double> lengths_;  // each name's on one line, in characters
    std::map<int, double> widths_, heights_;  // as laid
};

// Where the table's heading printed once is, with its first rows, taller than a page, so that a
// page prints heading rows alone, or over less than a third of the table's rows it leaves room
// for: the lines each product's turned name takes for the heading and its first rows (that third)
// to share a page, as the save lays them out. The names take as few as do, the longest on the
// most: each line in no more characters than the others' (each line widens its pair, and every
// page across prints the heading). None where no page holds the heading so, or no names' lines up
// to the most make room for its first rows.
std::optional<std::vector<int>> ProductsForm::nameLinesForFirstRow() const {
    const excel::Worksheet& sheet = *app_.ActiveSheet();
    const auto heading = sheet.pageSetup().headingRows;
    if (!heading || products.empty()) return std::nullopt;
    const std::unique_ptr<excel::Workbook> copy = SavedLayoutBook(sheet);
    if (!copy) return std::nullopt;
    excel::Worksheet& laid = SavedLayoutSheet(*copy, sheet);
    const int names = heading->first, last = heading->second;
    const excel::PageSetup& p = laid.pageSetup();
    const double page = excel::pageRowPoints(laid, p.zoom / 100.0);
    // A page of the heading over less than a third of the table's rows it leaves room for asks
    // the names' lines that leave that third.
    const bool little = !pageOfHeadingAlone(p.rowBreaks, names, last);
    if (little && !headingOverLittleTable(laid, p.rowBreaks, names, last, page)) return std::nullopt;
    const double room = headingRoom(laid, last + 1, page);
    // The working column 2 is gone: the pairs stand a column to the left.
    NameLinesTrial trial(laid, names, last, kFirstProductColumn - 1, products.size());
    const std::vector<double> perLine = trial.choices();
    const auto fits = [&](double chars) {
        const double height = trial.headingHeight(chars);
        return height <= room && (!little || rowsWithin(laid, sheet, last + 1, page - height, page) >= (page - height) / 3);
    };
    if (perLine.empty() || !fits(perLine.back())) return std::nullopt;
    // The heading is lower as a line takes fewer characters: the most that still fit.
    std::vector<int> lines = trial.linesAt(*std::partition_point(perLine.begin(), perLine.end(), [&](double chars) { return !fits(chars); }));
    for (size_t k = 0; k < lines.size() && k < nameLines_.size(); ++k) lines[k] = std::max(lines[k], nameLines_[k]);
    if (lines == nameLines_) return std::nullopt;
    return lines;
}

// The widths of a column of names written upwards, `now` characters wide, at which they take a
// line more than it holds now, then two more and so on: a dish's name spans its rows, and on more
// lines it is shorter, those rows lower.
std::vector<double> turnedNameWidthsForMoreLines(double size, double now) {
    int lines = 1;
    while (excel::turnedColumnWidth(size, lines + 1) <= now + kWidthFound) ++lines;
    std::vector<double> widths;
    for (int more = 1; more <= kMoreTurnedLinesTries; ++more) widths.push_back(excel::turnedColumnWidth(size, lines + more));
    return widths;
}

// The widths of the dishes' names' column (characters) at which the names written across it, each
// in a row of the table, take a line fewer at most than the most they take now, then two fewer:
// each lowers the tallest of their rows. Names written upwards take more lines in them instead
// (turnedNameWidthsForMoreLines). None where no name wraps.
std::vector<double> ProductsForm::dishNameWidthsForFewerLines() const {
    const excel::Worksheet& sheet = *app_.ActiveSheet();
    const int column = dishNameColumn(), down = rowsOverHeading();
    std::vector<std::pair<QString, excel::FontStyle>> names;
    double widest = 0, turned = 0;  // turned: the largest type of a name written upwards
    for (int r = kFirstDishRow + down; r <= lastDishRow() + down; ++r) {
        const excel::Style& style = sheet.styleAt(r, column);
        const excel::Rect area = sheet.mergeAt(r, column).value_or(excel::Rect{r, column, r, column});
        const QString text = sheet.text(r, column);
        if (text.isEmpty() || !style.wrapText || area.top != r || area.right != column) continue;
        if (style.orientation != 0) {
            turned = std::max(turned, style.font.size);
            continue;
        }
        names.emplace_back(text, style.font);
        widest = std::max(widest, excel::textWidthInCharacters(text, style.font));
    }
    // As the rows are fitted to their texts: the lines of the whole text's width or of its words.
    const auto most = [&](double width) {
        int lines = 1;
        for (const auto& [text, font] : names)
            lines = std::max({lines, excel::wrappedLines(text, font, width), excel::wordWrappedLines(text, font, width)});
        return lines;
    };
    const double now = excel::columnsWidth(sheet, column, column);
    if (names.empty() && turned > 0) return turnedNameWidthsForMoreLines(turned, now);
    const int lines = most(now);
    std::vector<double> widths;
    for (int fewer = 1; fewer <= kFewerLinesTries && lines - fewer >= 1; ++fewer) {
        // Wide enough for the longest on one line and its padding, the names take one line each.
        double narrow = now, wide = std::max(now, widest + 2);
        if (most(wide) > lines - fewer) break;
        while (wide - narrow > kWidthFound) {
            const double width = (narrow + wide) / 2;
            (most(width) <= lines - fewer ? wide : narrow) = width;
        }
        widths.push_back(wide);
    }
    return widths;
}

// The title's date after "на", where the title found no room on the first page across, stands
// where it stood and a later page across may start inside the columns it prints over: it would
// print cut, half on each page. It moves right onto that page, over the empty cells of its row
// there, where the page holds it. Returns whether it moved.
bool ProductsForm::keepTitleDateOnOnePage(const std::vector<std::pair<int, int>>& bands) {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    std::optional<excel::Rect> date;
    sheet.forEachCell({1, 1, kFirstDishRow - 1 + rowsOverHeading(), excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (date || !cell.hasContent() || sheet.text(row, column) != QStringLiteral("на")) return;
        const int after = excel::shownColumns(sheet, row, column).second + 1;
        if (sheet.value(row, after).typeId() == QMetaType::QDate) date = excel::Rect{row, after, row, excel::shownColumns(sheet, row, after).second};
    });
    if (!date) return false;
    for (const auto& band : bands) {
        const int at = band.first;
        if (at <= date->left || at > date->right) continue;
        const double width = excel::textsWidth(sheet, date->left, date->top, date->top);
        const int right = excel::lastColumnFor(sheet, at, width, band.second);
        if (excel::columnsWidth(sheet, at, right) < width ||
            !excel::roomIsEmpty(sheet, date->top, date->top, date->right + 1, right))
            return false;
        const excel::CopiedBlock taken = sheet.copy({date->top, date->left, date->top, date->left});
        if (sheet.mergeAt(date->top, date->left)) sheet.unmerge(*sheet.mergeAt(date->top, date->left));
        excel::clearBlock(sheet, *date);
        placeTaken(sheet, taken, date->top, date->left, date->top, at, excel::xlLeft);
        if (right > at) sheet.merge({date->top, at, date->top, right});
        return true;
    }
    return false;
}

// The title with the day menu's number and its date ends on the first page across at column
// `edge`, each part shown whole: where its date runs past the edge or the number under "на", the
// parts are laid anew from the right, the date ending at the edge, "на" and the number each as
// wide as it needs before it, the caption over the columns left between the repeated ones and
// the number, wrapped at its words where they are fewer than its line needs. Where those columns
// cannot hold its longest word, the caption takes a row of its own over the others, inserted for
// it; where even that finds no room, the title stays as it is.
void ProductsForm::keepTitleOnFirstPageAcross(int edge) {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    // The working column 2 is gone: the title stands a column to the left.
    const int row = kMenuNumber.row, caption = kMenuNumber.column - 2, number = caption + 1, on = number + 1, date = kTitleDate.column - 1;
    const int first = firstUnrepeatedColumn();
    // The date keeps no more of its row than it needs where the row is short of room.
    if (excel::shownColumns(sheet, row, date).second > edge) excel::narrowMergeToText(sheet, row, date);
    const int dateRight = excel::shownColumns(sheet, row, date).second;
    if (dateRight <= edge && excel::shownColumns(sheet, row, number).second < on) return;
    const int end = std::min(edge, dateRight);
    const double numberWidth = excel::textsWidth(sheet, number, row, row);
    const int dateFrom = excel::firstColumnFor(sheet, end, excel::textsWidth(sheet, date, row, row), first);
    const int onFrom = excel::firstColumnFor(sheet, dateFrom - 1, excel::textsWidth(sheet, on, row, row), first);
    const int numberFrom = excel::firstColumnFor(sheet, onFrom - 1, numberWidth, first);
    const double word = excel::longestWordWidth(sheet.text(row, caption), sheet.styleAt(row, caption).font) + 1;
    const auto holds = [&](int left, int right, double width) { return right >= left && excel::columnsWidth(sheet, left, right) >= width; };
    const bool oneLine = holds(first, numberFrom - 1, word);
    if (!holds(numberFrom, onFrom - 1, numberWidth) || !(oneLine || holds(first, end, word))) return;
    const int captionLast = oneLine ? numberFrom - 1 : end;
    const excel::Rect title{row, first, row, std::max(dateRight, date)};
    const excel::CopiedBlock taken = sheet.copy(title);
    excel::clearBlock(sheet, title);
    if (!oneLine) {
        sheet.insertRows(row, 1);
        excel::clearBlock(sheet, {row, 1, row, excel::kMaxColumns});
        titleRows_ = 1;
    }
    const int parts = row + titleRows_;
    const auto place = [&](int from, int toRow, int to, int last, int alignment) {
        placeTaken(sheet, taken, row, from, toRow, to, alignment);
        if (last > to) sheet.merge({toRow, to, toRow, last});
    };
    place(date, parts, dateFrom, end, excel::xlLeft);
    place(on, parts, onFrom, dateFrom - 1, excel::xlRight);
    // After the caption's "№" on its line; on a line of their own, the number stands by "на".
    place(number, parts, numberFrom, onFrom - 1, oneLine ? excel::xlLeft : excel::xlRight);
    place(caption, row, first, captionLast, excel::xlRight);
    // Wrapped only where its line is longer than its columns: a title of one line keeps its look.
    if (excel::columnsWidth(sheet, first, captionLast) < excel::textsWidth(sheet, first, row, row))
        sheet.applyStyle({row, first, row, captionLast}, [](excel::Style& st) { st.wrapText = true; });
}

// Spread over pages side by side, the fields right of the eaters block (the approval, the codes
// box, the planned cost of all) keep to the first page across, ending at column `edge`: they move
// left, whole, over the empty columns between them and the block as far as the first page needs;
// where the room is short of it (six types of eaters and more), they go up above the block
// (raiseFields). A break would otherwise cut the codes box or leave it to a later page, and the
// planned cost's caption, which runs leftwards, would run under the block.
void ProductsForm::placeHeadingFields(int edge) {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    keepTitleOnFirstPageAcross(edge);
    // The working column 2 is gone: the fields stand a column to the left.
    const int first = codesColumn_ - 1, last = kLastEatersRow + titleRows_;
    int right = 0;
    sheet.forEachCell({1, first, last, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (cell.hasContent()) right = std::max(right, excel::shownColumns(sheet, row, column).second);
    });
    const int needed = right - edge;
    if (needed <= 0) return;
    if (needed <= roomLeftOf(sheet, first, last) && excel::moveLeftOverEmpty(sheet, 1, last, first, needed)) return;
    // Where the title or the block fills those rows on the first page across, rows of their own
    // over the heading, as few as give the room: each costs the height of a line.
    for (int lift = 0; lift <= kMostRaisedRows; ++lift) {
        if (lift > 0) sheet.insertRows(1, 1);
        if (raiseFields(edge, lift)) {
            raisedRows_ = lift;
            return;
        }
    }
    sheet.deleteRows(1, kMostRaisedRows);
    // As far as the empty room allows.
    if (const int room = roomLeftOf(sheet, first, last); room > 0) excel::moveLeftOverEmpty(sheet, 1, last, first, room);
}

// The heading of a sheet spread over pages side by side kept to the first page across
// (placeHeadingFields), the eaters block's pairs aligned with the pages' starts (alignEaterPairs).
// A heading made narrower may let the sheet print at a smaller scale and its pages across start
// elsewhere: the block is aligned with those where it was not yet. Returns whether the sheet spreads so.
bool ProductsForm::keepHeadingOnFirstPageAcross() {
    excel::Worksheet& sheet = *app_.ActiveSheet();
    // The pages as the save lays them out: with the footer's room and the widths the file keeps.
    excel::roomForFooter(sheet);
    excel::settleColumnWidths(sheet);
    std::vector<std::pair<int, int>> bands = excel::plannedColumnBands(sheet);
    if (bands.size() < 2 && !edge_) return false;
    const bool aligned = alignEaterPairs(bands);
    if (aligned) bands = excel::plannedColumnBands(sheet);
    placeHeadingFields(edge_.value_or(bands.front().second));
    if (!aligned) alignEaterPairs(excel::plannedColumnBands(sheet));
    return true;
}

// The checks before anything is made: eaters with a number above 0.
bool eatersGiven(dao::Database& db, long long dayMenuId) {
    const QString base = QStringLiteral(
        "SELECT count(*) FROM quantity_eating AS q JOIN day_menu_point AS dm ON dm.id = q.id_day_menu_point "
        "%1WHERE dm.id_day_menu = ?1 AND q.quantity > 0");
    if (calc::num(db.scalar(base.arg(QStringLiteral("JOIN type_eating AS t ON t.id = q.id_type_eating ")), {dayMenuId})) == 0) {
        refusePrint(noActiveEatersText());
        return false;
    }
    if (calc::num(db.scalar(base.arg(QString()), {dayMenuId})) == 0) {
        refusePrint(QStringLiteral("Невозможно сформировать меню-требование! Укажите количество довольствующихся!"));
        return false;
    }
    return true;
}

// What every filling of the form reads: the day's eaters, dish rows and products.
struct FormData {
    dao::Database& db;
    const RequirementPrintContext& ctx;
    const std::vector<EaterType>& types;
    const std::vector<DishRow>& rows;
    const std::vector<PrintedProduct>& products;
};

// The form filled once, in an application of its own, with its book.
struct FilledForm {
    std::unique_ptr<excel::Application> app;
    std::unique_ptr<ProductsForm> form;
    excel::Workbook* book = nullptr;
};

FilledForm fillForm(const FormData& data, const Filling& filling) {
    FilledForm f;
    f.app = std::make_unique<excel::Application>();
    f.form = std::make_unique<ProductsForm>(data.db, data.ctx, *f.app, filling);
    ProductsForm& form = *f.form;
    form.types = data.types;
    form.rows = data.rows;
    form.products = data.products;
    f.book = &f.app->addWorkbook(excel::templatePath(kProductsTemplate));
    if (excel::Worksheet* sheet = f.app->Worksheets(QStringLiteral("Лист1"))) sheet->Select();
    // Its sizes are the print settings': the pages planned while it is filled (where its heading
    // goes) are those the save lays out, a size set under 6 points printing at that size.
    f.app->ActiveSheet()->pageSetup().typeAsChosen = true;
    form.header();
    printProgress(QStringLiteral("1%"));
    form.eaters();
    form.dishRows();
    form.headings();
    form.productColumns();
    form.totals();
    form.cleanUp();
    return f;
}

// Whether the sheet, as the save lays it out, shows every turned text in the lines its columns hold.
bool turnedNamesHeld(const excel::Worksheet& sheet) {
    const std::unique_ptr<excel::Workbook> book = SavedLayoutBook(sheet);
    return !book || excel::turnedTextsHeld(SavedLayoutSheet(*book, sheet));
}

// A heading whose fields the save's first page across ends before is filled again with the
// fields placed for that page; the sheet may then print at another scale again. A heading
// printed once that a page cannot hold with its first row is filled again with its products'
// names on more lines, the fields placed anew.
FilledForm fillPlaced(const FormData& data, Filling filling) {
    constexpr int kPlacings = 3, kNameTries = 2;
    for (int placing = 1, tries = 0;; ++placing) {
        FilledForm filled = fillForm(data, filling);
        if (tries < kNameTries)
            if (std::optional<std::vector<int>> lines = filled.form->nameLinesForFirstRow()) {
                filling.edge.reset();
                filling.nameLines = std::move(*lines);
                placing = 0;
                ++tries;
                continue;
            }
        // Filled again only for a first page other than the one the fields were placed for.
        if (placing < kPlacings)
            if (const std::optional<int> firstPageEnd = filled.form->headingPastFirstPageAcross();
                firstPageEnd && firstPageEnd != filling.edge) {
                filling.edge = *firstPageEnd;
                continue;
            }
        return filled;
    }
}

// What a filled form keeps as the save lays it out, which a retry is taken only where it keeps no
// worse: its pages, whether a page down is short of a third of the table, and whether every turned
// text shows in the lines its columns hold.
struct FilledStanding {
    size_t bands, down;
    bool pageDownShort;
    bool namesHeld;
    size_t pages() const { return bands * down; }
};

FilledStanding standingOf(const FilledForm& filled) {
    const excel::Worksheet& sheet = *filled.app->ActiveSheet();
    const SavedPages laid = SavedPageLayout(sheet);
    return {laid.bands.size(), laid.rowBreaks.size() + 1, filled.form->pageDownShort(), turnedNamesHeld(sheet)};
}

// Whether a retry keeps what the form it would replace keeps: no page down newly short and no
// turned text newly shown in more lines than its columns hold.
bool keepsNoWorse(const FilledStanding& tried, const FilledStanding& before) {
    return (!tried.pageDownShort || before.pageDownShort) && (tried.namesHeld || !before.namesHeld);
}

// Whether a retry stands no worse than the form it would replace: in no more pages, keeping no worse.
bool standsNoWorse(const FilledStanding& tried, const FilledStanding& before) {
    return tried.pages() <= before.pages() && keepsNoWorse(tried, before);
}

// A name turned beside the meals' column that the pages down part in more lines than its column
// holds (its parts as tall as the page leaves them): the column takes a line of the meals' width.
// Taken where then those columns show their turned texts in their lines, no other turned text
// newly shows more, in no more pages and with no page down newly short of a third of the table.
void groupLineToNamesWhereNotHeld(const FormData& data, Filling& chosen, FilledForm& filled) {
    if (filled.form->groupNamesHeld()) return;
    Filling taken = chosen;
    taken.groupLineToNames = true;
    FilledForm tried = fillPlaced(data, taken);
    if (!tried.form->groupNamesHeld() || !standsNoWorse(standingOf(tried), standingOf(filled))) return;
    filled = std::move(tried);
    chosen = taken;
}

// The codes box left to a later page across, or the signatories alone on the last page down:
// the leading columns after the dish's name print on the first page only, which leaves the
// heading's fields their rows there and every page across more room beside those repeated.
// Taken where that leaves fewer of those faults in no more pages, `chosen` then asking it of the
// fillings after.
void repeatFewestWhereShortOfRoom(const FormData& data, Filling& chosen, FilledForm& filled) {
    const int faults = filled.form->repeatsPastDishName() ? filled.form->faultsBesideRepeatedColumns() : 0;
    if (faults == 0) return;
    Filling fewer = chosen;
    fewer.fewestRepeated = true;
    FilledForm tried = fillPlaced(data, fewer);
    if (tried.form->faultsBesideRepeatedColumns() >= faults ||
        SavedPageLayout(*tried.app->ActiveSheet()).pageCount() > SavedPageLayout(*filled.app->ActiveSheet()).pageCount())
        return;
    filled = std::move(tried);
    chosen = fewer;
}

// The pages across and down the sheet needs, its heading kept with its first dish where a page
// holds them (PagesNeededToPrint); none where it has no heading.
PagesNeeded pagesNeeded(const excel::Worksheet& sheet) {
    const auto heading = excel::tableHeadingRows(sheet.pageSetup());
    return heading ? PagesNeededToPrint(sheet, heading->first, heading->second + 1) : PagesNeeded{};
}

// Whether a retry keeping the table's heading whole stands no worse than the form it would replace
// but for a page down more, which a heading parted from its first dish is worse than: at most a
// page down more, printing no more pages than a page down more in each of the replaced form's
// bands would, in no more pages across and down than the sheet needs, with no page down newly
// short and no turned text newly shown in more lines than its columns hold.
bool standsNoWorseButAPageDown(const FilledForm& tried, const FilledStanding& standing, const FilledStanding& before, size_t printedBefore) {
    if (standing.down > before.down + 1 || !keepsNoWorse(standing, before)) return false;
    const excel::Worksheet& sheet = *tried.app->ActiveSheet();
    const PagesNeeded needed = pagesNeeded(sheet);
    return standing.bands <= size_t(needed.across) && standing.down <= size_t(needed.down) && PagesPrinting(sheet) <= printedBefore + before.bands;
}

// A page down that ends among the rows of the heading printed once, its rest on the next page over
// the first dish: the heading goes whole to the next page with that dish, and where that takes a
// page more, the dishes' names in a wider column on fewer lines besides, their rows lower, the
// least widening first. Taken where then no page ends among the heading's rows, in no more pages,
// with no page down newly short of a third of the table and no turned text newly shown in more
// lines than its columns hold; where none is, the first of them that stands so but for a page
// down more, within the pages its columns and rows need (standsNoWorseButAPageDown). The line the
// meals' column gave the names beside it was taken for the pages down as they fell with the heading
// parted: where, with it whole, they part a meal's name on one line in less room than it needs (or
// the names beside it so), the column keeps its two lines on a try of its own. Each is tried with
// the leading columns repeated as chosen, then (where they repeat more) on the first page only.
void headingWholeWhereParted(const FormData& data, Filling& chosen, FilledForm& filled) {
    if (!filled.form->headingPartedDown()) return;
    const FilledStanding before = standingOf(filled);
    Filling whole = chosen;
    whole.headingWhole = true;
    std::vector<std::optional<double>> widths{whole.dishNamesWidth};
    for (const double width : filled.form->dishNameWidthsForFewerLines()) widths.emplace_back(width);
    const size_t printedBefore = PagesPrinting(*filled.app->ActiveSheet());
    std::optional<std::pair<FilledForm, Filling>> pageDownMore;
    // Whether the try is taken, standing no worse; the first that stands so but for a page down
    // more is kept for where none does.
    const auto taken = [&](FilledForm& tried, const Filling& filling) {
        if (tried.form->headingPartedDown()) return false;
        const FilledStanding standing = standingOf(tried);
        if (standsNoWorse(standing, before)) {
            filled = std::move(tried);
            chosen = filling;
            return true;
        }
        if (!pageDownMore && standsNoWorseButAPageDown(tried, standing, before, printedBefore)) pageDownMore.emplace(std::move(tried), filling);
        return false;
    };
    // The leading columns repeated as before first; then, where none of those stands no worse,
    // printed on the first page across only: the heading moved down can take a page across more
    // for the columns it repeats, which the pages across then have room for.
    std::vector<bool> repeats{whole.fewestRepeated};
    if (!whole.fewestRepeated) repeats.push_back(true);
    for (const bool fewest : repeats)
        for (const std::optional<double>& width : widths) {
            whole.fewestRepeated = fewest;
            whole.dishNamesWidth = width;
            FilledForm tried = fillPlaced(data, whole);
            const bool groupNamesHeld = !whole.groupLineToNames || tried.form->groupNamesHeld();
            if (taken(tried, whole)) return;
            if (groupNamesHeld) continue;
            Filling twoLines = whole;
            twoLines.groupLineToNames = false;
            FilledForm again = fillPlaced(data, twoLines);
            if (taken(again, twoLines)) return;
        }
    if (!pageDownMore) return;
    filled = std::move(pageDownMore->first);
    chosen = pageDownMore->second;
}

}  // namespace

QString PrintRequirementProducts(dao::Database& db, const RequirementPrintContext& ctx) {
    if (!requireStored(ctx)) return {};
    const KeepStoredLines keep;  // its parts read the stored lines once
    printProgress();
    if (!templateFound(kProductsTemplate) || !eatersGiven(db, ctx.dayMenuId)) return {};
    const std::vector<EaterType> types = ActiveEaterTypes(db, ctx.dayMenuId);
    if (types.empty()) {
        refusePrint(noActiveEatersText());
        return {};
    }
    const bool byDishes = PrintSettings::read().groupByDishes();
    const std::vector<DishRow> rows =
        database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus) ? rowsByMeal(db, ctx, byDishes) : rowsByCategory(db, ctx, byDishes);
    if (rows.empty()) {
        refusePrint(QStringLiteral("Печать невозможна! В меню-требовании нет блюд."));
        return {};
    }
    const std::vector<PrintedProduct> products = StoredProducts(db, ctx.requirementId, false);
    const FormData data{db, ctx, types, rows, products};
    Filling chosen;
    FilledForm filled = fillPlaced(data, chosen);
    repeatFewestWhereShortOfRoom(data, chosen, filled);
    groupLineToNamesWhereNotHeld(data, chosen, filled);
    headingWholeWhereParted(data, chosen, filled);
    // A page down short of a third of the table's rows: the dishes' names in a wider column take
    // fewer lines (or, written upwards, are shorter), their rows lower, and the pages down may part
    // the table otherwise; taken where that leaves no page down so short in no more pages, the
    // least widening first.
    if (filled.form->pageDownShort()) {
        const size_t pages = SavedPageLayout(*filled.app->ActiveSheet()).pageCount();
        // The wider column is repeated on every page across and leaves the pages across less room
        // for the products' turned names: taken where those still show in their lines.
        const std::vector<double> widths = filled.form->dishNameWidthsForFewerLines();
        const bool namesHeld = !widths.empty() && turnedNamesHeld(*filled.app->ActiveSheet());
        for (const double width : widths) {
            Filling wider = chosen;
            wider.dishNamesWidth = width;
            FilledForm tried = fillPlaced(data, wider);
            if (!tried.form->pageDownShort() && SavedPageLayout(*tried.app->ActiveSheet()).pageCount() <= pages &&
                (turnedNamesHeld(*tried.app->ActiveSheet()) || !namesHeld)) {
                filled = std::move(tried);
                break;
            }
        }
    }
    if (filled.form->costError) calc::ReportCalcError(*filled.form->costError);
    return savePrintout(*filled.book, QStringLiteral("Меню-требование (по продуктам) на"), filled.form->date());
}

}  // namespace requirement
