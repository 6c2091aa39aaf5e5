// The .xlsx reader on any package: read, every formula computed, saved again.
#include "fuzzinput.h"

#include "platform/excel/evaluation.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const QString path = fuzz::scratchFile(".xlsx");
    static const QString saved = fuzz::scratchFile("-saved.xlsx");
    // The order of the names matters: the first part of the input becomes the workbook, the second
    // its relations, and so on. An input with fewer parts gives a package without the later files.
    if (!fuzz::writePackage(path, data, size,
                            {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                             "xl/sharedStrings.xml", "xl/styles.xml", "xl/worksheets/sheet2.xml"}))
        return 0;
    QString error;
    const auto book = excel::readXlsx(path, &error);
    if (!book) return 0;
    // One set of values serves every sheet, so results computed for one sheet are still there when
    // the next is read.
    excel::FormulaValues values;
    for (int i = 0; i < book->sheetCount(); ++i) {
        const excel::Worksheet& sheet = *book->sheet(i);
        for (const auto& [key, cell] : sheet.cells()) (void)values.value(sheet, key.first, key.second);
        (void)sheet.text(1, 1);
    }
    excel::writeXlsx(*book, saved, &error);
    return 0;
}
