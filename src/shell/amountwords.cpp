/*
 * Spells a money amount in Russian by splitting it into millions, thousands and the rest and
 * joining ready-made words from tables. The tables already hold the right gender and case, so the
 * code only picks indexes and handles the places where two thousands entries meet. Each piece ends
 * with a space, which lets pieces be joined without separators. The public function rounds to
 * hundredths first, then adds the sign, the currency and the hundredths around the words.
 */
#include "shell/amountwords.h"

#include "database/access.h"
#include "platform/dao/dao.h"

#include <cmath>
#include <stdexcept>

namespace shell {

namespace {

// Index: the value (1 to 19, 20 for the millions only). Every word ends with one space.
const char* const kUnits[] = {"", "один ", "два ", "три ", "четыре ", "пять ", "шесть ", "семь ", "восемь ",
                              "девять ", "десять ", "одиннадцать ", "двенадцать ", "тринадцать ",
                              "четырнадцать ", "пятнадцать ", "шестнадцать ", "семнадцать ",
                              "восемнадцать ", "девятнадцать "};
// Separate from kUnits because "тысяча" is feminine: "одна" and "две" instead of "один" and "два".
// The empty entry 0 lets a group without units add nothing.
const char* const kThousands[] = {"", "одна тысяча ", "две тысячи ", "три тысячи ", "четыре тысячи ",
                                  "пять тысяч ", "шесть тысяч ", "семь тысяч ", "восемь тысяч ",
                                  "девять тысяч ", "десять тысяч ", "одиннадцать тысяч ", "двенадцать тысяч ",
                                  "тринадцать тысяч ", "четырнадцать тысяч ", "пятнадцать тысяч ",
                                  "шестнадцать тысяч ", "семнадцать тысяч ", "восемнадцать тысяч ",
                                  "девятнадцать тысяч "};
const char* const kMillions[] = {"", "один миллион ", "два миллиона ", "три миллиона ", "четыре миллиона ",
                                 "пять миллионов ", "шесть миллионов ", "семь миллионов ", "восемь миллионов ",
                                 "девять миллионов ", "десять миллионов ", "одиннадцать миллионов ",
                                 "двенадцать миллионов ", "тринадцать миллионов ", "четырнадцать миллионов ",
                                 "пятнадцать миллионов ", "шестнадцать миллионов ", "семнадцать миллионов ",
                                 "восемнадцать миллионов ", "девятнадцать миллионов ", "двадцать миллионов "};
// Index: the digit (2 to 9 for the tens).
const char* const kHundreds[] = {"", "сто ", "двести ", "триста ", "четыреста ", "пятьсот ", "шестьсот ",
                                 "семьсот ", "восемьсот ", "девятьсот "};
const char* const kTens[] = {"", "", "двадцать ", "тридцать ", "сорок ", "пятьдесят ", "шестьдесят ",
                             "семьдесят ", "восемьдесят ", "девяносто "};
const char* const kTensOfThousands[] = {"", "", "двадцать тысяч ", "тридцать тысяч ", "сорок тысяч ",
                                        "пятьдесят тысяч ", "шестьдесят тысяч ", "семьдесят тысяч ",
                                        "восемьдесят тысяч ", "девяносто тысяч "};

// The first whole amount without words, because kMillions ends at twenty.
constexpr qint64 kNoWordsFrom = 21000000;

// There is no range check, so callers must keep i inside the table.
QString word(const char* const* table, qint64 i) { return QString::fromUtf8(table[i]); }

// Below a hundred, from the units table or the tens and units tables.
QString belowHundred(qint64 n) {
    // 47 gives "сорок " and "семь "; for 20 the units entry is empty.
    if (n >= 20) return word(kTens, n / 10) + word(kUnits, n % 10);
    return word(kUnits, n);
}

QString wholeInWords(qint64 n) {
    // Expects n not to be negative. The limit is tested before any lookup, so the millions index
    // stays at 20 or below.
    if (n >= kNoWordsFrom) throw std::out_of_range("Сумма прописью пишется только до 21 000 000");
    if (n == 0) return QStringLiteral("ноль ");
    // 1 234 567 splits into 1, 234 and 567.
    const qint64 millions = n / 1000000, thousands = n / 1000 % 1000, rest = n % 1000;
    QString s = word(kMillions, millions) + word(kHundreds, thousands / 100);
    // For 300 000 the hundreds table gives only "триста " and the lookups below add nothing, so
    // the noun has to be added here.
    if (thousands > 0 && thousands % 100 == 0) s += QStringLiteral("тысяч ");
    const qint64 t = thousands % 100 / 10, u = thousands % 10;
    // Up to 19 thousand the last two digits index the table directly, which covers 11 to 19 as
    // single words.
    if (t <= 1) {
        s += word(kThousands, thousands % 100);
    } else {
        // "двадцать тысяч " becomes "двадцать " and "пять тысяч ".
        s += word(kTensOfThousands, t);
        // The 6 is the length of "тысяч " with its space.
        if (u > 0) s = s.chopped(6) + word(kThousands, u);
    }
    return s + word(kHundreds, rest / 100) + belowHundred(rest % 100);
}

}  // namespace

QString AmountInWords(double amount, bool alwaysHundredths, const QString& currencyShortName) {
    // The negated comparison also catches NaN, which fails every comparison, and keeps huge values
    // away from llround.
    if (!(std::fabs(amount) < double(kNoWordsFrom))) wholeInWords(kNoWordsFrom);  // throws
    // 1234.56 becomes 123456, then 1234 and 56; llround removes the binary error of the
    // multiplication. 20 999 999.999 passes the check above but rounds up to 21 000 000, and
    // wholeInWords then throws.
    const qint64 cents = std::llround(dao::roundHalfEven(std::fabs(amount), 2) * 100.0);
    const qint64 whole = cents / 100, fraction = cents % 100;
    // The sign depends on the rounded value, so -0.004 reads as zero without "минус".
    QString text = (amount < 0 && cents > 0 ? QStringLiteral("минус ") : QString()) + wholeInWords(whole);
    text += currencyShortName + QLatin1Char(' ');
    if (fraction != 0 || alwaysHundredths) {
        // Padded to two digits, so 5 hundredths read "05". The "коп." below is added only for the
        // exact short name "руб.".
        text += QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (currencyShortName == QStringLiteral("руб.")) text += QStringLiteral(" коп.");
    }
    return text.left(1).toUpper() + text.mid(1);
}

QString CurrencyShortName() {
    return database::GetFieldValue(QStringLiteral("SELECT * FROM valuta WHERE status = -1"), QStringLiteral("shnamev")).toString();
}

// Looks up the currency on each call; the overload with the name given saves that query.
QString AmountInWords(double amount, bool alwaysHundredths) { return AmountInWords(amount, alwaysHundredths, CurrencyShortName()); }

}  // namespace shell
