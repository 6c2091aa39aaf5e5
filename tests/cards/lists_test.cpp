// The rows of the ingredient and output lists and the values of the composition and loss panels,
// computed from the database without a window.
#include "fixture.h"

#include "cards/cardlists.h"
#include "cards/fieldtables.h"
#include "cards/panelvalues.h"

using namespace cards;

namespace {

class CardLists : public test::CardDb {
protected:
    // Card 1 (from the shared fixture, line 1: Морковь 50/40) gets a comment with a line break, a
    // main line 6 with its variant 2, and the nested sauce №12 at netto 50, which holds a product
    // at 20/16 and the nested dough №5.
    void fillRecipe() {
        exec("INSERT INTO products (id, PNAME, id_ed_izmer, id_product_group) VALUES (2, 'Свекла', 1, 1), (3, 'Сметана', 1, 1)");
        exec("INSERT INTO card_recipes (id, cname, number, numRec) VALUES (2, 'Соус сметанный', '12', '345'), (3, 'Тесто', '5', '')");
        const char* lines =
            "INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard, id_MainCard, comment) VALUES "
            "(5, 1, 0, 0, 0, -1, 0, 0, 0, ?1), (6, 1, 2, 30, 25, 0, 0, 0, 0, NULL), (2, 1, 1, 35, 30, 0, -1, 0, 6, NULL), "
            "(7, 1, 2, 50, 50, 0, 0, -1, 0, NULL), (20, 2, 3, 20, 16, 0, 0, 0, 0, NULL), (21, 2, 3, 0, 30, 0, 0, -1, 0, NULL), "
            "(22, 2, 1, 10, 10, 0, -1, 0, 20, NULL), (30, 3, 1, 40, 40, 0, 0, 0, 0, NULL)";
        exec(lines, {"Мелко\r\nнарезать"});
    }
};

QStringList cells(const ListRow& row) { return QStringList(row.cells.begin(), row.cells.end()); }

}  // namespace

TEST_F(CardLists, IngredientsInMainLineOrderWithNestedDishesExpandedOneLevel) {
    fillRecipe();
    const std::vector<ListRow> rows = IngredientRows(db(), 1);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(cells(rows[0]), QStringList({"", " ", "Морковь", "50", "40", "1", "1"}));
    EXPECT_EQ(cells(rows[1]).mid(1, 2), QStringList({"Комментарий", "Мелко нарезать"}));
    EXPECT_EQ(cells(rows[2]).mid(1, 2), QStringList({" ", "Свекла"}));
    EXPECT_EQ(cells(rows[3]), QStringList({"", "или", "Морковь", "35", "30", "1", "2"}));
    EXPECT_EQ(cells(rows[4]), QStringList({"", " ", "Соус №12 (345):", "", "50", "2", "7"}));
    EXPECT_TRUE(rows[4].bold[1] && rows[4].bold[2]);
    EXPECT_EQ(cells(rows[5]), QStringList({"", "   ", "      >Сметана", "10", "8", "3", ""}));
    EXPECT_FALSE(rows[5].bold[2]);
    EXPECT_EQ(cells(rows[6]), QStringList({"", "   ", "    >Тесто №5", "", "15", "3", ""}));
    EXPECT_TRUE(rows[6].bold[2]);
}

TEST_F(CardLists, AVariantDishIsNotExpandedAndLosesItsColonAndAMissingProductDropsItsLine) {
    exec("INSERT INTO card_recipes (id, cname, number) VALUES (3, 'Тесто', '5')");
    exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard, id_MainCard) VALUES "
         "(2, 1, 3, 0, 20, 0, -1, -1, 1), (3, 1, 99, 5, 5, 0, 0, 0, 0), (4, 3, 1, 10, 10, 0, 0, 0, 0)");
    const std::vector<ListRow> rows = IngredientRows(db(), 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].cells[1], "или");
    EXPECT_EQ(rows[1].cells[2], "Тесто №5");
    EXPECT_TRUE(IngredientRows(db(), 0).empty());
}

TEST_F(CardLists, CommentsStayWhenTheProductsBookIsEmpty) {
    exec("DELETE FROM products");
    exec("INSERT INTO recipes (id, id_card_recipes, id_product, isComment, comment) VALUES (9, 1, 0, -1, 'Подавать горячим')");
    const std::vector<ListRow> rows = IngredientRows(db(), 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells[2], "Подавать горячим");
}

TEST(CardOutputs, OutputTextJoinsTheUsedPortions) {
    EXPECT_EQ(OutputText(150, 200, 250), "150/200/250");
    EXPECT_EQ(OutputText(150, 200, 0), "150/200");
    EXPECT_EQ(OutputText(150, 0, 0), "150");
    EXPECT_EQ(OutputText(0, 0, 0), "0");
}

TEST_F(CardLists, OutputsUnderAHeadingPerMenuTypeWithoutTypesOffAllowance) {
    exec("INSERT INTO type_menu (id, tname, status) VALUES (2, 'Диетическое', 1)");
    exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
         "(2, 'Сад', 'С', -1, 1), (3, 'Диета', 'Д', -1, 2), (4, 'Отпуск', 'О', 0, 1)");
    exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1, output2, output3) VALUES "
         "(2, 1, 2, 150, 200, 250), (3, 1, 3, 150, 200, 0), (4, 1, 4, 100, 0, 0), (5, 2, 2, 90, 0, 0)");
    const std::vector<ListRow> rows = OutputRows(db(), 1);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[0].heading);
    EXPECT_EQ(cells(rows[0]), QStringList({"", "Диетическое", "", ""}));
    EXPECT_TRUE(rows[0].bold[1]);
    EXPECT_EQ(cells(rows[1]), QStringList({"", "Д", "150/200", "3"}));
    EXPECT_EQ(rows[2].cells[1], "Основное");
    EXPECT_EQ(cells(rows[3]), QStringList({"", "С", "150/200/250", "2"}));
    EXPECT_EQ(cells(rows[4]), QStringList({"", "Я", "200", "1"}));
}

TEST_F(CardLists, PanelValuesPer100GramsWithoutAnOutputWeightElsePerOutput) {
    setVitamins({"C", "Ca", "Fe"});
    const FieldLayout table = CompositionFieldTable({"C", "Ca", "Fe"});
    exec("UPDATE card_recipes SET protein=3.5, fat=2, protein_vih=8.75, fat_vih=5, pr_protein=12.5 WHERE id=1");
    exec("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol, kol_vih, vih, kolpr) VALUES "
         "(1, 1, 2, 5, 250, 10), (2, 1, 7, 17.5, NULL, NULL)");

    PanelValues v = LoadPanelValues(db(), 1, table);
    EXPECT_EQ(v.grams, "100");
    EXPECT_EQ(v.composition, QStringList({"3,5", "2", "0", "0", "5", "7", "0"}));
    EXPECT_EQ(v.losses, QStringList({"12,5", "0", "0", "0", "10", "0", "0"}));

    exec("UPDATE card_recipes SET vih=250 WHERE id=1");
    v = LoadPanelValues(db(), 1, table);
    EXPECT_EQ(v.grams, "250");
    EXPECT_EQ(v.composition.mid(0, 2), QStringList({"8,75", "5"}));
    EXPECT_EQ(v.composition.mid(4), QStringList({"5", "7", "0"}));

    const PanelValues fresh = LoadPanelValues(db(), 0, table);
    EXPECT_EQ(fresh.grams, "100");
    EXPECT_EQ(fresh.composition, QStringList(7, "0"));
}
