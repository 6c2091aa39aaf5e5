#include "calc/costs.h"
#include "calc/prices.h"
#include "calc/season.h"

#include "fixture.h"

#include <gtest/gtest.h>

using namespace calctest;

namespace {

struct Costs : KitchenTest {
    void SetUp() override { calc::setClock([] { return Kitchen::priceDate(); }); }
    void TearDown() override { calc::setClock({}); }
};

TEST_F(Costs, LastDeliveryPriceCoversEveryBatchCase) {
    const auto prices = calc::LastDeliveryPrices(db, {k.potato, k.carrot, k.butter, k.salt}, Kitchen::priceDate());
    // potato: two batches on the latest executed date at 50 and 60 per kg, the draft of 8 March ignored
    ASSERT_TRUE(prices.count(k.potato));
    EXPECT_DOUBLE_EQ(prices.at(k.potato).perGram, 0.06);
    EXPECT_EQ(prices.at(k.potato).date, QDate(2024, 3, 5));
    EXPECT_FALSE(prices.count(k.carrot));  // delivered after the date only
    EXPECT_DOUBLE_EQ(prices.at(k.butter).perGram, 0.08);
    EXPECT_EQ(prices.at(k.salt).date, QDate(1990, 1, 1));  // executed by itself, without a date
    EXPECT_DOUBLE_EQ(prices.at(k.salt).perGram, 0.01);
}

TEST_F(Costs, LatestDeliveryWithoutPriceLeavesNoPrice) {
    k.batch(k.butter, k.receipt({2024, 3, 9}, true), QVariant());
    EXPECT_FALSE(calc::LastDeliveryPrices(db, {k.butter}, Kitchen::priceDate()).count(k.butter));
}

TEST_F(Costs, LastDeliveryInAUnitWithoutGramsStopsNamingTheProduct) {
    // Older or unpriced batches in such a unit do not set the price, so they do not stop it.
    k.batch(k.butter, k.receipt({2024, 3, 1}, true), 70, k.noKoef);
    k.batch(k.butter, k.receipt({2024, 3, 2}, true), QVariant(), k.noKoef);
    EXPECT_DOUBLE_EQ(calc::LastDeliveryPrices(db, {k.butter}, Kitchen::priceDate()).at(k.butter).perGram, 0.08);
    // A priced one on the last date would make the price meaningless.
    k.batch(k.butter, k.receipt({2024, 3, 2}, true), 70, k.noKoef);
    try {
        calc::LastDeliveryPrices(db, {k.butter}, Kitchen::priceDate());
        ADD_FAILURE() << "no error";
    } catch (const calc::CalcError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("\"Масло сливочное\""))) << e.text().toStdString();
    }
}

TEST_F(Costs, DishCostByLastDelivery) {
    // potato 240 g × 0.06 = 14.4; carrot has no delivery yet; butter 20 g × 0.08 = 1.6
    EXPECT_NEAR(calc::MenuCostByDelivery(db, k.soup, 200, Kitchen::priceDate(), 2), 16.0, 1e-9);
    // March: potato loses 40 % against its smallest 20 %: 240 × 80 / 60 = 320 g × 0.06 = 19.2
    k.setSeasonality(true);
    EXPECT_NEAR(calc::MenuCostByDelivery(db, k.soup, 200, Kitchen::priceDate(), 2), 20.8, 1e-9);
    // a dish without products costs 0
    EXPECT_EQ(calc::MenuCostByDelivery(db, k.card("Пусто"), 200, Kitchen::priceDate(), 2), 0);
}

TEST_F(Costs, HalvesRoundToEvenLineByLine) {
    // 50 g of onion at 2.5 per kg is 0.0025 × 50 = 0.12500000000000003 in binary: still a half
    const qint64 c = k.card("Лук пассерованный");
    k.line(c, k.onion, 50, 50);
    EXPECT_NEAR(calc::MenuCostByDelivery(db, c, 100, Kitchen::priceDate(), 2), 0.12, 1e-9);
    // 150 g: 0.375 goes up to the even 0.38
    EXPECT_NEAR(calc::MenuCostByDelivery(db, c, 300, Kitchen::priceDate(), 2), 0.38, 1e-9);
}

TEST_F(Costs, PlanDayCountsEveryPlanRowAndPlannedPrices) {
    const qint64 day = insert(db, "days", {{"dname", "День 1"}});
    insert(db, "plan_menu", {{"id_day", day}, {"id_eating", k.breakfast}, {"id_card_recipes", k.soup}, {"id_type_meal", 5}});
    insert(db, "plan_menu", {{"id_day", day}, {"id_eating", k.lunch}, {"id_card_recipes", k.soup}, {"id_type_meal", 6}});
    // per plan row: by delivery 16.0; planned potato 240 × 0.05 = 12, carrot 30 × 0.12 = 3.6, butter 1.6
    const auto all = calc::MenuCostByPlan(db, day, k.small, 2, 0, 2);
    EXPECT_NEAR(all.cost, 32.0, 1e-9);
    EXPECT_NEAR(all.planned, 34.4, 1e-9);
    const auto lunch = calc::MenuCostByPlan(db, day, k.small, 3, k.lunch, 2);
    EXPECT_NEAR(lunch.cost, 16.0, 1e-9);
    EXPECT_NEAR(lunch.planned, 17.2, 1e-9);
    const auto none = calc::MenuCostByPlan(db, day, 12345, 2, 0, 2);
    EXPECT_EQ(none.cost, 0);
    EXPECT_EQ(none.planned, 0);
    // with seasonal losses both sums take the March potato: 320 g
    k.setSeasonality(true);
    const auto seasonal = calc::MenuCostByPlan(db, day, k.small, 3, k.lunch, 2);
    EXPECT_NEAR(seasonal.cost, 20.8, 1e-9);    // 19.2 + 1.6
    EXPECT_NEAR(seasonal.planned, 21.44, 1e-9);  // 16 + carrot 32 g × 0.12 = 3.84 + 1.6
}

TEST_F(Costs, PlannedPricesFromRecipeAndFromRequirementLines) {
    const qint64 c = k.card("Морковь тертая");
    k.line(c, k.carrot, 35, 30);
    EXPECT_NEAR(calc::RequirementCostPlanned(db, c, 100, Kitchen::priceDate(), calc::PlannedSource::Recipe, 0, 0, 2), 4.2,
                1e-9);
    // two identical lines of the working copy count once; a product without a planned price adds 0
    for (int i = 0; i < 2; ++i)
        insert(db, "MENUTR_POINT1", {{"IDM1", 7}, {"id_card", c}, {"id_type_eating", k.small}, {"id_product", k.carrot},
                                     {"kol", 35}, {"output", 100}});
    insert(db, "MENUTR_POINT1", {{"IDM1", 7}, {"id_card", c}, {"id_type_eating", k.small}, {"id_product", k.salt},
                                 {"kol", 5}, {"output", 100}});
    EXPECT_NEAR(calc::RequirementCostPlanned(db, c, 0, Kitchen::priceDate(), calc::PlannedSource::WorkingCopy, 7, k.small,
                                             2),
                4.2, 1e-9);
    EXPECT_EQ(calc::RequirementCostPlanned(db, c, 0, Kitchen::priceDate(), calc::PlannedSource::Requirement, 7, k.small, 2),
              0);
    // seasonal: the quantity in kilograms is scaled and the sum is not rounded: 0.035 × 80 / 75 × 120
    k.setSeasonality(true);
    EXPECT_NEAR(calc::RequirementCostPlanned(db, c, 100, Kitchen::priceDate(), calc::PlannedSource::Recipe, 0, 0, 2),
                0.04 * 120, 1e-9);
}

TEST_F(Costs, CardCostWithNestedDishesAndSeasons) {
    // soup per 100 g: potato 120 × 0.05 = 6; roux = carrot 3.6 + base 8 × 20 / 100 = 5.2, at 50 g 2.6
    EXPECT_NEAR(calc::TechCardCost(db, k.soup, 2), 8.6, 1e-9);
    EXPECT_EQ(calc::TechCardCost(db, k.card("Пусто"), 2), 0);
    // March: potato 160 g → 8; carrot 30 × 80 / 75 = 32 g → 3.84; roux 5.44 → 2.72
    k.setSeasonality(true);
    EXPECT_NEAR(calc::TechCardCost(db, k.soup, 2), 10.72, 1e-9);
}

TEST_F(Costs, NestedCardCostEntersRoundedInItsOwnCall) {
    const qint64 x = k.product("Сыр", k.kg, 85);
    const qint64 inner = k.card("Сырная масса");
    k.line(inner, x, 25, 25);  // 25 × 0.085 = 2.125 → 2.12
    const qint64 outer = k.card("Запеканка");
    k.nested(outer, inner, 100);
    EXPECT_NEAR(calc::TechCardCost(db, inner, 2), 2.12, 1e-9);
    EXPECT_NEAR(calc::TechCardCost(db, outer, 2), 2.12, 1e-9);
    k.nested(inner, outer, 10);
    EXPECT_THROW(calc::TechCardCost(db, outer, 2), calc::CalcError);
}

TEST_F(Costs, PricedProductWithoutUnitCoefficientIsAnError) {
    const qint64 p = k.product("Яйцо", k.noKoef, 10);
    const qint64 c = k.card("Омлет");
    k.line(c, p, 40, 40);
    EXPECT_THROW(calc::TechCardCost(db, c, 2), calc::CalcError);
}

// --- seasonal losses ---

TEST_F(Costs, SeasonalTableOfTheStandardPeriods) {
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sezon WHERE id_product = ?1", {k.potato}).toInt(), 5);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sezon WHERE id_product = ?1", {k.carrot}).toInt(), 2);
    struct Case {
        qint64 product;
        QDate date;
        double quantity, expected;
    };
    const Case cases[] = {
        {k.potato, {2024, 3, 15}, 100, 133.33},  // base 20, season 40
        {k.potato, {2024, 8, 1}, 100, 100},
        {k.potato, {2024, 2, 29}, 100, 123.08},  // season 35
        {k.carrot, {2024, 10, 1}, 50, 50},
        {k.carrot, {2024, 2, 1}, 50, 53.33},
        {k.butter, {2024, 2, 1}, 12.345678, 12.345678},  // no periods: untouched, not rounded
    };
    for (const Case& c : cases)
        EXPECT_NEAR(calc::SeasonLossPercent(db, c.date, c.product, c.quantity), c.expected, 1e-9)
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST(SeasonRule, OverlapsNewYearAndMonthTwelve) {
    using calc::SeasonPeriod;
    // of overlapping periods the smaller loss wins
    EXPECT_DOUBLE_EQ(calc::SeasonLossPercent({{0, 11, 25}, {11, 11, 30}}, {2024, 12, 10}, 100), 100);
    // a period over the new year contains no date: the quantity falls to its net share
    EXPECT_DOUBLE_EQ(calc::SeasonLossPercent({{10, 1, 30}}, {2024, 1, 10}, 100), 70);
    // a stored 12 is January
    EXPECT_DOUBLE_EQ(calc::SeasonLossPercent({{0, 12, 20}, {1, 11, 50}}, {2024, 1, 31}, 100), 100);
    // a loss of 100 leaves nothing to scale by
    EXPECT_DOUBLE_EQ(calc::SeasonLossPercent({{0, 0, 20}, {1, 11, 100}}, {2024, 5, 1}, 100), 100);
}

TEST_F(Costs, SeasonTableIsFilledOnlyWhenEmpty) {
    EXPECT_EQ(calc::CheckSeasonTable(db), 0);
    EXPECT_TRUE(test::messages().shown.empty());
    db.execute("DELETE FROM sezon");
    k.product("Картофель молодой", k.kg, 30);
    k.product("Морковь и свекла", k.kg, 30);
    // potatoes 2 × 5, carrot 2, the mixed product 2 + 2
    EXPECT_EQ(calc::CheckSeasonTable(db), 16);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith("Проверьте, пожалуйста, справочник \"Сезонные проценты потерь\""));
}

}  // namespace

namespace {

// A dish that contains itself, directly or through another, is reported by name, never walked
// until the stack runs out; the cards outside the circle are still costed by the same calculator.
TEST_F(Costs, TheCardCostCalculatorStopsAtADishInsideItself) {
    const qint64 a = k.card("Котлета"), b = k.card("Фарш"), self = k.card("Соус"), plain = k.card("Пюре");
    k.nested(a, b, 50);
    k.nested(b, a, 50);
    k.nested(self, self, 10);
    k.line(plain, k.potato, 100, 80);
    struct Case {
        qint64 card;
        const char* text;
    };
    const Case cases[] = {
        {a, "Блюдо \"Котлета\" входит само в себя: \"Котлета\" → \"Фарш\" → \"Котлета\". Исправьте рецептуру; расчет остановлен."},
        {b, "Блюдо \"Фарш\" входит само в себя: \"Фарш\" → \"Котлета\" → \"Фарш\". Исправьте рецептуру; расчет остановлен."},
        {self, "Блюдо \"Соус\" входит само в себя: \"Соус\" → \"Соус\". Исправьте рецептуру; расчет остановлен."},
    };
    calc::CardCostCalculator calculator(db, 2);
    for (const Case& c : cases) {
        try {
            calculator.cost(c.card);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const calc::CalcError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
    }
    EXPECT_NO_THROW(calculator.cost(plain));
    EXPECT_THROW(calc::TechCardCost(db, a, 2), calc::CalcError);
}

}  // namespace
