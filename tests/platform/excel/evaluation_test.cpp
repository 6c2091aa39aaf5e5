// Formulas computed once each, in the order of their references, with no limit of depth: a
// running total down the sheet is right however long it is, also in the saved file, and a
// circular reference is an error value at once.
#include "platform/excel/evaluation.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "support/testsupport.h"

#include <QElapsedTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace excel;

namespace {

// Column A: 1 in row 1, then each row the row above plus 1, down to `rows`.
void runningTotal(Worksheet& sheet, int rows) {
    sheet.setValue(1, 1, 1);
    for (int r = 2; r <= rows; ++r) sheet.setFormula(r, 1, QStringLiteral("=A%1+1").arg(r - 1));
}

TEST(FormulaEvaluation, ARunningTotalDownFiveHundredRowsIsRightAndSavedRight) {
    test::TempDir dir;
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    runningTotal(sheet, 500);
    sheet.setFormula(1, 2, QStringLiteral("=SUM(A1:A500)"));
    EXPECT_EQ(sheet.value(500, 1), QVariant(500.0));
    EXPECT_EQ(sheet.value(1, 2), QVariant(500.0 * 501 / 2));
    const QString path = dir.file(QStringLiteral("итог.xlsx"));
    ASSERT_TRUE(book.SaveAs(path));
    const auto back = readXlsx(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->sheet(0)->cell(500, 1)->value, QVariant(500.0));  // the result cached in the file
    EXPECT_EQ(back->sheet(0)->cell(1, 2)->value, QVariant(500.0 * 501 / 2));
}

TEST(FormulaEvaluation, AChainOfThirtyThousandCellsNeedsNoRecursion) {
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    runningTotal(sheet, 30000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(sheet.value(30000, 1), QVariant(30000.0));
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(FormulaEvaluation, CircularReferencesAreErrorValuesEverywhereOnTheCircle) {
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    Worksheet& other = book.addSheet();
    sheet.setFormula(1, 1, QStringLiteral("=A1+1"));              // itself
    sheet.setFormula(2, 1, QStringLiteral("=A3"));                // a circle of three
    sheet.setFormula(3, 1, QStringLiteral("=A4*2"));
    sheet.setFormula(4, 1, QStringLiteral("=SUM(A2:A3)"));
    sheet.setFormula(5, 1, QStringLiteral("=A4+1"));              // reads the circle
    sheet.setFormula(6, 1, QStringLiteral("=%1!A1").arg(other.Name()));  // across sheets
    other.setFormula(1, 1, QStringLiteral("=Лист1!A6"));
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(sheet.value(r, 1), errorValue(kErrorValue)) << r;
    sheet.setFormula(7, 1, QStringLiteral("=A8+A8+A8"));          // the same cell thrice is no circle
    sheet.setValue(8, 1, 2);
    EXPECT_EQ(sheet.value(7, 1), QVariant(6.0));
}

TEST(FormulaEvaluation, OneEvaluationComputesEachCellOnce) {
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    // Each cell names the one above twice: computed without memory this doubles per row.
    sheet.setValue(1, 1, 1);
    for (int r = 2; r <= 200; ++r) sheet.setFormula(r, 1, QStringLiteral("=A%1+A%1").arg(r - 1));
    FormulaValues values;
    EXPECT_DOUBLE_EQ(values.value(sheet, 200, 1).toDouble(), std::ldexp(1.0, 199));
    EXPECT_DOUBLE_EQ(values.value(sheet, 100, 1).toDouble(), std::ldexp(1.0, 99));
}

// A book keeps its formulas' values between looks; every change of what a formula reads, on its
// own sheet or another, of a cell, a block, the rows or the sheets, has it computed afresh: after
// each change the book shows what a fresh evaluation computes, and that differs from before.
TEST(FormulaEvaluation, TheBooksValuesFollowEveryChangeOfWhatTheyRead) {
    struct Change {
        const char* what;
        int row, column;  // the formula cell looked at
        std::function<void(Workbook&)> change;
    };
    const auto first = [](Workbook& b) -> Worksheet& { return *b.sheet(0); };
    const Change changes[] = {
        {"a value read", 3, 1, [&](Workbook& b) { first(b).setValue(1, 1, 5); }},
        {"a formula read", 3, 1, [&](Workbook& b) { first(b).setFormula(2, 1, QStringLiteral("=A1*4")); }},
        {"contents cleared", 3, 1, [&](Workbook& b) { first(b).clearContents({1, 1, 1, 1}); }},
        {"a merge over cells read", 3, 1, [&](Workbook& b) { first(b).merge({1, 1, 2, 1}); }},
        {"a paste over cells read", 3, 1, [&](Workbook& b) { first(b).paste(first(b).copy({1, 4, 2, 4}), 1, 1); }},
        {"a formula's own cell", 3, 1, [&](Workbook& b) { first(b).setFormula(3, 1, QStringLiteral("=A1-A2")); }},
        {"a chain's first link", 1, 2, [&](Workbook& b) { first(b).setValue(2, 1, 20); }},
        {"a row read deleted", 1, 3, [&](Workbook& b) { first(b).deleteRows(2, 1); }},
        // A shift of part of the rows: cells read taken out under a formula outside it, and cells
        // moved out of a block that sticks out of it (its reference stays as written).
        {"cells read deleted, their rows shifted left", 3, 1, [&](Workbook& b) { first(b).deleteCells({1, 1, 2, 1}, false); }},
        {"cells shifted out of a block read", 4, 4, [&](Workbook& b) { first(b).deleteCells({1, 3, 2, 3}, false); }},
        {"cells shifted into a block read", 4, 4, [&](Workbook& b) { first(b).insertCells({1, 1, 2, 1}, false); }},
        {"a cell of another sheet", 5, 3, [&](Workbook& b) { b.sheet(1)->setValue(1, 1, 8); }},
        {"the sheet read renamed", 5, 3, [&](Workbook& b) { b.sheet(1)->setName(QStringLiteral("Другой")); }},
        {"the sheet read deleted", 5, 3, [&](Workbook& b) { b.deleteSheet(b.sheet(1)); }},
        {"a sheet of the name read added", 6, 3, [&](Workbook& b) { b.appendSheet(QStringLiteral("Лист3")).setValue(1, 1, 4); }},
    };
    for (const Change& c : changes) {
        Workbook book;
        Worksheet& sheet = *book.sheet(0);
        sheet.setValue(1, 1, 1);
        sheet.setValue(2, 1, 2);
        sheet.setFormula(3, 1, QStringLiteral("=SUM(A1:A2)"));
        sheet.setFormula(1, 2, QStringLiteral("=A3*10"));
        sheet.setFormula(1, 3, QStringLiteral("=A2"));
        sheet.setValue(1, 4, 10);
        sheet.setValue(2, 4, 30);
        book.appendSheet(QStringLiteral("Лист2")).setValue(1, 1, 7);
        sheet.setFormula(5, 3, QStringLiteral("=Лист2!A1+0"));
        sheet.setFormula(6, 3, QStringLiteral("=Лист3!A1+1"));
        sheet.setFormula(4, 4, QStringLiteral("=SUM(D1:D3)"));
        const QVariant before = sheet.value(c.row, c.column);
        for (int r = 1; r <= 6; ++r)
            for (int col = 1; col <= 4; ++col) sheet.value(r, col);  // every formula known to the book
        c.change(book);
        const QVariant fresh = FormulaValues().value(sheet, c.row, c.column);
        EXPECT_NE(fresh, before) << c.what;
        EXPECT_EQ(sheet.value(c.row, c.column), fresh) << c.what;
    }
}

// A formula the model cannot compute is saved as an error the reader shows, never as a 0 of the
// writer's making; one read from a file keeps the result the file stored for it.
TEST(FormulaEvaluation, AFormulaTheModelCannotComputeIsSavedAsAnErrorNotAZero) {
    test::TempDir dir;
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    sheet.setFormula(1, 1, QStringLiteral("=VLOOKUP(1,B1:C2,2)"));
    EXPECT_EQ(sheet.value(1, 1), errorValue(kErrorName));
    const QString path = dir.file(QStringLiteral("неизвестная.xlsx"));
    ASSERT_TRUE(book.SaveAs(path));
    const auto back = readXlsx(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->sheet(0)->text(1, 1), kErrorName);
    back->sheet(0)->cellForWrite(1, 1).value = 7.0;  // what another program stored
    EXPECT_EQ(back->sheet(0)->value(1, 1), QVariant(7.0));
}

}  // namespace
