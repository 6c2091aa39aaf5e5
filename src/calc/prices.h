#pragma once
// Prices by the last delivery: for every product the price per gram of the batch received last
// on or before a date, as the stock accounting's one rule (stock::lastDeliveryPriceSql) gives it.
// The costing adds only its refusal of a priced batch in a unit without grams.

#include "calc/common.h"

#include <map>

namespace calc {

// Per product: the latest date of its counted batches on or before the date, and the highest
// price per gram among the counted batches of that date. A product with no such batch, or
// whose batches of that date have no price, has no entry. A priced batch of that date whose unit
// has no coefficient (missing, 0 or Null) throws CalcError naming the product.
struct DeliveryPrice {
    QDate date;
    double perGram = 0;
};
std::map<qint64, DeliveryPrice> LastDeliveryPrices(dao::Database& db, const IdSet& products, const QDate& date);

}  // namespace calc
