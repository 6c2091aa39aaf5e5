#pragma once
// The rules by which the record editor turns stored values into what its fields show, kept apart
// from the window so that they can be checked on their own.

#include "platform/dao/dao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace recordeditor {

// A stored value as a field shows it: numbers with the decimal comma, dates as dd.MM.yyyy (with
// the time when there is one), Null as the empty text.
QString valueText(const QVariant& v);

// The amount of a line: quantity times price, rounded to digits decimals (halves to even).
QString amountText(const QVariant& quantity, const QVariant& price, int digits);

// Numbers repeated names: A, B, A, A become A [1], B, A [2], A [3]. A text that already carries
// a bracket is never taken as a name to number.
void numberEqualNames(QStringList& texts);

// The menu types of a day menu's plan days ("3*12/5*14" gives 3 and 5); an item without "*" or
// whose menu type is no whole number adds nothing.
QList<qint64> planDayMenuTypes(const QString& planDays);

// The sell-by date of a batch of the product received on start: the product's storage time
// added, a time in hours rounded to whole days. start itself when the product has none.
QDate sellByDate(dao::Database& db, qint64 productId, const QDate& start);

// The share sum of a new menu type: the calorie shares of the meals, or 100 when they add up to
// nothing.
QString mealShareSumText(dao::Database& db);

// The two password entries of a user: no value when both are empty (the stored password stays),
// else the salted hash of the password when both agree; mismatch is set when they differ.
struct PasswordEntry {
    std::optional<QString> hash;
    bool mismatch = false;
};
PasswordEntry passwordEntry(QString password, QString confirmation);

}  // namespace recordeditor
