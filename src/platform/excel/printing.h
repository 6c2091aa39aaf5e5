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

// Rows first..last of a template sheet placed on `to` from row `at`, as a copy and paste of whole
// rows does, together with what the template says about printing: the widths of the columns the
// target has not set yet and the page set-up (paper, orientation, margins, scale or fit). The
// template's repeated rows come along, moved with the copy, when they lie within the copied rows;
// the target keeps its own manual page breaks and, otherwise, its repeated rows.
void copyTemplateRows(const Worksheet& from, int first, int last, Worksheet& to, int at);
// The page set-up alone, by the same rule.
void copyPageSetup(const Worksheet& from, int first, int last, Worksheet& to, int at);

// The side margin of the wide forms (inches), and the sum of column widths (characters) that an
// A4 page holds at full size between two such margins, upright and on its side.
inline constexpr double kNarrowMargin = 0.4;
inline constexpr double kPortraitPageWidth = 95, kLandscapePageWidth = 140;
// The sum of the widths of columns first..last, unset ones at the standard width.
double columnsWidth(const Worksheet& sheet, int first, int last);
// Portrait while the used columns fit a portrait page at full size, else landscape; the scale
// to the page's width is the page set-up's own.
void orientForWidth(Worksheet& sheet);

// The template of a printout by its name: "Шаблоны/<name>.xlsx" in the program folder.
QString templatePath(const QString& name);
// Saves the workbook in "Документы" as baseName + ".xlsx", or with the first free " (n)";
// returns the full path, or an empty text when it could not be saved.
QString saveDocument(Workbook& book, const QString& baseName);
// Opens a saved printout with the desktop's program for spreadsheets; never under tests.
void showDocument(const QString& path);

}  // namespace excel
