#include "requirement/dishcolumns.h"

#include "calc/common.h"
#include "database/dishgroup.h"
#include "database/eatertype.h"
#include "database/menutype.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace requirement {

namespace {

DishColumn columnOf(const dao::RecordsetPtr& rs) {
    DishColumn c;
    c.dish = rs->value(0).toLongLong();
    c.eaterType = rs->value(1).toLongLong();
    c.group = rs->value(2).toLongLong();
    c.groupName = dao::valueText(rs->value(3));
    c.dishName = dao::valueText(rs->value(4));
    c.output = calc::num(rs->value(5));
    c.portions = rs->value(6);
    c.typeName = dao::valueText(rs->value(7));
    return c;
}

// A column as read, with the part its type belongs to (database::IsStaffType of column 9) and,
// for the staff's when a second order is asked for, its place in that order.
struct ReadColumn {
    DishColumn column;
    bool staff = false;
    qint64 place = 0;
};

ReadColumn readColumn(const dao::RecordsetPtr& rs) { return {columnOf(rs), database::IsStaffType(rs->value(9))}; }

// A column read with its group's key and name from the joined group (column 2, its name column 3).
ReadColumn groupedColumn(const dao::RecordsetPtr& rs, const database::DishGrouping& grouping) {
    ReadColumn c = readColumn(rs);
    c.column.group = database::DishGroupId(rs->value(2));
    c.column.groupName = database::DishGroupName(grouping, rs->value(2), rs->value(3));
    return c;
}

// The k-th column of a dish and type takes the k-th line of the day menu, and so its own count:
// numbered in the columns' final order.
void numberRuns(std::vector<DishColumn>& columns) {
    std::map<std::pair<qint64, qint64>, int> runs;
    for (DishColumn& c : columns) c.run = runs[{c.dish, c.eaterType}]++;
}

// The staff's columns placed in the second order, the others left unplaced: `from` joins the
// columns' rows, each known by the key `key` (ids of two of its tables); the few staff rows, found
// again by their keys, are ordered apart from the rest.
void placeStaff(dao::Database& db, std::vector<ReadColumn>& columns, const std::vector<std::pair<qint64, qint64>>& keys,
                const QString& from, const std::pair<QString, QString>& key, const QString& order) {
    calc::IdSet first, second;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].staff) {
            first.insert(keys[i].first);
            second.insert(keys[i].second);
        }
    if (first.empty()) return;
    // Any row of the join whose both ids are a staff row's is a staff row itself.
    std::map<std::pair<qint64, qint64>, qint64> places;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT %1, %2").arg(key.first, key.second) + from +
                 QStringLiteral(" WHERE %1 IN (SELECT value FROM json_each(?1)) AND %2 IN (SELECT value FROM json_each(?2)) ORDER BY ")
                     .arg(key.first, key.second) +
                 order,
             {calc::idList(first), calc::idList(second)});
         !rs->eof(); rs->moveNext())
        places.emplace(std::pair{rs->value(0).toLongLong(), rs->value(1).toLongLong()}, qint64(places.size()) + 1);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].staff) columns[i].place = places[keys[i]];
}

// A dish whose card has no category, or a stored line whose meal is none or gone, keeps its
// columns, in a group of its own after the others.
std::vector<ReadColumn> dayMenuColumns(dao::Database& db, const RequirementPrintContext& ctx, const QString& order,
                                       const QString& secondOrder) {
    const QString categoryLast = database::DishGroupLastSql(QStringLiteral("e")) + QStringLiteral(", ");
    const QString from = QStringLiteral(" FROM day_menu_point AS dmp JOIN card_recipes AS c ON c.id = dmp.id_card_recipe ") +
                         database::DishGroupJoin(database::kByDishCategory, QStringLiteral("e"), QStringLiteral("c")) +
                         QStringLiteral(" JOIN quantity_eating AS qe ON qe.id_day_menu_point = dmp.id "
                                        "JOIN type_eating AS t ON t.id = qe.id_type_eating "
                                        "JOIN output AS o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id");
    std::vector<ReadColumn> columns;
    std::vector<std::pair<qint64, qint64>> keys;  // each column's eaters and output
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT c.id, t.id, e.id, e.tname, c.cname, o.output1, qe.quantity, t.shname, NULL, t.pes, qe.id, o.id") +
                 from + QStringLiteral(" WHERE dmp.id_day_menu = ?1 AND qe.quantity <> 0 ORDER BY ") + categoryLast + order,
             {ctx.dayMenuId});
         !rs->eof(); rs->moveNext()) {
        columns.push_back(groupedColumn(rs, database::kByDishCategory));
        keys.emplace_back(rs->value(10).toLongLong(), rs->value(11).toLongLong());
    }
    if (!secondOrder.isEmpty())
        placeStaff(db, columns, keys, from, {QStringLiteral("qe.id"), QStringLiteral("o.id")}, categoryLast + secondOrder);
    return columns;
}

// The stored lines' joins: the line m, its dish c, its meal e and its type t.
QString storedLineJoins() {
    return QStringLiteral(" FROM menutr_point AS m JOIN card_recipes AS c ON c.id = m.id_card ") +
           database::DishGroupJoin(database::kByMeal, QStringLiteral("e"), QStringLiteral("m")) +
           QStringLiteral(" JOIN type_eating AS t ON t.id = m.id_type_eating");
}

std::vector<ReadColumn> storedColumns(dao::Database& db, const RequirementPrintContext& ctx, const QString& order,
                                      const QString& secondOrder) {
    const MostEaters most = MostEatersAtDishes(db, ctx.dayMenuId);
    const QString mealLast = database::DishGroupLastSql(QStringLiteral("e")) + QStringLiteral(", ");
    std::vector<ReadColumn> columns;
    std::vector<std::pair<qint64, qint64>> keys;  // each column's line, twice
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT c.id, t.id, e.id, e.ename, c.cname, m.output, NULL, t.shname, NULL, t.pes, m.IDMP") +
                 storedLineJoins() + QStringLiteral(" WHERE m.IDMP IN (SELECT value FROM json_each(?1)) ORDER BY ") + mealLast + order,
             {calc::idList(LastLineOfEachColumn(*ReadStoredLines(db, ctx.requirementId)))});
         !rs->eof(); rs->moveNext()) {
        ReadColumn c = groupedColumn(rs, database::kByMeal);
        c.column.portions = MostEatersOf(most, c.column.eaterType, c.column.dish, c.column.group);
        columns.push_back(std::move(c));
        keys.emplace_back(rs->value(10).toLongLong(), rs->value(10).toLongLong());
    }
    if (!secondOrder.isEmpty())
        placeStaff(db, columns, keys, storedLineJoins(), {QStringLiteral("m.IDMP"), QStringLiteral("m.IDMP")}, mealLast + secondOrder);
    return columns;
}

std::vector<ReadColumn> readColumns(dao::Database& db, const RequirementPrintContext& ctx, const QString& order,
                                    const QString& secondOrder) {
    return database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus) ? storedColumns(db, ctx, order, secondOrder)
                                                                 : dayMenuColumns(db, ctx, order, secondOrder);
}

// The columns of one part in the order they were read, the runs of the day menu's numbered.
std::vector<DishColumn> partOf(std::vector<ReadColumn>& read, const RequirementPrintContext& ctx, std::optional<bool> staff) {
    std::vector<DishColumn> columns;
    for (ReadColumn& c : read)
        if (!staff || c.staff == *staff) columns.push_back(std::move(c.column));
    if (!database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus)) numberRuns(columns);
    return columns;
}

}  // namespace

calc::IdSet LastLineOfEachColumn(const StoredLineRows& rows) {
    using Part = std::optional<double>;
    // A whole number, as ids are stored, read without the general conversion.
    const auto part = [](const QVariant& v) {
        if (v.typeId() == QMetaType::LongLong) return Part(double(v.value<qlonglong>()));
        return v.isNull() ? Part() : Part(v.toDouble());
    };
    std::map<std::tuple<Part, Part, Part, qint64>, qint64> last;
    for (const StoredLineRow& row : rows) {
        qint64& id = last[{part(row.dish), part(row.output), part(row.eaterType), row.mealKey}];
        id = std::max(id, row.id);
    }
    calc::IdSet ids;
    for (const auto& [key, id] : last) ids.insert(id);
    return ids;
}

MostEaters MostEatersAtDishes(dao::Database& db, long long dayMenuId) {
    MostEaters most;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT q.id_type_eating, d.id_card_recipe, %1, max(q.quantity) "
                            "FROM quantity_eating AS q JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                            "WHERE d.id_day_menu = ?1 AND q.id_type_eating IS NOT NULL AND d.id_card_recipe IS NOT NULL "
                            "GROUP BY 1, 2, 3")
                 .arg(database::DishGroupKeyOfSql(database::kByMeal, QStringLiteral("d.id_eating"))),
             {dayMenuId});
         !rs->eof(); rs->moveNext())
        most[{rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toLongLong()}] = rs->value(3);
    return most;
}

QVariant MostEatersOf(const MostEaters& most, qint64 eaterType, qint64 dish, qint64 meal) {
    const auto found = most.find({eaterType, dish, meal});
    return found == most.end() ? QVariant() : found->second;
}

std::vector<DishColumn> DishColumns(dao::Database& db, const RequirementPrintContext& ctx, std::optional<bool> staff,
                                    const QString& order) {
    std::vector<ReadColumn> read = readColumns(db, ctx, order, QString());
    return partOf(read, ctx, staff);
}

DishColumnParts DishColumnsOfParts(dao::Database& db, const RequirementPrintContext& ctx, const QString& childrenOrder,
                                   const QString& staffOrder) {
    std::vector<ReadColumn> read = readColumns(db, ctx, childrenOrder, staffOrder);
    std::vector<ReadColumn> staff;
    for (const ReadColumn& c : read)
        if (c.staff) staff.push_back(c);
    std::sort(staff.begin(), staff.end(), [](const ReadColumn& a, const ReadColumn& b) { return a.place < b.place; });
    return {partOf(read, ctx, false), partOf(staff, ctx, true)};
}

namespace {

// A product's quantities summed over the lines of one column or row: a sum stays empty where no
// line gave one.
struct LineSums {
    qint64 product = 0;
    double kol = 0, kolv = 0;
    bool hasKol = false, hasKolv = false;

    void add(const QVariant& k, const QVariant& kv) {
        kol += calc::num(k);
        kolv += calc::num(kv);
        hasKol = hasKol || !k.isNull();
        hasKolv = hasKolv || !kv.isNull();
    }
    StoredLine line() const { return {product, hasKol ? QVariant(kol) : QVariant(), hasKolv ? QVariant(kolv) : QVariant()}; }
};

}  // namespace

calc::IdSet StoredLineProducts(dao::Database& db, long long requirementId) {
    calc::IdSet products;
    const std::shared_ptr<const StoredLineRows> read = ReadStoredLines(db, requirementId);
    for (const StoredLineRow& row : *read)
        if (!row.product.isNull()) products.insert(row.product.toLongLong());
    return products;
}

LinesByMeal StoredLinesByMeal(dao::Database& db, long long requirementId) {
    using Key = LinesByMeal::key_type;
    std::map<Key, std::vector<LineSums>> sums;
    const std::shared_ptr<const StoredLineRows> read = ReadStoredLines(db, requirementId);
    for (const StoredLineRow& row : *read) {
        std::vector<LineSums>& column = sums[{row.eaterType.toLongLong(), row.dish.toLongLong(), row.mealKey, calc::num(row.output)}];
        const qint64 product = row.product.toLongLong();
        auto it = std::find_if(column.begin(), column.end(), [product](const LineSums& s) { return s.product == product; });
        if (it == column.end()) it = column.insert(column.end(), LineSums{.product = product});
        it->add(row.kol, row.kolv);
    }
    LinesByMeal lines;
    for (const auto& [key, column] : sums)
        for (const LineSums& s : column) lines[key].push_back(s.line());
    return lines;
}

std::vector<PrintedProduct> StoredProducts(dao::Database& db, long long requirementId, bool byCode) {
    const QString order = byCode ? QStringLiteral("sch, p.id") : QStringLiteral("pnam COLLATE RU, p.id");
    std::vector<PrintedProduct> products;
    for (dao::RecordsetPtr rs = db.openRecordset(
             // Each product read once by its id: a product's lines repeat it, and a distinct over its
             // texts would compare them in the Russian order row against row.
             QStringLiteral("SELECT p.id, trim(p.pname) AS pnam, trim(e.ename), trim(p.schif) AS sch "
                            "FROM products AS p LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                            "WHERE p.id IN (SELECT value FROM json_each(?1)) ORDER BY ") +
                 order,
             {calc::idList(StoredLineProducts(db, requirementId))});
         !rs->eof(); rs->moveNext())
        products.push_back({rs->value(0).toLongLong(), dao::valueText(rs->value(1)), dao::valueText(rs->value(2)),
                            dao::valueText(rs->value(3))});
    return products;
}

namespace {

void giveLook(excel::Style& s, const CellLook& look) {
    if (look.size) s.font.size = *look.size;
    if (look.bold) s.font.bold = *look.bold;
    if (look.horizontal) s.horizontalAlignment = look.horizontal;
    if (look.vertical) s.verticalAlignment = look.vertical;
    if (!look.format.isEmpty()) s.numberFormat = look.format;
    if (look.wrap) s.wrapText = *look.wrap;
    if (look.orientation) s.orientation = *look.orientation;
}

// What each look made of each format it met. A printout gives thousands of single cells a few
// looks; formats are kept for the program's life, so a format's address stays its own.
using MadeStyles = std::unordered_map<const excel::Style*, excel::SharedStyle>;

// The formats one look made, found once for a block of cells: the look met last first.
MadeStyles& madeBy(const CellLook& look) {
    using Made = std::pair<CellLook, MadeStyles>;
    static std::deque<Made> made;     // a deque: each look's formats stay in place
    static std::vector<Made*> recent;  // every look, the one met last first: a form's few looks come first
    const auto it = std::find_if(recent.begin(), recent.end(), [&look](const Made* m) { return m->first == look; });
    if (it == recent.end()) {
        recent.insert(recent.begin(), &made.emplace_back(look, MadeStyles{}));
    } else {
        std::rotate(recent.begin(), it, it + 1);
    }
    return recent.front()->second;
}

excel::SharedStyle lookedStyle(const excel::SharedStyle& old, const CellLook& look, MadeStyles& made) {
    const auto [at, added] = made.try_emplace(&*old, old);
    if (added) at->second.modify([&look](excel::Style& s) { giveLook(s, look); });
    return at->second;
}

}  // namespace

void ApplyLook(const excel::Range& range, const CellLook& look) {
    if (!range.isValid()) return;
    if (range.wholeRows() || range.wholeColumns()) {  // the rows' or columns' own format changes too
        range.changeStyle([&look](excel::Style& s) { giveLook(s, look); });
        return;
    }
    MadeStyles& made = madeBy(look);
    range.Parent()->restyle(range.rect(), [&](const excel::SharedStyle& old) { return lookedStyle(old, look, made); });
}

void WriteProductCell(const excel::Range& area, const QVariant& value, int alignment, std::optional<double> size) {
    area.Merge();
    const excel::Range cell = area.Cells(1, 1);
    // A long name wraps at its words within the cell, kept as text; the row grows with it when saved.
    const bool text = value.typeId() == QMetaType::QString;
    ApplyLook(cell, text ? CellLook{.size = size, .bold = false, .horizontal = alignment, .vertical = excel::xlCenter,
                                    .format = QStringLiteral("@"), .wrap = true}
                         : CellLook{.size = size, .bold = false, .horizontal = alignment});
    cell.setValue(value);
}

}  // namespace requirement
