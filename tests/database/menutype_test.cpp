// A menu type groups its dishes by dish category for status 1 and by meal for any other status,
// the same in code and in SQL.
#include "database/menutype.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Puts each status through the C++ overloads for QVariant, int and std::optional, then through the
// SQL condition, and expects one answer from all. The condition is tried on a column of type_menu
// and on a bound parameter, as its argument is pasted into the SQL text.
TEST(MenuTypeGrouping, StatusOneIsByCategoryAnyOtherByMeal) {
    test::FreshDatabase fresh;
    const struct {
        QVariant status;
        bool byMeal;
    } cases[] = {
        {0, true}, {1, false}, {2, true}, {3, true}, {-1, true}, {QVariant(), true},
    };
    for (const auto& c : cases) {
        const std::string name = c.status.isNull() ? "Null" : c.status.toString().toStdString();
        EXPECT_EQ(database::MenuTypeGroupsByMeal(c.status), c.byMeal) << name;
        if (!c.status.isNull()) {
            EXPECT_EQ(database::MenuTypeGroupsByMeal(c.status.toInt()), c.byMeal) << name;
            EXPECT_EQ(database::MenuTypeGroupsByMeal(std::optional<int>(c.status.toInt())), c.byMeal) << name;
        }
        // The table is emptied each time round, so the count below is 0 or 1 for this status
        // alone.
        fresh.db().execute("DELETE FROM type_menu");
        fresh.db().execute("INSERT INTO type_menu (tname, status) VALUES ('Меню', ?1)", {c.status});
        // NULL has to count as by meal; a bare status <> 1 would yield NULL in SQL and drop the
        // row.
        const QString column = "SELECT count(*) FROM type_menu WHERE " + database::MenuTypeGroupsByMealSql("status");
        EXPECT_EQ(fresh.db().scalar(column).toInt(), c.byMeal ? 1 : 0) << name;
        const QString bound = "SELECT CASE WHEN " + database::MenuTypeGroupsByMealSql("?1") + " THEN 1 ELSE 0 END";
        EXPECT_EQ(fresh.db().scalar(bound, {c.status}).toInt(), c.byMeal ? 1 : 0) << name;
    }
    EXPECT_TRUE(database::MenuTypeGroupsByMeal(std::optional<int>()));
}

}  // namespace
