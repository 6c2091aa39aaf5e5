#pragma once
// What every printout needs around the workbook model: the frame of a table, worksheet names,
// the template of a printout and the saving of the printed workbook.

#include "platform/excel/workbook.h"

#include <QString>

namespace excel {

// The standard table frame on the application's current selection: diagonals removed, a
// medium continuous line around it and, unless outlineOnly, thin lines between its cells.
// A single cell gets the frame only; no selection, nothing.
void SetRangeBorders(const Application& excel, bool outlineOnly = false);
void SetRangeBorders(const Range& range, bool outlineOnly = false);

// A worksheet name from a free text and a suffix: / \ ? : * removed from name, which is then cut
// so that name and suffix fit into 31 characters. name receives the cleaned, cut text.
QString CleanFileName(QString& name, const QString& suffix);
// The text cut to 31 characters, the longest worksheet name.
QString SheetName(const QString& text);

// The template of a printout by its name: "Шаблоны/<name>.xlsx" in the program folder.
QString templatePath(const QString& name);
// Saves the workbook in "Документы" as baseName + ".xlsx", or with the first free " (n)";
// returns the full path, or an empty text when it could not be saved.
QString saveDocument(Workbook& book, const QString& baseName);
// Opens a saved printout with the desktop's program for spreadsheets; never under tests.
void showDocument(const QString& path);

}  // namespace excel
