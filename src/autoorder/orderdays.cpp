// Today's stock and the start day of each menu type: the first stages of the composition.

#include "autoorder/autoorder.h"

#include "stock/balance.h"

namespace autoorder {

namespace {

// %1 takes the start day of the latest order, %2 the day recommended now.
const QString kHint = QStringLiteral("Примечание: Последний заказ рассчитывался с %1. Рекомендуем начать с %2.");

QString dayName(dao::Database& db, long long dayId) {
    return db.scalar(QStringLiteral("SELECT dname FROM days WHERE id = ?1"), {dayId}).toString();
}

// The first plan day of the menu type's latest order of any status; 0 when it has none.
long long lastStartDay(dao::Database& db, long long menuTypeId) {
    // The order id settles ties between orders of one date. No row gives an empty value, which
    // turns into 0.
    return db.scalar(QStringLiteral("SELECT z.id_day FROM ZAKAZ z JOIN orders o ON o.id = z.id_orders "
                                    "WHERE z.id_type_menu = ?1 ORDER BY o.odate DESC, o.id DESC LIMIT 1"),
                     {menuTypeId})
        .toLongLong();
}

// Recommends the day daysAhead steps after the latest order's start, the first one that order did
// not cover if it was composed with the same count. Without an earlier order, or when the plan
// ends before that day, the first day is selected and there is no hint.
DayChoice dayChoiceFor(dao::Database& db, long long menuTypeId, int daysAhead) {
    DayChoice choice;
    choice.caption = db.scalar(QStringLiteral("SELECT tname FROM type_menu WHERE id = ?1"), {menuTypeId}).toString();
    auto days = db.openRecordset(QStringLiteral("SELECT id, dname FROM days WHERE id_type_menu = ?1 ORDER BY id"), {menuTypeId});
    for (; !days->eof(); days->moveNext()) choice.days.emplace_back(days->value(0).toLongLong(), days->value(1).toString());
    if (choice.days.empty()) return choice;
    choice.selected = 0;
    const long long last = lastStartDay(db, menuTypeId);
    const long long recommended = last ? PlanDays(db, last, daysAhead, menuTypeId) : 0;
    if (!recommended) return choice;
    for (int i = 0; i < int(choice.days.size()); ++i)
        if (choice.days[i].first == recommended) choice.selected = i;
    // Both names go in with one arg call, so a % sign within the first name is not taken for a
    // marker.
    choice.hint = kHint.arg(dayName(db, last), dayName(db, recommended));
    return choice;
}

}  // namespace

void FillStockAtToday(dao::Database& db, const QDate& today) {
    dao::Transaction tr(db);
    // VREM_TAB collects shortages that WriteOrder later sums as a whole, so rows left from an
    // earlier run would be ordered again.
    for (const char* table : {"VREM_TAB", "VREM_OS", "VREM_TAB_KOL"}) db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // The balance is rounded to 3 decimals in units before it becomes grams: 2.0004 units of 1000
    // g are stored as 2000 g. Each row is one store, product and unit, with bolll 0 for not yet
    // short.
    const stock::BalanceQuery query{today, 0, -1, /*knownStoresOnly*/ true};
    // koef keeps the unit's grams as a whole number (the column is whole); osted and whoever
    // matches stock later use the unit itself and its real grams.
    db.execute(QStringLiteral("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef, id_ed_izmer) "
                              "SELECT b.id_product, b.IDSS, p.pname, round(sum(b.ostatok), 3) * e.koef, 0, "
                              "CAST(round(e.koef) AS INTEGER), e.id "
                              "FROM (%1) AS b JOIN products p ON p.id = b.id_product JOIN ed_izmer e ON e.id = b.id_ed_izmer "
                              "GROUP BY b.IDSS, b.id_product, e.id ORDER BY b.IDSS, b.id_product, e.id")
                   .arg(stock::batchBalanceSql(query)),
               stock::balanceParams(query));
    tr.commit();
}

// Steps count places in the menu type's list, not ids: with days 3, 5, 9, 12, two steps from 5
// give 12, and three steps run past the end and give 0. An unknown day gives 0 too.
long long PlanDays(dao::Database& db, long long lastDayId, int steps, long long menuTypeId) {
    auto days = db.openRecordset(QStringLiteral("SELECT id FROM days WHERE id_type_menu = ?1 ORDER BY id"), {menuTypeId});
    for (; !days->eof(); days->moveNext())
        if (days->value(0).toLongLong() == lastDayId) break;
    if (days->eof()) return 0;
    const int target = days->absolutePosition() + steps;
    if (target >= days->recordCount()) return 0;
    days->setAbsolutePosition(target);
    return days->value(0).toLongLong();
}

// Asks once for each stored parameter row that has an eater type with status -1. One refusal ends
// the whole choice with an empty result, while a vector without entries means there was nothing to
// ask.
std::optional<std::vector<ChosenDay>> ChooseOrderDays(dao::Database& db, AutoOrderUi& win) {
    std::vector<ChosenDay> chosen;
    auto params = db.openRecordset(QStringLiteral(
        "SELECT a.id_type_menu, a.day FROM AVTZAK a WHERE EXISTS (SELECT 1 FROM AVTZAK_POINT p "
        "JOIN type_eating te ON te.id = p.id_type_eating WHERE p.IDAvt = a.IDAvt AND te.status = -1) ORDER BY a.IDAvt"));
    for (; !params->eof(); params->moveNext()) {
        const long long menuType = params->value(0).toLongLong();
        const int daysAhead = int(dao::val(dao::valueText(params->value(1))));
        const auto start = win.chooseDay(dayChoiceFor(db, menuType, daysAhead));
        if (!start) return std::nullopt;
        ChosenDay day{menuType, *start, {*start}};
        // The start day is already in the list, so k begins at 1: daysAhead 3 adds up to two more
        // days. Days past the end of the plan are left out, not wrapped round to its beginning.
        for (int k = 1; k < daysAhead; ++k)
            if (const long long next = PlanDays(db, *start, k, menuType)) day.planDays.push_back(next);
        chosen.push_back(std::move(day));
    }
    return chosen;
}

}  // namespace autoorder
