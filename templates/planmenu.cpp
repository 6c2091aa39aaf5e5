// The plan-menu printout: its sheet "шаблон" holds the title's format in A2 and the heading of the
// dish table in rows 4 and 5. The printout copies rows 1 to 5 onto each sheet, adds the vitamin
// columns from J on and the cost column after them, and deletes this sheet at the end.

#include "registry.h"

#include "platform/excel/constants.h"

using namespace excel;

namespace templates {

namespace {

// A heading over both rows, or over one row when bottom equals top.
void heading(Worksheet& s, int top, int left, int bottom, int right, const char* text) {
    const Range r = s.Range(s.Cells(top, left), s.Cells(bottom, right));
    r.Merge();
    s.Cells(top, left).setValue(QString::fromUtf8(text));
    r.setWrapText(true);
    r.setHorizontalAlignment(xlCenter);
    r.setVerticalAlignment(xlCenter);
    r.Font().setBold(true);
}

}  // namespace

void buildPlanMenu(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    s.setName(QStringLiteral("шаблон"));
    const Range title = s.Cells(2, 1);
    title.Font().setBold(true);
    title.Font().setSize(14);
    s.Rows(4).setRowHeight(30);
    s.Rows(5).setRowHeight(30);
    heading(s, 4, 1, 5, 1, "№ рецептуры");
    heading(s, 4, 2, 5, 2, "Наименование блюда, продукта");
    heading(s, 4, 3, 4, 4, "Масса, г");
    heading(s, 5, 3, 5, 3, "Брутто");
    heading(s, 5, 4, 5, 4, "Нетто");
    heading(s, 4, 5, 5, 5, "Выход, г");
    heading(s, 4, 6, 4, 9, "Пищевые вещества");
    const char* nutrients[] = {"Белки", "Жиры", "Углеводы", "ккал"};
    for (int i = 0; i < 4; ++i) heading(s, 5, 6 + i, 5, 6 + i, nutrients[i]);
    heading(s, 4, 10, 4, 10, "Витамины, мг");
    for (int c = 6; c <= 10; ++c) s.Columns(c).setColumnWidth(9);
    landscapeOnePageWide(s, 4, 5);
}

}  // namespace templates
