#pragma once
// Prices by the last delivery: for every product the price per gram of the batch received last
// on or before a date. Which batches count and from which date is the stock accounting's one
// balance rule; this is the one place that turns it into a price.

#include "calc/common.h"

#include <map>

namespace calc {

// Per product: the latest date of its counted batches on or before the date, and the highest
// price per gram among the counted batches of that date. A product with no such batch, or
// whose batches of that date have no price, has no entry.
struct DeliveryPrice {
    QDate date;
    double perGram = 0;
};
std::map<qint64, DeliveryPrice> LastDeliveryPrices(dao::Database& db, const IdSet& products, const QDate& date);

}  // namespace calc
