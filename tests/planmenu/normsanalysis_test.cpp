// The plan-menu against the food norms: the planned products and the whole-cycle rows.
#include "planmenu/normsanalysis.h"

#include "calc/common.h"
#include "fixture.h"

namespace planmenu {

namespace {

TEST(PlannedGramsRounding, NestedFactorsAndProductDigits) {
    EXPECT_EQ(NestedCardGrams(50, 200, 1), 100);
    EXPECT_EQ(NestedCardGrams(30, 100, 2), 30);
    EXPECT_EQ(PlannedGrams(35, 200, 0, 3), 70);
    EXPECT_EQ(PlannedGrams(40, 10, 1, 0), 4);  // the per-gram 0,4 keeps its size
    EXPECT_DOUBLE_EQ(PlannedGrams(33.3333, 10, 1, 3), 3.333);
}

class NormsAnalysisTest : public PlanMenuDb {
protected:
    // Ten days; type A on allowance; milk 100 g a day in "Молочные"; a dish of 200 g with 35 g of
    // milk per 100 g on every day.
    void SetUp() override {
        menuType(1, "Основное");
        menuType(2, "Другое");
        eaterType(1, "A", -1);
        eaterType(2, "Чужой", -1, 2);
        for (int d = 1; d <= 10; ++d) day(d, QStringLiteral("День %1").arg(d));
        product(1, "Молоко");
        product(2, "Масло");
        product(3, "Сыр");
        norm(1, 1, 100, "Молочные");
        norm(1, 2, 20, "Жиры");
        norm(1, 3, 0, "Молочные");
        card(1, "Каша", 0);
        line(1, 1, 35);
        output(1, 1, 200);
        output(1, 2, 200);
        for (int d = 1; d <= 10; ++d) plan(d, 1, 1);
    }
    void product(int id, const QString& name, QVariant rule = {}) {
        exec("INSERT INTO products (id, pname, rule_okr) VALUES (?1, ?2, ?3)", {id, name, rule});
    }
    void norm(int type, int product, double grams, const QString& group) {
        exec("INSERT INTO norms (id_type_eating, id_product, norm, gname) VALUES (?1, ?2, ?3, ?4)", {type, product, grams, group});
    }
    void line(int card, int product, double netto, bool nested = false, bool comment = false, bool variant = false) {
        exec("INSERT INTO recipes (id_card_recipes, id_product, netto, brutto, isCard, isComment, isVariant) VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6)",
             {card, product, netto, nested ? -1 : 0, comment ? -1 : 0, variant ? -1 : 0});
    }
    const NormRow* find(const std::vector<NormRow>& rows, long long product) {
        for (const NormRow& r : rows)
            if (r.productId == product) return &r;
        return nullptr;
    }
};

TEST_F(NormsAnalysisTest, WholeCycleAgainstTheNorms) {
    std::vector<PlannedProduct> planned;
    std::vector<NormRow> rows;
    ASSERT_TRUE(BuildPlanAnalysisTable(db(), 1, planned, rows));
    ASSERT_EQ(planned.size(), 10u);
    EXPECT_EQ(planned[0].plano, 70);
    EXPECT_EQ(calc::num(db().scalar("SELECT count(*) FROM vremTablAnaliz")), 10);
    ASSERT_EQ(rows.size(), 3u);
    const NormRow* milk = find(rows, 1);
    EXPECT_EQ(milk->plan, 70);
    EXPECT_EQ(milk->otkl, 70);
    EXPECT_EQ(milk->otklRazn, -30);
    EXPECT_EQ(milk->pp, "Молоко");
    const NormRow* butter = find(rows, 2);
    EXPECT_EQ(butter->plan, 0);
    EXPECT_EQ(butter->otkl, 0);
    EXPECT_EQ(butter->otklRazn, -20);
    const NormRow* cheese = find(rows, 3);
    EXPECT_EQ(cheese->otkl, 0);
    EXPECT_EQ(cheese->otklRazn, 0);
    EXPECT_EQ(rows[0].gname, "Жиры");
    for (const PlannedProduct& p : planned) EXPECT_EQ(p.typeId, 1);  // the other menu type's type is absent
}

TEST_F(NormsAnalysisTest, NestedCardsCommentsVariantsAndDishesWithoutOutput) {
    product(4, "Творог", 1);
    card(2, "Запеканка", 0);
    card(3, "Основа", 0);
    card(4, "Начинка", 0);
    output(2, 1, 200);
    line(2, 3, 50, true);   // 100 g of the base in a 200 g portion
    line(3, 4, 30, true);   // 30 g of filling in the base
    line(3, 1, 90, false, true);
    line(3, 1, 90, false, false, true);
    line(4, 4, 100);
    line(4, 3, 50, true, true);  // a comment marked as a card
    card(5, "Без выхода", 0);
    line(5, 1, 50);
    exec("DELETE FROM plan_menu");
    plan(1, 0, 2);
    plan(2, 1, 5);
    std::vector<PlannedProduct> planned = PlannedProducts(db(), 1);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].productId, 4);
    EXPECT_EQ(planned[0].plano, 30);
    EXPECT_EQ(planned[0].eatingId, 0);
}

TEST_F(NormsAnalysisTest, ADishInsideItselfStopsWithTheEnginesMessage) {
    card(6, "Б", 0);
    line(1, 6, 10, true);
    line(6, 1, 10, true);
    test::messages().clear();
    std::vector<PlannedProduct> planned;
    std::vector<NormRow> rows;
    EXPECT_FALSE(BuildPlanAnalysisTable(db(), 1, planned, rows));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().contains("Каша")) << test::messages().lastText().toStdString();
    EXPECT_TRUE(rows.empty());
}

TEST_F(NormsAnalysisTest, AMenuTypeWithoutDaysGivesNothingQuietly) {
    exec("DELETE FROM days");
    test::messages().clear();
    std::vector<PlannedProduct> planned;
    std::vector<NormRow> rows;
    EXPECT_TRUE(BuildPlanAnalysisTable(db(), 1, planned, rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(test::messages().shown.empty());
}

}  // namespace

}  // namespace planmenu
