/*
 * Checks the recalculation of a card's fat, protein and vitamins, and the commands that run it
 * after asking the user. The tests build cards on the shared kitchen, call the calculation and
 * read the stored fields back from the database. Answers to the questions are queued before the
 * call that asks them, and the shown messages are then checked by position. A test with a second
 * phase clears the messages first, or its counts and positions would include the earlier ones.
 */
#include "calc/composition.h"
#include "calc/recalc.h"

#include "fixture.h"

#include "platform/ui/status.h"

#include <gtest/gtest.h>

using namespace calctest;

namespace {

// One meat card that most tests start from. Of the two vitamins only C has ispCard -1, so the iron
// must stay out of every card's vitamin rows.
struct Composition : KitchenTest {
    qint64 vitC = 0, meat = 0, card = 0;

    void SetUp() override {
        vitC = insert(db, "vitamin", {{"vname", "Витамин C"}, {"shname", "C"}, {"ispCard", -1}});
        insert(db, "vitamin", {{"vname", "Железо"}, {"shname", "Fe"}, {"ispCard", 0}});
        // procNe 20 takes a fifth off each nutrient: protein 150 × (20 × 0.8) / 100 = 24. No
        // planned price is given, so the meat adds nothing to a card's cost.
        meat = insert(db, "products", {{"pname", "Говядина"}, {"id_ed_izmer", k.kg}, {"fat", 10}, {"protein", 20},
                                       {"procNe", 20}});
        insert(db, "vitamin_quantity", {{"id_product", meat}, {"id_vitamin", vitC}, {"quantity", 50}});
        card = k.card("Гуляш");
        k.line(card, meat, 160, 150);
        db.execute("UPDATE card_recipes SET pr_fat = 10, vih = 200 WHERE id = ?1", {card});
        test::messages().clear();
    }
    // The column name is put into the text because a bound parameter can carry only a value.
    double field(const char* name, qint64 c) {
        return db.scalar(QString("SELECT %1 FROM card_recipes WHERE id = ?1").arg(name), {c}).toDouble();
    }
};

TEST_F(Composition, CardValuesPerHundredGramsAndPerOutput) {
    // The row exists beforehand with its loss entered, so the test also shows that recalculating
    // fills this row and adds no second one.
    insert(db, "card_vitamin", {{"id_vitamin", vitC}, {"id_card_recipes", card}, {"kolpr", 0}});
    const QVector<double> perOutput = calc::RecalcTechCard(db, card);
    // fat: 150 × (10 × 0.8) / 100 = 12, less 10 % = 10.8; per 200 g 21.6. Protein 24, no loss.
    EXPECT_DOUBLE_EQ(field("fat", card), 10.8);
    EXPECT_DOUBLE_EQ(field("fat_vih", card), 21.6);
    EXPECT_DOUBLE_EQ(field("protein", card), 24);
    EXPECT_DOUBLE_EQ(field("protein_vih", card), 48);
    auto rs = db.openRecordset("SELECT id_vitamin, kol, kol_vih, kolpr, vih FROM card_vitamin WHERE id_card_recipes = ?1",
                               {card});
    ASSERT_EQ(rs->recordCount(), 1);  // only the vitamin that takes part
    EXPECT_EQ(rs->value(0).toLongLong(), vitC);
    EXPECT_DOUBLE_EQ(rs->value(1).toDouble(), 60);   // 150 × 50 × 0.8 / 100
    EXPECT_DOUBLE_EQ(rs->value(2).toDouble(), 120);
    EXPECT_DOUBLE_EQ(rs->value(3).toDouble(), 0);    // the loss survives
    EXPECT_EQ(rs->value(4).toLongLong(), 200);       // stored with its output
    // The returned figures are for the whole output of 200 g, not per 100 g: protein 24 × 200 /
    // 100 = 48 comes first, then fat, and the vitamin comes last.
    EXPECT_EQ(perOutput, (QVector<double>{48, 21.6, 0, 0, 120}));
}

// The limits of both inputs: a loss of 100 % brings the value to 0, and an output of NULL must not
// wipe out the values per output.
TEST_F(Composition, FullLossesAndEmptyOutput) {
    db.execute("UPDATE card_recipes SET pr_fat = 100, vih = NULL WHERE id = ?1", {card});
    insert(db, "card_vitamin", {{"id_vitamin", vitC}, {"id_card_recipes", card}, {"kolpr", 100}});
    calc::RecalcTechCard(db, card);
    EXPECT_DOUBLE_EQ(field("fat", card), 0);
    EXPECT_DOUBLE_EQ(field("protein_vih", card), 24);  // empty output counts as 100 g
    EXPECT_DOUBLE_EQ(db.scalar("SELECT kol FROM card_vitamin WHERE id_card_recipes = ?1", {card}).toDouble(), 0);
    // The entered loss must outlive the recalculation even when it brings the quantity to 0.
    EXPECT_DOUBLE_EQ(db.scalar("SELECT kolpr FROM card_vitamin WHERE id_card_recipes = ?1", {card}).toDouble(), 100);
}

TEST_F(Composition, NestedDishesBringTheirOwnLosses) {
    const qint64 b = k.card("Подлива");
    const qint64 fatty = insert(db, "products", {{"pname", "Жир"}, {"fat", 5}, {"procNe", 0}});
    k.line(b, fatty, 80, 80);
    // The loss is set on the inner card alone, so the expected fat tells whose loss was applied.
    db.execute("UPDATE card_recipes SET pr_fat = 20 WHERE id = ?1", {b});
    const qint64 a = k.card("Тефтели");
    k.nested(a, b, 50);
    calc::RecalcTechCard(db, a);
    // b's row has w = 80 × 50 / 100 = 40: fat 2, less b's 20 % = 1.6; a's own loss 0 does not apply
    EXPECT_DOUBLE_EQ(field("fat", a), 1.6);
    // the same nested dish twice counts twice
    k.nested(a, b, 50);
    calc::RecalcTechCard(db, a);
    EXPECT_DOUBLE_EQ(field("fat", a), 3.2);
}

TEST_F(Composition, EmptyCardGetsZerosAndAVitaminRow) {
    const qint64 c = k.card("Пусто");
    calc::RecalcTechCard(db, c);
    EXPECT_DOUBLE_EQ(field("fat", c), 0);
    // No vitamin row was inserted here: the recalculation adds one itself, for vitamin C and not
    // for iron.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM card_vitamin WHERE id_card_recipes = ?1", {c}).toInt(), 1);
}

TEST_F(Composition, RecipeChangedAsksBothQuestions) {
    // One Yes for each question: the composition and the cost are confirmed separately.
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::Yes);
    k.line(card, k.carrot, 100, 80);  // carrot 120 per kg: cost 12
    calc::RecipeChanged(db, "Гуляш", card, 2);
    ASSERT_EQ(test::messages().shown.size(), 2u);
    EXPECT_TRUE(test::messages().shown[0].text.contains("технологической карты \"Гуляш\" с учетом"));
    EXPECT_EQ(test::messages().shown[0].defaultButton, ui::DefaultButton2);
    // 100 g of carrot at 0.12 per gram.
    EXPECT_DOUBLE_EQ(field("cost", card), 12);
    EXPECT_DOUBLE_EQ(field("fat", card), 10.8);
    // Enter answers No: nothing changes
    test::messages().clear();
    // Both fields get 1, which neither calculation would give (12 and 10.8), so a recalculation
    // run by mistake would show. With no answer queued, the default button decides.
    db.execute("UPDATE card_recipes SET cost = 1, fat = 1 WHERE id = ?1", {card});
    calc::RecipeChanged(db, "Гуляш", card, 2);
    EXPECT_EQ(test::messages().shown.size(), 2u);
    EXPECT_DOUBLE_EQ(field("cost", card), 1);
}

TEST_F(Composition, AllDishesCommandCountsAndReportsCycles) {
    const qint64 a = k.card("Котлета");
    const qint64 b = k.card("Фарш");
    // The two cards contain each other, so neither can be calculated; the run has to name the
    // failure and still go on to the remaining cards.
    k.nested(a, b, 50);
    k.nested(b, a, 50);
    test::messages().answer(ui::Yes);
    EXPECT_TRUE(calc::sper(db, 32, 0));
    // The status line is expected to give the number of all cards, those of the cycle included.
    const int cards = db.scalar("SELECT count(*) FROM card_recipes").toInt();
    EXPECT_EQ(ui::statusText(), QString("Пересчитано %1 технологических карт").arg(cards));
    ASSERT_EQ(test::messages().shown.size(), 3u);  // question, failures, completion
    EXPECT_TRUE(test::messages().shown[1].text.contains("Котлета"));
    EXPECT_EQ(test::messages().lastText(), "Расчет химического состава завершен.");
    // The card outside the cycle was recalculated in the same run.
    EXPECT_DOUBLE_EQ(field("fat", card), 10.8);

    test::messages().clear();
    test::messages().answer(ui::Cancel);
    EXPECT_FALSE(calc::sper(db, 4, card));
    EXPECT_FALSE(calc::sper(db, 13, card));  // other windows: nothing at all
    // The single message is the cancelled question of the first call; the second call returned
    // false without asking.
    EXPECT_EQ(test::messages().shown.size(), 1u);
}

TEST_F(Composition, VitaminSwitch) {
    // After No the count of switched-on vitamins is still 1, the one from SetUp; after Yes none is
    // left switched off.
    test::messages().answer(ui::No);
    EXPECT_FALSE(calc::ВключитьВитаминыВсе(db));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM vitamin WHERE ispCard = -1").toInt(), 1);
    test::messages().answer(ui::Yes);
    EXPECT_TRUE(calc::ВключитьВитаминыВсе(db));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM vitamin WHERE ispCard <> -1").toInt(), 0);
}

// The two prices put the costs exactly on a half, so they show rounding to the even digit: 25 ×
// 0.405 = 10.125 goes down to 10.12, and 25 × 0.415 = 10.375 goes up to 10.38.
TEST_F(Composition, CategoryCostRecalculationKeepsFailedCards) {
    const qint64 cat = insert(db, "type_meal", {{"tname", "Вторые блюда"}});
    const qint64 cheese = k.product("Сыр", k.kg, 405);
    const qint64 ham = k.product("Ветчина", k.kg, 415);
    const qint64 c1 = k.card("Сырники", cat);
    k.line(c1, cheese, 25, 25);  // 10.125 → 10.12
    const qint64 c2 = k.card("Рулет", cat);
    k.line(c2, ham, 25, 25);     // 10.375 → 10.38
    const qint64 c3 = k.card("Петля", cat);
    // A card nested in itself cannot be costed. Its stored 99 must stay as it was, not turn into 0
    // or a partial sum.
    k.nested(c3, c3, 10);
    db.execute("UPDATE card_recipes SET cost = 99 WHERE id = ?1", {c3});

    test::messages().answer(ui::Yes);
    calc::RecalcCategoryCost(db, cat, 2);
    EXPECT_DOUBLE_EQ(field("cost", c1), 10.12);
    EXPECT_DOUBLE_EQ(field("cost", c2), 10.38);
    EXPECT_DOUBLE_EQ(field("cost", c3), 99);
    EXPECT_TRUE(test::messages().shown[0].text.startsWith("Пересчитать стоимость технологических карт категории \"Вторые блюда\"?"));
    EXPECT_TRUE(test::messages().shown[1].text.contains("Петля"));
    EXPECT_EQ(test::messages().lastText(), "Пересчет выполнен.");
    EXPECT_EQ(ui::statusText(), "Готово.");

    test::messages().clear();
    // A text of its own in the status line shows that a cancelled command leaves even that alone.
    ui::setStatusText("прежний текст");
    test::messages().answer(ui::Cancel);
    calc::RecalcCategoryCost(db, cat, 2);
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(ui::statusText(), "прежний текст");
}

}  // namespace
