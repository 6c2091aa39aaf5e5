#pragma once
// Cell addresses: a block of cells by its corners, and the A1 notation.

#include <QString>

#include <optional>

namespace excel {

// A block of cells, 1-based and inclusive, row first as the printouts count.
struct Rect {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
    bool operator==(const Rect&) const = default;
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool intersects(const Rect& o) const {
        return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
    }
    bool containsRect(const Rect& o) const {
        return o.top >= top && o.bottom <= bottom && o.left >= left && o.right <= right;
    }
    bool singleCell() const { return top == bottom && left == right; }
};

// "A", "B", ... "Z", "AA" for columns 1, 2, ... 26, 27.
QString columnLetters(int column);
// The same letters written into `letters`, their count: what a writer of millions of cells uses
// without a string for each. Seven letters hold any int column.
inline constexpr int kMaxColumnLetters = 7;
int columnLettersTo(int column, char (&letters)[kMaxColumnLetters]);
// "B3" for row 3, column 2.
QString cellAddress(int row, int column);
// The same address added to the end of `out`: a formula of many references is built without a
// text for each.
void appendCellAddress(QString& out, int row, int column);
// A whole number's decimal digits (a "-" first when below 0) added to the end of `out`.
void appendDecimal(QString& out, long long value);
// "B3" or "B3:D7".
QString rectAddress(const Rect& rect);
// Column number of letters, 0 when they are no column.
int columnNumber(const QString& letters);
// "B3", "$B$3", "B3:D7"; nullopt when the text is no address.
std::optional<Rect> parseAddress(const QString& text);

}  // namespace excel
