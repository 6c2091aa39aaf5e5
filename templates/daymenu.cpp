// The day menu's printout: one sheet "Меню на день" with the title in row 1, the heading of the
// types of eaters in rows 3 and 4 and the dishes below; the printout adds a column pair per type.

#include "registry.h"

#include "platform/excel/constants.h"

using namespace excel;

namespace templates {

void buildDayMenu(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    s.setName(QStringLiteral("Меню на день"));
    s.Columns(1).setColumnWidth(42);
    s.Columns(2, 13).setColumnWidth(11);
    s.Columns(1, 13).Font().setName(QStringLiteral("Arial"));
    s.Columns(1, 13).Font().setSize(10);
    s.Columns(1, 13).setVerticalAlignment(xlCenter);
    const Range title = s.Rows(1);
    title.Font().setSize(14);
    title.Font().setBold(true);
    s.Rows(1).setRowHeight(24);
    s.Rows(4).setRowHeight(27);
    onePageWide(s, xlPortrait, 0.5, 0.6, 3, 4);
    s.Cells(1, 1).Select();
}

}  // namespace templates
