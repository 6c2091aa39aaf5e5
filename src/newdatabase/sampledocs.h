#pragma once
// The sample documents of a new database: one worked example of every kind of document, written
// step by step, each step describing one table's rows as a field list, a kind list and a value
// string that the common insert turns into rows.

#include "platform/dao/dao.h"
#include "requirement/workcopy.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace newdatabase {

// The rows of one table: the values of all rows joined by apostrophes, row after row, each row's
// values in the order of the fields. Kind 0 writes a value as text (a ten-character text with
// two "/" as a day/month/year date), kind 1 as the number it begins with; an empty value leaves
// its field unwritten.
struct SampleStep {
    QString table;
    QStringList fields;
    QList<int> kinds;
    QString values;
};

// The common insert: commas become points, the values are split at the apostrophes, and rows
// 0 to round-half-even(N / n - 1) are written. With lenient, a failure skips the field or the
// row it concerns; otherwise it throws dao::DaoError.
void InsertSampleRows(dao::Database& db, const SampleStep& step, bool lenient);

// A number or an id as a value string carries it: shortest round-trip digits with a point, so
// that the common insert reads back exactly the number written; Null gives an empty value.
QString sampleValue(const QVariant& v);

// The line of the sample write-off: batch 1 when it still holds stock at the date, else the
// first batch with stock in the order stock is spent, and the quantity, at most 5 and at most the
// batch's balance; nothing when no batch holds stock.
struct SampleWriteOff {
    long long batchId = 0;
    double quantity = 0;
};
std::optional<SampleWriteOff> SampleWriteOffLine(dao::Database& db, const QDate& date);

// Builds the working copy of a menu-requirement of a day menu; the program's builder unless a
// test passes another.
using RequirementBuilder = std::function<requirement::CopyInfo(dao::Database&, long long dayMenuId, long long storeId)>;
// The program's builder without its progress text in the status bar.
requirement::CopyInfo BuildSampleRequirement(dao::Database& db, long long dayMenuId, long long storeId);

// Writes the sample documents into a new database, in one transaction: the day menu, its
// menu-requirement, the order, the receipt with its batches, the expense, the write-off, the
// suppliers and the vitaminisation entry, dated today. Every table it writes must be empty.
// On a failure the user sees "Произошла ошибка при создании файла базы данных. …", nothing is
// kept, and false is returned.
bool FillSampleDocuments(dao::Database& db, const RequirementBuilder& builder = BuildSampleRequirement);

}  // namespace newdatabase
