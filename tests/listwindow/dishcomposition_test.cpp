// The composition of a dish in the dish list, without a window, over the calculation tests'
// kitchen: the blocks per type of eaters, the scaling, the last-delivery costs, the vitamins, the
// nested blocks one level deep, and the number of statements one fill runs.
#include "listwindow/dishcomposition.h"

#include "calc/costs.h"
#include "calc/fixture.h"
#include "calc/season.h"
#include "listwindow/layout.h"
#include "shell/listcodes.h"

#include <sqlite3.h>

namespace {

using namespace listwindow;
using calctest::insert;

// Dish x holds one line of each kind the composition can show: a product, its variant, a comment
// and a nested dish that itself contains a product and another dish. The tests fill the rows for a
// dish and read cells by field name through at().
class DishComposition : public calctest::KitchenTest {
protected:
    void SetUp() override {
        vitaminC = insert(db, "vitamin", {{"vname", "Витамин C"}, {"shname", "C"}, {"ispCard", -1}});
        // The content is per 100 g, so the potato's 60 g net in the first block give 10 * 60 / 100
        // = 6.
        insert(db, "vitamin_quantity", {{"id_product", k.potato}, {"id_vitamin", vitaminC}, {"quantity", 10}});
        // Dish X: potato 50/40, onion "или" potato, a comment, Каша манная at netto 40.
        x = k.card("Суп молочный");
        // The line id is kept because the onion variant points to it through id_MainCard.
        potatoLine = k.line(x, k.potato, 50, 40);
        insert(db, "recipes", {{"id_card_recipes", x}, {"id_product", k.onion}, {"brutto", 20}, {"netto", 20},
                               {"isVariant", -1}, {"id_MainCard", potatoLine}, {"isComment", 0}, {"isCard", 0}});
        insert(db, "recipes", {{"id_card_recipes", x}, {"isComment", -1}, {"isVariant", 0}, {"isCard", 0},
                               {"comment", "Посыпать зеленью"}});
        kasha = insert(db, "card_recipes", {{"cname", "Каша манная"}, {"number", "12"}, {"numRec", "3"}});
        k.nested(x, kasha, 40);
        // Каша: carrot 50/45 as line 99 and the base dish as line 100.
        insert(db, "recipes", {{"id", 99}, {"id_card_recipes", kasha}, {"id_product", k.carrot}, {"brutto", 50},
                               {"netto", 45}, {"isVariant", 0}, {"isComment", 0}, {"isCard", 0}});
        // Ids 99 and 100 differ in length on purpose: compared as text, 100 would come before 99
        // and the nested lines would change places.
        insert(db, "recipes", {{"id", 100}, {"id_card_recipes", kasha}, {"id_product", k.base}, {"brutto", 10},
                               {"netto", 10}, {"isVariant", 0}, {"isComment", 0}, {"isCard", -1}});
        // Status 0 takes this type off allowance, so its output of 500 must not produce a block.
        const qint64 resting = insert(db, "type_eating", {{"ename", "Выбывшие"}, {"shname", "В"}, {"status", 0}, {"id_type_menu", 1}});
        // Recipe weights are per 100 g, and the first output figure sets the scale: 150 multiplies
        // them by 1.5 and the 300 below by 3. The second figure, 10, appears in the output text
        // but does not add to the scale.
        insert(db, "output", {{"id_card_recipe", x}, {"id_type_eating", k.small}, {"output1", 150}, {"output2", 10}});
        insert(db, "output", {{"id_card_recipe", x}, {"id_type_eating", k.big}, {"output1", 300}});
        insert(db, "output", {{"id_card_recipe", x}, {"id_type_eating", resting}, {"output1", 500}});
        // The 200 is not used for scaling when Каша is nested; its lines then go by the netto used
        // in the outer dish.
        for (qint64 type : {k.small, k.big}) insert(db, "output", {{"id_card_recipe", kasha}, {"id_type_eating", type}, {"output1", 200}});
        // A delivery dated the day after the price date never counts.
        k.batch(k.potato, k.receipt(calctest::Kitchen::priceDate().addDays(1), true), 1000);
    }

    std::vector<DetailRow> fill(qint64 dish) {
        DishCompositionInputs in;
        in.dish = dish;
        in.fields = fields;
        in.date = calctest::Kitchen::priceDate();
        in.roundDigits = 2;
        return DishCompositionRows(db, in);
    }
    QString at(const DetailRow& row, const char* field) const {
        const int k = int(fields.indexOf(QString::fromLatin1(field)));
        return k >= 1 && k <= int(row.cells.size()) ? row.cells[size_t(k - 1)].text : QStringLiteral("<none>");
    }
    // Uses the same date and rounding as fill(), so a cost shown in the list can be held against
    // the calculation module's own answer.
    QString costOf(qint64 dish, double grams) {
        return calc::numberText(calc::MenuCostByDelivery(db, dish, grams, calctest::Kitchen::priceDate(), 2));
    }

    // The vitamin short name passed here must match the one inserted in SetUp; it produces the
    // "$C" column that the tests read.
    const QStringList fields =
        BuildListLayout(shell::ListCodeDishes, LayoutContext{QStringLiteral("руб."), {QStringLiteral("C")}, {}}).DetailFields;
    qint64 vitaminC = 0, x = 0, kasha = 0, potatoLine = 0;
};

using K = DetailRowKind;

TEST_F(DishComposition, EachTypeOnAllowanceGetsItsBlockOfScaledLines) {
    const std::vector<DetailRow> rows = fill(x);
    const std::vector<K> block = {K::GroupHeader, K::Product, K::Variant, K::Comment, K::Card, K::NestedProduct, K::NestedCard, K::Output};
    ASSERT_EQ(rows.size(), 2 * block.size());  // no block for the type off allowance
    // The index modulo the block length checks both blocks against one pattern, so the second
    // block starts at row 8.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].kind, block[i % block.size()]) << i;
    EXPECT_EQ(rows[0].cells[0].text, "1-3");
    EXPECT_TRUE(rows[0].cells[0].bold);
    EXPECT_EQ(rows[0].cells[0].role, CellRole::Alert);
    EXPECT_EQ(rows[8].cells[0].text, "3.7");
    // A main line carries a space and a variant an empty string, so the two are told apart by
    // itemText as well as by kind.
    EXPECT_EQ(rows[1].itemText, " ");
    EXPECT_EQ(rows[2].itemText, "");

    const DetailRow& potato = rows[1];
    EXPECT_EQ(at(potato, "prod"), "Картофель");
    EXPECT_EQ(at(potato, "ename"), "кг");
    EXPECT_EQ(at(potato, "bruttto"), "75");
    EXPECT_EQ(at(potato, "nettto"), "60");
    // 75 g gross at 0.06 is 4.5: the cost follows the gross weight, not the 60 g net.
    EXPECT_EQ(at(potato, "stoim"), "4,5");  // 0.06 a gram on the latest date, not the dearer later batch
    EXPECT_EQ(at(potato, "$C"), "6");
    EXPECT_EQ(at(potato, "PID"), QString::number(k.potato));
    EXPECT_EQ(rows[9].cells.size(), potato.cells.size());
    // Row 9 is the potato of the second block: 50 * 3 = 150.
    EXPECT_EQ(at(rows[9], "bruttto"), "150");

    const DetailRow& variant = rows[2];
    EXPECT_EQ(at(variant, "prod"), "   или Лук");
    EXPECT_EQ(at(variant, "$C"), "0");  // no vitamin row
    EXPECT_EQ(variant.cells.back().role, CellRole::Dimmed);

    const DetailRow& comment = rows[3];
    EXPECT_EQ(at(comment, "prod"), "Посыпать зеленью");
    EXPECT_EQ(at(comment, "ename"), "");
    for (const char* f : {"rprotein", "rfat", "rcarbohyd", "rcalories", "$C"}) EXPECT_EQ(at(comment, f), "-") << f;
    EXPECT_EQ(at(comment, "stoim"), " ");

    const DetailRow& dish = rows[4];
    EXPECT_EQ(at(dish, "prod"), "Каша №12 (3):");
    EXPECT_TRUE(dish.cells[0].bold);
    EXPECT_EQ(at(dish, "bruttto"), "");
    EXPECT_EQ(at(dish, "$C"), "-");
    // The nested dish is costed at 60 g, its netto of 40 scaled by 1.5.
    EXPECT_EQ(at(dish, "stoim"), costOf(kasha, 60));

    // The nested dish's lines by number: 99, then 100.
    EXPECT_EQ(at(rows[5], "prod"), "              >Морковь");
    // 50 g per 100 g of a dish used at 60 g is 30.
    EXPECT_EQ(at(rows[5], "bruttto"), "30");
    EXPECT_EQ(at(rows[5], "stoim"), "0");  // delivered only after the date
    EXPECT_EQ(at(rows[5], "$C"), "");
    EXPECT_EQ(at(rows[13], "bruttto"), "60");  // 50 g per 100 g of Каша used at 120 g
    // The base dish was given no number, which leaves a bare "№" in its label.
    EXPECT_EQ(at(rows[6], "prod"), "          >Масляная №");
    EXPECT_TRUE(rows[6].cells[0].bold);
    EXPECT_EQ(at(rows[6], "stoim"), "0,48");  // 6 g of butter at 0.08

    const DetailRow& output = rows[7];
    EXPECT_EQ(at(output, "prod"), "Выход блюда, г");
    EXPECT_EQ(at(output, "nettto"), "150/10");
    EXPECT_EQ(at(output, "stoim"), costOf(x, 150));
    // The literal is the potato's 4.5 plus the butter's 0.48; the carrot adds 0. It also pins the
    // amount itself, which the comparison with costOf alone would not.
    EXPECT_EQ(at(output, "stoim"), "4,98");
    EXPECT_EQ(at(output, "$C"), "0");
    EXPECT_TRUE(output.cells[0].bold);
    EXPECT_EQ(output.cells[0].role, CellRole::GroupHeader);
    EXPECT_EQ(output.cells.back().role, CellRole::Normal);
}

TEST_F(DishComposition, AnUnpricedUnitLeavesTheCostBlankAndADishWithoutLinesOnlyItsOutput) {
    const qint64 sugar = k.product("Сахар", k.kg, 10);
    // The batch is held in the kitchen's noKoef unit, for which no price per gram can be worked
    // out.
    k.batch(sugar, k.receipt({2024, 3, 5}, true), 30, k.noKoef);
    const qint64 sweet = k.card("Сироп");
    k.line(sweet, sugar, 10, 10);
    insert(db, "output", {{"id_card_recipe", sweet}, {"id_type_eating", k.small}, {"output1", 100}});
    std::vector<DetailRow> rows = fill(sweet);
    ASSERT_EQ(rows.size(), 3u);
    // The two blanks differ: a product line without a price shows a space, while the output row
    // shows an empty string.
    EXPECT_EQ(at(rows[1], "stoim"), " ");
    EXPECT_EQ(at(rows[2], "stoim"), "");  // the portion cannot be costed: nothing, not 0
    EXPECT_TRUE(test::messages().shown.empty());

    const qint64 empty = k.card("Пустое");
    insert(db, "output", {{"id_card_recipe", empty}, {"id_type_eating", k.small}, {"output1", 100}});
    rows = fill(empty);
    // Without lines the type's header row is missing too, and the output row loses its bold.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(at(rows[0], "prod"), "Выход блюда, г");
    EXPECT_FALSE(rows[0].cells[0].bold);
}

TEST_F(DishComposition, TheSeasonCorrectsOnlyTheDishsOwnGrossWeight) {
    k.setSeasonality(true);
    const std::vector<DetailRow> rows = fill(x);
    // The correction is applied to the gross weight already scaled to the portion, 75, and rounded
    // afterwards.
    const double gross = dao::roundHalfEven(calc::SeasonLossPercent(db, calctest::Kitchen::priceDate(), k.potato, 75), 2);
    // Stops the test if the season leaves 75 unchanged, since the checks below would then pass
    // without any correction being made.
    ASSERT_NE(gross, 75.0);
    EXPECT_EQ(at(rows[1], "bruttto"), calc::numberText(gross));
    EXPECT_EQ(at(rows[1], "stoim"), calc::numberText(dao::roundHalfEven(0.06 * gross, 2)));
    // The nested carrot keeps its plain 30, so the correction does not reach the lines of an inner
    // dish.
    EXPECT_EQ(at(rows[5], "bruttto"), "30");
}

// SQLite calls this as a statement starts to run and passes back the context pointer given to
// sqlite3_trace_v2, here the counter.
int countStatement(unsigned, void* counter, void*, void*) {
    ++*static_cast<int*>(counter);
    return 0;
}

TEST_F(DishComposition, TheStatementsOfAFillDoNotGrowWithItsProductLines) {
    const auto dishOf = [&](std::initializer_list<qint64> products) {
        const qint64 dish = k.card("Салат");
        for (qint64 p : products) k.line(dish, p, 10, 8);
        insert(db, "output", {{"id_card_recipe", dish}, {"id_type_eating", k.small}, {"output1", 100}});
        return dish;
    };
    const qint64 small = dishOf({k.potato, k.onion});
    // Six lines against two, with potato twice, so one query per line or per distinct product
    // would raise the count.
    const qint64 large = dishOf({k.potato, k.onion, k.butter, k.salt, k.carrot, k.potato});
    const auto statements = [&](qint64 dish) {
        int counter = 0;
        // Tracing surrounds the fill alone, so the inserts that build the dishes are not counted.
        // It must be switched off before returning, because the callback holds the address of a
        // local variable.
        sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, countStatement, &counter);
        fill(dish);
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        return counter;
    };
    EXPECT_EQ(statements(small), statements(large));
}

}  // namespace
