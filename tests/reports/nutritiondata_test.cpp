// The nutrition reports' figures on the hand-computed fixture.

#include "nutritionfixture.h"
#include "reports/nutritiondata.h"
#include "stock/documents.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace nutritiontest;
using reports::Flow;

namespace {

// Declaration order matters, since members are initialised from top to bottom: the database must
// exist before the fixture fills it and before db refers to it. The period takes in day 5, on
// which there is a menu but no expense.
struct NutritionData : ::testing::Test {
    stocktest::StockDb s;
    NutritionFixture f{s};
    dao::Database& db = s.db();
    reports::NutritionPeriod period{day(1), day(5)};
};

// Finds a product's row by name, so the expected values need not follow the statement's order. The
// pointer leads into the statement and lasts only as long as its rows; it is null when the product
// is absent.
const reports::CumulativeRow* rowOf(const reports::CumulativeStatement& st, const QString& name) {
    for (const auto& r : st.rows)
        if (r.name == name) return &r;
    return nullptr;
}

// Finds the block of one type of eaters. A missing type is reported with ADD_FAILURE because the
// ASSERT macros need a function that returns void. The empty block is static so that the returned
// reference outlives the call.
template <typename Block>
const Block& blockOf(const std::vector<Block>& blocks, long long type) {
    for (const Block& b : blocks)
        if (b.type.id == type) return b;
    static const Block none{};
    ADD_FAILURE() << "no block of type " << type;
    return none;
}

}  // namespace

TEST_F(NutritionData, ExpenseStatementByProductAndDay) {
    const auto st = reports::Cumulative(db, period, Flow::Expense, 2);
    // Days without any expense keep their place, with zeros; day 5 is one.
    ASSERT_EQ(st.days.size(), 5u);
    ASSERT_EQ(st.rows.size(), 3u);
    EXPECT_EQ(st.rows[0].name, "Картофель");  // by name
    struct Expected {
        const char* name;
        std::vector<double> perDay, running;
        double total, price, sum;
        const char* unit;
    };
    // Each price is the sum divided by the quantity, to two decimals: milk is 490 / 6 = 81.67, an
    // average of the batches at 80 and 90. The draft expense of 5 kg of milk on day 3 must leave
    // that day at 0.
    const Expected expected[] = {
        {"Молоко", {3, 3, 0, 0, 0}, {3, 6, 6, 6, 6}, 6, 81.67, 490, "кг"},  // 1×80 + 2×80 + 1×90 + 2×80
        {"Яйцо", {30, 0, 28, 0, 0}, {30, 30, 58, 58, 58}, 58, 10, 580, "шт"},
        {"Картофель", {3, 0, 0, 1.5, 0}, {3, 3, 3, 4.5, 4.5}, 4.5, 30, 135, "кг"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto* r = rowOf(st, QString::fromUtf8(e.name));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->perDay, e.perDay);
        EXPECT_EQ(r->running(), e.running);
        EXPECT_DOUBLE_EQ(r->total, e.total);
        EXPECT_DOUBLE_EQ(r->price, e.price);
        EXPECT_DOUBLE_EQ(r->sum, e.sum);
        EXPECT_EQ(r->unit, QString::fromUtf8(e.unit));
    }
    EXPECT_DOUBLE_EQ(st.sum, 1205);
    // The store keeps its own batches only: the potatoes lie in the other store.
    reports::NutritionPeriod oneStore = period;
    // The period as built names no store and covers both. With this one set, the potatoes' 135
    // falls out: 1205 - 135 = 1070.
    oneStore.storeId = f.store;
    const auto own = reports::Cumulative(db, oneStore, Flow::Expense, 2);
    EXPECT_EQ(own.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(own.sum, 1070);
}

TEST_F(NutritionData, ReceiptStatementTakesExecutedReceiptsOfThePeriod) {
    const auto st = reports::Cumulative(db, period, Flow::Receipt, 2);
    ASSERT_EQ(st.rows.size(), 1u);  // the receipt of 1 March is before, the one of day 3 a draft
    EXPECT_EQ(st.rows[0].perDay, (std::vector<double>{0, 10, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(st.rows[0].sum, 900);
    EXPECT_DOUBLE_EQ(st.rows[0].price, 90);
}

// The product is kept in kilograms and the batch in grams, so 500 g must show as 0.5. The money
// follows the batch's own unit: 500 × 0.1 = 50 on top of the fixture's 490.
TEST_F(NutritionData, BatchInAnotherUnitIsCountedInTheProductsUnit) {
    const long long grams = s.unit(QStringLiteral("г"), 1);
    const long long batch = s.batch(f.milk, grams, 5000, 0, f.store, QDate(2024, 3, 20), 0.1, QDate(2024, 3, 1));
    s.expenseLine(s.expenseDoc(day(5), true), batch, 500);
    const auto st = reports::Cumulative(db, period, Flow::Expense, 2);
    const auto* milk = rowOf(st, QStringLiteral("Молоко"));
    ASSERT_NE(milk, nullptr);
    // Day 5 has no expense in the fixture, so this quantity comes from the added line alone.
    EXPECT_DOUBLE_EQ(milk->perDay[4], 0.5);
    EXPECT_DOUBLE_EQ(milk->sum, 540);
}

// The eaters of a day are the larger count of its two dishes, so the nursery has 10 and not 10 +
// 9. Its day 1 costs 80 for milk, 100 for eggs and 30 for potatoes, which is 210, or 21 an eater.
TEST_F(NutritionData, ChildDaysAndTheirCost) {
    const auto report = reports::ChildDays(db, period, 2);
    ASSERT_EQ(report.types.size(), 2u);
    const auto& nursery = blockOf(report.types, f.nursery);
    EXPECT_EQ(nursery.type.name, "Ясли");
    std::vector<double> eaters, cost, perEater;
    for (const auto& d : nursery.days) {
        eaters.push_back(d.eaters);
        cost.push_back(d.cost);
        perEater.push_back(d.perEater);
    }
    EXPECT_EQ(eaters, (std::vector<double>{10, 10, 8, 10, 10}));
    EXPECT_EQ(cost, (std::vector<double>{210, 90, 80, 0, 0}));
    EXPECT_EQ(perEater, (std::vector<double>{21, 9, 10, 0, 0}));
    // Days 4 and 5 count although nothing was issued to the nursery then: 10 + 10 + 8 + 10 + 10 =
    // 48. That makes the average 380 / 48 = 7.92.
    EXPECT_DOUBLE_EQ(nursery.childDays, 48);
    EXPECT_DOUBLE_EQ(nursery.cost, 380);
    EXPECT_DOUBLE_EQ(nursery.perChildDay, 7.92);
    const auto& garden = blockOf(report.types, f.garden);
    EXPECT_DOUBLE_EQ(garden.childDays, 100);
    EXPECT_DOUBLE_EQ(garden.cost, 825);
    // On day 4 the garden gets 1.5 kg of potatoes at 30, so 45 is shared by 20 eaters.
    EXPECT_DOUBLE_EQ(garden.days[3].perEater, 2.25);
    // The totals are the sums of the types, and the cost is the expense statement's sum.
    EXPECT_DOUBLE_EQ(report.childDays, 148);
    EXPECT_DOUBLE_EQ(report.cost, 1205);
}

TEST_F(NutritionData, ActualCostOfAChildDayAgainstThePlan) {
    const auto blocks = reports::CostDeviation(db, period, 2);
    const auto& nursery = blockOf(blocks, f.nursery);
    ASSERT_EQ(nursery.days.size(), 5u);
    // Plan: 150 g milk and 60 g potatoes a portion; milk at 80 on day 1, at 90 from day 2.
    struct Expected {
        double actual, planned, deviation, percent;
    };
    // Day 1 plans 150 g × 0.08 + 60 g × 0.03 = 13.8, and 7.2 / 13.8 gives 52.17 %. From day 2 the
    // milk at 90 makes it 15.3. The draft receipt at 70 must not change that on day 3, when it
    // would give 12.3. A day with nothing issued is -100 %.
    const Expected expected[] = {
        {21, 13.8, 7.2, 52.17}, {9, 15.3, -6.3, -41.18}, {10, 15.3, -5.3, -34.64}, {0, 15.3, -15.3, -100}, {0, 15.3, -15.3, -100},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& d = nursery.days[i];
        EXPECT_DOUBLE_EQ(d.actual, expected[i].actual);
        EXPECT_DOUBLE_EQ(d.planned, expected[i].planned);
        EXPECT_DOUBLE_EQ(d.deviation, expected[i].deviation);
        ASSERT_TRUE(d.percent);
        EXPECT_DOUBLE_EQ(*d.percent, expected[i].percent);
    }
    EXPECT_DOUBLE_EQ(nursery.average.actual, 7.92);    // 380 / 48
    EXPECT_DOUBLE_EQ(nursery.average.planned, 14.99);  // (13.8 × 10 + 15.3 × 38) / 48
    EXPECT_DOUBLE_EQ(nursery.average.deviation, -7.07);
    // Taken from the rounded figures: -7.07 / 14.99 gives -47.16, whereas the unrounded averages
    // would give -47.18.
    EXPECT_DOUBLE_EQ(*nursery.average.percent, -47.16);
    const auto& garden = blockOf(blocks, f.garden);
    EXPECT_DOUBLE_EQ(garden.days[0].planned, 18.4);  // 200 g × 0.08 + 80 g × 0.03
    EXPECT_DOUBLE_EQ(garden.days[1].planned, 20.4);
}

// Only the potatoes differ between brutto and netto, as the recipe turns 40 g into 30 g. Their
// netto is 750 / 48 = 15.625, a tie that is expected to go to the even digit, 15.62.
TEST_F(NutritionData, RationAgainstTheNormsBruttoAndNetto) {
    struct Expected {
        const char* group;
        double brutto, netto, norm;
    };
    // The nursery had 48 child-days: milk 2000 g, potatoes 1000 g (750 g netto), eggs 18 × 40 g.
    const Expected expected[] = {
        {"Картофель", 20.83, 15.62, 100},
        {"Молоко", 41.67, 41.67, 150},
        {"Яйцо", 15, 15, 20},
    };
    const auto brutto = reports::RationControl(db, period, true);
    const auto netto = reports::RationControl(db, period, false);
    // 4 to 8 March lie within the month's first ten days, so there is one part, and its figure
    // equals the figure for the whole period.
    ASSERT_EQ(brutto.parts.size(), 1u);
    const auto& b = blockOf(brutto.types, f.nursery);
    const auto& n = blockOf(netto.types, f.nursery);
    ASSERT_EQ(b.groups.size(), 3u);
    ASSERT_EQ(n.groups.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].group);
        EXPECT_EQ(b.groups[i].name, QString::fromUtf8(expected[i].group));
        EXPECT_DOUBLE_EQ(b.groups[i].given, expected[i].brutto);
        EXPECT_DOUBLE_EQ(b.groups[i].perPart[0], expected[i].brutto);
        EXPECT_DOUBLE_EQ(n.groups[i].given, expected[i].netto);
        EXPECT_DOUBLE_EQ(b.groups[i].norm, expected[i].norm);
    }
    // The deviation is a percentage of the norm: (20.83 - 100) / 100 is -79.17 %, and eggs at 15
    // against 20 give -25 %.
    EXPECT_DOUBLE_EQ(*b.groups[0].deviation, -79.17);
    EXPECT_DOUBLE_EQ(*n.groups[0].deviation, -84.38);
    EXPECT_DOUBLE_EQ(*b.groups[2].deviation, -25);
    // Milk is the garden's only group with a norm, so it stands first.
    EXPECT_DOUBLE_EQ(blockOf(brutto.types, f.garden).groups[0].given, 40);  // 4000 g / 100
}

// Parts end on the 10th, the 20th and the last day of the month, and the period's own ends cut the
// first and last one short. February 2024 has 29 days, hence 21 to 29, and no part runs over into
// March.
TEST(NutritionPeriod, TenDayPartsFollowTheMonth) {
    const auto parts = reports::TenDayParts({QDate(2024, 2, 5), QDate(2024, 3, 12)});
    const std::vector<std::pair<int, int>> expected{{5, 10}, {11, 20}, {21, 29}, {1, 10}, {11, 12}};
    ASSERT_EQ(parts.size(), expected.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].from.day(), expected[i].first);
        EXPECT_EQ(parts[i].to.day(), expected[i].second);
    }
}

// Index 3 of the values is the energy. The eggs' 12 % shell is taken off in the brutto figure too,
// so the two variants differ only by the potatoes: 1902.64 / 10 = 190.26 against 1710.14 / 10 =
// 171.01.
TEST_F(NutritionData, EnergyOfTheRationPerEater) {
    const auto brutto = reports::Chemistry(db, period, true);
    const auto netto = reports::Chemistry(db, period, false);
    ASSERT_GE(brutto.nutrients.size(), 4u);
    const auto& b = blockOf(brutto.types, f.nursery);
    const auto& n = blockOf(netto.types, f.nursery);
    ASSERT_EQ(b.days.size(), 5u);
    // Day 1, ten eaters: milk 580 kcal, eggs 400 g × 1.57 × 0.88 = 552.64, potatoes 770 (577.5 netto).
    EXPECT_DOUBLE_EQ(b.days[0].values[3], 190.26);
    EXPECT_DOUBLE_EQ(n.days[0].values[3], 171.01);
    // The period: 1902.64 + 580 + 442.112 over 48 child-days.
    EXPECT_DOUBLE_EQ(b.average.values[3], 60.93);
    EXPECT_DOUBLE_EQ(b.average.eaters, 48);
    ASSERT_TRUE(b.norms[3]);
    EXPECT_DOUBLE_EQ(*b.norms[3], 1400);
    // The fixture enters physiological norms for the nursery only, so the garden's must be empty
    // and not zero.
    EXPECT_FALSE(blockOf(brutto.types, f.garden).norms[3]);
}

// A document's total adds its lines' sums each rounded to money, and so do the statements: two lines
// of 0,125 make 0,24 in the document's stored sum, in the expense statement and in the cost of the
// child-days, where rounding the sum once would give 0,25 in some and 0,24 in others.
TEST_F(NutritionData, ADocumentsTotalIsTheSameKopecksInEveryStatement) {
    // No expense of the fixture falls on this day, so the statements hold this document alone.
    const QDate later = QDate(2024, 3, 20);
    const long long batch = s.batch(f.milk, f.kg, 10, 0, f.store, QDate(2024, 4, 20), 0.125, QDate(2024, 3, 19));
    const long long doc = s.expenseDoc(later, true);
    // The type of eaters is set on each line so that its cost can be put under the nursery in the
    // child-days.
    for (int k = 0; k < 2; ++k)
        db.execute(QStringLiteral("UPDATE expense SET id_type_eating = ?1 WHERE id = ?2"), {f.nursery, s.expenseLine(doc, batch, 1)});
    // Must run before the query below, which reads the sum it stores. Each line of 0.125 rounds to
    // 0.12.
    stock::DocumentSum(db, stock::kExpenseKind, doc, 2);
    const double stored = db.scalar(QStringLiteral("SELECT sum FROM expence_docum WHERE id = ?1"), {doc}).toDouble();
    EXPECT_DOUBLE_EQ(stored, 0.24);
    const reports::NutritionPeriod one{later, later};
    EXPECT_DOUBLE_EQ(reports::Cumulative(db, one, Flow::Expense, 2).sum, stored);
    // The day has no menu and so no eaters, yet its cost must still be counted.
    EXPECT_DOUBLE_EQ(reports::ChildDays(db, one, 2).cost, stored);
}
