#pragma once
// Reading the rows of an import from a workbook: the sheet, its header row found by the layout's
// captions, and one row of texts per sheet row below it. The workbook is a file from outside, so
// its size and the extent of its sheet are bounded before anything is put into the dialog.

#include "listwindow/importlayout.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace listwindow {

inline constexpr qint64 kMaxImportFileSize = 50LL << 20;
inline constexpr int kMaxImportRows = 100000;
inline constexpr int kMaxImportColumns = 200;

inline constexpr const char* kStockSheetName = "По приходам";
inline constexpr const char* kStockSheetText = "Импорт возможен только со вкладки \"По приходам\".";
inline constexpr const char* kUnexpectedErrorText = "Произошла непредвиденная ошибка: ";

struct ImportRead {
    bool ok = false;
    QString message;  // what the user is told when the rows could not be read
    std::vector<QStringList> rows;  // one text per layout column
    // The sheet rows left out, as a bad value leaves a row out: a cell holds a longer text than
    // its field takes. Each is named by its row and column.
    QStringList refusedRows;
};

// Reads the rows of the layout from the workbook at path.
ImportRead ReadImportWorkbook(const QString& path, const ImportLayout& layout);

// What the user is told of the rows left out; empty when none was.
QString RefusedRowsText(const ImportRead& read);

// A cell's value as the dialog shows it: numbers in their shortest Russian form, dates as
// dd.MM.yyyy with the time when it is not midnight, text as it stands.
QString ImportCellText(const QVariant& value);
// A number cell of the stock: the number the text begins with (a comma or a point as the
// decimal sign, blanks skipped), rounded to two places; 0 when there is none.
QString ImportNumberText(const QString& text);

}  // namespace listwindow
