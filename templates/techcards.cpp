// The template of the technological-card printout. Sheet "шаблон" holds the rows of a card block
// at the row numbers the printout copies: the sheet title in row 1, the heading in rows 2 to 9
// (row 9 the table's own column headings, where the frame starts), a blank ingredient row 10,
// the outputs, cost, markup and price in rows 11 to 14, the nutrient and vitamin captions in row
// 19 above the values of row 20, and the technology label and text in rows 22 and 23. Sheet
// "шаблон2" holds the approval heading in rows 1 to 5 and the dietary nurse's line in row 12.

#include "registry.h"

#include "platform/excel/printing.h"
#include "printouts/techcards.h"

using namespace excel;

namespace templates {
namespace {

Range block(Worksheet& s, int top, int left, int bottom, int right) { return s.Range(s.Cells(top, left), s.Cells(bottom, right)); }

void caption(Worksheet& s, int row, int left, int right, const char* text, bool bold = false, int align = xlLeft) {
    const Range r = block(s, row, left, row, right);
    if (left != right) r.Merge();
    if (*text) r.setValue(QString::fromUtf8(text));
    r.setHorizontalAlignment(align);
    r.setVerticalAlignment(xlCenter);
    r.setWrapText(true);
    if (bold) r.Font().setBold(true);
}

// The four amount columns of an ingredient row: C, D, E:F and G:H.
void amountColumns(Worksheet& s, int row) {
    block(s, row, 1, row, 2).Merge();
    block(s, row, 5, row, 6).Merge();
    block(s, row, 7, row, 8).Merge();
}

void buildCardSheet(Worksheet& s) {
    s.setName(QStringLiteral("шаблон"));
    s.Cells(1, 1).setValue(QStringLiteral("Технологические карты. Тип довольствующихся:"));
    s.Cells(1, 1).Font().setBold(true);
    s.Cells(1, 1).Font().setSize(12);

    caption(s, 2, 1, 8, "ТЕХНОЛОГИЧЕСКАЯ КАРТА", true, xlCenter);
    caption(s, 3, 1, 2, "Технологическая карта №");
    caption(s, 4, 1, 2, "Наименование блюда:");
    caption(s, 5, 1, 2, "Номер рецептуры:");
    caption(s, 6, 1, 2, "Сборник рецептур:");
    block(s, 6, 3, 6, 8).Merge();
    s.Rows(6).setRowHeight(32);
    caption(s, 7, 3, 8, "Расход сырья и продуктов", true, xlCenter);
    caption(s, 8, 3, 4, "На 1 порцию", true, xlCenter);
    caption(s, 8, 5, 8, "На 100 порций", true, xlCenter);
    SetRangeBorders(block(s, 7, 3, 8, 8));
    caption(s, 9, 1, 2, "Наименование сырья и продуктов", true, xlCenter);
    caption(s, 9, 3, 3, "Брутто, г", true, xlCenter);
    caption(s, 9, 4, 4, "Нетто, г", true, xlCenter);
    caption(s, 9, 5, 6, "Брутто, кг", true, xlCenter);
    caption(s, 9, 7, 8, "Нетто, кг", true, xlCenter);
    s.Rows(9).setRowHeight(30);
    amountColumns(s, 10);

    caption(s, 11, 1, 3, "Выход, г / кг:", true);
    block(s, 11, 5, 11, 6).Merge();
    block(s, 11, 7, 11, 8).Merge();
    caption(s, 12, 1, 2, "Себестоимость, руб. (1 / 100 порций):");
    caption(s, 13, 1, 2, "Наценка:");
    caption(s, 14, 1, 2, "Цена, руб. (1 / 100 порций):");
    for (int r = 12; r <= 14; ++r) s.Cells(r, 3).setHorizontalAlignment(xlRight);

    caption(s, 18, 1, 9, "Химический состав и витамины одной порции:", true);
    const char* nutrients[] = {"Белки, г", "Жиры, г", "Углеводы, г", "Энерг. ценность, ккал"};
    for (int c = 1; c <= 4; ++c) caption(s, 19, c, c, nutrients[c - 1], true, xlCenter);
    // The five base vitamins and minerals, by their short names as the vitamin book keeps them.
    const char* vitamins[] = {"B1", "B2", "C", "Ca", "Fe"};
    for (int c = 5; c <= 9; ++c) caption(s, 19, c, c, vitamins[c - 5], true, xlCenter);
    s.Rows(19).setRowHeight(30);
    SetRangeBorders(block(s, 19, 1, 20, 9));

    caption(s, 22, 1, 4, "Технология приготовления:", true);
    const Range text = block(s, 23, 1, 23, 4);
    text.Merge();
    text.setWrapText(true);
    text.setVerticalAlignment(xlCenter);
    text.setHorizontalAlignment(xlLeft);
    s.Rows(23).setRowHeight(64);
    // A card block is nine columns wide: portrait, scaled to the page's width, no repeated rows.
    onePageWide(s, xlPortrait, 0.4, 0.5, 0, 0);
}

void buildRequisitesSheet(Worksheet& s) {
    caption(s, 1, 1, 8, "", true);
    caption(s, 2, 4, 8, "УТВЕРЖДАЮ", true);
    caption(s, 3, 4, 8, "Руководитель учреждения");
    caption(s, 4, 4, 8, "____________________________");
    caption(s, 5, 1, 3, "Руководитель:", false, xlRight);
    caption(s, 5, 4, 8, "");
    caption(s, 12, 1, 3, "Медицинская сестра (диетсестра):", false, xlRight);
    caption(s, 12, 4, 8, "");
}

}  // namespace

void buildTechCards(Workbook& book) {
    buildCardSheet(*book.ActiveSheet());
    buildRequisitesSheet(book.appendSheet(QStringLiteral("шаблон2")));
    book.activate(book.sheet(0));
}

}  // namespace templates
