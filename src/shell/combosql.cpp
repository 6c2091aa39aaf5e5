// The combo query table. Every text is SQLite with bound values; Jet's forms are written as
// their equivalents: "a & b" as concat(a, b) (Null joins as empty text, numbers and dates in
// their Russian text form), IIf as iif, IsNull(x) as x IS NULL, #mm/dd/yyyy# as an ISO date
// text, LIKE "*x*" as LIKE '%x%', double-quoted constants as single-quoted ones, True as -1.
// Orderings on computed texts name the collation RU, which the table columns carry already.
#include "shell/combosql.h"

#include "database/menutype.h"

#include <QRegularExpression>

#include <array>

namespace shell {

namespace {

// The values a query can take, read when the query is asked for.
enum class Bound {
    None,
    FilterId,
    ExtraId,
    PlanMenuType,
    DishListCategory,
    EaterListMenuType,
    NewRowDish,
    CurrentRecord,
    Copying,  // -1 while a row is copied, else 0
    ExcludeMenuType,
    FindListCode,
    TargetDish,
    MenuReqDayMenu,
    ReplaceProduct,
    ExcludeDish,
    NewMenuType,
    StoredValue,
};

struct ComboSqlEntry {
    int code;
    const char* key;
    const char* display;
    const char* sql;  // empty: no query
    std::array<Bound, 3> params = {Bound::None, Bound::None, Bound::None};
};

// Stands for the menu-type select, which gives every menu type its season in brackets.
constexpr char kMenuTypeMark[] = "{menutype}";
constexpr char kMenuTypeSelect[] =
    "SELECT *, concat(tname, CASE WHEN sezon IS NULL OR sezon = 0 THEN '' "
    "WHEN sezon = 1 THEN ' (осенне-зимний)' WHEN sezon = 2 THEN ' (весенне-летний)' "
    "WHEN sezon = 3 THEN ' (весенний)' WHEN sezon = 4 THEN ' (летний)' WHEN sezon = 5 THEN ' (зимний)' "
    "WHEN sezon = 6 THEN ' (осенний)' WHEN sezon = 7 THEN ' (зимне-весенний)' "
    "ELSE ' (летне-осенний)' END) ";
// Stands for "the menu type groups its dishes as the bound status ?1 does".
constexpr char kSameGroupingMark[] = "{samegrouping}";
// Stands for the caller's condition of code 60.
constexpr char kExtraMark[] = "{extra}";

// A dish as the lists show it: name, number and collection number.
#define CARD_NAME "concat(cname, ' ', number, ' ', numrec)"

const ComboSqlEntry kComboSql[] = {
    {0, "id", "tname", "SELECT * FROM type_meal ORDER BY tname"},
    {1, "id", "shname", "SELECT * FROM type_eating WHERE NOT status = 0 ORDER BY shname"},
    {2, "id", "pname", "SELECT * FROM product_group ORDER BY pname"},
    {3, "id", "ename", "SELECT * FROM ed_izmer ORDER BY id"},
    {4, "id", "cname", "SELECT * FROM type_culinary ORDER BY cname"},
    {5, "", "", ""},
    {6, "id", "sname", "SELECT * FROM supplier ORDER BY sname"},
    {7, "id", "pname", "SELECT * FROM products ORDER BY pname"},
    {8, "id", "pname",
     "SELECT DISTINCT p.pname AS pname, p.id AS id FROM storage AS s, products AS p "
     "WHERE s.id_product = p.id ORDER BY p.pname"},
    {9, "id", "ename", "SELECT * FROM eating"},
    {10, "id", "card_name",
     "SELECT id, " CARD_NAME " AS card_name, id_type_meal FROM card_recipes ORDER BY cname, id_type_meal, id"},
    {11, "id", "dname", "SELECT * FROM days WHERE id_type_menu = ?1 ORDER BY id", {Bound::PlanMenuType}},
    {12, "gname", "gname", "SELECT DISTINCT gname FROM norms ORDER BY gname"},
    {13, "id", "dname", "SELECT * FROM days WHERE id_type_menu = ?1", {Bound::FilterId}},
    {14, "id", "shname",
     "SELECT id, shname FROM vitamin UNION ALL SELECT id, pname FROM products "
     "WHERE id_product_group = (SELECT id FROM product_group WHERE pname LIKE '%витамин%')"},
    // A batch with its balance today, read from the saved query "sad" that the fill rebuilds
    // first. The label: the batch date (an opening balance: its own date, or 01.01.1990), then
    // "-" for an opening balance or the receipt number ("б/н (id)" when it has none). Only
    // batches with something left are offered, and the one the line in hand names.
    {15, "id", "storname1",
     "SELECT concat(p.pname, ' ', d.storname, ' количество = ', sad.ost, ' ', sad.ename, ' по цене ', d.cost, ' ', "
     "(SELECT shnamev FROM valuta WHERE status = -1)) AS storname1, p.id AS id_product, d.id AS id "
     "FROM (SELECT concat(iif(s.status = -1, iif(s.rddate IS NOT NULL, s.rddate, '1990-01-01'), r.rdate), "
     "iif(s.status = -1, '-', concat('  №', iif(r.\"№docum\" IS NULL OR r.\"№docum\" = '', "
     "concat('б/н (', s.id, ')'), r.\"№docum\")))) AS storname, s.id AS id, s.id_product AS id_product, "
     "s.quantity AS quantity, s.cost AS cost "
     "FROM storage AS s LEFT JOIN receipt AS r ON s.id_receipt = r.id) AS d "
     "JOIN products AS p ON d.id_product = p.id "
     "JOIN sad ON sad.id_product = d.id_product AND sad.id = d.id "
     "WHERE sad.ost > 0 OR d.id = ?1 "
     "ORDER BY trim(p.pname) COLLATE RU, d.storname COLLATE RU",
     {Bound::StoredValue}},
    {16, "", "", ""},
    {17, "id", "ord",
     "SELECT o.id AS id, concat(o.odate, ' ', s.sname, '  №', o.\"№docum\") AS ord "
     "FROM orders AS o LEFT JOIN supplier AS s ON o.id_supplier = s.id WHERE o.status = -1 AND o.status1 = 0"},
    {18, "id", "shname", "SELECT * FROM type_eating WHERE NOT status = 0 ORDER BY shname"},
    {19, "id", "ttname", "{menutype}AS ttname FROM type_menu ORDER BY tname"},
    {20, "", "", ""},
    {21, "id", "card_name",
     "SELECT *, " CARD_NAME " AS card_name FROM card_recipes WHERE id_type_meal = ?1 ORDER BY cname",
     {Bound::DishListCategory}},
    {22, "id", "shname",
     "SELECT * FROM type_eating AS t WHERE NOT status = 0 AND id_type_menu = ?1 ORDER BY shname",
     {Bound::EaterListMenuType}},
    // Ingredient rows of a dish: products first, then nested cards; the row in hand is left out
    // unless it is being copied.
    {23, "id", "pname",
     "SELECT r.id AS id, p.pname AS pname FROM recipes AS r, products AS p WHERE p.id = r.id_product "
     "AND r.id_card_recipes = ?1 AND (?2 <> 0 OR r.id <> ?3) AND r.isvariant <> -1 AND r.iscomment <> -1 "
     "AND r.iscard <> -1 "
     "UNION ALL SELECT r.id, p.cname FROM recipes AS r, card_recipes AS p WHERE p.id = r.id_product "
     "AND r.id_card_recipes = ?1 AND (?2 <> 0 OR r.id <> ?3) AND r.isvariant <> -1 AND r.iscomment <> -1 "
     "AND r.iscard = -1",
     {Bound::NewRowDish, Bound::Copying, Bound::CurrentRecord}},
    {24, "id", "comment", "SELECT comment FROM recipes WHERE id = ?1", {Bound::CurrentRecord}},
    {25, "", "", ""},
    {26, "IDSS", "name", "SELECT * FROM storages"},
    {27, "id", "ttname", "{menutype}AS ttname FROM type_menu WHERE {samegrouping} ORDER BY tname",
     {Bound::ExcludeMenuType}},
    {28, "id", "card_name", "SELECT " CARD_NAME " AS card_name, id FROM card_recipes ORDER BY cname"},
    {29, "", "", ""},
    {30, "IDNT", "namePole", "SELECT * FROM nametable WHERE nomTable = ?1", {Bound::FindListCode}},
    {31, "", "", ""},
    {32, "", "", ""},
    {33, "id", "ttname", "{menutype}AS ttname FROM type_menu WHERE status_diet = -1"},
    {34, "id", "card_name", "SELECT *, " CARD_NAME " AS card_name FROM card_recipes ORDER BY cname"},
    {35, "id", "card_name",
     "SELECT *, " CARD_NAME " AS card_name FROM card_recipes AS ca, complect AS com "
     "WHERE ca.id = com.id_card_recipes AND id_type_menu = ?1 ORDER BY cname",
     {Bound::EaterListMenuType}},
    {36, "id", "card_name",
     "SELECT *, " CARD_NAME " AS card_name FROM card_recipes AS ca, complect AS com "
     "WHERE ca.id = com.id_card_recipes AND id_type_menu = ?1 AND id_type_meal = ?2 ORDER BY cname",
     {Bound::EaterListMenuType, Bound::DishListCategory}},
    {37, "id", "card_name",
     "SELECT *, " CARD_NAME " AS card_name FROM card_recipes WHERE id_type_meal = ?1 ORDER BY cname",
     {Bound::TargetDish}},
    {38, "id", "namesh", "SELECT * FROM receptur"},
    {39, "id", "f", "SELECT concat('№', nom, ' от ', ddate) AS f, id FROM day_menu ORDER BY ddate"},
    {40, "", "", ""},
    // Two fixed entries (-1 and 0) before the eater types of the working copy. They are there
    // even when no type of eaters is on allowance: the editor reads the entries by position.
    {41, "id", "shname",
     "SELECT 'Все довольствующиеся' AS shname, -1 AS id "
     "UNION SELECT 'По типам довольствующихся', 0 "
     "UNION SELECT DISTINCT type_eating.shname, type_eating.id FROM type_eating, menutr_point1 "
     "WHERE menutr_point1.idm1 = ?1 AND menutr_point1.id_type_eating = type_eating.id ORDER BY id",
     {Bound::ExtraId}},
    {42, "IDM", "ddf",
     "SELECT menutr.idm AS idm, concat(menutr.date, ' (', iif(menutr.status = 0, 'Черновик', 'Утверждено'), ')') AS ddf "
     "FROM menutm, menutr WHERE menutr.idm = menutm.idm AND menutm.id_day_menu = ?1 ORDER BY menutr.status",
     {Bound::MenuReqDayMenu}},
    // The substitutes of a product, each by its own name.
    {43, "id_product_replace", "pname",
     "SELECT r.*, p.pname AS pname FROM \"replace\" AS r JOIN products AS p ON p.id = r.id_product_replace "
     "WHERE r.id_product = ?1 ORDER BY p.pname",
     {Bound::ReplaceProduct}},
    {44, "", "", ""},
    {45, "id", "card_name",
     "SELECT *, " CARD_NAME " AS card_name FROM card_recipes WHERE id_type_meal = ?1 AND id <> ?2 ORDER BY cname",
     {Bound::TargetDish, Bound::ExcludeDish}},
    {46, "id", "pname",
     "SELECT r.id AS id, p.pname AS pname FROM recipes AS r, products AS p WHERE p.id = r.id_product "
     "AND r.id_card_recipes = ?1 AND r.id <> ?2 "
     "UNION ALL SELECT r.id, p.cname FROM recipes AS r, card_recipes AS p WHERE p.id = r.id_product "
     "AND r.id_card_recipes = ?1 AND r.id <> ?2",
     {Bound::NewRowDish, Bound::CurrentRecord}},
    {47, "", "", ""},
    {48, "id", "", ""},
    {49, "id", "pname", "SELECT * FROM products WHERE id <> ?1 ORDER BY pname", {Bound::FilterId}},
    {50, "id", "", ""},
    {51, "id", "shname", "SELECT * FROM type_eating WHERE id <> ?1 AND NOT status = 0", {Bound::FilterId}},
    {52, "id", "card_name",
     "SELECT * FROM (SELECT DISTINCT card_recipes.id AS id, " CARD_NAME " AS card_name, id_type_meal "
     "FROM card_recipes, output, type_eating WHERE card_recipes.id = output.id_card_recipe "
     "AND output.id_type_eating = type_eating.id AND type_eating.id_type_menu = ?1) "
     "ORDER BY card_name COLLATE RU, id_type_meal, id",
     {Bound::FilterId}},
    {53, "id", "card_name",
     "SELECT * FROM (SELECT DISTINCT card_recipes.id AS id, " CARD_NAME " AS card_name "
     "FROM card_recipes, output, type_eating WHERE card_recipes.id_type_meal = ?1 "
     "AND card_recipes.id = output.id_card_recipe AND output.id_type_eating = type_eating.id "
     "AND type_eating.id_type_menu = ?2) ORDER BY card_name COLLATE RU",
     {Bound::DishListCategory, Bound::FilterId}},
    {54, "id", "tname",
     "SELECT * FROM (SELECT DISTINCT type_meal.tname AS tname, type_meal.id AS id "
     "FROM type_meal, card_recipes, output, type_eating WHERE card_recipes.id_type_meal = type_meal.id "
     "AND card_recipes.id = output.id_card_recipe AND output.id_type_eating = type_eating.id "
     "AND type_eating.id_type_menu = ?1) ORDER BY tname",
     {Bound::FilterId}},
    {55, "id", "dname", "SELECT * FROM days WHERE id_type_menu = ?1 AND id <> ?2 ORDER BY id",
     {Bound::PlanMenuType, Bound::FilterId}},
    {56, "idzhir", "naim", "SELECT * FROM vidzhir"},
    {57, "idzhar", "naim", "SELECT * FROM tipzhar"},
    {58, "idRoom", "Name", "SELECT * FROM ROOM ORDER BY Name"},
    {59, "idObor", "Naim", "SELECT * FROM OBORUDOV ORDER BY Naim"},
    {60, "id", "shname", "SELECT * FROM type_eating AS t WHERE NOT status = 0 {extra} ORDER BY shname"},
    {61, "id", "ttname", "{menutype}AS ttname FROM type_menu WHERE {samegrouping} AND id <> ?2 ORDER BY tname",
     {Bound::ExcludeMenuType, Bound::NewMenuType}},
};

#undef CARD_NAME

constexpr int kComboSqlCount = int(sizeof(kComboSql) / sizeof(kComboSql[0]));
static_assert(kComboSqlCount == 62, "one entry per query code 0 to 61");

const ComboSqlEntry* entryOf(int code) {
    for (const ComboSqlEntry& e : kComboSql)
        if (e.code == code) return &e;
    return nullptr;
}

QVariant boundValue(Bound b, qint64 filterId, qint64 extraId, const ComboNarrowing& n) {
    switch (b) {
    case Bound::FilterId: return filterId;
    case Bound::ExtraId: return extraId;
    case Bound::PlanMenuType: return n.PlanMenuTypeId;
    case Bound::DishListCategory: return n.DishListCategoryId;
    case Bound::EaterListMenuType: return n.EaterListMenuTypeId;
    case Bound::NewRowDish: return n.NewRowDishId;
    case Bound::CurrentRecord: return n.CurrentRecordId;
    case Bound::Copying: return n.CopyRecordMode ? -1 : 0;
    case Bound::ExcludeMenuType: return n.ExcludeMenuTypeId;
    case Bound::FindListCode: return n.FindCode;
    case Bound::TargetDish: return n.TargetDishId;
    case Bound::MenuReqDayMenu: return n.MenuReqDayMenuId;
    case Bound::ReplaceProduct: return n.ReplaceProductId;
    case Bound::ExcludeDish: return n.ExcludeDishId;
    case Bound::NewMenuType: return n.NewMenuTypeId;
    case Bound::StoredValue: return n.StoredValueId;
    case Bound::None: break;
    }
    return {};
}

// Only the condition EaterMenuTypeCondition builds, blanks aside, or nothing.
bool isEaterMenuTypeCondition(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(and\\s*\\(\\s*id_type_menu\\s*=\\s*-?\\d+(\\s+or\\s+id_type_menu\\s*=\\s*-?\\d+)*\\s*\\)\\s*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return shape.match(text).hasMatch();
}

}  // namespace

std::optional<ComboQuery> comboQuery(int comboCode, qint64 filterId, qint64 extraId, const QString& extraSql,
                                     const ComboNarrowing& narrowing) {
    const ComboSqlEntry* e = entryOf(comboCode);
    if (!e || !*e->sql) return std::nullopt;
    ComboQuery q;
    q.sql = QString::fromUtf8(e->sql);
    q.sql.replace(QLatin1String(kMenuTypeMark), QString::fromUtf8(kMenuTypeSelect));
    q.sql.replace(QLatin1String(kSameGroupingMark),
                  QStringLiteral("(%1) = (%2)").arg(database::MenuTypeGroupsByMealSql(QStringLiteral("status")),
                                                    database::MenuTypeGroupsByMealSql(QStringLiteral("?1"))));
    if (q.sql.contains(QLatin1String(kExtraMark))) {
        if (!isEaterMenuTypeCondition(extraSql)) return std::nullopt;
        q.sql.replace(QLatin1String(kExtraMark), extraSql.trimmed());
    }
    for (Bound b : e->params)
        if (b != Bound::None) q.params << boundValue(b, filterId, extraId, narrowing);
    return q;
}

QVariant ComboSql(int comboCode, int mode, qint64 filterId, qint64 extraId, const QString& extraSql,
                  const ComboNarrowing& narrowing) {
    if (mode < 0 || mode > 2) return QString();
    const ComboSqlEntry* e = entryOf(comboCode);
    if (!e) return {};
    if (mode == 1) return QString::fromUtf8(e->key);
    if (mode == 2) return QString::fromUtf8(e->display);
    const std::optional<ComboQuery> q = comboQuery(comboCode, filterId, extraId, extraSql, narrowing);
    return q ? q->sql : QString();
}

QString EaterMenuTypeCondition(const QList<qint64>& menuTypeIds) {
    QStringList parts;
    for (qint64 id : menuTypeIds) parts << QStringLiteral(" id_type_menu=%1").arg(id);
    if (parts.isEmpty()) return {};
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

}  // namespace shell
