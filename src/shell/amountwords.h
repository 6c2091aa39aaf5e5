#pragma once
// Money amounts in Russian words for the totals of printed documents.

#include <QString>

namespace shell {

// The amount in words, the short name of the current currency and the hundredths as two
// digits, first letter in upper case: "Одна тысяча двести тридцать четыре тг. 56". The amount
// is rounded to hundredths first (halves to even), so 12.995 reads as thirteen. With
// alwaysHundredths false a whole amount has no hundredths. A negative amount begins with
// "минус". Throws std::out_of_range when the whole part reaches 21 000 000, which has no words.
QString AmountInWords(double amount, bool alwaysHundredths);
// The short name of the currency the currency book marks as the one in use ("руб.", "тенге"),
// empty when none is marked: every printed caption that names money uses it.
QString CurrencyShortName();

// The same with the currency's short name given, for callers that have it at hand.
QString AmountInWords(double amount, bool alwaysHundredths, const QString& currencyShortName);

}  // namespace shell
