/*
 * Turns cell values into the text a sheet shows, with decimal commas and Russian month and day
 * names, and reads typed text back into numbers and dates. For display the value's type is settled
 * first; numbers and dates then look up their format, taken apart once and kept per thread, and a
 * section of it builds the text. Dates and numbers meet in the serial number, a count of days with
 * the time as a fraction, so either can be shown as the other. The parsed format is handed out by
 * reference and must not be held across another lookup.
 */
#include "platform/excel/numberformat.h"

#include "platform/excel/style.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace excel {
namespace {

// Day 0 of the serial count. It makes 1 March 1900 day 61, as in spreadsheets, which count a 29
// February 1900 that never existed.
const QDate kEpoch(1899, 12, 30);


// A no-break space, so a figure is not wrapped between its groups; text compared with the output
// must use the same character.
constexpr QChar kGroupSeparator = QChar(0x00A0);

bool isDateValue(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Expects the output of QString::number, which holds no group separators, so the one point it may
// have is the decimal one.
QString withComma(QString text) { return text.replace(u'.', u','); }

// Whole numbers below 1e11 are written in full, other numbers with ten significant digits:
// 1234.5678 has 4 integer digits, so it is printed with 6 decimals and trimmed to "1234,5678".
QString generalNumber(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e11) return QString::number(v, 'f', 0);
    const double magnitude = std::fabs(v);
    if (magnitude >= 1e-9 && magnitude < 1e11) {
        const int intDigits = int(std::floor(std::log10(magnitude))) + 1;  // 0 or less below 1
        QString text = QString::number(v, 'f', std::max(0, 10 - intDigits));
        // Zeros are trimmed only behind a point: 12345678900.4 is printed without decimals, and
        // trimming it would eat the zeros of the integer itself.
        if (text.contains(u'.')) {
            while (text.endsWith(u'0')) text.chop(1);
            if (text.endsWith(u'.')) text.chop(1);
        }
        return withComma(text);
    }
    // Magnitudes outside the range above: 1.5e12 gives "1,50000E+12".
    return withComma(QString::number(v, 'E', 5));
}

// The sections of a format, split at ";" outside quotes.
QStringList sections(const QString& format) {
    QStringList out;
    QString current;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == u'"') quoted = !quoted;
        // The pair is copied with its backslash: an escaped ";" does not split, and the section's
        // reader can still tell the character is literal.
        if (ch == u'\\' && i + 1 < format.size()) {
            current += ch;
            current += format[++i];
            continue;
        }
        if (ch == u';' && !quoted) {
            out << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    // The last section is added even when empty, so the list has at least one entry and ";;;"
    // gives four.
    out << current;
    return out;
}

// A number format section cut into the literal text before and after its digit placeholders.
struct NumberPattern {
    QString prefix, suffix;
    // "0" raises the minimums, while "#" and "?" only allow a digit: "#,##0.0#" gives minInteger
    // 1, minDecimals 1 and maxDecimals 2.
    int minInteger = 0, minDecimals = 0, maxDecimals = 0;
    bool grouping = false, percent = false;
    bool empty = false;  // the section is empty
    bool point = false;  // the section holds a "."
};

// Walks the section through three states: literals before the digits go to the prefix,
// placeholders are counted, and literals after them go to the suffix. For "0.00 %" the suffix is "
// %" and percent is set.
NumberPattern parseNumberSection(const QString& section) {
    NumberPattern p;
    p.empty = section.isEmpty();
    p.point = section.contains(u'.');
    enum { Before, Core, After } state = Before;
    bool afterPoint = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        QString literal;
        if (ch == u'"') {
            const int end = section.indexOf(u'"', i + 1);
            literal = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (ch == u'\\' && i + 1 < section.size()) {
            literal = section[++i];
        } else if (ch == u'[') {
            // What stands in brackets is dropped and does not end the run of placeholders; without
            // a closing bracket the rest of the section is dropped.
            const int end = section.indexOf(u']', i);
            i = end < 0 ? section.size() : end;
            continue;
        } else if (ch == u'_' || ch == u'*') {
            ++i;  // padding and fill: one character skipped
            continue;
        } else if (QStringLiteral("0#?,.").contains(ch) && state != After) {
            state = Core;
            if (ch == u'.') afterPoint = true;
            else if (ch == u',') p.grouping = p.grouping || !afterPoint;
            else if (afterPoint) {
                ++p.maxDecimals;
                if (ch == u'0') ++p.minDecimals;
            } else if (ch == u'0') {
                ++p.minInteger;
            }
            continue;
        } else {
            if (ch == u'%') p.percent = true;
            literal = ch;
        }
        // The first literal after the placeholders closes the number; later "0", "#" or ","
        // characters are then plain text of the suffix.
        if (state == Core) state = After;
        (state == Before ? p.prefix : p.suffix) += literal;
    }
    return p;
}

// Takes bare digits without a sign. A separator goes where the digits still to come are a multiple
// of three: "1234567" is split before "2" and before "5".
QString groupThousands(const QString& digits) {
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += kGroupSeparator;
        out += digits[i];
    }
    return out;
}

// Rounds to maxDecimals, then drops zeros down to minDecimals: 1234.5 in "#,##0.0#" is printed as
// "1234.50", loses one zero and, once grouped, ends in ",5". The minus goes before the prefix.
QString formatNumber(double v, const NumberPattern& p, bool negativeSection) {
    if (p.empty) return {};  // an empty section shows nothing (";;;" hides every number)
    if (p.percent) v *= 100;
    // A negative section carries its own sign or brackets, so no minus is added for it.
    const bool negative = v < 0 && !negativeSection;
    const double scale = powerOfTen(p.maxDecimals);
    const double rounded = std::round(std::fabs(v) * scale) / scale;  // halves away from zero
    QString text = QString::number(rounded, 'f', p.maxDecimals);
    const qsizetype point = text.indexOf(u'.');
    QString integer = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    while (fraction.size() > p.minDecimals && fraction.endsWith(u'0')) fraction.chop(1);
    // Without a "0" before the point a zero integer part is not shown: 0.5 in "#.0" gives ",5".
    if (integer == u"0" && p.minInteger == 0) integer.clear();
    while (integer.size() < p.minInteger) integer.prepend(u'0');
    if (p.grouping) integer = groupThousands(integer);
    QString number = integer;
    if (p.maxDecimals > 0 && (!fraction.isEmpty() || p.minDecimals > 0 || p.point)) number += u',' + fraction;
    // Drops a comma left without decimals: 5 in "0.##" gives "5".
    if (number.endsWith(u',') && p.minDecimals == 0) number.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + p.prefix + number + p.suffix;
}

// A number format taken apart once: a sheet shows thousands of figures in a few formats.
struct ParsedFormat {
    bool general = false;
    bool date = false;
    // Parallel to patterns, section by section: dates are written from the text here, numbers from
    // the pattern.
    QStringList parts;
    std::vector<NumberPattern> patterns;
};

// The reference points into the cache, and a later call may clear or regrow it, so use it up
// before calling again.
const ParsedFormat& parsedFormat(const QString& numberFormat) {
    thread_local QHash<QString, ParsedFormat> known;
    if (const auto found = known.constFind(numberFormat); found != known.cend()) return *found;
    if (known.size() >= 1000) known.clear();  // formats made up by the thousand are not kept
    ParsedFormat f;
    // An empty format and "@" are read as General but stored under the name given, so the next
    // lookup finds them.
    const QString format = numberFormat.isEmpty() || numberFormat == u"@" ? QStringLiteral("General") : numberFormat;
    f.general = format.compare(u"General", Qt::CaseInsensitive) == 0;
    f.date = !f.general && isDateFormat(format);
    f.parts = sections(format);
    for (const QString& part : f.parts) f.patterns.push_back(parseNumberSection(part));
    return *known.insert(numberFormat, std::move(f));
}

// Letters are matched in the lower-case copy, while literal text is taken from the section itself
// to keep its case. The length of a run of one letter picks the form: "d" gives 5, "dd" 05, "ddd"
// the short day name and "dddd" the full one.
QString formatDate(const QDateTime& dt, const QString& section) {
    static const QLocale ru(QLocale::Russian, QLocale::Russia);
    QString out;
    const QString lower = section.toLower();
    bool lastWasHour = false;
    int i = 0;
    auto run = [&](QChar ch) {
        int n = 0;
        while (i + n < lower.size() && lower[i + n] == ch) ++n;
        return n;
    };
    while (i < lower.size()) {
        const QChar ch = lower[i];
        if (ch == u'"') {
            const int end = section.indexOf(u'"', i + 1);
            out += section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end + 1;
            continue;
        }
        if (ch == u'\\' && i + 1 < section.size()) {
            out += section[i + 1];
            i += 2;
            continue;
        }
        if (ch == u'[') {
            const int end = section.indexOf(u']', i);
            i = end < 0 ? section.size() : end + 1;
            continue;
        }
        const int n = run(ch);
        if (ch == u'y') {
            out += n <= 2 ? dt.date().toString(QStringLiteral("yy")) : QString::number(dt.date().year());
        } else if (ch == u'd') {
            const int day = dt.date().day();
            out += n == 1 ? QString::number(day)
                   : n == 2 ? QStringLiteral("%1").arg(day, 2, 10, QChar(u'0'))
                   : n == 3 ? ru.dayName(dt.date().dayOfWeek(), QLocale::ShortFormat)
                            : ru.dayName(dt.date().dayOfWeek());
        } else if (ch == u'm') {
            // "m" means minutes after an hour or right before seconds, otherwise the month:
            // minutes in "hh:mm" and "mm:ss", the month in "dd.mm.yyyy".
            const bool minutes = lastWasHour || lower.mid(i + n).trimmed().startsWith(u":s") ||
                                 lower.indexOf(u's', i + n) == i + n + 1;
            const int value = minutes ? dt.time().minute() : dt.date().month();
            out += n == 1 ? QString::number(value)
                   : n == 2 ? QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'))
                   : n == 3 ? ru.standaloneMonthName(value, QLocale::ShortFormat)
                            : ru.standaloneMonthName(value);
        } else if (ch == u'h') {
            out += n == 1 ? QString::number(dt.time().hour()) : QStringLiteral("%1").arg(dt.time().hour(), 2, 10, QChar(u'0'));
        } else if (ch == u's') {
            out += n == 1 ? QString::number(dt.time().second()) : QStringLiteral("%1").arg(dt.time().second(), 2, 10, QChar(u'0'));
        } else {
            out += section.mid(i, n);
        }
        // Colons and blanks do not break the link from the hour to the minutes; another letter or
        // sign does.
        if (ch != u':' && ch != u' ') lastWasHour = ch == u'h';
        i += n;
    }
    return out;
}

// A number becomes a date or date-time first, so the call repeats itself once at most. A number
// outside the date range gives an invalid QDateTime.
QDateTime asDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QVariant converted = fromSerial(v.toDouble());
    return converted.isValid() ? asDateTime(converted) : QDateTime();
}

}  // namespace

double toSerial(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return double(kEpoch.daysTo(v.toDate()));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return double(kEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    return v.toDouble();
}

// The type marks an error, not the text: a plain string "#REF!" is not an error value.
QVariant errorValue(const QString& code) { return QVariant::fromValue(ErrorValue{code}); }

bool isErrorValue(const QVariant& v) { return v.typeId() == qMetaTypeId<ErrorValue>(); }

QString errorCode(const QVariant& v) { return isErrorValue(v) ? v.value<ErrorValue>().code : QString(); }

QVariant fromSerial(double serial) {
    // The dates of the spreadsheet and of the database alike: 1 January 100 to 31 December 9999.
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0) return {};
    // Rounding down keeps the time part positive for days before the epoch: -0.25 is day -1 plus
    // 0.75, so 29 December 1899 at 18:00.
    const double days = std::floor(serial);
    const QDate date = kEpoch.addDays(qint64(days));
    // Rounded to whole milliseconds because most fractions of a day are inexact in binary. A
    // fraction just short of 1 can round to a full day, which addMSecs carries into the next date.
    const qint64 msecs = qint64(std::llround((serial - days) * 86400000.0));
    if (msecs == 0) return date;
    return QDateTime(date, QTime(0, 0)).addMSecs(msecs);
}

// Finds the fewest decimals that show each finite value as maxDecimals would. For 1.5, 2.25 and 3
// with at most 4, the first needs 1, the second raises it to 2 and the third leaves it. An empty
// list gives 0.
int decimalsShowing(const std::vector<double>& values, int maxDecimals) {
    const auto rounded = [](double v, int decimals) {
        const double scale = powerOfTen(decimals);
        return std::round(v * scale) / scale;
    };
    int decimals = 0;
    for (const double v : values) {
        if (!std::isfinite(v)) continue;
        const double shown = rounded(v, maxDecimals);
        while (decimals < maxDecimals && std::abs(rounded(v, decimals) - shown) > 1e-9 * std::max(1.0, std::abs(v))) ++decimals;
    }
    return decimals;
}

// Powers from 0 to 15 come from the table, which spares the rounding calls a std::pow; other
// exponents, negative ones included, are computed.
double powerOfTen(int n) {
    static constexpr std::array<double, 16> kTens = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return n >= 0 && n < int(kTens.size()) ? kTens[size_t(n)] : std::pow(10.0, n);
}

QString fixedNumberFormat(int decimals, bool grouped) {
    constexpr int kMostDecimals = 6;
    // Asked for each figure a register writes: the few formats are made once.
    static const auto made = [] {
        std::array<std::array<QString, kMostDecimals + 1>, 2> formats;
        for (const bool group : {false, true})
            for (int d = 0; d <= kMostDecimals; ++d) {
                const QString whole = group ? QStringLiteral("#,##0") : QStringLiteral("0");
                formats[group][std::size_t(d)] = d == 0 ? whole : whole + QLatin1Char('.') + QString(d, QLatin1Char('0'));
            }
        return formats;
    }();
    // Out-of-range requests are clamped, not refused: 9 decimals give the format with 6, and -1
    // the one with none.
    return made[grouped][std::size_t(std::clamp(decimals, 0, kMostDecimals))];
}

// The order of the checks matters: texts, errors and booleans return before the format is looked
// up, so it has no effect on them.
QString displayText(const QVariant& value, const QString& numberFormat) {
    if (!value.isValid() || value.isNull()) return QString();
    if (value.typeId() == QMetaType::QString) return value.toString();
    if (isErrorValue(value)) return errorCode(value);
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    const ParsedFormat& format = parsedFormat(numberFormat);
    // General has no date pattern, so a date gets a default one, with the time shown only when it
    // is not midnight.
    if (isDateValue(value) && format.general) {
        const QDateTime dt = asDateTime(value);
        return formatDate(dt, dt.time() == QTime(0, 0) ? kDateFormat : kDateTimeFormat);
    }
    if (format.date) {
        const QDateTime dt = asDateTime(value);
        if (dt.isValid()) return formatDate(dt, format.parts.first());
        return generalNumber(value.toDouble());  // a number no date can show
    }
    const double v = isDateValue(value) ? toSerial(value) : value.toDouble();
    if (format.general) return generalNumber(v);
    const std::vector<NumberPattern>& parts = format.patterns;
    // The section is chosen by sign: -5 in "0;(0)" is passed on as 5 and gives "(5)". With a
    // single section the value keeps its sign and formatNumber writes the minus.
    if (v < 0 && parts.size() >= 2) return formatNumber(-v, parts[1], true);
    if (v == 0 && parts.size() >= 3) return formatNumber(v, parts[2], false);
    return formatNumber(v, parts[0], false);
}

QVariant typedValue(const QString& text) {
    // Both forms start, past their blanks, with a digit or the number's minus: a text that starts
    // otherwise (most of those written) is told so without the expressions.
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype first = 0;
    while (first < text.size() && blank(text[first])) ++first;
    // Must let through whatever the two expressions accept: allowing a leading "+" there, for
    // example, would have no effect without a change here.
    if (first == text.size() || !(text[first] == u'-' || (text[first] >= u'0' && text[first] <= u'9'))) return text;
    static const QRegularExpression number(QStringLiteral("^\\s*-?\\d+([.,]\\d+)?\\s*$"));
    static const QRegularExpression date(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})\\s*$"));
    // Numbers are tried before dates, so "12.05" is the number 12.05; a date needs all three
    // parts.
    if (number.match(text).hasMatch()) return QString(text).replace(u',', u'.').trimmed().toDouble();
    const auto m = date.match(text);
    if (m.hasMatch()) {
        int year = m.captured(3).toInt();
        // Two-digit years below 30 fall in the 2000s, the rest in the 1900s: 29 is 2029 and 30 is
        // 1930.
        if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
        const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
        // A date that does not exist, such as 31.02.2024, stays the text as typed.
        if (d.isValid()) return d;
    }
    return text;
}

}  // namespace excel
