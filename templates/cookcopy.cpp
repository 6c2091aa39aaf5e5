// The cook's copy of the menu-requirement: "Лист1" is the working sheet on which the printout
// builds its table (heads in rows 15 to 27, products from row 28, dish columns from column 10),
// "Лист2" the document it carries the table over to; the printout deletes "Лист1" and the first
// ten rows of "Лист2" and writes the title into rows 2 and 3 of what remains.

#include "registry.h"

#include "platform/excel/constants.h"

using namespace excel;

namespace templates {
namespace {

constexpr int kLastColumn = 80;

void boxed(Worksheet& s, int r1, int c1, int r2, int c2, const QVariant& value) {
    const Range r = s.Range(s.Cells(r1, c1), s.Cells(r2, c2));
    r.Merge();
    r.setValue(value);
    r.setWrapText(true);
    r.setHorizontalAlignment(xlCenter);
    r.setVerticalAlignment(xlCenter);
}

void fonts(Worksheet& s) {
    requirementType(s, kLastColumn);
    s.Columns(1).setColumnWidth(2);
    for (int c = 2; c <= 7; ++c) s.Columns(c).setColumnWidth(4);
    s.Columns(8).setColumnWidth(3);
    s.Columns(9).setColumnWidth(3);
    for (int c = 10; c <= kLastColumn; ++c) s.Columns(c).setColumnWidth(5.5);
}

}  // namespace

void buildCookCopy(Workbook& book) {
    Worksheet& work = *book.ActiveSheet();
    fonts(work);
    boxed(work, 15, 2, 22, 7, QStringLiteral("Наименование продуктов"));
    boxed(work, 15, 8, 22, 9, QStringLiteral("Ед. изм."));
    boxed(work, 23, 2, 23, 7, 1);
    boxed(work, 23, 8, 23, 9, 2);
    boxed(work, 24, 2, 24, 9, QStringLiteral("Количество порций"));
    boxed(work, 25, 2, 25, 9, QStringLiteral("Выход, г"));
    work.Range(work.Cells(15, 2), work.Cells(25, 9)).Borders(xlEdgeLeft).setLineStyle(xlContinuous);
    for (int r = 15; r <= 25; ++r)
        for (int edge : {xlEdgeTop, xlEdgeBottom, xlEdgeRight})
            work.Range(work.Cells(r, 2), work.Cells(r, 9)).Borders(edge).setLineStyle(xlContinuous);
    work.Range(work.Cells(15, 2), work.Cells(25, 7)).setWrapText(true);
    work.Rows(15, 25).setWrapText(true);

    Worksheet& document = book.appendSheet(QStringLiteral("Лист2"));
    fonts(document);
    document.Cells(12, 3).Font().setSize(12);
    landscapeOnePageWide(document, 15, 25);
    work.Select();
    work.Cells(1, 1).Select();
}

}  // namespace templates
