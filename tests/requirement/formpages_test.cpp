// The render tests' measure of a form's pages without a figure, on small sheets laid out by hand:
// the signatories on a last page down of their own pass only where the table fills the page above,
// the heading printed once on a page down of its own only where its first product overruns it; and
// of its pages down short of the table, the one above such signatories only where it holds it all.
#include "platform/excel/printing.h"
#include "platform/excel/workbook.h"

#include "support/formpages.h"

#include <QRegularExpression>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A form of the table's shape, its rows' heights given in shares of a page's height: a title, the
// heading (repeated on every page, or starting a page, where asked; a second row of its captions
// where given, a page down starting at it where asked), products of two rows each, their number,
// name and unit merged over both and a figure in the upper, then the signatories' rows, a page
// down starting at each of `closingBreaks` (the signatories' rows counted from 0).
struct Layout {
    double title, heading;
    std::vector<double> products, closing;
    std::vector<int> closingBreaks;
    bool headingRepeated = false;
    bool breakBeforeHeading = false;
    bool breakUnderHeading = false;
    double subheading = 0;
    bool breakInHeading = false;
};

void layOut(excel::Worksheet& sheet, const Layout& l) {
    constexpr double kPixel = 0.75;  // points: rows print in whole pixels
    const double page = excel::pageRowPoints(sheet, 1);
    const auto setShare = [&](int row, double share) {
        const double points = std::floor(share * page / kPixel) * kPixel;
        ASSERT_LE(points, excel::Worksheet::kMaxRowHeight) << "a row a sheet keeps";
        sheet.setRowHeight(row, points);
    };
    sheet.pageSetup().printTitleColumns = std::pair{1, 3};
    sheet.setValue(1, 1, QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ"));
    sheet.setValue(1, 5, 15.0);  // the eaters of the day: the title's page shows a figure of its own
    setShare(1, l.title);
    const QString captions[] = {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Единица измерения"),
                                QStringLiteral("Количество")};
    for (int column = 1; column <= 4; ++column) sheet.setValue(2, column, captions[column - 1]);
    setShare(2, l.heading);
    if (l.headingRepeated) sheet.pageSetup().printTitleRows = std::pair{2, 2};
    if (l.breakBeforeHeading) sheet.pageSetup().addRowBreak(2);
    int row = 3;
    if (l.subheading > 0) {
        sheet.setValue(row, 4, QStringLiteral("всего"));
        setShare(row, l.subheading);
        if (l.breakInHeading) sheet.pageSetup().addRowBreak(row);
        ++row;
    }
    if (l.breakUnderHeading) sheet.pageSetup().addRowBreak(row);
    for (size_t k = 0; k < l.products.size(); ++k, row += 2) {
        sheet.setValue(row, 1, double(k + 1));
        sheet.setValue(row, 2, QStringLiteral("Продукт %1").arg(k + 1));
        sheet.setValue(row, 3, QStringLiteral("кг"));
        sheet.setValue(row, 4, 1.5);
        for (int column = 1; column <= 3; ++column) sheet.merge({row, column, row + 1, column});
        setShare(row, l.products[k] / 2);
        setShare(row + 1, l.products[k] / 2);
    }
    const QString signatories[] = {QStringLiteral("Бухгалтер"), QStringLiteral("Кладовщик")};
    for (size_t k = 0; k < l.closing.size(); ++k) {
        sheet.setValue(row + int(k), 2, signatories[k % 2]);
        setShare(row + int(k), l.closing[k]);
    }
    for (const int at : l.closingBreaks) sheet.pageSetup().addRowBreak(row + at);
}

// The pages down of the first band among the pages reported.
std::vector<int> pagesDownReported(const QStringList& empty) {
    static const QRegularExpression pageDown(QStringLiteral("^band 1, page down (\\d+) "));
    std::vector<int> down;
    for (const QString& page : empty) down.push_back(pageDown.match(page).captured(1).toInt());
    return down;
}

// Only where the page above is full and the last product cannot go down with the signatories
// (with them it overruns a page, the repeated heading counted, or it leaves that page no product
// and the page before no room for the heading) may they stand alone; a page of them that is not
// the last is a fault whatever its measures.
TEST(PagesWithoutAFigure, PassTheSignatoriesAloneOnlyWhereNothingOfTheTableCanGoWithThem) {
    const struct {
        const char* layout;
        Layout rows;
        std::vector<int> empty;  // the pages down reported
    } cases[] = {
        {"the table fills the page above; its last product with the signatories overruns a page",
         {0.05, 0.05, {0.44, 0.44}, {0.3, 0.3}, {0}}, {}},
        {"a single product, which taken down would leave the page above its heading alone",
         {0.3, 0.3, {0.3}, {0.3, 0.3}, {0}}, {}},
        {"a single product under a heading printed once on a page of its own, which the first page has no room for",
         {0.55, 0.5, {0.3}, {0.3, 0.3}, {0}, false, true}, {}},
        {"the same where the first page has room for the heading: it goes up, the product down",
         {0.3, 0.5, {0.3}, {0.3, 0.3}, {0}, false, true}, {3}},
        {"the page above has room for the signatories", {0.1, 0.1, {0.2}, {0.15, 0.15}, {0}}, {2}},
        {"the last product fits a page with the signatories", {0.05, 0.15, {0.3, 0.3}, {0.3, 0.3}, {0}}, {2}},
        {"the same under a repeated heading, which leaves a later page too little for them",
         {0.05, 0.15, {0.3, 0.3}, {0.3, 0.3}, {0}, true}, {}},
        {"the signatories over two pages down: the first is not the last", {0.05, 0.05, {0.44, 0.44}, {0.3, 0.3, 0.3, 0.3}, {0, 2}}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        layOut(sheet, c.rows);
        ASSERT_EQ(excel::readerRowBreaks(sheet), sheet.pageSetup().rowBreaks) << "the pages down as laid";
        const QStringList empty = test::pagesWithoutAFigure(sheet, false, test::Closing::AloneWhereUnavoidable);
        EXPECT_EQ(pagesDownReported(empty), c.empty) << empty.join(QStringLiteral("; ")).toStdString();
        // Days whose layout is known to hold the signatories beside the table report every page.
        EXPECT_FALSE(test::pagesWithoutAFigure(sheet).isEmpty());
    }
}

// A page down short of a third of the table passes only where it holds the table's every row and
// the signatories on the last page down have no room beside them: a table of one product under a
// tall heading holds no more. One that leaves them room, or holds the table's last product alone
// (the one above it could come down), is a fault.
TEST(FullPagesDown, PassAShortPageOnlyWhereItHoldsTheWholeTableAboveTheSignatoriesAlone) {
    const struct {
        const char* layout;
        Layout rows;
        int productBreak;  // a page down starting at that product's upper row too, 0 for none
        bool full;
    } cases[] = {
        {"the heading and its one product, the signatories too tall for the rest of the page",
         {0.55, 0.55, {0.1}, {0.2, 0.2}, {0}, false, true}, 0, true},
        {"the same where the rest of the page holds the signatories", {0.55, 0.55, {0.1}, {0.1, 0.1}, {0}, false, true}, 0, false},
        {"the table's last product alone above the signatories, the one above free to come down",
         {0.05, 0.05, {0.4, 0.4, 0.1}, {0.5, 0.5}, {0}}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        layOut(sheet, c.rows);
        if (c.productBreak) sheet.pageSetup().addRowBreak(1 + 2 * c.productBreak);
        ASSERT_EQ(excel::readerRowBreaks(sheet), sheet.pageSetup().rowBreaks) << "the pages down as laid";
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                                       &failures);
            test::expectFullPagesDown(sheet);
        }
        EXPECT_EQ(failures.size() == 0, c.full) << failures.size() << " failures";
    }
}

// The heading's first row at the foot of the title's page, its second with the first product on
// the next, prints a heading with nothing under it, though the title with the heading and that
// product overruns the first page: a fault where a page holds the heading with the product, the
// heading then starting it whole. Where they overrun a page together, no page holds them.
TEST(PagesDownPartingTheHeading, ReportTheHeadingPartedFromItsFirstProductWhereAPageHoldsThem) {
    const struct {
        const char* layout;
        Layout rows;
        QStringList parted;
    } cases[] = {
        {"the heading's first row ends the title's page", {0.5, 0.3, {0.25}, {0.05, 0.05}, {}, false, false, false, 0.3, true},
         {"page down 1 (ending at row 2)"}},
        {"the heading starts the next page whole", {0.5, 0.3, {0.25}, {0.05, 0.05}, {}, false, true, false, 0.3, false}, {}},
        {"the heading with the product's upper row taller than a page", {0.3, 0.5, {0.3}, {0.05, 0.05}, {}, false, false, false, 0.4, true},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        layOut(sheet, c.rows);
        ASSERT_EQ(excel::readerRowBreaks(sheet), sheet.pageSetup().rowBreaks) << "the pages down as laid";
        EXPECT_EQ(test::pagesDownPartingTheHeading(sheet), c.parted);
        // The rules of full pages down let each pass: the title with the heading and the product
        // overruns the first page.
        test::expectFullPagesDown(sheet);
    }
}

// The heading printed once on a page down of its own, the products from the next, passes only
// where it is with its first product's upper row taller than a page (a page may part a product
// between its rows): one that shares a page with it is a fault, and so is every such page where
// not asked. The page laid landscape, a heading of one row may take most of it.
TEST(PagesWithoutAFigure, PassTheHeadingAloneOnlyWhereItsFirstProductOverrunsAPageWithIt) {
    const struct {
        const char* layout;
        Layout rows;
        std::vector<int> empty;  // the pages down reported
    } cases[] = {
        {"the heading with its first product taller than a page", {0.3, 0.6, {0.86}, {0.05, 0.05}, {}, false, true, true}, {}},
        {"the heading and its first product within a page", {0.3, 0.6, {0.6, 0.2}, {0.05, 0.05}, {}, false, true, true}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        sheet.pageSetup().orientation = excel::xlLandscape;
        layOut(sheet, c.rows);
        ASSERT_EQ(excel::readerRowBreaks(sheet), sheet.pageSetup().rowBreaks) << "the pages down as laid";
        const QStringList empty =
            test::pagesWithoutAFigure(sheet, false, test::Closing::Reported, test::Heading::AloneWhereUnavoidable);
        EXPECT_EQ(pagesDownReported(empty), c.empty) << empty.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(pagesDownReported(test::pagesWithoutAFigure(sheet)), std::vector<int>{2});
    }
}

}  // namespace
