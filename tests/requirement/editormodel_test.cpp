/*
 * Checks the requirement editor's texts, figures and decisions by calling its functions directly.
 * The tests on EditorModel write rows through the fixture, build a GridModel from a GridRequest
 * and compare its cells. The panel tests then pass that grid to FillPanel with a selected row and
 * column, so both requests must describe the same copy, type and product. Grid rows 0 to 2 are
 * headings, and the figures start at row 3 with grams and units on separate rows. The plain TEST
 * cases need no database and go through small tables of inputs and expected results.
 */
#include "editorfixture.h"
#include "requirement/editorcommands.h"
#include "requirement/editorgrid.h"
#include "requirement/editorpanel.h"

using namespace requirement;

namespace {

class EditorModel : public editortest::EditorFixture {
protected:
    // The panel of the copy's grid for the type "Ясли" with the product "Мука" chosen.
    PanelRequest panelRequest(long long copyId, qint64 type, qint64 product) {
        // Row, column and vestSkl are left for the caller, because they vary between the checks of
        // one test.
        PanelRequest rq;
        rq.selectorData = type;
        rq.selectorText = QStringLiteral("Ясли");
        rq.listEmpty = false;
        rq.listProductId = product;
        rq.listProductName = QStringLiteral("Мука");
        rq.copyId = copyId;
        rq.dayMenuId = dayMenu;
        return rq;
    }
};

// The status chooses the column grouping, 2 by meal and 1 by category. It is passed in by hand, so
// it has to agree with the type_menu row the panel's figures are checked against.
GridRequest request(GridLayout layout, long long copyId, int status, qint64 type = 0, const QString& text = {}, qint64 product = 0) {
    GridRequest r;
    r.layout = layout;
    r.copyId = copyId;
    r.dayMenuTypeStatus = status;
    r.eaterTypeId = type;
    r.eaterTypeText = text;
    r.productId = product;
    return r;
}

TEST(EditorLayout, ExtraWidthGrowsByOneEvery39Twips) {
    // Below 15000 there is no extra width. From there it is 400 plus one for each full 39 twips:
    // 15038 is 38 over and stays at 400, 15039 gives 401, and 18900 is 3900 over, so 400 + 100 =
    // 500.
    const std::pair<double, int> cases[] = {{14999, 0}, {15000, 400}, {15038, 400}, {15039, 401}, {18900, 500}};
    for (const auto& [width, extra] : cases) EXPECT_EQ(GridExtraWidth(width), extra) << width;
}

TEST(EditorTotal, SumTextReadsBothSeparatorsAndShowsNoTrailingZeros) {
    EXPECT_DOUBLE_EQ(ReadSumText(QStringLiteral("1234,5")), 1234.5);
    EXPECT_DOUBLE_EQ(ReadSumText(QStringLiteral("1234.56")), 1234.56);
    EXPECT_DOUBLE_EQ(ReadSumText(QString()), 0);
    EXPECT_EQ(TotalText(1234.5, 2), QStringLiteral("1234,5"));
    // 0.125 is exact in binary, so this is a true tie, and it goes to the even digit: 0,12 and not
    // 0,13.
    EXPECT_EQ(TotalText(0.125, 2), QStringLiteral("0,12"));
    EXPECT_EQ(TotalText(1234567, 2), QStringLiteral("1234567"));
}

TEST_F(EditorModel, CaptionNamesDayMenuNumberDateAndBuildCounter) {
    const long long c = copy(3);
    EXPECT_EQ(EditorCaption(db(), dayMenu, c), QStringLiteral("Меню-требование № 12 от 05.09.2023 (3)"));
    // With an unknown day menu the number and date drop out, while the counter stays because it
    // comes from the copy.
    EXPECT_EQ(EditorCaption(db(), 999, c), QStringLiteral("Меню-требование (3)"));
}

// The total by the price mode of the day menu and the store accounting setting.
TEST_F(EditorModel, TotalFollowsPriceModeTable) {
    const long long t = eaterType(QStringLiteral("Ясли"));
    const long long lunch = meal(QStringLiteral("Обед"));
    const long long p = product(QStringLiteral("Мука"));
    db().execute(QStringLiteral("UPDATE products SET plpris = 100 WHERE id = ?1"), {p});  // 0.1 a gram
    const long long d = dish(QStringLiteral("Каша"), 50);
    serve(d, lunch, t, 10);
    const long long c = copy();
    line(c, p, t, lunch, d, 20, 0.2, 200);
    struct Case {
        bool warehouse;
        int filtr;
        double total;
    };
    // Cards: 50 × 200 / 100 × 10 = 1000; products: 20 g × 0.1 × 10 = 20; no price mode: 0.
    const Case cases[] = {{true, 1, 20}, {true, 2, 1000}, {false, 0, 20}, {false, 1, 1000}, {false, 2, 0}, {true, 7, 0}};
    for (const Case& k : cases) {
        // The same filtr means different things in the two modes: 1 prices by products with store
        // accounting and by cards without it. Both values are therefore set together for each
        // case.
        priceMode(k.warehouse, k.filtr);
        EXPECT_DOUBLE_EQ(RequirementTotal(db(), dayMenu, c, 0, 2), k.total) << k.warehouse << " " << k.filtr;
    }
}

TEST_F(EditorModel, DishAtTwoMealsCountsEachEntryAtItsOwnOutput) {
    const long long t = eaterType(QStringLiteral("Ясли"));
    const long long breakfast = meal(QStringLiteral("Завтрак")), lunch = meal(QStringLiteral("Обед"));
    const long long p = product(QStringLiteral("Мука"));
    const long long d = dish(QStringLiteral("Каша"), 50);
    serve(d, breakfast, t, 10);
    serve(d, lunch, t, 10);
    const long long c = copy();
    // The two lines differ in output so that a mix-up shows: 50 × 200 / 100 × 10 = 1000 and 50 ×
    // 150 / 100 × 10 = 750. Using one output for both meals would total 2000 or 1500.
    line(c, p, t, breakfast, d, 20, 0.2, 200);
    line(c, p, t, lunch, d, 15, 0.15, 150);
    priceMode(false, 1);
    EXPECT_DOUBLE_EQ(RequirementTotal(db(), dayMenu, c, 0, 2), 1750);  // 1000 + 750
}

TEST_F(EditorModel, EmptyCopyGivesFiveByThreeWithZeroTotals) {
    const GridModel g = BuildGrid(db(), request(GridLayout::AllEaters, copy(), 2));
    // Three heading rows and the pair of total rows remain without products; the columns left are
    // the label, the zero-width one and the total.
    ASSERT_EQ(g.rows, 5);
    ASSERT_EQ(g.cols, 3);
    EXPECT_EQ(g.text(3, 0), QStringLiteral("Итого"));
    EXPECT_EQ(g.text(4, 0), QStringLiteral("Итого"));
    for (int r : {3, 4})
        for (int c : {1, 2}) EXPECT_EQ(g.text(r, c), QStringLiteral("0")) << r << "," << c;
    EXPECT_EQ(g.text(1, 2), QStringLiteral("Итого"));
    EXPECT_EQ(g.text(2, 2), QStringLiteral("Итого"));
}

TEST_F(EditorModel, ByTypeLayoutHasABlockOfFourRowsPerType) {
    const long long lunch = meal(QStringLiteral("Обед"));
    const long long p = product(QStringLiteral("Мука"));
    const long long d = dish(QStringLiteral("Каша"));
    const long long c = copy();
    // The types share one dish and meal, so their lines fall into one column and differ only by
    // row block.
    for (const char* name : {"А", "Б", "В"}) line(c, p, eaterType(QString::fromUtf8(name)), lunch, d, 10, 1);
    const GridModel g = BuildGrid(db(), request(GridLayout::ByType, c, 2, 0, QString(), p));
    // 3 heading rows + 3 types × 4 rows + 2 total rows = 17.
    ASSERT_EQ(g.rows, 17);
    // Within a block the grams and units stand on odd rows and the even rows between them are
    // hidden. Row 16 is even too but holds the total units, so the hidden range must end at 14.
    for (int r = 0; r < g.rows; ++r) EXPECT_EQ(g.zeroHeight[r], r >= 4 && r <= 14 && r % 2 == 0) << r;
    EXPECT_EQ(g.text(3, 2), QStringLiteral("10"));
    EXPECT_EQ(g.text(5, 2), QStringLiteral("1"));
    EXPECT_EQ(g.text(16, 4), QStringLiteral("3"));  // units of all three types
    EXPECT_EQ(g.text(15, 4), QStringLiteral("30"));
}

TEST_F(EditorModel, AllEatersRoundsUpWholeUnitsAndKeepsProductsOfOneNameApart) {
    const long long t = eaterType(QStringLiteral("Ясли"));
    const long long lunch = meal(QStringLiteral("Обед"));
    const long long whole = product(QStringLiteral("Яйцо"), 1);
    const long long twin1 = product(QStringLiteral("Соль")), twin2 = product(QStringLiteral("Соль"));
    const long long d = dish(QStringLiteral("Омлет"), QVariant(), 0, QVariant(), 5);
    const long long c = copy();
    // Rule 1 takes a fraction up to the next whole number, however small: 12.25 shows as 13 and
    // 0.001 as 1.
    line(c, whole, t, lunch, d, 12.25, 0.001);
    line(c, twin1, t, lunch, d, 1, 0.5);
    line(c, twin2, t, lunch, d, 2, 0.25);
    const GridModel g = BuildGrid(db(), request(GridLayout::AllEaters, c, 2));
    ASSERT_EQ(g.rows, 11);
    EXPECT_EQ(g.text(2, 2), QStringLiteral("Омлет/5"));
    EXPECT_EQ(g.text(1, 1), QStringLiteral("Обед"));
    // Rows by name: Соль (twin1), Соль (twin2), Яйцо.
    EXPECT_EQ(g.rowProduct(3), twin1);
    // Equal names must not merge: each twin keeps its own pair of rows, told apart by product id.
    // Merged, they would show 3 g on one row.
    EXPECT_EQ(g.rowProduct(5), twin2);
    EXPECT_EQ(g.text(3, 2), QStringLiteral("1"));
    EXPECT_EQ(g.text(5, 2), QStringLiteral("2"));
    EXPECT_EQ(g.text(6, 2), QStringLiteral("0,25"));
    EXPECT_EQ(g.text(7, 2), QStringLiteral("13"));
    EXPECT_EQ(g.text(8, 2), QStringLiteral("1"));
}

TEST(DishHeadingText, NumberAndRecipeBookNumber) {
    // A null part is left out together with its sign, and the numbers may come as text or as
    // integers.
    EXPECT_EQ(DishHeading(QStringLiteral("Суп"), QVariant(), QStringLiteral("5")), QStringLiteral("Суп/5"));
    EXPECT_EQ(DishHeading(QStringLiteral("Суп"), 7, QVariant()), QStringLiteral("Суп №7"));
    EXPECT_EQ(DishHeading(QStringLiteral("Суп"), 7, 5), QStringLiteral("Суп №7/5"));
}

TEST_F(EditorModel, PanelShowsStockWithGramsOnOddRowAndEatersByGroup) {
    const long long t = eaterType(QStringLiteral("Ясли"));
    const long long lunch = meal(QStringLiteral("Обед")), dinner = meal(QStringLiteral("Ужин"));
    const long long p = product(QStringLiteral("Мука"), 3);
    const long long d = dish(QStringLiteral("Каша"));
    serve(d, lunch, t, 10);
    serve(d, dinner, t, 25);
    const long long c = copy();
    // Both lines carry the same balance of 2.5, which describes the product and not the line: the
    // panel must show 2,5 and not the sum of 5.
    line(c, p, t, lunch, d, 20, 0.2, 100, 2.5);
    line(c, p, t, dinner, d, 20, 0.5, 100, 2.5);
    PanelRequest rq = panelRequest(c, t, p);
    rq.vestSkl = true;
    // Status 2 gives each meal its own pair of columns, lunch in 1 and 2, dinner in 3 and 4.
    const GridModel g = BuildGrid(db(), request(GridLayout::OneType, c, 2, t, QStringLiteral("Ясли"), p));
    rq.row = 3;
    rq.col = 4;  // the dinner column's grams
    PanelLines lines = FillPanel(db(), g, rq, {});
    EXPECT_EQ(lines.stock, QStringLiteral("2,5 кг (2500г)"));
    EXPECT_EQ(lines.need, QStringLiteral("20 г"));
    EXPECT_EQ(lines.group, QStringLiteral("Ужин"));
    EXPECT_EQ(lines.eaters, QStringLiteral("25"));
    EXPECT_TRUE(lines.replaceEnabled);
    // Row 5 holds the units, so the need is now the line's 0.5 kg for all 25 eaters instead of 20
    // g for one.
    rq.row = 5;
    lines = FillPanel(db(), g, rq, {});
    EXPECT_EQ(lines.need, QStringLiteral("0,5 кг"));
    // An even row leaves out the grams but keeps the space before them; without a row there is no
    // space either, and without store accounting only a dash is shown.
    EXPECT_EQ(StockText(db(), c, p, true, 4), QStringLiteral("2,5 кг "));
    EXPECT_EQ(StockText(db(), c, p, true, std::nullopt), QStringLiteral("2,5 кг"));
    EXPECT_EQ(StockText(db(), c, p, false, 3), QStringLiteral("-"));
    rq.row = 3;
    rq.col = 0;  // the row label also offers the replacement
    EXPECT_TRUE(FillPanel(db(), g, rq, {}).replaceEnabled);
    // Here c is a column and hides the copy id of the same name; rq already holds the copy id.
    // These are heading, hidden and total rows, where no product line can be replaced.
    for (const auto& [r, c] : {std::pair{1, 2}, {2, 2}, {6, 2}, {7, 2}}) {
        rq.row = r;
        rq.col = c;
        EXPECT_FALSE(FillPanel(db(), g, rq, {}).replaceEnabled) << r;
    }
    // Grouped by category the eaters of every meal count.
    groupByCategory();
    const long long cat = category(QStringLiteral("Каши"));
    // The dish was created without a category, so it gets one before the grid is built by
    // category.
    db().execute(QStringLiteral("UPDATE card_recipes SET id_type_meal = ?1 WHERE id = ?2"), {cat, d});
    const GridModel byCategory = BuildGrid(db(), request(GridLayout::OneType, c, 1, t, QStringLiteral("Ясли"), p));
    rq.row = 3;
    rq.col = 2;
    // -1 selects all eaters instead of one type.
    rq.selectorData = -1;
    rq.selectorText = QStringLiteral("Все довольствующиеся");
    // The category column spans both meals, so their eaters add up: 10 + 25 = 35.
    EXPECT_EQ(FillPanel(db(), byCategory, rq, {}).eaters, QStringLiteral("35"));
    EXPECT_EQ(byCategory.text(3, 2), QStringLiteral("40"));  // both meals' lines summed
}

// The lines of no known meal (none, 0) share one column under "Без приема пищи"; the panel counts
// the eaters of the day menu's line of no known meal.
TEST_F(EditorModel, AColumnOfNoKnownMealShowsItsLinesAndEaters) {
    const long long t = eaterType(QStringLiteral("Ясли"));
    const long long p = product(QStringLiteral("Мука"), 3);
    const long long d = dish(QStringLiteral("Каша"));
    serve(d, QVariant(), t, 10);
    const long long c = copy();
    line(c, p, t, QVariant(), d, 20, 0.2);
    // A null meal and a meal of 0 are stored differently but must land in the same column: 20 + 30
    // = 50 g and 0.2 + 0.3 = 0.5 kg.
    line(c, p, t, 0, d, 30, 0.3);
    const GridModel g = BuildGrid(db(), request(GridLayout::OneType, c, 2, t, QStringLiteral("Ясли"), p));
    ASSERT_EQ(g.cols, 5);  // the label, one dish pair, the zero-width column and the total
    EXPECT_EQ(g.text(1, 1), QStringLiteral("Без приема пищи"));
    EXPECT_EQ(g.text(3, 2), QStringLiteral("50"));
    EXPECT_EQ(g.text(5, 2), QStringLiteral("0,5"));
    PanelRequest rq = panelRequest(c, t, p);
    rq.row = 3;
    rq.col = 2;
    const PanelLines lines = FillPanel(db(), g, rq, {});
    EXPECT_EQ(lines.group, QStringLiteral("Без приема пищи"));
    // The count comes from the single day menu line, so the two copy lines in this column do not
    // double it to 20.
    EXPECT_EQ(lines.eaters, QStringLiteral("10"));
}

TEST_F(EditorModel, ProductListColoursBalanceAgainstNeedByRule) {
    const long long t = eaterType(QStringLiteral("Ясли"));
    const long long lunch = meal(QStringLiteral("Обед"));
    const long long exact = product(QStringLiteral("Масло"), 2), shortOne = product(QStringLiteral("Сахар"), 2),
                    unknown = product(QStringLiteral("Чай"), 2);
    const long long d = dish(QStringLiteral("Каша"));
    const long long c = copy();
    // Under rule 2 a balance of 1.04 against a need of 1.0 is coloured magenta although the
    // figures differ; 1.0 against 2.0 below is a shortage and red. A null balance gets no colour
    // and is left out by filters 1 and 2.
    line(c, exact, t, lunch, d, 10, 1.0, 100, 1.04);
    line(c, shortOne, t, lunch, d, 10, 2.0, 100, 1.0);
    line(c, unknown, t, lunch, d, 10, 2.0, 100, QVariant());
    auto colours = [&](int filter, bool vest) {
        std::vector<std::pair<qint64, ListColour>> out;
        for (const ProductListRow& r : ProductListRows(db(), c, filter, vest)) out.emplace_back(r.productId, r.colour);
        return out;
    };
    using V = std::vector<std::pair<qint64, ListColour>>;
    EXPECT_EQ(colours(0, true), (V{{exact, ListColour::Magenta}, {shortOne, ListColour::Red}, {unknown, ListColour::None}}));
    EXPECT_EQ(colours(0, false), (V{{exact, ListColour::None}, {shortOne, ListColour::None}, {unknown, ListColour::None}}));
    EXPECT_EQ(colours(1, true), (V{{shortOne, ListColour::Red}}));
    // Filter 2 keeps the magenta rows and colours them even with store accounting off, where the
    // full list of filter 0 stays uncoloured.
    EXPECT_EQ(colours(2, false), (V{{exact, ListColour::Magenta}}));
}

TEST(EditorClosing, DecisionTable) {
    using A = CloseAction;
    // When nothing is asked the three actions are all Nothing, so a caller can act on the step
    // without a special case.
    struct Case {
        bool vest, changed, bySave, approved;
        bool asks;
        A yes, no, cancel;
    };
    const Case cases[] = {
        {true, true, false, true, true, A::Post, A::SaveKeepMenu, A::Nothing},
        {true, false, false, false, true, A::Post, A::Nothing, A::Nothing},
        {true, false, false, true, false, A::Nothing, A::Nothing, A::Nothing},
        {true, false, true, false, false, A::Nothing, A::Nothing, A::Nothing},
        {false, true, true, false, true, A::SaveApproved, A::SaveNotApproved, A::Nothing},
        {false, false, false, false, true, A::SaveApproved, A::Nothing, A::Nothing},
        {false, false, false, true, false, A::Nothing, A::Nothing, A::Nothing},
        {false, false, true, false, false, A::Nothing, A::Nothing, A::Nothing},
    };
    // In these cases unsaved changes always lead to a question; without changes it is asked only
    // if the copy is neither saved nor approved. Yes posts with store accounting and saves as
    // approved without it. No still saves changed data, and cancel does nothing.
    for (const Case& k : cases) {
        const ClosingStep s = ClosingDecision(k.vest, k.changed, k.bySave, k.approved);
        EXPECT_EQ(!s.question.isEmpty(), k.asks);
        EXPECT_EQ(s.yes, k.yes);
        EXPECT_EQ(s.no, k.no);
        EXPECT_EQ(s.cancel, k.cancel);
    }
}

TEST(EditorPrint, KindAndOptionChooseThePrintout) {
    using P = RequirementPrintout;
    EXPECT_EQ(PrintoutFor(0, 0), P::Products);
    EXPECT_EQ(PrintoutFor(0, 1), P::Form299);
    EXPECT_EQ(PrintoutFor(0, 2), P::Okud);
    // An option outside the known ones falls back to the product list.
    EXPECT_EQ(PrintoutFor(0, 7), P::Products);
    // For kind 1 the option does not lead to the form it selects for kind 0: 2 gives the cook's
    // printout here, not Okud.
    EXPECT_EQ(PrintoutFor(1, 2), P::Cook);
}

}  // namespace
