/*
 * Turns 1-based row and column numbers into A1 text and back. Writing goes through two helpers
 * that fill stack buffers, one for letters and one for digits, so a whole address reaches the
 * string in one append; it checks no sheet limits. Reading does check them, and gives 0 or nullopt
 * for text it refuses.
 */
#include "platform/excel/address.h"

#include "platform/excel/constants.h"

#include <QRegularExpression>

#include <algorithm>

namespace excel {

int columnLettersTo(int column, char (&letters)[kMaxColumnLetters]) {
    char reversed[kMaxColumnLetters];
    int n = 0;
    // Letters have no zero digit, so 1 is taken off before both the remainder and the division: 28
    // gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A", hence "AB". A column below 1 yields no
    // letters.
    for (; column > 0; column = (column - 1) / 26) reversed[n++] = char('A' + (column - 1) % 26);
    for (int i = 0; i < n; ++i) letters[i] = reversed[n - 1 - i];
    return n;
}

QString columnLetters(int column) {
    char letters[kMaxColumnLetters];
    return QString::fromLatin1(letters, columnLettersTo(column, letters));
}

QString cellAddress(int row, int column) {
    QString out;
    appendCellAddress(out, row, column);
    return out;
}

namespace {

// The decimal digits of the value, a minus first when below 0, written at `text`; their count.
// Unsigned, so that the lowest value has its magnitude too.
int decimalTo(long long value, char* text) {
    char reversed[20];
    int digits = 0;
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Runs at least once, so that 0 is written as "0".
    do {
        reversed[digits++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    int n = 0;
    if (value < 0) text[n++] = '-';
    while (digits > 0) text[n++] = reversed[--digits];
    return n;
}

}  // namespace

// Each is gathered first and added to `out` at once: a sum of many cells adds thousands.
void appendCellAddress(QString& out, int row, int column) {
    char letters[kMaxColumnLetters];
    const int n = columnLettersTo(column, letters);
    char text[kMaxColumnLetters + 21];
    std::copy_n(letters, n, text);
    out += QLatin1StringView(text, n + decimalTo(row, text + n));
}

void appendDecimal(QString& out, long long value) {
    char text[21];
    out += QLatin1StringView(text, decimalTo(value, text));
}

QString rectAddress(const Rect& rect) {
    const QString first = cellAddress(rect.top, rect.left);
    return rect.singleCell() ? first : first + u':' + cellAddress(rect.bottom, rect.right);
}

int columnNumber(const QString& letters) {
    // Three letters at most also keep the sum small: "ZZZ" is 18278.
    if (letters.isEmpty() || letters.size() > 3) return 0;
    int column = 0;
    for (const QChar ch : letters) {
        const QChar up = ch.toUpper();
        if (up < u'A' || up > u'Z') return 0;
        column = column * 26 + (up.unicode() - u'A' + 1);
    }
    return column <= kMaxColumns ? column : 0;
}

std::optional<Rect> parseAddress(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d+)(?::\\$?([A-Za-z]{1,3})\\$?(\\d+))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    Rect r;
    r.left = columnNumber(m.captured(1));
    // Digits too many for an int give 0, which the range check below refuses.
    r.top = m.captured(2).toInt();
    r.right = m.captured(3).isEmpty() ? r.left : columnNumber(m.captured(3));
    r.bottom = m.captured(4).isEmpty() ? r.top : m.captured(4).toInt();
    // Columns need no upper check here: columnNumber has already made those past the limit 0.
    if (r.left < 1 || r.right < 1 || r.top < 1 || r.bottom < 1 || r.top > kMaxRows || r.bottom > kMaxRows)
        return std::nullopt;
    // Rows and columns are ordered separately, so any two opposite corners will do: "B7:D3"
    // becomes B3:D7.
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (r.left > r.right) std::swap(r.left, r.right);
    return r;
}

}  // namespace excel
