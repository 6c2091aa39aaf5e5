/*
 * Turns a kind of list window into the SQL text and bound values that fill its master list. A
 * table pairs each computed kind with its query and with the set of values the query takes; the
 * text then has its named markers replaced by shared SQL snippets, and the values are built in the
 * order of the query's numbered parameters. A kind outside the table falls back to the fixed
 * source of the layout, without values. The refresh asks ComposedOnRefresh first and may go on
 * using the text it already holds, so that answer must agree with the bindings in the table.
 */
#include "listwindow/recordsource.h"

#include "database/menutype.h"
#include "listwindow/layout.h"
#include "shell/listcodes.h"

namespace listwindow {

namespace {

// Which values a record source takes, always in this order: the filter entry as ?1; the period
// as ?1 (its first day) and ?2 (the day after its last day, so that both ends count whatever time
// a date carries); the journal sums' rounding as ?3 and their shown decimals as ?4.
enum class Binding { None, Group, Period, PeriodAndSum };

// One row of the table. The binding and the parameters in the SQL must agree: a query marked
// Period may use ?1 and ?2 but not ?3, because paramsFor builds the values from the binding alone
// and doesn't look at the text.
struct KindSource {
    int kind;
    Binding binding;
    const char* sql;  // %TYPE_T% and %TYPE_TM%: the name with its season of type_menu as t or tm;
                      // %GROUPING%: how type_menu as t groups its dishes, in words
};

// The journal sum rounded by the user's setting and shown with its decimals and a decimal comma.
constexpr const char* kSumText =
    "CASE WHEN sum IS NULL THEN NULL ELSE replace(printf('%.' || ?4 || 'f', round(round(sum, ?3), ?4)), '.', ',') END";

// A time of day as hours without a leading zero and minutes.
QString hoursMinutesSql(const QString& column) {
    // A time of 08:05 becomes "8:05": the cast to a whole number drops the zero of the hour, while
    // the minutes keep theirs. NULL gives an empty text. The %H and %M of strftime survive arg(),
    // which replaces numbered markers only.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN '' ELSE CAST(strftime('%H', %1) AS INTEGER) || ':' || "
                          "strftime('%M', %1) END")
        .arg(column);
}

// The dishes of the recipes and of the outputs.
constexpr const char* kRecipeDishesSql =
     "SELECT c.number AS number, c.cname AS \"c.cname\", c.id_type_culinary AS id_type_culinary, r.namesh AS namesh, "
     "tc.cname AS \"tc.cname\", c.id AS id, c.fat AS fat, c.protein AS protein, c.carbohyd AS carbohyd, "
     "c.calories AS calories, c.b1 AS b1, c.b2 AS b2, c.c AS c, c.ca AS ca, c.fe AS fe, c.numrec AS numrec "
     "FROM card_recipes AS c, type_culinary AS tc, receptur AS r "
     "WHERE c.id_type_culinary = tc.id AND c.id_type_meal = ?1 AND r.id = c.id_receptur ORDER BY c.id";
// The products of a group, of the vitamin contents and of the replacements.
constexpr const char* kGroupProductsSql = "SELECT * FROM products AS p WHERE p.id_product_group = ?1 ORDER BY pname";

// Each kind may stand here once, since findSource takes the first match. The numbered parameters
// let kind 16 use ?1 and ?2 in both halves of its UNION ALL with only two values bound; there pro
// tells whether id_vitamin points to a vitamin (0) or a product (-1). %SUM% reads a bare column
// sum, so only one of the joined tables may have a column of that name. Kinds 24, 28 and 44 use
// LEFT JOIN to keep documents without a supplier or an expense document. Kind 57 counts months
// from 0: day 5 with month 0 shows as "05.01".
const KindSource kSources[] = {
    // --- chosen by the filter entry ---
    {2, Binding::Group,
     "SELECT c.number AS number, c.cname AS \"c.cname\", c.id_type_culinary AS id_type_culinary, r.namesh AS namesh, "
     "tc.cname AS \"tc.cname\", c.id AS id, c.cost AS cost, c.numrec AS numrec "
     "FROM card_recipes AS c, type_culinary AS tc, receptur AS r "
     "WHERE c.id_type_culinary = tc.id AND c.id_type_meal = ?1 AND r.id = c.id_receptur ORDER BY c.id"},
    {4, Binding::Group, kRecipeDishesSql},
    {5, Binding::Group, kRecipeDishesSql},
    {6, Binding::Group, "SELECT * FROM days WHERE id_type_menu = ?1"},
    {8, Binding::Group,
     "SELECT norms.*, products.pname AS pname, type_eating.shname AS shname FROM type_eating, products, norms "
     "WHERE products.id = norms.id_product AND type_eating.id = norms.id_type_eating "
     "AND NOT type_eating.status = 0 AND type_eating.id = ?1 ORDER BY norms.gname, products.pname"},
    {12, Binding::Group,
     "SELECT p.*, e.ename AS ename, e.koef AS koef, p.id AS \"p.id\", "
     "concat(p.time_storage, ' ', CASE p.time_period WHEN 1 THEN 'час.' WHEN 2 THEN 'сут.' WHEN 3 THEN 'нед.' "
     "WHEN 4 THEN 'мес.' WHEN 5 THEN 'г.' ELSE '' END) AS t_storage, "
     "CASE p.rule_okr WHEN 1 THEN 'целых (1)' WHEN 2 THEN 'десятых (1,5)' WHEN 3 THEN 'сотых (1,55)' "
     "WHEN 4 THEN 'тысячных (1,555)' ELSE '' END AS rul, "
     "CASE WHEN p.trueVit <> 0 THEN 'Да' ELSE 'Нет' END AS Tvit, "
     "CASE WHEN p.trueLak <> 0 THEN 'Да' ELSE 'Нет' END AS Tlak "
     "FROM products AS p, ed_izmer AS e WHERE p.id_ed_izmer = e.id AND p.id_product_group = ?1 ORDER BY p.pname"},
    {14, Binding::Group, kGroupProductsSql},
    {15, Binding::Group, kGroupProductsSql},
    {31, Binding::Group, "SELECT * FROM days WHERE id_type_menu = ?1"},
    {32, Binding::Group,
     "SELECT c.number AS number, c.numrec AS numrec, c.cname AS \"c.cname\", rtp.namesh AS namesh, "
     "c.id_type_culinary AS id_type_culinary, c.description AS description, tc.cname AS \"tc.cname\", c.id AS id, "
     "c.b1 AS b1, c.b2 AS b2, c.c AS c, c.ca AS ca, c.fe AS fe, c.fat AS fat, c.protein AS protein, "
     "c.carbohyd AS carbohyd, c.calories AS calories, c.cost AS cost, c.pr_fat AS pr_fat, "
     "c.pr_carbohyd AS pr_carbohyd, c.pr_call AS pr_call, c.pr_c AS pr_c, c.pr_ca AS pr_ca, c.pr_fe AS pr_fe, "
     "c.pr_b1 AS pr_b1, c.pr_b2 AS pr_b2, c.pr_protein AS pr_protein, c.orgOc AS orgOc "
     "FROM card_recipes AS c, type_culinary AS tc, receptur AS rtp "
     "WHERE rtp.id = c.id_receptur AND c.id_type_culinary = tc.id AND c.id_type_meal = ?1 ORDER BY c.id"},
    {52, Binding::Group, "SELECT * FROM PLSTOIM WHERE PLSTOIM.id_type_eating = ?1 ORDER BY pldate"},
    {55, Binding::Group,
     "SELECT sobblud.*, eating.ename AS ename, "
     "CASE WHEN objemMax IS NULL OR objemMax = 0 THEN objemMin ELSE concat(objemMin, ' - ', objemMax) END AS objem "
     "FROM sobblud, eating WHERE sobblud.id_type_eating = ?1 AND eating.id = sobblud.id_eating ORDER BY ename"},
    {57, Binding::Group,
     "SELECT *, printf('%02d.%02d', day_n, mes_n + 1) AS dN, printf('%02d.%02d', day_o, mes_o + 1) AS \"do\" "
     "FROM sezon WHERE id_product = ?1"},

    // --- the journals of a period ---
    {11, Binding::Period,
     "SELECT %TYPE_T% AS ttname, %GROUPING% AS st, "
     "dm.ddate AS ddate, dm.comment AS comment, dm.id AS id, dm.sum AS sum, "
     "CASE WHEN dm.status = -1 THEN 'Выполнен расход' ELSE 'Не выполнен расход' END AS stat, dm.nom AS nom, "
     "dm.idd_tm AS idd_tm FROM type_menu AS t, day_menu AS dm "
     "WHERE t.id = dm.id_type_menu AND dm.ddate >= ?1 AND dm.ddate < ?2 ORDER BY dm.id"},
    {16, Binding::Period,
     "SELECT vr.*, %T1% AS time11, %T2% AS time22, v.shname AS shname, c.cname AS cname "
     "FROM vitamin_report AS vr, vitamin AS v, card_recipes AS c "
     "WHERE c.id = vr.id_cards_recipes AND v.id = vr.id_vitamin AND vr.vdate >= ?1 AND vr.vdate < ?2 AND vr.pro = 0 "
     "UNION ALL SELECT vr.*, %T1%, %T2%, p.pname, c.cname FROM vitamin_report AS vr, products AS p, card_recipes AS c "
     "WHERE c.id = vr.id_cards_recipes AND p.id = vr.id_vitamin AND vr.vdate >= ?1 AND vr.vdate < ?2 AND vr.pro = -1"},
    {44, Binding::Period,
     "SELECT m.date AS date, m.stoim AS stoim, "
     "CASE WHEN e.id IS NULL THEN 'Нет документа расхода' ELSE e.№docum END AS nomE, "
     "CASE WHEN m.status = -1 THEN 'Выполнен расход' ELSE 'Не выполнен расход' END AS st, e.id AS id, "
     "m.IDM AS IDM, day_menu.nom AS nom, day_menu.ddate AS ddate "
     "FROM ((MENUTR AS m LEFT JOIN expence_docum AS e ON m.id_ex = e.id) LEFT JOIN MENUTM ON m.IDM = MENUTM.IDM) "
     "LEFT JOIN day_menu ON day_menu.id = MENUTM.ID_day_menu WHERE m.date >= ?1 AND m.date < ?2"},
    {22, Binding::PeriodAndSum,
     "SELECT *, CASE status WHEN -1 THEN 'Выполнен' WHEN 0 THEN 'Черновик' ELSE '' END AS stat, %SUM% AS summ "
     "FROM expence_docum WHERE ddate >= ?1 AND ddate < ?2"},
    {24, Binding::PeriodAndSum,
     "SELECT r.*, s.sname AS sname, r.id AS \"r.id\", "
     "CASE r.status WHEN -1 THEN 'Выполнен' WHEN 0 THEN 'Черновик' ELSE '' END AS stat, %SUM% AS summ "
     "FROM receipt AS r LEFT JOIN supplier AS s ON s.id = r.id_supplier WHERE r.rdate >= ?1 AND r.rdate < ?2"},
    {25, Binding::PeriodAndSum,
     "SELECT *, CASE status WHEN -1 THEN 'Выполнено' WHEN 0 THEN 'Черновик' ELSE '' END AS stat, %SUM% AS summ "
     "FROM spisanie AS sp WHERE wdate >= ?1 AND wdate < ?2"},
    {28, Binding::PeriodAndSum,
     "SELECT o.*, s.sname AS sname, o.id AS \"o.id\", "
     "CASE o.status WHEN -1 THEN 'Утвержден' WHEN 0 THEN 'Черновик' ELSE '' END AS stat, "
     "CASE o.status1 WHEN -1 THEN 'Да' WHEN 0 THEN 'Нет' ELSE '' END AS stat1, %SUM% AS summ "
     "FROM orders AS o LEFT JOIN supplier AS s ON s.id = o.id_supplier WHERE o.odate >= ?1 AND o.odate < ?2"},

    // --- fixed for the life of the window, with computed columns ---
    {3, Binding::None,
     "SELECT t.*, tm.tname AS tname, tm.sezon AS sezon, t.id AS \"t.id\", "
     "CASE t.status WHEN -1 THEN 'Да' WHEN 0 THEN 'Нет' ELSE '' END AS stat, %TYPE_TM% AS ttname, "
     "CASE t.Pes WHEN -1 THEN 'Да' WHEN 0 THEN 'Нет' ELSE '' END AS Pess "
     "FROM type_eating AS t, type_menu AS tm WHERE tm.id = t.id_type_menu ORDER BY t.ename"},
    {7, Binding::None, "SELECT *, %TIME% AS time1 FROM eating ORDER BY id"},
    {13, Binding::None, "SELECT *, CASE WHEN ispCard <> 0 THEN 'Да' ELSE 'Нет' END AS s FROM vitamin"},
    {35, Binding::None,
     "SELECT t.*, %GROUPING% AS st, "
     "%TYPE_T% AS ttname FROM type_menu AS t"},
    // The stored password stays out of the list.
    {36, Binding::None,
     "SELECT IDU, NAIM, ROLE, MEMO, CASE ROLE WHEN 0 THEN 'Администратор' WHEN 1 THEN 'Оператор' "
     "ELSE 'Пользователь' END AS ROL FROM USERS ORDER BY NAIM"},
    {38, Binding::None,
     "SELECT f.*, te.shname AS shname, te.ename AS ename, te.status AS status FROM fnorms AS f, type_eating AS te "
     "WHERE te.id = f.id_type_eating AND NOT te.status = 0"},
    {42, Binding::None,
     "SELECT namev, shnamev, IDVAL, CASE WHEN status = -1 THEN 'Основная' ELSE '' END AS stat FROM valuta"},
    {59, Binding::None,
     "SELECT rc.*, e.ename AS ename, CASE WHEN rc.status = 0 THEN rc.proz1 ELSE concat(rc.proz1, '-', rc.proz2) END "
     "AS prRasp FROM rasps_call AS rc, eating AS e WHERE e.id = rc.id_eating ORDER BY e.ename"},
    {65, Binding::None,
     "SELECT rj.*, o.Naim AS Naim, o.Marka AS Marka, r.Name AS Name FROM ROOM_JUR AS rj, OBORUDOV AS o, ROOM AS r "
     "WHERE r.idRoom = rj.idRoom AND o.idObor = rj.idObor"},
};

// The result points into the constant table, so it stays valid and is not to be freed.
const KindSource* findSource(int kind) {
    for (const KindSource& s : kSources)
        if (s.kind == kind) return &s;
    // Null is an ordinary answer: callers take it to mean that the kind has no composed query.
    return nullptr;
}

// Replaces every occurrence of each marker, so kind 16 can use %T1% in both halves. %TYPE_T%
// cannot match inside %TYPE_TM%, because its closing percent sign is part of the search. The query
// as a whole never passes through arg(), so printf formats such as %02d in kind 57 stay as
// written.
QString expand(const char* text) {
    // The queries hold Cyrillic captions and the column name №docum, which a Latin-1 reading would
    // garble.
    return QString::fromUtf8(text)
        .replace(QLatin1String("%TYPE_T%"), MenuTypeNameSql(QStringLiteral("t")))
        .replace(QLatin1String("%TYPE_TM%"), MenuTypeNameSql(QStringLiteral("tm")))
        .replace(QLatin1String("%SUM%"), QLatin1String(kSumText))
        .replace(QLatin1String("%GROUPING%"), QStringLiteral("CASE WHEN %1 THEN 'по приемам пищи' ELSE 'по категориям блюд' END")
                                                  .arg(database::MenuTypeGroupsByMealSql(QStringLiteral("t.status"))))
        .replace(QLatin1String("%T1%"), hoursMinutesSql(QStringLiteral("vr.time1")))
        .replace(QLatin1String("%T2%"), hoursMinutesSql(QStringLiteral("vr.time2")))
        .replace(QLatin1String("%TIME%"), hoursMinutesSql(QStringLiteral("time")));
}

QString isoDay(const QDate& d) { return d.toString(Qt::ISODate); }

// The position in the list is the parameter number: the first value is ?1, the second ?2. A new
// binding needs its case here and its values in the order the SQL numbers them.
QVariantList paramsFor(Binding binding, const SourceInputs& in) {
    switch (binding) {
    case Binding::None: return {};
    case Binding::Group: return {in.group.value_or(0)};  // nothing chosen asks for the group 0
    // A period from 1 to 31 March binds 1 March and 1 April; the queries compare with >= and <, so
    // all of 31 March is in and 1 April is out.
    case Binding::Period: return {isoDay(in.periodStart), isoDay(in.periodEnd.addDays(1))};
    case Binding::PeriodAndSum: {
        const int rounding = RoundingSetting(in.tochOkrugl);
        // Rounding 2 binds 2 and 2, and a sum of 1234.5 shows as "1234,50". Rounding 0 binds 0 and
        // 4: 1234.567 is first rounded to 1235 and then shown as "1235,0000".
        return {isoDay(in.periodStart), isoDay(in.periodEnd.addDays(1)), rounding, ShownSumDecimals(rounding)};
    }
    }
    // Each named binding has returned above; this covers a value outside the enumeration.
    return {};
}

}  // namespace

// Blanks around the number are accepted, so " 3 " gives 3, while "2,5" and an empty text give 2.
// The range isn't checked: "7" comes back as 7, and ShownSumDecimals then settles on 4 decimals.
int RoundingSetting(const QString& tochOkrugl) {
    bool ok = false;
    const int n = tochOkrugl.trimmed().toInt(&ok);
    return ok ? n : 2;
}

int ShownSumDecimals(int rounding) { return rounding >= 1 && rounding <= 3 ? rounding : 4; }

// With the name "Меню" and season 4 the expression yields "Меню (летний)"; a season of NULL or 0
// adds nothing, and any value outside 0 to 7 falls to the last branch, " (летне-осенний)". The
// alias is put into the text as it is and must be the one under which the query names type_menu.
// The plan-day lookup of the refresh uses the same expression, so both show a menu type alike.
QString MenuTypeNameSql(const QString& alias) {
    return QStringLiteral(
               "concat(%1.tname, CASE WHEN %1.sezon IS NULL OR %1.sezon = 0 THEN '' WHEN %1.sezon = 1 THEN ' (осенне-зимний)' "
               "WHEN %1.sezon = 2 THEN ' (весенне-летний)' WHEN %1.sezon = 3 THEN ' (весенний)' "
               "WHEN %1.sezon = 4 THEN ' (летний)' WHEN %1.sezon = 5 THEN ' (зимний)' WHEN %1.sezon = 6 THEN ' (осенний)' "
               "WHEN %1.sezon = 7 THEN ' (зимне-весенний)' ELSE ' (летне-осенний)' END)")
        .arg(alias);
}

// The table is asked first, so an entry there takes precedence over a fixed source of the same
// kind. A source that is empty in both places makes LoadMasterRows return no rows without running
// a query.
RecordSource ComposeRecordSource(const SourceInputs& in) {
    if (const KindSource* s = findSource(in.kind)) return {expand(s->sql), paramsFor(s->binding, in)};
    return {FixedRecordSource(in.kind), {}};
}

// When the answer is false, PrepareRecordSource reuses the loaded text with no values at all. That
// works only for queries without parameters, so every kind with a binding other than None must
// answer true here.
bool ComposedOnRefresh(int kind) {
    const KindSource* s = findSource(kind);
    // The storage kind is named apart because its source, built by StockBalanceSource, depends on
    // the filter and the period without a binding in the table.
    return kind == shell::ListCodeStorage || (s && s->binding != Binding::None);
}

// Runs before the norms are read. Their query sorts by gname and groupedNorms compares names
// exactly, so a name with a stray leading blank would otherwise form a group of its own, with its
// own closing row.
void TidyNormGroupNames(dao::Database& db) {
    // The condition limits the writing to rows that really change; a NULL name makes the
    // comparison NULL and is left alone.
    db.execute(QStringLiteral("UPDATE norms SET gname = trim(gname) WHERE gname <> trim(gname)"));
}

}  // namespace listwindow
