#pragma once
// The print command of the document editor: a receipt, an expense, a write-off or an order filled
// into its template and saved in "Документы"; a day menu is printed as its menu.

#include "documents/lines.h"
#include "documents/state.h"
#include "platform/dao/dao.h"
#include "platform/excel/workbook.h"

namespace documents {

// Prints the open document of the kind with header key id: its header fields as header shows them
// and, but for a write-off, its lines from rows (the editor's list). A write-off's lines are read
// stored, grouped by product, unit, price and reason. Returns the saved file, empty when nothing was
// printed or the printout could not be saved (the user has been told either way).
QString printDocument(dao::Database& db, int kind, long long id, const DocumentState& header, const LineModel& rows);

// The day menu's tool-bar print: asks whether to print the menu and prints it with its costing,
// as the day menu's printout. Returns the saved file, empty when nothing was printed.
QString printDayMenuAsked(dao::Database& db, long long dayMenuId, const LineModel& rows);

// Fills the kind's printout into the active sheet of the workbook, without asking or saving.
void fillDocumentPrintout(dao::Database& db, excel::Application& app, int kind, long long id,
                          const DocumentState& header, const LineModel& rows);

// The saved file's base name: "Документ <kind word> №<number> от <date>", with the characters a
// file name does not allow and every "/" made blanks, cut so that the whole file name with a
// " (n)" and ".xlsx" stays within 255 bytes.
QString printoutBaseName(const QString& printName, const QString& number, const QDate& date);

// Whether the printout's template "<name>.xlsx" is there; when it is not, asks whether to print
// without it.
bool documentTemplateReady(const QString& name);

// Saves a printed document in "Документы" under the base name and tells the user; shows it.
// Returns the path, empty when it could not be saved.
QString saveDocumentPrintout(excel::Workbook& book, const QString& baseName);

// The question of the day menu's tool-bar print.
inline constexpr const char* kDayMenuPrintQuestion = "Печатать меню в Excel?";
inline constexpr const char* kEmptyDocumentPrintText =
    "Печать невозможна, так как не заполнен документ. Сначала заполните документ информацией, а потом повторите "
    "оперцию.";

}  // namespace documents
