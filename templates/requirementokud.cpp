// The menu-requirement on form OKUD 0504202: the title, the approval and the codes box, the header
// fields, the captions of the eater-type table over its two template rows 9 and 10. The headings
// of the product table move with the number of eater types, so the printout writes them.

#include "registry.h"

#include "platform/excel/constants.h"
#include "requirement/okudlayout.h"

using namespace excel;
using namespace requirement::okud;

namespace templates {
namespace {

constexpr int kLastColumn = 80;

Range area(Worksheet& s, int r1, int c1, int r2, int c2) { return s.Range(s.Cells(r1, c1), s.Cells(r2, c2)); }

void text(Worksheet& s, int row, int column, const char* value, int alignment = xlLeft) {
    const Range r = s.Cells(row, column);
    r.setValue(QString::fromUtf8(value));
    r.setHorizontalAlignment(alignment);
}

void field(Worksheet& s, const requirement::okud::Cell& c, const char* format, int alignment = xlLeft) {
    const Range r = s.Cells(c.row, c.column);
    r.setNumberFormat(QString::fromUtf8(format));
    r.setHorizontalAlignment(alignment);
}

}  // namespace

void buildRequirementOkud(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    requirementType(s, kLastColumn);
    s.Columns(1).setColumnWidth(2);
    s.Columns(2).setColumnWidth(1);
    for (int c = kNameFirstColumn; c <= kNameLastColumn; ++c) s.Columns(c).setColumnWidth(5);
    s.Columns(kCodeColumn).setColumnWidth(6);
    s.Columns(kUnitColumn).setColumnWidth(6);
    for (int c = kFirstDishColumn; c <= kLastColumn; ++c) s.Columns(c).setColumnWidth(4.5);

    // Approval, title and the codes box.
    text(s, 1, kApprovalColumn, "УТВЕРЖДАЮ");
    text(s, 2, kApprovalColumn, "Руководитель");
    text(s, kDirector.row + 1, kDirector.column, "(подпись)  (расшифровка подписи)");
    text(s, kMenuNumber.row, kMenuNumber.column - 1, "МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ №", xlRight);
    s.Cells(kMenuNumber.row, kMenuNumber.column - 1).Font().setBold(true);
    field(s, kMenuNumber, "@");
    s.Cells(kMenuNumber.row, kMenuNumber.column).Font().setBold(true);
    field(s, kDirector, "@");
    text(s, kTitleDate.row, kTitleDate.column - 1, "на", xlRight);
    field(s, kTitleDate, "dd.mm.yyyy");
    text(s, kCodesRow, kCodesColumn, "Коды", xlCenter);
    text(s, 5, kCodesColumn - 1, "Форма по ОКУД", xlRight);
    const Range form = s.Cells(5, kCodesColumn);
    form.setNumberFormat(QStringLiteral("@"));
    text(s, 5, kCodesColumn, "0504202", xlCenter);
    text(s, kCodesDate.row, kCodesColumn - 1, "Дата", xlRight);
    field(s, kCodesDate, "dd.mm.yyyy", xlCenter);
    text(s, kOkpo.row, kCodesColumn - 1, "по ОКПО", xlRight);
    field(s, kOkpo, "@", xlCenter);
    frameCodesBox(s, kCodesRow, kCodesLastRow, kCodesColumn);

    // The institution, its unit and the materially responsible person, captions above the
    // eater table.
    text(s, kInstitution.row, kInstitution.column - 1, "Учреждение", xlRight);
    field(s, kInstitution, "@");
    text(s, kDepartment.row, kDepartment.column - 1, "Структурное подразделение", xlRight);
    field(s, kDepartment, "@");
    text(s, kResponsible.row, kResponsible.column - 1, "Материально ответственное лицо", xlRight);
    field(s, kResponsible, "@");

    // The captions of the eater-type table over its column spans, in row 8.
    const char* captions[] = {"Категория довольствующихся", "",
                              "Плановая стоимость на 1 чел.", "Количество довольствующихся",
                              "Плановая стоимость на всех", "Стоимость по меню-требованию на 1 чел.",
                              "Количество персонала"};
    const int row = kFirstEaterRow - 1;
    for (size_t k = 0; k < std::size(kEaterSpans); ++k) {
        const Range caption = area(s, row, kEaterSpans[k].first, row, kEaterSpans[k].last);
        caption.Merge();
        caption.setValue(QString::fromUtf8(captions[k]));
        caption.setWrapText(true);
        caption.setHorizontalAlignment(xlCenter);
        caption.setVerticalAlignment(xlCenter);
    }
    s.Rows(row).setRowHeight(34);
    const Range eaterCaptions = area(s, row, kEaterFirstColumn, row, kEaterLastColumn);
    for (int edge : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight, xlInsideVertical})
        eaterCaptions.Borders(edge).setLineStyle(xlContinuous);

    landscapeOnePageWide(s, 1, 1);
    s.pageSetup().printTitleRows.reset();
    s.Cells(1, 1).Select();
}

}  // namespace templates
