#pragma once
// The money total of a warehouse document and the sell-by date of a batch.

#include "platform/dao/dao.h"

#include <QDateTime>

namespace stock {

// Document kinds by their list code. An expense's header table is reached under list code 26.
inline constexpr int kNormsKind = 8, kDayMenuKind = 11, kExpenseKind = 22, kReceiptKind = 24, kWriteOffKind = 25,
                     kOrderKind = 28, kExpenseHeadCode = 26;

// Stores in the head row's sum the total of the document's lines, price times quantity, rounded
// to roundDigits decimals (halves to even); Null when the document has no lines. Every line
// counts, whatever the status. The day menu (and any other kind) is left alone, as is a
// document whose head row does not exist.
void DocumentSum(dao::Database& db, int kind, long long documentId, int roundDigits);

// Stores the header of a new draft expense made from a menu: its number, its date, sum 0.
// Returns the new key. The number is passed in, as the caller's numbering gives it.
long long createExpenseHeader(dao::Database& db, const QDate& date, const QString& number);

// The sell-by date of a batch of the product: startDate plus the product's storage time
// (time_storage units of time_period: 1 hours, 2 days, 3 weeks, 4 months, 5 years; a month or
// year landing past the end of a shorter month takes its last day). startDate itself when the
// product is missing or has no storage time.
QDateTime ExpiryDate(dao::Database& db, long long productId, const QDateTime& startDate);

}  // namespace stock
