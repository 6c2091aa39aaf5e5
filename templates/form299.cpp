// Form 299 of the menu-requirement: the header fields, the table of eater types (rows 5 on,
// columns 9 to 23), the headings of the product table (rows 12 to 25) whose dish columns start
// at column 9, and the product rows from row 26. Rows 23 to 25 are working rows the printout
// deletes at the end.

#include "registry.h"

#include "platform/excel/constants.h"
#include "requirement/form299layout.h"

using namespace excel;
using namespace requirement::form299;

namespace templates {
namespace {

constexpr int kLastColumn = 80;
constexpr double kLineOfType = 11.25;

Range area(Worksheet& s, int r1, int c1, int r2, int c2) { return s.Range(s.Cells(r1, c1), s.Cells(r2, c2)); }

void boxed(Worksheet& s, int r1, int c1, int r2, int c2, const char* text) {
    const Range r = area(s, r1, c1, r2, c2);
    r.Merge();
    r.setValue(QString::fromUtf8(text));
    r.setWrapText(true);
    r.setHorizontalAlignment(xlCenter);
    r.setVerticalAlignment(xlCenter);
}

void text(Worksheet& s, int row, int column, const char* value, int alignment = xlLeft) {
    const Range r = s.Cells(row, column);
    r.setValue(QString::fromUtf8(value));
    r.setHorizontalAlignment(alignment);
}

// A caption before its field, right-aligned over columns first..last: the eater-type table fills
// the row to the left, so a caption that ran leftwards over it would be cut.
void label(Worksheet& s, int row, int first, int last, const char* value) {
    const Range r = area(s, row, first, row, last);
    r.Merge();
    r.setValue(QString::fromUtf8(value));
    r.setHorizontalAlignment(xlRight);
    r.setWrapText(true);
}

void textCell(Worksheet& s, int row, int column) { s.Cells(row, column).setNumberFormat(QStringLiteral("@")); }

}  // namespace

void buildForm299(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    requirementType(s, kLastColumn);
    s.Columns(1).setColumnWidth(2);
    s.Columns(2).setColumnWidth(1);
    s.Columns(3).setColumnWidth(4);
    // The product's name wraps over columns 4 to 7; the code of an eater type and the unit are short.
    s.Columns(4).setColumnWidth(13);
    s.Columns(5).setColumnWidth(3.5);
    for (int c = 6; c <= 7; ++c) s.Columns(c).setColumnWidth(1.5);
    s.Columns(8).setColumnWidth(3.5);
    for (int c = 9; c <= kLastColumn; ++c) s.Columns(c).setColumnWidth(4.5);

    // Header: the director in (2,5), the number and date of the day menu in (3,17) and (3,19),
    // the codes box, the institution with its department one row below and the storekeeper.
    text(s, 1, kApprovalColumn, "УТВЕРЖДАЮ");
    text(s, 2, kApprovalColumn, "Руководитель");
    // The title ends at the number: it runs leftwards over the empty cells before it.
    text(s, 3, 16, "МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ №", xlRight);
    s.Cells(3, 16).Font().setBold(true);
    text(s, 3, 18, "на", xlCenter);
    textCell(s, 3, 17);
    text(s, kCodesRow, kCodesColumn, "Коды", xlCenter);
    text(s, kCodesRow + 1, kCodesCaptionColumn, "Форма по ОКУД", xlRight);
    textCell(s, kCodesRow + 1, kCodesColumn);
    text(s, kCodesRow + 1, kCodesColumn, "0504202", xlCenter);
    text(s, kCodesDate.row, kCodesCaptionColumn, "Дата", xlRight);
    text(s, kOkpo.row, kCodesCaptionColumn, "по ОКПО", xlRight);
    textCell(s, kOkpo.row, kOkpo.column);
    frameCodesBox(s, kCodesRow, kCodesLastRow, kCodesColumn);
    label(s, kInstitution.row, kFieldCaptionColumn, kFieldCaptionLastColumn, "Учреждение");
    label(s, kDepartment.row, kFieldCaptionColumn, kFieldCaptionLastColumn, "Структурное подразделение");
    label(s, kStorekeeper.row, kFieldCaptionColumn, kStorekeeper.column - 1, "Материально ответственное лицо");

    // The eater-type table: a caption over the span of its figures, wide enough for its long words
    // in the narrow dish columns below without widening them.
    const struct {
        Span span;
        const char* caption;
    } eaterCaptions[] = {
        {kTypeName, "Категория довольствующихся"},
        {kTypeCode, "Код"},
        {kEaters, "Количество довольствующихся"},
        {kPlannedCost, "Плановая стоимость на 1 чел."},
        {kStoredCost, "Стоимость по меню-требованию на 1 чел."},
    };
    for (const auto& c : eaterCaptions) boxed(s, kEaterCaptionRow, c.span.first, kEaterCaptionRow + 1, c.span.last, c.caption);
    // Rows of one line of the 8-point type: the captions that need more grow their rows when saved.
    for (int r = 5; r <= 19; ++r) s.Rows(r).setRowHeight(kLineOfType);

    // Headings of the product table; the dish columns from 9 on are the printout's.
    boxed(s, 12, 3, 19, 3, "№ п/п");
    boxed(s, 12, 4, 19, 7, "Наименование продукта");
    boxed(s, 12, 8, 19, 8, "Единица измерения");
    s.Cells(12, 8).setOrientation(90);
    boxed(s, 20, 3, 20, 3, "1");
    boxed(s, 20, 4, 20, 7, "2");
    s.Cells(20, 8).setValue(3);
    s.Cells(20, 8).setHorizontalAlignment(xlCenter);
    boxed(s, 21, 3, 21, 8, "Выход порции");
    boxed(s, 22, 3, 22, 8, "Выход на день");
    boxed(s, 23, 3, 23, 8, "Блюдо");
    boxed(s, 24, 3, 24, 8, "Количество порций");
    boxed(s, 25, 3, 25, 8, "Тип довольствующихся");
    const Range headings = area(s, 12, 3, 19, kLastColumn);
    headings.setWrapText(true);
    headings.setVerticalAlignment(xlCenter);

    // Each later page repeats the rows that name the columns, down to their numbers.
    landscapeOnePageWide(s, 12, 20);
    // No header is printed: the top margin keeps only the paper's edge.
    s.pageSetup().topMargin = 0.3;
    s.Cells(1, 1).Select();
}

}  // namespace templates
