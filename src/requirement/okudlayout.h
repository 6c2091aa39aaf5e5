#pragma once
// Where form OKUD 0504202 keeps its fields: the template builder lays its captions and formats
// out by these positions and the printout writes its values there, so the two never drift apart.
// Rows and columns are those of the sheet while it is filled, before the printout deletes the
// template's working column 1.

namespace requirement::okud {

struct Cell {
    int row, column;
};

// The header. Nothing of it stands in the product columns 3 to 8: spread over pages side by side,
// each later page repeats those columns on all its rows, the header's included, and would show a
// piece of it there (the approval without its name, the eater table's names without their figures).
constexpr int kApprovalColumn = 10;          // "УТВЕРЖДАЮ" and "Руководитель" under it
constexpr Cell kMenuNumber = {1, 29};         // the day menu's number, text
constexpr Cell kDirector = {2, 13};           // the director's name with initials
constexpr Cell kTitleDate = {2, 21};          // the day-menu date under the title
constexpr Cell kInstitution = {5, 22};        // the institution on one line
constexpr Cell kCodesDate = {6, 32};          // the day-menu date in the codes box
constexpr Cell kDepartment = {6, 24};         // the structural unit
constexpr Cell kOkpo = {7, 32};               // the OKPO code, text
constexpr Cell kResponsible = {7, 25};        // the materially responsible person
constexpr int kCodesColumn = 32;
constexpr int kCodesRow = 4, kCodesLastRow = 8;  // the codes box, from its caption "Коды"

// The eater-type table: its first row, its columns 9 to 25 in the column spans below, right of
// the product columns; the template holds two rows of it, further types insert rows.
constexpr int kFirstEaterRow = 9;
constexpr int kTemplateEaterRows = 2;
constexpr int kEaterFirstColumn = 9, kEaterLastColumn = 25;
struct Span {
    int first, last;
};
constexpr Span kEaterSpans[] = {{9, 11}, {12, 13}, {14, 15}, {16, 18}, {19, 20}, {21, 23}, {24, 25}};
constexpr int kEaterNameColumn = 9, kPlannedColumn = 14, kEatersColumn = 16, kPlannedAllColumn = 19,
              kStoredColumn = 21, kStaffColumn = 24;

// The product table below the eater table, from its heading row r (the row under "Всего"):
// headings in rows r+1 to r+7, products from r+8, two rows each. Product columns 3 to 8, dish
// columns from 9.
constexpr int kNameFirstColumn = 3, kNameLastColumn = 6, kCodeColumn = 7, kUnitColumn = 8;
constexpr int kFirstDishColumn = 9;
constexpr int kGroupRow = 2, kTypeRow = 3, kDishRow = 4, kNumberRow = 5, kPortionsRow = 6, kOutputRow = 7,
              kFirstProductRow = 8;
constexpr double kDishRowHeight = 75;

// The captions of the product columns in the heading, rows counted from r; the column numbers
// of row r+5 end with kLastProductColumnNumber in column 8, from which the dishes number on.
struct HeadingBox {
    int top, left, bottom, right;
    const char* text;
};
constexpr HeadingBox kProductHeading[] = {
    {1, 3, 4, 6, "Продукты питания: наименование"},
    {1, 7, 4, 7, "код"},
    {1, 8, 4, 8, "единица измерения"},
    {5, 3, 5, 6, "1"},
    {5, 7, 5, 7, "2"},
    {5, 8, 5, 8, "3"},
    {6, 3, 6, 8, "Количество порций"},
    {7, 3, 7, 8, "Выход (масса порции), г"},
};
constexpr int kLastProductColumnNumber = 3;
constexpr const char* kDishesCaption = "Наименование блюд";

}  // namespace requirement::okud
