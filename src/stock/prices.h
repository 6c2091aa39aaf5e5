#pragma once
// Prices by the last delivery: the one rule by which a product is priced at what its latest
// delivery up to a date cost. Both the costing of dishes and the cost of a requirement compose it.

#include "stock/balance.h"

#include <QString>

#include <stdexcept>

namespace stock {

// The price of each product at its last delivery, as one SELECT to compose into larger queries.
// Of the counted batches at the balance date (countedBatchesSql), the latest date a batch counts
// from, priced or not: a last delivery without a price leaves the product without one rather
// than falling back to an older delivery. One row per product that has a priced batch on that
// date, with the columns
//   id_product
//   dd            the date of the last delivery
//   per_gram      the highest cost per gram (cost / grams per unit) among its priced batches;
//                 NULL when none of them has a unit with a coefficient
//   unit_unknown  1 when a priced batch of that date has no unit row or a coefficient of 0 or
//                 NULL, so that a caller that must not skip such a batch can refuse; else 0
// productsSql is a SELECT of the product ids to price, in the composing query's terms and bound
// values. Bound values as batchBalanceSql.
QString lastDeliveryPriceSql(const BalanceQuery& query, const QString& productsSql);

// The refusal of every price by the last delivery when a priced batch of that date has a unit
// without grams: the cost would be meaningless. One wording for every user of the rule.
QString unknownUnitText(const QString& productName);

// Thrown by the stock costs that meet such a batch; what() holds unknownUnitText (UTF-8).
class UnknownUnitError : public std::runtime_error {
public:
    explicit UnknownUnitError(const QString& productName);
};

}  // namespace stock
