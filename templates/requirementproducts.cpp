// The menu-requirement products form: the header, the eaters block, the dish table and a pair of
// narrow columns per product. The printout inserts cells into rows 1 to 14 at the block's end
// for more than two types of eaters, so nothing there is merged; it deletes column 2 at the end.

#include "registry.h"

#include "platform/excel/constants.h"
#include "requirement/productslayout.h"

using namespace excel;
using namespace requirement::products;

namespace templates {
namespace {

constexpr int kLastColumn = 60;

void label(Worksheet& s, int top, int bottom, const char* text) {
    const Range r = s.Range(s.Cells(top, kEatersColumn), s.Cells(bottom, kEatersLabelLastColumn));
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

    // Header: the institution and the director are written by the printout.
    loose(s, kDirector.row, kDirector.column - 1, "Утверждаю:", xlRight);
    loose(s, kDirector.row + 1, kDirector.column, "(руководитель учреждения)", xlRight);
    loose(s, kMenuNumber.row, kMenuNumber.column - 1, "Меню-требование на выдачу продуктов питания №", xlRight);
    s.Cells(kMenuNumber.row, kMenuNumber.column - 1).Font().setBold(true);
    loose(s, kTitleDate.row, kTitleDate.column - 1, "на", xlRight);
    // The codes box under the approval: the heading stays within the first page across.
    loose(s, kCodesRow, kCodesColumn, kCodesCaption, xlCenter);
    s.Range(s.Cells(kCodesRow + 1, kCodesCaptionColumn), s.Cells(kCodesRow + 4, kCodesColumn)).Borders(xlEdgeTop).setLineStyle(xlContinuous);

    // The eaters block: row labels; the printout fills the pairs of columns after them.
    const Range caption = s.Cells(kFirstEatersRow, kEatersColumn);
    caption.setValue(QStringLiteral("Сведения о довольствующихся и стоимости питания"));
    caption.setHorizontalAlignment(xlCenter);
    caption.Font().setBold(true);
    label(s, 6, 7, "Тип довольствующихся");
    label(s, 8, 9, "Количество довольствующихся");
    label(s, 10, 10, "Плановая стоимость на 1 чел.");
    label(s, 11, 12, "Фактическая стоимость на 1 чел.");
    label(s, 13, 13, "Плановая стоимость на всех");
    label(s, 14, 14, "Фактическая стоимость на всех");
    for (int c = kFirstPairColumn; c <= kLastTemplatePairColumn; ++c)
        for (int r = 6; r <= kLastEatersRow; ++r) {
            const Range cell = s.Cells(r, c);
            cell.setHorizontalAlignment(xlCenter);
            cell.setVerticalAlignment(xlCenter);
            if (r >= 10) cell.setNumberFormat(QStringLiteral("0.00"));
        }
    loose(s, kPlannedTotal.row, kPlannedTotal.column - 1, "Плановая стоимость, всего:", xlRight);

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
