#pragma once
// Workbook files: .xlsx written with libxlsxwriter and read by our reader on libzip and
// pugixml; old .xls workbooks read (values only) with FreeXL.

#include <QString>

#include <functional>
#include <memory>

namespace excel {

class Workbook;

// A column's width as the file keeps it, as libxlsxwriter writes it: whole pixels of a 7-pixel
// digit and a cell padding of 5, a column narrower than a character whole pixels of 12 a character.
constexpr double kFileDigitPixels = 7, kFileCellPadding = 5, kFileNarrowCharacterPixels = 12;

// false when the file cannot be written; error (when given) then says why, naming the sheet and
// cell where a cell holds what the format cannot keep. The formulas' values stored with them are
// the book's (Workbook::formulaValues), so that what was computed before the save is not again.
bool writeXlsx(const Workbook& book, const QString& path, QString* error = nullptr);
// For tests: called with every workbook written and its file, to check what the file holds; an
// empty function checks nothing.
void setWrittenCheck(std::function<void(const Workbook& book, const QString& path)> check);

// "Файл … повреждён или имеет неверный формат.": what the readers answer for a file they cannot
// read, whatever is wrong with it.
QString damagedFileMessage(const QString& path);
// nullptr when the file is missing, is no workbook, or is damaged; error (when given) then
// holds damagedFileMessage.
std::unique_ptr<Workbook> readXlsx(const QString& path, QString* error = nullptr);
// Values of every sheet; FreeXL cannot tell the active sheet, so the first one is active. The
// library runs in a helper process of ours (trapevik-xls), so that a file that makes it crash
// gives the damaged-file error and the program goes on.
std::unique_ptr<Workbook> readXls(const QString& path, QString* error = nullptr);
// By the file's extension: .xls through readXls, anything else through readXlsx.
std::unique_ptr<Workbook> readWorkbook(const QString& path, QString* error = nullptr);

}  // namespace excel
