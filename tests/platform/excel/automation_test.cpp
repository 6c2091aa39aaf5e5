// The spreadsheet calls the cook's copy makes, one after another on the model, as the
// printout will make them.
#include "platform/excel/printing.h"
#include "platform/excel/workbookfile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace excel;

namespace {

// Returns an empty path when the save fails. Only Лист2 is appended; the test also selects Лист1
// and so relies on it being there without this call.
QString cookTemplate(const test::TempDir& dir) {
    Workbook book;
    book.appendSheet(QStringLiteral("Лист2")).Cells(11, 1).setValue(QStringLiteral("шапка Лист2"));
    const QString path = dir.file(QStringLiteral("Меню для повара.xlsx"));
    return book.SaveAs(path) ? path : QString();
}

TEST(CookCopyCalls, EveryCallActsOnTheModel) {
    test::TempDir dir;
    Application app;
    app.Visible = false;
    app.DisplayAlerts = false;
    Workbook& book = app.addWorkbook(cookTemplate(dir));  // Workbooks.Add(template)
    ASSERT_TRUE(book.fromTemplate());

    // The calls on app that name no sheet act on the selected one, so this must come before the
    // cells are filled.
    app.Worksheets(QStringLiteral("Лист1"))->Select();  // Worksheets(name).Select
    const Range meal = app.Cells(16, 10);
    meal.setNumberFormat(QStringLiteral("@"));
    meal.setValue(QStringLiteral("Завтрак"));
    meal.Font().setSize(QStringLiteral("8"));
    meal.Font().setBold(true);
    meal.setHorizontalAlignment(xlCenter);
    meal.setVerticalAlignment(xlBottom);
    const Range turned = app.Range(app.Cells(20, 10), app.Cells(22, 10));
    turned.Merge();
    turned.setOrientation(90);
    app.Cells(27, 10).setValue(QVariant(3));  // a recordset field's value
    app.Cells(28, 10).setValue(1.25);
    app.Cells(28, 13).setValue(2);
    // The references are absolute row and column numbers: J28 + M28 = 1.25 + 2, shown as 3,25 with
    // a decimal comma.
    app.Cells(28, 17).setFormulaLocal(QStringLiteral("=R28C10 +R28C13 "));
    // The local function name is stored as SUM, as the formula check after the paste shows; 3.25 +
    // 3.25 gives 6,5.
    app.Cells(29, 17).setFormulaLocal(QStringLiteral("=СУММ(R28C17+R28C17)"));
    app.Cells(30, 10).setWrapText(true);
    app.Columns(10).setColumnWidth(5.5);
    app.Columns(17).AutoFit();
    app.Range(app.Columns(11), app.Columns(12)).EntireColumn().AutoFit();

    EXPECT_EQ(app.Cells(16, 10).Text(), QStringLiteral("Завтрак"));
    EXPECT_DOUBLE_EQ(app.Cells(16, 10).Font().Size(), 8);
    // The whole number written as an int is read back as a double.
    EXPECT_EQ(app.Cells(27, 10).Value(), QVariant(3.0));
    EXPECT_EQ(app.Cells(28, 17).Text(), QStringLiteral("3,25"));
    EXPECT_EQ(app.Cells(29, 17).Text(), QStringLiteral("6,5"));
    EXPECT_EQ(app.Cells(21, 10).MergeArea().Address(), QStringLiteral("J20:J22"));
    EXPECT_DOUBLE_EQ(app.Columns(10).ColumnWidth(), 5.5);

    // SetRangeBorders receives only the application, so the range J16:Q29 has to be selected
    // before the call.
    app.Range(app.Cells(16, 10), app.Cells(29, 17)).Select();
    SetRangeBorders(app);  // Borders(5..12) of the selection

    // Copied while Лист1 is still selected; the copied rows must outlast the switch to the other
    // sheet.
    app.Range(app.Rows(16), app.Rows(30)).Copy();  // rows of Лист1 ...
    app.Worksheets(QStringLiteral("Лист2"))->Select();
    app.Rows(16).PasteSpecial(xlPasteAll);  // ... pasted with everything on Лист2
    // Row 27 held only the 3. The sum moves from row 29 to 28 and its references from Q28 to Q27,
    // so its result stays 6,5.
    app.Rows(27).Delete();  // rows below move up
    EXPECT_EQ(app.Cells(28, 17).Formula(), QStringLiteral("=SUM(Q27+Q27)"));
    EXPECT_EQ(app.Cells(28, 17).Text(), QStringLiteral("6,5"));

    // Nothing pasted depends on Лист1: the formula on Лист2 points to its own sheet and still
    // gives 6,5 in the file read back.
    EXPECT_TRUE(app.Worksheets(QStringLiteral("Лист1"))->Delete());
    const QString saved = saveDocument(book, QStringLiteral("Меню для повара"));
    ASSERT_FALSE(saved.isEmpty());
    const auto read = readXlsx(saved);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->sheetCount(), 1);
    const Worksheet& sheet = *read->ActiveSheet();
    EXPECT_EQ(sheet.Name(), QStringLiteral("Лист2"));
    EXPECT_EQ(sheet.text(11, 1), QStringLiteral("шапка Лист2"));
    EXPECT_EQ(sheet.text(16, 10), QStringLiteral("Завтрак"));
    EXPECT_TRUE(sheet.styleAt(16, 10).font.bold);
    EXPECT_EQ(sheet.styleAt(20, 10).orientation, 90);
    // Row 16 is the top edge of the bordered range, and the border came to this sheet with the
    // paste of everything.
    EXPECT_EQ(sheet.styleAt(16, 10).borders[SideTop].weight, xlMedium);
    EXPECT_EQ(sheet.text(28, 17), QStringLiteral("6,5"));
}

}  // namespace
