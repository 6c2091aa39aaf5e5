/*
 * Turns the children of a selected master record into rows of cells, without touching a window.
 * LoadDetailList picks a loader by the kind of list, and the loader runs its queries and builds
 * rows that hold both the shown text and the ids behind it. Plain lists, batches and planned
 * dishes share plainCells, which finds record fields by column name, while recipes and outputs lay
 * out their cells by hand. The day view is loaded separately: it builds its columns first and
 * later finds ids by their position, so its columns, its query and those lookups have to change
 * together.
 */
#include "listwindow/detaillist.h"

#include "calc/common.h"
#include "calc/dishlist.h"
#include "database/menutype.h"
#include "listwindow/refresh.h"
#include "shell/listcodes.h"
#include "stock/balance.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace listwindow {

// Column 0 lives in itemText and is left out, so index 0 of the result is column 1.
QStringList DetailRow::texts() const {
    QStringList out;
    for (const DetailCell& c : cells) out << c.text;
    return out;
}

namespace {

using dao::Recordset;

// A cell of a database value: Null gives the single blank the lists show for nothing.
QString blankWhenNull(const QVariant& v) { return v.isNull() ? QStringLiteral(" ") : CellText(v); }

DetailCell cell(const QString& text, bool bold = false) { return {text, bold, CellRole::Normal}; }

// Ids go through double and are rounded, which is exact up to 2^53. Null becomes 0, which the
// recipe rows take as naming no item.
long long idOf(const QVariant& v) { return v.isNull() ? 0 : qRound64(v.toDouble()); }

// The caller's fields win; an empty list falls back to the layout of the kind, built with a
// default context.
QStringList fieldsOf(const DetailInputs& in) {
    if (!in.fields.isEmpty()) return in.fields;
    return BuildListLayout(in.kind, LayoutContext{}).DetailFields;
}

// --- the plain lists: norm by meal, vitamins, substitutes, batches ---

// Fields that hold a date and show as dd.MM.yyyy.
bool isDateField(const QString& field) {
    return field == QLatin1String("date_realization1") || field == QLatin1String("rdate22");
}

// The cell rule of the plain lists: the record's field of the column as text, Null as one
// blank, a column whose field the record lacks stays empty.
std::vector<DetailCell> plainCells(const Recordset& r, const QStringList& fields) {
    std::vector<DetailCell> cells;
    // Field 0 belongs to column 0, which DetailRow keeps apart, so cells[k - 1] holds column k.
    // planDishRows relies on this when it rewrites cells[0].
    for (int k = 1; k < fields.size(); ++k) {
        const QString& f = fields[k];
        // An empty cell is still pushed for a missing field, otherwise all later columns would
        // shift to the left.
        if (!r.hasField(f)) {
            cells.push_back(cell(QString()));
            continue;
        }
        QVariant v = r.value(f);
        // A value that does not convert to a valid date keeps its original form and is shown as it
        // is.
        if (isDateField(f) && !v.isNull())
            if (const QDate d = dao::toDate(v); d.isValid()) v = d;
        cells.push_back(cell(blankWhenNull(v)));
    }
    return cells;
}

// A list that needs no more than one query is described by one entry of this kind. Its SQL may use
// a single parameter, and its aliases have to equal the detail field names of the layout.
struct PlainSource {
    int kind;
    const char* sql;        // ?1 is the master id
    const char* itemField;  // the product, meal or vitamin the row names
};

// Aliases with a dot, such as vq.id and r.id, are quoted because they are looked up later as plain
// field names. Renaming one leaves its column empty and, if it is the last field, the row id at 0.
const PlainSource kPlainSources[] = {
    {shell::ListCodeNorms,
     "SELECT np.idnp AS idnp, np.kol AS kol, e.ename AS ename, e.id AS id_eating FROM norms_point AS np "
     "JOIN eating AS e ON e.id = np.id_eating WHERE np.id_norms = ?1 ORDER BY e.id",
     "id_eating"},
    {shell::ListCodeVitaminQuantity,
     "SELECT concat(v.vname, ' (', v.shname, ')') AS vna, vq.quantity AS quantity, vq.id AS \"vq.id\", "
     "vq.id_vitamin AS id_vitamin FROM vitamin_quantity AS vq JOIN products AS p ON p.id = vq.id_product "
     "JOIN vitamin AS v ON v.id = vq.id_vitamin WHERE vq.id_product = ?1 ORDER BY vna COLLATE RU",
     "id_vitamin"},
    {shell::ListCodeReplace,
     "SELECT p.pname AS pname, r.repl_weight AS repl_weight, r.pr_weight AS pr_weight, r.id AS \"r.id\", "
     "r.id_product_replace AS id_product_replace FROM \"replace\" AS r JOIN products AS p ON p.id = r.id_product_replace "
     "WHERE r.id_product = ?1 ORDER BY p.pname",
     "id_product_replace"},
};

std::vector<DetailRow> readPlainRows(dao::Database& db, const QString& sql, const QVariantList& params,
                                     const QStringList& fields, const QString& itemField) {
    std::vector<DetailRow> rows;
    dao::RecordsetPtr r = db.openRecordset(sql, params);
    // The last field of the layout is taken as the row's own id. A column appended after it would
    // make the id come from that column, or stay 0 if the record has no such field.
    const QString idField = fields.value(fields.size() - 1);
    for (; !r->eof(); r->moveNext()) {
        DetailRow row;
        row.cells = plainCells(*r, fields);
        if (r->hasField(idField)) row.id = idOf(r->value(idField));
        if (r->hasField(itemField)) row.itemId = idOf(r->value(itemField));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DetailRow> plainRows(dao::Database& db, const DetailInputs& in) {
    // The norm is split by the meals of the chosen type of eaters only.
    if (in.kind == shell::ListCodeNorms && !in.filter) return {};
    // A kind that is not in the table ends in an empty list, not in an error.
    for (const PlainSource& s : kPlainSources)
        if (s.kind == in.kind)
            return readPlainRows(db, QString::fromUtf8(s.sql), {in.masterId}, fieldsOf(in), QString::fromLatin1(s.itemField));
    return {};
}

// The batches of the product in the unit, in the warehouse, at the end of the date, each with
// what is left of it: the stock layer's one balance rule joined to the batch, its receipt and unit.
std::vector<DetailRow> batchRows(dao::Database& db, const DetailInputs& in) {
    // Without a chosen warehouse there is no balance to ask for.
    if (!in.filter) return {};
    stock::BalanceQuery query;
    query.date = in.date;
    query.storeId = *in.filter;
    // The balance query becomes a subquery that keeps its own numbered parameters, so the unit and
    // the product take the numbers from kFirstFreeParam on. If that were 4, the unit would be ?4
    // and the product ?5. The left joins keep a batch whose unit or receipt record is gone; its
    // cells then show as blanks.
    const QString sql =
        QStringLiteral(
            "SELECT pr.pname AS pname, e.ename AS ename, s.quantity AS quantity, round(coalesce(b.ostatok, 0), 3) AS ost, "
            "s.cost AS cost, s.temphr AS temphr, s.date_realization AS date_realization1, b.rdate1 AS rdate22, "
            "r.\"№docum\" AS \"№docum\", s.id_receipt AS id_receipt, s.id AS id, s.id_product AS id_product "
            "FROM (%1) AS b JOIN storage AS s ON s.id = b.id LEFT JOIN products AS pr ON pr.id = s.id_product "
            "LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer LEFT JOIN receipt AS r ON r.id = s.id_receipt "
            "WHERE s.id_ed_izmer = ?%2 AND s.id_product = ?%3")
            .arg(stock::batchBalanceSql(query))
            .arg(stock::kFirstFreeParam)
            .arg(stock::kFirstFreeParam + 1);
    // The order of the values must match the numbers above: first those of the balance, then the
    // unit, then the product.
    QVariantList params = stock::balanceParams(query);
    params << in.unitId << in.masterId;
    return readPlainRows(db, sql, params, fieldsOf(in), QStringLiteral("id_product"));
}

// --- the recipe lines of a dish ---

// The dish's product and comment lines, then its nested-dish lines. A comment has no product:
// it is joined to none, so that it is listed once whatever the products book holds.
const char* const kRecipeLinesSql =
    "SELECT coalesce(r.iscard, 0) AS iscard, r.isComment AS iscomment, r.isVariant AS isvariant, "
    "coalesce(r.id_maincard, 0) AS id_maincard, CASE WHEN r.isComment = -1 THEN r.comment ELSE p.pname END AS prname, "
    "p.id AS \"p.id\", r.id AS \"r.id\", r.netto AS nettto, r.brutto AS bruttto, NULL AS ename "
    "FROM recipes AS r LEFT JOIN products AS p ON p.id = r.id_product "
    "WHERE r.id_card_recipes = ?1 AND coalesce(r.iscard, 0) <> -1 AND (p.id IS NOT NULL OR coalesce(r.id_product, 0) = 0) "
    "UNION ALL "
    "SELECT -1, r.isComment, r.isVariant, coalesce(r.id_maincard, 0), CASE WHEN r.isComment = -1 THEN r.comment ELSE p.cname END, "
    "p.id, r.id, r.netto, r.brutto, concat(p.number, CASE WHEN p.numrec IS NULL THEN '' ELSE concat(' (', p.numrec, ')') END) "
    "FROM recipes AS r JOIN card_recipes AS p ON p.id = r.id_product WHERE r.id_card_recipes = ?1 AND r.iscard = -1";

// The lines of the nested dishes listed under them: their products, then their dishes, without
// comments and variants.
const char* const kNestedLinesSql =
    "SELECT r.id_card_recipes AS owner, 0 AS part, r.id AS rid, p.id AS pid, r.brutto AS brutto, r.netto AS netto, "
    "p.pname AS name, NULL AS number FROM recipes AS r LEFT JOIN products AS p ON p.id = r.id_product "
    "WHERE r.id_card_recipes IN (SELECT value FROM json_each(?1)) AND coalesce(r.iscard, 0) = 0 "
    "AND coalesce(r.isVariant, 0) = 0 AND coalesce(r.isComment, 0) = 0 AND (p.id IS NOT NULL OR coalesce(r.id_product, 0) = 0) "
    "UNION ALL "
    "SELECT r.id_card_recipes, 1, r.id, p.id, r.brutto, r.netto, p.cname, p.number FROM recipes AS r "
    "JOIN card_recipes AS p ON p.id = r.id_product WHERE r.id_card_recipes IN (SELECT value FROM json_each(?1)) "
    "AND coalesce(r.iscard, 0) <> 0 AND coalesce(r.isVariant, 0) = 0 AND coalesce(r.isComment, 0) = 0 "
    "ORDER BY 1, 2, 3";

// One line of the dish's own recipe. id is the line's record, mainId the line it is a variant of
// (0 for none), and itemId a product or, when card is set, a dish. The weights stay variants so
// that Null can be told from 0.
struct RecipeLine {
    bool card = false, comment = false, variant = false;
    long long id = 0, mainId = 0, itemId = 0;
    QVariant vot, name, brutto, netto, number;
};

calc::RecipeOrderKey recipeOrder(const RecipeLine& l) { return RecipeLineOrder(l.id, l.mainId); }

// "Соус №12 (3):": the name up to its first blank, "№", the number, ":" unless a variant.
QString cardLabel(const QString& name, const QString& number, bool closing) {
    // FirstWordOf already ends in a blank, so none is added before the number sign.
    return FirstWordOf(name) + QStringLiteral("№") + number + (closing ? QStringLiteral(":") : QString());
}

// A comment outranks a variant: a line flagged as both is marked as a comment, and recipeRow ranks
// its kinds the same way.
QString markOf(const RecipeLine& l) {
    if (l.comment) return QStringLiteral("Комментарий");
    return l.variant ? QStringLiteral("или") : QStringLiteral(" ");
}

std::vector<RecipeLine> readRecipeLines(dao::Database& db, long long dish) {
    std::vector<RecipeLine> lines;
    dao::RecordsetPtr r = db.openRecordset(QString::fromUtf8(kRecipeLinesSql), {dish});
    for (; !r->eof(); r->moveNext()) {
        RecipeLine l;
        // The three flags count as set only at -1; 0, Null or 1 read as false.
        l.card = r->value(QStringLiteral("iscard")).toInt() == -1;
        l.comment = r->value(QStringLiteral("iscomment")).toInt() == -1;
        l.variant = r->value(QStringLiteral("isvariant")).toInt() == -1;
        l.id = idOf(r->value(QStringLiteral("r.id")));
        l.mainId = idOf(r->value(QStringLiteral("id_maincard")));
        l.itemId = idOf(r->value(QStringLiteral("p.id")));
        l.name = r->value(QStringLiteral("prname"));
        l.brutto = r->value(QStringLiteral("bruttto"));
        l.netto = r->value(QStringLiteral("nettto"));
        // Under the alias ename comes the number of the nested dish, with its numrec in brackets
        // if it has one, such as 12 (3). Product and comment lines have Null here.
        l.number = r->value(QStringLiteral("ename"));
        lines.push_back(l);
    }
    // The query has no ORDER BY and returns products and dishes as two separate halves; this sort
    // is what mixes them and puts variants after their main line. Lines with equal keys keep the
    // order in which they were read.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const RecipeLine& a, const RecipeLine& b) { return recipeOrder(a) < recipeOrder(b); });
    return lines;
}

// One line from the recipe of a nested dish. Only this one level is read: a dish found here is
// itself shown as a line and not opened further.
struct NestedLine {
    bool card = false;
    long long itemId = 0;
    QVariant name, brutto, netto, number;
};

// The lines of the nested dishes by dish, read at once for every dish of the recipe.
std::map<long long, std::vector<NestedLine>> readNestedLines(dao::Database& db, const std::vector<RecipeLine>& lines) {
    calc::IdSet cards;
    // Variant dishes are left out because recipeRows lists nothing under them.
    for (const RecipeLine& l : lines)
        if (l.card && !l.variant) cards.insert(l.itemId);
    std::map<long long, std::vector<NestedLine>> out;
    if (cards.empty()) return out;
    dao::RecordsetPtr r = db.openRecordset(QString::fromUtf8(kNestedLinesSql), {calc::idList(cards)});
    // Columns are read by position: 0 owner, 1 part, 3 item, 4 brutto, 5 netto, 6 name, 7 number.
    // The braces follow the member order of NestedLine, where the name precedes the weights, hence
    // 6 before 4 and 5. Within a dish the products come before the dishes, each by line id,
    // because the query orders by its first three columns.
    for (; !r->eof(); r->moveNext())
        out[idOf(r->value(0))].push_back({r->value(1).toInt() == 1, idOf(r->value(3)), r->value(6), r->value(4),
                                          r->value(5), r->value(7)});
    return out;
}

// A weight of a nested line per the grams of its dish used in the recipe.
QString scaled(const QVariant& weight, double grams) {
    // A missing weight gives an empty cell, not a zero.
    if (weight.isNull()) return {};
    // The weights of the nested recipe are taken as amounts per 100 grams of that dish: a line of
    // 30 under a dish used at 150 gives 30 * 150 / 100 = 45. The result is rounded to two places.
    return CellText(dao::roundHalfEven(weight.toDouble() * grams / 100.0, 2));
}

DetailRow recipeRow(const RecipeLine& l) {
    DetailRow row;
    // The order of the tests matters. A nested dish offered as a variant gets the kind Card, not
    // Variant, and differs from a main dish by its mark and by the colon its label lacks.
    row.kind = l.comment ? DetailRowKind::Comment
               : l.card  ? DetailRowKind::Card
               : l.variant ? DetailRowKind::Variant
                           : DetailRowKind::Product;
    row.id = l.id;
    row.itemId = l.itemId;
    const QString label = l.card ? cardLabel(CellText(l.name), CellText(l.number), !l.variant) : blankWhenNull(l.name);
    // The cells in column order are mark, name, brutto, netto, item id and line id. A dish shows
    // no brutto, and an item id of 0 shows as a blank.
    row.cells = {cell(markOf(l), l.card), cell(label, l.card), cell(l.card ? QString() : blankWhenNull(l.brutto)),
                 cell(blankWhenNull(l.netto)), cell(l.itemId ? QString::number(l.itemId) : QStringLiteral(" ")),
                 cell(QString::number(l.id))};
    return row;
}

// grams is the netto of the nested dish in the outer recipe. The row's id stays 0, since the line
// is a record of another dish's recipe; only itemId is filled.
DetailRow nestedRow(const NestedLine& n, double grams) {
    DetailRow row;
    row.kind = n.card ? DetailRowKind::NestedCard : DetailRowKind::NestedProduct;
    row.itemId = n.itemId;
    // The deeper indent and the missing bold set products apart from dishes. A dish gets no colon
    // here, as nothing is listed under it.
    const QString name = n.card ? QStringLiteral("    >") + cardLabel(CellText(n.name), CellText(n.number), false)
                                : QStringLiteral("      >") + CellText(n.name);
    row.cells = {cell(QStringLiteral("   ")), cell(name, n.card), cell(n.card ? QString() : scaled(n.brutto, grams)),
                 cell(scaled(n.netto, grams)), cell(n.itemId ? QString::number(n.itemId) : QString()), cell(QString())};
    return row;
}

std::vector<DetailRow> recipeRows(dao::Database& db, long long dish) {
    std::vector<DetailRow> rows;
    const std::vector<RecipeLine> lines = readRecipeLines(db, dish);
    // One query serves all nested dishes of the recipe. A dish used on two lines is then listed in
    // full under both, each time scaled by the netto of that line.
    const std::map<long long, std::vector<NestedLine>> nested = readNestedLines(db, lines);
    for (const RecipeLine& l : lines) {
        rows.push_back(recipeRow(l));
        // Without a netto there are no grams to scale by, so such a dish stands alone.
        if (!l.card || l.variant || l.netto.isNull()) continue;
        const auto under = nested.find(l.itemId);
        // A nested dish with no lines to show has no entry in the map.
        if (under == nested.end()) continue;
        for (const NestedLine& n : under->second) rows.push_back(nestedRow(n, l.netto.toDouble()));
    }
    return rows;
}

bool productsBookEmpty(dao::Database& db) {
    return db.openRecordset(QStringLiteral("SELECT id FROM products LIMIT 1"))->eof();
}

// --- the outputs of a dish, under the names of their menu types ---

const char* const kOutputsSql =
    "SELECT o.id AS id, t.shname AS shname, tp.tname AS tname, "
    "CASE WHEN o.output3 > 0 THEN concat(o.output1, '/', o.output2, '/', o.output3) "
    "WHEN o.output2 > 0 THEN concat(o.output1, '/', o.output2) WHEN o.output1 > 0 THEN concat(o.output1) ELSE '0' END AS output "
    "FROM output AS o LEFT JOIN type_eating AS t ON o.id_type_eating = t.id "
    "LEFT JOIN card_recipes AS c ON o.id_card_recipe = c.id LEFT JOIN type_menu AS tp ON tp.id = t.id_type_menu "
    "WHERE NOT t.status = 0 AND c.id = ?1 "
    "ORDER BY tp.tname, t.ename, CASE WHEN o.output3 > 0 THEN concat(o.output1, ' / ', o.output2, ' / ', o.output3) "
    "WHEN o.output2 > 0 THEN concat(o.output1, ' / ', o.output2) WHEN o.output1 > 0 THEN concat(o.output1) END";

// The query delivers the output as finished text: parts 200, 50 and 0 give 200/50, and no positive
// part gives 0. An output whose type of eaters is missing is not listed, because NOT t.status = 0
// is not true for Null.
std::vector<DetailRow> outputRows(dao::Database& db, long long dish) {
    std::vector<DetailRow> rows;
    dao::RecordsetPtr r = db.openRecordset(QString::fromUtf8(kOutputsSql), {dish});
    QString group;  // outputs without a menu type come first, without a heading
    for (; !r->eof(); r->moveNext()) {
        const QVariant tname = r->value(QStringLiteral("tname"));
        // A heading is added when the name differs from the previous one. This gives one heading
        // per name only because the query sorts by tname first; menu types that share a name share
        // the heading.
        if (!tname.isNull() && tname.toString() != group) {
            group = tname.toString();
            DetailRow header;
            header.kind = DetailRowKind::GroupHeader;
            header.cells = {DetailCell{CellText(tname), true, CellRole::GroupHeader}};
            rows.push_back(header);
        }
        DetailRow row;
        row.id = idOf(r->value(QStringLiteral("id")));
        // The outputs all belong to the master dish, so that is the item they name.
        row.itemId = dish;
        row.cells = {cell(CellText(r->value(QStringLiteral("shname")))), cell(CellText(r->value(QStringLiteral("output")))),
                     cell(CellText(r->value(QStringLiteral("id"))))};
        rows.push_back(row);
    }
    return rows;
}

// --- the dishes of a planned day ---

bool groupsByCategory(std::optional<int> status) { return status && !database::MenuTypeGroupsByMeal(*status); }

// The day's dishes, by dish category or by meal and then in the order they were planned; a
// plan row whose dish, category or meal no longer exists is not listed.
QString planDaySql(bool byCategory) {
    // Both forms return the group's id as gid, but its name as tname or ename. groupField has to
    // return the same alias for the same choice, or the group column finds no field.
    const QString group = byCategory ? QStringLiteral("t.tname AS tname, t.id AS gid FROM card_recipes AS c "
                                                      "JOIN plan_menu AS p ON p.id_card_recipes = c.id "
                                                      "JOIN type_meal AS t ON c.id_type_meal = t.id")
                                     : QStringLiteral("e.ename AS ename, e.id AS gid FROM card_recipes AS c "
                                                      "JOIN plan_menu AS p ON p.id_card_recipes = c.id "
                                                      "JOIN eating AS e ON p.id_eating = e.id");
    // The plan row's id is selected under two names: planDishRows reads it as id, while the day
    // view uses pid as its key and as a column.
    return QStringLiteral("SELECT c.id AS cid, p.id AS id, p.id AS pid, c.cname AS cname, "
                          "concat(c.number, CASE WHEN c.numrec IS NULL THEN '' ELSE concat(' (', c.numrec, ')') END) AS nom, ") +
           group + QStringLiteral(" WHERE p.id_day = ?1 ORDER BY ") +
           (byCategory ? QStringLiteral("t.id, p.id") : QStringLiteral("e.id, p.id, c.id"));
}

std::vector<DetailRow> planDishRows(dao::Database& db, const DetailInputs& in) {
    std::vector<DetailRow> rows;
    if (!in.filter) return rows;
    const std::optional<int> status = ReadMenuTypeStatus(db, *in.filter);
    // An unknown menu type gives an empty list, since the status decides both the columns and the
    // join.
    if (!status) return rows;
    // The caller's in.fields are not used here. The name of the group field depends on the status
    // and must agree with the alias planDaySql picks for that same status.
    const QStringList fields = PlanDishColumns(status).fields;
    dao::RecordsetPtr r = db.openRecordset(planDaySql(groupsByCategory(status)), {in.masterId});
    for (; !r->eof(); r->moveNext()) {
        DetailRow row;
        row.cells = plainCells(*r, fields);
        // The group's name: nothing, not a blank, when it has none.
        if (!row.cells.empty() && r->hasField(fields.value(1))) row.cells[0].text = CellText(r->value(fields[1]));
        // These ids are read by alias, apart from the cells, so they are filled whether or not the
        // layout shows them.
        row.id = idOf(r->value(QStringLiteral("id")));
        row.itemId = idOf(r->value(QStringLiteral("cid")));
        row.groupId = idOf(r->value(QStringLiteral("gid")));
        rows.push_back(std::move(row));
    }
    return rows;
}

QString groupCaption(bool byCategory) { return byCategory ? QStringLiteral("Категория блюда") : QStringLiteral("Прием пищи"); }
QString groupField(bool byCategory) { return byCategory ? QStringLiteral("tname") : QStringLiteral("ename"); }

}  // namespace

// The arguments change places here: this function takes the line's id first, the key function the
// main line's id first. Both have the same type, so a mix-up would compile and only spoil the
// order.
calc::RecipeOrderKey RecipeLineOrder(long long id, long long mainId) { return calc::RecipeLineOrderKey(mainId, id); }

QString FirstWordOf(const QString& name) {
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    // Either way the result ends in a blank. An empty name becomes a single blank, and a name that
    // starts with a blank gives just that blank.
    return blank < 0 ? name + QLatin1Char(' ') : name.left(blank + 1);
}

std::optional<int> ReadMenuTypeStatus(dao::Database& db, long long menuType) {
    dao::RecordsetPtr r = db.openRecordset(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {menuType});
    if (r->eof()) return std::nullopt;
    // A Null status reads as 0, so that no value at all means only that the menu type does not
    // exist.
    return r->value(0).isNull() ? 0 : r->value(0).toInt();
}

ColumnArrays PlanDishColumns(std::optional<int> status) {
    ColumnArrays a = BuildListLayout(shell::ListCodePlanMenu, LayoutContext{}).detail();
    // Only column 1 depends on the status; the rest is the general layout. The check guards both
    // assignments, which supposes that fields is as long as captions.
    if (a.captions.size() > 1) {
        a.captions[1] = groupCaption(groupsByCategory(status));
        a.fields[1] = groupField(groupsByCategory(status));
    }
    return a;
}

DetailList LoadDetailList(dao::Database& db, const DetailInputs& in) {
    DetailList out;
    switch (in.kind) {
    case shell::ListCodeRecipes:
        // Checked before anything of the recipe is read. The caller then gets the flag alone, with
        // no rows and no current dish.
        if (productsBookEmpty(db)) {
            out.productsMissing = true;
            return out;
        }
        // Set even when the dish has no lines yet, so that its first line has a dish to belong to.
        out.currentDocumentId = in.masterId;
        out.rows = recipeRows(db, in.masterId);
        return out;
    case shell::ListCodeOutputs: out.rows = outputRows(db, in.masterId); return out;
    case shell::ListCodePlanMenu: out.rows = planDishRows(db, in); return out;
    case shell::ListCodeStorage: out.rows = batchRows(db, in); return out;
    default: out.rows = plainRows(db, in); return out;
    }
}

// Drops productsMissing and currentDocumentId. A caller that must tell an empty products book from
// a dish without lines needs LoadDetailList.
std::vector<DetailRow> LoadDetailRows(dao::Database& db, const DetailInputs& in) { return LoadDetailList(db, in).rows; }

// --- the day view ---

namespace {

struct EaterType {
    QString caption;
};

// The order by id fixes the order of the output columns, since dayViewColumns adds one column per
// entry as it comes.
std::vector<EaterType> eaterTypesOnAllowance(dao::Database& db, long long menuType) {
    std::vector<EaterType> types;
    dao::RecordsetPtr r = db.openRecordset(
        QStringLiteral("SELECT shname FROM type_eating WHERE id_type_menu = ?1 AND status = -1 ORDER BY id"), {menuType});
    // Dots in the short name become underscores, so 3.7 would be captioned 3_7.
    for (; !r->eof(); r->moveNext()) types.push_back({r->value(0).toString().replace(QLatin1Char('.'), QLatin1Char('_'))});
    return types;
}

// The six arrays run in parallel with one entry per column. A column has to be added to all six at
// the same place, or the columns after it take over a neighbour's width, field or alignment.
ColumnArrays dayViewColumns(std::optional<int> status, const std::vector<EaterType>& types) {
    const bool byCategory = groupsByCategory(status);
    ColumnArrays a;
    a.captions = {QString(), groupCaption(byCategory), QStringLiteral("Блюдо"), QStringLiteral("Номер рецептуры")};
    a.widthDivisors = {0, 6, 4, 8};
    a.minWidths = {0, 2000, 5000, 1000};
    a.alignments = {0, 0, 0, 0};
    a.fields = {QString(), groupField(byCategory), QStringLiteral("cname"), QStringLiteral("nom")};
    a.numeric = {0, 0, 0, 0};
    const int n = int(types.size());
    for (const EaterType& t : types) {
        a.captions << t.caption;
        // The divisor grows with the number of types, so their reciprocals always add up to 1/14:
        // with two types each column gets 28. With no types the loop does not run.
        a.widthDivisors << 14 * n;
        a.minWidths << 1000;
        a.alignments << 0;
        a.fields << QStringLiteral("out");
        a.numeric << 0;
    }
    // These two have to stay last and in this order, because LoadPlanMenuDayView looks for the
    // dish id second from the end. Their width settings are all 0.
    a.captions << QStringLiteral("cid") << QStringLiteral("p.id");
    a.widthDivisors << 0 << 0;
    a.minWidths << 0 << 0;
    a.alignments << 0 << 0;
    a.fields << QStringLiteral("cid") << QStringLiteral("pid");
    a.numeric << 1 << 1;
    return a;
}

}  // namespace

PlanDayView LoadPlanMenuDayView(dao::Database& db, std::optional<long long> menuType, long long dayId) {
    PlanDayView view;
    if (menuType) view.status = ReadMenuTypeStatus(db, *menuType);
    const std::vector<EaterType> types = menuType ? eaterTypesOnAllowance(db, *menuType) : std::vector<EaterType>{};
    view.columns = dayViewColumns(view.status, types);
    // The columns are already set at this point, so a missing or unknown menu type or a day id of
    // 0 still returns headings, just without rows.
    if (!menuType || !view.status || dayId == 0) return view;
    // The group's id rides along as one more column, read back into the row's ids.
    calc::ColumnSpec spec{view.columns.captions.mid(1), view.columns.fields.mid(1)};
    spec.captions << QStringLiteral("gid");
    spec.fields << QStringLiteral("gid");
    // The SQL is built from the same status as the columns, which keeps the group's alias and its
    // column field equal. pid is the key, so a dish planned twice on the day has two distinct
    // keys.
    const std::vector<calc::ListRow> rows =
        calc::FillTechCardColumns(db, planDaySql(groupsByCategory(view.status)), {dayId}, spec, QStringLiteral("pid"),
                                  QStringLiteral("cid"), calc::OutputColumnsByCategory(db, *menuType));
    for (const calc::ListRow& r : rows) {
        DetailRow row;
        QStringList cells = r.cells;
        // takeLast both reads the group's id and removes it. It must run before the cells are
        // copied, or the id would be shown as a column, and before the dish id is looked up from
        // the end.
        row.groupId = qRound64(dao::parseNumber(cells.takeLast()));
        for (const QString& text : cells) row.cells.push_back(cell(text));
        // The number starts at the key's second character: a key like x57 gives 57. Text that is
        // not a number gives 0.
        row.id = r.key.mid(1).toLongLong();
        // With the group's id gone, the row ends in cid and pid. For two types of eaters seven
        // cells remain (group, dish, number, two outputs, cid, pid), so index 7 - 2 = 5 is the
        // dish id.
        row.itemId = qRound64(dao::parseNumber(cells.value(cells.size() - 2)));
        view.rows.push_back(std::move(row));
    }
    return view;
}

}  // namespace listwindow
