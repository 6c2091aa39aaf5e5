#pragma once
// The list printout: a reference book or document journal of a list window written to a workbook
// from the list's template, with the chosen columns, numbered and framed rows, the title and for
// the store journals a sum row; saved under a free name in "Документы" and opened. It works on a
// print job that the program fills from the window, so that it runs without a window.

#include "platform/excel/workbook.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace printouts {

// One row of the printed list: the texts of its data columns 1, 2 … (the item's own first
// column is not printed) and whether the user selected it.
struct ListPrintRow {
    QStringList cells;
    bool selected = false;
};

// One entry of the window's filter combo.
struct FilterEntry {
    QString text;
    long long id = 0;
};

struct ListPrintJob {
    int kind = -1;
    // The printed list in display order: the detail list for kinds 14 and 15, else the master list.
    std::vector<ListPrintRow> rows;
    // The captions of the master list's columns: index 0 the item column, the last the key column.
    QStringList columnCaptions;
    // The entry chosen in the filter combo, if any, and every entry in list order.
    std::optional<FilterEntry> filter;
    std::vector<FilterEntry> filterEntries;
    QDate periodStart, periodEnd;
    // The name (second column) of the selected master row, if one is selected.
    std::optional<QString> selectedMasterName;
};

// Which rows print: every row, unless two or more are selected, then the selected ones. (A list
// with no row selected prints every row too: printing nothing and saying it was done helps nobody.)
std::vector<const ListPrintRow*> printedRows(const std::vector<ListPrintRow>& rows);

// What the body of the printout needs beside the job.
struct ListSheetOptions {
    bool withoutTemplate = false;
    bool allEaterTypes = false;  // the portion masses of every type of eaters
};

// Writes the sheet header and the rows, totals and formats of the job on the active sheet.
void FillListSheet(excel::Application& app, const ListPrintJob& job, const ListSheetOptions& options = {});

// The whole print command for a kind that prints to a workbook: checks, questions, template,
// sheet, saving and messages. Returns the saved file, empty when nothing was saved.
QString PrintList(const ListPrintJob& job);

// The file base of a printout: cleaned of the characters files do not allow and of control
// characters, and cut to 255 bytes.
QString printoutBaseName(QString base);

// Saves the workbook under the base name in "Документы", says so with the kind word in its
// message form and opens it. Returns the saved file, empty when it could not be saved.
QString savePrintout(excel::Workbook& book, const QString& baseName, const QString& kindWordMessage);

// The list's sheet name: ":" and the characters a sheet name may not hold removed, 31 characters.
QString listSheetName(int kind);
// The same for a window caption.
QString sheetNameOfCaption(QString caption);

// What the printouts of this folder share.
struct PrintCell;
// Columns 1..last of the active sheet, the ones that name a row (its number, name, code…),
// repeated at the left of each page when the list spreads over pages side by side; a template
// that declares its own keeps them.
void repeatNamingColumns(excel::Application& app, int last);
// Writes a cell's value; a text is kept as text (format "@"), whatever it looks like.
void writeCell(const excel::Range& cell, const PrintCell& value);
// Writes a text as text, even one that reads as a number or a date; an empty text writes nothing.
void writeTextCell(const excel::Range& cell, const QString& text);
// Frames the block with the standard table frame, inner lines drawn.
void frameBlock(excel::Application& app, int top, int left, int bottom, int right);
// A missing template "<name>.xlsx": asks whether to print without it (kind word in its message
// form). False stops the printout; withoutTemplate tells whether it goes on without one.
bool templateOrConsent(const QString& kindWordMessage, const QString& name, bool* withoutTemplate);
// An empty book: says so.
void emptyBookMessage();

// The messages of the printout.
inline constexpr const char* kEmptyBookText = "Справочник пуст. Печать невозможна.";
inline constexpr const char* kNotCreatedText = "Печатная форма не создана.";
inline constexpr const char* kProductsScopeText =
    "Печатать справочник Продукты по группам продуктов? \"Да\" - по всем, \"Нет\" - по выбранной, \"Отмена\" - не печатать.";
inline constexpr const char* kPortionMassScopeText =
    "Печатать массы порций по всем типам довольствующихся? \"Да\" - по всем, \"Нет\" - выбранный тип.";
inline constexpr const char* kSeasonScopeText =
    "Печатать справочник \"Сезонные проценты потерь\" по продуктам? \"Да\" - по всем, \"Нет\" - по выбранному, \"Отмена\" - не "
    "печатать.";
inline constexpr const char* kProductWithoutDataText = "У выбранного продукта нет данных. Печать невозможна.";

}  // namespace printouts
