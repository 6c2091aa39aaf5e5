// Old .xls workbooks, read for the import of rows: values only, through FreeXL.

#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"

#include <freexl.h>

#include <QDate>
#include <QDateTime>
#include <QFile>

namespace excel {
namespace {

QVariant xlsValue(const FreeXL_CellValue& v) {
    switch (v.type) {
        case FREEXL_CELL_INT: return double(v.value.int_value);
        case FREEXL_CELL_DOUBLE: return v.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATE: return QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
        case FREEXL_CELL_DATETIME: {
            const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        }
        case FREEXL_CELL_TIME: return QString::fromLatin1(v.value.text_value);
        default: return {};
    }
}

void readXlsSheet(const void* handle, Worksheet& sheet) {
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
            const QVariant value = xlsValue(v);
            if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) continue;
            // Stored as read: a text that looks like a number stays a text.
            Cell& cell = sheet.cellForWrite(int(r) + 1, int(c) + 1);
            cell.value = value;
            if (value.typeId() == QMetaType::QDate) cell.style.numberFormat = kDateFormat;
            if (value.typeId() == QMetaType::QDateTime) cell.style.numberFormat = kDateTimeFormat;
        }
}

}  // namespace

std::unique_ptr<Workbook> readXls(const QString& path) {
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        return nullptr;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    auto book = Workbook::withoutSheets();
    for (unsigned short i = 0; i < count; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, i, &name);
        Worksheet& sheet = book->appendSheet(name ? QString::fromUtf8(name) : QStringLiteral("Лист%1").arg(i + 1));
        if (freexl_select_active_worksheet(handle, i) == FREEXL_OK) readXlsSheet(handle, sheet);
    }
    freexl_close(handle);
    if (book->sheetCount() == 0) return nullptr;
    book->activate(book->sheet(0));
    return book;
}

}  // namespace excel
