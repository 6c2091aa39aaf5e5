// The collation and SQL functions registered on every connection, so that queries compare and
// compute as Jet did: text without regard to case in Russian order, Jet's rounding, and the
// handful of Jet functions the program's SQL uses.
#include "platform/dao/sqlfunctions.h"

#include "platform/dao/dao.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace dao {

char32_t foldCodePoint(char32_t c);
quint32 ruCollationWeight(char32_t c);

namespace {

// Decodes one UTF-8 code point; malformed bytes are taken one by one.
inline char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return c;
    for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i) cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

inline bool continuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

int ruCollation(void*, int na, const void* a, int nb, const void* b) {
    auto pa = static_cast<const unsigned char*>(a), ea = pa + na;
    auto pb = static_cast<const unsigned char*>(b), eb = pb + nb;
    // Names sorted side by side share long beginnings ("Продукт номер 12…"): bytes alike decode to
    // code points alike, of equal weight, so the common beginning is passed over as bytes, up to
    // the start of the code point where the two part (a byte that continues one is not a start).
    int same = 0;
    const int shorter = std::min(na, nb);
    while (same < shorter && pa[same] == pb[same]) ++same;
    while (same > 0 && ((same < na && continuationByte(pa[same])) || (same < nb && continuationByte(pb[same])))) --same;
    pa += same;
    pb += same;
    while (pa < ea && pb < eb) {
        const quint32 wa = ruCollationWeight(nextCodePoint(pa, ea));
        const quint32 wb = ruCollationWeight(nextCodePoint(pb, eb));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (pa < ea) return 1;
    if (pb < eb) return -1;
    return 0;
}

std::u32string foldedText(sqlite3_value* v) {
    auto p = static_cast<const unsigned char*>(static_cast<const void*>(sqlite3_value_text(v)));
    const int n = sqlite3_value_bytes(v);
    std::u32string out;
    if (!p) return out;
    out.reserve(n);
    const unsigned char* end = p + n;
    while (p < end) out.push_back(foldCodePoint(nextCodePoint(p, end)));
    return out;
}

// LIKE with % and _, case folded; escape optional.
bool likeMatch(const std::u32string& pat, const std::u32string& s, char32_t esc) {
    size_t pi = 0, si = 0, starP = std::u32string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < pat.size()) {
            char32_t pc = pat[pi];
            if (esc && pc == esc && pi + 1 < pat.size()) {
                if (pat[pi + 1] == s[si]) { pi += 2; ++si; continue; }
            } else if (pc == U'%') {
                starP = pi++;
                starS = si;
                continue;
            } else if (pc == U'_' || pc == s[si]) {
                ++pi; ++si;
                continue;
            }
        }
        if (starP == std::u32string::npos) return false;
        pi = starP + 1;
        si = ++starS;
    }
    while (pi < pat.size() && pat[pi] == U'%') ++pi;
    return pi == pat.size();
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t esc = 0;
    if (argc == 3) {
        const std::u32string e = foldedText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    sqlite3_result_int(ctx, likeMatch(foldedText(argv[0]), foldedText(argv[1]), esc) ? 1 : 0);
}

QString textArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toLower());
}

double numberArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_TEXT) return parseNumber(textArg(v));
    return sqlite3_value_double(v);
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Past 400 digits either way a double rounds to itself or to 0 already.
    const int digits = argc > 1 ? int(std::clamp<sqlite3_int64>(sqlite3_value_int64(argv[1]), -400, 400)) : 0;
    sqlite3_result_double(ctx, roundHalfEven(numberArg(argv[0]), digits));
}

bool truthy(sqlite3_value* v) {
    if (isNull(v)) return false;
    return numberArg(v) != 0.0;
}

void fnIif(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void resultNumber(sqlite3_context* ctx, double d) {
    if (std::fabs(d) < 9e15 && d == std::floor(d)) sqlite3_result_int64(ctx, sqlite3_int64(d));
    else sqlite3_result_double(ctx, d);
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::floor(numberArg(argv[0])));
}

void fnFix(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::trunc(numberArg(argv[0])));
}

// Jet's Val: the number the text begins with, a point as the decimal sign, 0 when none.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return resultNumber(ctx, sqlite3_value_double(argv[0]));
    resultNumber(ctx, val(textArg(argv[0])));
}

// Jet's & : Null joins as empty text; numbers and dates in their Russian text form.
QString joinText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_FLOAT: {
        QString s = QString::number(sqlite3_value_double(v), 'g', 15);
        return s.replace(QChar('.'), QChar(','));
    }
    case SQLITE_TEXT: {
        const QString t = textArg(v);
        if (t.size() >= 10 && t.size() <= 19 && t[4] == '-' && t[7] == '-') {
            const QDateTime dt = toDateTime(t);
            if (dt.isValid())
                return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                                 : dt.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
        }
        return t;
    }
    default: return textArg(v);
    }
}

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString out;
    for (int i = 0; i < argc; ++i) out += joinText(argv[i]);
    resultText(ctx, out);
}

QDate dateArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_TEXT) return toDate(textArg(v));
    if (isNull(v)) return {};
    return toDate(QVariant(sqlite3_value_double(v)));
}

void resultDate(sqlite3_context* ctx, const QDate& d) {
    if (!d.isValid() || d.year() < 100 || d.year() > 9999) return sqlite3_result_null(ctx);
    resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")));
}

template <int (QDate::*Part)() const>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate d = dateArg(argv[0]);
    if (!d.isValid()) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, (d.*Part)());
}

// Jet's Weekday with its default first day: Sunday is 1, Saturday 7.
void fnWeekday(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate d = dateArg(argv[0]);
    if (!d.isValid()) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, d.dayOfWeek() % 7 + 1);
}

// The engine's dates are of the years 100 to 9999; a date outside them is Null, and the
// arguments of the date functions are bounded before any sum, so that no figure from a file
// (a trigger or view of someone else's making included) can overflow them.
constexpr double kMaxDateYears = 10000;
constexpr double kMaxDateMonths = kMaxDateYears * 12;
constexpr double kMaxDateDays = kMaxDateYears * 366;

// A whole-number argument within bound; nothing for Null, a fraction cut, NaN or a larger value.
std::optional<qint64> boundedArg(sqlite3_value* v, double bound) {
    if (isNull(v)) return std::nullopt;
    const double d = std::trunc(numberArg(v));
    if (!(std::fabs(d) <= bound)) return std::nullopt;
    return qint64(d);
}

void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Months and days out of range roll over, as in Jet.
    const auto year = boundedArg(argv[0], kMaxDateYears), month = boundedArg(argv[1], kMaxDateMonths),
               day = boundedArg(argv[2], kMaxDateDays);
    if (!year || !month || !day) return sqlite3_result_null(ctx);
    resultDate(ctx, QDate(int(*year), 1, 1).addMonths(int(*month - 1)).addDays(*day - 1));
}

void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultDate(ctx, dateArg(argv[0]));
}

QDate addInterval(const QString& interval, qint64 n, const QDate& d) {
    const QString i = interval.toLower();
    if (i == QLatin1String("yyyy")) return d.addYears(int(n));
    if (i == QLatin1String("m")) return d.addMonths(int(n));
    if (i == QLatin1String("ww")) return d.addDays(7 * n);
    return d.addDays(n);
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate d = dateArg(argv[2]);
    const auto n = boundedArg(argv[1], kMaxDateDays);
    if (!d.isValid() || !n) return sqlite3_result_null(ctx);
    resultDate(ctx, addInterval(textArg(argv[0]), *n, d));
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate a = dateArg(argv[1]), b = dateArg(argv[2]);
    if (!a.isValid() || !b.isValid()) return sqlite3_result_null(ctx);
    const QString i = textArg(argv[0]).toLower();
    if (i == QLatin1String("yyyy")) return sqlite3_result_int(ctx, b.year() - a.year());
    if (i == QLatin1String("m")) return sqlite3_result_int(ctx, (b.year() - a.year()) * 12 + b.month() - a.month());
    sqlite3_result_int64(ctx, a.daysTo(b));
}

// Where a function may run. A file may come from someone else, and its triggers and views run
// whatever they name: Direct functions serve only the program's own statements. Innocuous ones
// (pure, range-safe) may also stand in a view, as the program's own views use them.
enum class Use { Direct, Innocuous };

struct FunctionEntry {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    Use use = Use::Direct;
};

const FunctionEntry kFunctions[] = {
    {"like", 2, fnLike},         {"like", 3, fnLike},         {"upper", 1, fnUpper},
    {"lower", 1, fnLower},       {"ucase", 1, fnUpper},       {"lcase", 1, fnLower},
    {"round", 1, fnRound, Use::Innocuous}, {"round", 2, fnRound, Use::Innocuous},       {"iif", 3, fnIif},
    {"nz", 1, fnNz},             {"nz", 2, fnNz},             {"int", 1, fnInt},
    {"fix", 1, fnFix},           {"val", 1, fnVal},           {"concat", -1, fnConcat},
    {"year", 1, fnDatePart<&QDate::year>},   {"month", 1, fnDatePart<&QDate::month>},
    {"day", 1, fnDatePart<&QDate::day>},     {"weekday", 1, fnWeekday},
    {"dateserial", 3, fnDateSerial}, {"datevalue", 1, fnDateValue}, {"cdate", 1, fnDateValue},
    {"dateadd", 3, fnDateAdd},   {"datediff", 3, fnDateDiff},
};

}  // namespace

void registerSqlFunctions(sqlite3* db) {
    // The schema of a file is not trusted: its triggers and views run only innocuous functions.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_create_collation(db, "RU", SQLITE_UTF8, nullptr, ruCollation);
    for (const FunctionEntry& f : kFunctions)
        sqlite3_create_function(db, f.name, f.args,
                                SQLITE_UTF8 | SQLITE_DETERMINISTIC | (f.use == Use::Direct ? SQLITE_DIRECTONLY : SQLITE_INNOCUOUS),
                                nullptr, f.fn, nullptr, nullptr);
}

}  // namespace dao
