#include "listwindow/geometry.h"
#include "listwindow/layout.h"

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

TEST(ColumnWidths, ShareRoundsHalvesToEvenAndRisesToTheMinimum) {
    struct Case {
        int listWidth, divisor, minimum, width;
    } cases[] = {
        {9900, 8, 0, 1238},     // 1237.5
        {10100, 8, 0, 1262},    // 1262.5
        {9900, 16, 0, 619},     // 618.75
        {9900, 16, 2000, 2000},
        {9600, 8, 1000, 1200},
        {9600, 0, 0, 0},
        {9600, 0, 500, 500},    // a divisor of 0 leaves only the minimum
        {9600, 5, kNoElement, 1920},
    };
    for (const Case& c : cases) EXPECT_EQ(ColumnWidth(c.listWidth, c.divisor, c.minimum), c.width) << c.listWidth << "/" << c.divisor;
}

TEST(ColumnWidths, AColumnWithoutAMinimumHasNoneAndColumnsBeyondTheArraysAreNarrow) {
    // Order journal shape: a short minimum array.
    const std::vector<int> widths = ColumnWidths(12000, {0, 15, 12, 4}, {0, 1000}, 4);
    EXPECT_EQ(widths, (std::vector<int>{0, 1000, 1000, 3000, 0}));
    EXPECT_TRUE(ColumnWidths(12000, {}, {}, -1).empty());
}

TEST(ListPlacement, TheListsShareTheHeightByKind) {
    const ListPlacement single = PlaceLists(0, 10000, 8000, false);
    EXPECT_EQ(single.master, (TwipsRect{50, 400, 9900, 7550}));
    EXPECT_FALSE(single.placeDetail);
    EXPECT_FALSE(single.placePanel);

    const ListPlacement dishes = PlaceLists(2, 10000, 8000, false);
    EXPECT_EQ(dishes.master, (TwipsRect{50, 400, 9900, 3200}));
    EXPECT_EQ(dishes.detail, (TwipsRect{50, 3650, 9900, 4300}));

    // The norms' lists overlap by 50.
    const ListPlacement norms = PlaceLists(8, 10000, 8000, false);
    EXPECT_EQ(norms.master, (TwipsRect{50, 400, 9900, 5350}));
    EXPECT_EQ(norms.detail, (TwipsRect{50, 5700, 9900, 2250}));
    EXPECT_FALSE(PlaceLists(8, 10000, 2000, false).detail.usable());
}

TEST(ListPlacement, TheAnalysisPanelTakesTheRightThirtyPercent) {
    const ListPlacement p = PlaceLists(7, 10000, 8000, true);
    EXPECT_EQ(p.master, (TwipsRect{50, 400, 6900, 3200}));
    EXPECT_TRUE(p.placeDetail);  // whatever the kind
    EXPECT_EQ(p.detail, (TwipsRect{50, 3650, 6900, 4300}));
    EXPECT_EQ(p.tabs, (TwipsRect{7000, 400, 2950, 7550}));
    EXPECT_EQ(p.panel, (TwipsRect{7000, 400, 2550, 7550}));
    EXPECT_EQ(p.analysis, (TwipsRect{0, 0, 2550, 7250}));
    EXPECT_EQ(p.checkTop, 7300);
    EXPECT_FALSE(PlaceLists(6, 1000, 8000, true).panel.usable());
}

// A panel whose labels need more than its third widens to them, up to half the window.
TEST(ListPlacement, TheAnalysisPanelWidensToItsLabelsUpToHalf) {
    const struct {
        int needs, panelWidth;
    } cases[] = {{2000, 2550}, {4000, 4000}, {9000, 4550}};
    for (const auto& c : cases) {
        const ListPlacement p = PlaceLists(6, 10000, 8000, true, c.needs);
        EXPECT_EQ(p.panel.width, c.panelWidth) << c.needs;
        EXPECT_EQ(p.tabs.left + p.tabs.width, 9950) << c.needs;  // the right edge stays
        EXPECT_EQ(p.master.left + p.master.width + 50, p.tabs.left) << c.needs;
    }
}

// Given what the lists on the left need, the panel widens past half the window to its columns' needs.
TEST(ListPlacement, TheAnalysisPanelTakesWhatItsColumnsNeedWhileTheListsKeepTheirs) {
    const struct {
        int needs, listsNeed, panelWidth;
    } cases[] = {{6000, 2000, 6000}, {9000, 3000, 6450}, {9000, 6000, 4550}, {4000, 3000, 4000}, {2000, 3000, 2550}};
    for (const auto& c : cases) {
        const ListPlacement p = PlaceLists(6, 10000, 8000, true, c.needs, c.listsNeed);
        EXPECT_EQ(p.panel.width, c.panelWidth) << c.needs << " " << c.listsNeed;
        EXPECT_GE(p.master.width, std::min(c.listsNeed, 4900)) << c.needs << " " << c.listsNeed;
    }
}

// Each column gets its need, and the room left over goes by the divisors; needs past the room scroll.
TEST(ListPlacement, ColumnsGetTheirNeedsAndShareWhatIsLeft) {
    const QList<int> divisors{0, 3, 3, 3};
    EXPECT_EQ(FitColumns(400, {30, 100, 60, 60}, divisors), (std::vector<int>{30, 150, 110, 110}));
    EXPECT_EQ(FitColumns(200, {30, 100, 60, 60}, divisors), (std::vector<int>{30, 100, 60, 60}));
    EXPECT_EQ(FitColumns(400, {0, 100, 60, 0}, divisors), (std::vector<int>{0, 220, 180, 0}));  // a hidden column stays hidden
    EXPECT_EQ(FitColumns(400, {30, 100}, QList<int>{0, 0}), (std::vector<int>{30, 100}));      // no share: the needs alone
}

}  // namespace
