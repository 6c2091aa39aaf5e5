#pragma once
// Numbers of new documents: texts that keep their leading zeros and may carry a tail after
// their leading digits ("007", "15/К"). Numbering restarts every calendar year of today's date.
// Nothing is reserved: a number returned but not yet stored is returned again.

#include <QDate>
#include <QString>

namespace shell {

// The next number text: the leading digits increased by one (an empty run counts as 0; all
// nines grow by one digit), the rest unchanged. "099" → "100", "15/К" → "16/К", "А-15" → "1А-15".
QString IncrementNumberText(const QString& number);

// The number for a new document of list code 22 or 26 (expense document), 24 (receipt),
// 25 (write-off) or 28 (order): the number after that of the document of today's year created
// last, stepping past numbers already used in that year. today defaults to the computer's date;
// tests fix it.
QString NextDocumentNumber(int listCode, const QDate& today = {});

// The same for a new day menu.
QString NextDayMenuNumber(const QDate& today = {});

}  // namespace shell
