/*
 * Checks small helpers for text, arrays, rounding and row heights, and the two functions that
 * reload an open list window. The helpers are tested by input and expected result alone. The
 * window test registers a factory that makes counting windows and reads their counters after each
 * call to see which one was reloaded.
 */
#include "shell/utilities.h"

#include "shell/listcodes.h"
#include "shell/windows.h"
#include "shellfixture.h"
#include "shell/startupsettings.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CleanText, PutsABlankForEachForbiddenCharacterAndKeepsTheLength) {
    QString text = "Меню/день: 1?";
    EXPECT_EQ(shell::CleanText(text), "Меню день  1 ");
    EXPECT_EQ(text, "Меню день  1 ");  // changed in place as well
    // Nine forbidden characters, each between two letters, so a dropped or doubled blank would
    // shift the rest.
    QString all = "a*b|c\\d:e\"f<g>h?i/j";
    EXPECT_EQ(shell::CleanText(all), "a b c d e f g h i j");
    QString kept = "Dish (1). Блюдо №2";
    EXPECT_EQ(shell::CleanText(kept), "Dish (1). Блюдо №2");
    QString empty;
    EXPECT_EQ(shell::CleanText(empty), "");
}

TEST(ArrayUpper, IsTheHighestIndexOrMinusOne) {
    EXPECT_EQ(shell::ArrayUpper(std::vector<int>{7}), 0);
    EXPECT_EQ(shell::ArrayUpper(QStringList{"a", "b", "c"}), 2);
    EXPECT_EQ(shell::ArrayUpper(std::vector<int>{}), -1);
    EXPECT_EQ(shell::ArrayUpper(QVariant(QVariantList{1, 2})), 1);
    // A variant that holds no list answers like an empty list, so -1 does not tell the two apart.
    EXPECT_EQ(shell::ArrayUpper(QVariant(5)), -1);
    EXPECT_EQ(shell::ArrayUpper(QVariant()), -1);
}

TEST(RoundUp, RoundsUpToWholesAndKeepsSmallQuantitiesFromVanishing) {
    // With 0 digits a fraction goes up to the next whole: 2.0001 gives 3. With more digits the
    // rounding is to the nearest, ties to even: 0.0625 gives 0.062 and 0.1875 gives 0.188. A small
    // value that would round to 0 is kept, as 0.004 at 2 digits, but 0.00000001 becomes 0. Digits
    // that are no number count as 0, so 2.4 gives 3.
    struct Case {
        double value;
        QVariant digits;
        double expected;
    } cases[] = {
        {2, 0, 2},           {2.0001, 0, 3},         {2.01, 0, 3},          {0.001, 0, 1},
        {-2.3, 0, -1},       {1.2345, 2, 1.23},      {0.004, 2, 0.004},     {0.00001, 2, 0.00001},
        {0.00000001, 2, 0},  {0.0625, 3, 0.062},     {0.1875, 3, 0.188},    {1.25, "1", 1.2},
        {2.4, "", 3},        {2.4, "много", 3},      {2.4, QVariant(), 3},  {5.5, -1, 0},
        {0.07 * 100, 0, 7},  {3.0000000004, 0, 3},   {3.000000002, 0, 4},   // the noise of a double is no fraction
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(shell::RoundUp(c.value, c.digits), c.expected) << c.value << " " << c.digits.toString().toStdString();
}

TEST(WrapRowHeight, GrowsWithTheTextAndItsLineFeeds) {
    const QString text(250, QChar(u'ж'));
    EXPECT_EQ(shell::WrapRowHeight("", 40), 1);
    EXPECT_DOUBLE_EQ(shell::WrapRowHeight(text, 12.75), 33.25);
    EXPECT_DOUBLE_EQ(shell::WrapRowHeight(text, 50), 50);
    QString threeFeeds = text;
    // Three line feeds add two rows of 13.9 to the 33.25 of the plain text, 61.05 in all, while
    // the single feed tested below adds nothing.
    threeFeeds[10] = threeFeeds[20] = threeFeeds[30] = QChar('\n');
    EXPECT_DOUBLE_EQ(shell::WrapRowHeight(threeFeeds, 12.75), 33.25 + 2 * 13.9);
    QString oneFeed = text;
    oneFeed[10] = QChar('\n');
    EXPECT_DOUBLE_EQ(shell::WrapRowHeight(oneFeed, 12.75), 33.25);
}

class ReloadCounter : public QWidget, public shell::ChildWindow {
public:
    explicit ReloadCounter(int code) : ChildWindow(shell::WindowKind::ListWindow, code) {
        setWindowTitle(shell::ListWindowCaption(code));
    }
    QWidget* widget() override { return this; }
    void Form_Activate() override { ++reloads; }
    int reloads = 0;
};

TEST(ActivateWindows, ReloadTheDishesListAndTheFirstListOpened) {
    shelltest::ProgramFolder folder;
    shell::changeSettings([&](shell::StartupSettings& s) { s.PortionMassTitle = "Масса порции"; });
    shell::ActivateDishesWindow();  // nothing open: nothing happens, nothing opens
    EXPECT_TRUE(shell::LoadedWindows().empty());
    shell::RegisterWindowFactory(shell::WindowKind::ListWindow, [](int code) { return new ReloadCounter(code); });
    std::vector<ReloadCounter*> lists;
    // The dishes list, code 2, is opened second, so the two calls below must reach different
    // windows: ActivateDishesWindow lists[1] and ActivateListWindow lists[0].
    for (int code : {12, 2}) {
        shell::ShowListWindow(code);
        lists.push_back(dynamic_cast<ReloadCounter*>(shell::LoadedWindows().back()));
    }
    // The registration would outlive this test, so an empty factory takes it away; the two windows
    // already made are not affected.
    shell::RegisterWindowFactory(shell::WindowKind::ListWindow, {});
    shell::ActivateDishesWindow();
    EXPECT_EQ(lists[1]->reloads, 1);
    shell::ActivateListWindow();
    EXPECT_EQ(lists[0]->reloads, 1);
    EXPECT_EQ(lists[1]->reloads, 1);
}

}  // namespace
