/*
 * Checks how a dish is expanded into products through its nested dishes: the grams of each line,
 * the rounding rules, and how broken or endless nesting is handled. Most tests build small cards
 * with the kitchen, expand them through one Expansion over the same database and compare the rows
 * by position. Rows come depth first in line order, so a nested dish's products stand where its
 * line stands. One test drives RecipeBook and RecipeWalker directly, where the book must be loaded
 * before the walk.
 */
#include "calc/recipes.h"

#include "fixture.h"

#include <gtest/gtest.h>

using namespace calctest;

namespace {

// The base class is constructed first, so the database is open and the kitchen filled before the
// Expansion is given its reference.
struct Expanded : KitchenTest {
    calc::Expansion x{fresh.db()};
};

// A row's card is the dish that directly holds the product, not the one being expanded, so butter
// reports the base. The tag is the caller's own number, handed through unchanged to rows of any
// depth.
TEST_F(Expanded, CostMemberScalesNestedDishesByRoundedNetGrams) {
    const auto rows = x.ExpandRecipe(k.soup, 200, 77);
    ASSERT_EQ(rows.size(), 3u);  // the comment and the "или" row give nothing
    // potato 120 g per 100 g at 200 g; roux gets 50 × 200 / 100 = 100 g, base 20 × 100 / 100 = 20 g
    EXPECT_EQ(rows[0].product, k.potato);
    EXPECT_DOUBLE_EQ(rows[0].bruttto, 240);
    EXPECT_DOUBLE_EQ(rows[0].nettto, 180);
    EXPECT_EQ(rows[0].card, k.soup);
    EXPECT_EQ(rows[1].product, k.carrot);
    EXPECT_DOUBLE_EQ(rows[1].bruttto, 30);
    EXPECT_DOUBLE_EQ(rows[1].nettto, 24);
    EXPECT_EQ(rows[1].card, k.roux);
    EXPECT_EQ(rows[2].product, k.butter);
    EXPECT_DOUBLE_EQ(rows[2].bruttto, 20);
    EXPECT_EQ(rows[2].card, k.base);
    for (const auto& r : rows) EXPECT_EQ(r.tag, 77);
}

TEST_F(Expanded, CostMemberRoundsGramsAndNestedFactorsToTwoDecimals) {
    const qint64 c = k.card("Каша");
    const qint64 n = k.card("Сироп");
    k.line(c, k.potato, 33.333, 10);
    k.nested(c, n, 33.333);
    k.line(n, k.butter, 50, 50);
    const auto rows = x.ExpandRecipe(c, 12.5, c);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].bruttto, 4.17);   // 33.333 × 12.5 / 100 = 4.1666…
    // The product 2.085 lies on a half, and the expected 2.08 means the last step does not push it
    // up; rounding halves upwards would give 2.09 and fail here.
    EXPECT_DOUBLE_EQ(rows[1].bruttto, 2.08);   // factor round(4.1666…, 2) = 4.17; 50 × 4.17 / 100 = 2.085
}

// The weights call takes grams for one portion and grams for the whole batch, here 25 portions of
// 200 g. Butter shows both: 20 g in w and 20 × 25 / 1000 = 0.5 kg in w1. No rounding is applied to
// the factors on the way down.
TEST_F(Expanded, OtherMembersCarryExactFactors) {
    const auto weights = x.ExpandRecipeWeights(k.soup, 200, 200 * 25);
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_EQ(weights[0].pname, "Картофель");
    EXPECT_DOUBLE_EQ(weights[0].w, 240);
    EXPECT_DOUBLE_EQ(weights[0].w1, 6);        // 120 × 5000 / 1000 / 100 kg
    EXPECT_DOUBLE_EQ(weights[2].w, 20);
    EXPECT_DOUBLE_EQ(weights[2].w1, 0.5);

    const auto plan = x.ExpandRecipePlan(k.soup, 200, k.small, 30);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_DOUBLE_EQ(plan[1].grams, 30);
    EXPECT_EQ(plan[1].card, k.roux);
    EXPECT_EQ(plan[1].eaters, 30);
    EXPECT_EQ(plan[1].category, k.small);
    EXPECT_EQ(x.ExpandRecipeDay(k.soup, 200, k.small, 30).size(), 3u);

    const auto net = x.TechCardProductsNet(k.soup, 200);
    ASSERT_EQ(net.size(), 3u);
    EXPECT_EQ(net[0].prod, "Картофель");
    EXPECT_DOUBLE_EQ(net[0].bruto1, 240);
    EXPECT_DOUBLE_EQ(net[0].neto1, 180);
    // The 100 fields are a hundred times the single portion: 240 × 100 and 180 × 100.
    EXPECT_DOUBLE_EQ(net[0].bruto100, 24000);
    EXPECT_DOUBLE_EQ(net[0].neto100, 18000);
}

// Ignores its arguments, so a nested factor other than 10 would prove that the walker computed the
// grams itself instead of asking the rule.
double TenGramsPerNestedDish(double, double, int) { return 10; }

TEST_F(Expanded, WalkerTakesAPlainFunctionAsItsNestedGramsRule) {
    calc::RecipeBook book(fresh.db());
    book.load({k.soup});
    calc::RecipeWalker walker(book, &TenGramsPerNestedDish);
    std::vector<double> nested;
    walker.walk(k.soup, {200, 0}, [&](const calc::RecipeLine&, const calc::WalkStep& step) {
        if (step.depth > 0) nested.push_back(step.factors[0]);
    });
    // Without this the loop below would pass on an empty list, having checked nothing.
    ASSERT_FALSE(nested.empty());
    for (double f : nested) EXPECT_DOUBLE_EQ(f, 10);
}

// Meeting base twice is not a cycle, because neither visit lies on the other's path. The two
// butter rows are kept apart rather than summed, so a caller that wants totals has to add them.
TEST_F(Expanded, DiamondCountsEveryRoad) {
    const qint64 d = k.card("Ассорти");
    k.nested(d, k.base, 10);
    k.nested(d, k.roux, 100);  // roux holds base again
    const auto rows = x.ExpandRecipe(d, 100, d);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].bruttto, 10);  // base directly
    EXPECT_DOUBLE_EQ(rows[1].bruttto, 30);  // carrot of roux
    EXPECT_DOUBLE_EQ(rows[2].bruttto, 20);  // base through roux
}

TEST_F(Expanded, DishInsideItselfStopsWithItsPath) {
    const qint64 a = k.card("Котлета");
    const qint64 b = k.card("Фарш");
    k.nested(a, b, 50);
    k.nested(b, a, 50);
    try {
        x.ExpandRecipe(a, 100, a);
        // FAIL returns from the test, so the card nested in itself is tried only once the two-dish
        // loop has been refused properly.
        FAIL() << "no error";
    } catch (const calc::CalcError& e) {
        EXPECT_TRUE(e.text().contains("\"Котлета\" → \"Фарш\" → \"Котлета\"")) << e.text().toStdString();
    }
    const qint64 self = k.card("Сам в себе");
    k.nested(self, self, 10);
    EXPECT_THROW(x.ExpandRecipeWeights(self, 100, 100), calc::CalcError);
}

// The keys 999999 and 888888 exist in no table. Such lines are skipped without an error, and only
// the carrot row remains in both kinds of expansion.
TEST_F(Expanded, DeletedNestedDishAndMissingProductAddNothing) {
    const qint64 c = k.card("Салат");
    k.nested(c, 999999, 40);
    k.line(c, 888888, 10, 10);
    k.line(c, k.carrot, 10, 10);
    EXPECT_EQ(x.ExpandRecipe(c, 100, c).size(), 1u);
    EXPECT_EQ(x.ExpandRecipePlan(c, 100, k.small, 1).size(), 1u);
}

// The chain has CallLimit + 1 dishes, none repeated and none holding a product, so depth alone
// causes the error. The shared transaction spares a commit for every insert, and it is committed
// before the expansion reads the cards.
TEST_F(Expanded, ChainPastTheCallLimitIsAFailure) {
    dao::Transaction t(fresh.db());
    qint64 prev = k.card("Звено 0");
    const qint64 first = prev;
    for (int i = 1; i <= calc::RecipeWalker::CallLimit; ++i) {
        const qint64 next = k.card(QString("Звено %1").arg(i));
        k.nested(prev, next, 100);
        prev = next;
    }
    t.commit();
    EXPECT_THROW(x.ExpandRecipe(first, 100, first), calc::CalcError);
}

TEST_F(Expanded, UnitWithoutCoefficientIsAnError) {
    const qint64 p = k.product("Яйцо", k.noKoef, 10);
    const qint64 c = k.card("Омлет");
    k.line(c, p, 40, 40);
    EXPECT_THROW(x.ExpandRecipeWeights(c, 100, 100), calc::CalcError);
    // Asked not to stop, it keeps the grams and gives no units.
    const auto rows = x.ExpandRecipeWeights(c, 100, 100, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].w, 40);
    EXPECT_DOUBLE_EQ(rows[0].w1, 0);
}

}  // namespace
