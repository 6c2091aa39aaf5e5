#pragma once
// The saved queries behind the list of stock batches (combo code 15): the stock family
// "prihod", "rashod", "spisano", "ostatokStor" of the one balance rule, and "sad", which adds
// each batch's unit name and balance rounded to three decimals.

#include "platform/dao/dao.h"

#include <QDate>
#include <QStringList>

namespace shell {

// The five saved queries, in the order they are created.
QStringList stockComboViewNames();

// Replaces the five saved queries with the balances at the end of today, in one transaction.
// Only these five are replaced: the saved queries that other parts of the program keep stay.
// A failure rolls back and throws dao::DaoError: the list would otherwise offer yesterday's balances.
void RebuildStockComboViews(dao::Database& db, const QDate& today);

}  // namespace shell
