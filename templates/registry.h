#pragma once
// The workbook templates the printouts fill, built by our own code: one function per
// template, laid out as the printout that fills it expects. The build runs the generator,
// which writes every template of the table into "Шаблоны" beside the program.

#include "platform/excel/workbook.h"

#include <QString>

#include <vector>

namespace templates {

struct TemplateDef {
    const char* name;  // the file name without ".xlsx", as the printout asks for it
    void (*build)(excel::Workbook& book);
};

// Every template; a printout adds its own here.
const std::vector<TemplateDef>& all();

// Writes every template into the folder; returns the names that could not be written.
QStringList writeAll(const QString& folder);

// The warehouse documents printed from the document editor.
void buildReceipt(excel::Workbook& book);
void buildExpense(excel::Workbook& book);
void buildWriteOff(excel::Workbook& book);
void buildOrder(excel::Workbook& book);
// The menu of a day menu.
void buildDayMenu(excel::Workbook& book);

// Landscape, narrow margins, one page wide and as many tall as needed, the heading rows repeated
// on every page: the wide tables of the menu-requirement printouts.
void landscapeOnePageWide(excel::Worksheet& sheet, int firstTitleRow, int lastTitleRow);
// The same page set-up for any orientation and margins (inches); a first title row of 0 repeats
// no rows.
void onePageWide(excel::Worksheet& sheet, int orientation, double sideMargin, double topMargin, int firstTitleRow,
                 int lastTitleRow);
// One page wide, portrait while the sheet's columns fit the portrait page at full size, else
// landscape: the lists, whose width depends on the book.
void fitToWidth(excel::Worksheet& sheet, int firstTitleRow, int lastTitleRow);

// The type of the menu-requirement forms, given to columns 1..lastColumn: every text and figure
// a printout writes there takes it. Calibri at 8 points: the standard type of a workbook, so that
// the cells past the formatted columns print alike, and the narrow one the wide forms' figure
// columns are fitted for (a wider face would spread a day over more pages).
void requirementType(excel::Worksheet& sheet, int lastColumn);

// The codes box of form 0504202: its caption "Коды" and its values framed one above another in
// column `column`, rows firstRow..lastRow, as on the official form.
void frameCodesBox(excel::Worksheet& sheet, int firstRow, int lastRow, int column);

// The menu-requirement printouts.
void buildRequirementProducts(excel::Workbook& book);
void buildForm299(excel::Workbook& book);
void buildRequirementOkud(excel::Workbook& book);
void buildCookCopy(excel::Workbook& book);

// The plan-menu printout: the title's format and the heading of the dish table.
void buildPlanMenu(excel::Workbook& book);

// The technological-card printout: the card block and the approval heading.
void buildTechCards(excel::Workbook& book);

// The reference books and document journals of the list printout, one template per list.
std::vector<TemplateDef> listBookTemplates();
// The products (all groups, one group), the portion masses and the seasonal losses.
std::vector<TemplateDef> ownPrintoutTemplates();

// The HACCP document templates (.docx), written into the folder given; returns the names that
// could not be written.
QStringList writeHaccpTemplates(const QString& folder);
QStringList haccpTemplateNames();

}  // namespace templates
