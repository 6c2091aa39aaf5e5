#pragma once
// Copies the rows of a stock query into the table storage1 as executed batches.

#include <QString>

namespace shell {

// For each row of sourceSql (columns id_product, ost, date_realization, id_receipt, cost,
// ed_izmer.id, NDS, idss, rdate22) adds a row to storage1 with the balance as its quantity and
// status executed; keepReceipt keeps id_receipt, otherwise it is Null. Nothing is written when
// the database has no table storage1; a missing source column leaves its field at its default.
// Shows no message.
void CopyStockToStorage1(const QString& sourceSql, bool keepReceipt);

}  // namespace shell
