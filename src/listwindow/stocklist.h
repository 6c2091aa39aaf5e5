#pragma once
// The stock list: one row per product and unit of measure with the balance of that product's
// batches of one warehouse at one date. The balance comes from the stock layer's one rule; the
// list also leaves the four saved balance queries of the warehouse and date in the file.

#include "listwindow/recordsource.h"

#include <QDate>

#include <optional>

namespace listwindow {

// The suffix of the saved queries prihodOst, rashodOst, spisanoOst and ostatokStorOst.
inline constexpr const char* kStockListViewSuffix = "Ost";

// The record source of the balances of the warehouse at the end of the date, with the fields
// ename, ost (rounded to 3 decimals), "s.id_ed_izmer", id_product and every field of products.
// Rewrites the saved queries for the warehouse and date first. Without a warehouse the list is
// empty and the saved queries stay as they were.
RecordSource StockBalanceSource(dao::Database& db, std::optional<long long> warehouse, const QDate& date);

}  // namespace listwindow
