/*
 * Checks how one product of a dish is replaced in a working copy: the quantities offered, the
 * split of a partial replacement, the rows written and the cell an editor passes on. SetUp()
 * builds one cell, and ctx() describes it to a ReplacementModel. The model picks its mode and
 * figures on opening, so a test first puts the tables into the wanted state, then opens a new
 * model, edits it and calls apply(). Results are read back from menutr_point1 by SQL rather than
 * from the model. The last test goes through the editor and the dialog form instead.
 */
#include "editorfixture.h"
#include "requirement/form1.h"
#include "requirement/frmhpos.h"
#include "requirement/replacement.h"

#include <QComboBox>
#include <QPointer>
#include <QTableWidget>

using namespace requirement;

namespace {

// A dish served to 25 eaters at lunch whose copy holds the replaced product at 12 g and 1,2 kg.
class Replacement : public editortest::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        type = eaterType(QStringLiteral("Ясли"));
        lunch = meal(QStringLiteral("Обед"));
        replaced = product(QStringLiteral("Масло"));
        porridge = dish(QStringLiteral("Каша"));
        serve(porridge, lunch, type, 25);
        work = copy();
        // The two quantities deliberately do not follow from each other: 12 g for 25 eaters would
        // make 0,3 kg, not 1,2. That tells the sources apart: a full replacement is worked out
        // from the 12 g, a partial one splits the 1,2 kg.
        row = line(work, replaced, type, lunch, porridge, 12, 1.2, 200);
    }
    // The cell as the editor would describe it, grouped by meal, so groupId is the meal. Tests
    // that group by category set dayMenuTypeStatus to 1 on their copy; the store and the excluded
    // expense keep their defaults unless a test sets them.
    ReplaceCtx ctx() {
        ReplaceCtx c;
        c.productId = replaced;
        c.dishId = porridge;
        c.groupId = lunch;
        c.eaterTypeId = type;
        c.eaterCount = 25;
        c.balanceText = QStringLiteral("3 кг");
        c.dayMenuId = dayMenu;
        c.ReplaceDayMenuDate = QDate(2023, 9, 5);
        c.copyId = work;
        c.dayMenuTypeStatus = 2;
        return c;
    }
    // Adds a product to the porridge's recipe and returns the new line's id, which can serve as
    // mainLine of another call. Without mainLine the line is an ordinary one with an empty
    // id_MainCard; with it the line becomes a variant of that main line. Netto is set equal to
    // brutto.
    long long recipeLine(long long productId, double brutto, const QVariant& mainLine = QVariant()) {
        return s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant, "
                                       "id_MainCard) VALUES (?1, ?2, ?3, ?3, 0, 0, ?4, ?5)"),
                        {porridge, productId, brutto, mainLine.isNull() ? 0 : -1, mainLine});
    }
    // Enters a pair in the replacements book: `from` grams of the replaced product are worth `to`
    // grams of the candidate, so 100 and 125 turn 12 g into 15 g. The table name is quoted because
    // REPLACE is an SQL keyword.
    void substitute(long long candidate, double from, double to) {
        s.insert(QStringLiteral("INSERT INTO \"replace\" (id_product, id_product_replace, pr_weight, repl_weight) VALUES (?1, ?2, ?3, ?4)"),
                 {replaced, candidate, from, to});
    }
    // One line of a copy by its key, as product, grams per eater, quantity for all, output, meal;
    // the tests index it in that order. The list is empty when the line is gone, so at() may only
    // follow when the line must exist.
    QVariantList cellRow(long long id) {
        dao::RecordsetPtr rs = db().openRecordset(
            QStringLiteral("SELECT id_product, kol, kolv, output, id_eating FROM menutr_point1 WHERE IDMP1 = ?1"), {id});
        return rs->eof() ? QVariantList() : QVariantList{rs->value(0), rs->value(1), rs->value(2), rs->value(3), rs->value(4)};
    }
    long long rowsOf(long long productId) {
        return qint64(number(QStringLiteral("SELECT count(*) FROM menutr_point1 WHERE idm1 = ?1 AND id_product = ?2"), {work, productId}));
    }

    // Ids of what SetUp() creates; `work` is the copy (idm1) and `row` the key of its one line
    // (IDMP1).
    long long type = 0, lunch = 0, replaced = 0, porridge = 0, work = 0, row = 0;
};

TEST_F(Replacement, QuantitiesByModeRoundedByTheCandidatesRule) {
    // Variant: 20 g in 100 g of the dish at output 200 for 25 eaters, in kilograms, whole units.
    const long long variant = product(QStringLiteral("Маргарин"), 1);
    // The inner call runs first and adds the main line of the replaced product; its id makes the
    // candidate a variant of it.
    recipeLine(variant, 20, recipeLine(replaced, 10));
    ReplacementModel byVariant(db(), ctx());
    EXPECT_EQ(byVariant.mode(), ReplacementMode::Variants);
    // 20 g × 200 / 100 = 40 g for one eater, and 40 × 25 / 1000 = 1 kg for all.
    EXPECT_EQ(byVariant.Text1, QStringLiteral("40"));
    EXPECT_EQ(byVariant.Text3, QStringLiteral("1"));

    // Reference book: 12 g × 125 / 100 = 15 g; 15 × 25 / 1000 = 0,375 → 0,38.
    db().execute(QStringLiteral("DELETE FROM recipes"));
    // With the recipe lines deleted no variant is left to offer, so the next model opens on the
    // replacements book.
    const long long listed = product(QStringLiteral("Сливки"), 3);
    substitute(listed, 100, 125);
    ReplacementModel byBook(db(), ctx());
    EXPECT_EQ(byBook.mode(), ReplacementMode::ReferenceBook);
    EXPECT_EQ(byBook.Text1, QStringLiteral("15"));
    EXPECT_EQ(byBook.Text3, QStringLiteral("0,38"));

    // Store: the same grams, rounded up to whole units by rule 1.
    db().execute(QStringLiteral("DELETE FROM \"replace\""));
    // A whole 12 g would look the same rounded or not; 12,3 shows the rounding up to 13.
    db().execute(QStringLiteral("UPDATE menutr_point1 SET kol = 12.3 WHERE IDMP1 = ?1"), {row});
    const long long stocked = product(QStringLiteral("Жир"), 1);
    s.batch(stocked, kg, 1, 0, 0, QDate(2024, 1, 1));
    ReplacementModel byStore(db(), ctx());
    EXPECT_EQ(byStore.mode(), ReplacementMode::Store);
    EXPECT_EQ(byStore.Text1, QStringLiteral("13"));
}

TEST_F(Replacement, TypedQuantitiesTakeCommaOrPointAndSplitThePartialReplacement) {
    const long long gram04 = s.unit(QStringLiteral("ед"), 0.4);
    const long long listed = product(QStringLiteral("Сливки"), 3, gram04);
    substitute(listed, 100, 100);
    db().execute(QStringLiteral("UPDATE menutr_point1 SET kolv = 10 WHERE IDMP1 = ?1"), {row});
    ReplacementModel m(db(), ctx());
    ASSERT_FALSE(m.changed());
    EXPECT_TRUE(m.editText3(QStringLiteral("1.5")));
    // A typed point is accepted but shown back as a comma.
    EXPECT_EQ(m.Text3, QStringLiteral("1,5"));
    EXPECT_TRUE(m.changed());
    EXPECT_TRUE(m.editText3(QStringLiteral("40000")));
    EXPECT_EQ(m.Text1, QStringLiteral("640"));  // 40000 × 0,4 g / 25: the factor keeps its fraction
    EXPECT_FALSE(m.editText3(QStringLiteral("много")));

    // Need 10 kg; 6 stay: the candidate takes 4 kg, that is 10000 of its 0,4 g units.
    db().execute(QStringLiteral("UPDATE products SET id_ed_izmer = ?1 WHERE id = ?2"), {kg, listed});
    ReplacementModel partial(db(), ctx());
    partial.setPartial(true);
    // Until it is edited, Text2 holds the whole need, here the 10 written to kolv above.
    EXPECT_EQ(partial.Text2, QStringLiteral("10"));
    EXPECT_TRUE(partial.editText2(QStringLiteral("6")));
    EXPECT_EQ(partial.Text3, QStringLiteral("4"));
    EXPECT_EQ(partial.Label21, QStringLiteral("4"));
    EXPECT_EQ(partial.Text2, QStringLiteral("6"));
    // The candidate is now measured in kilograms, so 10 − 6 is shown as 4, and 4 × 1000 / 25 = 160
    // g for one eater.
    EXPECT_EQ(partial.Text1, QStringLiteral("160"));
}

TEST_F(Replacement, BalanceOfTheCandidateGoesThroughGramsAtTheDayMenuDate) {
    const long long grams = s.unit(QStringLiteral("г"), 1);
    const long long candidate = product(QStringLiteral("Сливки"));
    substitute(candidate, 100, 100);
    const long long store1 = s.store(QStringLiteral("Первый")), store2 = s.store(QStringLiteral("Второй"));
    const long long b1 = s.batch(candidate, kg, 1, 0, store1, QDate(2024, 1, 1));
    // A batch in another unit: both must be brought to grams before adding, 1000 + 500 = 1500 g.
    s.batch(candidate, grams, 500, 0, store2, QDate(2024, 1, 1));
    s.batch(candidate, kg, 7, s.receipt(QDate(2023, 9, 1), false), store1, QDate(2024, 1, 1));  // a draft receipt
    s.expenseLine(s.expenseDoc(QDate(2023, 9, 6), true), b1, 0.2);  // executed after the day menu
    const long long excluded = s.expenseDoc(QDate(2023, 9, 5), true);
    s.expenseLine(excluded, b1, 0.3);
    ReplaceCtx c = ctx();
    c.expenseToExclude = excluded;
    EXPECT_EQ(ReplacementModel(db(), c).Label18, QStringLiteral("1,5 кг"));
    // No document is excluded now, so the 0,3 kg issued on the day itself counts: 1,5 − 0,3 = 1,2.
    c.expenseToExclude = -1;
    EXPECT_EQ(ReplacementModel(db(), c).Label18, QStringLiteral("1,2 кг"));
    // Only the 500 g batch lies in this store; the expense was taken from the other store's batch
    // and no longer matters.
    c.storeId = store2;
    EXPECT_EQ(ReplacementModel(db(), c).Label18, QStringLiteral("0,5 кг"));
}

TEST_F(Replacement, FullReplacementGivesTheRowToTheCandidate) {
    const long long candidate = product(QStringLiteral("Сливки"), 2, s.unit(QStringLiteral("уп"), 250));
    substitute(candidate, 100, 125);
    ReplacementModel m(db(), ctx());
    EXPECT_EQ(m.Text1, QStringLiteral("15"));
    // 15 g × 25 / 250 g in a unit = 1,5 units.
    EXPECT_EQ(m.Text3, QStringLiteral("1,5"));
    EXPECT_EQ(m.apply().changed, false);  // nothing marked: nothing written
    EXPECT_EQ(cellRow(row).at(0).toLongLong(), replaced);
    // Typing the very value already shown still marks a change, which apply() needs before it
    // writes.
    ASSERT_TRUE(m.editText3(QStringLiteral("1,5")));
    const ReplaceResult r = m.apply();
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.productId, candidate);
    const QVariantList after = cellRow(row);
    // The same line changes its product; no second line is looked for, and the output stays 200.
    EXPECT_EQ(after.at(0).toLongLong(), candidate);
    EXPECT_DOUBLE_EQ(after.at(1).toDouble(), 15);
    EXPECT_DOUBLE_EQ(after.at(2).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(after.at(3).toDouble(), 200);
}

TEST_F(Replacement, PartialReplacementKeepsOrDropsTheRestAndAddsToTheCandidate) {
    const long long candidate = product(QStringLiteral("Сливки"), 2);
    substitute(candidate, 100, 100);
    {
        ReplacementModel m(db(), ctx());
        m.setPartial(true);
        // Keeping nothing moves the whole 1,2 kg and must leave no empty line of the replaced
        // product behind.
        ASSERT_TRUE(m.editText2(QStringLiteral("0")));
        EXPECT_TRUE(m.apply().changed);
        EXPECT_EQ(rowsOf(replaced), 0);
        ASSERT_EQ(rowsOf(candidate), 1);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT output FROM menutr_point1 WHERE id_product = ?1"), {candidate}), 200);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT kolv FROM menutr_point1 WHERE id_product = ?1"), {candidate}), 1.2);
    }
    // The candidate already in the cell gets the sums.
    line(work, replaced, type, lunch, porridge, 12, 1.2, 200);
    ReplacementModel m(db(), ctx());
    m.setPartial(true);
    ASSERT_TRUE(m.editText2(QStringLiteral("0,2")));
    EXPECT_TRUE(m.apply().changed);
    EXPECT_EQ(rowsOf(candidate), 1);
    // 1,2 kg from the first replacement plus the 1,2 − 0,2 = 1 kg moved now.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT kolv FROM menutr_point1 WHERE id_product = ?1"), {candidate}), 2.2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT kolv FROM menutr_point1 WHERE id_product = ?1"), {replaced}), 0.2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT kol FROM menutr_point1 WHERE id_product = ?1"), {replaced}), 8);  // 0,2 kg / 25
}

TEST_F(Replacement, GroupedByCategoryTheNewRowHasNoMealAndAFailureWritesNothing) {
    groupByCategory();
    db().execute(QStringLiteral("UPDATE menutr_point1 SET id_eating = NULL"));
    const long long candidate = product(QStringLiteral("Сливки"), 2);
    substitute(candidate, 100, 100);
    ReplaceCtx c = ctx();
    c.dayMenuTypeStatus = 1;
    ReplacementModel m(db(), c);
    m.setPartial(true);
    ASSERT_TRUE(m.editText2(QStringLiteral("0,6")));
    // Only inserts are refused, so apply() fails at the candidate's new line. ABORT undoes just
    // the failing statement in SQLite; a change already made to the old line would stay at 0,6
    // unless apply() takes it back.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON menutr_point1 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(m.apply(), dao::DaoError);
    EXPECT_DOUBLE_EQ(cellRow(row).at(2).toDouble(), 1.2);
    db().execute(QStringLiteral("DROP TRIGGER refuse"));
    // The failed attempt leaves the model's edits pending, so the same model can be applied again.
    EXPECT_TRUE(m.apply().changed);
    // The context's groupId still holds the lunch id; it must not end up as the new line's meal.
    EXPECT_EQ(number(QStringLiteral("SELECT id_eating FROM menutr_point1 WHERE id_product = ?1"), {candidate}), 0);
}

// Grouped by category a dish at two meals gives the cell two rows: the need is theirs together,
// so a partial replacement moves only what the candidate takes and nothing is lost.
TEST_F(Replacement, APartialSplitOfACellOfTwoMealsKeepsTheCellsWholeNeed) {
    groupByCategory();
    const long long dinner = meal(QStringLiteral("Ужин"));
    serve(porridge, dinner, type, 15);
    line(work, replaced, type, dinner, porridge, 40, 0.6, 200);
    const long long candidate = product(QStringLiteral("Сливки"), 3);
    substitute(candidate, 100, 100);
    ReplaceCtx c = ctx();
    c.dayMenuTypeStatus = 1;
    ReplacementModel m(db(), c);
    // 1,2 kg of lunch and 0,6 kg of dinner, although groupId names only lunch.
    EXPECT_EQ(m.needText, QStringLiteral("1,8"));
    m.setPartial(true);
    EXPECT_EQ(m.Text2, QStringLiteral("1,8"));
    ASSERT_TRUE(m.editText2(QStringLiteral("1,5")));
    EXPECT_EQ(m.Text3, QStringLiteral("0,3"));
    ASSERT_TRUE(m.apply().changed);
    // Summed, because what stays may lie in more than one line.
    EXPECT_NEAR(number(QStringLiteral("SELECT sum(kolv) FROM menutr_point1 WHERE id_product = ?1"), {replaced}), 1.5, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("SELECT sum(kolv) FROM menutr_point1 WHERE id_product = ?1"), {candidate}), 0.3, 1e-9);
}

TEST_F(Replacement, OpeningPicksTheFirstAvailableModeUnmarked) {
    const long long sibling = product(QStringLiteral("Маргарин"));
    const long long other = product(QStringLiteral("Спред"));
    const long long main = recipeLine(product(QStringLiteral("Основа")), 10);
    // The replaced product is itself a variant here, so the main product and the other variants
    // are the candidates, without the replaced one.
    recipeLine(replaced, 10, main);
    recipeLine(sibling, 10, main);
    recipeLine(other, 10, main);
    ReplacementModel variants(db(), ctx());
    EXPECT_EQ(variants.mode(), ReplacementMode::Variants);
    EXPECT_FALSE(variants.changed());
    EXPECT_EQ(variants.caption, QStringLiteral("Замена продукта Масло"));
    std::vector<QString> names;
    for (const Candidate& c : variants.candidates()) names.push_back(c.name);
    // Ordered by name, not by the order of insertion, which began with the main product.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Маргарин"), QStringLiteral("Основа"), QStringLiteral("Спред")}));

    db().execute(QStringLiteral("DELETE FROM recipes"));
    substitute(sibling, 100, 100);
    ReplacementModel book(db(), ctx());
    EXPECT_EQ(book.mode(), ReplacementMode::ReferenceBook);
    ASSERT_EQ(book.candidates().size(), 1u);
    EXPECT_EQ(book.candidates()[0].name, QStringLiteral("Маргарин"));
    EXPECT_FALSE(book.changed());
    book.selectMode(ReplacementMode::Variants);  // not available: nothing happens
    EXPECT_FALSE(book.changed());

    db().execute(QStringLiteral("DELETE FROM \"replace\""));
    s.batch(other, kg, 1, 0, 0, QDate(2024, 1, 1));
    s.batch(other, kg, 2, 0, 0, QDate(2024, 1, 1));
    ReplacementModel store(db(), ctx());
    EXPECT_EQ(store.mode(), ReplacementMode::Store);
    EXPECT_EQ(store.candidates().size(), 1u);  // one entry however many batches
    EXPECT_EQ(store.balanceText, QStringLiteral("3 кг"));

    db().execute(QStringLiteral("UPDATE inf SET vestskl = 0"));
    ReplacementModel off(db(), ctx());
    // The context still passes "3 кг"; with vestskl at 0 the model shows "0" in its place.
    EXPECT_EQ(off.balanceText, QStringLiteral("0"));
    EXPECT_FALSE(off.available(ReplacementMode::Store));
    // The batches are still there, but the store is off and the other two sources were emptied, so
    // no mode is chosen.
    EXPECT_FALSE(off.mode().has_value());
}

// The dialog answers from the editor's own cell: another editor's day menu never leaks in.
class RecordingDialog : public IReplacementDialog {
public:
    // Shows nothing: keeps a copy of the context and returns the prepared answer, by default
    // "unchanged".
    ReplaceResult run(const ReplaceCtx& c) override {
        seen.push_back(c);
        return answer;
    }
    std::vector<ReplaceCtx> seen;
    ReplaceResult answer;
};

TEST_F(Replacement, EachEditorHandsOverItsOwnCellAndTheCloseBoxIsCancel) {
    const long long otherDay = s.insert(
        QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu, filtr) VALUES (?1, '13', 0, ?2, 0)"), {QDate(2023, 9, 6), menuType});
    auto dialog = std::make_shared<RecordingDialog>();
    SetReplacementDialog(dialog);
    auto open = [&](long long dayMenuId, long long copyId) {
        EditorOpening o;
        o.dayMenuId = dayMenuId;
        o.copy.workCopyId = copyId;
        o.copy.dayMenuTypeStatus = 2;
        return new frmHPos(o);
    };
    // QPointer becomes null if the editor is destroyed earlier, so the deletes below cannot hit a
    // dangling pointer.
    QPointer<frmHPos> first = open(dayMenu, work);
    const long long otherCopy = copy(4);
    line(otherCopy, replaced, type, lunch, porridge, 5, 0.5, 100);
    QPointer<frmHPos> second = open(otherDay, otherCopy);
    second->Cm1->setCurrentIndex(2);  // the one type
    second->HF1->setCurrentCell(3, 2);
    second->Command2_Click();
    ASSERT_EQ(dialog->seen.size(), 1u);
    EXPECT_EQ(dialog->seen[0].dayMenuId, otherDay);
    EXPECT_EQ(dialog->seen[0].copyId, otherCopy);
    EXPECT_EQ(dialog->seen[0].productId, replaced);
    EXPECT_EQ(dialog->seen[0].dishId, porridge);
    EXPECT_EQ(dialog->seen[0].groupId, lunch);
    EXPECT_EQ(dialog->seen[0].ReplaceDayMenuDate, QDate(2023, 9, 6));
    // The default answer reports no change, so the editor must not be marked as modified.
    EXPECT_FALSE(second->windowTitle().endsWith(QLatin1Char('*')));
    dialog->answer = {true, replaced};
    second->HF1->setCurrentCell(3, 2);
    second->Command2_Click();
    EXPECT_TRUE(second->windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_FALSE(first->windowTitle().endsWith(QLatin1Char('*')));
    // The dialog is shared by all editors, so the recorder is taken out before the test goes on.
    SetReplacementDialog({});
    delete first.data();
    delete second.data();

    // The close box of a changed dialog asks as Отмена does; No leaves the copy as it was.
    const long long candidate = product(QStringLiteral("Сливки"), 2);
    substitute(candidate, 100, 100);
    ReplacementModel model(db(), ctx());
    Form1 form(model);
    // Ticking "partial" alone counts as a change, so closing has something to ask about.
    model.setPartial(true);
    test::messages().clear();
    // The answer is set beforehand because close() asks its question before it returns.
    test::messages().answer(ui::No);
    form.close();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].text, QStringLiteral("Сохранить изменения?"));
    EXPECT_FALSE(form.result.changed);
    EXPECT_EQ(cellRow(row).at(0).toLongLong(), replaced);
}

}  // namespace
