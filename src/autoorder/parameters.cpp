/*
 * Keeps the order parameters in two places: AVTZAK with its AVTZAK_POINT rows is the stored form,
 * AVTZAK1 a flat scratch copy with one row per eater type. LoadParameters tidies the stored rows
 * and copies them to the scratch table, which ShowMenuType and the setters then read and change.
 * SaveParameters replaces the stored form with the scratch rows of status -1; DiscardParameters
 * empties the scratch table and leaves the stored form alone.
 */
#include "autoorder/parameters.h"

#include "autoorder/autoorder.h"

#include <QRegularExpression>

#include <cmath>

namespace autoorder {

// EXISTS gives a menu type one tab however many eater types of status -1 it has, and none if it
// has no such type.
std::vector<MenuTypeTab> ParameterTabs(dao::Database& db) {
    std::vector<MenuTypeTab> tabs;
    auto rs = db.openRecordset(QStringLiteral("SELECT tm.id, tm.tname FROM type_menu tm WHERE EXISTS (SELECT 1 FROM "
                                              "type_eating te WHERE te.id_type_menu = tm.id AND te.status = -1) ORDER BY tm.id"));
    for (; !rs->eof(); rs->moveNext()) tabs.push_back({rs->value(0).toLongLong(), rs->value(1).toString()});
    return tabs;
}

// Returns the days ahead to show. The repairs of the stored rows come before the copy, so the
// scratch table starts without eater types or menu types that are gone.
int LoadParameters(dao::Database& db) {
    dao::Transaction tr(db);
    db.execute(QStringLiteral("DELETE FROM AVTZAK1"));
    // An eater type that no stored row names joins the first parameter row of its menu type.
    db.execute(QStringLiteral(
        "INSERT INTO AVTZAK_POINT (IDAvt, id_type_eating, kol) SELECT min(a.IDAvt), te.id, 0 FROM AVTZAK a "
        "JOIN type_eating te ON te.id_type_menu = a.id_type_menu WHERE NOT EXISTS "
        "(SELECT 1 FROM AVTZAK_POINT p WHERE p.id_type_eating = te.id) GROUP BY te.id ORDER BY te.id"));
    db.execute(QStringLiteral("DELETE FROM AVTZAK_POINT WHERE id_type_eating NOT IN (SELECT id FROM type_eating)"));
    const QString orphans = QStringLiteral(
        "SELECT a.IDAvt FROM AVTZAK a WHERE NOT EXISTS (SELECT 1 FROM type_eating te WHERE te.id_type_menu = a.id_type_menu)");
    // The points go before their parameter rows, because the subquery finds them through AVTZAK
    // and would come up empty afterwards.
    db.execute(QStringLiteral("DELETE FROM AVTZAK_POINT WHERE IDAvt IN (%1)").arg(orphans));
    db.execute(QStringLiteral("DELETE FROM AVTZAK WHERE IDAvt IN (%1)").arg(orphans));
    // Whatever was stored counts as chosen, hence status -1 on every copied row.
    db.execute(QStringLiteral("INSERT INTO AVTZAK1 (id_storge, id_type_menu, day, id_type_eating, kol, status) "
                              "SELECT a.id_storge, a.id_type_menu, a.day, p.id_type_eating, p.kol, -1 FROM AVTZAK a "
                              "JOIN AVTZAK_POINT p ON p.IDAvt = a.IDAvt ORDER BY a.IDAvt, p.IDAP"));
    tr.commit();
    const QVariant stored = db.scalar(QStringLiteral("SELECT day FROM AVTZAK1 ORDER BY IDAv LIMIT 1"));
    const int days = stored.isNull() ? 0 : stored.toInt();
    // The first row speaks for all, as SaveParameters writes one day count to every row. An empty
    // table gives 0, which is out of range and so becomes the default.
    return days >= 1 && days <= kMaxDaysAhead ? days : kDefaultDaysAhead;
}

// Rows that ShowMenuType adds count as well, whatever their status, so this tells whether stored
// parameters exist only when asked straight after LoadParameters.
bool ParametersInUse(dao::Database& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM AVTZAK1")).toLongLong() > 0;
}

// Not a pure read: a menu type without scratch rows gets them here, uncounted, with store 0 and
// quantity 0, and the query then runs again to pick up their data.
MenuTypeView ShowMenuType(dao::Database& db, long long menuTypeId, int daysAhead) {
    const QString rowsSql = QStringLiteral(
        "SELECT t.status, t.id_storge, te.id, te.shname, t.kol FROM AVTZAK1 t JOIN type_eating te ON te.id = t.id_type_eating "
        "WHERE te.status = -1 AND t.id_type_menu = ?1 ORDER BY t.IDAv");
    MenuTypeView view;
    auto rs = db.openRecordset(rowsSql, {menuTypeId});
    const bool firstShowing = rs->eof();
    if (firstShowing) {
        db.execute(QStringLiteral("INSERT INTO AVTZAK1 (id_storge, id_type_menu, day, id_type_eating, kol, status) "
                                  "SELECT 0, ?1, ?2, id, 0, 0 FROM type_eating WHERE status = -1 AND id_type_menu = ?1 ORDER BY id"),
                   {menuTypeId, daysAhead});
        rs = db.openRecordset(rowsSql, {menuTypeId});
    }
    // The first row stands for the menu type, since SetCounted and SetStore write the same value
    // to all its rows.
    if (!rs->eof()) {
        view.counted = rs->value(0).toInt() != 0;
        view.storeId = rs->value(1).toLongLong();
    }
    for (; !rs->eof(); rs->moveNext())
        view.eaters.push_back({rs->value(2).toLongLong(), rs->value(3).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
                               rs->value(4).toInt(), !firstShowing});
    return view;
}

void SetCounted(dao::Database& db, long long menuTypeId, bool counted) {
    db.execute(QStringLiteral("UPDATE AVTZAK1 SET status = ?1 WHERE id_type_menu = ?2"), {counted ? -1 : 0, menuTypeId});
}

void SetStore(dao::Database& db, long long menuTypeId, long long storeId) {
    db.execute(QStringLiteral("UPDATE AVTZAK1 SET id_storge = ?1 WHERE id_type_menu = ?2"), {storeId, menuTypeId});
}

// An update that touches no row means the eater type has none yet; storeId and daysAhead serve
// only the row then inserted. That row has status 0, so SaveParameters passes it over until
// SetCounted marks the menu type.
void SetQuantity(dao::Database& db, long long menuTypeId, long long eaterTypeId, int kol, long long storeId,
                 int daysAhead) {
    // The eater type's own row, found by its id: two menu types may share a short name.
    if (db.execute(QStringLiteral("UPDATE AVTZAK1 SET kol = ?1 WHERE id_type_eating = ?2 AND id_type_menu = ?3"),
                   {kol, eaterTypeId, menuTypeId}) == 0)
        db.execute(QStringLiteral("INSERT INTO AVTZAK1 (id_storge, id_type_menu, day, id_type_eating, kol, status) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, 0)"),
                   {storeId, menuTypeId, daysAhead, eaterTypeId, kol});
}

void SaveParameters(dao::Database& db, bool inUse, int daysAhead) {
    // Clearing and rewriting share one transaction. With inUse false both tables simply stay
    // empty, and ChooseOrderDays then finds nothing to ask about.
    dao::Transaction tr(db);
    db.execute(QStringLiteral("DELETE FROM AVTZAK"));
    db.execute(QStringLiteral("DELETE FROM AVTZAK_POINT"));
    if (inUse) {
        // One row per counted menu type, however its scratch rows lie, with its first row's store.
        db.execute(QStringLiteral(
                       "INSERT INTO AVTZAK (id_storge, id_type_menu, day) SELECT (SELECT f.id_storge FROM AVTZAK1 f "
                       "WHERE f.id_type_menu = t.id_type_menu AND f.status = -1 ORDER BY f.IDAv LIMIT 1), t.id_type_menu, ?1 "
                       "FROM AVTZAK1 t WHERE t.status = -1 GROUP BY t.id_type_menu ORDER BY min(t.IDAv)"),
                   {daysAhead});
        // Needs the AVTZAK rows just written for their new IDAvt. The join is by menu type, so a
        // second AVTZAK row for one type would double its quantities.
        db.execute(QStringLiteral("INSERT INTO AVTZAK_POINT (IDAvt, id_type_eating, kol) SELECT a.IDAvt, t.id_type_eating, t.kol "
                                  "FROM AVTZAK1 t JOIN AVTZAK a ON a.id_type_menu = t.id_type_menu WHERE t.status = -1 ORDER BY t.IDAv"));
    }
    tr.commit();
}

void DiscardParameters(dao::Database& db) { db.execute(QStringLiteral("DELETE FROM AVTZAK1")); }

// Accepts a point or a comma and drops the fraction: "12.7" gives 12, while "0,9" comes down to 0
// and is refused.
std::optional<int> ParseQuantity(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[0-9]*(,[0-9]*)?$"));
    const QString typed = QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
    if (!number.match(typed).hasMatch()) return std::nullopt;
    bool ok = false;
    // The pattern also lets through an empty text and ",5"; the leading zero turns them into "0"
    // and "0,5", which the lower limit then refuses.
    const double value = dao::parseNumber(QStringLiteral("0") + typed, &ok);
    if (!ok) return std::nullopt;
    const double whole = std::floor(value);
    // Tested before the cast, so a long row of digits cannot overflow the int.
    if (whole < 1 || whole > 32767) return std::nullopt;
    return int(whole);
}

}  // namespace autoorder
