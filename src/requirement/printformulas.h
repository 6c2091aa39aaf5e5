#pragma once
// The formulas the menu-requirement printouts write cell after cell, made as A1 text at once:
// a sheet of a few hundred products spends nothing on reading them back from local text.

#include "platform/excel/address.h"

#include <QString>

#include <vector>

namespace requirement {

// "=I26 +K26": the row's cells of the columns added up, as the sheets' sums of a row have always
// been written; empty for no column.
inline QString RowSumFormula(int row, const std::vector<int>& columns) {
    QString formula;
    for (int c : columns) formula += (formula.isEmpty() ? QStringLiteral("=") : QStringLiteral(" +")) + excel::cellAddress(row, c);
    return formula;
}

}  // namespace requirement
