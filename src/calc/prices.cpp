#include "calc/prices.h"

#include "stock/balance.h"

namespace calc {

std::map<qint64, DeliveryPrice> LastDeliveryPrices(dao::Database& db, const IdSet& products, const QDate& date) {
    std::map<qint64, DeliveryPrice> prices;
    if (products.empty()) return prices;
    stock::BalanceQuery counted;
    counted.date = date;
    QVariantList params = stock::balanceParams(counted).mid(0, 2);
    params << idList(products);
    // The latest date counts every counted batch, priced or not: a last delivery without a price
    // leaves the product without one rather than falling back to an older delivery.
    const QString sql = QStringLiteral(
        "WITH c AS (SELECT * FROM (%1) WHERE id_product IN (SELECT value FROM json_each(?3))), "
        "m AS (SELECT id_product, max(rdate1) AS dd FROM c GROUP BY id_product) "
        "SELECT c.id_product, s.cost, e.koef, m.dd, p.pname FROM c "
        "JOIN m ON m.id_product = c.id_product AND m.dd = c.rdate1 "
        "JOIN storage AS s ON s.id = c.id LEFT JOIN ed_izmer AS e ON e.id = c.id_ed_izmer "
        "LEFT JOIN products AS p ON p.id = c.id_product WHERE s.cost IS NOT NULL")
                            .arg(stock::countedBatchesSql(counted));
    for (auto rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext()) {
        const double perGram = num(rs->value(1)) / gramsPerUnit(optNum(rs->value(2)), rs->value(4).toString());
        auto [it, fresh] =
            prices.try_emplace(rs->value(0).toLongLong(), DeliveryPrice{dao::toDate(rs->value(3)), perGram});
        if (!fresh && perGram > it->second.perGram) it->second.perGram = perGram;
    }
    return prices;
}

}  // namespace calc
