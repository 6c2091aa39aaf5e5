#pragma once
// Values as a cell shows them. The program shows numbers and dates in Russian whatever the
// system's locale: a decimal comma, a non-breaking blank between thousands, dd.mm.yyyy.

#include <QString>
#include <QVariant>

#include <vector>

namespace excel {

// The default number format given to a cell that receives a date.
inline const QString kDateFormat = QStringLiteral("dd.mm.yyyy");
inline const QString kDateTimeFormat = QStringLiteral("dd.mm.yyyy h:mm");
// Shows nothing whatever the value: a working value kept in a cell of a printed form.
inline constexpr const char* kHiddenFormat = ";;;";

// An error value of a formula ("#REF!", "#VALUE!", "#DIV/0!"): what a cell shows when its
// formula names a cell that left the sheet, refers to itself, or cannot be computed for good.
struct ErrorValue {
    QString code;
    bool operator==(const ErrorValue&) const = default;
};
inline const QString kErrorRef = QStringLiteral("#REF!");
inline const QString kErrorValue = QStringLiteral("#VALUE!");  // also a circular reference, a nesting too deep
inline const QString kErrorDivision = QStringLiteral("#DIV/0!");
inline const QString kErrorNumber = QStringLiteral("#NUM!");  // a result too large for a number
inline const QString kErrorName = QStringLiteral("#NAME?");  // a function the model does not know
QVariant errorValue(const QString& code);
bool isErrorValue(const QVariant& v);
QString errorCode(const QVariant& v);  // empty when v is no error value

// The decimals that show every value as it is, rounded to at most maxDecimals: one number format
// for a column of figures, none of them printed rounded.
int decimalsShowing(const std::vector<double>& values, int maxDecimals);
// 10 to the power n, exact from a table for the places a figure shows (0 to 15).
double powerOfTen(int n);
// "#,##0" (grouped) or "0" with that many decimals (at most six).
QString fixedNumberFormat(int decimals, bool grouped = true);

// The text a cell of that number format shows for the value.
QString displayText(const QVariant& value, const QString& numberFormat);

// Date and time as the spreadsheet's serial number (days since 30 December 1899) and back.
double toSerial(const QVariant& dateOrDateTime);
// An invalid variant when the serial is no date (not finite, or outside the years 100..9999).
QVariant fromSerial(double serial);

// What a text typed into a cell becomes, as the Russian spreadsheet program reads it: a
// number ("12,5", "-3", "1.25"), a date ("05.03.2024"), or the text itself.
QVariant typedValue(const QString& text);

}  // namespace excel

Q_DECLARE_METATYPE(excel::ErrorValue)
