#include "stock/workcopy.h"

#include "stock/balance.h"
#include "stock/prices.h"

#include <optional>
#include <set>
#include <tuple>

namespace stock {

namespace {

// Where the lines of a requirement live: its working copy or the stored requirement.
struct RequirementLines {
    const char* table;
    const char* key;
};
const RequirementLines kWorkingCopyLines{"menutr_point1", "IDM1"};
const RequirementLines kStoredLines{"menutr_point", "IDM"};

// The cost per eater of every category of eaters of one requirement (?4), as the named result
// costs (id_type_eating, stoimv), at the prices of the last delivery up to the balance date (?1)
// in the store (?2), and as unknown (id_type_eating, pname) the products of each category whose
// last priced delivery has a unit without grams. Callers add their final SELECT and number their
// own values from ?5.
QString costPerEaterSql(const RequirementLines& lines, const BalanceQuery& deliveries) {
    return QStringLiteral(
               "WITH lines AS (SELECT m.id_type_eating AS id_type_eating, m.id_card AS id_card, m.id_product AS id_product, "
               "m.kol AS kol "
               "FROM %1 AS m JOIN products AS p ON p.id = m.id_product JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
               "WHERE m.%2 = ?4), "
               "price AS (%3), "
               "costs AS (SELECT g.id_type_eating AS id_type_eating, coalesce(sum(price.per_gram * g.brut), 0) AS stoimv "
               "FROM (SELECT id_type_eating, id_product, sum(kol) AS brut FROM lines GROUP BY id_type_eating, id_product) "
               "AS g LEFT JOIN price ON price.id_product = g.id_product GROUP BY g.id_type_eating), "
               "unknown AS (SELECT DISTINCT l.id_type_eating AS id_type_eating, p.pname AS pname FROM lines AS l "
               "JOIN price ON price.id_product = l.id_product JOIN products AS p ON p.id = l.id_product "
               "WHERE price.unit_unknown <> 0) ")
        .arg(QLatin1String(lines.table), QLatin1String(lines.key),
             lastDeliveryPriceSql(deliveries, QStringLiteral("SELECT id_product FROM lines")));
}

// Reads the cost and the first product refused (column 1) of a costing query; a refused product
// stops the costing, as the costing of dishes by the same rule does.
QVariant costOrRefusal(dao::Database& db, const QString& sql, const QVariantList& params) {
    const dao::RecordsetPtr rs = db.openRecordset(sql, params);
    if (!rs->value(1).isNull()) throw UnknownUnitError(rs->value(1).toString());
    return rs->value(0);
}

}  // namespace

QDate dayMenuDate(dao::Database& db, long long dayMenuId, const QDate& whenUndated) {
    const QDate d = dao::toDate(db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?1"), {dayMenuId}));
    return d.isValid() ? d : whenUndated;
}

void WorkCopyBalances(dao::Database& db, long long copyId, const QDate& date, long long storeId,
                      long long excludedExpenseId) {
    BalanceQuery q{date, storeId, excludedExpenseId};
    QVariantList params = balanceParams(q);
    params << copyId;
    // The balances join the lines in one UPDATE … FROM, not through a work table: a table made
    // and dropped would change the schema at every copy and cost the connection its kept statements.
    const QString copyKey = QStringLiteral("?%1").arg(kFirstFreeParam);
    dao::Transaction t(db);
    db.execute(QStringLiteral("UPDATE menutr_point1 SET ost = 0 WHERE IDM1 = ?1"), {copyId});
    db.execute(QStringLiteral("UPDATE menutr_point1 SET ost = coalesce(o.os, 0) FROM ("
                              "SELECT g.id_product AS id_product, round(g.grams, 0) * 1.0 / e.koef AS os FROM (%1) AS g "
                              "JOIN products AS p ON p.id = g.id_product JOIN ed_izmer AS e ON e.id = p.id_ed_izmer) AS o "
                              "WHERE menutr_point1.IDM1 = %2 AND menutr_point1.id_product = o.id_product")
                   .arg(productGramsSql(q, QStringLiteral("SELECT id_product FROM menutr_point1 WHERE IDM1 = %1").arg(copyKey)),
                        copyKey),
               params);
    t.commit();
}

double CostByLastDelivery(dao::Database& db, long long eaterTypeId, const QDate& menuDate, long long requirementId,
                          bool useWorkingCopy, long long storeId) {
    const BalanceQuery deliveries{menuDate, storeId};
    QVariantList params = balanceParams(deliveries);
    params << requirementId << eaterTypeId;
    const QVariant v = costOrRefusal(
        db,
        costPerEaterSql(useWorkingCopy ? kWorkingCopyLines : kStoredLines, deliveries) +
            QStringLiteral("SELECT (SELECT stoimv FROM costs WHERE id_type_eating = ?5), "
                           "(SELECT pname FROM unknown WHERE id_type_eating = ?5 ORDER BY pname LIMIT 1)"),
        params);
    return v.isNull() ? 0.0 : v.toDouble();
}

namespace {

// Every category's dish costs, and the product each refused category names, from one query that
// sums and groups it all; the rare day with a refusal is read this way, for its names to be
// chosen as the texts are ordered.
std::map<long long, DishCosts> dishCostsWithRefusals(dao::Database& db, const RequirementLines& lines,
                                                     const BalanceQuery& deliveries, const QVariantList& params) {
    std::map<long long, DishCosts> byType;
    for (dao::RecordsetPtr rs = db.openRecordset(
             costPerEaterSql(lines, deliveries) +
                 QStringLiteral(", refused AS (SELECT id_type_eating, min(pname) AS pname FROM unknown GROUP BY id_type_eating) "
                                "SELECT d.id_type_eating, d.cost, r.pname FROM ("
                                "SELECT g.id_type_eating AS id_type_eating, coalesce(sum(price.per_gram * g.brut), 0) AS cost "
                                "FROM (SELECT id_type_eating, id_card, id_product, sum(kol) AS brut FROM lines "
                                "GROUP BY id_type_eating, id_card, id_product) AS g LEFT JOIN price ON price.id_product = g.id_product "
                                "GROUP BY g.id_type_eating, g.id_card) AS d "
                                "LEFT JOIN refused AS r ON r.id_type_eating = d.id_type_eating"),
             params);
         !rs->eof(); rs->moveNext()) {
        // A refused category's rows all name the product refused.
        DishCosts& costs = byType[rs->value(0).toLongLong()];
        if (!rs->value(2).isNull()) costs.refused = rs->value(2).toString();
        else costs.dishes.push_back(rs->value(1).toDouble());
    }
    return byType;
}

// A key of the lines' grouping as the database groups it: an empty one first, apart from 0.
using LineKey = std::optional<long long>;
LineKey lineKey(const QVariant& v) { return v.isNull() ? std::nullopt : LineKey(v.toLongLong()); }

// The products of the lines whose product and unit are both still there: only their lines are costed.
std::set<qint64> knownProducts(dao::Database& db, const std::set<qint64>& products) {
    std::set<qint64> known;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT p.id FROM products AS p JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                            "WHERE p.id IN (SELECT value FROM json_each(?1))"),
             {idList(products)});
         !rs->eof(); rs->moveNext())
        known.insert(rs->value(0).toLongLong());
    return known;
}

}  // namespace

std::map<long long, DishCosts> DishCostsByLastDelivery(dao::Database& db, const QDate& menuDate, long long requirementId,
                                                       bool useWorkingCopy, long long storeId) {
    const RequirementLines& lines = useWorkingCopy ? kWorkingCopyLines : kStoredLines;
    std::vector<CostLine> read;
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT id_type_eating, id_card, id_product, kol FROM %1 "
                                                                "WHERE %2 = ?1 ORDER BY rowid")
                                                     .arg(QLatin1String(lines.table), QLatin1String(lines.key)),
                                                 {requirementId});
         !rs->eof(); rs->moveNext())
        read.push_back({rs->value(0), rs->value(1), rs->value(2), rs->value(3)});
    return DishCostsByLastDelivery(db, menuDate, requirementId, useWorkingCopy, storeId, read);
}

std::map<long long, DishCosts> DishCostsByLastDelivery(dao::Database& db, const QDate& menuDate, long long requirementId,
                                                       bool useWorkingCopy, long long storeId,
                                                       const std::vector<CostLine>& lines) {
    const BalanceQuery deliveries{menuDate, storeId};
    std::set<qint64> products;
    for (const CostLine& l : lines)
        if (!l.product.isNull()) products.insert(l.product.toLongLong());
    // A line of a product or unit that is gone takes no part.
    const std::set<qint64> known = knownProducts(db, products);
    // The price of each product of the lines. Summing and grouping a few hundred lines is cheap
    // here and the costliest part of the one query that would do it all.
    struct Price {
        QVariant perGram;
        bool unitUnknown = false;
    };
    std::map<long long, Price> prices;
    QVariantList params = balanceParams(deliveries);
    params << idList(products);
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT id_product, per_gram, unit_unknown FROM (%1)")
                 .arg(lastDeliveryPriceSql(deliveries, QStringLiteral("SELECT value FROM json_each(?%1)").arg(kFirstFreeParam))),
             params);
         !rs->eof(); rs->moveNext())
        prices[rs->value(0).toLongLong()] = {rs->value(1), rs->value(2).toInt() != 0};
    // The grams of each product of each dish of each category, summed over its lines in their
    // order.
    std::map<std::tuple<LineKey, LineKey, long long>, std::optional<double>> grams;
    for (const CostLine& l : lines) {
        if (l.product.isNull() || !known.count(l.product.toLongLong())) continue;
        const long long product = l.product.toLongLong();
        if (const auto price = prices.find(product); price != prices.end() && price->second.unitUnknown) {
            QVariantList refusalParams = balanceParams(deliveries);
            refusalParams << requirementId;
            return dishCostsWithRefusals(db, useWorkingCopy ? kWorkingCopyLines : kStoredLines, deliveries, refusalParams);
        }
        std::optional<double>& g = grams[{lineKey(l.eaterType), lineKey(l.dish), product}];
        if (!l.kol.isNull()) g = g.value_or(0) + l.kol.toDouble();
    }
    // Each dish's cost: its products' grams times their price per gram, added in the order of the
    // products; a product without a price adds nothing.
    std::map<long long, DishCosts> byType;
    std::optional<std::pair<LineKey, LineKey>> dish;
    double cost = 0;
    const auto closeDish = [&] {
        if (dish) byType[dish->first.value_or(0)].dishes.push_back(cost);
    };
    for (const auto& [key, brut] : grams) {
        const auto& [type, card, product] = key;
        if (!dish || dish->first != type || dish->second != card) {
            closeDish();
            dish = std::pair{type, card};
            cost = 0;
        }
        const auto price = prices.find(product);
        if (!brut || price == prices.end() || price->second.perGram.isNull()) continue;
        cost += price->second.perGram.toDouble() * *brut;
    }
    closeDish();
    return byType;
}

double RequirementCost(dao::Database& db, long long dayMenuId, long long copyId, long long storeId, int roundDigits) {
    const BalanceQuery deliveries{dayMenuDate(db, dayMenuId), storeId};
    QVariantList params = balanceParams(deliveries);
    params << copyId << dayMenuId;
    // The greatest number of eaters of each category on any dish of the day menu.
    const QVariant total = costOrRefusal(
        db,
        costPerEaterSql(kWorkingCopyLines, deliveries) +
            QStringLiteral(", eaters AS (SELECT t.id AS id, max(qe.quantity) AS q "
                           "FROM type_eating AS t JOIN quantity_eating AS qe ON qe.id_type_eating = t.id "
                           "JOIN day_menu_point AS dmp ON dmp.id = qe.id_day_menu_point WHERE dmp.id_day_menu = ?5 "
                           "GROUP BY t.id) "
                           "SELECT (SELECT sum(c.stoimv * n.q) FROM costs AS c JOIN eaters AS n ON n.id = c.id_type_eating), "
                           "(SELECT u.pname FROM unknown AS u JOIN eaters AS n ON n.id = u.id_type_eating "
                           "ORDER BY u.pname LIMIT 1)"),
        params);
    return total.isNull() ? 0.0 : dao::roundHalfEven(total.toDouble(), roundDigits);
}

}  // namespace stock
