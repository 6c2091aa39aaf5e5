/*
 * Checks the list calculations (a day menu's needs, products of a dish, volume limits, dish
 * columns, the vitamin journal) against numbers worked out by hand. A test adds its own rows to
 * the seeded kitchen, calls a calc function on the same database and compares the returned rows or
 * the vitamin_report table. GoogleTest builds a new fixture, and with it a fresh database, for
 * each test, so updates and deletes stay inside one test. Within a test the order matters: several
 * change the data and then call the same function again to see the result move.
 */
#include "calc/dishlist.h"
#include "calc/needs.h"
#include "calc/vitaminjournal.h"

#include "fixture.h"

#include <gtest/gtest.h>

using namespace calctest;

namespace {

using Lists = KitchenTest;

// The soup's output for the small category is 200 g, so potato gives 120 × 200 / 100 = 240. The
// roux takes 50 × 200 / 100 = 100 g and its carrot 30 × 100 / 100 = 30. Only the soup's own row
// has a value in brut, and the nested rows leave it unset. The 12 eaters of the menu point reach
// even the row of the base, two levels down.
TEST_F(Lists, DayMenuNeedsExpandNestedDishes) {
    const qint64 dm = insert(db, "day_menu", {{"ddate", QDate(2024, 3, 10)}});
    const qint64 point = insert(db, "day_menu_point", {{"id_day_menu", dm}, {"id_card_recipe", k.soup}, {"id_eating", k.lunch}});
    insert(db, "quantity_eating", {{"id_day_menu_point", point}, {"id_type_eating", k.small}, {"quantity", 12}});
    insert(db, "quantity_eating", {{"id_day_menu_point", point}, {"id_type_eating", k.big}, {"quantity", 0}});
    const auto rows = calc::DayMenuNeeds(db, dm, k.small);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].kol1, 240);
    EXPECT_EQ(rows[0].brut, std::optional<double>(240));
    EXPECT_EQ(rows[1].card, k.roux);
    EXPECT_DOUBLE_EQ(rows[1].kol1, 30);
    EXPECT_FALSE(rows[1].brut.has_value());
    EXPECT_EQ(rows[2].quantity, 12);
    EXPECT_TRUE(calc::DayMenuNeeds(db, dm, k.big).empty());  // no eaters of that category
    db.execute("UPDATE type_eating SET status = 0 WHERE id = ?1", {k.small});
    EXPECT_TRUE(calc::DayMenuNeeds(db, dm, k.small).empty());  // category not on allowance
}

// The output of 250 g scales the lines: carrot 4.8 × 250 / 100 = 12 g, and 10 g more through the
// dressing make 22 g in a single row. ww is grams for one portion, ww1 is kilograms for the 25
// portions passed in: 20 × 25 / 1000 = 0.5 and 22 × 25 / 1000 = 0.55.
TEST_F(Lists, DishProductsForPortionsSumPerProduct) {
    const qint64 c = k.card("Винегрет");
    const qint64 n = k.card("Заправка");
    insert(db, "output", {{"id_card_recipe", c}, {"id_type_eating", k.big}, {"output1", 250}});
    k.line(c, k.carrot, 4.8, 4);     // 12 g per portion
    k.nested(c, n, 40);              // 100 g of dressing per portion
    k.line(n, k.butter, 20, 20);     // 20 g
    k.line(n, k.carrot, 10, 10);     // 10 g more carrot
    const auto rows = calc::TechCardProducts(db, c, k.big, 25);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].pname, "Масло сливочное");  // by name
    EXPECT_DOUBLE_EQ(rows[0].ww, 20);
    EXPECT_DOUBLE_EQ(rows[0].ww1, 0.5);
    // A tolerance is used here because the carrot is a sum of scaled fractions, which need not
    // land on the exact double.
    EXPECT_NEAR(rows[1].ww, 22, 1e-9);
    EXPECT_NEAR(rows[1].ww1, 0.55, 1e-9);
    EXPECT_TRUE(calc::TechCardProducts(db, c, k.small, 25).empty());  // no output for the category
}

// A limit that is zero counts the same as one that was never stored, so meals 2 and 3 give the
// same text. With only a maximum the dash stays, to tell it from a lone minimum, and the fraction
// is printed with a comma. Meal 5 has no row at all and gives an empty text.
TEST_F(Lists, VolumeLimits) {
    insert(db, "sobblud", {{"id_type_eating", 1}, {"id_eating", 1}, {"objemmin", 500}, {"objemmax", 600}});
    insert(db, "sobblud", {{"id_type_eating", 1}, {"id_eating", 2}, {"objemmin", 500}, {"objemmax", 0}});
    insert(db, "sobblud", {{"id_type_eating", 1}, {"id_eating", 3}, {"objemmin", 500}});
    insert(db, "sobblud", {{"id_type_eating", 1}, {"id_eating", 4}, {"objemmax", 600.5}});
    const std::pair<int, QString> cases[] = {{1, " (500 - 600)"}, {2, " (500)"}, {3, " (500)"}, {4, " ( - 600,5)"}, {5, ""}};
    for (const auto& [meal, text] : cases) EXPECT_EQ(calc::DishVolumeLimits(db, 1, meal), text) << meal;
}

// The category outputs fill the two "out" columns: the first shows the small category, the second
// the big one. An output stored as 0 prints "0", while a dish with no output rows prints a single
// space, so the two cases stay distinguishable on the list.
TEST_F(Lists, DishColumnsFromOutputsPerCategory) {
    const qint64 noOutputs = k.card("Хлеб");
    const qint64 day = insert(db, "days", {{"dname", "День 1"}});
    insert(db, "plan_menu", {{"id_day", day}, {"id_card_recipes", k.soup}, {"id_eating", k.lunch}});
    insert(db, "plan_menu", {{"id_day", day}, {"id_card_recipes", noOutputs}, {"id_eating", k.lunch}});
    db.execute("UPDATE output SET output1 = 0 WHERE id_type_eating = ?1", {k.small});
    // The aliases pid and id are passed by name to FillTechCardColumns below, so renaming them
    // here means changing those arguments too. Sorting by pm.id keeps the dishes in the order they
    // were put on the menu, which the checks by row index rely on.
    const QString main = "SELECT c.id AS id, c.cname AS cname, pm.id AS pid FROM card_recipes AS c "
                         "JOIN plan_menu AS pm ON pm.id_card_recipes = c.id WHERE pm.id_day = ?1 ORDER BY pm.id";
    const calc::ColumnSpec columns{{"Блюдо", "1-3", "3.7", "x"}, {"cname", "out", "out", ""}};
    const auto rows = calc::FillTechCardColumns(db, main, {day}, columns, "pid", "id",
                                                calc::OutputColumnsByCategory(db, 1));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells, (QStringList{"Суп картофельный", "0", "250", QString()}));
    EXPECT_EQ(rows[1].cells, (QStringList{"Хлеб", " ", " ", QString()}));
    EXPECT_TRUE(rows[0].key.startsWith("R"));
    EXPECT_TRUE(calc::FillTechCardColumns(db, main, {day + 1}, columns, "pid", "id",
                                          calc::OutputColumnsByCategory(db, 1))
                    .empty());
}

// Adds to the kitchen what the vitamin journal reads: a product in the group "Витамины", a day
// menu with one drink at two meals, and a requirement that issues the vitamin for both.
struct Journal : Lists {
    qint64 compote = 0, vitamin = 0, requirement = 0;
    // GoogleTest calls this after the fixture is constructed, so the kitchen's keys are already
    // set. Status -1 marks the requirement as approved; the test that sets it to 0 gets the
    // message that none is approved.
    void SetUp() override {
        const qint64 group = insert(db, "product_group", {{"pname", "Витамины"}});
        vitamin = insert(db, "products", {{"pname", "Аскорбиновая кислота"}, {"id_product_group", group}});
        compote = k.card("Компот");
        const qint64 dm = insert(db, "day_menu", {{"ddate", QDate(2024, 3, 10)}});
        requirement = insert(db, "MENUTR", {{"date", QDate(2024, 3, 10)}, {"status", -1}});
        insert(db, "MENUTM", {{"IDM", requirement}, {"ID_day_menu", dm}});
        // Breakfast gets 5 g for 10 eaters and lunch 20 g for 25, so the two journal rows differ
        // in every number that is checked. Breakfast goes in first, which is why the tests look
        // for lunch in the last row.
        for (auto [meal, eaters, grams] : {std::tuple{k.breakfast, 10, 5.0}, std::tuple{k.lunch, 25, 20.0}}) {
            const qint64 p = insert(db, "day_menu_point", {{"id_day_menu", dm}, {"id_card_recipe", compote}, {"id_eating", meal}});
            insert(db, "quantity_eating", {{"id_day_menu_point", p}, {"id_type_eating", k.small}, {"quantity", eaters}});
            insert(db, "MENUTR_POINT", {{"IDM", requirement}, {"id_product", vitamin}, {"id_eating", meal},
                                        {"id_card", compote}, {"kolv", grams}});
        }
    }
};

TEST_F(Journal, OneRowPerMealUpdatedOnTheNextRun) {
    ASSERT_TRUE(calc::FillVitaminJournal(db, {2024, 3, 1}, {2024, 3, 31}));
    auto rs = db.openRecordset("SELECT quantity_eatings, qv, quantity_vita, time1, time2, PRO, id_vitamin "
                               "FROM vitamin_report ORDER BY id");
    ASSERT_EQ(rs->recordCount(), 2);
    rs->moveLast();
    EXPECT_EQ(rs->value(0).toInt(), 25);
    EXPECT_DOUBLE_EQ(rs->value(1).toDouble(), 20);
    // The amount per eater: 20 g / 25 eaters = 0.8.
    EXPECT_DOUBLE_EQ(rs->value(2).toDouble(), 0.8);
    EXPECT_EQ(dao::toDateTime(rs->value(3)).time(), QTime(12, 0));
    EXPECT_EQ(rs->value(3), rs->value(4));
    EXPECT_EQ(rs->value(5).toInt(), -1);
    EXPECT_EQ(rs->value(6).toLongLong(), vitamin);

    // Only the lunch grams change, so the second run must find the existing row and rewrite it: 30
    // / 25 = 1.2. A run that inserted again would leave four rows instead of two.
    db.execute("UPDATE MENUTR_POINT SET kolv = 30 WHERE id_eating = ?1", {k.lunch});
    ASSERT_TRUE(calc::FillVitaminJournal(db, {2024, 3, 1}, {2024, 3, 31}));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM vitamin_report").toInt(), 2);
    EXPECT_DOUBLE_EQ(db.scalar("SELECT quantity_vita FROM vitamin_report WHERE qv = 30").toDouble(), 1.2);
}

TEST_F(Journal, MessagesWhenNothingToFill) {
    db.execute("UPDATE MENUTR SET status = 0");
    EXPECT_FALSE(calc::FillVitaminJournal(db, {2024, 3, 1}, {2024, 3, 31}));
    EXPECT_EQ(test::messages().lastText(),
              "Нет ни одного утвержденного меню-требования на выбранный период 01 марта 2024 - 31 марта 2024.");
    // The requirement still has status 0 at this point, so getting the message about the group
    // shows that the group is looked up before the requirements.
    db.execute("DELETE FROM product_group");
    EXPECT_FALSE(calc::FillVitaminJournal(db, {2024, 3, 1}, {2024, 3, 31}));
    EXPECT_TRUE(test::messages().lastText().startsWith("Нет группы продуктов \"Витамины\"."));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM vitamin_report").toInt(), 0);
}

}  // namespace
