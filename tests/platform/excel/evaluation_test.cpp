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
#include <memory>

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
        // Larger than a few rows: the cells read within it are found all the same.
        {"a large block cleared over a cell read", 3, 1, [&](Workbook& b) { first(b).clearContents({1, 1, 400, 400}); }},
        {"a row's cells from a cell read shifted left", 1, 3, [&](Workbook& b) { first(b).deleteCells({2, 1, 2, 1}, false); }},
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

// What a printout does to lay its sheet out after its figures are computed changes none of them,
// and has none computed again: the cells of a heading's row among the figures' rows shifted
// along it to the sheet's edge or cleared, formats over the blocks the figures read (their empty
// cells made), merges beside them, widths and heights.
TEST(FormulaEvaluation, ALayoutStepKeepsWhatWasComputed) {
    struct Step {
        const char* what;
        std::function<void(Worksheet&)> change;
    };
    const Step steps[] = {
        {"a heading's cells shifted left", [](Worksheet& s) { s.deleteCells({2, 6, 2, 7}, false); }},
        {"a heading's cells shifted right", [](Worksheet& s) { s.insertCells({2, 6, 2, 6}, false); }},
        {"a heading's row cleared", [](Worksheet& s) { s.clearContents({2, 1, 2, 400}); }},
        {"a format over the blocks read", [](Worksheet& s) { s.applyStyle({1, 1, 12, 4}, [](Style& st) { st.wrapText = true; }); }},
        {"a format over the figures' rows", [](Worksheet& s) { s.applyStyle({1, 1, 12, 300}, [](Style& st) { st.font.bold = true; }); }},
        {"a merge beside the figures", [](Worksheet& s) { s.merge({2, 5, 2, 8}); }},
        {"a merge undone", [](Worksheet& s) { s.unmerge({4, 6, 4, 8}); }},
        {"widths and heights", [](Worksheet& s) {
             s.setColumnWidth(1, 30);
             s.setRowHeight(12, 40);
         }},
    };
    for (const Step& step : steps) {
        Workbook book;
        Worksheet& sheet = *book.ActiveSheet();
        // A date read at the top right; figures in rows 3 to 10 with gaps in B, their totals in 12;
        // a heading's texts in row 2 between them.
        sheet.setValue(1, 1, 5);
        sheet.setFormula(1, 10, QStringLiteral("=A1*2"));
        for (int r = 3; r <= 10; ++r) {
            sheet.setValue(r, 1, r);
            if (r % 3 != 0) sheet.setValue(r, 2, 2 * r);
            sheet.setFormula(r, 3, QStringLiteral("=A%1*2+B%1").arg(r));
        }
        sheet.setFormula(12, 1, QStringLiteral("=SUM(A3:A11)"));
        sheet.setFormula(12, 2, QStringLiteral("=SUM(B3:B11)"));
        sheet.setFormula(12, 3, QStringLiteral("=SUM(C3:C11)+A12"));
        sheet.setValue(2, 5, QStringLiteral("Учреждение"));
        sheet.setValue(2, 9, QStringLiteral("Детский сад"));
        sheet.merge({4, 6, 4, 8});
        const auto values = [&] {
            std::vector<QVariant> all;
            for (int r = 1; r <= 12; ++r)
                for (int c = 1; c <= 10; ++c)
                    if (r != 2) all.push_back(sheet.value(r, c));
            return all;
        };
        const std::vector<QVariant> before = values();
        const quint64 computed = FormulaValues::computedCount();
        step.change(sheet);
        EXPECT_EQ(values(), before) << step.what;
        EXPECT_EQ(FormulaValues::computedCount(), computed) << step.what;
        EXPECT_EQ(sheet.value(12, 3), FormulaValues().value(sheet, 12, 3)) << step.what;
    }
}

// A copy of a book, made to lay its pages out for a plan, computes nothing its source knew, and
// its values follow its own changes, not its source's; a book whose formulas looked a sheet up by
// its name carries nothing to its copy, where the name may find another sheet.
TEST(FormulaEvaluation, ACopyOfABookKeepsWhatWasComputedForItsOwnSheets) {
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    runningTotal(sheet, 50);
    EXPECT_EQ(sheet.value(50, 1).toDouble(), 50);
    const quint64 computed = FormulaValues::computedCount();
    const std::unique_ptr<Workbook> copy = book.clone();
    Worksheet& copied = *copy->ActiveSheet();
    EXPECT_EQ(copied.value(50, 1).toDouble(), 50);
    EXPECT_EQ(FormulaValues::computedCount(), computed);
    copied.setValue(1, 1, 11);
    EXPECT_EQ(copied.value(50, 1).toDouble(), 60);
    EXPECT_EQ(sheet.value(50, 1).toDouble(), 50);

    Workbook named;
    named.appendSheet(QStringLiteral("Лист2")).setValue(1, 1, 7);
    named.sheet(0)->setFormula(1, 1, QStringLiteral("=Лист2!A1+1"));
    EXPECT_EQ(named.sheet(0)->value(1, 1).toDouble(), 8);
    const std::unique_ptr<Workbook> namedCopy = named.clone();
    const quint64 before = FormulaValues::computedCount();
    EXPECT_EQ(namedCopy->sheet(0)->value(1, 1).toDouble(), 8);
    EXPECT_EQ(FormulaValues::computedCount(), before + 1);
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
