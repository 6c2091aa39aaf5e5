// Value rules of the engine: rounding, typed numbers, dates, conversion on assignment and the
// Russian text order.
#include "platform/dao/dao.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace dao {

DaoError::DaoError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

double roundHalfEven(double x, int digits) {
    if (!std::isfinite(x)) return x;
    // Past the range of a double's exponent the scale is 0 or infinite: everything rounds to 0,
    // or nothing is left to round.
    if (digits < -308) return 0.0;
    if (digits > 308) return x;
    const double p = std::pow(10.0, digits);
    const double y = x * p;
    if (!std::isfinite(y) || std::fabs(y) >= 4503599627370496.0) return x;  // 2^52: already whole at that scale
    const double fl = std::floor(y);
    const double diff = y - fl;
    // x * p carries the binary error of x: 2.675 * 100 is 267.49999999999997. Such a hair is
    // the decimal half the user typed.
    const double hair = 16 * DBL_EPSILON * std::max(1.0, std::fabs(y));
    double r;
    if (std::fabs(diff - 0.5) <= hair)
        r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
    else
        r = std::round(y);
    return r / p;
}

double parseNumber(const QString& text, bool* ok) {
    // Most numbers come plain ("8", "0.5"): nothing to trim, take out or turn, and no copy made.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c == u','; });
    QString t = text;
    if (!plain) {
        t = t.trimmed();
        t.remove(QChar(' '));
        t.remove(QChar(0x00A0));
        t.remove(QChar(0x202F));
        t.replace(QChar(','), QChar('.'));
    }
    bool good = false;
    double v = t.isEmpty() ? 0.0 : t.toDouble(&good);
    if (!std::isfinite(v)) good = false;
    if (ok) *ok = good;
    return good ? v : 0.0;
}

namespace {

// &H and &O numbers: the digits of the base, read until the first other character. Counted in
// a double, so that any number of digits gives their value (or infinity, which val turns into
// 0), never an overflow.
double radixNumber(const QString& t, qsizetype i, int base) {
    double n = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].toLower().unicode();
        const int d = (c >= u'0' && c <= u'9') ? c - u'0' : (c >= u'a' && c <= u'f') ? c - u'a' + 10 : base;
        if (d >= base) break;
        n = n * base + d;
    }
    return n;
}

// The leading number val reads: ASCII only, so it is gathered in a plain string.
double leadingNumber(const std::string& number) {
    // A sign '+' is the only form the standard reader refuses that the text reader takes.
    const char* begin = number.data() + (!number.empty() && number[0] == '+');
    const char* end = number.data() + number.size();
    double v = 0;
    const auto [stop, error] = std::from_chars(begin, end, v);
    if (error == std::errc() && stop == end) return std::isfinite(v) ? v : 0.0;
    // No number, or one out of range: the text reader's answer.
    bool ok = false;
    v = QString::fromLatin1(number).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

}  // namespace

double val(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            t += c;
    if (t.size() >= 2 && t[0] == QLatin1Char('&')) {
        const QChar r = t[1].toUpper();
        const double n = r == QLatin1Char('H') ? radixNumber(t, 2, 16) : r == QLatin1Char('O') ? radixNumber(t, 2, 8) : 0.0;
        return std::isfinite(n) ? n : 0.0;
    }
    std::string number;
    qsizetype i = 0;
    auto isDigit = [&](qsizetype k) { return k < t.size() && t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
    auto takeDigits = [&] {
        while (isDigit(i)) number += char(t[i++].unicode());
    };
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) number += char(t[i++].unicode());
    takeDigits();
    if (i < t.size() && t[i] == QLatin1Char('.')) { number += '.'; ++i; takeDigits(); }
    if (i < t.size() && (t[i].toUpper() == QLatin1Char('E') || t[i].toUpper() == QLatin1Char('D'))) {
        // The exponent counts only when digits follow it.
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-'))) exponent += char(t[j++].unicode());
        const qsizetype firstDigit = j;
        while (isDigit(j)) exponent += char(t[j++].unicode());
        if (j > firstDigit) number += exponent;
    }
    return leadingNumber(number);
}

FieldDef makeField(const QString& name, int type, int textSize) {
    FieldDef f;
    f.name = name;
    f.type = type;
    switch (type) {
    case dbBoolean: case dbByte: f.size = 1; break;
    case dbInteger: f.size = 2; break;
    case dbLong: case dbSingle: f.size = 4; break;
    case dbDouble: case dbDate: f.size = 8; break;
    case dbText: f.size = textSize; break;
    case dbMemo: f.size = 0; break;
    default: f.size = 0; break;
    }
    f.attributes = (type == dbText || type == dbMemo) ? dbVariableField : dbFixedField;
    return f;
}

FieldDef makeCounter(const QString& name) {
    FieldDef f = makeField(name, dbLong);
    f.attributes = dbAutoIncrField | dbFixedField;
    return f;
}

int TableDef::fieldIndex(const QString& n) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// --- dates ---

static const QDate kOleEpoch(1899, 12, 30);

// "yyyy-MM-dd", the form every date without a time of day is stored in, read without the
// format parser: a stored column of dates is read row by row. Invalid when the text has another
// shape or names no day; the general reading below then decides, as for any other text.
QDate isoDayOf(const QString& t) {
    if (t.size() != 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-')) return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return {};
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    return QDate(parts[0], parts[1], parts[2]);
}

static QDateTime parseDateText(const QString& raw) {
    const QString t = raw.trimmed();
    if (const QDate day = isoDayOf(t); day.isValid()) return QDateTime(day, QTime(0, 0));
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "dd.MM.yyyy HH:mm:ss",
        "dd.MM.yyyy HH:mm", "d.M.yyyy H:mm:ss", "d.M.yyyy H:mm",
    };
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    static const char* const dateFormats[] = {"yyyy-MM-dd", "dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy"};
    for (const char* f : dateFormats) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            // Two-digit years mean this century, as a person typing them means.
            if (QLatin1String(f).endsWith(QLatin1String(".yy")) && d.year() < 1950) d = d.addYears(100);
            return QDateTime(d, QTime(0, 0));
        }
    }
    static const QRegularExpression timeOnly(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?$"));
    if (timeOnly.match(t).hasMatch()) {
        QTime tm = QTime::fromString(t, t.count(':') == 2 ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
        if (tm.isValid()) return QDateTime(kOleEpoch, tm);
    }
    // A time of day with AM or PM, as English-language programs write it: "08:00:00 AM".
    static const QRegularExpression twelveHours(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2}) ?([AaPp])[Mm]$"));
    if (const QRegularExpressionMatch m = twelveHours.match(t); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const bool pm = m.captured(4).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        const QTime tm(hour % 12 + (pm ? 12 : 0), m.captured(2).toInt(), m.captured(3).toInt());
        if (hour >= 1 && hour <= 12 && tm.isValid()) return QDateTime(kOleEpoch, tm);
    }
    return {};
}

// A date's serial number; an invalid date when it is not finite or outside the years 100..9999,
// the dates of the engine, so that the caller gives its conversion error.
static QDateTime oleToDateTime(double v) {
    if (!std::isfinite(v) || v < -657434.0 || v >= 2958466.0) return {};
    const double days = std::floor(v);
    const double frac = std::fabs(v - days);
    QDateTime dt(kOleEpoch.addDays(qint64(days)), QTime(0, 0));
    return dt.addMSecs(qint64(std::llround(frac * 86400.0) * 1000));
}

QDateTime toDateTime(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QString: return parseDateText(v.toString());
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Float:
        return oleToDateTime(v.toDouble());
    default: return {};
    }
}

QDate toDate(const QVariant& v) {
    // A day is read as a day, without the local time of its midnight worked out (a year's lines
    // are read row by row).
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QString)
        if (const QDate day = isoDayOf(v.toString().trimmed()); day.isValid()) return day;
    return toDateTime(v).date();
}

QString toIsoText(const QVariant& v) {
    const QDateTime dt = toDateTime(v);
    if (!dt.isValid()) return {};
    if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// --- conversion on assignment ---

static bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default: return false;
    }
}

[[noreturn]] static void conversionError(const FieldDef& f, const QVariant& v) {
    throw DaoError(errConversion, QStringLiteral("Ошибка преобразования типа данных: значение \"%1\" не подходит для поля %2")
                                      .arg(v.toString(), f.name));
}

static double numberOf(const FieldDef& f, const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
    if (isNumeric(v)) {
        const double d = v.toDouble();
        if (std::isfinite(d)) return d;  // NaN and infinity fit no field
        conversionError(f, v);
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        double d = parseNumber(v.toString(), &ok);
        if (ok) return d;
    }
    conversionError(f, v);
}

static QVariant toBooleanValue(const FieldDef& f, const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    if (isNumeric(v)) return v.toDouble() != 0.0 ? -1 : 0;
    const QString t = v.toString().trimmed().toLower();
    static const QStringList yes = {"true", "yes", "on", "да", "истина"};
    static const QStringList no = {"false", "no", "off", "нет", "ложь"};
    if (yes.contains(t)) return -1;
    if (no.contains(t)) return 0;
    bool ok = false;
    double d = parseNumber(t, &ok);
    if (ok) return d != 0.0 ? -1 : 0;
    conversionError(f, v);
}

static QVariant toWholeValue(const FieldDef& f, const QVariant& v) {
    const double d = roundHalfEven(numberOf(f, v), 0);
    double lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
    if (f.type == dbByte) { lo = 0; hi = 255; }
    if (f.type == dbInteger) { lo = -32768; hi = 32767; }
    if (!(d >= lo && d <= hi))  // NaN too
        throw DaoError(errConversion, QStringLiteral("Переполнение: значение %1 не помещается в поле %2").arg(d).arg(f.name));
    return qlonglong(d);
}

// A Single holds what a float can: a larger value is an overflow, as for a whole number.
static QVariant toSingleValue(const FieldDef& f, const QVariant& v) {
    const double d = numberOf(f, v);
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        throw DaoError(errConversion, QStringLiteral("Переполнение: значение %1 не помещается в поле %2").arg(d).arg(f.name));
    return d;
}

// Jet's text form of a number or date in a Russian setting: decimal comma, day.month.year.
QString valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(QChar('.'), QChar(','));
        return s;
    }
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                         : dt.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    return v.toString();
}

QVariant convertForField(const FieldDef& f, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (f.type) {
    case dbBoolean: return toBooleanValue(f, v);
    case dbByte: case dbInteger: case dbLong: return toWholeValue(f, v);
    case dbSingle: return toSingleValue(f, v);
    case dbDouble: return numberOf(f, v);
    case dbDate: {
        const QString iso = toIsoText(v);
        if (iso.isEmpty()) conversionError(f, v);
        return iso;
    }
    case dbText: {
        const QString s = valueText(v);
        if (f.size > 0 && s.size() > f.size)
            throw DaoError(errFieldTooLong,
                           QStringLiteral("Поле %1 слишком мало для данных: не более %2 символов").arg(f.name).arg(f.size));
        return s;
    }
    case dbMemo: return valueText(v);
    default: return v;
    }
}

QString sqlLiteral(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QDate: case QMetaType::QDateTime: return QLatin1Char('\'') + toIsoText(v) + QLatin1Char('\'');
    default: break;
    }
    if (isNumeric(v)) {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return QString::number(v.toDouble(), 'g', 17);
        return QString::number(v.toLongLong());
    }
    QString s = v.toString();
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// --- the Russian order ---

namespace {

// Folds a code point to lower case; the ranges the program meets are handled without Qt.
inline char32_t foldCase(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x430 && c <= 0x45F) return c;  // lower case already
    if (c < 0x10000) return QChar(char16_t(c)).toLower().unicode();
    return c;
}

// Ё sorts right after Е, everything else by its folded code point.
inline quint32 ruWeight(char32_t c) {
    const char32_t f = foldCase(c);
    if (f == 0x451) return 0x435u * 2 + 1;
    return quint32(f) * 2;
}

}  // namespace

int compareRu(const QString& a, const QString& b) {
    const QList<uint> ua = a.toUcs4(), ub = b.toUcs4();
    const qsizetype n = std::min(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 wa = ruWeight(ua[i]), wb = ruWeight(ub[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (ua.size() == ub.size()) return 0;
    return ua.size() < ub.size() ? -1 : 1;
}

// Exposed to the SQL functions in the same library.
char32_t foldCodePoint(char32_t c) { return foldCase(c); }
quint32 ruCollationWeight(char32_t c) { return ruWeight(c); }

}  // namespace dao
