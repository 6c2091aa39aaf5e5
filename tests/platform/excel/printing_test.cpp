// The table frame, worksheet names and the saving of printouts.
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/folders.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>

using namespace excel;

namespace {

Border border(Worksheet& s, int row, int column, Side side) { return s.styleAt(row, column).borders[side]; }

const Border medium{xlContinuous, xlMedium, xlAutomatic};
const Border thin{xlContinuous, xlThin, xlAutomatic};

// The lines a reader wraps a turned text to at its words along a cell `along` points tall: each
// line's printed length with the room it keeps at its ends, two points and more at a large size (a
// name of 22 points in one line of 264 wrapped in a row 3,4 points longer, and held it in one 4,2
// points longer).
// And the lines its columns `across` points wide hold at its size.
int turnedReaderLines(const QString& text, const FontStyle& font, double along) {
    constexpr double kEndsRoom = 2, kEndsRoomOfSize = 0.16;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int lines = 1;
    QString line;
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && textPoints(longer, font) + std::max(kEndsRoom, font.size * kEndsRoomOfSize) > along) {
            ++lines;
            line = word;
        } else {
            line = longer;
        }
    }
    return lines;
}
int turnedLinesAcross(double across, double size) {
    constexpr double kLinePitch = 1.25;
    return std::max(1, int(across / (size * kLinePitch)));
}

// A name of `fewest`..`most` words drawn from `words`, turned and wrapped in the first cell at a
// size drawn between `smallest` and `largest` halves of a point, bold or not; returns its size.
double drawTurnedName(Worksheet& s, const std::function<int(int, int)>& between, const QStringList& words, int fewest, int most,
                      int smallest, int largest) {
    QStringList name;
    for (int w = between(fewest, most); w > 0; --w) name << words[between(0, int(words.size()) - 1)];
    s.setValue(1, 1, name.join(u' '));
    const double size = between(smallest, largest) / 2.0;
    s.applyStyle({1, 1, 1, 1}, [&](Style& st) {
        st.orientation = 90;
        st.wrapText = true;
        st.font.size = size;
        st.font.bold = between(0, 1);
    });
    return size;
}

// The lines of `size` points a reader sets a turned text in across column `column`: as it lays the
// column out, by the standard digit's real width, its lines the type's size apart.
int readerTurnedLines(const Worksheet& s, int column, double size, int lastColumn = 0) {
    double across = 0;
    for (int c = column; c <= std::max(column, lastColumn); ++c)
        across += (s.columnWidth(c).value_or(Worksheet::kDefaultColumnWidth) * standardDigitPixels() + 5) * 0.75;
    return std::max(1, int(across / size));
}

// Draws `draws` sheets: each a fresh sheet handed to `draw` with a source of whole numbers between
// two bounds, seeded by `seed`; a failure names the seed and the draw that replay it.
void forEachDrawnSheet(unsigned seed, int draws, const std::function<void(Worksheet&, const std::function<int(int, int)>&)>& draw) {
    std::mt19937 random(seed);
    const std::function<int(int, int)> between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int n = 0; n < draws; ++n) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", draw " << n);
        Workbook book;
        draw(*book.ActiveSheet(), between);
    }
}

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
    app.Cells(7, 1).Borders(xlEdgeRight).setWeight(xlThick);  // an inside line drawn before stays
    SetRangeBorders(app, true);
    EXPECT_EQ(border(s, 6, 1, SideLeft), medium);
    EXPECT_FALSE(border(s, 6, 1, SideRight).drawn());
    EXPECT_FALSE(border(s, 6, 1, SideBottom).drawn());
    EXPECT_EQ(border(s, 7, 1, SideRight), (Border{xlContinuous, xlThick, xlAutomatic}));
    EXPECT_EQ(border(s, 7, 2, SideBottom), medium);

    SetRangeBorders(Range());  // no selection: nothing, and no failure
}

TEST(SetRangeBorders, AChangeGivenAlongReachesEveryCellAndEachKeepsItsOwnFormat) {
    // A table row: cells of several formats, one format at several places of the row; each cell
    // ends with its own format, the change and the lines of its place.
    Application app;
    app.addWorkbook();
    Worksheet& s = *app.ActiveSheet();
    const QString formats[] = {QStringLiteral("@"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("@"),
                               QStringLiteral("0.00")};
    for (int c = 1; c <= 5; ++c) s.Cells(2, c).setNumberFormat(formats[c - 1]);
    SetRangeBorders(s.Range(s.Cells(2, 1), s.Cells(2, 6)), false, [](Style& st) {
        st.font.size = 9;
        st.verticalAlignment = xlTop;
    });
    for (int c = 1; c <= 6; ++c) {
        const Style st = s.styleAt(2, c);
        EXPECT_EQ(st.numberFormat, c <= 5 ? formats[c - 1] : QStringLiteral("General")) << c;
        EXPECT_EQ(st.font.size, 9) << c;
        EXPECT_EQ(st.verticalAlignment, xlTop) << c;
        EXPECT_EQ(st.borders[SideLeft], c == 1 ? medium : thin) << c;
        EXPECT_EQ(st.borders[SideRight], c == 6 ? medium : thin) << c;
        EXPECT_EQ(st.borders[SideTop], medium) << c;
        EXPECT_EQ(st.borders[SideBottom], medium) << c;
    }
    EXPECT_EQ(s.styleAt(3, 1), Style{});  // nothing outside the block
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

TEST(CopyTemplateRows, TheCopyKeepsTheTemplatesPageSetupAndMovesItsRepeatedRows) {
    Workbook book;
    Worksheet& tpl = *book.ActiveSheet();
    tpl.Cells(4, 1).setValue(QStringLiteral("Шапка"));
    tpl.Range(tpl.Cells(4, 1), tpl.Cells(5, 2)).Merge();
    tpl.Rows(5).setRowHeight(30);
    tpl.Columns(2).setColumnWidth(41);
    PageSetup& p = tpl.pageSetup();
    p.orientation = xlLandscape;
    p.fitToPage = true;
    p.fitToPagesTall = 0;
    p.leftMargin = 0.3;
    p.printTitleRows = std::make_pair(4, 5);

    Worksheet& sheet = book.addSheet();
    sheet.Columns(1).setColumnWidth(14);  // set by the printout: kept
    sheet.pageSetup().addRowBreak(40);
    copyTemplateRows(tpl, 3, 5, sheet, 10);
    EXPECT_EQ(sheet.text(11, 1), QStringLiteral("Шапка"));
    EXPECT_EQ(sheet.mergeAt(12, 2), (Rect{11, 1, 12, 2}));
    EXPECT_EQ(sheet.rowHeight(12), 30);
    EXPECT_EQ(sheet.columnWidth(2), 41);
    EXPECT_EQ(sheet.columnWidth(1), 14);
    const PageSetup& copied = sheet.pageSetup();
    EXPECT_EQ(copied.orientation, xlLandscape);
    EXPECT_TRUE(copied.fitToPage);
    EXPECT_EQ(copied.fitToPagesWide, 1);
    EXPECT_EQ(copied.fitToPagesTall, 0);
    EXPECT_DOUBLE_EQ(copied.leftMargin, 0.3);
    EXPECT_EQ(copied.printTitleRows, std::make_pair(11, 12));
    EXPECT_EQ(copied.rowBreaks, std::vector<int>{40});

    // Rows without the repeated ones leave the sheet's own.
    Worksheet& other = book.addSheet();
    other.pageSetup().printTitleRows = std::make_pair(1, 2);
    copyTemplateRows(tpl, 1, 3, other, 1);
    EXPECT_EQ(other.pageSetup().printTitleRows, std::make_pair(1, 2));
    EXPECT_EQ(other.pageSetup().orientation, xlLandscape);
}

TEST(RowBreaks, MoveWithInsertedAndDeletedRowsAndGoWithTheirRow) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (const int row : {20, 10, 10, 1, 30}) s.pageSetup().addRowBreak(row);
    EXPECT_EQ(s.pageSetup().rowBreaks, (std::vector<int>{10, 20, 30}));  // sorted, once, never row 1
    s.insertRows(5, 2);
    EXPECT_EQ(s.pageSetup().rowBreaks, (std::vector<int>{12, 22, 32}));
    s.deleteRows(22, 1);
    EXPECT_EQ(s.pageSetup().rowBreaks, (std::vector<int>{12, 31}));
}

// A portrait A4 page at full size holds 48 rows of the standard height. Rows are filled and cells
// merged over the blocks of each case: a block that runs over a page's end starts the next
// page, one that fits stays, one taller than a page is left to break, and the form's own breaks and
// repeated rows count. A block that would leave a third of a page empty, or the page's heading
// alone, or whose move would take a page down that the rows parted anywhere would not, is parted
// where the page ends, keeping whole the areas within it (all of them, else the smallest one cut)
// where that takes no page either.
TEST(KeepMergedBlocksWhole, BreaksBeforeABlockThatWouldRunOverThePagesEnd) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> blocks;
        std::function<void(PageSetup&)> setup;
        std::vector<int> breaks;
        int rows = 150;
    };
    const auto none = [](PageSetup&) {};
    const std::vector<Case> cases = {
        {"over the first page's end", {{10, 12}, {45, 50}, {60, 63}}, none, {45}},
        {"a block ending on the page's last row", {{46, 48}}, none, {}},
        {"a sheet that fits one page", {{1, 3}, {20, 30}, {44, 48}}, none, {}, 48},
        {"a block taller than a page, a block within it", {{40, 100}, {46, 50}}, none, {46}},
        {"blocks sharing a row are one", {{44, 47}, {47, 50}}, none, {44}},
        {"the form's own break starts the page", {{45, 50}, {75, 78}}, [](PageSetup& p) { p.addRowBreak(30); }, {30, 75}},
        {"the repeated rows take room on the later pages",
         {{92, 95}},
         [](PageSetup& p) { p.printTitleRows = std::make_pair(1, 2); },
         {92}},
        {"a smaller scale, more rows a page", {{45, 50}, {94, 98}}, [](PageSetup& p) { p.zoom = 50; }, {94}},
        {"a block that would leave a third of a page empty is parted at its end", {{30, 60}}, none, {49}},
        {"one under the heading is parted before a smaller area it would cut",
         {{11, 50}, {47, 49}},
         [](PageSetup& p) { p.printTitleRows = std::make_pair(9, 10); },
         {47}},
        // 141 rows take three pages parted anywhere.
        {"a block whose move would take a fourth page is parted at the page's end", {{45, 52}}, none, {49}, 141},
        {"parted, it keeps the smallest area cut whole where all of them would take a page",
         {{30, 70}, {41, 60}, {46, 52}},
         none,
         {46},
         141},
        // Rows 41-52 moved whole would leave room on page 2 that rows laid freely after them fill,
        // but block 80-95, kept whole, then moves whole too and the rows take a fourth page: parted
        // at the first page's end, they take three.
        {"a block moved whole only where the rest laid by the same rules takes no page more",
         {{41, 52}, {80, 95}},
         [](PageSetup& p) { p.rowBlocks = {{80, 95}}; },
         {49},
         130},
        {"fitted to one page tall", {{45, 50}},
         [](PageSetup& p) {
             p.fitToPage = true;
             p.fitToPagesTall = 1;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= c.rows; ++r) s.setValue(r, 1, r);
        int n = 0;  // blocks in turn in columns 2 to 4, so that blocks may share rows
        for (const auto& [top, bottom] : c.blocks) {
            const int column = 2 + n++ % 3;
            s.merge({top, column, bottom, column});
        }
        ASSERT_EQ(s.merges().size(), c.blocks.size());
        c.setup(s.pageSetup());
        keepMergedBlocksWhole(s);
        EXPECT_EQ(s.pageSetup().rowBreaks, c.breaks);
    }
}

// A caption merged down over more rows than a page holds is parted at each page's break, every part
// holding it: a reader would print it on one page at most, centred on the whole area.
TEST(KeepMergedBlocksWhole, ACaptionMergedOverABreakShowsOnEveryPageOfItsRows) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int r = 1; r <= 120; ++r) s.setValue(r, 3, r);
    s.merge({30, 2, 100, 2});
    s.setValue(30, 2, QStringLiteral("Обед"));
    s.pageSetup().columnBreaks = {5};  // spread across pages: every break written
    keepMergedBlocksWhole(s);
    ASSERT_EQ(s.pageSetup().rowBreaks, (std::vector<int>{49, 97}));
    for (const Rect& part : {Rect{30, 2, 48, 2}, Rect{49, 2, 96, 2}, Rect{97, 2, 100, 2}}) {
        EXPECT_EQ(s.mergeAt(part.top, 2), part);
        EXPECT_EQ(s.text(part.top, 2), QStringLiteral("Обед"));
    }
}

// A text parted at a page's break shows only in the parts as tall as it needs: a turned caption
// runs along its rows and needs its longest word, never broken inside in a short part; a figure in
// large type needs its line, which a short part (one row at a page's end) would clip. The first
// part is the text's own cell: a figure there keeps its value for the formulas that read it,
// hidden where it does not show.
TEST(KeepMergedBlocksWhole, APartedTextShowsOnlyInPartsTallEnoughForIt) {
    const QVariant caption = QStringLiteral("Витаминизированный"), figure = 6.547;
    constexpr double kLargeType = 20;  // a line of it is taller than a row of the standard height
    const auto turned = [](Style& st) { st.orientation = 90; };
    const auto large = [&](Style& st) { st.font.size = kLargeType; };
    const struct {
        const char* name;
        QVariant value;
        std::function<void(Style&)> look;
        Rect merged;
        std::vector<Rect> shown, empty;
    } cases[] = {
        {"a caption's short last part", caption, turned, {30, 2, 100, 2}, {{30, 2, 48, 2}, {49, 2, 96, 2}}, {{97, 2, 100, 2}}},
        {"a caption's short first and last parts", caption, turned, {46, 2, 100, 2}, {{49, 2, 96, 2}},
         {{46, 2, 48, 2}, {97, 2, 100, 2}}},
        {"a figure's short last part", figure, large, {46, 2, 97, 2}, {{46, 2, 48, 2}, {49, 2, 96, 2}}, {{97, 2, 97, 2}}},
        {"a figure's short first part", figure, large, {48, 2, 100, 2}, {{49, 2, 96, 2}, {97, 2, 100, 2}}, {{48, 2, 48, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 120; ++r) s.setValue(r, 3, r);
        s.merge(c.merged);
        s.setValue(c.merged.top, 2, c.value);
        s.applyStyle({c.merged.top, 2, c.merged.top, 2}, c.look);
        s.setFormula(1, 4, QStringLiteral("=B%1").arg(c.merged.top));
        s.pageSetup().columnBreaks = {5};  // spread across pages: every break written
        keepMergedBlocksWhole(s);
        ASSERT_EQ(s.pageSetup().rowBreaks, (std::vector<int>{49, 97}));
        for (const Rect& part : c.shown) {
            EXPECT_EQ(s.mergeAt(part.top, 2).value_or(Rect{part.top, 2, part.top, 2}), part);
            EXPECT_FALSE(s.text(part.top, 2).isEmpty()) << part.top;
        }
        for (const Rect& part : c.empty) {
            EXPECT_EQ(s.mergeAt(part.top, 2).value_or(Rect{part.top, 2, part.top, 2}), part);
            EXPECT_TRUE(s.text(part.top, 2).isEmpty()) << part.top;
        }
        if (c.value == figure) {
            EXPECT_EQ(s.value(1, 4), figure);
        }
    }
}

// A block of two rows at a page's end, on a sheet of three full pages: moved whole it would take a
// fourth, so it is parted there, each part showing its text or figure, unless a row alone does not
// hold it: a figure's line of type, or a name wrapped in its column to three lines (a product's
// name over its two rows). A part would clip it, or leave the product's first row on a page with
// no name: the block moves whole. A figure computed over the rows (a product's sum) is written once,
// not in each part: it stays in the part above, which must hold its line, the part below left empty
// (a copy would count twice in the totals), or its block moves whole.
TEST(KeepMergedBlocksWhole, ABlockIsPartedOnlyWhereEachPartHoldsItsTextWhole) {
    const struct {
        const char* name;
        QVariant value;
        double size;
        std::vector<int> breaks;
        QString formula;
    } cases[] = {
        {"a figure", 6.547, 8, {49}, {}},
        {"a figure in large type", 6.547, 20, {48}, {}},
        {"a name of one line", QStringLiteral("Суп"), 8, {49}, {}},
        {"a name of three lines", QStringLiteral("Бутерброд с яичными клецками"), 8, {48}, {}},
        {"a figure computed", QVariant(), 8, {49}, QStringLiteral("=A1+A2")},
        {"a figure computed in large type", QVariant(), 20, {48}, QStringLiteral("=A1+A2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 144; ++r) s.setValue(r, 1, r);
        s.merge({48, 2, 49, 2});
        if (c.formula.isEmpty())
            s.setValue(48, 2, c.value);
        else
            s.setFormula(48, 2, c.formula);
        s.applyStyle({48, 2, 48, 2}, [&](Style& st) {
            st.font.size = c.size;
            st.wrapText = true;
        });
        keepMergedBlocksWhole(s);
        EXPECT_EQ(s.pageSetup().rowBreaks, c.breaks);
        if (c.formula.isEmpty() || c.breaks != std::vector<int>{49}) continue;
        EXPECT_FALSE(s.mergeAt(48, 2));
        EXPECT_EQ(s.cell(48, 2)->formula, c.formula);
        EXPECT_FALSE(s.cell(49, 2) && (s.cell(49, 2)->hasContent() || !s.cell(49, 2)->formula.isEmpty()));
    }
}

// A turned caption in large bold type (a dish's name) merged down rows that the first page's end
// (row 49 starts the next page) parts, neither part as tall as its longest word: the caption shows
// whole in one part grown to the word, where its page has the room (the first page's spare points,
// or the next page, which then holds fewer rows), or its block moves whole to the next page. The
// other part stays empty, and the reader breaks the pages where they were planned.
TEST(KeepMergedBlocksWhole, ATurnedCaptionShowsWholeInThePartItIsGivenOrMovesWhole) {
    const QString vitamins = QStringLiteral("Витаминизированный"), longer = QStringLiteral("Человеконенавистничество");
    const struct {
        const char* name;
        QString word;
        Rect caption;
        int rows;
        Rect shown;
        int firstBreak;
    } cases[] = {
        {"the first part grows in its page's spare points", vitamins, {33, 2, 52, 2}, 100, {33, 2, 48, 2}, 49},
        {"the next page gives the second part its room", longer, {30, 2, 60, 2}, 100, {49, 2, 60, 2}, 49},
        {"moved whole where giving the room would take a page", vitamins, {34, 2, 52, 2}, 144, {34, 2, 52, 2}, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= c.rows; ++r) s.setValue(r, 1, r);
        s.merge(c.caption);
        s.setValue(c.caption.top, 2, c.word);
        s.applyStyle({c.caption.top, 2, c.caption.top, 2}, [](Style& st) {
            st.orientation = 90;
            st.font.size = 25;
            st.font.bold = true;
        });
        const double need = longestWordPoints(c.word, s.styleAt(c.caption.top, 2).font);
        const auto points = [&](int first, int last) {
            double sum = 0;
            for (int r = first; r <= last; ++r) sum += rowPoints(s, r);
            return sum;
        };
        ASSERT_LT(points(c.caption.top, 48), need);
        ASSERT_LT(points(49, c.caption.bottom), need);
        s.pageSetup().columnBreaks = {5};  // spread across pages: every break written
        keepMergedBlocksWhole(s);
        const std::vector<int>& breaks = s.pageSetup().rowBreaks;
        ASSERT_FALSE(breaks.empty());
        EXPECT_EQ(breaks.front(), c.firstBreak);
        EXPECT_EQ(s.mergeAt(c.shown.top, 2), c.shown);
        EXPECT_EQ(s.text(c.shown.top, 2), c.word);
        EXPECT_GE(points(c.shown.top, c.shown.bottom), need);
        for (int r = c.caption.top; r <= c.caption.bottom; ++r)
            if (r != c.shown.top) {
                EXPECT_TRUE(s.text(r, 2).isEmpty()) << r;
            }
        EXPECT_EQ(readerRowBreaks(s), breaks);
    }
}

namespace {

// A sheet numbered down its first column for `rows` rows, `text` turned upwards in the merged
// `area`, styled further by `style`.
void turnedCaptionUnderNumberedRows(Worksheet& s, int rows, const Rect& area, const QString& text, const std::function<void(Style&)>& style) {
    for (int r = 1; r <= rows; ++r) s.setValue(r, 1, r);
    s.merge(area);
    s.setValue(area.top, area.left, text);
    s.applyStyle({area.top, area.left, area.top, area.left}, [&](Style& st) {
        st.orientation = 90;
        style(st);
    });
}

}  // namespace

// A dish's name turned over rows 40 to 58, wrapped in the two lines its column holds, is parted by
// the page that starts at row 49: neither part holds it in two lines, nor grows to that with the
// pages as they are (the first page has 13 points to spare), and a part as tall as its longest
// word alone wraps it in more lines than the column holds, its end clipped. Its words are shared
// between the parts in their order instead, each holding its own in two lines.
TEST(KeepMergedBlocksWhole, ATurnedNameNoPartHoldsIsSharedBetweenThePartsAtItsWords) {
    const QString name = QStringLiteral("Блюдо 24 Компот говядины витаминизированный и с и");
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    turnedCaptionUnderNumberedRows(s, 90, {40, 2, 58, 2}, name, [](Style& st) {
        st.wrapText = true;
        st.font.size = 20;
    });
    s.setColumnWidth(2, 9);
    s.pageSetup().columnBreaks = {5};  // spread across pages: every break written
    keepMergedBlocksWhole(s);
    const std::vector<int>& breaks = s.pageSetup().rowBreaks;
    ASSERT_EQ(breaks.front(), 49);
    const std::vector<Rect> parts{{40, 2, 48, 2}, {49, 2, 58, 2}};
    QStringList shown;
    for (const Rect& part : parts) {
        EXPECT_EQ(s.mergeAt(part.top, 2), part);
        const QString piece = s.text(part.top, 2);
        EXPECT_FALSE(piece.isEmpty()) << part.top;
        shown << piece;
        // Each piece in no more than two lines along its part.
        double height = 0;
        for (int r = part.top; r <= part.bottom; ++r) height += rowPoints(s, r);
        EXPECT_LE(readerWrappedLines(piece, s.styleAt(part.top, 2).font, (height - 6) / 5.25), 2) << piece.toStdString();
    }
    EXPECT_EQ(shown.join(u' ').toStdString(), name.toStdString());
    EXPECT_EQ(readerRowBreaks(s), breaks);
}

// A page the form itself starts at row 46 parts a dish's name turned over rows 45 to 47, neither
// part as tall as its longest word, the first page without the room to grow its part: the part on
// the next page grows to the word, and that page holds that much less, the reader breaking it
// where the sheet says. Counted from nought, the next page took its full rows, the part found no
// room to grow, and the name showed broken in a part two rows tall.
TEST(KeepMergedBlocksWhole, APageTheFormStartsInsideATurnedNameHoldsWhatItsPartGrowsBy) {
    const QString word = QStringLiteral("Витаминизированный");
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    const Rect caption{45, 2, 47, 2};
    turnedCaptionUnderNumberedRows(s, 144, caption, word, [](Style& st) {
        st.font.size = 25;
        st.font.bold = true;
    });
    PageSetup& p = s.pageSetup();
    p.rowBreaks = {46};
    p.columnBreaks = {5};  // spread across pages: every break written
    keepMergedBlocksWhole(s);
    ASSERT_FALSE(p.rowBreaks.empty());
    EXPECT_EQ(p.rowBreaks.front(), 46);
    EXPECT_EQ(readerRowBreaks(s), p.rowBreaks);
    const Rect shown{46, 2, 47, 2};
    EXPECT_EQ(s.mergeAt(shown.top, 2), shown);
    EXPECT_EQ(s.text(shown.top, 2), word);
    double points = 0;
    for (int r = shown.top; r <= shown.bottom; ++r) points += rowPoints(s, r);
    EXPECT_GE(points, longestWordPoints(word, s.styleAt(shown.top, 2).font));
    EXPECT_TRUE(s.text(caption.top, 2).isEmpty());
}

// Dishes' names turned over their rows, of drawn words, sizes and column widths, wrapped or not,
// under rows of drawn heights, as the products printout lays its dishes: however the pages part
// them, each part that shows a name is as tall as its longest word, a wrapped one as the lines its
// column holds (shown whole in a part as tall as its longest word, a dish's name printed a line
// over the next column), and the reader starts its pages where the sheet says. A part to grow
// taller than a row may be (409,5 points) shows its name only where it grew: set taller, the row
// keeps its height and the name prints broken.
TEST(KeepMergedBlocksWhole, EveryPartedTurnedNameShowsItsWordsWholeOnAnyDrawnSheet) {
    constexpr unsigned kSeeds[] = {20262, 777};
    constexpr int kDraws = 3000;
    static const QStringList words = {QStringLiteral("Блюдо"),       QStringLiteral("Суп"),
                                      QStringLiteral("сухофруктов"), QStringLiteral("сметанном"),
                                      QStringLiteral("и"),           QStringLiteral("витаминизированный"),
                                      QStringLiteral("10"),          QStringLiteral("Компот")};
    for (const unsigned seed : kSeeds)
        forEachDrawnSheet(seed, kDraws, [&](Worksheet& s, const std::function<int(int, int)>& between) {
            s.setColumnWidth(2, between(5, 14));
            const double across = (*s.columnWidth(2) * 7 + 5) * 0.75;
            const bool wrap = between(0, 1) == 1;
            const double size = between(16, 40) / 2.0;
            int top = 1;
            for (int dish = between(8, 30); dish > 0; --dish) {
                const int rows = between(1, 6);
                QStringList name;
                for (int w = between(1, 4); w > 0; --w) name << words[between(0, int(words.size()) - 1)];
                for (int r = top; r < top + rows; ++r) {
                    s.setValue(r, 1, r);
                    if (between(0, 3) == 0) s.setRowHeight(r, between(15, 60));
                }
                if (rows > 1) s.merge({top, 2, top + rows - 1, 2});
                s.setValue(top, 2, name.join(u' '));
                s.applyStyle({top, 2, top, 2}, [&](Style& st) {
                    st.orientation = 90;
                    st.wrapText = wrap;
                    st.font.size = size;
                });
                top += rows;
            }
            fitTextHeights(s);
            // Each dish's first row with the lines its name takes over its rows as fitted.
            std::map<int, int> fitted;
            for (int r = 1; r < top; ++r)
                if (!s.text(r, 2).isEmpty()) {
                    const Rect dish = s.mergeAt(r, 2).value_or(Rect{r, 2, r, 2});
                    double points = 0;
                    for (int row = dish.top; row <= dish.bottom; ++row) points += rowPoints(s, row);
                    fitted[r] = turnedReaderLines(s.text(r, 2), s.styleAt(r, 2).font, points);
                }
            s.pageSetup().columnBreaks = {5};  // spread across pages: every break written
            keepMergedBlocksWhole(s);
            EXPECT_EQ(readerRowBreaks(s), s.pageSetup().rowBreaks);
            for (int r = 1; r < top; ++r) {
                const QString shown = s.text(r, 2);
                if (shown.isEmpty()) continue;
                const Rect part = s.mergeAt(r, 2).value_or(Rect{r, 2, r, 2});
                double points = 0;
                bool tallest = false;  // a row as tall as a row may be: the part cannot grow for more lines
                for (int row = part.top; row <= part.bottom; ++row) {
                    points += rowPoints(s, row);
                    tallest = tallest || rowPoints(s, row) >= Worksheet::kMaxRowHeight;
                }
                EXPECT_GE(points, longestWordPoints(shown, s.styleAt(r, 2).font)) << "row " << r << " «" << shown.toStdString() << "»";
                // Wrapped, in no more lines than its column holds, nor than its dish's rows as fitted
                // wrap it in: a line more prints over the next column.
                const int held = std::max(turnedLinesAcross(across, size), std::prev(fitted.upper_bound(r))->second);
                if (wrap && !tallest) {
                    EXPECT_LE(turnedReaderLines(shown, s.styleAt(r, 2).font, points), held)
                        << "row " << r << " «" << shown.toStdString() << "» in " << points << " points";
                }
            }
        });
}

// A block of rows the sheet keeps whole (a table's heading with its first row, rows 45 to 52) that
// a page's end would part moves whole to the next page, also where it starts the rows repeated on
// each page: the page it starts then shows them once, as rows, and holds a full page; it keeps
// its rows where rows are inserted above it. The reader's breaks are the saved ones.
TEST(KeepMergedBlocksWhole, ABlockTheSheetKeepsWholeMovesWholeToTheNextPage) {
    const struct {
        const char* name;
        bool repeated;
        int inserted;
        int saved;
        std::vector<int> printed;  // the reader's breaks: 48 rows a page, 45 under the repeated rows
    } cases[] = {
        {"a block", false, 0, 45, {45, 93, 141}},
        {"its rows moved by rows inserted above", false, 2, 47, {47, 95, 143}},
        {"the repeated rows first", true, 0, 45, {45, 93, 138}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 144; ++r) s.setValue(r, 1, r);
        PageSetup& p = s.pageSetup();
        p.rowBlocks.emplace_back(45, 52);
        if (c.repeated) p.printTitleRows = std::pair{45, 47};
        if (c.inserted > 0) s.insertRows(10, c.inserted);
        keepMergedBlocksWhole(s);
        EXPECT_EQ(p.rowBreaks, std::vector<int>{c.saved});
        EXPECT_EQ(readerRowBreaks(s), c.printed);
    }
}

// Repeated rows 47-49 that the first page (48 rows) would part: the page starts at them, and they
// show there once, as rows. A reader given a break among them runs them past the page's end.
TEST(KeepMergedBlocksWhole, TheRepeatedRowsAreNotPartedOnThePageTheyFirstShowOn) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int r = 1; r <= 144; ++r) s.setValue(r, 1, r);
    PageSetup& p = s.pageSetup();
    p.printTitleRows = std::pair{47, 49};
    keepMergedBlocksWhole(s);
    EXPECT_EQ(p.rowBreaks, std::vector<int>{47});
    EXPECT_EQ(readerRowBreaks(s), (std::vector<int>{47, 95, 140}));
}

// A portrait A4 page at full size holds 48 rows of the standard height, a third of it 16.1. A
// table of `rows` rows (in blocks of two where `pairs`), an empty row and nine rows of signatures
// that stay with its last rows: a last page down that would hold a row or two of the table takes
// rows of the page before (whole blocks) until it holds a third of a page of them; one that holds
// that already stays. A caption merged over blocks (a meal over its types, rows 59 to 86) that
// cannot move whole is parted between them, each part showing it.
TEST(KeepMergedBlocksWhole, TheSignaturesPageHoldsAThirdOfAPageOfTheTable) {
    const struct {
        const char* name;
        int rows;
        bool pairs, group;
        std::vector<int> breaks;
    } cases[] = {
        {"one row over", 87, false, false, {49, 71}},
        {"two rows of a block over", 88, true, false, {49, 71}},
        {"a caption over blocks", 88, true, true, {49, 71}},
        {"a third already", 70, false, false, {49}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int closing = c.rows + 2;
        for (int r = 1; r <= closing + 8; ++r)
            if (r != c.rows + 1) s.setValue(r, 3, r);
        if (c.pairs)
            for (int r = 1; r < c.rows; r += 2) s.merge({r, 1, r + 1, 1});
        const QString meal = QStringLiteral("Обед");
        if (c.group) {
            s.merge({59, 2, 86, 2});
            s.setValue(59, 2, meal);
        }
        s.pageSetup().closingRows = std::make_pair(closing, closing + 8);
        keepMergedBlocksWhole(s);
        EXPECT_EQ(s.pageSetup().rowBreaks, c.breaks);
        if (c.group) {
            for (const Rect part : {Rect{59, 2, 70, 2}, Rect{71, 2, 86, 2}}) {
                EXPECT_EQ(s.mergeAt(part.top, 2), part);
                EXPECT_EQ(s.text(part.top, 2), meal);
            }
        }
    }
}

// A page whose next page starts at a block moved whole there holds a third of a page of the table
// as well: the table's last row with the signatures (rows 60 to 99, kept on one page), or a block
// the sheet keeps whole (rows 60 to 99) with the table going on under it, left the second page 11
// rows. Rows of the first page move on until it holds 17; the pages after it stay as they were.
// A first page that ends with the table's heading printed once (rows 44 to 48) and none of its rows
// gives the heading on to the second page, which held 7 rows; under a title of five rows, which
// would print alone, it stays.
TEST(KeepMergedBlocksWhole, APageBeforeABlockMovedWholeHoldsAThirdOfAPageOfTheTable) {
    const struct {
        const char* name;
        int tableEnd, last;
        std::vector<std::pair<int, int>> kept;
        std::optional<std::pair<int, int>> heading;
        std::vector<int> breaks;
    } cases[] = {
        {"the signatures with the last row", 60, 99, {}, {}, {43, 60}},
        {"a block kept whole", 100, 110, {{60, 99}}, {}, {43, 60, 100}},
        {"the heading at the first page's end", 56, 99, {}, std::pair{44, 48}, {44, 56}},
        {"the heading under a title of five rows", 56, 99, {}, std::pair{6, 48}, {49, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= c.last; ++r)
            if (r != c.tableEnd + 1) s.setValue(r, 3, r);
        PageSetup& p = s.pageSetup();
        p.rowBlocks = c.kept;
        p.headingRows = c.heading;
        p.closingRows = std::pair{c.tableEnd + 2, c.last};
        keepMergedBlocksWhole(s);
        EXPECT_EQ(p.rowBreaks, c.breaks);
    }
}

// A title of 20 rows, a repeated heading of 27 (21 to 47) kept with the day's outputs (48 to 50)
// and the first product, products of 5, 5, 3 and 3 rows (51 to 66), and signatures (68 to 75)
// that take the last product with them: the last page down takes products of the page before
// towards a third of a page (7 rows). Where the form names the first product its table's first
// row, the outputs count with the heading: the page before keeps two products, 10 rows, and the
// last takes one; counted as the table's, they let it keep one product and give two. Rows
// inserted above move the table's first row with the rest.
TEST(KeepMergedBlocksWhole, RowsBetweenTheHeadingAndTheTablesFirstCountWithTheHeading) {
    const struct {
        const char* name;
        bool named;
        int inserted;
        std::vector<int> breaks;
    } cases[] = {
        {"the first product named", true, 0, {21, 61}},
        {"rows inserted above", true, 2, {23, 63}},
        {"no first row named", false, 0, {21, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 75; ++r)
            if (r != 67) s.setValue(r, 3, r);
        for (const auto& [first, last] : {std::pair{51, 55}, {56, 60}, {61, 63}, {64, 66}}) {
            s.merge({first, 1, last, 1});
            s.setValue(first, 1, QStringLiteral("Продукт"));
        }
        PageSetup& p = s.pageSetup();
        p.printTitleRows = std::pair{21, 47};
        p.rowBlocks = {{21, 55}};
        p.closingRows = std::pair{68, 75};
        if (c.named) p.tableFirst = 51;
        if (c.inserted > 0) s.insertRows(10, c.inserted);
        keepMergedBlocksWhole(s);
        EXPECT_EQ(p.rowBreaks, c.breaks);
    }
}

// The table's last block (totals under a turned caption, rows 33 to 35) goes with the signatures
// (rows 37 to 56) to the last page, and the page before it holds one row of 120 points, under the
// third of a page it should, while the first page (a title, the repeated heading and one tall row)
// has no row to give. It keeps the totals' first rows instead, the last page the last of them with
// the signatures, and the caption shows whole in one of its parts.
TEST(KeepMergedBlocksWhole, APageBeforeTheClosingBlockTakesTheTablesRowsOfIt) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int r = 1; r <= 56; ++r)
        if (r != 36) s.setValue(r, 3, r);
    s.setRowHeight(31, 200);
    s.setRowHeight(32, 120);
    const QString total = QStringLiteral("Итого");
    s.merge({33, 1, 35, 1});
    s.setValue(33, 1, total);
    s.applyStyle({33, 1, 33, 1}, [](Style& st) { st.orientation = 90; });
    PageSetup& p = s.pageSetup();
    p.printTitleRows = std::pair{11, 30};
    p.closingRows = std::pair{37, 56};
    keepMergedBlocksWhole(s);
    EXPECT_EQ(p.rowBreaks, (std::vector<int>{32, 35}));
    const std::vector<Rect> parts{{33, 1, 34, 1}, {35, 1, 35, 1}};
    EXPECT_EQ(s.mergeAt(33, 1), parts.front());
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [&](const Rect& r) { return s.text(r.top, 1) == total; }), 1);
}

// The table's last block (totals under a turned caption, rows 54 to 60) with the signatures (62 to
// 104) is taller than a page, but its last rows with them are not: the signatures' page takes the
// most of those rows that it holds, on one page across and spread across pages with the
// signatures parted over them, instead of the signatures starting a page of their own under the
// table; the caption is parted there and shows. Spread with the signatures on the first page
// across alone, those rows moved would print on a page of their own on the second: the
// signatures start where they fall.
TEST(KeepMergedBlocksWhole, SignaturesTooTallWithTheTotalsTakeTheirLastRows) {
    const struct {
        const char* name;
        bool spread, partedAcross, withLastRows;
    } cases[] = {
        {"one page across", false, false, true},
        {"parted over the pages across", true, true, true},
        {"on the first page across", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 104; ++r)
            if (r != 61) s.setValue(r, 3, r);
        const QString total = QStringLiteral("Итого");
        s.merge({54, 1, 60, 1});
        s.setValue(54, 1, total);
        s.applyStyle({54, 1, 54, 1}, [](Style& st) { st.orientation = 90; });
        PageSetup& p = s.pageSetup();
        p.closingRows = std::pair{62, 104};
        p.closingTakesLastRows = true;
        if (c.spread) {
            s.setValue(1, 8, 1);
            p.addColumnBreak(5);
        }
        if (c.partedAcross)
            for (int r = 62; r <= 104; ++r) s.setValue(r, 8, r);
        const double page = pageRowPoints(s, printScale(s, 1, c.spread ? 8 : 3));
        keepMergedBlocksWhole(s);
        ASSERT_FALSE(p.rowBreaks.empty());
        const int last = p.rowBreaks.back();
        if (!c.withLastRows) {
            EXPECT_GT(last, 61);
            continue;
        }
        EXPECT_GT(last, 54);
        EXPECT_LE(last, 60);
        EXPECT_LE(rowsPoints(s, last, 104), page);
        EXPECT_GT(rowsPoints(s, last - 1, 104), page);  // the most rows that fit
        const std::vector<Rect> parts{{54, 1, last - 1, 1}, {last, 1, 60, 1}};
        EXPECT_EQ(s.mergeAt(last, 1), parts.back());
        EXPECT_GE(std::count_if(parts.begin(), parts.end(), [&](const Rect& r) { return s.text(r.top, 1) == total; }), 1);
    }
}

// Signatures taller than a page (five blocks of 12 rows, rows 42 to 101, under a table of 40 rows
// and an empty row) are parted between their blocks: the first stays with the table's last row,
// so that the page they start on holds rows of the table, where that takes no page more, and as
// many of them as its room leaves towards a third of a page (11 rows). Spread across pages, that
// row moved would take a page in every band: the signatures start where they fall.
TEST(KeepMergedBlocksWhole, TheSignaturesTallerThanAPageStartWithTheTablesLastRow) {
    const struct {
        const char* name;
        bool spread;
        std::vector<int> breaks;
    } cases[] = {
        {"one page across", false, {30, 78}},
        {"spread across pages", true, {42, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 101; ++r)
            if (r != 41) s.setValue(r, 1, r);
        PageSetup& p = s.pageSetup();
        p.closingRows = std::pair{42, 101};
        for (int r = 42; r <= 101; r += 12) p.rowBlocks.emplace_back(r, r + 11);
        if (c.spread) {
            s.setValue(1, 8, 1);
            p.addColumnBreak(5);
        }
        keepMergedBlocksWhole(s);
        EXPECT_EQ(p.rowBreaks, c.breaks);
    }
}

// Signatures nearly a page tall, each signatory a block the sheet keeps whole, under a table that
// fills most of the first page: the last page, which takes rows of the page before to hold more,
// starts at a signatory, never inside one.
TEST(KeepMergedBlocksWhole, TheLastPageTakesWholeSignatoriesOnly) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int r = 1; r <= 89; ++r)
        if (r != 40) s.setValue(r, 3, r);
    PageSetup& p = s.pageSetup();
    p.closingRows = std::pair{41, 89};
    for (int r = 41; r <= 86; r += 3) p.rowBlocks.emplace_back(r, r + 2);
    keepMergedBlocksWhole(s);
    ASSERT_FALSE(p.rowBreaks.empty());
    for (const int at : p.rowBreaks) {
        const bool inside = std::any_of(p.rowBlocks.begin(), p.rowBlocks.end(),
                                        [&](const std::pair<int, int>& b) { return b.first < at && at <= b.second; });
        EXPECT_FALSE(inside) << "a page starts at row " << at;
    }
}

// Five signatories of ten rows (rows 67 to 116, more than a page) under a table whose second page
// holds 17 rows, about the third of a page it must keep: no row of the table can move on to the
// signatures' last page, so the three signatories under the table's last rows stay there rather
// than moving on to a page of signatures alone.
TEST(KeepMergedBlocksWhole, SignatoriesStayWithTheTableWhereNoTableRowCanMoveOn) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int r = 1; r <= 116; ++r)
        if (r != 66) s.setValue(r, 3, r);
    PageSetup& p = s.pageSetup();
    p.closingRows = std::pair{67, 116};
    for (int r = 67; r <= 116; r += 10) p.rowBlocks.emplace_back(r, r + 9);
    keepMergedBlocksWhole(s);
    EXPECT_EQ(p.rowBreaks, (std::vector<int>{49, 97}));
}

// Rows above the table fill most of the first page, whose table rows (32 to 50) are more than a
// third of a page; the last page holds nine of them and two signatories. Rows of the first page
// move on until the last page holds a third of a page of the table: the first page, under the
// form's own rows, need keep only a row of it, where a later page would keep a third.
TEST(KeepMergedBlocksWhole, TheFirstPageGivesTheLastAThirdOfThePageOfTheTable) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int r = 1; r <= 80; ++r)
        if (r != 60) s.setValue(r, 3, r);
    PageSetup& p = s.pageSetup();
    p.printTitleRows = std::pair{30, 31};
    p.closingRows = std::pair{61, 80};
    p.rowBlocks = {{61, 70}, {71, 80}};
    keepMergedBlocksWhole(s);
    ASSERT_EQ(p.rowBreaks.size(), 1u);
    const int last = p.rowBreaks.front();
    EXPECT_GT(last, 32);  // the first page keeps a row of the table
    EXPECT_GE((60 - last) * Worksheet::kDefaultRowHeight, pageRowPoints(s, printScale(s, 1, 3)) / 3 - 0.5);
}

// Rows above the table fill most of the first page (48 rows), which ends two rows under the
// table's heading (rows 45-46, kept whole with the first row); the last page holds 12 rows of the
// table and the signatures, under the third of a page (16 rows) it should. Rows of the first page
// move on, but the first page keeps a row of the table under its heading, whether the heading
// repeats or prints once: a heading printed once is no row of the table.
TEST(KeepMergedBlocksWhole, TheFirstPageKeepsARowUnderAHeadingPrintedOnce) {
    for (const bool repeated : {true, false}) {
        SCOPED_TRACE(repeated ? "repeated" : "printed once");
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 71; ++r)
            if (r != 61) s.setValue(r, 3, r);
        PageSetup& p = s.pageSetup();
        (repeated ? p.printTitleRows : p.headingRows) = std::pair{45, 46};
        p.rowBlocks = {{45, 47}};
        p.closingRows = std::pair{62, 71};
        keepMergedBlocksWhole(s);
        EXPECT_EQ(p.rowBreaks, std::vector<int>{48});
    }
}

// The table's heading printed once (rows 30-60) runs over the first page's end (row 49 starts the
// next), a caption of large type merged down all its rows (a total column's, wrapped word by word
// in its narrow column) too tall for the part under the page's end. Moved whole, the heading would
// take a page down more: where the sheet lets it, it is parted there, the caption shown in the
// part above that holds its lines and the part below left empty, as no part of the table's own
// rows would be. A heading that runs over the next page too (to row 100) is not parted: its rows
// would print alone on that page whatever it parts.
TEST(KeepMergedBlocksWhole, AHeadingPrintedOnceIsPartedWhereOnePartHoldsItsCaption) {
    const QString caption = QStringLiteral("Отпуск продуктов питания со склада детям на день по меню");
    constexpr double kSize = 20, kWidth = 12;
    const struct {
        const char* name;
        bool heading, lets;
        std::vector<int> breaks;
        int headingLast = 60;
    } cases[] = {
        {"a heading printed once", true, true, {49, 97}},
        {"a heading the sheet keeps whole", true, false, {30, 78}},
        {"rows of the table", false, true, {30, 78}},
        {"a heading over a page of its rows alone", true, true, {30, 78}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 120; ++r) s.setValue(r, 1, r);
        s.setColumnWidth(2, kWidth);
        s.merge({30, 2, 60, 2});
        s.setValue(30, 2, caption);
        s.applyStyle({30, 2, 30, 2}, [&](Style& st) {
            st.font.size = kSize;
            st.wrapText = true;
        });
        // Its lines fit the 19 rows above the page's end, not the 12 under it.
        const double lines = wrappedLines(caption, s.styleAt(30, 2).font, kWidth) * kSize * 1.15;
        ASSERT_GT(lines, rowsPoints(s, 49, 60));
        ASSERT_LE(lines, rowsPoints(s, 30, 48));
        if (c.heading) s.pageSetup().headingRows = std::pair{30, c.headingLast};
        s.pageSetup().headingPartedAtCaptions = c.lets;
        s.pageSetup().columnBreaks = {5};  // spread across pages: every break written
        keepMergedBlocksWhole(s);
        EXPECT_EQ(s.pageSetup().rowBreaks, c.breaks);
        if (c.breaks.front() != 49) continue;
        EXPECT_EQ(s.mergeAt(30, 2), std::optional<Rect>({30, 2, 48, 2}));
        EXPECT_EQ(s.text(30, 2), caption);
        EXPECT_EQ(s.mergeAt(49, 2), std::optional<Rect>({49, 2, 60, 2}));
        EXPECT_TRUE(s.text(49, 2).isEmpty());
    }
}

// A table of one row (34) under its repeated heading (31-33), kept with it, and signatures to
// row 77: from the heading on, they take 47 rows, more than a later page leaves under the heading
// (45) but no more than a page that starts at the heading and shows it once as rows. They start
// the second page together; the first holds the form's title alone rather than the table without
// its signatures.
TEST(KeepMergedBlocksWhole, AClosingBlockFromTheRepeatedRowsStartsAPageOfItsOwn) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int r = 1; r <= 77; ++r)
        if (r != 35) s.setValue(r, 3, r);
    PageSetup& p = s.pageSetup();
    p.printTitleRows = std::pair{31, 33};
    p.rowBlocks = {{31, 34}};
    p.closingRows = std::pair{36, 77};
    keepMergedBlocksWhole(s);
    EXPECT_EQ(p.rowBreaks, std::vector<int>{31});
}

// A heading of ten rows repeated on every page, a table, and five signatories of eight rows
// (more than a page under the heading). Under a table to row 80, the repeated heading leaves the
// last signatory a page of its own, the fourth: where the sheet lets the heading print once, it
// does, in three pages, the last with the table's last rows over the signatories; else it stays
// repeated. Under a table to row 60, the repeated heading leaves the last two signatories a page
// of their own, the third, where printed once the heading lets them all go with the table's last
// row, in as many pages: one page wide, it prints once; spread across pages, it stays repeated,
// the table's last rows moved taking a page in every band where the signatories take one in the
// first alone. Nine signatories, the repeated heading leaves them pages alone that the heading
// printed once leaves one, in a page fewer: it prints once though that one stays alone; eleven,
// where printed once it leaves them no fewer in fewer pages: it stays repeated. The page the
// signatories start on takes rows of the table from the page before towards a third of a page,
// as many as its room leaves.
TEST(KeepMergedBlocksWhole, AHeadingPrintsOnceWhereRepeatedItLeavesTheSignaturesAlone) {
    const struct {
        int tableEnd;
        bool once;  // the sheet lets the heading print once
        std::vector<int> breaks;
        bool repeated;
        int signatories = 5;
        bool across = false;  // spread over two pages across
    } cases[] = {
        {80, true, {49, 74}, false},
        {80, false, {49, 76, 114}, true},
        {60, true, {43, 60}, false},
        {60, true, {48, 86}, true, 5, true},
        {60, true, {46, 94}, false, 9},
        {60, true, {48, 86, 118}, true, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tableEnd) + (c.once ? ", may print once" : "") + (c.across ? ", across" : ""));
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int top = c.tableEnd + 2, last = top + 8 * c.signatories - 1;
        for (int r = 1; r <= last; ++r)
            if (r != c.tableEnd + 1) s.setValue(r, 3, r);
        PageSetup& p = s.pageSetup();
        if (c.across) {
            constexpr int kSecondBand = 20;
            s.setValue(1, kSecondBand + 1, 1);
            p.addColumnBreak(kSecondBand);
        }
        p.printTitleRows = std::pair{1, 10};
        p.closingRows = std::pair{top, last};
        for (int r = top; r <= last; r += 8) p.rowBlocks.emplace_back(r, r + 7);
        p.headingOnceForClosing = c.once;
        keepMergedBlocksWhole(s);
        EXPECT_EQ(p.rowBreaks, c.breaks);
        EXPECT_EQ(p.printTitleRows.has_value(), c.repeated);
        if (!c.repeated) {
            EXPECT_EQ(p.headingRows, (std::pair{1, 10}));
        }
    }
}

// The wide form's page: landscape, fitted to a page wide, its first `titles` columns repeated.
void wideFormPage(PageSetup& p, int titles) {
    p.orientation = xlLandscape;
    p.leftMargin = p.rightMargin = 0.4;
    p.fitToPage = true;
    p.fitToPagesWide = 1;
    p.fitToPagesTall = 0;
    p.printTitleColumns = std::make_pair(1, titles);
}

// A date cell narrower than its date takes in the empty cells to its right, and stops at one that
// holds something; one wide enough stays as it is.
// A form of three leading columns (12 characters, repeated) and `blocks` blocks of three columns
// (6 characters), in 8-point type, `rows` rows of the standard height, fitted to one landscape
// page wide. Returns its last column.
int wideForm(Worksheet& s, int blocks, int rows) {
    const int last = 3 + 3 * blocks;
    for (int c = 1; c <= last; ++c) {
        s.setColumnWidth(c, c <= 3 ? 12 : 6);
        s.setValue(1, c, c);
    }
    for (int r = 2; r <= rows; ++r) s.setValue(r, 1, r);
    s.applyStyle({1, 1, rows, last}, [](Style& st) { st.font.size = 8; });
    PageSetup& p = s.pageSetup();
    wideFormPage(p, 3);
    for (int b = 0; b < blocks; ++b) p.columnBlocks.emplace_back(4 + 3 * b, 6 + 3 * b);
    return last;
}

// The form of a row: read at 6 points while few blocks, spread over pages side by side when many.
TEST(FitReadably, AWideFormSpreadsItsColumnsInWholeBlocksAtAReadableScale) {
    for (const int blocks : {3, 15, 30, 43}) {
        SCOPED_TRACE(blocks);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int last = wideForm(s, blocks, 1);
        PageSetup& p = s.pageSetup();
        const PageSetup before = p;
        fitReadably(s);
        if (blocks == 3) {
            EXPECT_TRUE(p == before);  // narrow: still one page wide
            continue;
        }
        EXPECT_FALSE(p.fitToPage);
        EXPECT_GE(p.zoom * 8, 600);
        EXPECT_LE(p.zoom, 100);
        ASSERT_FALSE(p.columnBreaks.empty());
        // Each page starts a block, and its columns, the repeated ones with them, fit its width;
        // the later pages share the blocks evenly, none a block short of another or more.
        const double printable = (11.69 - 0.8) * 72 / (p.zoom / 100.0) / 0.75;
        std::vector<int> starts = p.columnBreaks;
        starts.push_back(last + 1);
        int from = 1;
        std::vector<int> laterBlocks;
        for (const int start : starts) {
            EXPECT_EQ((start - 4) % 3, 0) << start;
            const double titles = from == 1 ? 0 : 3 * (12 * standardDigitPixels() + 5);
            double pixels = titles;
            for (int c = from; c < start; ++c) pixels += s.columnWidth(c).value_or(0) * standardDigitPixels() + 5;
            EXPECT_LE(pixels, printable) << from;
            if (from > 1) laterBlocks.push_back((start - from) / 3);
            from = start;
        }
        ASSERT_GE(laterBlocks.size(), 2u);
        const auto [fewest, most] = std::minmax_element(laterBlocks.begin(), laterBlocks.end());
        EXPECT_LE(*most - *fewest, 1);
    }
}

// The wide form's columns from the fourth kept together `size` at a time.
void blocksOf(Worksheet& s, int last, int size) {
    std::vector<std::pair<int, int>>& blocks = s.pageSetup().columnBlocks;
    blocks.clear();
    for (int c = 4; c <= last; c += size) blocks.emplace_back(c, std::min(last, c + size - 1));
}

// Columns first..last of the sheet in pixels at full size.
double pixelsOf(const Worksheet& s, int first, int last) {
    double sum = 0;
    for (int c = first; c <= last; ++c) sum += s.columnWidth(c).value_or(0) * standardDigitPixels() + 5;
    return sum;
}

// The pages across the units of columns take on pages of `page` pixels, the three title columns
// repeated on each later one: a unit where it fits, else on the next page.
int pagesAcross(const Worksheet& s, const std::vector<std::pair<int, int>>& units, double page) {
    int pages = 1;
    double used = pixelsOf(s, 1, 3);
    for (const auto& [first, last] : units) {
        if (used + pixelsOf(s, first, last) > page) {
            ++pages;
            used = pixelsOf(s, 1, 3);
        }
        used += pixelsOf(s, first, last);
    }
    return pages;
}

// Blocks of eight columns, 15 of them: kept whole they leave most of a block empty on each page
// across and take two pages across more than their columns laid one by one; the form then prints
// on the pages its columns need, a page ending before a block, or parting one where the page is
// full. Four blocks take no page more whole and stay whole.
TEST(FitReadably, ABlockIsPartedWhereWholeBlocksTakeAPageAcrossMore) {
    for (const auto& [twelves, parted] : {std::pair{10, true}, {4, false}}) {
        SCOPED_TRACE(twelves);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int last = wideForm(s, 4 * twelves, 1);
        constexpr int kSize = 8;
        blocksOf(s, last, kSize);
        fitReadably(s);
        const PageSetup& p = s.pageSetup();
        const double page = (11.69 - 0.8) * 72 * kBandMargin / (p.zoom / 100.0) / 0.75;
        std::vector<std::pair<int, int>> columns;
        for (int c = 4; c <= last; ++c) columns.emplace_back(c, c);
        const int whole = pagesAcross(s, p.columnBlocks, page), needed = pagesAcross(s, columns, page);
        ASSERT_EQ(whole > needed, parted) << whole << " whole, " << needed << " one by one";
        EXPECT_EQ(int(p.columnBreaks.size()) + 1, needed);
        std::vector<int> starts = p.columnBreaks;
        starts.push_back(last + 1);
        int from = 4;
        for (const int start : starts) {
            const double band = pixelsOf(s, 1, 3) + pixelsOf(s, from, start - 1);
            EXPECT_LE(band, page) << from;
            if (start <= last && (start - 4) % kSize != 0) {
                EXPECT_TRUE(parted) << start;
                EXPECT_GT(band + pixelsOf(s, start, start), page) << "parted at " << start << " with room left";
            }
            from = start;
        }
    }
}

// Blocks of eight columns after a wide first one (38 characters), kept whole a page across more
// than their columns one by one, on a sheet whose pages may end after the blocks they hold whole:
// the first page holds two blocks, to the second's end, and ends there, as does every page that
// holds its blocks whole to a block's end. Ended a block early, its room left to the pages after,
// the first page left a later block parted that full pages keep whole (a dish's name over two of
// its three columns printed a line more than its rows held).
TEST(FitReadably, APageFullToABlocksEndKeepsThatBlock) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    const int last = wideForm(s, 35, 1);
    constexpr int kSize = 8, kWideFirst = 38;
    s.setColumnWidth(4, kWideFirst);
    blocksOf(s, last, kSize);
    s.pageSetup().fullBandsForWholeBlocks = true;
    fitReadably(s);
    const PageSetup& p = s.pageSetup();
    const double page = (11.69 - 0.8) * 72 * kBandMargin / (p.zoom / 100.0) / 0.75;
    std::vector<std::pair<int, int>> columns;
    for (int c = 4; c <= last; ++c) columns.emplace_back(c, c);
    ASSERT_GT(pagesAcross(s, p.columnBlocks, page), pagesAcross(s, columns, page));
    EXPECT_EQ(int(p.columnBreaks.size()) + 1, pagesAcross(s, columns, page));
    int from = 4;
    for (const int start : p.columnBreaks) {
        const double band = pixelsOf(s, 1, 3) + pixelsOf(s, from, start - 1);
        if ((start - 4) % kSize == 0) {
            EXPECT_GT(band + pixelsOf(s, start, std::min(last, start + kSize - 1)), page) << "ended before the block at " << start;
        }
        from = start;
    }
}

// A block of columns that the first page cannot hold beside the repeated columns and a column
// before them (20 characters) but a later page holds beside the repeated ones (three columns of 52
// characters) starts there all the same, parted where the page ends, in as many pages across:
// moved on whole, it left the first page the repeated columns alone, no column of its own.
TEST(FitReadably, TheFirstPageHoldsAColumnPastTheRepeatedOnes) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    wideForm(s, 1, 1);
    s.pageSetup().printTitleColumns = std::pair{2, 3};
    s.setColumnWidth(1, 20);
    for (int c = 4; c <= 6; ++c) s.setColumnWidth(c, 52);
    fitReadably(s);
    const PageSetup& p = s.pageSetup();
    ASSERT_FALSE(p.columnBreaks.empty());
    EXPECT_GT(p.columnBreaks.front(), 4);
    EXPECT_EQ(p.columnBreaks.size(), 1u);
}

// A form that would rather part a block than take a band more (the cook's copy) takes, of the
// readable scales (79 % down to 75 % for 8-point type), one where its columns laid one by one need
// the fewest bands, and prints on that many; the form that keeps its blocks whole chooses its scale
// by whole blocks, as before, and may take a band more.
TEST(FitReadably, AFormThatPartsBlocksForABandFewerTakesTheScaleThatSavesIt) {
    constexpr int kSize = 8;
    bool savedABand = false;
    for (int n = 2; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const auto bandsAt = [&](bool fewer) {
            Workbook book;
            Worksheet& s = *book.ActiveSheet();
            blocksOf(s, wideForm(s, 8 * n, 1), kSize);
            s.pageSetup().fewerBandsOverWholeBlocks = fewer;
            fitReadably(s);
            return int(s.pageSetup().columnBreaks.size()) + 1;
        };
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int last = wideForm(s, 8 * n, 1);
        std::vector<std::pair<int, int>> columns;
        for (int c = 4; c <= last; ++c) columns.emplace_back(c, c);
        int fewest = std::numeric_limits<int>::max();
        for (int zoom = 75; zoom <= 79; ++zoom)
            fewest = std::min(fewest, pagesAcross(s, columns, (11.69 - 0.8) * 72 * kBandMargin / (zoom / 100.0) / 0.75));
        const int parting = bandsAt(true), keeping = bandsAt(false);
        EXPECT_EQ(parting, fewest);
        EXPECT_LE(parting, keeping);
        savedABand = savedABand || parting < keeping;
    }
    EXPECT_TRUE(savedABand);
}

// A form that parts its blocks for a band fewer, its title columns taking most of a page, a legend
// of its signatures running over more columns than a later band holds beside them: a reader parts
// that run where the page ends, and the breaks saved are the ones it makes.
TEST(FitReadably, ASignaturesTextWiderThanALaterBandIsPartedWhereThePageEnds) {
    const QString legend = QStringLiteral("(фамилия, имя, отчество и расшифровка подписи заведующего хозяйством дошкольного учреждения)");
    bool wider = false;
    for (const double titles : {36.0, 42.0, 46.0}) {
        SCOPED_TRACE(titles);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int last = wideForm(s, 8, 3);
        PageSetup& p = s.pageSetup();
        p.fewerBandsOverWholeBlocks = true;
        p.closingRows = std::pair{3, 3};
        for (int c = 1; c <= 3; ++c) s.setColumnWidth(c, titles);
        constexpr int kLegendColumn = 12;
        for (int c = kLegendColumn; c <= last; ++c) s.setValue(3, c, QVariant());
        s.setValue(3, kLegendColumn, legend);
        fitReadably(s);
        ASSERT_FALSE(p.columnBreaks.empty());
        EXPECT_EQ(readerColumnBreaks(s), p.columnBreaks);
        const double page = (11.69 - 0.8) * 72 * kBandMargin / (p.zoom / 100.0) / 0.75;
        const double legendPixels = textWidthInCharacters(legend, s.styleAt(3, kLegendColumn).font) * 7;
        wider = wider || pixelsOf(s, 1, 3) + legendPixels > page;
    }
    EXPECT_TRUE(wider);
}

// Title columns taking more than three quarters of a page: a later band holds no more than the
// page beside them, however narrow that leaves it (a column alone where none fits), and the
// breaks saved are the ones a reader makes. Laid as though a quarter of the page were left, a band ran past the page's edge.
TEST(FitReadably, ALaterBandHoldsWhatThePageLeavesBesideWideTitleColumns) {
    for (const double titles : {50.0, 55.0, 58.0}) {
        SCOPED_TRACE(titles);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int last = wideForm(s, 8, 1);
        for (int c = 1; c <= 3; ++c) s.setColumnWidth(c, titles);
        fitReadably(s);
        const PageSetup& p = s.pageSetup();
        ASSERT_FALSE(p.columnBreaks.empty());
        const double page = (11.69 - 0.8) * 72 * kBandMargin / (p.zoom / 100.0) / 0.75;
        ASSERT_GT(pixelsOf(s, 1, 3), page * 3 / 4);
        EXPECT_EQ(readerColumnBreaks(s), p.columnBreaks);
        for (size_t b = 0; b < p.columnBreaks.size(); ++b) {
            const int end = b + 1 < p.columnBreaks.size() ? p.columnBreaks[b + 1] - 1 : last;
            // A column wider than the room left takes a band of its own.
            if (end > p.columnBreaks[b]) {
                EXPECT_LE(pixelsOf(s, 1, 3) + pixelsOf(s, p.columnBreaks[b], end), page + 1e-6) << p.columnBreaks[b];
            }
        }
    }
}

// The bands a sheet's columns need at the least: as many as fitReadably lays where its columns
// are free of blocks, beside repeated columns of any width; no more where whole blocks take a band
// more; one for a sheet still fitted to a page's width.
TEST(BandsNeeded, AreTheFewestAnyLayingOfTheColumnsTakes) {
    for (const auto& [blocks, titles, free] : {std::tuple{15, 12.0, true}, {15, 55.0, true}, {30, 40.0, true}, {15, 12.0, false},
                                              {43, 12.0, false}}) {
        SCOPED_TRACE(std::to_string(blocks) + " blocks, titles " + std::to_string(titles) + (free ? ", free" : ""));
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        wideForm(s, blocks, 1);
        PageSetup& p = s.pageSetup();
        if (free) p.columnBlocks.clear();
        for (int c = 1; c <= 3; ++c) s.setColumnWidth(c, titles);
        EXPECT_EQ(bandsNeeded(s), 1);
        fitReadably(s);
        ASSERT_FALSE(p.columnBreaks.empty());
        if (free) {
            EXPECT_EQ(bandsNeeded(s), int(p.columnBreaks.size()) + 1);
        } else {
            EXPECT_LE(bandsNeeded(s), int(p.columnBreaks.size()) + 1);
        }
    }
}

// The wide form of `blocks` blocks in one row of 6-point type, chosen so: the sheet spreads at
// full size, its columns free of blocks. Returns the last column.
int chosenSixPointForm(Worksheet& s, int blocks) {
    const int last = wideForm(s, blocks, 1);
    PageSetup& p = s.pageSetup();
    p.columnBlocks.clear();
    p.typeAsChosen = true;
    s.applyStyle({1, 1, 1, last}, [](Style& st) { st.font.size = 6; });
    return last;
}

// Pages across that their columns fill to within a hair over the band's share of the page hold
// them, and a reader makes the same breaks; a few hundredths of a pixel over, a page across ends a
// column earlier. Measured to the ten-thousandth of a pixel, 18 dish columns of OKUD 0,0004 pixels
// over their room took a page across more than their widths need.
TEST(FitReadably, ABandFilledWithinAHairOfItsPageHoldsItsColumns) {
    constexpr int kPerBand = 18, kBands = 3;
    constexpr double kColumn = 5.43, kTitle = 11;
    for (const auto& [over, bands] : {std::pair{0.0004, kBands}, {0.005, kBands}, {0.05, kBands + 1}}) {
        SCOPED_TRACE(over);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int last = chosenSixPointForm(s, kPerBand * kBands / 3);
        PageSetup& p = s.pageSetup();
        for (int c = 4; c <= last; ++c) s.setColumnWidth(c, kColumn);
        // The title columns take what leaves kPerBand columns `over` pixels more than their room.
        const double page = (11.69 - 0.8) * 72 * kBandMargin / 0.75, digit = standardDigitPixels();
        s.setColumnWidth(1, kTitle);
        s.setColumnWidth(2, kTitle);
        const double third = page - pixelsOf(s, 4, 3 + kPerBand) + over - pixelsOf(s, 1, 2);
        s.setColumnWidth(3, (third - 5) / digit);
        fitReadably(s);
        EXPECT_EQ(p.zoom, 100);
        EXPECT_EQ(int(p.columnBreaks.size()) + 1, bands);
        EXPECT_EQ(readerColumnBreaks(s), p.columnBreaks);
    }
}

// A band takes the wider of its two measures summed over its columns (their digits, and the
// reader's scaled pixels), never each column's wider: narrow repeated columns, wider by the
// reader's measure, beside wide ones, wider by their digits, fill each page across to within a
// hair by their digits and hold their columns; a hair over, each page ends a column earlier.
TEST(FitReadably, NarrowTitlesBesideWideColumnsFillABandByTheWiderMeasureOfTheirSum) {
    constexpr int kPerBand = 10, kBands = 3;
    constexpr double kNarrow = 1, kWide = 10.43;
    for (const auto& [spare, bands] : {std::pair{0.1, kBands}, {-0.1, kBands + 1}}) {
        SCOPED_TRACE(spare);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int last = chosenSixPointForm(s, kPerBand * kBands / 3);
        PageSetup& p = s.pageSetup();
        for (int c = 4; c <= last; ++c) s.setColumnWidth(c, kWide);
        s.setColumnWidth(1, kNarrow);
        s.setColumnWidth(2, kNarrow);
        const double page = (11.69 - 0.8) * 72 * kBandMargin / 0.75, digit = standardDigitPixels();
        const double third = page - pixelsOf(s, 4, 3 + kPerBand) - pixelsOf(s, 1, 2) - spare;
        s.setColumnWidth(3, (third - 5) / digit);
        fitReadably(s);
        EXPECT_EQ(p.zoom, 100);
        EXPECT_EQ(int(p.columnBreaks.size()) + 1, bands);
        EXPECT_EQ(readerColumnBreaks(s), p.columnBreaks);
    }
}

// The wide form with a row of figures merged over pairs of its columns from the fourth, set in
// 8-point type and aligned right: `figure` in each. Returns the last column.
int figuresInPairs(Worksheet& s, int pairs, double figure) {
    const int last = wideForm(s, 0, 2);
    s.pageSetup().columnBlocks.clear();
    for (int c = last + 1; c <= last + 2 * pairs; c += 2) {
        s.setColumnWidth(c, 6);
        s.setColumnWidth(c + 1, 6);
        s.merge({2, c, 2, c + 1});
        s.setValue(2, c, figure);
        s.applyStyle({1, c, 2, c + 1}, [](Style& st) {
            st.font.size = 8;
            st.horizontalAlignment = xlRight;
        });
    }
    return last + 2 * pairs;
}

// The wide form with `figure` over a drawn number of pairs of columns (figuresInPairs), each pair
// given drawn widths, the second at most `secondWidest` characters, and kept whole, as OKUD's
// expense pairs are. Rows 1..smallRows are set in 5-point type, which prints at its size: the
// sheet at full size, its bands laid by the widths alone.
struct DrawnPairs {
    int last;                               // the last column
    std::vector<std::pair<int, int>> pairs;
};
DrawnPairs smallTypePairs(Worksheet& s, std::mt19937& random, double figure, int smallRows, int secondWidest) {
    constexpr double kSmallType = 5;
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    DrawnPairs drawn{figuresInPairs(s, between(10, 40), figure), {}};
    s.applyStyle({1, 1, smallRows, drawn.last}, [](Style& st) { st.font.size = kSmallType; });
    s.pageSetup().typeAsChosen = true;
    for (int c = 4; c <= drawn.last; c += 2) {
        s.setColumnWidth(c, between(3, 9));
        s.setColumnWidth(c + 1, between(3, secondWidest));
        s.pageSetup().columnBlocks.emplace_back(c, c + 1);
        drawn.pairs.emplace_back(c, c + 1);
    }
    return drawn;
}

// Pairs of columns under figures, no block kept whole: a band ends where its page is full, also
// between a pair's columns. There it ends after the pair, or before it, where the figure's line
// is wider than the pair's second column and a page across would print it cut; the bands as
// many as with figures the second column holds, whose breaks stay where the page ends.
TEST(FitReadably, ABandEndsBetweenAPairsColumnsOnlyWhereItsFigureClearsTheEdge) {
    bool partedAPair = false;
    for (int pairs = 40; pairs <= 48; ++pairs) {
        SCOPED_TRACE(pairs);
        const auto breaksWith = [&](double figure) {
            Workbook book;
            Worksheet& s = *book.ActiveSheet();
            figuresInPairs(s, pairs, figure);
            fitReadably(s);
            return s.pageSetup().columnBreaks;
        };
        const std::vector<int> narrow = breaksWith(7), wide = breaksWith(1234567.25);
        ASSERT_FALSE(narrow.empty());
        EXPECT_EQ(wide.size(), narrow.size());
        for (const int at : wide) EXPECT_EQ(at % 2, 0) << "a band ends inside the pair of columns " << at - 1 << "-" << at;
        partedAPair = partedAPair || std::any_of(narrow.begin(), narrow.end(), [](int at) { return at % 2 == 1; });
    }
    EXPECT_TRUE(partedAPair);
}

// Pairs of columns of drawn widths under figures wider than either column, each pair a block, as
// OKUD's expense pairs are: laid one by one the columns may take a band fewer than the pairs whole,
// but only by a break inside a pair, which prints its figure cut. The bands are as many as the
// pairs whole take, and each starts at a pair. The type is set small, as the user may set it,
// so that no scale is chosen to save the band instead.
TEST(FitReadably, APairUnderAFigureIsNeverPartedForABandFewer) {
    constexpr unsigned kSeed = 20241;
    constexpr int kDraws = 40;
    constexpr int kNarrowerThanTheFigure = 7;  // characters: the figure's line crosses into the first column
    constexpr int kFiguresAtTheirType = 1;     // the figures' row keeps its 8 points, wider than the pairs
    std::mt19937 random(kSeed);
    bool looseSavedABand = false;
    for (int draw = 0; draw < kDraws; ++draw) {
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const auto [last, whole] = smallTypePairs(s, random, 123456789.25, kFiguresAtTheirType, kNarrowerThanTheFigure);
        SCOPED_TRACE(testing::Message() << "seed " << kSeed << ", draw " << draw << ", " << whole.size() << " pairs");
        std::vector<std::pair<int, int>> loose;
        for (int c = 4; c <= last; ++c) loose.emplace_back(c, c);
        fitReadably(s);
        const PageSetup& p = s.pageSetup();
        for (const int at : p.columnBreaks) EXPECT_EQ(at % 2, 0) << "a band ends inside the pair of columns " << at - 1 << "-" << at;
        const double page = (11.69 - 0.8) * 72 * kBandMargin / (p.zoom / 100.0) / 0.75;
        EXPECT_EQ(int(p.columnBreaks.size()) + 1, pagesAcross(s, whole, page));
        looseSavedABand = looseSavedABand || pagesAcross(s, loose, page) < pagesAcross(s, whole, page);
    }
    EXPECT_TRUE(looseSavedABand);
}

// Pairs of columns of drawn widths, each a block, as OKUD's expense pairs are, under a figure that
// stands wholly in the pair's second column: a break inside a pair prints it whole, on the page
// after its cell's. A pair is parted only where kept whole the pairs take a band more, and only
// where the pages on either side hold columns past it, so that each holds figures of its own:
// OKUD of 23 dishes kept such a pair whole and took 14 pages across for 13.
TEST(FitReadably, APairWhoseFigureStandsInItsSecondColumnIsPartedForABandFewer) {
    constexpr unsigned kSeed = 20262;
    constexpr int kDraws = 40;
    constexpr double kNarrowFigure = 7;  // its line at 5 points well within the narrowest column
    constexpr int kFiguresSmall = 2;     // the figures' row in the small type too
    constexpr int kWidestColumn = 9;
    std::mt19937 random(kSeed);
    bool parted = false;
    for (int draw = 0; draw < kDraws; ++draw) {
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const auto [last, whole] = smallTypePairs(s, random, kNarrowFigure, kFiguresSmall, kWidestColumn);
        SCOPED_TRACE(testing::Message() << "seed " << kSeed << ", draw " << draw << ", " << whole.size() << " pairs");
        fitReadably(s);
        const PageSetup& p = s.pageSetup();
        const std::vector<int>& breaks = p.columnBreaks;
        const double page = (11.69 - 0.8) * 72 * kBandMargin / (p.zoom / 100.0) / 0.75;
        const int wholeBands = pagesAcross(s, whole, page);
        bool inside = false;
        for (size_t k = 0; k < breaks.size(); ++k) {
            const int at = breaks[k];
            if (at % 2 == 0) continue;  // between pairs
            inside = true;
            const int before = k > 0 ? breaks[k - 1] : 1, after = k + 1 < breaks.size() ? breaks[k + 1] : last + 1;
            EXPECT_LT(before, at - 1) << "the page before the pair " << at - 1 << "-" << at << " holds its first column alone";
            EXPECT_GT(after, at + 1) << "the page after the pair " << at - 1 << "-" << at << " holds its second column alone";
        }
        if (inside) EXPECT_LT(int(breaks.size()) + 1, wholeBands);
        else EXPECT_EQ(int(breaks.size()) + 1, wholeBands);
        parted = parted || inside;
    }
    EXPECT_TRUE(parted);
}

// Blocks of three columns of drawn widths, then pairs under figures wider than either column, each
// block and pair kept whole where that takes no band more, as OKUD's dishes and expense pairs
// are. Where the blocks whole take more bands, a band ends at a block's start only where the
// columns after it, each alone but the pairs whole, still fit the bands left: counted each column
// alone, the pairs took a band more than that count gave them. The bands are as many as the
// columns alone and the pairs whole take, and none ends inside a pair.
TEST(FitReadably, BlocksPartedForABandFewerLeaveThePairsUnderFiguresTheirBands) {
    constexpr unsigned kSeed = 20261;
    constexpr int kDraws = 60;
    constexpr double kSmallType = 5;
    constexpr int kNarrowerThanTheFigure = 4;  // characters: the figure's line at 5 points crosses into the first column
    std::mt19937 random(kSeed);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    bool parted = false;
    for (int draw = 0; draw < kDraws; ++draw) {
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int blocks = between(4, 16), pairs = between(3, 12);
        const int blocksLast = wideForm(s, blocks, 2);
        std::vector<std::pair<int, int>> loose;
        for (int c = 4; c <= blocksLast; ++c) {
            s.setColumnWidth(c, between(8, 24));
            loose.emplace_back(c, c);
        }
        const int last = blocksLast + 2 * pairs;
        for (int c = blocksLast + 1; c <= last; c += 2) {
            s.setColumnWidth(c, between(3, 9));
            s.setColumnWidth(c + 1, between(3, kNarrowerThanTheFigure));
            s.merge({2, c, 2, c + 1});
            s.setValue(2, c, 123456789.25);
            s.applyStyle({2, c, 2, c + 1}, [](Style& st) { st.horizontalAlignment = xlRight; });
            s.pageSetup().columnBlocks.emplace_back(c, c + 1);
            loose.emplace_back(c, c + 1);
        }
        // Type set under 6 points prints at its size: the sheet at full size, its bands laid by
        // the widths alone.
        s.applyStyle({1, 1, 2, last}, [](Style& st) { st.font.size = kSmallType; });
        s.pageSetup().typeAsChosen = true;
        SCOPED_TRACE(testing::Message() << "seed " << kSeed << ", draw " << draw << ", " << blocks << " blocks, " << pairs << " pairs");
        fitReadably(s);
        const PageSetup& p = s.pageSetup();
        for (const int at : p.columnBreaks)
            EXPECT_TRUE(at <= blocksLast || (at - blocksLast) % 2 == 1) << "a band ends inside the pair of columns " << at - 1 << "-" << at;
        const double page = (11.69 - 0.8) * 72 * kBandMargin / (p.zoom / 100.0) / 0.75;
        EXPECT_EQ(int(p.columnBreaks.size()) + 1, pagesAcross(s, loose, page));
        parted = parted || std::any_of(p.columnBreaks.begin(), p.columnBreaks.end(), [&](int at) { return at <= blocksLast && (at - 4) % 3 != 0; });
    }
    EXPECT_TRUE(parted);
}

// The form of 30 blocks, spread over pages side by side at the readable scale (79 %). Its rows fill
// two pages down at type of 6 points (75 %, 43 rows a page) and take a third at 76 % to 79 %: it
// prints at 75 %, its bands as they were.
TEST(FitReadably, AScaleDownToSixPointTypeSavesAPageDownInEveryBand) {
    const auto form = [](int rows) {
        auto book = std::make_unique<Workbook>();
        wideForm(*book->ActiveSheet(), 30, rows);
        fitReadably(*book->ActiveSheet());
        return book;
    };
    const auto oneDown = form(10), twoDown = form(86);
    const PageSetup& readable = oneDown->ActiveSheet()->pageSetup();
    const PageSetup& smaller = twoDown->ActiveSheet()->pageSetup();
    EXPECT_EQ(readable.zoom, 79);
    EXPECT_EQ(smaller.zoom, 75);
    EXPECT_EQ(smaller.columnBreaks, readable.columnBreaks);
    EXPECT_EQ(readerRowBreaks(*twoDown->ActiveSheet()), std::vector<int>{44});
}

// The scale follows the smallest type the form prints: most of its cells set large print large at
// the scale its 8-point texts keep readable; a type set below 6 points prints at its own size, the
// form spread at full size rather than shrunk to one page.
TEST(FitReadably, TheScaleKeepsTheSmallestTypeReadable) {
    // The zoom readable, and the smallest to which it may go down to save a page (type of 6 points).
    const struct {
        double most, smallest;
        int zoom, lowest;
    } cases[] = {{8, 8, 79, 75}, {14, 8, 79, 75}, {25, 8, 79, 75}, {25, 7, 90, 86}, {8, 5, 100, 100}, {3, 3, 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.most) + " " + std::to_string(c.smallest));
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int last = wideForm(s, 30, 10);
        s.applyStyle({2, 1, 10, last}, [&](Style& st) { st.font.size = c.most; });
        s.applyStyle({1, 1, 1, last}, [&](Style& st) { st.font.size = c.smallest; });
        s.pageSetup().typeAsChosen = true;
        fitReadably(s);
        EXPECT_FALSE(s.pageSetup().fitToPage);
        EXPECT_LE(s.pageSetup().zoom, c.zoom);
        EXPECT_GE(s.pageSetup().zoom, c.lowest);
    }
    // A form whose own texts are set that small, with no size chosen, keeps fitting one page wide.
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    const int last = wideForm(s, 30, 10);
    s.applyStyle({2, 1, 10, last}, [&](Style& st) { st.font.size = 8; });
    s.applyStyle({1, 1, 1, last}, [&](Style& st) { st.font.size = 5; });
    fitReadably(s);
    EXPECT_TRUE(s.pageSetup().fitToPage);
}

// The file keeps column widths in whole pixels of the standard digit: a form of narrow columns whose
// widths the save rounds up (1,08 characters kept as 1,14, a band a few percent wider) is laid out
// by the widths read back, so each band of the saved file leaves the page's margin and a reader
// breaks nowhere the form did not.
TEST(SaveDocument, TheBandsAreLaidOutByTheWidthsTheFileKeeps) {
    test::TempDir dir;
    files::setProgramFolder(dir.path());
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    const int last = wideForm(s, 150, 10);
    s.pageSetup().columnBlocks.clear();  // a band ends at any column: as full as the page allows
    for (int c = 4; c <= last; ++c) s.setColumnWidth(c, 1.08);
    EXPECT_DOUBLE_EQ(savedColumnWidth(1.08), 1.14);
    EXPECT_DOUBLE_EQ(savedColumnWidth(1.14), 1.14);
    EXPECT_DOUBLE_EQ(savedColumnWidth(0.5), 0.5);
    const QString path = saveDocument(book, QStringLiteral("Ширины"));
    files::setProgramFolder(QString());
    ASSERT_FALSE(path.isEmpty());
    const auto saved = readXlsx(path);
    ASSERT_NE(saved, nullptr);
    const Worksheet& read = *saved->ActiveSheet();
    EXPECT_DOUBLE_EQ(read.columnWidth(4).value_or(0), 1.14);
    ASSERT_FALSE(read.pageSetup().columnBreaks.empty());
    EXPECT_EQ(readerColumnBreaks(read), read.pageSetup().columnBreaks);
}

// Every width, narrower than a character too (the products printout's leading columns of half a
// character), is read back from the file as the save kept it: else the sheet read back is a few
// pixels narrower, its scale a percent larger, and a reader breaks pages down the save did not.
TEST(SaveDocument, EveryColumnWidthIsReadBackAsTheSaveKeptIt) {
    test::TempDir dir;
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    constexpr int kWidths = 300;  // 0,01 to 3 characters by hundredths
    for (int c = 1; c <= kWidths; ++c) s.setColumnWidth(c, c / 100.0);
    settleColumnWidths(s);
    for (int c = 1; c <= kWidths; ++c) {
        const double kept = s.columnWidth(c).value_or(0);
        EXPECT_DOUBLE_EQ(savedColumnWidth(kept), kept) << c;
    }
    const QString path = dir.path() + QStringLiteral("/widths.xlsx");
    ASSERT_TRUE(book.SaveAs(path));
    const auto saved = readXlsx(path);
    ASSERT_NE(saved, nullptr);
    for (int c = 1; c <= kWidths; ++c)
        EXPECT_DOUBLE_EQ(saved->ActiveSheet()->columnWidth(c).value_or(0), s.columnWidth(c).value_or(0)) << "width " << c / 100.0;
}

// A sheet spread across pages, title columns 1 to 3 (10 characters each): a text merged over
// their edge is parted there, kept left of it where it shows whole there, else (a caption) moved
// right of it; texts on either side, and a sheet that is not spread, stay as they are.
TEST(KeepTextsWithinTitleColumns, ATextMergedOverTheEdgeIsPartedThere) {
    const QString wide = QStringLiteral("Довольствующихсяочень");  // one word wider than a column
    const struct {
        Rect merged;
        QVariant value;
        Rect holder;     // the merged area (or cell) holding the text after
        Rect emptyPart;  // the other part, merged when over two cells or more
    } cases[] = {
        {{1, 2, 2, 5}, QStringLiteral("Плановая стоимость на 1 чел."), {1, 2, 2, 3}, {1, 4, 2, 5}},  // in two lines
        {{3, 3, 4, 6}, wide, {3, 4, 4, 6}, {3, 3, 4, 3}},
        {{5, 3, 5, 5}, 150.76, {5, 3, 5, 3}, {5, 4, 5, 5}},
        // A title over the page, its row one line tall: not squeezed into the title columns.
        {{9, 1, 9, 12}, QStringLiteral("Накопительная ведомость расхода продуктов нарастающим итогом"), {9, 4, 9, 12}, {9, 1, 9, 3}},
    };
    for (const bool spread : {false, true}) {
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int c = 1; c <= 12; ++c) s.setColumnWidth(c, 10);
        s.pageSetup().printTitleColumns = std::pair{1, 3};
        if (spread) s.pageSetup().columnBreaks = {10};
        for (const auto& c : cases) {
            if (!c.merged.singleCell()) s.merge(c.merged);
            s.setValue(c.merged.top, c.merged.left, c.value);
        }
        const Rect inside{7, 1, 7, 3}, outside{8, 4, 8, 6};  // within and right of the title columns
        for (const Rect& m : {inside, outside}) {
            s.merge(m);
            s.setValue(m.top, m.left, wide);
        }
        keepTextsWithinTitleColumns(s);
        EXPECT_EQ(s.mergeAt(7, 1), std::optional<Rect>(inside));
        EXPECT_EQ(s.mergeAt(8, 4), std::optional<Rect>(outside));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.value.toString().toStdString());
            if (!spread) {
                EXPECT_EQ(s.mergeAt(c.merged.top, c.merged.left), std::optional<Rect>(c.merged));
                continue;
            }
            const auto merged = [&](const Rect& r) { return r.right > r.left || r.bottom > r.top ? std::optional<Rect>(r) : std::nullopt; };
            EXPECT_EQ(s.mergeAt(c.holder.top, c.holder.left), merged(c.holder));
            EXPECT_EQ(s.mergeAt(c.emptyPart.top, c.emptyPart.left), merged(c.emptyPart));
            EXPECT_EQ(s.value(c.holder.top, c.holder.left), c.value);
            EXPECT_FALSE(s.value(c.emptyPart.top, c.emptyPart.left).isValid());
        }
    }
}

// The book's sheet of twelve columns 10 characters wide, printed at its own scale.
Worksheet& twelveColumns(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    for (int c = 1; c <= 12; ++c) s.setColumnWidth(c, 10);
    s.pageSetup().fitToPage = false;
    return s;
}

// Twelve columns on landscape pages at full size, the signatures' rows 4–5 ending the form and a
// page across breaking after column 7.
Worksheet& signaturesOverABreak(Workbook& book) {
    Worksheet& s = twelveColumns(book);
    PageSetup& p = s.pageSetup();
    p.zoom = 100;
    p.orientation = xlLandscape;
    p.columnBreaks = {7};
    p.closingRows = std::pair{4, 5};
    return s;
}

// A table's heading too tall to repeat prints once, and is laid out across as a repeated one:
// its captions merged over a column break (a product's name turned up its pair of columns) are
// parted there, each part showing the caption, and the form's heading above it (a field at its
// right end) keeps to the first page across, the breaks those of the heading repeated.
TEST(SplitCaptionsAtBreaks, AHeadingPrintedOnceIsLaidOutAcrossAsARepeatedOne) {
    const QString turned = QStringLiteral("молоко пастеризованное");
    const auto heading = [](PageSetup& p, bool repeated) { (repeated ? p.printTitleRows : p.headingRows) = std::pair{3, 4}; };
    std::vector<int> repeatedBreaks;
    for (const bool repeated : {true, false}) {
        SCOPED_TRACE(repeated ? "repeated" : "printed once");
        Workbook book;
        Worksheet& s = twelveColumns(book);
        heading(s.pageSetup(), repeated);
        s.pageSetup().printTitleColumns = std::pair{1, 3};
        s.pageSetup().columnBreaks = {7};
        s.merge({3, 6, 4, 7});
        s.setValue(3, 6, turned);
        s.applyStyle({3, 6, 3, 6}, [](Style& st) { st.orientation = 90; });
        splitCaptionsAtBreaks(s);
        EXPECT_EQ(s.mergeAt(3, 6), std::optional<Rect>({3, 6, 4, 6}));
        EXPECT_EQ(s.mergeAt(3, 7), std::optional<Rect>({3, 7, 4, 7}));
        EXPECT_EQ(s.value(3, 6).toString(), turned);
        EXPECT_EQ(s.value(3, 7).toString(), turned);

        Workbook wide;
        Worksheet& w = *wide.ActiveSheet();
        const int last = wideForm(w, 30, 6);
        heading(w.pageSetup(), repeated);
        for (int c = 4; c <= last; ++c) {  // the table's figures under the heading, not above it
            w.setValue(6, c, c);
            w.setValue(1, c, QVariant());
        }
        constexpr int kFieldColumn = 24;  // past the first page across of the columns alone
        w.setValue(1, kFieldColumn, QStringLiteral("Коды"));
        fitReadably(w);
        const std::vector<int>& breaks = w.pageSetup().columnBreaks;
        ASSERT_FALSE(breaks.empty());
        EXPECT_GT(breaks.front(), kFieldColumn);
        if (repeated) repeatedBreaks = breaks;
        else EXPECT_EQ(breaks, repeatedBreaks);
    }
}

// A caption of the repeated rows parted at a break, its piece one column too narrow for its word:
// the column widens by whole pixels to a width the file keeps as it is, so that the reader lays
// the band out as it was planned (a width between two the file can keep is read a hair wider).
TEST(SplitCaptionsAtBreaks, APieceWidenedForItsWordKeepsAWidthTheFileHolds) {
    Workbook book;
    Worksheet& s = twelveColumns(book);
    s.pageSetup().printTitleRows = std::pair{3, 4};
    s.pageSetup().columnBreaks = {7};
    const QString word = QStringLiteral("Довольствующиеся");
    s.merge({3, 6, 4, 7});
    s.setValue(3, 6, word);
    ASSERT_GT(textWidthInCharacters(word, s.styleAt(3, 6).font), 11);
    splitCaptionsAtBreaks(s);
    const double width = s.columnWidth(6).value_or(0);
    EXPECT_GT(width, 10);
    EXPECT_DOUBLE_EQ(savedColumnWidth(width), width);
    EXPECT_EQ(s.value(3, 6).toString(), word);
}

// A caption of large type in the repeated rows (96 points, three lines of its type) parted at a
// break: its piece, widened for it, shows it only in a width where its words wrapped one by one
// take no more lines than its rows hold. A long word at a line's end leaves that line short, and
// the estimate from the whole caption's width took a line fewer, which the reader printed cut.
TEST(SplitCaptionsAtBreaks, AWidenedPieceHoldsItsCaptionWrappedWordByWord) {
    constexpr double kSize = 25, kGlyphs = 1.1;
    const QString caption = QStringLiteral("Расход продуктов питания (количество)");
    Workbook book;
    Worksheet& s = twelveColumns(book);
    s.pageSetup().printTitleRows = std::pair{3, 4};
    s.pageSetup().columnBreaks = {7};
    s.pageSetup().orientation = xlLandscape;
    for (const int row : {3, 4}) s.setRowHeight(row, 48);
    s.merge({3, 6, 4, 7});
    s.setValue(3, 6, caption);
    s.applyStyle({3, 6, 3, 6}, [&](Style& st) { st.font.size = kSize; });
    splitCaptionsAtBreaks(s);
    const FontStyle& font = s.styleAt(3, 6).font;
    for (const int column : {6, 7}) {
        SCOPED_TRACE(column);
        const double width = columnsWidth(s, column, column);
        if (s.value(3, column).toString().isEmpty()) continue;
        EXPECT_LE(wordWrappedLines(caption, font, width) * kSize * kGlyphs, rowsPoints(s, 3, 4)) << width;
    }
    EXPECT_EQ(s.value(3, 6).toString(), caption);
}

// The book's sheet of twelve columns, landscape, its rows 3 and 4 repeated and parted across
// before column `at`; a dish's name of the size merged over `area` there, wrapped at its words.
Worksheet& headingPartedAt(Workbook& book, int at, const Rect& area, const QString& name, double size, bool bold = false) {
    Worksheet& s = twelveColumns(book);
    PageSetup& p = s.pageSetup();
    p.printTitleRows = std::pair{3, 4};
    p.columnBreaks = {at};
    p.orientation = xlLandscape;
    s.merge(area);
    s.setValue(area.top, area.left, name);
    s.applyStyle({area.top, area.left, area.top, area.left}, [&](Style& st) {
        st.font.size = size;
        st.font.bold = bold;
        st.wrapText = true;
    });
    return s;
}

// The table's rows firstRow..lastRow under the repeated heading (rows 3 and 4) and a title in rows
// 1 and 2 that leaves the first page, which holds the repeated rows as its own, `slack` points
// beside the heading and the table's first row.
void titleLeaving(Worksheet& s, int firstRow, int lastRow, double slack) {
    for (int row = firstRow; row <= lastRow; ++row) s.setValue(row, 1, row);
    s.setValue(1, 1, QStringLiteral("Меню-требование"));
    const double title = pageRowPoints(s, 1) + rowsPoints(s, 3, 4) - rowsPoints(s, 3, firstRow) - slack;
    for (const int row : {1, 2}) s.setRowHeight(row, title / 2);
}

// Dish names of drawn words and sizes (8 to 25 points) in the repeated rows, merged over four
// columns that the break at column 7 parts, the page across before it drawn from half full to
// full: a piece that shows the name holds its longest word and the lines a reader wraps it in
// within its rows, and one piece at least shows it. A narrow piece at a page's end that no width
// its band allowed held in the heading's lines was kept by the estimate from the name's width,
// which took a line or two fewer than the reader wrapped: the name's first line printed clipped.
TEST(SplitCaptionsAtBreaks, EveryPieceShowingADishNameHoldsItsLinesWithinItsRows) {
    constexpr double kGlyphs = 1.1, kPadding = 1;  // a line's glyphs over its size; a cell's padding
    constexpr int kDraws = 300, kPieceLeft = 5, kBreak = 7, kPieceRight = 8;
    constexpr unsigned kSeed = 1797605692;  // a drawn day whose cook's copy gave a name's piece too few rows
    constexpr double kLandscapeInches = 11.69, kPointsPerInch = 72, kPointsPerPixel = 0.75;
    const QStringList words = {
        QStringLiteral("Блюдо"),    QStringLiteral("Творожные"),       QStringLiteral("с"),            QStringLiteral("яичные"),
        QStringLiteral("Полдник"),  QStringLiteral("Суп"),             QStringLiteral("клецками"),     QStringLiteral("в"),
        QStringLiteral("соусе"),    QStringLiteral("пастеризованное"), QStringLiteral("картофельный"), QStringLiteral("сметанном")};
    std::mt19937 random(kSeed);
    const auto between = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto upTo = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    int kept = 0;
    for (int draw = 0; draw < kDraws; ++draw) {
        QStringList name{QStringLiteral("Блюдо %1").arg(draw % 20 + 1)};
        for (int n = upTo(5) + 1; n > 0; --n) name << words[upTo(int(words.size()))];
        const QString caption = name.join(u' ');
        const double size = std::round(between(8, 25) * 2) / 2;
        const double full = between(0.5, 1);  // how full the columns before the piece leave its page
        Workbook book;
        Worksheet& s = headingPartedAt(book, kBreak, {3, kPieceLeft, 4, kPieceRight}, caption, size, draw % 2 == 0);
        const PageSetup& p = s.pageSetup();
        for (const int column : {kPieceLeft, kPieceLeft + 1, kBreak, kPieceRight}) s.setColumnWidth(column, between(3, 9));
        // The page across in characters of the standard digit, its columns before the piece
        // sharing what the piece and the drawn room leave.
        const double page =
            (kLandscapeInches - p.leftMargin - p.rightMargin) * kPointsPerInch / kPointsPerPixel * kBandMargin / standardDigitPixels();
        const double before = std::max(4.0, (page * full - columnsWidth(s, kPieceLeft, kBreak - 1)) / (kPieceLeft - 1));
        for (int column = 1; column < kPieceLeft; ++column) s.setColumnWidth(column, before);
        for (const int row : {3, 4}) s.setRowHeight(row, between(12, 40));
        splitCaptionsAtBreaks(s);
        SCOPED_TRACE(QStringLiteral("«%1» at %2 points, the page across %3 full").arg(caption).arg(size).arg(full).toStdString());
        const FontStyle& font = s.styleAt(3, kPieceLeft).font;
        bool shown = false;
        for (const auto& [left, right] : {std::pair{kPieceLeft, kBreak - 1}, std::pair{kBreak, kPieceRight}}) {
            if (s.value(3, left).toString().isEmpty()) continue;
            shown = true;
            SCOPED_TRACE(left);
            EXPECT_EQ(s.mergeAt(3, left), std::optional<Rect>({3, left, 4, right}));
            const double width = columnsWidth(s, left, right);
            EXPECT_LE(longestWordWidth(caption, font), width);
            EXPECT_LE(wordWrappedLines(caption, font, width - kPadding) * size * kGlyphs, rowsPoints(s, 3, 4)) << width;
        }
        EXPECT_TRUE(shown);
        kept += s.value(3, kPieceLeft).toString().isEmpty() ? 0 : 1;
    }
    // The draws reach the pieces at a page's end that show the name, not only those left empty.
    EXPECT_GT(kept, kDraws / 4);
}

// A dish's name over a narrow piece at the end of a full page across (form 299's «Блюдо 3
// Творожные с яичные» of 1797605701: two lines by the estimate from its width, three as a reader
// wraps it), under a title that leaves the first page `slack` points beside the heading and the
// table's first row: the heading grows to the name's lines where the first row still fits the
// first page, else keeps its height (a first page of the title alone, the form would lay its
// heading anew in more pages across).
TEST(SplitCaptionsAtBreaks, AHeadingGrowsForAPieceOnlyWhereItsFirstRowKeepsItsPage) {
    constexpr double kSize = 16.5, kHeadingRow = 22.5, kTitleSpare = 5, kRoomy = 150;
    constexpr double kPieceFirst = 11.42578125, kPieceSecond = 14.42578125;  // the piece's columns as the form laid them
    constexpr int kFirstRow = 5, kLastRow = 30, kBreak = 7;
    const QString caption = QStringLiteral("Блюдо 3 Творожные с яичные");
    for (const double slack : {kTitleSpare, kRoomy}) {
        SCOPED_TRACE(slack);
        Workbook book;
        Worksheet& s = headingPartedAt(book, kBreak, {3, 5, 4, 8}, caption, kSize);
        // The columns before the piece fill the page across: the piece cannot widen.
        for (int column = 1; column < 5; ++column) s.setColumnWidth(column, 30);
        for (const auto& [column, width] : {std::pair{5, kPieceFirst}, std::pair{6, kPieceSecond}}) s.setColumnWidth(column, width);
        for (const int row : {3, 4}) s.setRowHeight(row, kHeadingRow);
        titleLeaving(s, kFirstRow, kLastRow, slack);
        const std::vector<int> breaks = readerRowBreaks(s);
        ASSERT_FALSE(breaks.empty());
        ASSERT_GT(breaks.front(), kFirstRow);
        splitCaptionsAtBreaks(s);
        if (slack == kTitleSpare) {
            EXPECT_DOUBLE_EQ(rowsPoints(s, 3, 4), 2 * kHeadingRow);
            continue;
        }
        EXPECT_EQ(s.value(3, 5).toString().toStdString(), caption.toStdString());
        EXPECT_GT(rowsPoints(s, 3, 4), 2 * kHeadingRow);
        EXPECT_GT(readerRowBreaks(s).front(), kFirstRow);
    }
}

// A dish's name over a narrow piece at the end of a full page across, the piece after the break
// too narrow for its longest word, the table's rows filling their last page down: no width and no
// growth within the pages hold it. Form 299's name of 1797696706 (three lines by the estimate
// from its width, four as a reader wraps it, even in its narrower fonts) printed its first line
// clipped: the heading grows to the lines a reader wraps it in, at the cost of a page down, its
// first row still on the first page. A name the narrower fonts wrap within the rows (form 299's of
// 1797605701) prints whole by the estimate: the pages stay.
TEST(SplitCaptionsAtBreaks, AHeadingGrowsAtAPageDownOnlyForAPieceThatWouldPrintClipped) {
    struct Case {
        const char* name;
        double size, headingRow, pieceFirst, pieceSecond;  // the piece's columns as the form laid them
        bool clipped;
    };
    const Case cases[] = {
        {"Блюдо 12 сметанном сметанном сметанном", 18, 35.25, 11.5703125, 14.2890625, true},
        {"Блюдо 3 Творожные с яичные", 16.5, 22.5, 11.42578125, 14.42578125, false},
    };
    constexpr double kTitle = 60, kTableRow = 15;
    constexpr double kGlyphs = 1.1, kPadding = 1;  // a line's glyphs over its size; a cell's padding
    constexpr int kFirstRow = 5, kBreak = 7;
    for (const Case& c : cases) {
        const QString caption = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = headingPartedAt(book, kBreak, {3, 5, 4, 8}, caption, c.size);
        for (int column = 1; column < 5; ++column) s.setColumnWidth(column, 30);
        for (const auto& [column, width] : {std::pair{5, c.pieceFirst}, std::pair{6, c.pieceSecond}}) s.setColumnWidth(column, width);
        for (const int column : {kBreak, 8}) s.setColumnWidth(column, 1);
        for (const int row : {3, 4}) s.setRowHeight(row, c.headingRow);
        s.setValue(1, 1, QStringLiteral("Меню-требование"));
        for (const int row : {1, 2}) s.setRowHeight(row, kTitle / 2);
        // The table's rows up to the last that its second page down holds.
        int last = kFirstRow - 1;
        const auto addRow = [&] {
            ++last;
            s.setValue(last, 1, last);
            s.setRowHeight(last, kTableRow);
        };
        for (addRow(); readerRowBreaks(s).size() < 2;) addRow();
        s.setValue(last, 1, QVariant());
        s.clearRowHeight(last);
        const size_t before = readerRowBreaks(s).size();
        splitCaptionsAtBreaks(s);
        EXPECT_EQ(s.value(3, 5).toString().toStdString(), caption.toStdString());
        EXPECT_GT(readerRowBreaks(s).front(), kFirstRow);
        if (!c.clipped) {
            EXPECT_EQ(readerRowBreaks(s).size(), before);
            EXPECT_DOUBLE_EQ(rowsPoints(s, 3, 4), 2 * c.headingRow);
            continue;
        }
        const FontStyle& font = s.styleAt(3, 5).font;
        EXPECT_LE(wordWrappedLines(caption, font, columnsWidth(s, 5, kBreak - 1) - kPadding) * c.size * kGlyphs, rowsPoints(s, 3, 4));
        EXPECT_GT(readerRowBreaks(s).size(), before);
    }
}

// A caption parted at a break whose piece at the end of a full page across no width holds in the
// heading's lines, nor its rows grown while the table's first row keeps the first page: OKUD's bold
// «Расход продуктов питания (количество)» at 24,5 points took four lines there in rows that hold
// three, its first line clipped, while the piece on the next page across showed it whole. The
// clipped piece is left empty, the heading's rows and the pages down as they were.
TEST(SplitCaptionsAtBreaks, APieceThatWouldPrintClippedIsLeftEmptyWhereAnotherShowsTheCaption) {
    constexpr double kSize = 24.5, kGroupRow = 28.5, kTypeRow = 66, kGlyphs = 1.1;
    constexpr double kClippedPiece = 15.64, kWholePiece = 18.14;  // each of a piece's two columns, as the form laid them
    constexpr int kFirstRow = 5, kLastRow = 30, kBreak = 7, kTitleSpare = 5;
    const QString caption = QStringLiteral("Расход продуктов питания (количество)");
    Workbook book;
    Worksheet& s = headingPartedAt(book, kBreak, {3, 5, 4, 8}, caption, kSize, true);
    for (int column = 1; column < 5; ++column) s.setColumnWidth(column, 30);
    for (const int column : {5, 6}) s.setColumnWidth(column, kClippedPiece);
    for (const int column : {kBreak, 8}) s.setColumnWidth(column, kWholePiece);
    s.setRowHeight(3, kGroupRow);
    s.setRowHeight(4, kTypeRow);
    // The title leaves the first page a few points beside the heading and the table's first row.
    titleLeaving(s, kFirstRow, kLastRow, kTitleSpare);
    const std::vector<int> breaks = readerRowBreaks(s);
    ASSERT_FALSE(breaks.empty());
    ASSERT_GT(breaks.front(), kFirstRow);
    splitCaptionsAtBreaks(s);
    EXPECT_TRUE(s.value(3, 5).toString().isEmpty());
    EXPECT_EQ(s.value(3, kBreak).toString().toStdString(), caption.toStdString());
    const FontStyle& font = s.styleAt(3, kBreak).font;
    EXPECT_LE(wordWrappedLines(caption, font, columnsWidth(s, kBreak, 8)) * kSize * kGlyphs, rowsPoints(s, 3, 4));
    EXPECT_DOUBLE_EQ(rowsPoints(s, 3, 4), kGroupRow + kTypeRow);
    EXPECT_EQ(readerRowBreaks(s), breaks);
}

// A dish's name parted at a break into two one-column pieces, each on a full page across, that
// neither holds in the heading's lines, their rows unable to grow to the lines as the layout counts
// them without taking the table's first row off the first page: form 299's bold name of 22 points
// printed seven lines in each piece in rows of 167,25 points. The rows grow to its lines close set,
// a few points the first page has, and the pages down stay; with no such room, they stay.
TEST(SplitCaptionsAtBreaks, PiecesThatAllPrintClippedGrowToTheirLinesCloseSetWithinThePages) {
    constexpr double kSize = 22, kGroupRow = 33.75, kNameRow = 133.5, kGlyphs = 1.1, kPadding = 1;
    constexpr double kPiece = 24.57, kFull = 120;  // a piece's column as the form laid it; a column filling its page across
    constexpr int kFirstRow = 5, kLastRow = 30, kBreak = 6;
    const QString caption = QStringLiteral("Блюдо 1 запеченная Бутерброд молоко молоко Бутерброд Полдник и");
    for (const double slack : {5.0, 1.0}) {
        SCOPED_TRACE(slack);
        Workbook book;
        Worksheet& s = headingPartedAt(book, kBreak, {3, 5, 4, kBreak}, caption, kSize, true);
        for (int column = 1; column < 5; ++column) s.setColumnWidth(column, 30);
        for (const int column : {5, kBreak}) s.setColumnWidth(column, kPiece);
        s.setColumnWidth(kBreak + 1, kFull);
        s.setValue(kFirstRow, kBreak + 1, 1);
        s.setRowHeight(3, kGroupRow);
        s.setRowHeight(4, kNameRow);
        titleLeaving(s, kFirstRow, kLastRow, slack);
        const std::vector<int> breaks = readerRowBreaks(s);
        ASSERT_FALSE(breaks.empty());
        ASSERT_GT(breaks.front(), kFirstRow);
        splitCaptionsAtBreaks(s);
        EXPECT_EQ(readerRowBreaks(s), breaks);
        for (const int column : {5, kBreak}) {
            SCOPED_TRACE(column);
            EXPECT_EQ(s.value(3, column).toString().toStdString(), caption.toStdString());
            const int lines = wordWrappedLines(caption, s.styleAt(3, column).font, columnsWidth(s, column, column) - kPadding);
            if (slack > 1) EXPECT_LE(lines * kSize * kGlyphs, rowsPoints(s, 3, 4));
            else EXPECT_DOUBLE_EQ(rowsPoints(s, 3, 4), kGroupRow + kNameRow);
        }
    }
}

// The lines a reader sets a turned text in within `along` points of its rows, each line's printed
// length along them and a few points kept at their ends.
int turnedLinesSet(const QString& text, const FontStyle& font, double along) {
    constexpr double kEnds = 2;
    int lines = 1;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && textPoints(longer, font) > along - kEnds) {
            ++lines;
            line = word;
        } else {
            line = longer;
        }
    }
    return lines;
}

// The lines of its type a column of `width` characters holds across, their type's size apart.
int turnedLinesHeldIn(double width, const FontStyle& font) {
    constexpr double kPointsPerPixel = 0.75, kPaddingPixels = 5;
    return std::max(1, int((width * standardDigitPixels() + kPaddingPixels) * kPointsPerPixel / font.size));
}

// A product's name turned up its pair of columns in the repeated rows, the pair parted by the
// break at column 7: its first column, narrow, ends the page across before (products 1797990029:
// «18 Компот Суп Компот Творожные» printed two lines where its piece held one, over the next
// column). Each piece that shows the name holds the lines a reader
// sets it in: widened where its page across has room, else its rows grown where the table's first
// row keeps its page, else left empty while the other piece shows the name, the rows as they were.
TEST(SplitCaptionsAtBreaks, EachPieceShowingATurnedNameHoldsTheLinesAReaderSetsItIn) {
    enum class Fit { Widens, Grows, Empty };
    struct Case {
        const char* what;
        // The width of the columns before the pair; the first page's room beside the heading and
        // the table's first row.
        double before, slack;
        Fit fit;
    };
    const Case cases[] = {
        {"room across", 10, 5, Fit::Widens},
        {"room down", 30, 400, Fit::Grows},
        {"no room", 30, 5, Fit::Empty},
    };
    // The pair's columns as the form laid them, and the rows the wide one holds the name in.
    constexpr double kSize = 20, kNarrow = 6.42578125, kWide = 15.28515625, kHeadingRow = 75;
    constexpr int kFirstRow = 5, kLastRow = 30, kBreak = 7;
    const QString name = QStringLiteral("18 Компот Суп Компот Творожные");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workbook book;
        Worksheet& s = headingPartedAt(book, kBreak, {3, kBreak - 1, 4, kBreak}, name, kSize);
        s.applyStyle({3, kBreak - 1, 3, kBreak - 1}, [](Style& st) { st.orientation = 90; });
        for (int column = 1; column < kBreak - 2; ++column) s.setColumnWidth(column, c.before);
        s.setColumnWidth(kBreak - 1, kNarrow);
        s.setColumnWidth(kBreak, kWide);
        for (const int row : {3, 4}) s.setRowHeight(row, kHeadingRow);
        titleLeaving(s, kFirstRow, kLastRow, c.slack);
        const double rows = rowsPoints(s, 3, 4);
        const std::vector<int> breaks = readerRowBreaks(s);
        ASSERT_FALSE(breaks.empty());
        ASSERT_GT(breaks.front(), kFirstRow);
        const FontStyle& font = s.styleAt(3, kBreak - 1).font;
        ASSERT_GT(turnedLinesSet(name, font, rows), turnedLinesHeldIn(kNarrow, font));
        ASSERT_LE(turnedLinesSet(name, font, rows), turnedLinesHeldIn(kWide, font));
        splitCaptionsAtBreaks(s);
        EXPECT_EQ(s.value(3, kBreak).toString().toStdString(), name.toStdString());
        for (const int column : {kBreak - 1, kBreak}) {
            if (s.value(3, column).toString().isEmpty()) continue;
            SCOPED_TRACE(column);
            EXPECT_LE(turnedLinesSet(name, font, rowsPoints(s, 3, 4)), turnedLinesHeldIn(columnsWidth(s, column, column), font));
        }
        EXPECT_EQ(s.value(3, kBreak - 1).toString().isEmpty(), c.fit == Fit::Empty);
        EXPECT_EQ(columnsWidth(s, kBreak - 1, kBreak - 1) > kNarrow, c.fit == Fit::Widens);
        EXPECT_EQ(rowsPoints(s, 3, 4) > rows, c.fit == Fit::Grows);
        EXPECT_GT(readerRowBreaks(s).front(), kFirstRow);
    }
}

// A product's name turned up its pair of columns in the repeated rows, the pair parted by the
// break at column 7 where neither page across has room to widen its piece nor the first page to
// grow the heading (products 1798040054: «19 Суп яичные запеченная с молоко Компот соусе и из»
// at 25 points printed three lines in each piece, whose columns hold two, the last over the next
// column). Its words are shared between the pieces in their order, each holding the lines a reader
// sets its part in; a name whose rest the second piece cannot hold either stays whole in both. A
// name the pieces share only with a line more in the first is shared so where the first page across
// has the few pixels that line takes, its piece widened within it (products 1797761613: «6 молоко
// Бутерброд и Бутерброд пастеризованное соусе и» at 23 points printed four lines in pieces of one
// and two). The rows and the pages down stay as they were, and the columns where nothing widens.
TEST(SplitCaptionsAtBreaks, ATurnedNameNeitherPieceHoldsSharesItsWordsBetweenThem) {
    struct Case {
        const char* name;
        double firstPageLast;  // the width of the column before the pair: the first page's room
        bool shared, widened;
    };
    // The columns filling each page across but for less than a piece would take to hold a line
    // more, or the first page with room for one.
    constexpr double kFull = 8, kLineMore = 2;
    const Case cases[] = {
        {"19 Суп яичные запеченная с молоко Компот соусе и из", kFull, true, false},
        {"19 Суп яичные запеченная с молоко Компот соусе и из Творожные пастеризованное клецками картофельный", kFull, false, false},
        {"19 Суп яичные запеченная с молоко Компот соусе и из Творожные пастеризованное клецками", kFull, false, false},
        {"19 Суп яичные запеченная с молоко Компот соусе и из Творожные пастеризованное клецками", kLineMore, true, true},
    };
    // Each column of the pair as the form laid it, and the rows the name has.
    constexpr double kSize = 25, kPiece = 8.71, kBefore = 27, kSecondPage = 23.7, kHeadingRow = 127.2;
    constexpr int kFirstRow = 5, kLastRow = 30, kBreak = 7, kSlack = 5;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = headingPartedAt(book, kBreak, {3, kBreak - 1, 4, kBreak}, name, kSize);
        s.applyStyle({3, kBreak - 1, 3, kBreak - 1}, [](Style& st) { st.orientation = 90; });
        for (int column = 1; column < kBreak - 2; ++column) s.setColumnWidth(column, kBefore);
        s.setColumnWidth(kBreak - 2, c.firstPageLast);
        for (const int column : {kBreak - 1, kBreak}) s.setColumnWidth(column, kPiece);
        for (int column = kBreak + 1; column <= 12; ++column) s.setColumnWidth(column, kSecondPage);
        for (const int row : {3, 4}) s.setRowHeight(row, kHeadingRow);
        titleLeaving(s, kFirstRow, kLastRow, kSlack);
        // A figure in the last column: the second page across prints every column up to it.
        s.setValue(kFirstRow, 12, kFirstRow);
        const double rows = rowsPoints(s, 3, 4);
        const std::vector<int> breaks = readerRowBreaks(s);
        ASSERT_FALSE(breaks.empty());
        ASSERT_GT(breaks.front(), kFirstRow);
        const FontStyle& font = s.styleAt(3, kBreak - 1).font;
        ASSERT_GT(turnedLinesSet(name, font, rows), turnedLinesHeldIn(kPiece, font));
        ASSERT_EQ(readerColumnBreaks(s), std::vector<int>{kBreak});
        splitCaptionsAtBreaks(s);
        QStringList shown;
        for (const int column : {kBreak - 1, kBreak}) {
            SCOPED_TRACE(column);
            const QString text = s.value(3, column).toString();
            EXPECT_FALSE(text.isEmpty());
            const double width = *s.columnWidth(column);
            if (c.widened && column == kBreak - 1) {
                EXPECT_GT(width, kPiece);
            } else {
                EXPECT_DOUBLE_EQ(width, kPiece);
            }
            if (c.shared) {
                EXPECT_LE(turnedLinesSet(text, font, rows), turnedLinesHeldIn(width, font));
            } else {
                EXPECT_EQ(text.toStdString(), name.toStdString());
            }
            shown << text;
        }
        if (c.shared) {
            EXPECT_EQ(shown.join(u' ').toStdString(), name.toStdString());
        }
        EXPECT_DOUBLE_EQ(rowsPoints(s, 3, 4), rows);
        EXPECT_EQ(readerRowBreaks(s), breaks);
        EXPECT_EQ(readerColumnBreaks(s), std::vector<int>{kBreak});
    }
}

// A column of a table in the form's heading (rows 1 to 4, above the table's heading in rows 8
// and 9), merged over columns 6 to 8, framed, which the break at column 7 parts: its caption and
// figures end at the break where column 6 shows them (its width grown for a long caption or a
// figure wider than it while its band keeps to its page), the rest left blank and unframed; a
// figure no width its band allows shows, and the table's own rows below the heading, stay as they
// are.
TEST(KeepHeadingFiguresWithinBands, AHeadingColumnPartedAtABreakEndsThereWhereItsPartShowsIt) {
    const QString longCaption = QStringLiteral("Стоимость по меню-требованию на 1 чел.");
    constexpr double kFullBand = 16;  // columns 1 to 5 so wide that their band has no room left
    const struct {
        QString caption;
        QVariant figure;
        bool narrowed;
        bool widened;
        double before = 10;  // the width of columns 1 to 5
    } cases[] = {
        {QStringLiteral("Код"), 15, true, false},
        {longCaption, 0.0, true, true},
        {QStringLiteral("Код"), 123456789012.5, true, true},
        {QStringLiteral("Код"), 123456789012.5, false, false, kFullBand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " " + c.figure.toString().toStdString() + " " + std::to_string(c.before));
        Workbook book;
        Worksheet& s = twelveColumns(book);
        for (int column = 1; column <= 5; ++column) s.setColumnWidth(column, c.before);
        PageSetup& p = s.pageSetup();
        p.printTitleColumns = std::pair{1, 3};
        p.printTitleRows = std::pair{8, 9};
        p.columnBreaks = {7};
        s.merge({1, 6, 2, 8});
        s.setValue(1, 6, c.caption);
        for (const int row : {3, 10}) {
            s.merge({row, 6, row, 8});
            s.setValue(row, 6, c.figure);
        }
        s.merge({4, 6, 4, 8});
        s.setFormula(4, 6, QStringLiteral("=F3*2"));
        SetRangeBorders(s.Range(s.Cells(1, 6), s.Cells(4, 8)));
        keepHeadingFiguresWithinBands(s);
        EXPECT_EQ(s.mergeAt(10, 6), std::optional<Rect>({10, 6, 10, 8}));
        if (!c.narrowed) {
            for (const int row : {1, 3, 4}) EXPECT_EQ(s.mergeAt(row, 6)->right, 8) << row;
            EXPECT_EQ(s.columnWidth(6), 10);
            continue;
        }
        EXPECT_EQ(s.mergeAt(1, 6), std::optional<Rect>({1, 6, 2, 6}));
        for (const int row : {3, 4}) {
            SCOPED_TRACE(row);
            EXPECT_FALSE(s.mergeAt(row, 6));
            EXPECT_FALSE(s.mergeAt(row, 7));
            EXPECT_TRUE(s.styleAt(row, 6).borders[SideRight].drawn());
            for (const int column : {7, 8}) EXPECT_FALSE(s.styleAt(row, column).borders[SideTop].drawn());
        }
        EXPECT_EQ(s.value(1, 6).toString(), c.caption);
        EXPECT_FALSE(s.cell(4, 6)->formula.isEmpty());
        EXPECT_EQ(s.columnWidth(6).value_or(0) > 10, c.widened);
    }
}

// A sheet spread across pages at column 7, title columns 1 to 3 (10 characters each), rows 10 and
// 11 repeated: a caption merged over the break, or running over its empty cells, is kept on one
// page across, narrowed to end at the break, wrapped in its row grown for it where the row shows nothing else, else on the part that
// holds it on its lines (a caption aligned right on the last that does), clear of the title
// columns, and where no part does, above the repeated rows, wrapped in its row grown beside the
// row's other text; a figure, a word no part holds, the repeated rows' captions and a sheet that
// is not spread stay as they are.
TEST(KeepTextsWithinBands, ACaptionOverABreakIsKeptOnOnePageAcross) {
    const QString title = QStringLiteral("Накопительная ведомость расхода продуктов нарастающим итогом");
    const QString shorter = QStringLiteral("Ведомость расхода продуктов за месяц");
    const QString word(70, QChar(0x416));  // wider than the sheet's every part
    const struct {
        Rect merged;     // one cell: a text of its own, running over the empty cells right of it
        QVariant value;
        QString beside;  // another text of the row, in column besideColumn
        Rect holder;     // the merged area (or cell) holding the text after
        int lines;       // the lines of type its row is grown to hold, none where it keeps its height
        int align = xlGeneral;
        int besideColumn = 1;
    } cases[] = {
        {{1, 4, 1, 12}, QStringLiteral("Накопительная ведомость"), {}, {1, 4, 1, 6}, 0},
        {{2, 4, 2, 12}, title, {}, {2, 4, 2, 6}, 3},
        {{3, 4, 3, 12}, shorter, QStringLiteral("Склад"), {3, 7, 3, 12}, 0},
        {{4, 4, 4, 12}, 1234.5, {}, {4, 4, 4, 12}, 0},
        {{5, 4, 5, 12}, word, {}, {5, 4, 5, 12}, 0},
        {{6, 4, 6, 9}, QStringLiteral("Учреждение"), {}, {6, 7, 6, 9}, 0, xlRight},  // beside its field on the right
        {{7, 5, 7, 5}, QStringLiteral("(руководитель учреждения)"), {}, {7, 5, 7, 6}, 2},
        // Aligned right at the later page's start, running left past the repeated columns' edge:
        // kept clear of them, which every page across prints again.
        {{9, 7, 9, 7}, QStringLiteral("Меню-требование на выдачу продуктов питания №"), {}, {9, 4, 9, 6}, 2, xlRight},
        // The same title before its number, which no part holds on its row's line: its row grows.
        {{8, 7, 8, 7}, QStringLiteral("Меню-требование на выдачу продуктов питания №"), QStringLiteral("007"), {8, 4, 8, 6}, 2, xlRight, 8},
        {{10, 4, 10, 12}, shorter, {}, {10, 4, 10, 12}, 0},
    };
    for (const bool spread : {false, true}) {
        SCOPED_TRACE(spread ? "spread" : "one page wide");
        Workbook book;
        Worksheet& s = twelveColumns(book);
        PageSetup& p = s.pageSetup();
        p.printTitleColumns = std::pair{1, 3};
        p.printTitleRows = std::pair{10, 11};
        if (spread) p.columnBreaks = {7};
        for (const auto& c : cases) {
            if (!c.merged.singleCell()) s.merge(c.merged);
            s.setValue(c.merged.top, c.merged.left, c.value);
            s.applyStyle({c.merged.top, c.merged.left, c.merged.top, c.merged.left}, [&](Style& st) { st.horizontalAlignment = c.align; });
            if (!c.beside.isEmpty()) s.setValue(c.merged.top, c.besideColumn, c.beside);
        }
        keepTextsWithinBands(s);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.value.toString().toStdString());
            const Rect holder = spread ? c.holder : c.merged;
            EXPECT_EQ(s.mergeAt(holder.top, holder.left), holder.singleCell() ? std::nullopt : std::optional<Rect>(holder));
            EXPECT_EQ(s.value(holder.top, holder.left), c.value);
            if (holder.left != c.merged.left) {
                EXPECT_FALSE(s.value(c.merged.top, c.merged.left).isValid());
            }
            const int lines = spread ? c.lines : 0;
            EXPECT_EQ(s.rowHeight(c.merged.top).has_value(), lines > 0);
            if (lines > 0) {
                EXPECT_GE(*s.rowHeight(c.merged.top), lines * lineOfTypePoints(11));
            }
        }
    }
}

// A title merged over a sheet spread across pages at column 4 (parts of 30 and 90 characters),
// too long for one line of the first part: wrapped there in its row grown while the page holds
// it, else kept on one line of the second part; the sheet's pages do not grow.
const QString kBandsTitle = QStringLiteral("Ведомость расхода продуктов за месяц");

// A sheet of twelve columns printed in two pages across (a break at column 4), its title merged
// over all of them in type of the size.
Worksheet& titleOverABreak(Workbook& book, double size) {
    Worksheet& s = twelveColumns(book);
    PageSetup& p = s.pageSetup();
    p.zoom = 100;
    p.orientation = xlLandscape;
    p.columnBreaks = {4};
    s.merge({1, 1, 1, 12});
    s.setValue(1, 1, kBandsTitle);
    s.applyStyle({1, 1, 1, 1}, [&](Style& st) { st.font.size = size; });
    return s;
}

TEST(KeepTextsWithinBands, ARowGrowsForItsCaptionOnlyWhileThePageHoldsIt) {
    const QString& title = kBandsTitle;
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full page" : "a page with room");
        Workbook book;
        Worksheet& s = titleOverABreak(book, 11);
        if (full) {
            // Rows under the title filling the page to within less than a line of its type.
            double rest = pageRowPoints(s, 1.0) - Worksheet::kDefaultRowHeight - 5;
            int row = 2;
            for (; rest > 300; rest -= 300) s.setRowHeight(row++, 300);
            s.setRowHeight(row, std::floor(rest / 0.75) * 0.75);
            s.setValue(row, 1, 1.0);
        }
        ASSERT_EQ(plannedPageCount(s), 2);
        keepTextsWithinBands(s);
        EXPECT_LE(plannedPageCount(s), 2);
        const Rect holder = full ? Rect{1, 4, 1, 12} : Rect{1, 1, 1, 3};
        EXPECT_EQ(s.mergeAt(1, holder.left), std::optional<Rect>(holder));
        EXPECT_EQ(s.value(1, holder.left), title);
        EXPECT_EQ(s.rowHeight(1), full ? std::nullopt : std::optional<double>(2 * lineOfTypePoints(11)));
    }
}

// The same title at 20 points, in a page with room: its row grows by lines of its own type, each
// taller than a standard row, not by standard rows that printed its top line over the row above.
TEST(KeepTextsWithinBands, ACaptionOfLargeTypeGrowsItsRowByLinesOfItsType) {
    constexpr double kSize = 20, kLineOfType = 1.2;
    Workbook book;
    Worksheet& s = titleOverABreak(book, kSize);
    keepTextsWithinBands(s);
    ASSERT_EQ(s.mergeAt(1, 1), (std::optional<Rect>(Rect{1, 1, 1, 3})));
    const int lines = wrappedLines(kBandsTitle, s.styleAt(1, 1).font, columnsWidth(s, 1, 3));
    ASSERT_GT(lines, 1);
    EXPECT_GE(s.rowHeight(1).value_or(0), lines * kSize * kLineOfType);
}

// A legend of the signatures at 20 points merged over a break at column 7 (columns 6 and 7 of
// 30 characters), one line too long for either part, beside another legend of its row: it stays
// on the first part, on one line, its column widened, where the page has room for it; else
// wrapped, its row grown to two lines of its type (more than the standard height each). Columns
// narrower than its longest word, on pages with room for that word but not for its line: its
// column widened to hold the word, and its row grown to the lines it then takes.
TEST(KeepTextsWithinBands, ASignaturesLegendWidensItsColumnOrGrowsItsRowOnItsPage) {
    const QString legend = QStringLiteral("(расшифровка подписи)");
    const struct {
        const char* name;
        double firstWidth;  // column 1's: a wide one leaves the page no room to widen column 6
        double width;       // columns 6's and 7's
        bool widened, grown;
        double eighth = 10;  // column 8's: a wide one leaves the second page little room
    } cases[] = {
        {"signatures, a page with room", 10, 30, true, false},
        {"signatures, a full page", 60, 30, false, true},
        {"signatures, columns narrower than a word", 60, 16, true, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = signaturesOverABreak(book);
        s.setColumnWidth(1, c.firstWidth);
        for (const int column : {6, 7}) s.setColumnWidth(column, c.width);
        s.setColumnWidth(8, c.eighth);
        s.setValue(1, 6, 1.0);
        s.setValue(1, 8, 1.0);
        s.merge({5, 1, 5, 5});
        s.setValue(5, 1, QStringLiteral("(подпись)"));
        s.merge({5, 6, 5, 7});
        s.setValue(5, 6, legend);
        s.applyStyle({5, 1, 5, 7}, [](Style& st) {
            st.font.size = 20;
            st.horizontalAlignment = xlCenter;
        });
        s.setRowHeight(5, 30);
        const FontStyle font = s.styleAt(5, 6).font;
        ASSERT_GT(textWidthInCharacters(legend, font), 30);
        ASSERT_EQ(longestWordWidth(legend, font) > c.width, c.width < 30);
        keepTextsWithinBands(s);
        EXPECT_EQ(s.mergeAt(5, 6), std::nullopt);
        EXPECT_EQ(s.value(5, 6).toString(), legend);
        EXPECT_EQ(s.columnWidth(6).value_or(0) > c.width, c.widened);
        EXPECT_EQ(s.styleAt(5, 6).wrapText, c.grown);
        if (c.widened) {
            const double holds = c.grown ? longestWordWidth(legend, font) : textWidthInCharacters(legend, font);
            EXPECT_GE(s.columnWidth(6).value_or(0) + 1.0 / 7, holds);
        }
        if (c.grown) {
            EXPECT_GE(s.rowHeight(5).value_or(0), 2 * 20 * 1.2);
        } else {
            EXPECT_EQ(s.rowHeight(5), std::optional<double>(30));
        }
    }
}

// A signatory's «(подпись)» merged over a break, each part narrower than it and both pages too
// full to widen: it takes the empty cells beside a part on that page, the columns as they were;
// with no empty cell beside either part it stays where it was.
TEST(KeepTextsWithinBands, ASignaturesCaptionTakesTheEmptyCellsBesideItOnItsPage) {
    const QString caption = QStringLiteral("(подпись)");
    const struct {
        const char* name;
        bool neighboursHold;  // columns 5 and 8 of its row show a text
        Rect kept;
    } cases[] = {
        {"empty cells beside it", false, {5, 5, 5, 6}},
        {"texts beside it", true, {5, 6, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = signaturesOverABreak(book);
        s.setColumnWidth(1, 80);
        s.setColumnWidth(5, 12);
        s.setColumnWidth(6, 8);
        s.setColumnWidth(7, 8);
        s.setColumnWidth(8, 122);
        s.setValue(1, 6, 1.0);
        s.setValue(1, 8, 1.0);
        s.merge({5, 6, 5, 7});
        s.setValue(5, 6, caption);
        if (c.neighboursHold)
            for (const int column : {5, 8}) s.setValue(5, column, QStringLiteral("x"));
        s.applyStyle({5, 1, 5, 8}, [](Style& st) { st.font.size = 20; });
        const FontStyle font = s.styleAt(5, 6).font;
        // Wider than either column of its own, within columns 5 and 6 together.
        ASSERT_GT(textWidthInCharacters(caption, font) + 1, 8);
        ASSERT_LE(textWidthInCharacters(caption, font) + 1, 12 + 8);
        const std::map<int, double> widths = s.columnWidths();
        keepTextsWithinBands(s);
        EXPECT_EQ(s.mergeAt(5, c.kept.left), std::optional<Rect>(c.kept));
        EXPECT_EQ(s.value(5, c.kept.left).toString(), caption);
        EXPECT_EQ(s.columnWidths(), widths);
    }
}

// Two bands across and two pages down, the first column repeated: a reader leaves out the page
// whose own cells show nothing, a text of the repeated column beside it not counted.
TEST(PlannedPageCount, APageWhoseOwnCellsShowNothingIsNotPrinted) {
    const struct {
        const char* what;
        std::function<void(Worksheet&)> lastPage;  // what the second band's second page holds
        int pages;
    } cases[] = {
        {"nothing but the repeated column's text", [](Worksheet&) {}, 3},
        {"a line", [](Worksheet& s) { s.applyStyle({12, 5, 12, 5}, [](Style& st) { st.borders[SideBottom] = thin; }); }, 4},
        {"a text merged over the break",
         [](Worksheet& s) {
             s.merge({12, 2, 12, 5});
             s.setValue(12, 2, QStringLiteral("(расшифровка подписи)"));
         },
         4},
        {"a figure in a hidden column",
         [](Worksheet& s) {
             s.setColumnWidth(5, 0);
             s.setValue(12, 5, 1.0);
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Application app;
        app.addWorkbook();
        Worksheet& s = *app.ActiveSheet();
        s.setValue(1, 1, QStringLiteral("Наименование"));
        s.setValue(1, 4, 1.0);
        s.setValue(11, 1, QStringLiteral("Молоко"));
        s.setValue(11, 2, 2.0);
        PageSetup& p = s.pageSetup();
        p.printTitleColumns = std::pair{1, 1};
        p.columnBreaks = {4};
        p.rowBreaks = {10};
        c.lastPage(s);
        EXPECT_EQ(plannedPageCount(s), c.pages);
    }
}

// A portrait sheet of 15-point rows under a repeated first row: the first page holds 50 rows, a
// later one 49 and a third of it 16.6. In 9-point type a few rows over the page are fitted to it
// (at 89 %, 8 points); in 7-point type, which a page fewer would print under 6 points, the last 17
// rows go together onto the last page. A last page of a third or more, a sheet that does not ask
// and a last page the form broke itself stay as they are.
TEST(FillLastPage, ALastPageOfAFewRowsIsFittedToThePageOrFilledToAThird) {
    struct Case {
        const char* name;
        double size;
        int rows;
        std::function<void(PageSetup&)> setup;
        int pagesTall;
        std::vector<int> breaks;
    };
    const auto none = [](PageSetup&) {};
    const std::vector<Case> cases = {
        {"readable a page fewer", 9, 55, none, 1, {}},
        {"too small a page fewer", 7, 56, none, 0, {40}},
        {"a last page of a third", 9, 70, none, 0, {}},
        {"a sheet that does not ask", 9, 55, [](PageSetup& p) { p.tableEnd.reset(); }, 0, {}},
        {"the form's own last page", 9, 55, [](PageSetup& p) { p.addRowBreak(52); }, 0, {52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= c.rows; ++r) s.setValue(r, 1, r);
        s.applyStyle({1, 1, c.rows, 1}, [&](Style& st) { st.font.size = c.size; });
        PageSetup& p = s.pageSetup();
        p.topMargin = p.bottomMargin = 0.5;
        p.fitToPage = true;
        p.fitToPagesWide = 1;
        p.fitToPagesTall = 0;
        p.printTitleRows = std::make_pair(1, 1);
        p.tableEnd = c.rows;
        c.setup(p);
        fillLastPage(s);
        EXPECT_EQ(p.fitToPagesTall, c.pagesTall);
        EXPECT_EQ(p.rowBreaks, c.breaks);
    }
}

// A codes box widened over the columns right of it keeps its frame: its right line at its new edge,
// and again when a box already merged is stretched further (moved left to end at a page's edge).
TEST(WidenTextBox, TheBoxKeepsItsFrameAtItsNewEdge) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.setValue(4, 5, QStringLiteral("Коды"));
    s.setValue(5, 5, QStringLiteral("0504202 и ещё длинный код"));
    s.applyStyle({4, 5, 5, 5}, [](Style& st) {
        for (const Side side : {SideLeft, SideRight, SideTop, SideBottom}) st.borders[side] = Border{xlContinuous, xlThin, xlAutomatic};
    });
    const int right = widenTextBox(s, 5, 4, 5);
    ASSERT_GT(right, 5);
    for (const int row : {4, 5}) {
        EXPECT_TRUE(s.styleAt(row, right).borders[SideRight].drawn()) << row;
        EXPECT_TRUE(s.styleAt(row, right).borders[SideBottom].drawn()) << row;
    }
    for (const int row : {4, 5}) widenBoxRow(s, row, 5, right + 2);
    for (const int row : {4, 5}) {
        EXPECT_EQ(s.mergeAt(row, 5), (Rect{row, 5, row, right + 2}));
        EXPECT_TRUE(s.styleAt(row, right + 2).borders[SideRight].drawn()) << row;
        EXPECT_TRUE(s.styleAt(row, right + 2).borders[SideTop].drawn()) << row;
        EXPECT_TRUE(s.styleAt(row, right + 1).borders[SideBottom].drawn()) << row;
    }
}

TEST(WriteDateCell, WidensANarrowCellOverItsEmptyNeighbours) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int c = 1; c <= 8; ++c) s.Columns(c).setColumnWidth(3);
    s.Cells(2, 4).setValue(QStringLiteral("на"));
    writeDateCell(s, 1, 1, QDate(2024, 3, 5));
    writeDateCell(s, 2, 2, QDate(2024, 3, 5));
    s.Columns(10).setColumnWidth(15);
    writeDateCell(s, 3, 10, QDate(2024, 3, 5));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("05.03.2024"));
    ASSERT_TRUE(s.mergeAt(1, 1));
    EXPECT_GE(columnsWidth(s, 1, s.mergeAt(1, 1)->right), 10);
    EXPECT_EQ(s.mergeAt(2, 2), (Rect{2, 2, 2, 3}));  // stopped before "на"
    EXPECT_FALSE(s.mergeAt(3, 10));
    EXPECT_EQ(s.value(3, 10), QVariant(QDate(2024, 3, 5)));
}

TEST(FitColumnsToTexts, LongTextsWrapWithinTheLimitAndHeadingWordsNeverBreak) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(3, 1).setValue(QStringLiteral("Наименование"));
    s.Cells(3, 2).setValue(QStringLiteral("Процент неиспользуемой части, %"));
    s.Cells(4, 1).setValue(QString(120, QChar(u'ж')));
    s.Cells(5, 1).setValue(QStringLiteral("Хлеб"));
    s.Cells(4, 2).setValue(5);
    fitColumnsToTexts(s, 1, 2, 3, 4, 5, 45);
    EXPECT_DOUBLE_EQ(*s.columnWidth(1), 45);
    EXPECT_TRUE(s.styleAt(4, 1).wrapText);
    EXPECT_FALSE(s.styleAt(5, 1).wrapText);
    EXPECT_GE(*s.columnWidth(2), textWidthInCharacters(QStringLiteral("неиспользуемой"), s.styleAt(3, 2).font));
    EXPECT_LT(*s.columnWidth(2), 45);
}

TEST(FitTextHeights, TurnedCaptionsAndWrappedMergedTextsGetTheirHeight) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(QStringLiteral("Сотрудники детского сада"));
    s.Cells(1, 1).setOrientation(90);
    s.Rows(1).setRowHeight(20);
    s.Range(QStringLiteral("B2:D3")).Merge();
    s.Cells(2, 2).setValue(QString(300, QChar(u'ш')).replace(QRegularExpression(QStringLiteral("(.{10})")), QStringLiteral("\\1 ")));
    s.Cells(2, 2).setWrapText(true);
    s.Cells(5, 1).setValue(QStringLiteral("коротко"));
    s.Cells(5, 1).setOrientation(90);
    s.Rows(5).setRowHeight(100);
    // Numbers never wrap, however narrow their wrapped cell: their row keeps its height.
    s.Columns(6).setColumnWidth(2);
    s.Cells(7, 6).setValue(123456.789);
    s.Cells(8, 6).setFormula(QStringLiteral("=F7*1000"));
    s.Range(QStringLiteral("F7:F8")).setWrapText(true);
    fitTextHeights(s);
    EXPECT_GT(*s.rowHeight(1), 20);
    // The merged area grows each of its rows by an even share.
    EXPECT_GT(rowPoints(s, 2) + rowPoints(s, 3), 80);
    EXPECT_NEAR(rowPoints(s, 2), rowPoints(s, 3), 0.75);
    EXPECT_DOUBLE_EQ(*s.rowHeight(5), 100);  // tall enough already
    EXPECT_FALSE(s.rowHeight(7));
    EXPECT_FALSE(s.rowHeight(8));
}

// A turned caption merged down three rows, the first of which holds a wrapped text of its own
// that needs more than the caption: the first row grows for its text, and the caption, held by the
// rows then, grows none. Whatever the order the cells come in, the rows are no taller than the
// taller need.
TEST(FitTextHeights, ATextDownSeveralRowsGrowsThemOnlyByWhatTheirOwnTextsLeaveItShort) {
    for (const bool captionFirst : {true, false}) {
        SCOPED_TRACE(captionFirst ? "the caption's column first" : "the text's column first");
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        const int captionColumn = captionFirst ? 1 : 2, textColumn = captionFirst ? 2 : 1;
        s.merge({1, captionColumn, 3, captionColumn});
        s.Cells(1, captionColumn).setValue(QStringLiteral("Количество"));
        s.Cells(1, captionColumn).setOrientation(90);
        s.Cells(1, captionColumn).Font().setSize(14);
        s.Cells(1, textColumn).setValue(QStringLiteral("Наименование продуктов питания по меню на день"));
        s.Cells(1, textColumn).setWrapText(true);
        s.Cells(1, textColumn).Font().setSize(14);
        s.Columns(textColumn).setColumnWidth(10);
        for (int r = 1; r <= 3; ++r) s.Rows(r).setRowHeight(15);
        fitTextHeights(s);
        const double text = rowPoints(s, 1);
        const double caption = textWidthInCharacters(QStringLiteral("Количество"), s.styleAt(1, captionColumn).font) * 7 * 0.75;
        ASSERT_GT(text + 30, caption);  // the case shows the fault: the text's row alone holds the caption
        EXPECT_DOUBLE_EQ(rowPoints(s, 3), 15);
        EXPECT_GE(rowPoints(s, 1) + rowPoints(s, 2) + rowPoints(s, 3), caption);
    }
}

// A figure or a text of a large size grows its row, set or standard, to its line of type; a row
// that holds it already keeps its height.
TEST(FitTextHeights, LargeTypeGrowsItsRow) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(12.5);
    s.Cells(1, 1).Font().setSize(25);
    s.Rows(1).setRowHeight(15);
    s.Cells(2, 1).setValue(QStringLiteral("Итого"));
    s.Cells(2, 1).Font().setSize(20);
    s.Cells(3, 1).setValue(1);
    s.Cells(3, 1).Font().setSize(12);
    s.Rows(3).setRowHeight(15);
    fitTextHeights(s);
    EXPECT_GE(*s.rowHeight(1), 25 * 1.1);
    EXPECT_GE(s.rowHeight(2).value_or(0), 20 * 1.1);
    EXPECT_DOUBLE_EQ(*s.rowHeight(3), 15);
}

// Readers lay rows out in whole pixels, the part of a pixel dropped: a grown row holds its line of
// type as read back (11 points needed 12.65 and printed in 12).
TEST(FitTextHeights, AGrownRowHoldsItsTypeInWholePixels) {
    constexpr double kGlyphs = 1.15;
    for (const double size : {8.5, 11.0, 13.5, 17.0, 21.5, 25.0}) {
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        s.Cells(1, 1).setValue(QStringLiteral("Ужин"));
        s.Cells(1, 1).Font().setSize(size);
        s.Rows(1).setRowHeight(10);
        // A figure merged down two rows, the first of a part of a pixel.
        s.Range(QStringLiteral("B2:B3")).Merge();
        s.Cells(2, 2).setValue(12.5);
        s.Cells(2, 2).Font().setSize(size);
        s.Rows(2).setRowHeight(5.6);
        s.Rows(3).setRowHeight(3);
        fitTextHeights(s);
        EXPECT_GE(rowPoints(s, 1), size * kGlyphs) << size;
        EXPECT_GE(rowPoints(s, 2) + rowPoints(s, 3), size * kGlyphs) << size;
    }
}

// A turned caption of large type merged down rows of no set height (the cook's copy's "Итого" at
// 25 points): a reader prints those rows at the standard height, so the last grows until the rows
// together hold the caption's word.
TEST(FitTextHeights, ATurnedCaptionMergedDownRowsOfNoHeightGetsItsWordsLength) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Range(QStringLiteral("A1:A3")).Merge();
    s.Cells(1, 1).setValue(QStringLiteral("Итого"));
    s.Cells(1, 1).setOrientation(90);
    s.Cells(1, 1).setWrapText(true);
    s.Cells(1, 1).Font().setSize(25);
    s.Columns(1).setColumnWidth(14);
    s.Rows(1).setRowHeight(15);
    fitTextHeights(s);
    const double word = textWidthInCharacters(QStringLiteral("Итого"), s.styleAt(1, 1).font) * 7 * 0.75;
    EXPECT_GE(rowPoints(s, 1) + rowPoints(s, 2) + rowPoints(s, 3), word);
}

// A wrapped text whose words fill their lines badly takes more lines than its whole width shows:
// four words, no two of which share a line, take a line each, where their width with the usual
// slack makes three. Its rows hold four lines of its type.
TEST(FitTextHeights, AWrappedTextGetsTheLinesItsWordsTake) {
    const QStringList words{QStringLiteral("клецками"), QStringLiteral("говядины"), QStringLiteral("сметанном"), QStringLiteral("запеченная")};
    for (const double size : {11.0, 13.0, 22.0}) {
        SCOPED_TRACE(size);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        s.merge({1, 1, 2, 2});
        s.setValue(1, 1, words.join(u' '));
        s.applyStyle({1, 1, 1, 1}, [&](Style& st) {
            st.wrapText = true;
            st.font.size = size;
        });
        const FontStyle& font = s.styleAt(1, 1).font;
        const double width = textWidthInCharacters(words.last(), font) * 1.6;
        s.Columns(1).setColumnWidth(width / 2);
        s.Columns(2).setColumnWidth(width / 2);
        for (qsizetype i = 1; i < words.size(); ++i) ASSERT_GT(textWidthInCharacters(words[i - 1] + u' ' + words[i], font), width);
        ASSERT_LE(wrappedLines(s.text(1, 1), font, width), 3);  // the estimate from the width falls short
        fitTextHeights(s);
        EXPECT_GE(rowPoints(s, 1) + rowPoints(s, 2), 4 * size * 1.15);
    }
}

// Turned names of drawn words at drawn sizes in drawn widths: each row is tall enough that a reader,
// wrapping the name at its words along the row (each line's printed length and the room at its
// ends within the row's height), takes no more lines than it prints across its column, unless the
// row is as tall as a row may be. Grown by the estimate from the name's whole length alone, a row
// left a long word a line of its own: the name printed a line over its neighbour's column.
TEST(FitTextHeights, ATurnedNameHoldsTheLinesAReaderWrapsItToOnAnyDrawnSheet) {
    constexpr unsigned kSeed = 20263;
    constexpr int kDraws = 400;
    static const QStringList words = {QStringLiteral("Блюдо"),  QStringLiteral("23"),     QStringLiteral("витаминизированный"),
                                      QStringLiteral("в"),      QStringLiteral("сухофруктов"), QStringLiteral("из"),
                                      QStringLiteral("клецками"), QStringLiteral("Суп"),   QStringLiteral("пастеризованное")};
    forEachDrawnSheet(kSeed, kDraws, [&](Worksheet& s, const std::function<int(int, int)>& between) {
        const double size = drawTurnedName(s, between, words, 2, 9, 16, 50);
        const QString text = s.text(1, 1);
        s.setColumnWidth(1, between(30, 160) / 10.0);
        fitTextHeights(s);
        // In whole pixels, as a reader prints the row.
        const double along = rowPoints(s, 1);
        if (along >= Worksheet::kMaxRowHeight) return;
        const int lines = turnedReaderLines(text, s.styleAt(1, 1).font, along), held = readerTurnedLines(s, 1, size);
        EXPECT_LE(lines, held) << "«" << text.toStdString() << "» of " << size << " points in " << along << " points, "
                               << *s.columnWidth(1) << " characters wide";
    });
}

// Turned names of drawn words at drawn sizes in drawn widths: the lowest row the layout takes as
// holding a name holds it as a reader wraps it, in no more lines than its column holds. Where a
// word was as wide as a line within the rounding, the next word was counted onto its line: at the
// height of its longest word, «14 молоко сметанном Компот» of 12,5 points was taken as held in two
// lines where a reader printed three, over the next column.
TEST(TurnedTextsHeld, TheLowestRowTakenAsHoldingANameHoldsItsReadersLinesOnAnyDrawnSheet) {
    constexpr unsigned kSeed = 20265;
    constexpr int kDraws = 150;
    constexpr double kPixel = 0.75;
    static const QStringList words = {QStringLiteral("14"),     QStringLiteral("молоко"), QStringLiteral("сметанном"),
                                      QStringLiteral("Компот"), QStringLiteral("с"),      QStringLiteral("клецками"),
                                      QStringLiteral("Суп"),    QStringLiteral("пастеризованное")};
    forEachDrawnSheet(kSeed, kDraws, [&](Worksheet& s, const std::function<int(int, int)>& between) {
        const double size = drawTurnedName(s, between, words, 2, 6, 16, 40);
        const QString text = s.text(1, 1);
        s.setColumnWidth(1, between(30, 120) / 10.0);
        double along = kPixel;
        for (s.setRowHeight(1, along); !turnedTextsHeld(s) && along < Worksheet::kMaxRowHeight; s.setRowHeight(1, along)) along += kPixel;
        if (!turnedTextsHeld(s)) return;
        EXPECT_LE(turnedReaderLines(text, s.styleAt(1, 1).font, along), readerTurnedLines(s, 1, size))
            << "«" << text.toStdString() << "» of " << size << " points in " << along << " points, " << *s.columnWidth(1)
            << " characters wide";
    });
}

// A turned name too long for the tallest row a row may be, at its column's lines, takes its column
// a line of its type wider at a time: at that row a reader then wraps it in no more lines than its
// column holds, a line fewer would not do, and the row stays the tallest. A name the row holds
// keeps its column. Left so, a reader wrapped it a line more, over the next column. A name merged
// over a pair of columns (a product's) is widened so across the pair, the room shared evenly, and
// its row grown to it as fitTextHeights grows it.
TEST(WidenTurnedForTallestRow, ANameTheTallestRowCannotHoldTakesTheLinesItLacksOnAnyDrawnSheet) {
    constexpr unsigned kSeed = 20264;
    constexpr int kDraws = 300;
    constexpr double kPixel = 1.0 / 7;
    static const QStringList words = {QStringLiteral("Блюдо"),    QStringLiteral("23"),     QStringLiteral("витаминизированный"),
                                      QStringLiteral("в"),        QStringLiteral("сметанном"), QStringLiteral("из"),
                                      QStringLiteral("клецками"), QStringLiteral("Суп"),    QStringLiteral("пастеризованное")};
    for (const int columns : {1, 2}) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        int widened = 0;
        forEachDrawnSheet(kSeed, kDraws, [&](Worksheet& s, const std::function<int(int, int)>& between) {
            const double size = drawTurnedName(s, between, words, 3, 14, 30, 50);
            const QString text = s.text(1, 1);
            const double width = between(50, 120) / 10.0;
            const Rect area{1, 1, 1, columns};
            for (int c = 1; c <= columns; ++c) s.setColumnWidth(c, width / columns);
            if (columns == 1) {
                widenTurnedForTallestRow(s, 1, 1, 1);
            } else {
                s.merge(area);
                widenTurnedAreasForTallestRow(s, {area});
                EXPECT_NEAR(*s.columnWidth(1), *s.columnWidth(columns), kPixel);
            }
            const double wide = columnsWidth(s, 1, columns);
            const bool wider = wide > width + 1e-9;
            widened += wider;
            fitTextHeights(s);
            const double along = rowPoints(s, 1);
            const std::string shown = "«" + text.toStdString() + "» of " + std::to_string(size) + " points, " + std::to_string(wide) +
                                      " characters wide";
            EXPECT_LE(turnedReaderLines(text, s.styleAt(1, 1).font, along), readerTurnedLines(s, 1, size, columns)) << shown;
            if (!wider) return;
            // One column stays the tallest; a pair's row keeps no height of its own and grows to
            // its name as it is now wide.
            if (columns == 1) {
                EXPECT_DOUBLE_EQ(along, Worksheet::kMaxRowHeight) << shown;
            }
            // A line of type narrower, the name needs more than the tallest row again.
            const double narrower = size / 0.75 / standardDigitPixels() / columns;
            for (int c = 1; c <= columns; ++c) s.setColumnWidth(c, *s.columnWidth(c) - narrower);
            s.clearRowHeight(1);
            fitTextHeights(s);
            EXPECT_DOUBLE_EQ(s.rowHeight(1).value_or(0), Worksheet::kMaxRowHeight) << shown;
        });
        EXPECT_GT(widened, 0);
    }
}

// A name of 21 points measured a hair short of the tallest row, which a reader prints a share
// longer: its row grown to the measure alone (408,77 points) wrapped it in two lines across a column
// of one, over the next column's name. Its row grows to the tallest, which holds it on one line.
TEST(FitTextHeights, ALongTurnedNameTakesTheRoomAReaderPrintsItLongerBy) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.setValue(1, 1, QStringLiteral("Блюдо 8 запеченная Творожные сметанном"));
    s.applyStyle({1, 1, 1, 1}, [](Style& st) {
        st.orientation = 90;
        st.wrapText = true;
        st.font.size = 21;
        st.font.bold = true;
    });
    s.setColumnWidth(1, 7.42578125);
    fitTextHeights(s);
    EXPECT_DOUBLE_EQ(rowPoints(s, 1), Worksheet::kMaxRowHeight);
}

// A dish's name written upwards over two rows, two lines of its type wide: its rows grown to it
// hold it, and lowered to less than its lines need (a page across narrowed its column, or its rows
// were set for another width) they print it clipped.
TEST(TurnedTextsHeld, AsTheirRowsHoldTheirLines) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.merge({1, 1, 2, 1});
    s.setValue(1, 1, QStringLiteral("Запеканка творожная со сметанным соусом и сухофруктами"));
    s.applyStyle({1, 1, 1, 1}, [](Style& st) {
        st.orientation = 90;
        st.wrapText = true;
        st.font.size = 20;
    });
    s.setColumnWidth(1, turnedColumnWidth(20, 2));
    fitTextHeights(s);
    EXPECT_TRUE(turnedTextsHeld(s));
    for (const int r : {1, 2}) s.setRowHeight(r, rowPoints(s, r) / 2);
    EXPECT_FALSE(turnedTextsHeld(s));
    // Asked of an area, only the texts whose areas start in it: not one it starts above or beside.
    EXPECT_FALSE(turnedTextsHeld(s, {1, 1, 1, 1}));
    EXPECT_TRUE(turnedTextsHeld(s, {2, 1, 2, 1}));
    EXPECT_TRUE(turnedTextsHeld(s, {1, 2, 2, 3}));
    // Wide enough for more lines, the lower rows hold it again.
    s.setColumnWidth(1, turnedColumnWidth(20, 4));
    EXPECT_TRUE(turnedTextsHeld(s));
}

// A product's name of 25 points, its row grown to its longest word where its whole pair held it
// in four lines, then parted at a page across: a piece of two lines holds «запеченная и» over
// «витаминизированный» in that row, as a reader prints it, and a piece of one does not. Counted
// with a character of padding taken twice, the word took two lines at its own height, and the
// pieces of such a name shared none of its words, both printing it clipped.
TEST(TurnedTextsHeld, ARowGrownToItsLongestWordHoldsThatWordOnALineOfItsOwn) {
    const QString name = QStringLiteral("запеченная и витаминизированный");
    constexpr double kSize = 25;
    const struct {
        double width;  // the piece's, in characters
        bool held;
    } cases[] = {{12.43, true}, {4.86, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        s.setValue(1, 1, name);
        s.applyStyle({1, 1, 1, 1}, [&](Style& st) {
            st.orientation = 90;
            st.wrapText = true;
            st.font.size = kSize;
        });
        s.setColumnWidth(1, turnedColumnWidth(kSize, 4));
        fitTextHeights(s);
        s.setColumnWidth(1, c.width);
        const FontStyle& font = s.styleAt(1, 1).font;
        ASSERT_EQ(turnedLinesSet(name, font, rowPoints(s, 1)) <= turnedLinesHeldIn(c.width, font), c.held);
        EXPECT_EQ(turnedTextsHeld(s), c.held);
    }
}

// Four dishes of six rows each, every name turned over its rows and about three times as tall as
// them: each row takes an even share of its name's height, so the pages may end inside a dish and
// the dishes take the three pages their height needs. Grown in each dish's last row alone, no
// page could end before that tall row but just above it, and they took four.
TEST(FitTextHeights, ATurnedNameGrowsItsRowsEvenlyAndThePagesMayPartItsGroup) {
    constexpr int kDishes = 4, kRows = 6;
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    const QString name = QStringLiteral("Суп картофельный с клецками говядины запеченная");
    for (int d = 0; d < kDishes; ++d) {
        const int top = 1 + d * kRows;
        for (int r = top; r < top + kRows; ++r) s.setValue(r, 1, r);
        s.merge({top, 2, top + kRows - 1, 2});
        s.setValue(top, 2, name);
        s.applyStyle({top, 2, top, 2}, [](Style& st) {
            st.orientation = 90;
            st.font.size = 20;
        });
    }
    fitTextHeights(s);
    double dish = 0;
    for (int r = 1; r <= kRows; ++r) dish += rowPoints(s, r);
    for (int r = 2; r <= kRows; ++r) EXPECT_NEAR(rowPoints(s, r), rowPoints(s, 1), 0.75) << r;
    const double page = pageRowPoints(s, 1);
    ASSERT_GT(dish, page / 2);  // no page holds two dishes whole
    ASSERT_LT(dish * kDishes, page * 3);
    s.pageSetup().columnBreaks = {5};  // spread across pages: every break written
    keepMergedBlocksWhole(s);
    EXPECT_EQ(readerRowBreaks(s).size(), 2u);
    EXPECT_EQ(readerRowBreaks(s), s.pageSetup().rowBreaks);
    // Each part of a parted name shows it and is as tall as its longest word.
    for (const Rect& m : s.merges()) {
        if (s.text(m.top, 2).isEmpty()) continue;
        double part = 0;
        for (int r = m.top; r <= m.bottom; ++r) part += rowPoints(s, r);
        EXPECT_GE(part, longestWordPoints(name, s.styleAt(m.top, 2).font)) << m.top;
    }
}

// A turned caption in a column fitted to two lines of its type wraps into two: its row grows by
// half the caption's length, not all of it. A column of texts across is left as it is.
TEST(FitTurnedColumns, TurnedTextsTakeTheLinesTheirColumnIsFittedTo) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    const QString caption = QStringLiteral("Количество довольствующихся на день");
    s.Cells(1, 1).setValue(caption);
    s.Cells(1, 1).setOrientation(90);
    s.Cells(1, 1).setWrapText(true);
    s.Cells(1, 1).Font().setSize(8);
    s.Cells(2, 3).setValue(QStringLiteral("Across"));
    s.Columns(3).setColumnWidth(12);
    fitTurnedColumns(s, 1, 1, 1, 2, 2);
    fitTurnedColumns(s, 3, 3, 1, 2, 2);
    EXPECT_LT(*s.columnWidth(1), 5);
    EXPECT_DOUBLE_EQ(*s.columnWidth(3), 12);
    fitTextHeights(s);
    const double twoLines = *s.rowHeight(1);
    s.Columns(1).setColumnWidth(1);  // room for one line
    s.Rows(1).setRowHeight(10);
    fitTextHeights(s);
    // On one line the caption takes its whole length, more than the longer of its two lines.
    EXPECT_GE(*s.rowHeight(1), textPoints(caption, s.styleAt(1, 1).font));
    EXPECT_GT(*s.rowHeight(1), twoLines);
}

TEST(NameCurrency, CaptionsNameTheCurrencyInUse) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(QStringLiteral("Цена, руб."));
    s.Cells(1, 2).setValue(QStringLiteral("Себестоимость, руб. (1 / 100 порций):"));
    s.Cells(1, 3).setValue(QStringLiteral("рублей"));
    nameCurrency(s, QStringLiteral("тенге"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Цена, тенге"));
    EXPECT_EQ(s.text(1, 2), QStringLiteral("Себестоимость, тенге (1 / 100 порций):"));
    EXPECT_EQ(s.text(1, 3), QStringLiteral("рублей"));
    nameCurrency(s, QString());
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Цена, тенге"));
}

}  // namespace

// A saved workbook that no program of the desktop opens is not dropped in silence: the user
// learns where it is saved.
TEST(SaveDocument, NoProgramForTheFileSaysWhereItIsSaved) {
    test::TempDir dir;
    files::setProgramFolder(dir.path());
    Workbook book;
    const QString path = saveDocument(book, QStringLiteral("Меню-требование"));
    files::setDesktopOpeningEnabled(true);
    std::vector<QString> opened;
    files::setDesktopOpener([&opened](const QString& p) {
        opened.push_back(p);
        return false;
    });
    showDocument(path);
    files::setDesktopOpener({});
    files::setDesktopOpeningEnabled(false);
    files::setProgramFolder(QString());
    EXPECT_EQ(opened, std::vector<QString>{path});
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(test::messages().lastText().contains("нет программы"));
}

namespace {

// A row of a form's heading drawn for a field moved left: a caption of another field merged over
// columns of the room left of the field (or none), and the field's caption and value (or none).
struct HeadingRow {
    std::optional<std::pair<int, int>> other;
    bool field = false;
};

}  // namespace

// Rows of drawn captions left of a field, the field moved left by each step it may take: a move
// taken keeps every other caption and its merged columns whole, a row with the field's column
// empty counting too (the codes box's last row beside the eater table's caption merged up to the
// room given up lost that caption's merge, and its words broke in its one column).
TEST(MoveLeftOverEmpty, AMoveTakenKeepsEveryOtherCaptionWhole) {
    constexpr unsigned kSeed = 1797685546;  // a drawn day whose OKUD lost a caption's merge so
    constexpr int kDraws = 200, kRows = 3, kFirst = 8;
    std::mt19937 random(kSeed);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QString caption = QStringLiteral("Количество персонала");
    int taken = 0;
    for (int draw = 0; draw < kDraws; ++draw) {
        std::vector<HeadingRow> rows(kRows);
        for (HeadingRow& row : rows) {
            if (between(0, 3) > 0) {
                const int left = between(1, kFirst - 1);
                row.other = std::pair{left, between(left, kFirst - 1)};
            }
            row.field = between(0, 1) == 1;
        }
        for (int by = 1; by < kFirst; ++by) {
            SCOPED_TRACE(testing::Message() << "seed " << kSeed << ", draw " << draw << ", by " << by);
            Workbook book;
            Worksheet& s = *book.ActiveSheet();
            for (int r = 1; r <= kRows; ++r) {
                const HeadingRow& row = rows[size_t(r - 1)];
                if (row.other) {
                    s.setValue(r, row.other->first, caption);
                    if (row.other->second > row.other->first) s.merge({r, row.other->first, r, row.other->second});
                }
                if (row.field) {
                    s.setValue(r, kFirst, QStringLiteral("Коды"));
                    s.setValue(r, kFirst + 1, QStringLiteral("0504202"));
                }
            }
            if (!moveLeftOverEmpty(s, 1, kRows, kFirst, by)) continue;
            ++taken;
            for (int r = 1; r <= kRows; ++r) {
                const HeadingRow& row = rows[size_t(r - 1)];
                if (row.other) {
                    EXPECT_EQ(s.text(r, row.other->first), caption) << "row " << r;
                    const auto [left, right] = *row.other;
                    EXPECT_EQ(s.mergeAt(r, left), right > left ? std::optional(Rect{r, left, r, right}) : std::nullopt) << "row " << r;
                }
                if (row.field) {
                    EXPECT_EQ(s.text(r, kFirst - by), QStringLiteral("Коды")) << "row " << r;
                }
            }
        }
    }
    EXPECT_GT(taken, 0);
}

// A form of three repeated columns (8 characters) and 20 blocks of six dish columns (16,57
// characters, as OKUD's dishes at 24 points), in 8-point type under a title in row 1 at
// `titleColumn`, its table heading repeated, `rows` rows down. Read at 79 % its first band ends
// before column 12; its 85 rows take a page down fewer at 75 %, where its blocks parted lay a band
// fewer with a first band ending before column 10. That scale's bands are taken where the columns
// the first band gives up show none of the title; else the first band stays as laid at 79 % and
// the later bands are laid at 75 %, as few as that scale's own.
TEST(FitReadably, ASmallerScaleTakesItsOwnBandsAfterAFirstBandThatKeepsTheTitle) {
    constexpr int kBlocks = 20, kBlockColumns = 6, kTitles = 3;
    const auto form = [&](int titleColumn, int rows) {
        auto book = std::make_unique<Workbook>();
        Worksheet& s = *book->ActiveSheet();
        const int last = kTitles + kBlockColumns * kBlocks;
        for (int c = 1; c <= last; ++c) {
            s.setColumnWidth(c, c <= kTitles ? 8 : 16.57);
            s.setValue(2, c, c);
        }
        s.setValue(1, titleColumn, QStringLiteral("Меню"));
        for (int r = 3; r <= rows; ++r) s.setValue(r, 1, r);
        s.applyStyle({1, 1, rows, last}, [](Style& st) { st.font.size = 8; });
        PageSetup& p = s.pageSetup();
        wideFormPage(p, kTitles);
        p.printTitleRows = std::pair{2, 2};
        for (int b = 0; b < kBlocks; ++b) p.columnBlocks.emplace_back(kTitles + 1 + kBlockColumns * b, kTitles + kBlockColumns * (b + 1));
        fitReadably(s);
        return book;
    };
    const std::vector<int> readable = form(1, 10)->ActiveSheet()->pageSetup().columnBreaks;
    ASSERT_FALSE(readable.empty());
    EXPECT_EQ(readable.front(), 12);
    const struct {
        int titleColumn, firstBreak;
    } cases[] = {{1, 10}, {9, 10}, {10, 12}, {11, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titleColumn);
        const auto book = form(c.titleColumn, 85);
        const PageSetup& p = book->ActiveSheet()->pageSetup();
        EXPECT_EQ(p.zoom, 75);
        EXPECT_EQ(p.columnBreaks.size(), readable.size() - 1);
        ASSERT_FALSE(p.columnBreaks.empty());
        EXPECT_EQ(p.columnBreaks.front(), c.firstBreak);
    }
}
