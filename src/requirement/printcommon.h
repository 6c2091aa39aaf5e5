#pragma once
// What the printouts of a stored menu-requirement share: the window's context, the print
// settings of the user, the short names of the signatories, the template and the saving of the
// printed workbook, the signature block and the cost of the day for one eater.

#include "platform/dao/dao.h"
#include "platform/excel/workbook.h"

#include <QDate>
#include <QString>
#include <QVariant>


namespace requirement {

// The menu-requirement a window prints: its day menu, the stored requirement (0 while it was
// never stored), the grouping of the day menu (1 by dish category, 2 by meal) and the store.
struct RequirementPrintContext {
    long long dayMenuId = 0;
    long long requirementId = 0;
    int dayMenuTypeStatus = 1;
    long long storeId = 0;
};

// The day menu's date, the date of the printout's prices.
QDate menuDate(dao::Database& db, const RequirementPrintContext& ctx);

// A requirement never stored cannot be printed: shows "Меню-требование не сохранено. Печать
// невозможна." and returns false.
bool requireStored(const RequirementPrintContext& ctx);

// The user's print settings, section "User", read once per printout. Font sizes stay texts.
struct PrintSettings {
    QString Schrif;    // general font size
    QString Schrif1;   // a product's quantity for all portions
    QString Schrif2;   // the total quantity for all dishes
    QString ChOdin;    // print the quantity for one portion
    QString SortShif;  // sort the products by their code
    QString Dub;       // repeat the table header on every page
    static PrintSettings read();
};

// "Петров И.С.": the surname as stored, a blank, the initials each with a point. A Null surname
// gives an empty text, a Null given name the surname and a blank, a Null patronymic one initial.
QString NameWithInitials(const QVariant& surname, const QVariant& given, const QVariant& patronymic);

// The workbook of a printout's template "<name>.xlsx"; false with the template message when the
// file is missing.
bool openTemplate(excel::Application& app, const QString& name);

// Saves the printed workbook in "Документы" under the base name and the date, tells the user and
// shows it. Returns the path, empty when it could not be saved.
QString savePrintout(excel::Workbook& book, const QString& baseName, const QDate& date);

// Writes the signature block of the five signatories on the active sheet from row topRow, in
// the general font size.
void WriteSignatureBlock(excel::Application& app, int topRow, const PrintSettings& settings);

// The cost of the day for one eater of the category by the stored requirement, at the price mode
// of the day menu (0 for a mode that names none). Each dish line of the day menu prices its own
// stored lines once. Throws calc::CalcError or dao::DaoError when a cost cannot be worked out: the
// printout leaves that cell empty and shows the error once when the sheet is filled.
double StoredRequirementCost(dao::Database& db, const RequirementPrintContext& ctx, long long category);

}  // namespace requirement
