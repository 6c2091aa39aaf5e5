/*
 * Reads the last-delivery price per gram of a set of products with one query built on the stock
 * module's SQL, and refuses the whole request when a priced batch has an unknown unit.
 */
#include "calc/prices.h"

#include "stock/prices.h"

namespace calc {

std::map<qint64, DeliveryPrice> LastDeliveryPrices(dao::Database& db, const IdSet& products, const QDate& date) {
    std::map<qint64, DeliveryPrice> prices;
    if (products.empty()) return prices;
    stock::BalanceQuery counted;
    counted.date = date;
    QVariantList params = stock::balanceParams(counted);
    // The product list has to follow the balance parameters directly, because the SQL refers to it
    // by the number kFirstFreeParam.
    params << idList(products);
    const QString sql =
        QStringLiteral("SELECT pr.id_product, pr.dd, pr.per_gram, pr.unit_unknown, p.pname FROM (%1) AS pr "
                       "LEFT JOIN products AS p ON p.id = pr.id_product")
            .arg(stock::lastDeliveryPriceSql(
                counted, QStringLiteral("SELECT value FROM json_each(?%1)").arg(stock::kFirstFreeParam)));
    for (auto rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext()) {
        // A priced batch in a unit without grams would make every cost by it meaningless.
        if (rs->value(3).toInt() != 0) throwUnknownUnit(rs->value(4).toString());
        prices.emplace(rs->value(0).toLongLong(), DeliveryPrice{dao::toDate(rs->value(1)), num(rs->value(2))});
    }
    return prices;
}

}  // namespace calc
