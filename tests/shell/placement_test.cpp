#include "shell/placement.h"

#include "shellfixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using shell::MainPlacement;
using shell::StoredPlacement;
using shell::WinRect;

const WinRect kWork{0, 0, 19200, 10800};  // 1280 x 720 pixels at 15 twips per pixel

TEST(MainPlacementArithmetic, PixelsBecomeTwipsRoundedHalfToEven) {
    WinRect r{1, 2, 1281, 722};
    const WinRect got = shell::PixelsToTwipsRect(r, {15, 15});
    EXPECT_EQ(got, (WinRect{15, 30, 19215, 10830}));
    EXPECT_EQ(r, got);  // converted in place as well
    WinRect half{1, 3, 5, 7};
    EXPECT_EQ(shell::PixelsToTwipsRect(half, {0.5, 0.5}), (WinRect{0, 2, 2, 4}));  // 0.5→0, 1.5→2, 2.5→2, 3.5→4
}

TEST(MainPlacementArithmetic, AWindowWithin120TwipsOfTheWorkAreaCountsAsInside) {
    const WinRect w{1000, 1000, 5000, 4000};
    EXPECT_TRUE(shell::IsInsideWorkArea({880, 880, 5120, 4120}, w));
    // The first four push one edge 121 twips past its own side: 1000 - 121 = 879, 5000 + 121 =
    // 5121. The last has its right edge at 879, left of the lower limit 880, which a comparison
    // with the right side alone would let through.
    const WinRect outside121[] = {{879, 1000, 5000, 4000}, {1000, 879, 5000, 4000}, {1000, 1000, 5121, 4000},
                                  {1000, 1000, 5000, 4121}, {5121, 1000, 5200, 4000}, {1000, 1000, 879, 4000}};
    for (const WinRect& r : outside121) EXPECT_FALSE(shell::IsInsideWorkArea(r, w)) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
}

struct PlacementCase {
    const char* name;
    StoredPlacement stored;
    WinRect near;  // the work area of the monitor near the window
    MainPlacement expected;
};

class MainPlacementCases : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MainPlacementCases, GivesTheStoredOrDefaultOrFixedPlacement) {
    const PlacementCase& c = GetParam();
    // The lookup ignores the placement it is given, so the case alone decides which monitor counts
    // as near.
    const MainPlacement got = shell::ComputeMainWindowPlacement(c.stored, kWork, [&](const MainPlacement&) { return c.near; });
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.top, c.expected.top);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(got.state, c.expected.state);
}

const WinRect kSecond{19200, 0, 38400, 10800};

// The stored strings are left, top, width, height and state. The default is worked out from the
// near work area: 19200 / 10 = 1920 and 19200 * 4 / 5 = 15360, and on kSecond the left edge
// becomes 19200 + 1920 = 21120. With the edge at -120, a width of 19440 ends at 19320, exactly 120
// past 19200.
const PlacementCase kPlacementCases[] = {
    {"FirstStartTakesATenthAndFourFifths", {}, kWork, {1920, 1080, 15360, 8640, 0}},
    {"StoredValuesAreKept", {"600", "300", "12000", "9000", "0"}, kWork, {600, 300, 12000, 9000, 0}},
    {"AMinimisedExitOpensNormal", {"600", "300", "12000", "9000", "1"}, kWork, {600, 300, 12000, 9000, 0}},
    {"MaximisedStaysMaximised", {"-60", "-60", "19320", "10920", "2"}, kWork, {-60, -60, 19320, 10920, 2}},
    {"EdgesExactly120OutsideAreInside", {"-120", "-120", "19440", "11040", "0"}, kWork, {-120, -120, 19440, 11040, 0}},
    {"An121OutsideGoesToTheDefault", {"-121", "0", "12000", "9000", "0"}, kWork, {1920, 1080, 15360, 8640, 0}},
    {"AGoneMonitorMovesToTheNearOne", {"40000", "300", "12000", "9000", "2"}, kSecond, {21120, 1080, 15360, 8640, 0}},
    {"AValueThatIsNoNumber", {"abc", "300", "12000", "9000", "0"}, kWork, shell::kFixedPlacement},
    {"AnEmptyValue", {"600", "", "12000", "9000", "0"}, kWork, shell::kFixedPlacement},
    {"AStateTheWindowCannotTake", {"600", "300", "12000", "9000", "5"}, kWork, shell::kFixedPlacement},
    {"ANumberTooLarge", {"1e12", "300", "12000", "9000", "0"}, kWork, shell::kFixedPlacement},
};

INSTANTIATE_TEST_SUITE_P(Cases, MainPlacementCases, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainPlacementSettings, SavedAndRestoredInTwipsAndAMinimisedExitKeepsTheGeometry) {
    shelltest::ProgramFolder folder;
    QWidget window;
    window.move(40, 30);
    window.resize(640, 480);
    shell::SaveMainWindowPlacement(&window);
    const double tpp = shell::screenTwipsPerPixel().x;
    EXPECT_EQ(settings::GetSetting("Settings", "MainWidth").toDouble(), 640 * tpp);
    EXPECT_EQ(settings::GetSetting("Settings", "MainState"), "0");

    window.setWindowState(Qt::WindowMinimized);
    // The size changes while minimised, so a save that wrote the geometry anyway would show up as
    // 100 instead of 640.
    window.resize(100, 100);
    shell::SaveMainWindowPlacement(&window);
    EXPECT_EQ(settings::GetSetting("Settings", "MainWidth").toDouble(), 640 * tpp);
    EXPECT_EQ(settings::GetSetting("Settings", "MainState"), "1");

    QWidget restored;
    shell::RestoreMainWindowPlacement(&restored);
    EXPECT_EQ(restored.size(), QSize(640, 480));
    EXPECT_FALSE(restored.windowState() & Qt::WindowMinimized);
}

}  // namespace
