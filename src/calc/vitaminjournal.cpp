/*
 * Fills the vitamin journal for a period from approved menu-requirements, giving each dish,
 * product, date and meal time the quantity issued, the eaters and the amount per portion.
 * FillVitaminJournal first checks that there is something to work from, then reads issues, eaters,
 * meal times and existing journal rows into memory. Only then does it write, in one transaction,
 * updating the row that keyOf matches or inserting a new one, so a second run over the same period
 * refreshes rows instead of repeating them.
 */
#include "calc/vitaminjournal.h"

#include "platform/ui/messages.h"

#include <QLocale>

#include <map>
#include <tuple>
#include <vector>

namespace calc {

namespace {

void inform(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Information); }

QString longDate(const QDate& d) {
    // The locale is fixed, so month names come out in Russian whatever the system's language.
    static const QLocale ru(QLocale::Russian, QLocale::Russia);
    return ru.toString(d, QStringLiteral("dd MMMM yyyy"));
}

// The menu-requirement lines of vitamin products, summed per requirement, product, meal, dish.
struct Issue {
    // qv stays a QVariant so that an empty sum remains distinct from 0.
    qint64 requirement, product, meal, dish;
    QDate date;
    QVariant qv;
};

// Takes the group as ?1 and the period as ?2 and ?3. Dates are compared as ISO text, both ends
// included; substr cuts off a time part, which would otherwise push the last day's requirements
// past the end.
const char* const kIssuesSql =
    "SELECT mp.idm, mp.id_product, mp.id_eating, mp.id_card, m.date, sum(mp.kolv) AS qv "
    "FROM menutr_point AS mp JOIN menutr AS m ON m.idm = mp.idm "
    "JOIN products AS p ON p.id = mp.id_product AND p.id_product_group = ?1 "
    "WHERE m.status = -1 AND substr(m.date, 1, 10) BETWEEN ?2 AND ?3 "
    "GROUP BY mp.idm, mp.id_product, mp.id_eating, mp.id_card ORDER BY mp.idm, mp.id_product, mp.id_eating, mp.id_card";

// Eaters of every dish and meal on the day menus of the requirements.
const char* const kEatersSql =
    "SELECT mt.idm, dmp.id_card_recipe, dmp.id_eating, sum(qe.quantity) FROM menutm AS mt "
    "JOIN menutr AS m ON m.idm = mt.idm "
    "JOIN day_menu_point AS dmp ON dmp.id_day_menu = mt.ID_day_menu "
    "JOIN quantity_eating AS qe ON qe.id_day_menu_point = dmp.id "
    "WHERE m.status = -1 AND substr(m.date, 1, 10) BETWEEN ?1 AND ?2 "
    "GROUP BY mt.idm, dmp.id_card_recipe, dmp.id_eating";

using RowKey = std::tuple<qint64, qint64, QString, QString>;  // dish, product, date, meal time

// Stored rows and new issues both pass through here, so their dates and times compare as the same
// text even if one date carries a time part.
RowKey keyOf(qint64 dish, qint64 product, const QVariant& date, const QVariant& time) {
    return {dish, product, dao::toIsoText(date).left(10), dao::toIsoText(time)};
}

}  // namespace

// Each failed check tells the user what is missing and returns false before anything is written.
// True means the run finished, even if no vitamin line was found.
bool FillVitaminJournal(dao::Database& db, const QDate& start, const QDate& end) {
    const QVariant group = db.scalar(
        QStringLiteral("SELECT id FROM product_group WHERE pname LIKE ?1 ORDER BY id LIMIT 1"), {QStringLiteral("%Витамин%")});
    if (group.isNull()) {
        inform(QStringLiteral("Нет группы продуктов \"Витамины\". Для корректного расчета внесите данную информацию."));
        return false;
    }
    const QVariantList period{start.toString(Qt::ISODate), end.toString(Qt::ISODate)};
    if (db.scalar(QStringLiteral("SELECT idm FROM menutr WHERE status = -1 AND substr(date, 1, 10) BETWEEN ?1 AND ?2 LIMIT 1"),
                  period)
            .isNull()) {
        inform(QStringLiteral("Нет ни одного утвержденного меню-требования на выбранный период ") + longDate(start) +
               QStringLiteral(" - ") + longDate(end) + QStringLiteral("."));
        return false;
    }
    if (db.scalar(QStringLiteral("SELECT id FROM products WHERE id_product_group = ?1 LIMIT 1"), {group}).isNull()) {
        inform(QStringLiteral("Нет ни одного продукта в группе продуктов \"Витамины\". Для корректного расчета "
                              "внесите данную информацию."));
        return false;
    }
    std::vector<Issue> issues;
    for (auto rs = db.openRecordset(QLatin1String(kIssuesSql), QVariantList{group} + period); !rs->eof(); rs->moveNext())
        issues.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toLongLong(),
                          rs->value(3).toLongLong(), dao::toDate(rs->value(4)), rs->value(5)});
    // The key is requirement, dish, meal, in the order of the query's columns. The lookup below
    // must keep it: all three are plain ids, so a swap would compile and find the wrong eaters or
    // none.
    std::map<std::tuple<qint64, qint64, qint64>, QVariant> eaters;
    for (auto rs = db.openRecordset(QLatin1String(kEatersSql), period); !rs->eof(); rs->moveNext())
        eaters[{rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toLongLong()}] = rs->value(3);
    std::map<qint64, QVariant> mealTimes;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, TIME FROM eating")); !rs->eof(); rs->moveNext())
        mealTimes[rs->value(0).toLongLong()] = rs->value(1);
    // The meal belongs to the key, so that lunch does not overwrite breakfast; rows entered by
    // hand for a vitamin of the vitamin book (PRO no) are never taken for a product's row.
    std::map<RowKey, qint64> existing;
    // With descending ids a later assignment replaces an earlier one, so of several rows with one
    // key the smallest id is kept: of rows 12 and 7, row 7 is updated and 12 left as it is.
    for (auto rs = db.openRecordset(QStringLiteral(
             "SELECT id, id_cards_recipes, id_vitamin, vdate, time1 FROM vitamin_report WHERE PRO = -1 ORDER BY id DESC"));
         !rs->eof(); rs->moveNext())
        existing[keyOf(rs->value(1).toLongLong(), rs->value(2).toLongLong(), rs->value(3), rs->value(4))] =
            rs->value(0).toLongLong();

    dao::Transaction trans(db);
    for (const Issue& is : issues) {
        const QVariant time = mealTimes.count(is.meal) ? mealTimes[is.meal] : QVariant();
        const auto e = eaters.find({is.requirement, is.dish, is.meal});
        const QVariant count = e == eaters.end() ? QVariant() : e->second;
        // No eaters on the line: the amount per portion is empty; eaters summing to 0: a new
        // row keeps it empty and an old one keeps its value.
        const bool writeVita = count.isNull() || is.qv.isNull() || num(count) != 0;
        // A quantity of 2 for 30 eaters gives 0.067. The zero test also keeps the division from
        // running with no eaters.
        const QVariant vita = count.isNull() || is.qv.isNull() || num(count) == 0
                                  ? QVariant()
                                  : QVariant(dao::roundHalfEven(num(is.qv) / num(count), 3));
        // The order matches ?1 to ?7 in both statements below; the update appends the writeVita
        // flag as ?8 and the row id as ?9.
        const QVariantList values{is.product, is.dish, is.date, count, is.qv, vita, time};
        const RowKey key = keyOf(is.dish, is.product, is.date, time);
        const auto found = existing.find(key);
        if (found != existing.end()) {
            db.execute(QStringLiteral("UPDATE vitamin_report SET id_vitamin = ?1, PRO = -1, id_cards_recipes = ?2, "
                                      "vdate = ?3, quantity_eatings = ?4, qv = ?5, "
                                      "quantity_vita = CASE WHEN ?8 = 1 THEN ?6 ELSE quantity_vita END, "
                                      "time1 = ?7, time2 = ?7 WHERE id = ?9"),
                       values + QVariantList{writeVita ? 1 : 0, found->second});
        } else {
            db.execute(QStringLiteral("INSERT INTO vitamin_report (id_vitamin, PRO, id_cards_recipes, vdate, "
                                      "quantity_eatings, qv, quantity_vita, time1, time2) "
                                      "VALUES (?1, -1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)"),
                       values);
            // The requirement is not part of the key, so two requirements of one date can meet in
            // the same row. Remembering the new id makes the second update that row, its figures
            // replacing the first's, instead of inserting another.
            existing[key] = db.lastInsertId();
        }
    }
    trans.commit();
    return true;
}

}  // namespace calc
