// Saving a technological card without a window: the arithmetic, the checks and questions, the
// copy of a card's rows and the one transaction.
#include "fixture.h"

#include "cards/cardsave.h"
#include "cards/fieldtables.h"
#include "platform/ui/messages.h"

using namespace cards;

namespace {

// Calls saveCard with no window. The ask callback stands in for the question box: it records the
// text and returns the current answer. Because it reads the member when called, a test can change
// answer between two saves. The composition layout starts without vitamins, so a test that adds
// vitamins has to rebuild it to match.
class CardSave : public test::CardDb {
protected:
    FieldLayout main = MainFieldTable("руб.");
    FieldLayout composition = CompositionFieldTable({});
    std::vector<QString> questions;
    bool answer = true;
    Ask ask = [this](const QString& q, int) {
        questions.push_back(q);
        return answer;
    };

    // A new card "Каша" of category 1, collection 1, that passes every check.
    CardDraft valid() const {
        // The values are found by position, and the tests overwrite single ones: in main 1 is the
        // category, 2 the number, 4 the name and 8 the cost. In composition and losses the first
        // four places are fixed fields, of which the last may stay blank; vitamins follow from
        // place 4 in the order of the layout.
        CardDraft d;
        d.changed = true;
        d.main = {QVariant(), 1LL, "21", "", "Каша", "", 1LL, 1LL, "0", QVariant(), ""};
        d.grams = "100";
        d.composition = {"1", "1", "1", ""};
        d.losses = {"0", "0", "0", ""};
        return d;
    }

    CardSaveOutcome save(const CardDraft& d) { return saveCard(db(), main, composition, d, ask); }
    QVariant value(const char* sql, const QVariantList& params = {}) { return db().scalar(QString::fromUtf8(sql), params); }
    // A table name cannot be bound as a parameter, so it is joined into the text. The temporary
    // string lives until the whole expression ends, so the pointer from c_str stays valid during
    // the call.
    int count(const char* table) { return value((std::string("SELECT count(*) FROM ") + table).c_str()).toInt(); }
};

}  // namespace

// Typed values are meant for the card's own gram basis, and the stored ones are recalculated per
// 100 g and rounded to two decimals: 12.5 × 100 / 150 = 8.33, and 1.5 × 100 / 200 = 0.75. A
// protein of 0,125 at 100 g lands on a half and is expected as 0.12, not 0.13.
TEST_F(CardSave, ValuesPer100GramsAndPerOutput) {
    setVitamins({"C"});
    // The field table has to be built again after the vitamins change, otherwise the layout has no
    // field for the fifth value of the draft.
    composition = CompositionFieldTable({"C"});
    struct Case {
        const char* grams;
        const char* protein;
        const char* vitamin;
        double protein100, vitamin100;
    };
    const Case cases[] = {
        {"150", "12,5", "", 8.33, 0}, {"100", "0,125", "1,234", 0.12, 1.23}, {"200", "1", "1,5", 0.5, 0.75},
    };
    for (const Case& c : cases) {
        CardDraft d = valid();
        d.grams = c.grams;
        d.composition = {c.protein, "1", "1", "", c.vitamin};
        d.losses = {"0", "0", "0", "", "10"};
        // Name and number differ from case to case, so no draft repeats a card saved in an earlier
        // round.
        d.main[4] = QStringLiteral("Каша %1").arg(c.grams);
        d.main[2] = c.grams;
        const CardSaveOutcome out = save(d);
        ASSERT_EQ(out.result, CardSaveOutcome::Saved) << c.grams << qPrintable(out.error);
        EXPECT_DOUBLE_EQ(value("SELECT protein FROM card_recipes WHERE id=?1", {out.id}).toDouble(), c.protein100);
        EXPECT_EQ(value("SELECT vih FROM card_recipes WHERE id=?1", {out.id}).toInt(), QString(c.grams).toInt());
        // A vitamin left blank reads back as null, which keeps "not known" apart from a real zero.
        // The loss in kolpr is stored as typed, without the recalculation applied to kol.
        if (QString(c.vitamin).isEmpty()) {
            EXPECT_TRUE(value("SELECT kol FROM card_vitamin WHERE id_card_recipes=?1", {out.id}).isNull());
        } else {
            EXPECT_NEAR(value("SELECT kol FROM card_vitamin WHERE id_card_recipes=?1", {out.id}).toDouble(), c.vitamin100, 1e-6);
            EXPECT_EQ(value("SELECT kolpr FROM card_vitamin WHERE id_card_recipes=?1", {out.id}).toDouble(), 10.0);
        }
    }
    // The value for the whole output is kept as well: the 12.5 typed for 150 g comes back
    // unscaled.
    EXPECT_NEAR(value("SELECT protein_vih FROM card_recipes WHERE cname='Каша 150'").toDouble(), 12.5, 1e-6);
}

// The basis divides the values, so anything below 1 or not a number is stopped before a row is
// written. Table 3 in the failure tells the caller that the gram box is at fault, not one of the
// field tables. An unchanged draft is a separate outcome, neither an error nor a save.
TEST_F(CardSave, AGramBasisBelowOneIsRefusedAndNothingIsWritten) {
    const int before = count("card_recipes");
    for (const char* grams : {"0,5", "0", "абв"}) {
        CardDraft d = valid();
        d.grams = grams;
        const CardSaveOutcome out = save(d);
        EXPECT_EQ(out.result, CardSaveOutcome::Refused) << grams;
        EXPECT_EQ(out.failure.message, gramsMessage());
        EXPECT_EQ(out.failure.table, 3);
    }
    EXPECT_EQ(count("card_recipes"), before);
    CardDraft untouched = valid();
    untouched.changed = false;
    EXPECT_EQ(save(untouched).result, CardSaveOutcome::NothingToSave);
    EXPECT_EQ(count("card_vitamin"), 0);
}

// Signs are refused even when they would parse, so "+1" fails like "-1", while ",5" without a
// leading zero is accepted. Text made only of spaces counts as empty. The quote in the name must
// be stored like any other character.
TEST_F(CardSave, ChecksAndQuestions) {
    struct Case {
        const char* what;
        std::function<void(CardDraft&)> change;
        CardSaveOutcome::Result result;
        QString message;
    };
    const Case cases[] = {
        {"no category", [](CardDraft& d) { d.main[1] = QVariant(); }, CardSaveOutcome::Refused,
         "Необходимо обязательно выбрать строку в списке \"Категория блюда\"."},
        {"a blank number", [](CardDraft& d) { d.main[2] = "  "; }, CardSaveOutcome::Refused,
         "Необходимо обязательно заполнить поле \"Номер\"."},
        {"fat -1", [](CardDraft& d) { d.composition[1] = "-1"; }, CardSaveOutcome::Refused, malformedValueMessage("-1", "Жиры, г")},
        {"fat +1", [](CardDraft& d) { d.composition[1] = "+1"; }, CardSaveOutcome::Refused, malformedValueMessage("+1", "Жиры, г")},
        {"fat abc", [](CardDraft& d) { d.composition[1] = "abc"; }, CardSaveOutcome::Refused, malformedValueMessage("abc", "Жиры, г")},
        {"fat ,5", [](CardDraft& d) { d.composition[1] = ",5"; }, CardSaveOutcome::Saved, ""},
        {"empty protein loss", [](CardDraft& d) { d.losses[0] = " "; }, CardSaveOutcome::Refused,
         "Необходимо обязательно заполнить поле \"Белки, г\"."},
        {"letters in the cost", [](CardDraft& d) { d.main[8] = "дорого"; }, CardSaveOutcome::Refused,
         malformedValueMessage("дорого", main[8].caption)},
        {"a negative cost", [](CardDraft& d) { d.main[8] = "-5"; }, CardSaveOutcome::Refused, malformedValueMessage("-5", main[8].caption)},
        {"a quote in the name", [](CardDraft& d) { d.main[4] = "Суп \"Летний\""; }, CardSaveOutcome::Saved, ""},
    };
    // Each case gets its own number and name before its change is applied, so no duplicate
    // question can arise and the change has the last word on the field it tests.
    int n = 0;
    for (const Case& c : cases) {
        CardDraft d = valid();
        d.main[2] = QString::number(100 + ++n);
        d.main[4] = QStringLiteral("Блюдо %1").arg(n);
        c.change(d);
        questions.clear();
        const CardSaveOutcome out = save(d);
        EXPECT_EQ(out.result, c.result) << c.what;
        if (c.result == CardSaveOutcome::Refused) {
            EXPECT_EQ(out.failure.message, c.message) << c.what;
        }
        // Holds for refused drafts too: a failed check ends the save with a message and never
        // turns into a question.
        EXPECT_TRUE(questions.empty()) << c.what;
    }
}

// The stored name is "Суп овощной", so the capitals must match it regardless of case. That has to
// work for Cyrillic, which SQLite's built-in case folding does not cover. A No gives Declined with
// the index of the name field, and the number of cards stays the same.
TEST_F(CardSave, ARepeatedNameOrCardAsksAndNoStoresNothing) {
    const int before = count("card_recipes");
    CardDraft d = valid();
    d.main[4] = "СУП ОВОЩНОЙ";
    answer = false;
    const CardSaveOutcome declined = save(d);
    EXPECT_EQ(declined.result, CardSaveOutcome::Declined);
    EXPECT_EQ(declined.failure.index, 4);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].endsWith("уже имеется в другой строке справочника. Продолжить сохранение?"));
    EXPECT_EQ(count("card_recipes"), before);

    questions.clear();
    // The name here is free, so the single question comes from the number and collection pair. The
    // collection's name in the question is the draft's own collectionText.
    CardDraft sameCard = valid();
    sameCard.main[2] = "7";
    sameCard.collectionText = "Сборник";
    EXPECT_EQ(save(sameCard).result, CardSaveOutcome::Declined);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Технологическая карта с номером \"7\" из сборника рецептур \"Сборник\" уже добавлена. Продолжить сохранение?");

    // The card itself is never its own duplicate; a copy is compared with its source.
    questions.clear();
    CardDraft edited = valid();
    edited.id = 1;
    edited.main[2] = "7";
    edited.main[4] = "Суп овощной";
    answer = true;
    EXPECT_EQ(save(edited).result, CardSaveOutcome::Saved);
    EXPECT_TRUE(questions.empty());
    // As a copy the draft now repeats both the name and the number of card 1, yet only one
    // question is recorded, because the first No ends the save.
    edited.copy = true;
    answer = false;
    EXPECT_EQ(save(edited).result, CardSaveOutcome::Declined);
    EXPECT_EQ(questions.size(), 1u);
}

// Variants and comments point to their main row through id_MainCard, and a copy must point to the
// new main rows, not to those of the source. Every row has a different brutto, so that value
// identifies the same row in both cards.
TEST_F(CardSave, ACopyGetsTheSourceRowsWithItsLinksMapped) {
    exec("INSERT INTO products (id, PNAME, id_ed_izmer, id_product_group) VALUES (2, 'Свекла', 1, 1)");
    exec("DELETE FROM recipes");
    // Rows 10 and 13 are the main ones. Row 9 is a variant of 13 with a lower key, so going
    // through the rows by key meets it before its main row has a new key; the links can only be
    // mapped once that key is known.
    exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard, id_MainCard, comment) VALUES "
         "(10, 1, 1, 10, 10, 0, 0, 0, 0, NULL), (11, 1, 2, 5, 5, 0, -1, 0, 10, NULL), (12, 1, 0, 0, 0, -1, 0, 0, 10, 'к А'), "
         "(13, 1, 1, 20, 20, 0, 0, 0, 0, NULL), (14, 1, 2, 6, 6, 0, -1, 0, 13, NULL), (9, 1, 2, 1, 1, 0, -1, 0, 13, NULL)");
    exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (2, 1, 1, 150)");
    CardDraft d = valid();
    d.id = 1;
    d.copy = true;
    d.main[4] = "Суп овощной (копия)";
    d.main[2] = "8";
    const CardSaveOutcome out = save(d);
    ASSERT_EQ(out.result, CardSaveOutcome::Saved) << qPrintable(out.error);
    ASSERT_NE(out.id, 1);
    auto copyOf = [&](int brutto) {
        return value("SELECT id FROM recipes WHERE id_card_recipes=?1 AND brutto=?2", {out.id, brutto}).toLongLong();
    };
    auto mainOf = [&](int brutto) {
        return value("SELECT id_MainCard FROM recipes WHERE id_card_recipes=?1 AND brutto=?2", {out.id, brutto}).toLongLong();
    };
    EXPECT_EQ(mainOf(5), copyOf(10));  // V → A′
    EXPECT_EQ(mainOf(6), copyOf(20));  // W → B′
    EXPECT_EQ(mainOf(1), copyOf(20));  // a variant with a lower id than its main row
    EXPECT_EQ(mainOf(0), copyOf(10));  // the comment keeps its link
    // Two outputs are expected: the one the card already had and the one added above. The next two
    // checks make sure the source kept its six rows and its name.
    EXPECT_EQ(value("SELECT count(*) FROM output WHERE id_card_recipe=?1", {out.id}).toInt(), 2);
    EXPECT_EQ(value("SELECT count(*) FROM recipes WHERE id_card_recipes=1").toInt(), 6);
    EXPECT_EQ(value("SELECT cname FROM card_recipes WHERE id=1").toString(), "Суп овощной");
}

// RAISE(ABORT) undoes only the statement that failed. The card and the first two vitamin rows are
// already inserted by then, so they disappear only if saveCard rolls back its whole transaction.
// The trigger counts on setVitamins numbering the vitamins from 1 in the order given.
TEST_F(CardSave, AFailureAtTheThirdVitaminRowLeavesNothing) {
    setVitamins({"A", "B", "C"});
    composition = CompositionFieldTable({"A", "B", "C"});
    exec("CREATE TRIGGER refuse_third BEFORE INSERT ON card_vitamin WHEN NEW.id_vitamin = 3 BEGIN SELECT RAISE(ABORT, 'отказ'); END");
    const int before = count("card_recipes");
    CardDraft d = valid();
    d.composition = {"1", "1", "1", "", "1", "2", "3"};
    d.losses = {"0", "0", "0", "", "", "", ""};
    const CardSaveOutcome out = save(d);
    EXPECT_EQ(out.result, CardSaveOutcome::Failed);
    EXPECT_EQ(out.id, 0);
    EXPECT_EQ(count("card_recipes"), before);
    EXPECT_EQ(count("card_vitamin"), 0);
    exec("DROP TRIGGER refuse_third");
    // The same draft goes through once the trigger is gone, so the failed attempt left neither an
    // open transaction nor a half-stored card in the way.
    EXPECT_EQ(save(d).result, CardSaveOutcome::Saved);
    EXPECT_EQ(count("card_recipes"), before + 1);
}

// The layout shows only C, while the card also has a row for the second vitamin. A save that
// cleared all the card's vitamin rows and wrote back the visible ones would lose the 9 stored
// there.
TEST_F(CardSave, AVitaminNotShownKeepsItsRow) {
    setVitamins({"C", "Fe"});
    composition = CompositionFieldTable({"C"});
    exec("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol) VALUES (2, 1, 9)");
    CardDraft d = valid();
    d.id = 1;
    d.main[4] = "Суп овощной";
    d.main[2] = "7";
    // The flag is off and the result is still Saved, with the new value for C written, so an unset
    // flag alone does not lead to NothingToSave.
    d.changed = false;
    d.composition = {"1", "1", "1", "", "5"};
    d.losses = {"0", "0", "0", "", ""};
    ASSERT_EQ(save(d).result, CardSaveOutcome::Saved);
    EXPECT_EQ(value("SELECT kol FROM card_vitamin WHERE id_card_recipes=1 AND id_vitamin=2").toDouble(), 9.0);
    EXPECT_EQ(value("SELECT kol FROM card_vitamin WHERE id_card_recipes=1 AND id_vitamin=1").toDouble(), 5.0);
}
