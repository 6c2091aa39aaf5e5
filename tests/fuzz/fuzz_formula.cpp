// The local-formula translator and the evaluator: the input is a local R1C1 formula, put into a
// sheet among values and formulas, computed, moved by inserted and deleted rows, computed again.
#include "platform/excel/evaluation.h"
#include "platform/excel/formula.h"
#include "platform/excel/workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int row = 1 + data[0] % 8, column = 1 + data[1] % 8;
    const QString local = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QString a1 = excel::localFormulaToA1(local, row, column);
    (void)excel::LexedFormula(a1);

    excel::Workbook book;
    excel::Worksheet& sheet = *book.ActiveSheet();
    excel::Worksheet& other = book.addSheet();
    for (int r = 1; r <= 4; ++r) {
        sheet.setValue(r, 1, r * 1.5);
        sheet.setValue(r, 2, QStringLiteral("т%1").arg(r));
        other.setValue(r, 1, r);
    }
    sheet.setFormula(5, 1, QStringLiteral("=SUM(A1:A4)+D4"));
    sheet.setFormula(row, column + 2, a1);
    sheet.setFormula(row + 1, column + 2, a1);
    excel::FormulaValues values;
    for (const auto& [key, cell] : sheet.cells()) (void)values.value(sheet, key.first, key.second);
    sheet.insertRows(2, 1 + data[0] % 3);
    sheet.deleteRows(1 + data[1] % 4, 2);
    for (const auto& [key, cell] : sheet.cells()) (void)sheet.text(key.first, key.second);
    return 0;
}
