#include "stock/workcopy.h"

#include "stock/prices.h"
#include "stockfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace stocktest;

namespace {

class WorkCopyTest : public ::testing::Test {
protected:
    long long line(const char* table, const char* key, long long req, long long product, long long eaters, double kol) {
        return s.insert(QStringLiteral("INSERT INTO %1 (%2, id_product, id_type_eating, kol) VALUES (?1, ?2, ?3, ?4)")
                            .arg(QLatin1String(table), QLatin1String(key)),
                        {req, product, eaters, kol});
    }
    // A line of a working copy, its ost set to a mark that a rewrite replaces.
    long long copyLine(long long copy, long long product, long long eaters = 1, double kol = 0) {
        const long long id = line("menutr_point1", "IDM1", copy, product, eaters, kol);
        s.db().execute(QStringLiteral("UPDATE menutr_point1 SET ost = -7 WHERE IDMP1 = ?1"), {id});
        return id;
    }
    double ost(long long lineId) {
        return s.numberOf(QStringLiteral("SELECT ost FROM menutr_point1 WHERE IDMP1 = ?1"), {lineId});
    }
    long long eaterType(const QString& name) {
        return s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname) VALUES (?1, ?1)"), {name});
    }

    StockDb s;
    HandFixture f{s};
};

TEST_F(WorkCopyTest, BalanceOfEachProductInItsUnit) {
    const long long c = s.product(QStringLiteral("Без партий"), f.kg);
    const long long a1 = copyLine(5, f.productA), a2 = copyLine(5, f.productA), none = copyLine(5, c);
    const long long other = copyLine(6, f.productA);
    struct Case {
        long long store, excluded;
        double expected;
    };
    const Case cases[] = {
        {0, -1, 2.8}, {f.store1, -1, 2.3}, {f.store2, -1, 0.5}, {0, f.executedExpense, 3.3}, {0, f.draftExpense, 2.8},
    };
    for (const Case& k : cases) {
        stock::WorkCopyBalances(s.db(), 5, day(9), k.store, k.excluded);
        EXPECT_NEAR(ost(a1), k.expected, 1e-9) << k.store << " " << k.excluded;
        EXPECT_NEAR(ost(a2), k.expected, 1e-9);
        EXPECT_EQ(ost(none), 0);  // no counted batch: 0, not empty
    }
    EXPECT_EQ(ost(other), -7);  // another working copy is not touched
}

TEST_F(WorkCopyTest, WholeGramsThroughTheBatchUnits) {
    const long long piece = s.unit(QStringLiteral("шт"), 50);
    const long long rec = s.receipt(day(1), true);
    const long long thirds = s.product(QStringLiteral("Сыр"), f.kg), pieces = s.product(QStringLiteral("Яйцо"), f.kg);
    s.batch(thirds, f.kg, 0.3333, rec, f.store1, day(30));
    s.batch(thirds, f.kg, 0.3333, rec, f.store1, day(30));
    s.batch(pieces, piece, 10, rec, f.store1, day(30));
    const long long l1 = copyLine(5, thirds), l2 = copyLine(5, pieces);
    stock::WorkCopyBalances(s.db(), 5, day(9), 0, -1);
    EXPECT_NEAR(ost(l1), 0.667, 1e-9);
    EXPECT_NEAR(ost(l2), 0.5, 1e-9);
}

TEST_F(WorkCopyTest, MissingDayMenuCountsNothing) {
    const long long a = copyLine(5, f.productA);
    const QDate d = stock::dayMenuDate(s.db(), 12345);
    EXPECT_EQ(d, QDate(1899, 12, 30));
    stock::WorkCopyBalances(s.db(), 5, d, 0, -1);
    EXPECT_EQ(ost(a), 0);
}

// Last-delivery prices: product A was last delivered on the 5th at 150 per kg (B2); B1 of the
// 1st at 120. A receipt of the 5th at 120 more, one not executed and one after the date.
TEST_F(WorkCopyTest, CostAtTheLastDeliveryPrice) {
    const long long children = eaterType(QStringLiteral("Ясли")), staff = eaterType(QStringLiteral("Персонал"));
    s.batch(f.productA, f.kg, 1, s.receipt(day(5), true), f.store1, day(30), 120);
    s.batch(f.productA, f.kg, 1, s.receipt(day(5), false), f.store1, day(30), 900);
    s.batch(f.productA, f.kg, 1, s.receipt(day(10), true), f.store1, day(30), 900);
    copyLine(5, f.productA, children, 150);
    copyLine(5, f.productA, children, 50);
    copyLine(5, f.productA, staff, 10);
    EXPECT_NEAR(stock::CostByLastDelivery(s.db(), children, day(9), 5, true, 0), 200 * 0.15, 1e-9);
    // Only the store's own deliveries set the price: store 2 holds B4 at 0.2 per g.
    EXPECT_NEAR(stock::CostByLastDelivery(s.db(), children, day(9), 5, true, f.store2), 200 * 0.2, 1e-9);
    EXPECT_EQ(stock::CostByLastDelivery(s.db(), children, day(9), 5, true, 99), 0);
    // Before the 5th the last delivery is B1 (the 1st), later than B4's 1990.
    EXPECT_NEAR(stock::CostByLastDelivery(s.db(), children, day(3), 5, true, 0), 200 * 0.12, 1e-9);

    // The stored requirement reads its own lines.
    line("menutr_point", "IDM", 8, f.productA, children, 100);
    EXPECT_NEAR(stock::CostByLastDelivery(s.db(), children, day(9), 8, false, 0), 15, 1e-9);

    // The day menu: the greatest number of eaters of each type on any dish.
    const long long menu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate) VALUES ('2024-03-09')"), {});
    for (int eaters : {10, 25}) {
        const long long dish = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_day_menu) VALUES (?1)"), {menu});
        s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                "VALUES (?1, ?2, ?3)"),
                 {dish, children, eaters});
    }
    // Staff have lines but no eaters on the day menu: not costed.
    EXPECT_NEAR(stock::RequirementCost(s.db(), menu, 5, 0, 2), 750, 1e-9);
}

// One figure per dish of each category: the dish's lines of a product summed, a product without a
// price or a line without grams adding nothing; a category with no priced line still has its dish.
TEST_F(WorkCopyTest, DishCostsAtTheLastDeliveryPrice) {
    const long long children = eaterType(QStringLiteral("Ясли")), staff = eaterType(QStringLiteral("Персонал"));
    const long long unpriced = s.product(QStringLiteral("Без партий"), f.kg);
    const auto dishLine = [&](long long card, long long product, long long eaters, const QVariant& kol) {
        s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_card, id_product, id_type_eating, kol) VALUES (8, ?1, ?2, ?3, ?4)"),
                 {card, product, eaters, kol});
    };
    dishLine(2, f.productA, children, 100);  // 0.15 a gram on the 9th
    dishLine(1, f.productA, children, 40);
    dishLine(1, unpriced, children, 300);
    dishLine(1, f.productA, children, 60);
    dishLine(1, f.productA, children, QVariant());
    dishLine(3, unpriced, staff, 10);
    // A line of a product that is gone, or of one whose unit is gone, takes no part: no dish of its own.
    const long long noUnit = s.product(QStringLiteral("Без единицы"), 424242);
    s.batch(noUnit, f.kg, 1, s.receipt(day(7), true), f.store1, day(30), 130);
    dishLine(2, noUnit, children, 500);
    dishLine(4, 424242, children, 500);
    const std::map<long long, stock::DishCosts> costs = stock::DishCostsByLastDelivery(s.db(), day(9), 8, false, 0);
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_EQ(costs.at(children).dishes, (std::vector<double>{15, 15}));
    EXPECT_EQ(costs.at(staff).dishes, (std::vector<double>{0}));
    EXPECT_FALSE(costs.at(children).refused || costs.at(staff).refused);
}

TEST_F(WorkCopyTest, LastDeliveryWithoutPriceAddsNothing) {
    const long long children = eaterType(QStringLiteral("Ясли"));
    s.batch(f.productA, f.kg, 1, s.receipt(day(7), true), f.store1, day(30));
    s.db().execute(QStringLiteral("UPDATE storage SET cost = NULL WHERE id = (SELECT max(id) FROM storage)"));
    copyLine(5, f.productA, children, 200);
    EXPECT_EQ(stock::CostByLastDelivery(s.db(), children, day(9), 5, true, 0), 0);
}

// A last priced delivery in a unit without grams refuses the cost, naming the product, as the
// costing of dishes by the same price rule does; it used to add nothing without a word.
TEST_F(WorkCopyTest, BatchInAUnitWithoutGramsRefusesTheCostNamingTheProduct) {
    const long long children = eaterType(QStringLiteral("Ясли")), staff = eaterType(QStringLiteral("Персонал"));
    const long long box = s.unit(QStringLiteral("упак"), 0);
    s.batch(f.productA, f.kg, 1, s.receipt(day(7), true), f.store1, day(30), 130);
    s.batch(f.productA, box, 1, s.receipt(day(7), true), f.store1, day(30), 900);
    copyLine(5, f.productA, children, 200);
    const long long menu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate) VALUES ('2024-03-09')"), {});
    const long long dish = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_day_menu) VALUES (?1)"), {menu});
    s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 1)"),
             {dish, children});
    const QString refusal = stock::unknownUnitText(QStringLiteral("Продукт А"));
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Продукт А\"")));
    for (const auto& cost : std::vector<std::function<double()>>{
             [&] { return stock::CostByLastDelivery(s.db(), children, day(9), 5, true, 0); },
             [&] { return stock::RequirementCost(s.db(), menu, 5, 0, 2); }}) {
        try {
            cost();
            ADD_FAILURE() << "the cost was given";
        } catch (const stock::UnknownUnitError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), refusal);
        }
    }
    // A category without that product is costed; after the 7th a delivery in kg alone prices it.
    copyLine(5, s.product(QStringLiteral("Соль"), f.g), staff, 1);
    EXPECT_EQ(stock::CostByLastDelivery(s.db(), staff, day(9), 5, true, 0), 0);
    const std::map<long long, stock::DishCosts> dishes = stock::DishCostsByLastDelivery(s.db(), day(9), 5, true, 0);
    EXPECT_EQ(dishes.at(children).refused, QStringLiteral("Продукт А"));
    EXPECT_TRUE(dishes.at(children).dishes.empty());
    EXPECT_EQ(dishes.at(staff).dishes, (std::vector<double>{0}));
    s.batch(f.productA, f.kg, 1, s.receipt(day(8), true), f.store1, day(30), 140);
    EXPECT_NEAR(stock::CostByLastDelivery(s.db(), children, day(9), 5, true, 0), 200 * 0.14, 1e-9);
}

TEST_F(WorkCopyTest, TotalRoundsHalfToEven) {
    const long long children = eaterType(QStringLiteral("Ясли"));
    const long long gram = s.product(QStringLiteral("Соль"), f.g);
    s.batch(gram, f.g, 100, s.receipt(day(2), true), f.store1, day(30), 1);
    copyLine(5, gram, children, 10.125);
    const long long menu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate) VALUES ('2024-03-09')"), {});
    const long long dish = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_day_menu) VALUES (?1)"), {menu});
    s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 1)"),
             {dish, children});
    EXPECT_DOUBLE_EQ(stock::RequirementCost(s.db(), menu, 5, 0, 2), 10.12);
}

}  // namespace
