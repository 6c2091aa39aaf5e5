// A workbook built in the model with every feature, written and read back: the same cells,
// formats, merges, sizes, page set-up and active sheet.
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <sys/resource.h>
#include <zip.h>
#include <zlib.h>

#include <cmath>

#include <gtest/gtest.h>

using namespace excel;

namespace {

// Builds workbooks in memory, saves them into a temporary directory, reads the files back and
// checks that nothing changed on the way. This function fills one sheet with a sample of each
// feature, for the full round trip and for the template test, so its cell positions and figures
// are tied to the numbers those tests expect. expectSameSheet compares a sheet with its copy and
// also serves the packing test. The remaining tests make their own small books, for templates
// opened through Application, non-finite numbers, unreadable files, a low limit on open files and
// the packed entries of the zip.
void buildEverything(Worksheet& s) {
    s.Cells(1, 1).setValue(QStringLiteral("Наименование продукта"));
    s.Cells(1, 2).setValue(12.5);
    s.Cells(1, 3).setValue(QDate(2024, 3, 5));
    s.Cells(1, 4).setValue(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    s.Cells(1, 5).setValue(true);
    s.Cells(2, 2).setValue(7);
    // The local form takes the Russian function name and R1C1 addresses. The sum covers B1 and B2,
    // 12.5 + 7, which is the 19.5 looked for after reading; the second sheet doubles it.
    s.Cells(3, 2).setFormulaLocal(QStringLiteral("=СУММ(R1C2:R2C2)"));
    s.Cells(3, 3).setFormulaLocal(QStringLiteral("=R1C1&\" шт.\""));
    // The text format goes on before the value, the order in which Excel keeps the leading zeros
    // of typed digits.
    s.Cells(2, 3).setNumberFormat(QStringLiteral("@"));
    s.Cells(2, 3).setValue(QStringLiteral("009"));
    s.Cells(1, 2).setNumberFormat(QStringLiteral("#,##0.00"));
    s.Cells(2, 2).setNumberFormat(QStringLiteral("0.000"));

    // Rows 5 and 6 are also the print title rows set further down, and lie above row 8, where the
    // template test inserts a row.
    const Range head = s.Range(s.Cells(5, 1), s.Cells(6, 4));
    head.Merge();
    head.setValue(QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ"));
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.Font().setSize(14);
    head.Font().setBold(true);
    head.Font().setName(QStringLiteral("Times New Roman"));
    s.Cells(7, 1).Font().setItalic(true);
    s.Cells(7, 1).Font().setUnderline(xlUnderlineStyleSingle);
    s.Cells(7, 1).Font().setColorIndex(3);
    s.Cells(7, 2).setOrientation(90);
    s.Cells(7, 2).setValue(QStringLiteral("Ясли"));
    s.Cells(7, 3).setWrapText(true);
    s.Cells(7, 3).setHorizontalAlignment(xlRight);
    s.Cells(7, 3).setVerticalAlignment(xlTop);
    s.Cells(7, 4).setInteriorColorIndex(6);

    const Range table = s.Range(s.Cells(9, 1), s.Cells(11, 4));
    // An xlsx border edge has a single style name that covers line and weight together. Edges
    // given only a weight, only a line, or both in turn must therefore each find a name in the
    // file and come back as the same pair.
    for (int i : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) table.Borders(i).setWeight(xlMedium);
    for (int i : {xlInsideVertical, xlInsideHorizontal}) table.Borders(i).setLineStyle(xlContinuous);
    s.Cells(12, 1).Borders(xlEdgeBottom).setLineStyle(xlDash);
    s.Cells(12, 2).Borders(xlEdgeTop).setLineStyle(xlDouble);
    s.Cells(12, 2).Borders(xlEdgeTop).setWeight(xlThick);
    s.Cells(12, 3).Borders(xlEdgeLeft).setColorIndex(5);
    s.Cells(13, 1).Borders(xlDiagonalDown).setLineStyle(xlContinuous);
    s.Cells(13, 2).Borders(xlDiagonalUp).setLineStyle(xlContinuous);

    s.Rows(5).setRowHeight(24.75);
    s.Rows(7).setRowHeight(60);
    s.Columns(1).setColumnWidth(30);
    s.Columns(2).setColumnWidth(2);
    // The row is formatted as a whole before a cell in it is written, so both the row's own style
    // and the style found at the cell are put to the test.
    s.Rows(15).Font().setBold(true);
    s.Cells(15, 2).setValue(QStringLiteral("жирная строка"));

    PageSetup& p = s.pageSetup();
    p.orientation = xlLandscape;
    p.leftMargin = p.rightMargin = 0.4;
    p.topMargin = 0.5;
    p.bottomMargin = 0.6;
    p.fitToPage = true;
    p.fitToPagesWide = 1;
    // Zero leaves the height free: one page wide, as many pages tall as the rows need.
    p.fitToPagesTall = 0;
    // The area ends at row 20 and the breaks stand at 12 and 30, all below row 8, so one row
    // inserted there must turn them into 21, 13 and 31.
    p.printArea = Rect{1, 1, 20, 4};
    p.printTitleRows = std::make_pair(5, 6);
    p.addRowBreak(12);
    p.addRowBreak(30);
    p.printTitleColumns = std::make_pair(1, 2);
    p.addColumnBreak(4);
    s.Range(s.Cells(9, 1), s.Cells(11, 4)).Select();
}

// Differences are reported with EXPECT so that one bad cell does not hide the others; the message
// carries the cell's address.
void expectSameSheet(const Worksheet& a, const Worksheet& b) {
    EXPECT_EQ(a.Name(), b.Name());
    // The positions of both sheets are joined, so a cell that exists in only one of them is
    // compared too, whether it was lost or added by the round trip.
    std::set<std::pair<int, int>> positions;
    for (const auto& [key, cell] : a.cells()) positions.insert(key);
    for (const auto& [key, cell] : b.cells()) positions.insert(key);
    for (const auto& [row, column] : positions) {
        const QString where = cellAddress(row, column);
        const Cell* ca = a.cell(row, column);
        const Cell* cb = b.cell(row, column);
        EXPECT_EQ(a.value(row, column), b.value(row, column)) << where.toStdString();
        // A cell missing on one side counts as having no formula, so an absent cell and one
        // without a formula are equal here.
        EXPECT_EQ(ca ? ca->formula.text() : QString(), cb ? cb->formula.text() : QString()) << where.toStdString();
        EXPECT_TRUE(a.styleAt(row, column) == b.styleAt(row, column)) << where.toStdString();
        EXPECT_EQ(a.text(row, column), b.text(row, column)) << where.toStdString();
    }
    EXPECT_EQ(a.merges(), b.merges());
    EXPECT_EQ(a.rowHeights(), b.rowHeights());
    // Equal counts come first: the loop below walks only a's columns, and an extra one in b would
    // pass unseen. A failure leaves this function, not the calling test.
    ASSERT_EQ(a.columnWidths().size(), b.columnWidths().size());
    // Widths may differ by up to a seventh of a character. A width missing from b becomes -1,
    // which is too far even from a hidden column's 0.
    for (const auto& [column, width] : a.columnWidths()) EXPECT_NEAR(b.columnWidth(column).value_or(-1), width, 1.0 / 7);
    // Only the number of row styles is compared here; their content shows through styleAt at the
    // positions gathered above.
    EXPECT_EQ(a.rowStyles().size(), b.rowStyles().size());
    EXPECT_TRUE(a.pageSetup() == b.pageSetup());
    EXPECT_EQ(a.selection(), b.selection());
}

TEST(RoundTrip, EveryFeatureSurvivesWritingAndReading) {
    test::TempDir dir;
    Workbook book;
    buildEverything(*book.ActiveSheet());
    // The added sheet lands in front of the first one, so Итоги is sheet 0 and Лист1 is sheet 1,
    // as checked after reading.
    Worksheet& second = book.addSheet();
    second.setName(QStringLiteral("Итоги"));
    second.Cells(2, 2).setFormula(QStringLiteral("=Лист1!B3*2"));
    // The active sheet is the second in order, so a reader that simply took the first one would be
    // caught.
    book.activate(book.Worksheets(QStringLiteral("Лист1")));

    const QString path = dir.file(QStringLiteral("книга.xlsx"));
    ASSERT_TRUE(book.SaveAs(path));
    const auto read = readXlsx(path);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->sheetCount(), 2);
    EXPECT_EQ(read->ActiveSheet()->Name(), QStringLiteral("Лист1"));
    EXPECT_EQ(read->sheet(0)->Name(), QStringLiteral("Итоги"));
    for (int i = 0; i < 2; ++i) expectSameSheet(*book.sheet(i), *read->sheet(i));

    // Comparing with the source would miss an error shared by both books, so a few results are
    // also held against fixed ones: 12.5 + 7 = 19.5, its double 39 on the other sheet, and 12.5
    // shown with a decimal comma.
    const Worksheet& s = *read->Worksheets(QStringLiteral("Лист1"));
    EXPECT_DOUBLE_EQ(s.value(3, 2).toDouble(), 19.5);
    EXPECT_EQ(s.text(1, 2), QStringLiteral("12,50"));
    EXPECT_EQ(s.text(3, 3), QStringLiteral("Наименование продукта шт."));
    EXPECT_DOUBLE_EQ(read->sheet(0)->value(2, 2).toDouble(), 39);
}

TEST(RoundTrip, AWorkbookFromATemplateKeepsItsPageSetUp) {
    test::TempDir dir;
    Workbook templ;
    buildEverything(*templ.ActiveSheet());
    const QString templatePath = dir.file(QStringLiteral("Шаблон.xlsx"));
    ASSERT_TRUE(templ.SaveAs(templatePath));

    Application app;
    Workbook& doc = app.addWorkbook(templatePath);
    EXPECT_TRUE(doc.fromTemplate());
    // Written at row 20 before the insertion at row 8, so the text has to be found at row 21 in
    // the saved document.
    app.Cells(20, 1).setValue(QStringLiteral("заполнено"));
    app.Rows(8).Insert();
    const QString docPath = dir.file(QStringLiteral("Документ.xlsx"));
    ASSERT_TRUE(doc.SaveAs(docPath));
    const auto read = readXlsx(docPath);
    ASSERT_NE(read, nullptr);
    const PageSetup& p = read->ActiveSheet()->pageSetup();
    EXPECT_EQ(p.orientation, xlLandscape);
    EXPECT_TRUE(p.fitToPage);
    EXPECT_EQ(p.printArea, (Rect{1, 1, 21, 4}));
    // The title rows lie above the inserted row and stay where they were, while the print area,
    // which spans it, grows by one.
    EXPECT_EQ(p.printTitleRows, std::make_pair(5, 6));
    EXPECT_EQ(p.rowBreaks, (std::vector<int>{13, 31}));  // moved with the inserted row
    EXPECT_EQ(read->ActiveSheet()->text(21, 1), QStringLiteral("заполнено"));
}

// A template's formatted column gives its type to the cells a printout writes in it: the column's
// format is read from the file, not taken for the workbook's standard one.
TEST(RoundTrip, ACellWrittenInATemplatesFormattedColumnTakesItsType) {
    test::TempDir dir;
    Workbook templ;
    Worksheet& t = *templ.ActiveSheet();
    // Column 1 is left alone and must give the standard font, column 2 gets name and size, column
    // 3 bold as well. Row 4, used below, holds no cell in the template, so the font can come only
    // from the column.
    t.Columns(2, 3).Font().setName(QStringLiteral("Arial"));
    t.Columns(2, 3).Font().setSize(8);
    t.Columns(3).Font().setBold(true);
    const QString templatePath = dir.file(QStringLiteral("Шаблон.xlsx"));
    ASSERT_TRUE(templ.SaveAs(templatePath));

    Application app;
    app.addWorkbook(templatePath);
    struct Case {
        int column;
        QString name;
        double size;
        bool bold;
    };
    for (const Case& c : {Case{1, QStringLiteral("Calibri"), 11, false}, Case{2, QStringLiteral("Arial"), 8, false},
                          Case{3, QStringLiteral("Arial"), 8, true}}) {
        app.Cells(4, c.column).setValue(1.5);
        EXPECT_EQ(app.Cells(4, c.column).Font().Name(), c.name) << c.column;
        EXPECT_DOUBLE_EQ(app.Cells(4, c.column).Font().Size(), c.size) << c.column;
        EXPECT_EQ(app.Cells(4, c.column).Font().Bold(), c.bold) << c.column;
    }
}

// A template read again is given afresh each time: what one workbook did to it stays there, the
// sheets belong to their own workbook, and a changed file is read anew.
TEST(RoundTrip, ATemplateUsedAgainIsAFreshWorkbookAndFollowsItsFile) {
    test::TempDir dir;
    const QString templatePath = dir.file(QStringLiteral("Шаблон.xlsx"));
    // A failed ASSERT leaves only this lambda, not the test; gtest allows it here because the
    // lambda returns nothing.
    const auto writeTemplate = [&](const QString& text) {
        Workbook templ;
        templ.ActiveSheet()->Cells(1, 1).setValue(text);
        templ.ActiveSheet()->Cells(3, 1).setFormula(QStringLiteral("=A1&\"!\""));
        templ.addSheet();
        ASSERT_TRUE(templ.SaveAs(templatePath));
    };
    writeTemplate(QStringLiteral("один"));
    Application app;
    // The second round repeats the same checks after the first has changed a cell, deleted a row
    // and removed a sheet. It must still find two sheets and the text один.
    for (int use = 0; use < 2; ++use) {
        Workbook& doc = app.addWorkbook(templatePath);
        EXPECT_TRUE(doc.fromTemplate());
        ASSERT_EQ(doc.sheetCount(), 2);
        Worksheet& s = *doc.Worksheets(QStringLiteral("Лист1"));
        EXPECT_EQ(s.Parent(), &doc);
        EXPECT_EQ(s.text(1, 1), QStringLiteral("один")) << use;
        s.Cells(1, 1).setValue(QStringLiteral("изменено"));
        // The formula moves up from row 3 to row 2 but still refers to A1, above the deleted row,
        // so it shows the new text with its exclamation mark.
        s.Rows(2).Delete();
        EXPECT_EQ(s.text(2, 1), QStringLiteral("изменено!"));
        doc.deleteSheet(doc.sheet(0));
    }
    writeTemplate(QStringLiteral("два"));
    // The formula is looked for in row 3 again: the row deleted in the earlier workbooks must not
    // be missing from this one.
    EXPECT_EQ(app.addWorkbook(templatePath).Worksheets(QStringLiteral("Лист1"))->text(3, 1), QStringLiteral("два!"));
}

TEST(RoundTrip, NaNAndInfinityAreWrittenAsEmptyCellsAndTheFileReadsBack) {
    test::TempDir dir;
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    const double figures[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < 3; ++i) s.Cells(1, i + 1).setValue(figures[i]);
    // Ordinary cells share the sheet with the non-finite ones, to show that the rest of it stays
    // readable: 5 * 2 = 10.
    s.Cells(2, 1).setValue(5);
    s.Cells(2, 2).setFormula(QStringLiteral("=A2*2"));
    const QString path = dir.file(QStringLiteral("nan.xlsx"));
    ASSERT_TRUE(book.SaveAs(path));
    const auto read = readXlsx(path);
    ASSERT_NE(read, nullptr);
    for (int column = 1; column <= 3; ++column) EXPECT_TRUE(read->sheet(0)->value(1, column).isNull()) << column;
    EXPECT_DOUBLE_EQ(read->sheet(0)->value(2, 2).toDouble(), 10);
}

TEST(RoundTrip, MissingOrBrokenFilesReadAsNothing) {
    test::TempDir dir;
    EXPECT_EQ(readXlsx(dir.file(QStringLiteral("нет.xlsx"))), nullptr);
    QFile junk(dir.file(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip");
    // Closing flushes QFile's buffer, so the readers below meet the junk bytes and not an empty
    // file.
    junk.close();
    EXPECT_EQ(readXlsx(junk.fileName()), nullptr);
    EXPECT_EQ(readXls(junk.fileName()), nullptr);
    // The folder нет does not exist in the temporary directory, so the file cannot be created and
    // saving must report false.
    EXPECT_FALSE(Workbook().SaveAs(dir.file(QStringLiteral("нет/папки.xlsx"))));
}

// A book of many small sheets (a page per product) is saved with fewer files open than it has
// sheets, every sheet's text and exact figure reading back.
TEST(RoundTrip, ABookOfManySmallSheetsSavesWithinTheOpenFilesLimit) {
    constexpr int kSheets = 300;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit lowered = before;
    // Only the soft limit is lowered, and never raised if it was already under 128. The hard limit
    // stays as it was, which lets the process put the old value back without special rights.
    lowered.rlim_cur = std::min<rlim_t>(before.rlim_cur, 128);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    test::TempDir dir;
    Workbook book;
    const double exact = 0.1 + 0.2;  // needs 17 digits to read back the same
    for (int i = 1; i <= kSheets; ++i) {
        // appendSheet adds at the end, so sheet number i is found at index i - 1 after reading.
        Worksheet& s = i == 1 ? *book.ActiveSheet() : book.appendSheet(QStringLiteral("Лист%1").arg(i));
        s.setValue(1, 1, QStringLiteral("Продукт %1").arg(i));
        s.setValue(2, 1, exact * i);
    }
    const QString path = dir.file(QStringLiteral("книга.xlsx"));
    const bool saved = book.SaveAs(path);
    // The limit is restored before the result is asserted; a failed ASSERT leaves the test at
    // once, and the tests after it would otherwise run under the lowered limit.
    setrlimit(RLIMIT_NOFILE, &before);
    ASSERT_TRUE(saved) << book.saveError().toStdString();
    const auto read = readXlsx(path);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->sheetCount(), kSheets);
    for (int i = 1; i <= kSheets; ++i) {
        EXPECT_EQ(read->sheet(i - 1)->text(1, 1), QStringLiteral("Продукт %1").arg(i));
        // Plain equality on purpose: EXPECT_DOUBLE_EQ tolerates a few units in the last place and
        // would let a figure written with too few digits pass.
        EXPECT_EQ(read->sheet(i - 1)->value(2, 1).toDouble(), exact * i) << i;
    }
}

// Each sheet is packed while it is written, by a packer sized to the sheet when it fits in one
// piece: small, around the sizes where the packer's window grows, one piece and several. Each
// entry must be deflated, smaller than its text, check out against its sum, and read back whole.
TEST(RoundTrip, SheetsOfEverySizeArePackedAndReadBackWhole) {
    const int cellCounts[] = {1, 12, 25, 50, 100, 400, 1500, 1800, 2200, 30000};
    test::TempDir dir;
    Workbook book;
    int sheetNumber = 0;
    for (const int cells : cellCounts) {
        // The number is already increased when the name is made, so the second sheet is Лист2,
        // next to the Лист1 a new book starts with.
        Worksheet& s = sheetNumber++ == 0 ? *book.ActiveSheet() : book.appendSheet(QStringLiteral("Лист%1").arg(sheetNumber));
        for (int i = 0; i < cells; ++i) {
            // Four cells to a row: i = 5 falls in row 2, column 2, and 30000 cells fill 7500 rows.
            // Odd columns take text, even ones numbers.
            const int row = 1 + i / 4, column = 1 + i % 4;
            if (column % 2) s.setValue(row, column, QStringLiteral("Строка %1 продукта %2").arg(row).arg(i * 7919 % 1000));
            else s.setValue(row, column, 0.1 * i);
        }
    }
    // Neighbouring columns of one width and format, of no width, of a format alone, and a width
    // that differs only by its format: each keeps its own.
    Worksheet& first = *book.sheet(0);
    Style bold;
    bold.font.bold = true;
    // A column entry in the file can cover a run of neighbours. Columns 1 to 3 are alike, but 6
    // and 7 share only the width, as 6 is bold, so joining them would spread or lose the format.
    // Columns 8 and 10 have a format and no width.
    const std::pair<int, double> widths[] = {{1, 12}, {2, 12}, {3, 12}, {4, 0}, {5, 0}, {6, 12}, {7, 12}, {9, 3.5}};
    for (const auto& [column, width] : widths) first.setColumnWidth(column, width);
    for (int column : {6, 8, 10}) first.setColumnStyle(column, bold);
    const QString path = dir.file(QStringLiteral("листы.xlsx"));
    ASSERT_TRUE(book.SaveAs(path)) << book.saveError().toStdString();

    int error = 0;
    // The file is opened with libzip directly, because reading the sheets back would not show how
    // their entries were packed.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr);
    for (int i = 1; i <= book.sheetCount(); ++i) {
        const QByteArray name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i).toUtf8();
        SCOPED_TRACE(name.toStdString());
        zip_stat_t st;
        ASSERT_EQ(zip_stat(z, name.constData(), 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
        EXPECT_LT(st.comp_size, st.size);
        zip_file_t* f = zip_fopen(z, name.constData(), 0);
        ASSERT_NE(f, nullptr);
        QByteArray text(qsizetype(st.size), Qt::Uninitialized);
        EXPECT_EQ(zip_fread(f, text.data(), st.size), zip_int64_t(st.size));
        zip_fclose(f);
        // A zip entry's sum is taken over the unpacked bytes, so it is worked out from the text
        // just read, not from the packed data.
        EXPECT_EQ(crc32(0L, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size())), st.crc);
        EXPECT_TRUE(text.endsWith("</worksheet>")) << text.right(40).toStdString();
    }
    zip_close(z);

    const auto read = readXlsx(path);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->sheetCount(), book.sheetCount());
    for (int i = 0; i < book.sheetCount(); ++i) expectSameSheet(*book.sheet(i), *read->sheet(i));
    const Worksheet& firstRead = *read->sheet(0);
    // The cells fill columns 1 to 4 only, so the comparison by cell does not reach these styles.
    // Each column is checked by itself, including 7 and 9, which must not pick up bold from a
    // neighbour.
    for (int column = 1; column <= 10; ++column) {
        const bool styled = column == 6 || column == 8 || column == 10;
        const auto style = firstRead.columnStyles().find(column);
        EXPECT_EQ(style != firstRead.columnStyles().end() && style->second.font.bold, styled) << column;
    }
}

}  // namespace
