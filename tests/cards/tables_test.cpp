// The card editor's field tables, the geometry of its fields and panels, and the paging of a panel.
#include "cards/cardlayout.h"
#include "cards/fieldtables.h"

#include <gtest/gtest.h>

using namespace cards;
using recordeditor::Rect;

namespace {

// Builds the editor's tables and layouts by direct calls and compares them with fixed numbers; no
// window is opened. CompositionFieldTable and MainFieldTable give a FieldLayout, which placePanel
// and placeMainFields turn into rectangles and pages. The row and column counts from
// placeMainFields go on to layoutCardWindow. captions and names flatten one column of a table,
// closing entry included, so that its order and length are checked in one comparison.
QStringList captions(const FieldLayout& table) {
    QStringList out;
    for (const FieldSpec& f : table) out << f.caption;
    return out;
}

QStringList names(const FieldLayout& table) {
    QStringList out;
    for (const FieldSpec& f : table) out << f.name;
    return out;
}

}  // namespace

TEST(CardTables, CompositionTableHasTheNutrientsOneEntryPerVitaminAndAnEmptyClosingEntry) {
    const FieldLayout none = CompositionFieldTable({});
    EXPECT_EQ(none.size(), 5u);
    // panelFieldCount leaves out the closing entry: five entries, four fields.
    EXPECT_EQ(panelFieldCount(none), 4);
    EXPECT_TRUE(none.back().caption.isEmpty() && none.back().name.isEmpty());

    const FieldLayout two = CompositionFieldTable({"Ca", "Fe"});
    EXPECT_EQ(captions(two), QStringList({"Белки, г", "Жиры, г", "Углеводы, г", "Калорий, ккал", "Ca", "Fe", ""}));
    // A vitamin's name is its caption with "$" in front, which keeps it apart from the four
    // nutrients.
    EXPECT_EQ(names(two), QStringList({"protein", "fat", "carbohyd", "calories", "$Ca", "$Fe", ""}));
    // Only the calories and the vitamins may stay empty.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(two[i].required, i < 3 ? 1 : 0) << i;

    // A slash does not split a vitamin into two entries, and vitaminShortName gives it back whole.
    const FieldLayout slash = CompositionFieldTable({"B1/B2"});
    EXPECT_EQ(slash.size(), 6u);
    EXPECT_EQ(slash[4].caption, "B1/B2");
    EXPECT_EQ(vitaminShortName(slash[4]), "B1/B2");
}

TEST(CardTables, MainTableLimitsAndTheCostCaption) {
    const FieldLayout table = MainFieldTable("руб.");
    ASSERT_EQ(table.size(), 11u);
    EXPECT_EQ(table[8].caption, "План. стоимость, руб.");
    // The currency is appended as it is, so an empty one leaves the comma and space at the end of
    // the caption.
    EXPECT_EQ(MainFieldTable("")[8].caption, "План. стоимость, ");
    EXPECT_EQ(table[2].list, 10);
    EXPECT_EQ(table[3].list, 10);
    EXPECT_EQ(table[4].list, 255);
    EXPECT_EQ(table[4].required, 2);
    EXPECT_EQ(table[7].list, 38);
}

TEST(CardLayout, MainFieldsStandInOneColumnAndFrame1Is7140By5020) {
    const MainFieldPlacement p = placeMainFields(MainFieldTable(""));
    EXPECT_EQ(p.MainColumn, 0);
    EXPECT_EQ(p.MainRowCount, 12);
    EXPECT_EQ(p.fieldTabStops, 9);
    // Rows are 360 apart from 240: field 5 is at 240 + 360 * 5 = 2040. Its label lies 460 below
    // the control's top, at 2500. Field 10 is one row lower than its index, 240 + 360 * 11 = 4200.
    EXPECT_EQ(p.fields[5].control->top, 2040);
    EXPECT_EQ(p.fields[5].control->height, 675);
    EXPECT_EQ(p.fields[5].label->top, 2500);
    EXPECT_EQ(p.fields[9].label->width, 6900);
    EXPECT_EQ(p.fields[10].control->top, 4200);
    EXPECT_EQ(p.fields[10].label->top, 4660);
    const CardWindowLayout w = layoutCardWindow(p.MainColumn, p.MainRowCount, 0);
    EXPECT_EQ(w.frame1.width, 7140);
    EXPECT_EQ(w.frame1.height, 5020);
}

TEST(CardLayout, WindowOfTheExample) {
    const CardWindowLayout w = layoutCardWindow(0, 10, 400);
    EXPECT_EQ(w.frame1, (Rect{0, 450, 7140, 4300}));
    // Frames are 50 apart: 7140 + 50 = 7190, then 7190 + 3300 + 50 = 10540. The lists start where
    // the frames end, at 450 + 4300 = 4750.
    EXPECT_EQ(w.frame3, (Rect{7190, 450, 3300, 4300}));
    EXPECT_EQ(w.frame4, (Rect{10540, 450, 3300, 4300}));
    EXPECT_EQ(w.frame5Left, 7190);
    EXPECT_EQ(w.width, 13940);
    EXPECT_EQ(w.height, 7575);
    EXPECT_EQ(w.list2, (Rect{50, 4750, 6920, 2415}));
    EXPECT_EQ(w.list3, (Rect{7070, 4750, 6855, 2415}));
    EXPECT_EQ(layoutCardWindow(0, 10, 400).list3, w.list3);  // a second run gives the same
}

TEST(CardLayout, ColumnWidthsTakeTheirShareAndAtLeastTheirMinimum) {
    // 6000 / 13 is 461.5: 462, raised to the minimum of 500.
    const std::vector<int> widths = columnWidths(IngredientColumns(), 6000);
    EXPECT_EQ(widths, (std::vector<int>{0, 500, 3000, 1200, 1200, 0, 0}));
    // Here the share decides: 13000 / 13 = 1000, above the minimum of 500.
    EXPECT_EQ(columnWidths(IngredientColumns(), 13000)[1], 1000);
    EXPECT_EQ(columnWidths(OutputColumns(), 3000), (std::vector<int>{0, 1500, 800, 0}));
}

TEST(CardLayout, PanelPagesOfTwelveWithButtonsFromTheTwelfthField) {
    const PanelPlacement eleven = placePanel(CompositionFieldTable({"A", "B", "C", "D", "E", "F", "G"}));
    EXPECT_FALSE(eleven.pageButtons);  // entry 11 is the empty closing entry
    const PanelPlacement twelve = placePanel(CompositionFieldTable({"A", "B", "C", "D", "E", "F", "G", "H"}));
    EXPECT_TRUE(twelve.pageButtons);
    // The buttons take the row under the twelfth field, 240 + 360 * 12 = 4560. The next button
    // ends flush with the boxes: 2325 + 375 = 1500 + 1200.
    EXPECT_EQ(twelve.previousButton, (Rect{1500, 4560, 375, 375}));
    EXPECT_EQ(twelve.nextButton.left, 2325);
    EXPECT_EQ(twelve.entries[11].box, (Rect{1500, 240 + 360 * 11, 1200, 315}));
    EXPECT_FALSE(twelve.entries[12].hasBox);
    const PanelPlacement more = placePanel(CompositionFieldTable({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    // Entry 12 opens page 1 (12 / 12) and starts again at the top row.
    EXPECT_EQ(more.entries[12].page, 1);
    EXPECT_EQ(more.entries[12].box.top, 240);
}

TEST(CardLayout, PagingStopsAtTheLastPageThatHoldsAField) {
    struct Case {
        int fields, page, button, expected;
    };
    // Button 1 goes forward and 0 back. The last page is (fields - 1) / 12, so 12 fields stay on
    // page 0, 13 reach page 1 and 25 reach page 2.
    const Case cases[] = {
        {12, 0, 1, 0}, {12, 0, 0, 0}, {13, 0, 1, 1}, {13, 1, 1, 1}, {13, 1, 0, 0}, {25, 1, 1, 2}, {25, 2, 1, 2}, {5, 0, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(turnPage(c.page, c.fields, c.button), c.expected) << c.fields << " " << c.page;
    EXPECT_TRUE(fieldOnPage(12, 1, 13));
    EXPECT_FALSE(fieldOnPage(11, 1, 13));
    EXPECT_TRUE(fieldOnPage(24, 2, 25));
    EXPECT_FALSE(fieldOnPage(23, 2, 25));
}
