// The table frame, worksheet names and the saving of printouts.
#include "platform/excel/printing.h"
#include "platform/files/folders.h"
#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace excel;

namespace {

Border border(Worksheet& s, int row, int column, Side side) { return s.styleAt(row, column).borders[side]; }

const Border medium{xlContinuous, xlMedium, xlAutomatic};
const Border thin{xlContinuous, xlThin, xlAutomatic};

TEST(SetRangeBorders, ThreeByFourBlockGetsAMediumFrameThinInsideAndNoDiagonals) {
    Application app;
    app.addWorkbook();
    Worksheet& s = *app.ActiveSheet();
    const Range block = app.Range(app.Cells(2, 2), app.Cells(4, 5));
    block.Borders(xlDiagonalDown).setLineStyle(xlContinuous);  // drawn earlier, to be removed
    block.Borders(xlDiagonalUp).setLineStyle(xlContinuous);
    block.Select();
    SetRangeBorders(app);
    for (int r = 2; r <= 4; ++r)
        for (int c = 2; c <= 5; ++c) {
            EXPECT_EQ(border(s, r, c, SideLeft), c == 2 ? medium : thin) << r << "," << c;
            EXPECT_EQ(border(s, r, c, SideRight), c == 5 ? medium : thin);
            EXPECT_EQ(border(s, r, c, SideTop), r == 2 ? medium : thin);
            EXPECT_EQ(border(s, r, c, SideBottom), r == 4 ? medium : thin);
            EXPECT_FALSE(border(s, r, c, SideDiagonalDown).drawn());
            EXPECT_FALSE(border(s, r, c, SideDiagonalUp).drawn());
        }
    EXPECT_FALSE(border(s, 1, 2, SideBottom).drawn());  // nothing outside the block
    EXPECT_FALSE(border(s, 2, 6, SideLeft).drawn());
}

TEST(SetRangeBorders, SingleCellGetsTheFrameOnlyAndOutlineOnlyLeavesTheInside) {
    Application app;
    app.addWorkbook();
    Worksheet& s = *app.ActiveSheet();
    app.Cells(3, 3).Select();
    SetRangeBorders(app);
    for (Side side : {SideLeft, SideTop, SideBottom, SideRight}) EXPECT_EQ(border(s, 3, 3, side), medium);

    app.Range(app.Cells(6, 1), app.Cells(7, 2)).Select();
    SetRangeBorders(app, true);
    EXPECT_EQ(border(s, 6, 1, SideLeft), medium);
    EXPECT_FALSE(border(s, 6, 1, SideRight).drawn());
    EXPECT_FALSE(border(s, 6, 1, SideBottom).drawn());

    SetRangeBorders(Range());  // no selection: nothing, and no failure
}

TEST(SheetNames, CleanFileNameAndSheetName) {
    QString dish = QStringLiteral("Суп: молочный / с вермишелью");
    EXPECT_EQ(CleanFileName(dish, QString()), QStringLiteral("Суп молочный  с вермишелью"));
    EXPECT_EQ(dish, QStringLiteral("Суп молочный  с вермишелью"));

    QString forty = QString(40, u'Щ');
    const QString suffix = QStringLiteral(" (12)");
    EXPECT_EQ(CleanFileName(forty, suffix), QString(26, u'Щ') + suffix);
    EXPECT_EQ(forty.size(), 26);

    QString starred = QString(15, u'а') + QStringLiteral("***") + QString(15, u'б');  // 33 before cleaning
    EXPECT_EQ(CleanFileName(starred, QString()).size(), 30);

    QString bracketed = QStringLiteral("Меню [1]\\?");
    EXPECT_EQ(CleanFileName(bracketed, QString()), QStringLiteral("Меню [1]"));

    EXPECT_EQ(SheetName(QString(31, u'ж')), QString(31, u'ж'));
    EXPECT_EQ(SheetName(QString(32, u'ж')), QString(31, u'ж'));
}

TEST(SaveDocument, TakesTheFirstFreeNumberInDocumentsAndNeverOpensUnderTests) {
    test::TempDir dir;
    files::setProgramFolder(dir.path());
    ASSERT_FALSE(files::desktopOpeningEnabled());
    Workbook book;
    const QString base = QStringLiteral("Документ Приход №5 от 01.02.2024");
    const QString first = saveDocument(book, base);
    const QString second = saveDocument(book, base);
    const QString third = saveDocument(book, base);
    EXPECT_EQ(first, dir.file(QStringLiteral("Документы/") + base + QStringLiteral(".xlsx")));
    EXPECT_EQ(second, dir.file(QStringLiteral("Документы/") + base + QStringLiteral(" (1).xlsx")));
    EXPECT_EQ(third, dir.file(QStringLiteral("Документы/") + base + QStringLiteral(" (2).xlsx")));
    EXPECT_TRUE(QFile::exists(third));
    EXPECT_EQ(book.fullName(), third);
    showDocument(third);  // a no-op while desktop opening is off
    EXPECT_EQ(templatePath(QStringLiteral("Документ Заказ")), dir.file(QStringLiteral("Шаблоны/Документ Заказ.xlsx")));
    files::setProgramFolder(QString());
}

}  // namespace
