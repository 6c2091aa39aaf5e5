#pragma once
// The formulas the menu-requirement printouts write cell after cell, made as A1 text at once:
// a sheet of a few hundred products spends nothing on reading them back from local text, and an
// address goes into its formula without a string of its own.

#include "platform/excel/address.h"

#include <QString>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace requirement {

// The A1 text of a formula, written as Latin-1 characters and made a string once.
class FormulaText {
public:
    FormulaText& operator<<(char c) {
        text_.push_back(c);
        return *this;
    }
    FormulaText& operator<<(std::string_view part) {
        text_.append(part);
        return *this;
    }
    // "B3" for row 3, column 2.
    FormulaText& address(int row, int column) {
        char letters[excel::kMaxColumnLetters];
        text_.append(letters, size_t(excel::columnLettersTo(column, letters)));
        char digits[12];
        text_.append(digits, std::to_chars(digits, digits + sizeof digits, row).ptr);
        return *this;
    }
    bool empty() const { return text_.empty(); }
    QString str() const { return QString::fromLatin1(text_.data(), qsizetype(text_.size())); }

private:
    std::string text_;
};

// "=I26 +K26": the row's cells of the columns added up, as the sheets' sums of a row have always
// been written; empty for no column.
inline QString RowSumFormula(int row, const std::vector<int>& columns) {
    FormulaText formula;
    for (int c : columns) (formula.empty() ? formula << '=' : formula << " +").address(row, c);
    return formula.str();
}

}  // namespace requirement
