#pragma once
// A window's list printed as it stands: a title and a subtitle over a framed table of the list's
// columns, numbers as numbers, an "Итого" row for the columns that add up, one page wide; saved
// in "Документы" and opened. The vitamin journal, the food norms and the analysis windows print
// so.

#include "platform/excel/workbook.h"

#include <QString>
#include <QStringList>

#include <vector>

class QTreeWidget;

namespace printouts {

struct TableColumn {
    QString caption;
    bool number = false;  // cells are read as numbers (a cell that is no number stays text)
    bool total = false;   // summed in the "Итого" row
    double width = 12;
};

struct TableSheetJob {
    QString title, subtitle;
    QString fileBase;   // the saved file's name
    QString kindWord;   // of the messages: "Печатная форма <kindWord>выполнена…"
    std::vector<TableColumn> columns;
    std::vector<QStringList> rows;
    // The rows the window sets apart in bold (headings, groups, totals), by index into rows.
    std::vector<bool> boldRows;
};

inline constexpr const char* kEmptyTableText = "В списке нет строк. Печать невозможна.";

// The shown columns of the list with a caption (a hidden one or one of no width, as the key
// column, is not shown), and its rows as they are shown, bold ones included.
TableSheetJob TableSheetOf(const QTreeWidget& list);

// Writes the job on the sheet (page set-up included).
void WriteTableSheet(excel::Worksheet& sheet, const TableSheetJob& job);

// Writes, saves and tells; returns the saved file, empty when nothing was saved. A job without a
// row is told as an empty list and nothing is saved.
QString PrintTableSheet(const TableSheetJob& job);

}  // namespace printouts
