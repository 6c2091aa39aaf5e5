#pragma once
// Values as a cell shows them. The program shows numbers and dates in Russian whatever the
// system's locale: a decimal comma, a non-breaking blank between thousands, dd.mm.yyyy.

#include <QString>
#include <QVariant>

namespace excel {

// The default number format given to a cell that receives a date.
inline const QString kDateFormat = QStringLiteral("dd.mm.yyyy");
inline const QString kDateTimeFormat = QStringLiteral("dd.mm.yyyy h:mm");

// The text a cell of that number format shows for the value.
QString displayText(const QVariant& value, const QString& numberFormat);

// Date and time as the spreadsheet's serial number (days since 30 December 1899) and back.
double toSerial(const QVariant& dateOrDateTime);
QVariant fromSerial(double serial);

// What a text typed into a cell becomes, as the Russian spreadsheet program reads it: a
// number ("12,5", "-3", "1.25"), a date ("05.03.2024"), or the text itself.
QVariant typedValue(const QString& text);

}  // namespace excel
