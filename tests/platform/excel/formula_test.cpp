// Local R1C1 formulas translated once into A1, and kept right when rows and columns move.
#include "platform/excel/formula.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"

#include <gtest/gtest.h>

using namespace excel;

namespace {

struct Translation {
    const char* local;
    int row, column;
    const char* a1;
};

TEST(Formula, LocalR1C1BecomesA1) {
    const Translation cases[] = {
        {"=СУММ(R9C13;R10C13)", 11, 13, "=SUM(M9,M10)"},
        {"=сумм(R7C9:R12C10)", 13, 9, "=SUM(I7:J12)"},
        {"=R26C9 +R26C11 ", 26, 20, "=I26 +K26"},
        {"=СУММ(R28C17+R28C18)", 28, 19, "=SUM(Q28+R28)"},
        {"=(R26C40*R26C31)/0,5", 26, 19, "=(AN26*AE26)/0.5"},
        {"=R[-1]C+R1C[2]", 5, 3, "=C4+E1"},
        {"=\"R1C1;\"&R2C2", 1, 1, "=\"R1C1;\"&B2"},
        {"=r2c3*2+RC", 4, 2, "=C2*2+B4"},
        {"=ОКРУГЛ(R1C1;0)+R1C1X+R[5C1", 3, 3, "=ROUND(A1,0)+R1C1X+R[5C1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localFormulaToA1(QString::fromUtf8(c.local), c.row, c.column), QString::fromUtf8(c.a1)) << c.local;
}

class SummedRange : public ::testing::Test {
protected:
    void SetUp() override {
        for (int r = 9; r <= 12; ++r) sheet.Cells(r, 13).setValue(r);  // 9 + 10 + 11 + 12 = 42
        sheet.Cells(14, 13).setFormulaLocal(QStringLiteral("=СУММ(R9C13:R12C13)"));
        sheet.Cells(15, 13).setFormulaLocal(QStringLiteral("=R9C13+R12C13"));
    }
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
};

TEST_F(SummedRange, ComputesAndShowsTheSum) {
    EXPECT_EQ(sheet.Cells(14, 13).Formula(), QStringLiteral("=SUM(M9:M12)"));
    EXPECT_DOUBLE_EQ(sheet.Cells(14, 13).Value().toDouble(), 42);
    EXPECT_EQ(sheet.Cells(15, 13).Text(), QStringLiteral("21"));
}

TEST_F(SummedRange, RowsInsertedAboveMoveTheReferences) {
    sheet.Rows(2, 3).Insert();
    EXPECT_EQ(sheet.Cells(16, 13).Formula(), QStringLiteral("=SUM(M11:M14)"));
    EXPECT_EQ(sheet.Cells(17, 13).Formula(), QStringLiteral("=M11+M14"));
    EXPECT_DOUBLE_EQ(sheet.Cells(16, 13).Value().toDouble(), 42);
}

TEST_F(SummedRange, RowInsertedInsideWidensTheSum) {
    sheet.Rows(11).Insert();
    sheet.Cells(11, 13).setValue(100);
    EXPECT_EQ(sheet.Cells(15, 13).Formula(), QStringLiteral("=SUM(M9:M13)"));
    EXPECT_DOUBLE_EQ(sheet.Cells(15, 13).Value().toDouble(), 142);
    // A row inserted at the first summed row moves the whole range, as the spreadsheet does.
    sheet.Rows(9).Insert();
    EXPECT_EQ(sheet.Cells(16, 13).Formula(), QStringLiteral("=SUM(M10:M14)"));
}

TEST_F(SummedRange, DeletedRowsShrinkTheSumAndLostCellsBecomeRefErrors) {
    sheet.Rows(10, 11).Delete();  // 10 and 11 go: 9 + 12 remain
    EXPECT_EQ(sheet.Cells(12, 13).Formula(), QStringLiteral("=SUM(M9:M10)"));
    EXPECT_DOUBLE_EQ(sheet.Cells(12, 13).Value().toDouble(), 21);
    sheet.Rows(9).Delete();
    EXPECT_EQ(sheet.Cells(12, 13).Formula(), QStringLiteral("=#REF!+M9"));
    EXPECT_EQ(sheet.Cells(12, 13).Text(), QStringLiteral("#REF!"));
    sheet.Rows(1, 8).Delete();
    EXPECT_EQ(sheet.Cells(3, 13).Formula(), QStringLiteral("=SUM(M1)"));
}

TEST_F(SummedRange, ColumnsAndOtherSheetsFollow) {
    Worksheet& other = book.addSheet();
    other.Cells(1, 1).setFormula(QStringLiteral("=Лист1!M9*2"));
    sheet.Columns(2).Insert();
    EXPECT_EQ(sheet.Cells(14, 14).Formula(), QStringLiteral("=SUM(N9:N12)"));
    EXPECT_EQ(other.Cells(1, 1).Formula(), QStringLiteral("=Лист1!N9*2"));
    EXPECT_DOUBLE_EQ(other.Cells(1, 1).Value().toDouble(), 18);
}

TEST_F(SummedRange, CellsInsertedToTheRightMoveOnlyTheirRows) {
    sheet.Cells(1, 13).setValue(7);
    sheet.Cells(20, 1).setFormula(QStringLiteral("=M1+M9"));
    sheet.Range(sheet.Cells(1, 10), sheet.Cells(8, 10)).Insert();  // taller than wide: shifts right
    EXPECT_DOUBLE_EQ(sheet.Cells(1, 14).Value().toDouble(), 7);
    EXPECT_EQ(sheet.Cells(20, 1).Formula(), QStringLiteral("=N1+M9"));
    EXPECT_EQ(sheet.Cells(14, 13).Formula(), QStringLiteral("=SUM(M9:M12)"));
}

// A shift of rows rewrites the references it moves and writes every reference it reads in the one
// form (upper case, corners in order, no leading zero), on the moved sheet and on the others; a
// formula it passes over untouched must read exactly as that rewrite would give it.
TEST(Formula, RowShiftRewritesOnlyWhatMovesAndNormalisesWhatItReads) {
    struct Case {
        bool onMovedSheet;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {true, "=A1+B2*100", "=A1+B2*100"},
        {true, "=A1+B2", "=A1+B2"},
        {true, "=a1+A2", "=A1+A2"},
        {true, "=A01*2", "=A1*2"},
        {true, "=B2:A1", "=A1:B2"},
        {true, "=A1:A1", "=A1"},
        {true, "=A9", "=A7"},
        {true, "=$A$9-A3", "=$A$7-A3"},
        {true, "=SUM(A3:A9)", "=SUM(A3:A7)"},
        {true, "=\"A9\"&A3", "=\"A9\"&A3"},
        {true, "=Лист2!A9", "=Лист2!A9"},
        {false, "=A9", "=A9"},
        {false, "=a9", "=A9"},
        {false, "=Лист1!A9+A9", "=Лист1!A7+A9"},
        {false, "='Лист1'!a2", "='Лист1'!A2"},
        {false, "=Лист1!A3", "=Лист1!A3"},
    };
    Workbook book;
    Worksheet& moved = *book.ActiveSheet();
    Worksheet& other = book.addSheet();
    ASSERT_EQ(other.Name(), QStringLiteral("Лист2"));
    int column = 1;
    for (const Case& c : cases) (c.onMovedSheet ? moved : other).Cells(1, column++).setFormula(QString::fromUtf8(c.before));
    moved.Rows(5, 6).Delete();
    column = 1;
    for (const Case& c : cases)
        EXPECT_EQ((c.onMovedSheet ? moved : other).Cells(1, column++).Formula(), QString::fromUtf8(c.after)) << c.before;
}

// The choices and comparisons the printouts write, computed as the spreadsheet computes them:
// the per-eater total of a form is 0 where nobody eats, not #DIV/0!, and its figure otherwise.
TEST(Formula, ChoicesAndComparisonsComputeAsTheSpreadsheetDoes) {
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    sheet.setValue(1, 1, 0);
    sheet.setValue(2, 1, 3);
    sheet.setValue(3, 1, QStringLiteral("текст"));
    struct Case {
        const char* formula;
        QVariant expected;
        bool local = false;  // the printouts' own text: Russian names, R1C1, ";"
    };
    const Case cases[] = {
        {"=ЕСЛИ(СУММ(R1C1;R1C1)=0;0;ОКРУГЛ((R2C1*2+R2C1*3)/СУММ(R1C1;R1C1);2))", 0.0, true},
        {"=ЕСЛИ(СУММ(R2C1;R2C1)=0;0;ОКРУГЛ((R2C1*2+R2C1*3)/СУММ(R2C1;R2C1);2))", 2.5, true},
        {"=IF(A2>2,\"да\",\"нет\")", QStringLiteral("да")},
        {"=IF(A1,1)", false},
        {"=IF(A2,1/0,2)", errorValue(kErrorDivision)},
        {"=IF(A3,1,2)", errorValue(kErrorValue)},
        {"=IF(A9=0,A2)+1", 4.0},  // an empty cell equals 0
        {"=A9", 0.0},             // and shows 0 read alone, as a sum of one empty column does
        {"=A2<>3", false},
        {"=A2>=3", true},
        {"=A2<=2", false},
        {"=A2<4", true},
        {"=1+1=2", true},        // arithmetic before the comparison
        {"=\"a\"=\"A\"", true},  // texts without regard to case
        {"=A3>A2", true},          // a text after any number
        {"=AND(A2>1,A1=0)", true},
        {"=OR(A1,A2>5)", false},
        {"=И(R2C1;ИЛИ(R1C1;1))", true, true},
        {"=AND(A3)", errorValue(kErrorValue)},
        {"=OR(A1:A3)", true},  // the text of a block does not count
    };
    int row = 1;
    for (const Case& c : cases) {
        if (c.local) sheet.Cells(row, 5).setFormulaLocal(QString::fromUtf8(c.formula));
        else sheet.setFormula(row, 5, QString::fromUtf8(c.formula));
        EXPECT_EQ(sheet.value(row, 5), c.expected) << c.formula;
        ++row;
    }
}

TEST(Formula, EmptyLocalFormulaEmptiesTheCell) {
    Workbook book;
    Worksheet& sheet = *book.ActiveSheet();
    sheet.Cells(1, 1).setValue(5);
    sheet.Cells(1, 1).setFormulaLocal(QStringLiteral(""));
    EXPECT_FALSE(sheet.Cells(1, 1).Value().isValid());
    EXPECT_TRUE(sheet.Cells(1, 1).Formula().isEmpty());
}

}  // namespace
