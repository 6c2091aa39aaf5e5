#pragma once
// The rejection journals of finished dishes and of perishable food products, as printed.

#include "platform/dao/dao.h"
#include "platform/excel/workbook.h"
#include "shell/mainmenu.h"

#include <QDate>
#include <QString>

namespace reports {

// The journal's title, also the base of its file name.
QString RejectionJournalTitle(shell::Report report);

// Writes the journal of the period on the sheet: the heading, the columns with the heading rows
// repeated on each page, one row per dish or receipt line, landscape and one page wide. Returns
// the number of rows; with none the sheet is left untouched.
int WriteRejectionJournal(dao::Database& db, shell::Report report, const QDate& from, const QDate& to,
                          excel::Worksheet& sheet);

}  // namespace reports
