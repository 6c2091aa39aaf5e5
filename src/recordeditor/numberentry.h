#pragma once
// Numbers typed into the record editor: the three ways the editor reads a field's text as a
// number, the shape a number is brought into when its field is left, and the recalculation of
// the two quantities of a menu-requirement grid cell (code 46).

#include <QString>

#include <optional>
#include <vector>

namespace recordeditor {

class frmSD1;
struct GridCell;

// --- the readers of typed numbers: every part of the editor reads numbers through these ---

// The number the text begins with, blanks ignored, a point as the decimal sign; 0 when the text
// does not begin with one ("12abc" reads 12, "1,5" reads 1).
double leadingNumber(const QString& text);
// The leading number after every comma has become a point ("1,5" reads 1.5).
double commaPointNumber(const QString& text);
// The whole text as a number with the decimal comma (a point is taken too); no value when the
// text is not a number, the empty text included.
std::optional<double> wholeTextNumber(const QString& text);

// The messages of a refused number, shared by every editor that checks typed numbers.
inline const QString kWholeNumberMessage = QStringLiteral("Введите целое число. Здесь можно вводить только цифры!");
inline const QString kDecimalMessage = QStringLiteral(
    "Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от дробной отделяется запятой!");
inline const QString kNegativeValueMessage = QStringLiteral("Вы ввели отрицательное значение!");

// --- the grid cell of a product (code 46) ---

// A working-copy line of the cell with its product's unit and rounding rule.
struct CellLine {
    double kol = 0;    // grams for one eater
    double kolv = 0;   // quantity for all eaters of the type, in the product's unit
    double koef = 0;   // grams per unit
    int ruleOkr = 0;   // the product's rounding rule
};

// The line's number of eaters, koef × kolv ÷ kol to the nearest whole (halves to even); no value
// when kol is 0 or no eater results.
std::optional<long long> lineEaters(const CellLine& line);
// One type of eaters: the other field when field fieldLeft (0 or 1) took the value x; no value
// when the line's eaters or unit cannot be worked out.
std::optional<double> recalcOneType(const CellLine& line, int fieldLeft, double x);
// All types of eaters: each line takes its share of x, converts it with its own eaters, unit and
// rule, and the other field is the sum. A line without eaters adds nothing.
double recalcByShares(const std::vector<CellLine>& lines, const std::vector<double>& shares, int fieldLeft, double x);
// The shares in percent of amounts in total, to 5 decimals. A total of 0 says nothing of the
// proportions, so the lines then share equally.
std::vector<double> cellShares(const std::vector<double>& amounts, double total);

// The lines of the edited cell: of its type of eaters, or of all types when oneType is false.
std::vector<CellLine> readCellLines(const GridCell& cell, bool oneType);
// Keeps the shares of a cell of all types of eaters from the amounts its fields show now, in the
// editor's LineKolShares and LineKolvShares: element k is the share in percent of the cell's
// (k+1)-th line (in the order of its query) in the total field 0 (kol) and field 1 (kolv) show.
void keepCellShares(frmSD1& editor);

// Leaving the single-line text field index: the number checks and the recalculations of codes
// 16, 46 and of the sums of stock lines. Returns false when the field refused its text (the
// focus has been put back into it).
bool Text1_LostFocus(frmSD1& editor, int index);

}  // namespace recordeditor
