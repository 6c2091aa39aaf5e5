// The menu-requirement products form: the header, the eaters block, the dish table and a pair of
// narrow columns per product. The printout inserts cells into rows 1 to 14 from column 13 on
// for more than two types of eaters, so nothing there is merged; it deletes column 2 at the end.

#include "registry.h"

#include "platform/excel/constants.h"

using namespace excel;

namespace templates {
namespace {

constexpr int kLastColumn = 60;

void label(Worksheet& s, int top, int bottom, const char* text) {
    const Range r = s.Range(s.Cells(top, 3), s.Cells(bottom, 6));
    r.Merge();
    r.setValue(QString::fromUtf8(text));
    r.setWrapText(true);
    r.setVerticalAlignment(xlCenter);
    r.setHorizontalAlignment(xlLeft);
}

// A caption that runs over the empty cells to its left or right, never merged.
void loose(Worksheet& s, int row, int column, const char* text, int alignment) {
    const Range r = s.Cells(row, column);
    r.setValue(QString::fromUtf8(text));
    r.setHorizontalAlignment(alignment);
}

}  // namespace

void buildRequirementProducts(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    requirementType(s, kLastColumn);
    for (int c = 1; c <= 3; ++c) s.Columns(c).setColumnWidth(2);
    s.Columns(4).setColumnWidth(4);
    s.Columns(5).setColumnWidth(4);
    s.Columns(6).setColumnWidth(24);
    s.Columns(7).setColumnWidth(7);
    s.Columns(8).setColumnWidth(7);
    for (int c = 9; c <= kLastColumn; ++c) s.Columns(c).setColumnWidth(5.5);

    // Header: the institution in C1 and its head in Y1 are written by the printout.
    loose(s, 1, 24, "Утверждаю:", xlRight);
    loose(s, 2, 25, "(руководитель учреждения)", xlLeft);
    s.Cells(2, 25).Font().setSize(6);
    loose(s, 4, 20, "Меню-требование на выдачу продуктов питания №", xlRight);
    s.Cells(4, 20).Font().setBold(true);
    loose(s, 8, 15, "на", xlRight);
    // The codes box under the approval: the heading stays within the first page across.
    loose(s, 4, 25, "Коды", xlCenter);
    s.Range(s.Cells(5, 23), s.Cells(8, 25)).Borders(xlEdgeTop).setLineStyle(xlContinuous);

    // The eaters block: row labels; the printout fills columns 7 on.
    const Range caption = s.Cells(4, 3);
    caption.setValue(QStringLiteral("Сведения о довольствующихся и стоимости питания"));
    caption.setHorizontalAlignment(xlCenter);
    caption.Font().setBold(true);
    label(s, 6, 7, "Тип довольствующихся");
    label(s, 8, 9, "Количество довольствующихся");
    label(s, 10, 10, "Плановая стоимость на 1 чел.");
    label(s, 11, 12, "Фактическая стоимость на 1 чел.");
    label(s, 13, 13, "Плановая стоимость на всех");
    label(s, 14, 14, "Фактическая стоимость на всех");
    for (int c = 7; c <= 12; ++c)
        for (int r = 6; r <= 14; ++r) {
            const Range cell = s.Cells(r, c);
            cell.setHorizontalAlignment(xlCenter);
            cell.setVerticalAlignment(xlCenter);
            if (r >= 10) cell.setNumberFormat(QStringLiteral("0.00"));
        }
    loose(s, 12, 18, "Плановая стоимость, всего:", xlRight);

    // Headings of the dish table and of the product columns.
    s.Rows(15).setRowHeight(60);
    s.Rows(16).setRowHeight(12);
    s.Rows(17).setRowHeight(12);
    const Range headings = s.Range(s.Cells(15, 3), s.Cells(17, kLastColumn));
    headings.setWrapText(true);
    headings.setVerticalAlignment(xlCenter);
    s.Range(s.Cells(15, 9), s.Cells(15, kLastColumn)).setOrientation(90);

    landscapeOnePageWide(s, 15, 17);
    s.Cells(1, 1).Select();
}

}  // namespace templates
