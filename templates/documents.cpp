// The four warehouse document templates: receipt, expense, write-off and order. They share
// one grid of 49 narrow columns (B to AW hold the table) and differ in the rows of their
// header, where the printout writes its cells, and in the captions of the table.

#include "registry.h"

#include "platform/excel/numberformat.h"
#include "platform/excel/printing.h"

#include <tuple>
#include <vector>

using namespace excel;

namespace templates {
namespace {

constexpr int kLastColumn = 49;  // AW

// A group of columns merged in every table row, with its caption in the header.
struct ColumnGroup {
    int first, last;
    const char* caption;
};

const std::vector<ColumnGroup> kCommonGroups = {
    {2, 13, "Наименование продукта"}, {14, 15, "Код"},  {16, 18, "Номенклатурный номер"},
    {19, 22, "Единица измерения"},    {23, 25, "Код по ОКЕИ"}, {26, 29, "Сорт"},
};

struct DocumentLayout {
    const char* title;
    int titleRow;
    int organisationRow;
    bool director;           // "УТВЕРЖДАЮ" with the director in row 3, column 30
    int numberRow;           // number in column 21, date in column 31
    int supplierRow;         // 0: none; else "Поставщик: " in column 2, the supplier appended
    int startRow;            // the row just above the first line row: the column numbers
    std::vector<ColumnGroup> groups;  // after the common groups
    bool writeOff;           // totals in words at start + 5 instead of start + 9
    std::vector<const char*> signatures;
};

Range block(Worksheet& s, int row, int first, int last) { return s.Range(s.Cells(row, first), s.Cells(row, last)); }

// A merged caption; small ones explain the line above them.
Range caption(Worksheet& s, int row, int first, int last, const char* text, int alignment = xlLeft) {
    const Range r = block(s, row, first, last);
    r.Merge();
    r.setValue(QString::fromUtf8(text));
    r.setHorizontalAlignment(alignment);
    r.setVerticalAlignment(xlCenter);
    return r;
}

void underline(const Range& r) { r.Borders(xlEdgeBottom).setLineStyle(xlContinuous); }

void hint(Worksheet& s, int row, int first, int last, const char* text) {
    const Range r = caption(s, row, first, last, text, xlCenter);
    r.Font().setSize(6);
}

// The pixels of one column in each group of the table, chosen so that the whole form is narrower
// than an A4 page in portrait and prints at full size, and so that every caption's longest word
// fits its group at the heading's font.
struct ColumnPixels {
    int first, last, pixels;
};
const ColumnPixels kColumnPixels[] = {
    {1, 1, 6},    {2, 13, 13},  {14, 15, 13}, {16, 18, 30}, {19, 22, 14}, {23, 25, 13},
    {26, 29, 12}, {30, 33, 15}, {34, 37, 15}, {38, 41, 16}, {42, 45, 14}, {46, 49, 15},
};

// A column width for a width in pixels at the standard font (7 pixels a character and 5 of padding;
// below 12 pixels a width counts 12 pixels a character).
double widthForPixels(int pixels) { return pixels < 12 ? pixels / 12.0 : (pixels - 5) / 7.0; }

constexpr double kHeadingFontSize = 7;

// The form is written in Arial 8, whose line takes 11.25 points; a row left at the workbook's
// standard height (a Calibri 11 line, 15 points) would make a write-off of one line run onto a
// second page. The title's line is 12 points bold.
constexpr double kLinePoints = 11.25;
constexpr double kTitlePoints = 15.75;

// Every row of the form that has no height of its own takes the height of its type.
void compactRows(Worksheet& s, const DocumentLayout& layout) {
    const Rect area = printedArea(s);
    for (int r = 1; r <= area.bottom; ++r)
        if (!s.rowHeight(r)) s.setRowHeight(r, r == layout.titleRow ? kTitlePoints : kLinePoints);
}

void setUpSheet(Worksheet& s, const DocumentLayout& layout) {
    for (const ColumnPixels& c : kColumnPixels) s.Columns(c.first, c.last).setColumnWidth(widthForPixels(c.pixels));
    s.Columns(1, kLastColumn + 1).Font().setName(QStringLiteral("Arial"));
    s.Columns(1, kLastColumn + 1).Font().setSize(8);
    onePageWide(s, xlPortrait, 0.3, 0.5, layout.startRow - 3, layout.startRow);
}

void writeHeader(Worksheet& s, const DocumentLayout& layout) {
    if (layout.director) {
        caption(s, 1, 30, kLastColumn, "УТВЕРЖДАЮ").Font().setBold(true);
        caption(s, 2, 30, kLastColumn, "Руководитель учреждения");
        underline(caption(s, 3, 30, kLastColumn, ""));
        hint(s, 4, 30, kLastColumn, "(подпись, расшифровка подписи)");
    }
    underline(caption(s, layout.organisationRow, 2, kLastColumn, ""));
    hint(s, layout.organisationRow + 1, 2, kLastColumn, "(наименование учреждения)");

    const Range title = caption(s, layout.titleRow, 2, kLastColumn, layout.title, xlCenter);
    title.Font().setSize(12);
    title.Font().setBold(true);

    caption(s, layout.numberRow - 1, 21, 30, "Номер документа", xlCenter);
    caption(s, layout.numberRow - 1, 31, 40, "Дата составления", xlCenter);
    const Range number = caption(s, layout.numberRow, 21, 30, "", xlCenter);
    number.setNumberFormat(QStringLiteral("@"));  // "009" and "12/А" stay as typed
    const Range date = caption(s, layout.numberRow, 31, 40, "", xlCenter);
    date.setNumberFormat(kDateFormat);
    SetRangeBorders(s.Range(s.Cells(layout.numberRow - 1, 21), s.Cells(layout.numberRow, 40)));

    if (layout.supplierRow) underline(caption(s, layout.supplierRow, 2, kLastColumn, "Поставщик: "));
}

void writeTableHead(Worksheet& s, const DocumentLayout& layout) {
    std::vector<ColumnGroup> groups = kCommonGroups;
    groups.insert(groups.end(), layout.groups.begin(), layout.groups.end());
    const int top = layout.startRow - 3;
    for (int r = top; r < layout.startRow; ++r) s.Rows(r).setRowHeight(13);
    int number = 1;
    for (const ColumnGroup& g : groups) {
        const Range head = s.Range(s.Cells(top, g.first), s.Cells(layout.startRow - 1, g.last));
        head.Merge();
        head.setValue(QString::fromUtf8(g.caption));
        head.setHorizontalAlignment(xlCenter);
        head.setVerticalAlignment(xlCenter);
        head.setWrapText(true);
        head.Font().setSize(kHeadingFontSize);
        const Range numbered = caption(s, layout.startRow, g.first, g.last, "", xlCenter);
        numbered.setValue(number++);
    }
    SetRangeBorders(s.Range(s.Cells(top, 2), s.Cells(layout.startRow, kLastColumn)));
}

void writeFooter(Worksheet& s, const DocumentLayout& layout) {
    const int start = layout.startRow;
    caption(s, start + 1, 2, 33, "Итого", xlRight).Font().setBold(true);
    caption(s, start + 2, 2, 33, "Всего по документу", xlRight).Font().setBold(true);
    for (int r : {start + 1, start + 2}) {
        // The totals take the formats of the line rows: quantities to three decimals, money to two.
        for (const auto& [first, last, format] : {std::tuple{34, 37, "0.000"}, std::tuple{46, kLastColumn, "0.00"}}) {
            const Range total = caption(s, r, first, last, "", xlRight);
            total.setNumberFormat(QString::fromUtf8(format));
            SetRangeBorders(total, true);
        }
    }
    if (layout.writeOff) {
        caption(s, start + 5, 2, 17, "Списано на сумму:");
        underline(caption(s, start + 5, 18, 28, ""));
        underline(caption(s, start + 5, 29, kLastColumn, ""));
    } else {
        caption(s, start + 9, 2, 6, "Сумма:");
        underline(caption(s, start + 9, 7, kLastColumn, ""));
        hint(s, start + 10, 7, kLastColumn, "(прописью)");
    }
    int row = start + 12;
    for (const char* who : layout.signatures) {
        caption(s, row, 2, 12, who);
        underline(caption(s, row, 13, 22, ""));
        underline(caption(s, row, 24, 40, ""));
        hint(s, row + 1, 13, 22, "(подпись)");
        hint(s, row + 1, 24, 40, "(расшифровка подписи)");
        row += 3;
    }
}

void writeCommission(Worksheet& s) {
    caption(s, 21, 2, kLastColumn, "Комиссия в составе:");
    for (int r = 22; r <= 25; ++r) underline(caption(s, r, 2, kLastColumn, ""));
    hint(s, 26, 2, kLastColumn, "(должность, фамилия, инициалы)");
    caption(s, 28, 2, kLastColumn, "произвела осмотр продуктов питания и установила, что они подлежат списанию:");
}

void buildDocument(Workbook& book, const DocumentLayout& layout) {
    Worksheet& s = *book.ActiveSheet();
    setUpSheet(s, layout);
    writeHeader(s, layout);
    writeTableHead(s, layout);
    writeFooter(s, layout);
    if (layout.writeOff) writeCommission(s);
    compactRows(s, layout);
    s.Cells(1, 1).Select();
}

std::vector<ColumnGroup> quantityGroups(const char* done) {
    return {{30, 33, "Количество по документу"}, {34, 37, done}, {38, 41, "Примечание"},
            {42, 45, "Цена, руб."}, {46, 49, "Сумма, руб."}};
}

}  // namespace

void buildReceipt(Workbook& book) {
    buildDocument(book, {"ПРИХОДНАЯ НАКЛАДНАЯ", 15, 10, true, 18, 20, 25, quantityGroups("Принято"), false,
                         {"Принял", "Сдал"}});
}

void buildExpense(Workbook& book) {
    buildDocument(book, {"НАКЛАДНАЯ НА ОТПУСК ПРОДУКТОВ ПИТАНИЯ", 15, 10, false, 18, 0, 25,
                         quantityGroups("Отпущено"), false, {"Отпустил", "Получил"}});
}

void buildWriteOff(Workbook& book) {
    buildDocument(book, {"АКТ О СПИСАНИИ ПРОДУКТОВ ПИТАНИЯ", 15, 10, true, 18, 0, 33,
                         {{30, 33, "Количество"}, {34, 41, "Причина списания"}, {42, 45, "Цена, руб."},
                          {46, 49, "Сумма, руб."}},
                         true, {"Председатель комиссии", "Член комиссии", "Член комиссии"}});
}

void buildOrder(Workbook& book) {
    buildDocument(book, {"ЗАКАЗ ПОСТАВЩИКУ", 9, 5, false, 13, 15, 20, quantityGroups("Заказано"), false,
                         {"Заказ составил"}});
}

}  // namespace templates
