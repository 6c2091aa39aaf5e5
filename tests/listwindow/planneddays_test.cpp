/*
 * Checks how an answer text becomes a number of days and how that many named days are created for
 * a menu type. Text that is no number gives nullopt, and so does 40000.
 */
#include "listwindow/planneddays.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

TEST(PlannedDays, TheAnswerIsReadAsAWholeNumber) {
    EXPECT_EQ(PlannedDaysNumber("10"), 10);
    EXPECT_EQ(PlannedDaysNumber("2,5"), 2);  // halves to the even number
    EXPECT_EQ(PlannedDaysNumber("3.5"), 4);
    EXPECT_EQ(PlannedDaysNumber("-5"), -5);
    EXPECT_EQ(PlannedDaysNumber("0"), 0);
    EXPECT_EQ(PlannedDaysNumber("дни"), std::nullopt);
    EXPECT_EQ(PlannedDaysNumber("40000"), std::nullopt);
}

TEST(PlannedDays, TheDaysAreNumberedForTheMenuType) {
    test::FreshDatabase fresh;
    fresh.db().execute("DELETE FROM days");
    CreateNumberedDays(3, 7);
    // A negative count adds no day, so the three rows below come from the first call.
    CreateNumberedDays(-2, 7);
    EXPECT_EQ(fresh.db().scalar("SELECT group_concat(dname || ':' || id_type_menu, '|') FROM (SELECT * FROM days ORDER BY id)").toString(),
              "День 1:7|День 2:7|День 3:7");
}

}  // namespace
