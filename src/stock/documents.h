#pragma once
// The money total of a warehouse document and the sell-by date of a batch.

#include "platform/dao/dao.h"

#include <QDateTime>

#include <optional>

namespace stock {

// Document kinds by their list code. An expense's header table is reached under list code 26.
inline constexpr int kNormsKind = 8, kDayMenuKind = 11, kExpenseKind = 22, kReceiptKind = 24, kWriteOffKind = 25,
                     kOrderKind = 28, kExpenseHeadCode = 26;

// Stores in the head row's sum the total of the document's lines: each line's price times quantity
// rounded to roundDigits decimals (halves to even), then added up, as the document's list shows
// its lines and its printout adds them; Null when the document has no lines. Every line counts,
// whatever the status. The day menu (and any other kind) is left alone, as is a document whose
// head row does not exist.
void DocumentSum(dao::Database& db, int kind, long long documentId, int roundDigits);

// Stores the header of a new draft expense made from a menu: its number, its date, sum 0.
// Returns the new key. The number is passed in, as the caller's numbering gives it.
long long createExpenseHeader(dao::Database& db, const QDate& date, const QString& number);

// The units of a product's storage time (products.time_period).
enum class StoragePeriod { Hours = 1, Days, Weeks, Months, Years };

// The text names one of the units above (a whole number 1 to 5).
bool isStoragePeriod(const QString& text);

// The sell-by date of a batch of the product: startDate plus the product's storage time
// (time_storage units of time_period: 1 hours, 2 days, 3 weeks, 4 months, 5 years; a month or
// year landing past the end of a shorter month takes its last day). startDate itself when the
// product is missing or has no storage time.
QDateTime ExpiryDate(dao::Database& db, long long productId, const QDateTime& startDate);

// The sell-by day of a batch received on the day `received`, for a storage time of timeStorage
// units of timePeriod: 1 hours (whole days, a half to the even day), 2 days, 3 weeks, 4 months
// and 5 years (a day past the end of a shorter month takes its last day). None for any other
// unit or without a storage time.
std::optional<QDate> SellByDate(const QVariant& timeStorage, const QVariant& timePeriod, const QDate& received);

}  // namespace stock
