// The need per product, the shortage against the stock carried from menu type to menu type, and
// the order written from it.

#include "autoorderfixture.h"

#include "calc/recipes.h"
#include "shell/listcodes.h"

#include <gtest/gtest.h>

using namespace autoordertest;

namespace {

// A portion and a need read the same rule differently. Rule 1 takes both up to a whole number and
// rule 2 leaves one decimal, but with no rule a portion gets four decimals and a need five.
TEST(NeedRounding, PortionGramsAndUnitsFollowTheProductsRule) {
    struct Case {
        double grams;
        QVariant rule;
        double portion;
    };
    // Rule 1 is a ceiling and not the nearest whole: 2.3 g becomes 3 g, while an exact 3 stays 3.
    // Rule 0 still rounds, to five decimals: 1.2345678 gives 1.23457.
    const Case portions[] = {{2.3, 1, 3}, {2.5, 1, 3}, {2.7, 1, 3}, {3, 1, 3}, {12.34, 2, 12.3},
                             {1.2345678, 0, 1.23457}, {1.23456, 4, 1.2346}, {1.23456, QVariant(), 1.2346}};
    for (const Case& c : portions)
        EXPECT_DOUBLE_EQ(autoorder::PortionGrams(c.grams, c.rule), c.portion) << c.grams << " " << c.rule.toString().toStdString();

    struct Units {
        double grams;
        long long eaters;
        double koef;
        QVariant rule;
        double units;
    };
    // Whole units are a ceiling: a part of a unit is a whole one to order.
    const Units units[] = {{25, 46, 1000, 1, 2},     {25, 60, 1000, 1, 2},   {25, 140, 1000, 1, 4},
                           {25, 100, 1000, 1, 3},    {25, 80, 1000, 1, 2},   {4, 1, 1000, 3, 0.004},
                           {0.1, 3, 0.1, 1, 3},      {12.5, 3, 1, 2, 37.5},  {1, 1, 3, QVariant(), 0.33333},
                           // A need that rounds to 0 goes on with the next rules' decimals, not one more at a time.
                           {4.8, 1, 1000, 3, 0.0048}, {1.23, 1, 1000, 2, 0.0012}, {0.004, 1, 1000, 0, 0},
                           {0.004, 1, 1000, QVariant(), 0}, {4.5, 1, 1, 1, 5}};
    for (const Units& c : units)
        EXPECT_DOUBLE_EQ(autoorder::NeedUnits(c.grams, c.eaters, c.koef, c.rule), c.units) << c.grams << " × " << c.eaters;
}

class NeedTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and each one here uses those above
    // it, so the database must stay first and the menu type ahead of its eaters and days.
    OrderDb s;
    long long grams = s.unit(QStringLiteral("г"), 1);
    long long menu = s.menuType(QStringLiteral("Сад"));
    long long children = s.eaterType(menu, QStringLiteral("Дети"));
    std::vector<long long> d = s.cycle(menu, 3);

    double need(long long product) {
        return s.numberOf(QStringLiteral("SELECT kol FROM VREM_TAB_KOL WHERE pid = ?1"), {product});
    }
    // The first chosen day doubles as the start day, so the list must not be empty: front() on an
    // empty vector is undefined.
    void fill(const std::vector<long long>& days) {
        calc::Expansion expansion(s.db());
        autoorder::FillNeedPerProduct(s.db(), expansion, {menu, days.front(), days}, stocktest::day(10));
    }
};

TEST_F(NeedTest, NestedDishesAreExpandedAndEveryPlannedDishCounts) {
    const long long salt = s.product(QStringLiteral("Соль"), grams);
    const long long flour = s.product(QStringLiteral("Мука"), grams);
    const long long water = s.product(QStringLiteral("Вода"), grams);
    for (long long p : {salt, flour, water}) s.rule(p, 0);
    const long long dough = s.card(QStringLiteral("Тесто"));
    s.productLine(dough, flour, 40);
    // A line of zero weight must add nothing to the need; the count at the end of the test leaves
    // out zero rows, so it holds whether or not water gets a row.
    s.productLine(dough, water, 0, 0);
    const long long filling = s.card(QStringLiteral("Начинка"));
    s.productLine(filling, salt, 10);
    s.nestedLine(dough, filling, 20);  // 20 g of filling per 100 g of dough
    const long long pie = s.card(QStringLiteral("Пирог"));
    s.nestedLine(pie, dough, 50);  // 50 g of dough per 100 g of pie
    s.portion(pie, children, 200);
    s.planDish(d[0], pie);
    s.planDish(d[1], pie);  // a second day counts again
    s.planDish(d[2], pie);  // not a chosen day
    // This type is not on allowance, so its 10 eaters must not count. If they did, their 300 g
    // portions would add 600 g of flour a day to the 40 g expected.
    const long long staff = s.eaterType(menu, QStringLiteral("Персонал"), /*onAllowance*/ false);
    s.portion(pie, staff, 300);
    s.parameters(menu, 2, {{children, 1}, {staff, 10}});

    fill({d[0], d[1]});
    // 200 g of pie hold 100 g of dough: 40 g of flour, and 20 g of filling with 2 g of salt.
    EXPECT_DOUBLE_EQ(need(flour), 80);
    EXPECT_DOUBLE_EQ(need(salt), 4);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM VREM_TAB_KOL WHERE kol <> 0")), 2);
}

TEST_F(NeedTest, AUnitWithoutGramsStopsWithItsProductNamed) {
    // A unit of 0 grams cannot turn a need in grams into units, since that divides by the unit's
    // weight. The run has to stop with a CalcError that names the product instead of ordering some
    // meaningless quantity.
    const long long broken = s.unit(QStringLiteral("пачка"), 0);
    const long long tea = s.product(QStringLiteral("Чай"), broken);
    const long long drink = s.card(QStringLiteral("Чай с сахаром"));
    s.productLine(drink, tea, 2);
    s.portion(drink, children, 200);
    s.planDish(d[0], drink);
    s.parameters(menu, 1, {{children, 5}});
    try {
        fill({d[0]});
        FAIL() << "no stop";
    } catch (const calc::CalcError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("\"Чай\""))) << e.text().toStdString();
    }
}

// The shortage of a product in a unit of 2.5 g, over passes of menu types.
struct CarryCase {
    const char* name;
    struct Stock {
        long long store;
        bool otherUnit;  // kept in a unit of 1.5 g
        double units;
    };
    // What is in stock before the first pass, in units; the test turns it into grams when it fills
    // VREM_OS.
    std::vector<Stock> stock;
    struct Need {
        long long store;
        double units;
    };
    // One need per menu type, in the order they are worked through. Store 0 lets the need draw on
    // any store, another number only on that one.
    std::vector<Need> passes;
    std::vector<std::pair<double, long long>> lines;  // quantity and store
};

class CarryOverTest : public ::testing::TestWithParam<CarryCase> {};

// VREM_OS is filled once, ahead of the passes, and each pass must leave in it only what it did not
// use. That is how a later menu type sees the stock an earlier one left.
TEST_P(CarryOverTest, StockLeftPassesToTheNextMenuType) {
    const CarryCase& c = GetParam();
    OrderDb s;
    const long long unit = s.unit(QStringLiteral("уп"), 2.5), other = s.unit(QStringLiteral("пак"), 1.5);
    const long long product = s.product(QStringLiteral("Крупа"), unit);
    for (const auto& st : c.stock) {
        const long long u = st.otherUnit ? other : unit;
        const double koef = st.otherUnit ? 1.5 : 2.5;
        // The remainder is written in grams, the need below in units, and koef is 2 in both
        // although the unit weighs 2.5 g. The expected lines come out only with 2.5: 6 units are
        // 15 g, a need of 10 units is 25 g, and the 10 g lacking are 4 units.
        s.db().execute(QStringLiteral("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef, id_ed_izmer) "
                                      "VALUES (?1, ?2, 'Крупа', ?3, 0, 2, ?4)"),
                       {product, st.store, st.units * koef, u});
    }
    for (const auto& n : c.passes) {
        // Only the need is cleared between passes. VREM_TAB keeps its rows, so the shortages of
        // all passes pile up there and are compared at the end in IDVR order.
        s.db().execute(QStringLiteral("DELETE FROM VREM_TAB_KOL"));
        s.db().execute(QStringLiteral("INSERT INTO VREM_TAB_KOL (pid, pname, kol, koef, eid, idss_verm) VALUES (?1, 'Крупа', ?2, 2, ?3, ?4)"),
                       {product, n.units, unit, n.store});
        autoorder::TakeNeedFromStock(s.db());
    }
    std::vector<std::pair<double, long long>> lines;
    for (auto rs = s.db().openRecordset(QStringLiteral("SELECT quantity, idss FROM VREM_TAB ORDER BY IDVR")); !rs->eof(); rs->moveNext())
        lines.emplace_back(rs->value(0).toDouble(), rs->value(1).toLongLong());
    EXPECT_EQ(lines, c.lines);
}

// AllStoresDrawnInOrder has 6 + 4 = 10 units: the first need of 8 leaves 2, and the second of 5 is
// short by 3. In OneStoreLeavesTheOther a need of 3 from store 2 leaves 1 there and 6 in store 1,
// so a need of 8 from any store lacks 1. In UnitsStayApart the stock is in another unit of the
// same product and is not converted, so all 4 units are ordered. A need that the stock covers
// writes no line at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarryOverTest,
    ::testing::Values(
        CarryCase{"ShortThenWhole", {{1, false, 6}}, {{0, 10}, {0, 5}}, {{4, 0}, {5, 0}}},
        CarryCase{"Enough", {{1, false, 7}}, {{0, 3}, {0, 4}}, {}},
        CarryCase{"OtherStore", {{1, false, 6}}, {{2, 4}, {2, 1}}, {{4, 2}, {1, 2}}},
        CarryCase{"AllStoresDrawnInOrder", {{1, false, 6}, {2, false, 4}}, {{0, 8}, {0, 5}}, {{3, 0}}},
        CarryCase{"EveryRowDrawnOn", {{1, false, 3}, {2, false, 3}}, {{0, 10}, {0, 5}}, {{4, 0}, {5, 0}}},
        CarryCase{"OneStoreLeavesTheOther", {{1, false, 6}, {2, false, 4}}, {{2, 3}, {0, 8}}, {{1, 0}}},
        CarryCase{"UnitsStayApart", {{1, true, 10}}, {{0, 4}}, {{4, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

class OrderTest : public ::testing::Test {
protected:
    OrderDb s;
    QDate today = day(10);
    long long kg = s.unit(QStringLiteral("кг"), 1000);
    long long store1 = s.store(QStringLiteral("Основной"));
    long long store2 = s.store(QStringLiteral("Второй"));

    // Puts a row straight into VREM_TAB, where TakeNeedFromStock() would leave it, so WriteOrder()
    // can be tested without working out a need. Store 0 is any store.
    void shortage(long long product, long long unit, double quantity, long long store = 0) {
        s.db().execute(QStringLiteral("INSERT INTO VREM_TAB (id_product, id_ed_izmer, quantity, idss) VALUES (?1, ?2, ?3, ?4)"),
                       {product, unit, quantity, store});
    }
    // The lookup goes by product alone, so it suits tests that write one order with one line per
    // product. The column name is pasted into the SQL because a name cannot be bound as a
    // parameter; the product id is bound.
    double line(long long product, const char* field = "quantity") {
        return s.numberOf(QStringLiteral("SELECT %1 FROM order_point WHERE id_product = ?1").arg(QLatin1String(field)), {product});
    }
};

TEST_F(OrderTest, QuantitiesAreRoundedByTheProductsRule) {
    struct Case {
        double q;
        QVariant rule;
        double quantity;
    };
    // Order lines round in their own way: with no rule 2.3 goes up to 3, as under rule 1, and rule
    // 0 keeps three decimals. 0.04 at rule 2 would be 0 with one decimal, so it keeps its value
    // and the line is not lost.
    const Case cases[] = {{2.3, 1, 3}, {2.34, 2, 2.3}, {0.04, 2, 0.04}, {2.3456, 0, 2.346}, {2.3, QVariant(), 3}};
    std::vector<long long> products;
    for (const Case& c : cases) {
        products.push_back(s.product(QStringLiteral("П%1").arg(products.size()), kg));
        s.rule(products.back(), c.rule);
        shortage(products.back(), kg, c.q);
    }
    ASSERT_TRUE(autoorder::WriteOrder(s.db(), {}, today));
    for (size_t i = 0; i < products.size(); ++i) {
        EXPECT_DOUBLE_EQ(line(products[i]), cases[i].quantity) << i;
    }
}

TEST_F(OrderTest, ShortagesOfOneProductAddUpAndEveryMenuTypeIsLinked) {
    const long long p = s.product(QStringLiteral("Молоко"), kg);
    shortage(p, kg, 1.5);
    shortage(p, kg, 2);
    shortage(p, kg, 1, store2);
    const long long m1 = s.menuType(QStringLiteral("Ясли")), m2 = s.menuType(QStringLiteral("Сад"));
    const auto d1 = s.cycle(m1, 1), d2 = s.cycle(m2, 1);
    // An earlier order numbered 4, still a draft, from which the new one must take number 5:
    // drafts count in the numbering too.
    s.db().execute(QStringLiteral("INSERT INTO orders (odate, \"№docum\", status) VALUES (?1, '4', 0)"), {day(2)});

    const auto id = autoorder::WriteOrder(s.db(), {{m1, d1[0], d1}, {m2, d2[0], d2}}, today);
    ASSERT_TRUE(id);
    auto head = s.db().openRecordset(QStringLiteral("SELECT odate, \"№docum\", status FROM orders WHERE id = ?1"), {*id});
    EXPECT_EQ(dao::toDate(head->value(0)), today);
    EXPECT_EQ(head->value(1).toString(), QStringLiteral("5"));
    EXPECT_EQ(head->value(2).toInt(), -1);
    // Any store goes to the lowest store.
    const long long lowest = s.numberOf(QStringLiteral("SELECT min(IDSS) FROM STORAGES"));
    // If store 2 were the lowest, all three shortages would fall on one store and the two checks
    // below would read the same row.
    ASSERT_NE(lowest, store2);
    // The two shortages for any store add up, 1.5 + 2 = 3.5, while the one for store 2 keeps its
    // own line.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT quantity FROM order_point WHERE IDSS = ?1"), {lowest}), 3.5);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT quantity FROM order_point WHERE IDSS = ?1"), {store2}), 1);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM ZAKAZ WHERE id_orders = ?1"), {*id}), 2);
}

TEST_F(OrderTest, PriceComesFromTheLastExecutedDeliveryInTheLinesUnit) {
    const long long g = s.unit(QStringLiteral("г"), 1);
    const long long sugar = s.product(QStringLiteral("Сахар"), g);
    const long long salt = s.product(QStringLiteral("Соль"), kg);
    const long long tea = s.product(QStringLiteral("Чай"), kg);
    s.rule(tea, 3, 300);
    // Sugar was delivered by the kilogram at 120 and is ordered by the gram, so the price is
    // converted: 120 / 1000 = 0.12.
    s.batch(sugar, kg, 5, s.receipt(day(1), true), store1, day(30), 120);
    s.batch(salt, kg, 5, s.receipt(day(1), true), store1, day(30), 20);
    s.batch(salt, kg, 5, s.receipt(day(5), false), store1, day(30), 35);  // a draft is no delivery
    // Tea has no delivery at all, so its line falls back on the planned price of 300 set above.
    for (long long p : {sugar, salt, tea}) shortage(p, p == sugar ? g : kg, 1);

    ASSERT_TRUE(autoorder::WriteOrder(s.db(), {}, today));
    EXPECT_DOUBLE_EQ(line(sugar, "cost"), 0.12);
    EXPECT_DOUBLE_EQ(line(salt, "cost"), 20);
    EXPECT_DOUBLE_EQ(line(tea, "cost"), 300);
}

// With VREM_TAB empty the result is nullopt, and no order header may be left behind without lines.
TEST_F(OrderTest, NoShortageWritesNothing) {
    EXPECT_FALSE(autoorder::WriteOrder(s.db(), {}, today));
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM orders")), 0);
}

// A whole run: two eater types of one menu type, two of three days, a dish of a kilogram product
// and a product counted in pieces of 50 g.
class RunTest : public ::testing::Test {
protected:
    OrderDb s;
    QDate today = day(10);
    long long kg = s.unit(QStringLiteral("кг"), 1000);
    long long piece = s.unit(QStringLiteral("шт"), 50);
    long long store = s.store(QStringLiteral("Основной"));
    long long a = s.product(QStringLiteral("Творог"), kg);
    long long b = s.product(QStringLiteral("Яйцо"), piece);
    long long menu = s.menuType(QStringLiteral("Сад"));
    long long t1 = s.eaterType(menu, QStringLiteral("Т1"));
    long long t2 = s.eaterType(menu, QStringLiteral("Т2"));
    std::vector<long long> d = s.cycle(menu, 3);
    long long dish = s.card(QStringLiteral("Запеканка"));
    ScriptUi win;

    // The parameters ask for two days and the scripted answer starts at the first, so the run
    // covers days one and two, the two that have the dish. Just one answer is queued: a second
    // question would be cancelled.
    void SetUp() override {
        s.rule(b, 1);
        s.productLine(dish, a, 20);
        s.productLine(dish, b, 10);
        s.portion(dish, t1, 150);
        s.portion(dish, t2, 200);
        s.planDish(d[0], dish);
        s.planDish(d[1], dish);
        s.parameters(menu, 2, {{t1, 20}, {t2, 30}});
        const long long r = s.receipt(day(1), true);
        s.batch(a, kg, 1, r, store, day(30), 90);
        s.batch(b, piece, 30, r, store, day(30), 12);
        win.answers.push_back(d[0]);
        test::messages().clear();
    }
};

TEST_F(RunTest, OrdersWhatTheStockLacksAndOpensTheOrder) {
    const auto id = autoorder::ComposeOrder(s.db(), win, today);
    ASSERT_TRUE(id);
    EXPECT_DOUBLE_EQ(s.numberOf(QStringLiteral("SELECT kol FROM VREM_TAB_KOL WHERE pid = ?1"), {b}), 36);
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT quantity FROM order_point WHERE id_product = ?1"), {a}), 2.6, 1e-9);
    EXPECT_DOUBLE_EQ(s.numberOf(QStringLiteral("SELECT quantity FROM order_point WHERE id_product = ?1"), {b}), 6);
    EXPECT_DOUBLE_EQ(s.numberOf(QStringLiteral("SELECT sum FROM orders WHERE id = ?1"), {*id}), 306);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT status FROM orders WHERE id = ?1"), {*id}), -1);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM ZAKAZ WHERE id_orders = ?1 AND id_day = ?2"), {*id, d[0]}), 1);
    EXPECT_EQ(win.opened, (std::vector<std::pair<int, long long>>{{shell::ListCodeOrders, *id}}));
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(RunTest, EnoughStockOnlySaysSo) {
    // Together with the stock from SetUp there are now 6 kg against a need of 3.6 and 40 pieces
    // against 36, so neither product is short.
    s.batch(a, kg, 5, 0, store, day(30), 90, day(1));
    s.batch(b, piece, 10, 0, store, day(30), 12, day(1));
    EXPECT_FALSE(autoorder::ComposeOrder(s.db(), win, today));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].text,
              QStringLiteral("На указанные дни продуктов на складе достаточное количество. Автозаказ не выполнен."));
    EXPECT_TRUE(win.opened.empty());
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM orders")), 0);
}

TEST_F(RunTest, AFailureKeepsNothingAndSaysWhy) {
    // The dish gets a third product whose unit weighs 0 grams, so the run breaks off while the
    // need is being worked out, after the day has been chosen.
    const long long broken = s.unit(QStringLiteral("пачка"), 0);
    s.productLine(dish, s.product(QStringLiteral("Ванилин"), broken), 1);
    EXPECT_FALSE(autoorder::ComposeOrder(s.db(), win, today));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().shown[0].text.contains(QStringLiteral("\"Ванилин\"")));
    // The work tables are checked along with the order's own: a run that stops must leave no
    // half-filled need or shortage behind.
    for (const char* table : {"orders", "order_point", "ZAKAZ", "VREM_TAB", "VREM_TAB_KOL"})
        EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_TRUE(win.opened.empty());
}

}  // namespace
