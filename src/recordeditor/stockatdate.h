#pragma once
// The stock of a batch at the date of the document of an expense or write-off line, and the check
// that the quantity of the line does not exceed it. The balance comes from the one balance rule of
// the stock accounting; the line being saved is never counted twice.

#include "platform/dao/dao.h"
#include "recordeditor/save.h"

#include <QDate>

#include <optional>

namespace recordeditor {

// The quantity an expense line may take from the batch at the document date: the balance with the
// document's own lines left out (so an executed document does not count them as spent), less the
// stored lines of the document that take from the batch, other than the line itself (ownLineId,
// 0 for a new or copied line). Empty when the batch does not count at the date.
std::optional<double> expenseLineStock(dao::Database& db, long long batchId, const QDate& date, long long documentId,
                                       long long ownLineId);

// The quantity a write-off line may take: the balance at the date, with the stored quantity of the
// line itself given back when an executed write-off dated by then already took it from this batch.
std::optional<double> writeOffLineStock(dao::Database& db, long long batchId, const QDate& date, long long ownLineId);

// What the stock check found: enough (or the user saves anyway), a batch that does not count at
// the date (refused with its message), or a shortage the user declined to save.
enum class StockVerdict { Enough, NotCounted, Declined };

// Asks about the quantity entered against the quantity available, rounded to 3 decimals.
StockVerdict confirmStock(const std::optional<double>& available, double entered, const QDate& date);

// The steps of the OK command: the expense line (code 22) and the write-off line (code 25).
StepResult checkExpenseStock(SaveRun& run);
bool checkWriteOffStock(SaveRun& run);

}  // namespace recordeditor
