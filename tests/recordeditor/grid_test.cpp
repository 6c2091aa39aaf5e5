/*
 * Checks the positions that placeFields works out from a field layout, a list code and, if given,
 * a function that measures captions. Most tests start from equal text fields and change the kind
 * of one or two, so that a shift can be traced to them; the others take a real layout from
 * layoutFor, where the list code brings its own rules. The expected numbers follow from a row step
 * of 360 and a column step of 6500, with the frame and window sizes built on top of them.
 */
#include "recordeditor/grid.h"

#include <gtest/gtest.h>

using namespace recordeditor;

namespace {

// The fields are alike, so field i stands on row i until a test changes a kind or the first column
// is full.
FieldLayout textFields(int n) {
    return FieldLayout(n, FieldSpec{QStringLiteral("Поле"), 2, KindText, QStringLiteral("f"), 0, 0, 0, 0});
}

}  // namespace

TEST(Grid, ColumnsAndFrameByFieldCount) {
    struct Case {
        int fields;
        int columns;
        int lastRow;
        int frameWidth;
        int frameHeight;
    };
    // The height is 360 a row plus 340: 700 for one row, 7180 for 19. The width is 2 * 2200 + 2500
    // + 240 = 7140, and 6500 more with a second column. With 45 fields the second column holds 26
    // rows, yet the frame stays at 7180.
    for (const Case& c : std::vector<Case>{{1, 1, 0, 7140, 700}, {19, 1, 18, 7140, 7180}, {20, 2, 18, 13640, 7180},
                                           {45, 2, 18, 13640, 7180}}) {
        SCOPED_TRACE(c.fields);
        const GridPlacement g = placeFields(textFields(c.fields), 29);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.lastRowFirstColumn, c.lastRow);
        EXPECT_EQ(g.frame, (Rect{0, 0, c.frameWidth, c.frameHeight}));
        EXPECT_EQ(g.windowWidth, c.frameWidth + 90);
        EXPECT_EQ(g.windowHeight, c.frameHeight + 910);
        EXPECT_EQ(g.buttonTop, c.frameHeight + 100);
    }
}

// Field 19 starts the second column at row 0, and field 44 lands on row 44 - 19 = 25 because no
// third column is opened.
TEST(Grid, SecondColumnTakesTheFieldsAfterTheNineteenth) {
    const GridPlacement g = placeFields(textFields(45), 29);
    EXPECT_EQ(g.fields[18].column, 0);
    EXPECT_EQ(g.fields[18].row, 18);
    EXPECT_EQ(g.fields[19].column, 1);
    EXPECT_EQ(g.fields[19].row, 0);
    EXPECT_EQ(*g.fields[19].control, (Rect{2500 + 6500, 240, 4400, kControlHeight}));
    EXPECT_EQ(*g.fields[19].label, (Rect{6500 + 120, 340, 2275, kLabelHeight}));
    EXPECT_EQ(g.fields[44].column, 1);
    EXPECT_EQ(g.fields[44].row, 25);
    EXPECT_EQ(g.windowWidth, 13730);
}

// Field 3 takes rows 3 and 4, so the fields after it stand one row lower than their index.
TEST(Grid, MultiLineFieldTakesTwoRows) {
    FieldLayout layout = textFields(18);
    layout[3].kind = KindMemo;
    const GridPlacement g = placeFields(layout, 29);
    EXPECT_EQ(*g.fields[3].control, (Rect{2500, 3 * 360 + 240, 4400, kMemoHeight}));
    EXPECT_EQ(g.fields[3].label->top, 4 * 360 + 340);  // beside the second of its rows
    EXPECT_EQ(g.fields[4].row, 5);
    // The last field ends on row 18, which is not the last field index 17: a second, empty
    // column is opened.
    EXPECT_EQ(g.fields[17].row, 18);
    EXPECT_EQ(g.columns, 2);
    EXPECT_EQ(g.frame.height, 7180);
    EXPECT_EQ(g.frame.width, 13640);
}

// Tab stops are counted over the plain fields: 0, 2 and 4 get 0, 1 and 2. A heading gets -1 and
// does not use up a number, while an option takes its own index. The buttons start at 5, after the
// numbers given here.
TEST(Grid, TabStopsHeadingsAndOptions) {
    FieldLayout layout = textFields(5);
    layout[1].kind = KindHeading;
    layout[3].kind = KindOption;
    const GridPlacement g = placeFields(layout, 29);
    EXPECT_EQ(g.fields[0].tabIndex, 0);
    EXPECT_EQ(g.fields[1].tabIndex, -1);
    EXPECT_FALSE(g.fields[1].control);
    EXPECT_TRUE(g.fields[1].heading);
    EXPECT_EQ(*g.fields[1].label, (Rect{120, 360 + 340, 2 * 2200 + 2500, kLabelHeight}));
    EXPECT_EQ(g.fields[2].tabIndex, 1);
    EXPECT_EQ(g.fields[3].tabIndex, 3);  // its field number
    EXPECT_EQ(g.fields[4].tabIndex, 2);
    EXPECT_EQ(g.firstButtonTab, 5);
}

// The code alone changes the widths here, as the field is the same each time. With 34 the label
// column is 1500 and with 68 it is 3000, in place of 2500; placeFields takes 68 although layoutFor
// has no layout for it.
TEST(Grid, WidthsByListCode) {
    FieldLayout one = textFields(1);
    EXPECT_EQ(placeFields(one, 43).fields[0].control->width, 2 * 1800 - 50);
    EXPECT_EQ(placeFields(one, 45).fields[0].control->left, 1500);
    EXPECT_EQ(placeFields(one, 34).frame.width, 2 * 2200 + 1500 + 240);
    EXPECT_EQ(placeFields(one, 68).frame.width, 2 * 2200 + 3000 + 240);
}

TEST(Grid, PrintParametersLabelOnlyHeadingsAndWidenTheirChecks) {
    const FieldLayout layout = layoutFor(39, {});
    const GridPlacement g = placeFields(layout, 39);
    EXPECT_TRUE(g.fields[0].label);
    // A check box here carries its caption itself, so a separate label would show the text twice.
    EXPECT_FALSE(g.fields[1].label);
    EXPECT_EQ(*g.fields[1].control, (Rect{150, 360 + 320, kCaptionedCheckWidth, kLabelHeight}));
    EXPECT_EQ(g.frame.width, 2 * 2800 + 150 + 240);
}

TEST(Grid, SearchTextSpansTheTop) {
    const GridPlacement g = placeFields(layoutFor(40, {}), 40);
    EXPECT_EQ(*g.fields[0].control, (Rect{700, 250, 6300, kControlHeight}));
    // The label's box begins left of the frame's edge at 0, so a negative left is expected here.
    EXPECT_EQ(g.fields[0].label->left, -1650);
}

TEST(Grid, CardHeadingsOfLossesAndEvaluationAreIndented) {
    const GridPlacement g = placeFields(layoutFor(32, {}), 32);
    // The multi-line technology text pushes "Потери:" to the top of the second column.
    EXPECT_EQ(g.fields[18].column, 1);
    EXPECT_EQ(g.fields[18].label->left, 6500 + 550);
    EXPECT_EQ(g.fields[28].label->left, 6500 + 550);
    EXPECT_EQ(g.fields[8].label->left, 120);
}

// Captions wider than the label column widen it; the second column, the frame and the window
// move with it, so that no label runs under a field.
TEST(Grid, WideCaptionsWidenTheLabelColumnAndPushTheSecondColumn) {
    const CaptionMeasure wide = [](const QString&) { return 4000; };
    const GridPlacement g = placeFields(textFields(20), 29, wide);
    // How far the label column outgrows its designed 2500 once the margins are added to the
    // caption.
    constexpr int grown = 4000 + kLabelMargins - 2500;
    EXPECT_EQ(g.fields[0].label->width, 4000);
    EXPECT_EQ(g.fields[0].control->left, 2500 + grown);
    EXPECT_EQ(g.fields[19].column, 1);
    // The second column's label moves by the growth of the first column only; its control also
    // moves by the growth of its own label column, hence twice.
    EXPECT_EQ(g.fields[19].label->left, kColumnWidth + grown + 120);
    EXPECT_EQ(g.fields[19].control->left, 2500 + kColumnWidth + 2 * grown);
    EXPECT_EQ(g.frame.width, 13640 + 2 * grown);
    // Narrow captions keep the designed widths.
    EXPECT_EQ(placeFields(textFields(20), 29, [](const QString&) { return 100; }).frame.width, 13640);
}

TEST(Grid, APrintParameterCheckBoxAsWideAsItsCaption) {
    const GridPlacement g = placeFields(layoutFor(39, {}), 39, [](const QString& s) { return int(s.size()) * 100; });
    // The measure counts 100 for each character of the caption; the box needs room for its
    // indicator besides.
    const int widest = int(QStringLiteral("печатать общий расход продуктов на блюдо с учетом вложенных блюд").size()) * 100 + kCheckIndicator;
    EXPECT_EQ(g.fields[1].control->width, widest);
    // The frame grows by just what the box gained over its standard width.
    EXPECT_EQ(g.frame.width, 2 * 2800 + 150 + 240 + widest - kCaptionedCheckWidth);
}
