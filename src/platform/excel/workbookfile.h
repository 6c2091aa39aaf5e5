#pragma once
// Workbook files: .xlsx written with libxlsxwriter and read by our reader on libzip and
// pugixml; old .xls workbooks read (values only) with FreeXL.

#include <QString>

#include <memory>

namespace excel {

class Workbook;

bool writeXlsx(const Workbook& book, const QString& path);
// nullptr when the file is missing or is no workbook.
std::unique_ptr<Workbook> readXlsx(const QString& path);
// Values of every sheet; FreeXL cannot tell the active sheet, so the first one is active.
std::unique_ptr<Workbook> readXls(const QString& path);
// By the file's extension: .xls through readXls, anything else through readXlsx.
std::unique_ptr<Workbook> readWorkbook(const QString& path);

}  // namespace excel
