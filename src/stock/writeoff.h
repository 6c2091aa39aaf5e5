#pragma once
// The write-off of expired batches: the one listing of what has expired and still lies in store,
// shared by the automatic write-off before stock is planned and by a new write-off document
// filled on request.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace stock {

// The reason written on every line of an expiry write-off.
inline const QString kExpiredReason = QStringLiteral("Истек срок реализации");
// What a write-off that finds nothing to write off says.
inline constexpr const char* kNothingToWriteOffText = "Не найдено продуктов на списание.";

// One batch to write off.
struct ExpiredBatch {
    long long batchId = 0;
    long long productId = 0;
    QString productName;
    long long storeId = 0;
    QDate sellBy;
    double quantity = 0;  // what is left to write off today, rounded to 3 decimals, in the batch's unit
};

// Every batch of a store in the stores book whose sell-by date is today or earlier and of which
// something is left today: its balance less what write-offs not yet counted in it (not executed,
// or dated later) already take, rounded to 3 decimals and above 0. In product-name order, then
// by batch.
std::vector<ExpiredBatch> expiredBatches(dao::Database& db, const QDate& today);

// Whether the listing holds a batch whose sell-by date is before today: a batch that expires
// today is written off with older ones but never calls for a write-off by itself.
bool expiredStockDue(const std::vector<ExpiredBatch>& listing, const QDate& today);

// Adds to the write-off document one line per batch of the listing, in its order, with the
// reason kExpiredReason, in one statement. Returns the number of lines added.
int addExpiredLines(dao::Database& db, long long writeOffId, const QDate& today);

// When expired stock is due, asks whether to write it off and on Yes creates, in one
// transaction, an executed write-off document dated today, numbered by nextNumber(), with a line
// per listed batch and its total (roundDigits decimals). Returns the new document's id; nothing
// when there was nothing to write off or the user declined. When the stock went after the
// question it stores nothing and says kNothingToWriteOffText.
std::optional<long long> WriteOffExpiredBatches(dao::Database& db, const QDate& today,
                                                const std::function<QString()>& nextNumber, int roundDigits);

}  // namespace stock
