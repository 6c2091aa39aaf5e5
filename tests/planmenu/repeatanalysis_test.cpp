// The dishes that come back within three plan days, the cycle running on from its end.
#include "planmenu/repeatanalysis.h"

#include "fixture.h"

namespace planmenu {

namespace {

// Each id also gives the name, so id 7 reads "День 7" in the expected lists.
std::vector<ServingDay> servedOn(std::initializer_list<long long> ids) {
    std::vector<ServingDay> days;
    for (long long id : ids) days.push_back({id, QStringLiteral("День %1").arg(id)});
    return days;
}

// Takes the rows that are both red and bold; a row with only one of the two is left out, so a
// half-marked day shows up as a missing name.
QStringList marked(const AnalysisRows& rows) {
    QStringList out;
    for (const AnalysisRow& r : rows)
        if (r.colour == RowColour::Red && r.bold) out << r.cells.first();
    return out;
}

TEST(RepeatAnalysis, NearDaysAndPairsAcrossTheCycleEnd) {
    // A cycle of twenty days: its first two, then its last and the one before it.
    const CycleEnds twenty{1, 2, 20, 19};
    struct Case {
        std::initializer_list<long long> days;
        bool repeated;
        QStringList markedDays;
    };
    // A gap of one or two days is a repeat and three is not: 5 and 7 count, 5 and 8 do not. Inside
    // the cycle only the later day is marked, but a pair across the end marks both. Day 19 to day
    // 1 is two steps (20, 1) and counts; day 19 to day 2 is three and does not.
    const Case cases[] = {
        {{5, 7}, true, {"День 7"}},
        {{5, 8}, false, {}},
        {{6, 6}, true, {"День 6"}},
        {{1, 20}, true, {"День 1", "День 20"}},
        {{1, 19}, true, {"День 1", "День 19"}},
        {{2, 20}, true, {"День 2", "День 20"}},
        {{2, 19}, false, {}},
        {{3, 4, 9}, true, {"День 4"}},
        {{1, 10, 20}, true, {"День 1", "День 20"}},
        {{4}, false, {}},
    };
    for (const Case& c : cases) {
        const auto days = servedOn(c.days);
        EXPECT_EQ(IsDishRepeated(days, twenty), c.repeated) << days.front().dayId << ".." << days.back().dayId;
        EXPECT_EQ(marked(ServingDayRows(days, twenty)), c.markedDays) << days.front().dayId << ".." << days.back().dayId;
    }
}

class DishRepeatTest : public PlanMenuDb {};

TEST_F(DishRepeatTest, OneListFromOneReadOfThePlanMenu) {
    menuType(1, "Основное");
    menuType(2, "Другое");
    for (int d = 1; d <= 10; ++d) day(d, QStringLiteral("День %1").arg(d));
    day(11, "Чужой", 2);
    exec("UPDATE days SET dname = ?1 WHERE id = 3", {"Третий\r\nдень"});
    exec("INSERT INTO card_recipes (id, cname, number, numRec) VALUES (1, ?1, ?2, ?3)", {"Суп", "12", "134"});
    exec("INSERT INTO card_recipes (id, cname, number) VALUES (2, ?1, ?2)", {"Борщ\r\nукраинский", "7"});
    exec("INSERT INTO card_recipes (id, cname, number) VALUES (3, ?1, ?2)", {"Каша", "8"});
    // Soup returns after four days and stays plain, borscht on days 3 and 4 turns red. Porridge
    // has day 10 only, and would turn red if the next line's day were counted.
    plan(1, 1, 1);
    plan(5, 1, 1);
    plan(3, 1, 2);
    plan(4, 1, 2);
    plan(10, 1, 3);
    plan(11, 1, 3);  // another menu type's day: not this plan-menu's

    const DishRepeats r = DishRepeatList(db(), 1);
    QStringList rows;
    for (const AnalysisRow& row : r.dishes) rows << row.cells.join('|') + (row.bold ? " red" : "");
    EXPECT_EQ(rows, QStringList({"7|Борщ украинский|2 red", "8|Каша|3", "12/134|Суп|1"}));
    EXPECT_EQ(r.ends.first, 1);
    EXPECT_EQ(r.ends.second, 2);
    // The ends come from the days of the menu type, with or without dishes: nothing is planned on
    // days 2 and 9.
    EXPECT_EQ(r.ends.penultimate, 9);
    EXPECT_EQ(r.ends.last, 10);
    ASSERT_EQ(r.serving.at(2).size(), 2u);
    EXPECT_EQ(ServingDayRows(r.serving.at(2), r.ends).front().cells.first(), "Третий день");

    const DishRepeats empty = DishRepeatList(db(), 3);
    EXPECT_TRUE(empty.dishes.empty());
    EXPECT_EQ(empty.ends.first, 0);
    EXPECT_EQ(empty.ends.last, 0);
}

}  // namespace

}  // namespace planmenu
