// Today's stock per store, product and unit, and the start day of each menu type.

#include "autoorderfixture.h"

#include <gtest/gtest.h>

using namespace autoordertest;

namespace {

class OrderDaysTest : public ::testing::Test {
protected:
    OrderDb s;
    long long menu = s.menuType(QStringLiteral("Сад"));
    long long children = s.eaterType(menu, QStringLiteral("Дети"));
    std::vector<long long> d = s.cycle(menu, 10);  // d[0] is "День 1"
    ScriptUi win;
};

TEST_F(OrderDaysTest, RecommendsTheDayAfterTheLastOrdersDays) {
    // The 3 is the number of days an order covers. The later order began with d[3], "День 4", so
    // the next uncovered day is 4 + 3 = "День 7", which is index 6 in the list. The order of
    // day(1) began with d[0] and would give "День 4" instead, so the result shows which order was
    // used.
    s.parameters(menu, 3, {{children, 10}});
    s.order(day(1), false, menu, d[0]);
    s.order(day(5), false, menu, d[3]);  // the latest, of any status
    win.answers.push_back(d[8]);
    const auto chosen = autoorder::ChooseOrderDays(s.db(), win);
    ASSERT_EQ(win.asked.size(), 1u);
    const auto& choice = win.asked[0];
    EXPECT_EQ(choice.caption, QStringLiteral("Сад"));
    ASSERT_EQ(choice.days.size(), 10u);
    EXPECT_EQ(choice.selected, 6);
    EXPECT_EQ(choice.hint,
              QStringLiteral("Примечание: Последний заказ рассчитывался с День 4. Рекомендуем начать с День 7."));
    // The chosen day, not the recommended one; the days stop at the end of the cycle.
    ASSERT_TRUE(chosen.has_value());
    ASSERT_EQ(chosen->size(), 1u);
    EXPECT_EQ((*chosen)[0].menuTypeId, menu);
    EXPECT_EQ((*chosen)[0].startDayId, d[8]);
    // Three days from d[8] would need d[8], d[9] and a d[10] that the ten-day cycle does not have,
    // so the plan holds two days and does not wrap round to "День 1".
    EXPECT_EQ((*chosen)[0].planDays, (std::vector<long long>{d[8], d[9]}));
}

TEST_F(OrderDaysTest, NoRecommendationPastTheCycleOrWithoutAnOrder) {
    // lastStart serves just as a flag: 0 means no order at all, and d[7] is a nonzero id from the
    // fixture's database. The order itself uses days[7] of the fresh database. There "День 8" plus
    // 3 days is "День 11", past the end of the ten-day cycle.
    for (const long long lastStart : {0LL, d[7]}) {
        OrderDb fresh;
        const long long m = fresh.menuType(QStringLiteral("Сад"));
        const auto days = fresh.cycle(m, 10);
        fresh.parameters(m, 3, {{fresh.eaterType(m, QStringLiteral("Дети")), 1}});
        if (lastStart) fresh.order(day(5), true, m, days[7]);
        // No reply is queued, which counts as cancelling. The question is still recorded, so its
        // preselected first day and empty hint can be checked.
        ScriptUi w;
        EXPECT_FALSE(autoorder::ChooseOrderDays(fresh.db(), w).has_value());  // cancelled
        ASSERT_EQ(w.asked.size(), 1u);
        EXPECT_EQ(w.asked[0].selected, 0);
        EXPECT_TRUE(w.asked[0].hint.isEmpty());
    }
}

// The staff menu type has a quantity of 4 but its eater type is not on allowance, so it is passed
// over. The nursery's quantity is 0 and it is asked about all the same: allowance decides here,
// not the number.
TEST_F(OrderDaysTest, SkipsMenuTypesWithoutAllowanceAndCancelStopsEverything) {
    const long long nursery = s.menuType(QStringLiteral("Ясли"));
    const auto nd = s.cycle(nursery, 2);
    const long long staff = s.menuType(QStringLiteral("Персонал"));
    s.cycle(staff, 2);
    s.parameters(menu, 2, {{children, 10}});
    s.parameters(staff, 2, {{s.eaterType(staff, QStringLiteral("Сотр"), false), 4}});
    s.parameters(nursery, 2, {{s.eaterType(nursery, QStringLiteral("Малыши")), 0}});

    // Replies are taken in the order of the questions, the garden first and the nursery second.
    // nd[1] is the last of the nursery's two days, so its plan has one day although the parameters
    // ask for two.
    win.answers = {d[0], nd[1]};
    auto chosen = autoorder::ChooseOrderDays(s.db(), win);
    ASSERT_TRUE(chosen.has_value());
    ASSERT_EQ(chosen->size(), 2u);
    EXPECT_EQ((*chosen)[1].menuTypeId, nursery);
    EXPECT_EQ((*chosen)[1].planDays, (std::vector<long long>{nd[1]}));

    ScriptUi cancelSecond;
    // The first menu type gets a valid day and the second is cancelled. The answer already given
    // is dropped too, so the caller receives no partial choice.
    cancelSecond.answers = {d[0], std::nullopt};
    EXPECT_FALSE(autoorder::ChooseOrderDays(s.db(), cancelSecond).has_value());
    EXPECT_EQ(cancelSecond.asked.size(), 2u);
}

TEST_F(OrderDaysTest, PlanDaysWalksTheCycleByPosition) {
    // With d[1] removed, one step from d[0] must land on d[2]. Adding 1 to an id would hit the
    // deleted day, so the step has to count the rows that remain.
    s.db().execute(QStringLiteral("DELETE FROM days WHERE id = ?1"), {d[1]});  // a gap in the ids
    EXPECT_EQ(autoorder::PlanDays(s.db(), d[0], 1, menu), d[2]);
    // The result 0 means there is no such day; the last day of the cycle does not lead back to the
    // first.
    EXPECT_EQ(autoorder::PlanDays(s.db(), d[9], 1, menu), 0);
    EXPECT_EQ(autoorder::PlanDays(s.db(), d[1], 1, menu), 0);  // a deleted start day
}

class StockAtTodayTest : public ::testing::Test {
protected:
    struct Row {
        long long store, product;
        double grams;
        long long koef, unit;
        // This compares grams exactly. That suits checking one run against another, while the
        // hand-written expectations are compared with a tolerance.
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows() {
        std::vector<Row> out;
        // The sort order matters because the test matches rows to its expected list by index. The
        // column bolll must be 0 in every row and is checked while reading, so it is not carried
        // into Row.
        auto rs = s.db().openRecordset(
            QStringLiteral("SELECT idss, pid, osted, koef, id_ed_izmer, bolll FROM VREM_OS ORDER BY idss, pid, id_ed_izmer"));
        for (; !rs->eof(); rs->moveNext()) {
            EXPECT_EQ(rs->value(5).toInt(), 0);
            out.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toDouble(),
                           rs->value(3).toLongLong(), rs->value(4).toLongLong()});
        }
        return out;
    }
    OrderDb s;
    // The units and stores are created in this order on purpose of the expected list, which is
    // sorted by their ids: store1 before store2, and kg before half and odd. Moving these lines
    // can change which row comes first.
    long long kg = s.unit(QStringLiteral("кг"), 1000);
    long long half = s.unit(QStringLiteral("пол-грамма"), 0.5);
    long long odd = s.unit(QStringLiteral("полтора"), 2.5);
    long long store1 = s.store(QStringLiteral("Основной"));
    long long store2 = s.store(QStringLiteral("Овощной"));
    long long rec = s.receipt(day(1), true);
    long long milk = s.product(QStringLiteral("Молоко"), kg);
};

TEST_F(StockAtTodayTest, OneRowPerStoreProductAndUnitWithTheRealGrams) {
    s.batch(milk, kg, 2, rec, store1, {});
    // Together with the batch above this is 3.0004 kg, or 3000.4 g. The test expects 3000 within
    // 0.001, so the stray 0.4 g must not reach the total.
    s.batch(milk, kg, 1.0004, rec, store1, {});
    s.batch(milk, half, 3, rec, store1, {});
    // The grams use the real factor, 2 * 2.5 = 5, while the koef column keeps 2.5 as 2. Computing
    // grams from the stored koef would give 4.
    s.batch(milk, odd, 2, rec, store2, {});
    const long long over = s.batch(milk, kg, 1, rec, store2, {});
    // 1 kg received less 1.5 kg issued leaves -0.5 kg, and the row is expected as -500 g: an
    // overdrawn balance is neither dropped nor raised to zero.
    s.expenseLine(s.expenseDoc(day(2), true), over, 1.5);  // more than was there
    s.batch(milk, kg, 7, rec, 99, {});                     // a store not in the book
    s.batch(milk, kg, 7, s.receipt(day(20), true), store1, {});  // received after today

    autoorder::FillStockAtToday(s.db(), day(10));
    const std::vector<Row> expected = {
        {store1, milk, 3000, 1000, kg},
        {store1, milk, 1.5, 0, half},  // 0.5 kept whole is 0; the grams use 0.5
        {store2, milk, -500, 1000, kg},
        {store2, milk, 5, 2, odd},
    };
    const auto first = rows();
    // The sizes are asserted before the loop because it indexes expected by the position in first.
    ASSERT_EQ(first.size(), expected.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].store, expected[i].store) << i;
        EXPECT_EQ(first[i].unit, expected[i].unit) << i;
        EXPECT_NEAR(first[i].grams, expected[i].grams, 1e-3) << i;
        EXPECT_EQ(first[i].koef, expected[i].koef) << i;
    }
    // A second filling for the same day must replace the earlier rows. If it added to them, the
    // row count or the grams would differ from the first run.
    autoorder::FillStockAtToday(s.db(), day(10));
    EXPECT_EQ(rows(), first);
}

}  // namespace
