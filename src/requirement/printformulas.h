#pragma once
// The formulas the menu-requirement printouts write cell after cell, made as A1 text at once:
// a sheet of a few hundred products spends nothing on reading them back from local text, and an
// address goes into its formula without a string of its own.

#include "platform/excel/address.h"

#include <QString>

#include <charconv>
#include <vector>

namespace requirement {

// Appends "B3" for row 3, column 2.
inline void AppendAddress(QString& formula, int row, int column) {
    char letters[excel::kMaxColumnLetters];
    formula += QLatin1StringView(letters, excel::columnLettersTo(column, letters));
    char digits[12];
    formula += QLatin1StringView(digits, std::to_chars(digits, digits + sizeof digits, row).ptr);
}

// "=I26 +K26": the row's cells of the columns added up, as the sheets' sums of a row have always
// been written; empty for no column.
inline QString RowSumFormula(int row, const std::vector<int>& columns) {
    QString formula;
    for (int c : columns) {
        formula += formula.isEmpty() ? QLatin1StringView("=") : QLatin1StringView(" +");
        AppendAddress(formula, row, c);
    }
    return formula;
}

}  // namespace requirement
