/*
 * Drives SaveRecord through real editor forms on a test database and judges each save by the
 * stored rows, by the form's Saved, RecordId and result(), and by the last message shown. A test
 * usually inserts its reference rows, fills the request if the list code needs one, opens a form,
 * sets its fields by index and saves. Tests of failures inside the save either plant SQL triggers
 * or pass SaveRecord a route of their own: the standard route with one more step at its end. The
 * request has to be filled before the form is opened, because the form is built from a copy of it.
 */
#include "fixture.h"

#include "calc/common.h"
#include "database/access.h"
#include "database/menutype.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace recordeditor;

// Adds to the database fixture a way to open forms and short SQL helpers. The request member lasts
// for the whole test, so a document or dish id set in it goes into each form opened afterwards,
// while the list code, row and copy mode are given per call.
class Save : public test::EditorDb {
protected:
    // Works on a copy of the request, so that the code, row and copy mode of one form do not carry
    // over to the next. A recordId of 0 opens a new row; copy with a recordId starts a new row
    // from that stored one.
    std::unique_ptr<frmSD1> open(int code, long long id, bool copy = false) {
        EditorRequest opening = request;
        opening.listCode = code;
        opening.recordId = id;
        opening.copy = copy;
        auto editor = std::make_unique<frmSD1>(opening);
        // Cleared after the constructor has run, so that lastText() and shown speak only of what
        // happens once the form is open. A test that opens a second form loses the messages of the
        // first.
        test::messages().clear();
        return editor;
    }
    // What the editor is opened with beside its list code, row and copy mode.
    EditorRequest request;
    // A null or missing result reads as 0 here, so use value() where null has to be told from
    // zero.
    long long count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // The literals are UTF-8 and mostly Cyrillic, hence the explicit conversion. setText replaces
    // the whole content and emits textChanged but not textEdited, so the form sees a programmatic
    // change, not a keystroke.
    static void type(frmSD1& e, int field, const char* text) { e.text(field)->setText(QString::fromUtf8(text)); }
};

// One save case of a list code: what is typed, and the message that refuses it (none: saved).
struct SaveCase {
    const char* name;
    int code;
    // Runs on the freshly opened form just before the save. The row ids the lambdas need are
    // captured by value.
    std::function<void(frmSD1&)> fill;
    // Compared in full with the last message. Null stands for a save that succeeds, except for
    // list code 31, where the loop expects a refusal and checks only how its message begins.
    const char* refusal;
    int focus = -1;
};

// Each case opens its own new-row form, but they share one database and run in order: a row saved
// by one case is there for the next. The rows inserted first are what the duplicate cases collide
// with.
TEST_F(Save, ChecksOfTheLayoutAndOfSingleCodes) {
    // Stored in capitals and typed in small letters below. SQLite's own case folding covers ASCII
    // only, so a plain NOCASE comparison would miss this duplicate.
    insert("supplier", {"sname"}, {"ООО Хлеб"});
    const long long milk = insert("products", {"pname"}, {"Молоко"});
    const long long kefir = insert("products", {"pname"}, {"Кефир"});
    // The pair milk and kefir is taken from here on. The message names the second field of the
    // pair, so the refusal is expected to speak of the replacement product.
    insert("replace", {"id_product", "id_product_replace", "pr_weight", "repl_weight"}, {milk, kefir, 100, 100});
    const long long menuType = insert("type_menu", {"tname", "status"}, {"Основное", 2});
    insert("days", {"dname", "id_type_menu"}, {"Понедельник", menuType});
    const std::vector<SaveCase> cases = {
        {"required text", 29, [](frmSD1& e) { type(e, 1, "Иванов"); },
         "Необходимо обязательно заполнить поле \"Наименование\".", 0},
        {"unique, Cyrillic case", 29, [](frmSD1& e) { type(e, 0, "ооо хлеб"); },
         "Значение \"ооо хлеб\" поля \"Наименование\" уже имеется в другой строке справочника. Измените введенное значение.", 0},
        {"decimal zero", 30, [](frmSD1& e) { type(e, 0, "мкг"); type(e, 1, "0"); },
         "Значение \"0\" поля \"Коэффициент пересчета в граммы\" не корректно. Измените введенное значение.", 1},
        {"decimal not a number", 30, [](frmSD1& e) { type(e, 0, "мкг"); type(e, 1, "abc"); },
         "Значение \"abc\" поля \"Коэффициент пересчета в граммы\" не корректно. Измените введенное значение.", 1},
        {"small coefficient with a comma", 30, [](frmSD1& e) { type(e, 0, "мг"); type(e, 1, "0,001"); }, nullptr},
        {"required list", 15, [](frmSD1& e) { type(e, 2, "1"); type(e, 3, "1"); },
         "Необходимо обязательно выбрать строку в списке \"Продукт\".", 0},
        {"replacement by itself", 15,
         [milk](frmSD1& e) { e.selectId(0, milk); e.selectId(1, milk); type(e, 2, "1"); type(e, 3, "1"); },
         "Продукт и продукт-заменитель совпадают. Измените выбранные значения.", 1},
        {"pair duplicate", 15,
         [milk, kefir](frmSD1& e) { e.selectId(0, milk); e.selectId(1, kefir); type(e, 2, "1"); type(e, 3, "1"); },
         "Значение \"Кефир\" поля \"Продукт-заменитель\" уже имеется в другой строке справочника. Измените введенное значение.", 1},
        {"planned day in another case", 31, [menuType](frmSD1& e) { e.selectId(0, menuType); type(e, 1, "ПОНЕДЕЛЬНИК"); },
         nullptr, 1},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open(c.code, 0);
        c.fill(*editor);
        const bool saved = SaveRecord(*editor);
        if (!c.refusal) {
            // The exception to the null refusal: the day is planned as "Понедельник" for this menu
            // type, so "ПОНЕДЕЛЬНИК" has to be refused too.
            if (c.code == 31) {
                // The name differs only in letter case: it is taken.
                EXPECT_FALSE(saved);
                EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Для типа меню ")));
                continue;
            }
            EXPECT_TRUE(saved) << test::messages().lastText().toStdString();
            EXPECT_EQ(editor->result(), QDialog::Accepted);
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(c.refusal));
        // A refusal must leave the form as not saved and not accepted, since its opener would
        // otherwise take the row as stored.
        EXPECT_FALSE(editor->Saved);
        EXPECT_NE(editor->result(), QDialog::Accepted);
    }
    // "0,001" was typed with a comma and has to arrive as 0.001. The tolerance of 1e-9 is tight
    // enough to catch a comma read as the end of the number (0) or a rounding to two decimals
    // (0.00).
    EXPECT_NEAR(value("SELECT koef FROM ed_izmer WHERE ename = 'мг'").toDouble(), 0.001, 1e-9);
    // Both refused decimal cases typed this name, so a row here would mean that a value was
    // written before it was checked.
    EXPECT_EQ(count("SELECT count(*) FROM ed_izmer WHERE ename = 'мкг'"), 0);
}

// Takes one supplier layout through the four ways a save can go: insert, update, insert from a
// copy, and nothing to write. The steps build on each other, as the phone changed in the second is
// what the copy takes over.
TEST_F(Save, NewEditCopyAndUnchanged) {
    const long long bread = insert("supplier", {"sname", "phone"}, {"Хлебозавод", "111"});

    auto added = open(29, 0);
    // The blanks around the name are typed on purpose: the query below finds the stored name
    // without them.
    type(*added, 0, "  Молокозавод  ");
    type(*added, 2, "");
    ASSERT_TRUE(SaveRecord(*added));
    // The form was opened with 0; the save puts the key of the inserted row here, which is how the
    // opener learns it.
    const long long newId = added->RecordId;
    EXPECT_TRUE(added->Saved);
    EXPECT_EQ(value("SELECT sname FROM supplier WHERE id = ?1", {newId}).toString(), QStringLiteral("Молокозавод"));
    // An emptied text is stored as null, not as an empty string, so queries that look for missing
    // phones can rely on IS NULL.
    EXPECT_TRUE(value("SELECT phone FROM supplier WHERE id = ?1", {newId}).isNull());

    auto changed = open(29, bread);
    type(*changed, 2, "222");
    ASSERT_TRUE(SaveRecord(*changed));
    EXPECT_EQ(changed->RecordId, bread);
    EXPECT_EQ(value("SELECT phone FROM supplier WHERE id = ?1", {bread}).toString(), QStringLiteral("222"));

    // A copy counts its source as taken, so it needs a name of its own.
    auto copied = open(29, bread, true);
    // The name is still that of the source row. The refusal leaves the form usable: the same
    // object is corrected and saved two lines on.
    EXPECT_FALSE(SaveRecord(*copied));
    type(*copied, 0, "Хлебозавод 2");
    ASSERT_TRUE(SaveRecord(*copied));
    EXPECT_NE(copied->RecordId, bread);
    // Two rows: the source, whose phone was changed from 111 to 222 above, and the copy that took
    // the phone over. The source keeps its own name, so the copy was inserted and not written over
    // it.
    EXPECT_EQ(count("SELECT count(*) FROM supplier WHERE phone = '222'"), 2);
    EXPECT_EQ(value("SELECT sname FROM supplier WHERE id = ?1", {bread}).toString(), QStringLiteral("Хлебозавод"));

    // Counted after the insert and the copy, so that any row the next two saves add would show.
    const long long rows = count("SELECT count(*) FROM supplier");
    auto unchanged = open(29, bread);
    ASSERT_TRUE(SaveRecord(*unchanged));
    EXPECT_TRUE(unchanged->Saved);
    auto unchangedNew = open(29, 0);
    // The required name is empty here, yet nothing is refused: a form without changes succeeds
    // before the field checks matter. Success therefore does not prove that a row exists; RecordId
    // stays 0.
    ASSERT_TRUE(SaveRecord(*unchangedNew));
    EXPECT_EQ(unchangedNew->RecordId, 0);
    EXPECT_EQ(count("SELECT count(*) FROM supplier"), rows);
    EXPECT_TRUE(test::messages().shown.empty());
}

// Two editors open at once: each saves its own row, and the second opening takes nothing from
// the first (the duplicate check leaves out the row in hand, not the other editor's).
TEST_F(Save, EachOpenEditorSavesItsOwnRow) {
    const long long bread = insert("supplier", {"sname", "phone"}, {"Хлебозавод", "111"});
    const long long milk = insert("supplier", {"sname", "phone"}, {"Молокозавод", "333"});
    auto first = open(29, bread);
    auto second = open(29, milk);
    // Both forms were built before either save, so a row id or field values kept in common would
    // show up as the wrong RecordId or the wrong phone below.
    type(*first, 2, "222");
    ASSERT_TRUE(SaveRecord(*first)) << test::messages().lastText().toStdString();
    EXPECT_EQ(first->RecordId, bread);
    type(*second, 2, "444");
    ASSERT_TRUE(SaveRecord(*second)) << test::messages().lastText().toStdString();
    EXPECT_EQ(second->RecordId, milk);
    EXPECT_EQ(value("SELECT phone FROM supplier WHERE id = ?1", {bread}).toString(), QStringLiteral("222"));
    EXPECT_EQ(value("SELECT phone FROM supplier WHERE id = ?1", {milk}).toString(), QStringLiteral("444"));
}

// Lets the database itself refuse a write in the middle of a save, once for a receipt line and
// once for a currency. What was written before the failure has to be undone, and the form has to
// stay open with its values for another try.
TEST_F(Save, FailedCommitKeepsNothingAndTheDialogOpen) {
    insert("valuta", {"namev", "shnamev", "status"}, {"Доллар", "USD", 0});
    // Marks the dollar as the main currency. It has to be inserted before the triggers exist, as
    // one of them refuses every new currency; updates are not touched by them.
    db().execute(QStringLiteral("UPDATE valuta SET status = -1 WHERE namev = 'Доллар'"));
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so undoing
    // the earlier statements is up to the save. The batch trigger fires on a cost of 12.5, a
    // number with an exact binary form, so the equality is reliable.
    db().executeScript(QStringLiteral("CREATE TRIGGER refuse_batch BEFORE INSERT ON storage WHEN NEW.cost = 12.5 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                                      "CREATE TRIGGER refuse_currency BEFORE INSERT ON valuta "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    const long long kg = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
    const long long product = insert("products", {"pname", "id_ed_izmer"}, {"Масло", kg});
    // Set before open(), which copies the request: the stored line is expected to carry this
    // receipt in id_receipt.
    request.CurrentDocumentId = insert("receipt", {"rdate"}, {QDate(2024, 3, 1)});
    request.NewRowDishId = product;
    auto line = open(24, 0);
    line->selectId(0, product);
    line->selectId(1, kg);
    line->selectId(8, value("SELECT min(IDSS) FROM storages").toLongLong());
    type(*line, 2, "2");
    // The comma form of 12.5, the cost at which the trigger refuses the row.
    type(*line, 3, "12,5");
    type(*line, 4, "25");
    EXPECT_FALSE(SaveRecord(*line));
    EXPECT_TRUE(test::messages().lastText().startsWith(
        QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в справочнике. Ошибка: ")));
    EXPECT_FALSE(line->Saved);
    EXPECT_NE(line->result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT count(*) FROM storage"), 0);

    // Only the cost changes, from 12,5 to 13, so the trigger lets the row pass. The same form
    // saves without being opened again, which shows that the failed try left nothing behind to
    // block it.
    type(*line, 3, "13");
    ASSERT_TRUE(SaveRecord(*line)) << test::messages().lastText().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM storage"), 1);
    EXPECT_EQ(value("SELECT id_receipt FROM storage").toLongLong(), request.CurrentDocumentId);
    EXPECT_DOUBLE_EQ(value("SELECT quantity FROM storage").toDouble(), 2);

    // The other currencies were cleared before the new one failed: they keep their mark.
    auto currency = open(42, 0);
    type(*currency, 0, "Евро");
    type(*currency, 1, "EUR");
    // Makes the new currency the main one, so the save clears the mark of the dollar before its
    // insert runs into the trigger.
    currency->check(2)->setChecked(true);
    EXPECT_FALSE(SaveRecord(*currency));
    EXPECT_EQ(count("SELECT count(*) FROM valuta WHERE status <> 0 AND namev = 'Доллар'"), 1);
}

TEST_F(Save, AFailureOtherThanTheDatabaseAlsoRollsBackAndIsShown) {
    // A follow-up whose calculation fails after the row was stored: the row goes with it.
    SaveRoute route = saveRoute();
    // A route entry names the list code, the phase and the step to run. The entry goes into a
    // local route that is handed to this one save, so other saves keep the standard steps.
    route.push_back({29, SavePhase::FollowUps, [](SaveRun&) -> StepResult {
                         throw calc::CalcError(QStringLiteral("Расчет не выполнен."));
                     }});
    auto added = open(29, 0);
    type(*added, 0, "Молокозавод");
    EXPECT_FALSE(SaveRecord(*added, route));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Расчет не выполнен."));
    EXPECT_EQ(count("SELECT count(*) FROM supplier WHERE sname = 'Молокозавод'"), 0);
    // Must be 0 again or still: a key left from the undone insert would make a second save take
    // the row for an existing one.
    EXPECT_EQ(added->RecordId, 0);
    EXPECT_NE(added->result(), QDialog::Accepted);
    // A transaction left open would swallow the later writes on this connection until someone
    // ended it.
    EXPECT_FALSE(db().inTransaction());
}

// Checks that exactly one currency carries a non-zero status, both when a new one is marked and
// when the mark is taken off.
TEST_F(Save, MainCurrencyIsOne) {
    const long long first = value("SELECT min(IDVAL) FROM valuta").toLongLong();
    // The rest of the test addresses the first currency as 1, so stop here if the fixture numbers
    // it otherwise.
    ASSERT_EQ(first, 1);
    db().execute(QStringLiteral("UPDATE valuta SET status = -1 WHERE IDVAL = 1"));
    auto added = open(42, 0);
    type(*added, 0, "Евро");
    type(*added, 1, "EUR");
    added->check(2)->setChecked(true);
    ASSERT_TRUE(SaveRecord(*added));
    const long long euro = added->RecordId;
    // One marked row, and the next check says it is the euro, so the mark was moved and not added.
    EXPECT_EQ(count("SELECT count(*) FROM valuta WHERE status <> 0"), 1);
    EXPECT_NE(value("SELECT status FROM valuta WHERE IDVAL = ?1", {euro}).toInt(), 0);

    // Clearing the only main currency makes the first one main again.
    auto cleared = open(42, euro);
    cleared->check(2)->setChecked(false);
    ASSERT_TRUE(SaveRecord(*cleared));
    EXPECT_NE(value("SELECT status FROM valuta WHERE IDVAL = 1").toInt(), 0);
    EXPECT_EQ(value("SELECT status FROM valuta WHERE IDVAL = ?1", {euro}).toInt(), 0);
}

// A follow-up needs the key of a stored row, and an unchanged new form succeeds without one. The
// added step notes each RecordId it is called with, so the test sees both whether and how often it
// ran.
TEST_F(Save, FollowUpsRunOnlyForARowThatExists) {
    std::vector<long long> seen;
    SaveRoute route = saveRoute();
    // Holds seen by reference, which is fine as the route does not outlive this test. Returning
    // Next lets the save go on.
    route.push_back({12, SavePhase::FollowUps, [&seen](SaveRun& run) {
                         seen.push_back(run.form.RecordId);
                         return StepResult::Next;
                     }});
    const long long group = insert("product_group", {"pname"}, {"Молочные"});
    const long long kg = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
    auto unchanged = open(12, 0);
    // Defaults put into a new form must not count as changes, or the save below would go through
    // the field checks instead of ending early.
    ASSERT_FALSE(unchanged->EditorChanged);
    ASSERT_TRUE(SaveRecord(*unchanged, route)) << test::messages().lastText().toStdString();
    EXPECT_TRUE(seen.empty());

    auto product = open(12, 0);
    product->selectId(0, group);
    type(*product, 1, "Творог");
    product->selectId(2, kg);
    type(*product, 12, "12,5");
    type(*product, 8, "5");
    product->selectId(9, 2);
    product->selectId(10, 2);
    ASSERT_TRUE(SaveRecord(*product, route)) << test::messages().lastText().toStdString();
    // Once and not more: the index 0 below also depends on this size, hence the assertion that
    // stops the test.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], product->RecordId);
    EXPECT_DOUBLE_EQ(value("SELECT plpris FROM products WHERE id = ?1", {seen[0]}).toDouble(), 12.5);
    EXPECT_EQ(product->NewRowGroupId, group);  // what the save hands back to its opener
}

// A refusal from a late step has to undo the insert and keep the form ready, so that the next save
// stores one row, not none and not two.
TEST_F(Save, RefusalAfterTheNewRowStoresNothingThenOneRow) {
    int refusals = 1;
    SaveRoute route = saveRoute();
    route.push_back({29, SavePhase::Duplicates, [&refusals](SaveRun& run) {
                         // Refuses once: the first call compares 1 > 0 and refuses, the second
                         // compares 0 > 0 and goes on.
                         return refusals-- > 0 ? run.refuse(QStringLiteral("Повтор")) : StepResult::Next;
                     }});
    auto editor = open(29, 0);
    type(*editor, 0, "Поставщик");
    EXPECT_FALSE(SaveRecord(*editor, route));
    EXPECT_EQ(count("SELECT count(*) FROM supplier WHERE sname = 'Поставщик'"), 0);
    EXPECT_TRUE(SaveRecord(*editor, route));
    EXPECT_EQ(count("SELECT count(*) FROM supplier WHERE sname = 'Поставщик'"), 1);
}

// The quantity is typed for the weight in field 0, and brutto is stored per 100: quantity * 100 /
// weight. So 50 at a weight of 250 gives 20, and 0.03 at 1000 gives 0.003, which a rounding to two
// decimals would lose. netto2 stays as typed.
TEST_F(Save, RecipeQuantitiesPerHundredGrams) {
    const long long dish = insert("card_recipes", {"cname"}, {"Каша"});
    const long long rice = insert("products", {"pname"}, {"Рис"});
    struct Case {
        const char* weight;
        const char* quantity;
        double per100;
        double typed;
    };
    for (const Case& c : std::vector<Case>{{"100", "12,5", 12.5, 12.5}, {"250", "50", 20, 50}, {"1000", "0,03", 0.003, 0.03}}) {
        SCOPED_TRACE(c.weight);
        // The dish comes from the request and not from a field of the form, so it has to be in
        // place before open().
        request.NewRowDishId = dish;
        auto line = open(4, 0);
        type(*line, 0, c.weight);
        line->selectId(3, rice);
        type(*line, 4, c.quantity);
        type(*line, 5, c.quantity);
        ASSERT_TRUE(SaveRecord(*line)) << test::messages().lastText().toStdString();
        const long long id = line->RecordId;
        EXPECT_NEAR(value("SELECT brutto FROM recipes WHERE id = ?1", {id}).toDouble(), c.per100, 1e-6);
        EXPECT_NEAR(value("SELECT netto2 FROM recipes WHERE id = ?1", {id}).toDouble(), c.typed, 1e-6);
        EXPECT_EQ(value("SELECT id_card_recipes FROM recipes WHERE id = ?1", {id}).toLongLong(), dish);
        EXPECT_EQ(line->NewRowDishId, dish);  // handed back to the opener
    }
}

// One dish of the category has an output for these eaters (150 and 30), the other has none. The
// save asks a question, and the answer decides whether the stored 150 is replaced.
TEST_F(Save, OutputsOfADishCategory) {
    const long long category = insert("type_meal", {"tname"}, {"Супы"});
    const long long eaters = insert("type_eating", {"ename", "shname", "status"}, {"Ясли", "Я", -1});
    const long long borsch = insert("card_recipes", {"cname", "id_type_meal"}, {"Борщ", category});
    const long long shchi = insert("card_recipes", {"cname", "id_type_meal"}, {"Щи", category});
    insert("output", {"id_card_recipe", "id_type_eating", "output1", "output2"}, {borsch, eaters, 150, 30});
    auto editor = open(51, 0);
    editor->selectId(0, category);
    editor->selectId(1, eaters);
    type(*editor, 2, "200");
    // Queued before the save, which asks while it runs. No is not a refusal: the save still
    // succeeds and the stored output stays at 150.
    test::messages().answer(ui::No);
    ASSERT_TRUE(SaveRecord(*editor));
    EXPECT_EQ(value("SELECT output1 FROM output WHERE id_card_recipe = ?1", {borsch}).toInt(), 150);

    auto again = open(51, 0);
    again->selectId(0, category);
    again->selectId(1, eaters);
    // 200,4 has to be stored as the whole number 200. toInt() would round by itself, so it is the
    // SQL comparison output1 = 200 further down that proves it.
    type(*again, 2, "200,4");
    test::messages().answer(ui::Yes);
    ASSERT_TRUE(SaveRecord(*again));
    EXPECT_EQ(value("SELECT output1 FROM output WHERE id_card_recipe = ?1", {borsch}).toInt(), 200);
    // The second output was left untouched on the form, and the replaced row goes from 30 to 0
    // instead of keeping its old value.
    EXPECT_EQ(value("SELECT output2 FROM output WHERE id_card_recipe = ?1", {borsch}).toInt(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2 AND output1 = 200",
                    {shchi, eaters}),
              1);
    EXPECT_TRUE(again->Saved);
}

TEST_F(Save, PrintParametersAndCalorieShare) {
    auto print = open(39, 0);
    // Clears the boxes before checking the wanted ones, so the outcome does not depend on what the
    // form loaded from the stored parameters.
    for (int i : {1, 2, 3, 5, 6, 8, 9}) print->check(i)->setChecked(false);
    for (int i : {2, 6, 8}) print->check(i)->setChecked(true);
    ASSERT_TRUE(SaveRecord(*print));
    EXPECT_EQ(value("SELECT allPrint FROM INF WHERE idlu = 1").toInt(), 2);
    EXPECT_EQ(value("SELECT out FROM INF WHERE idlu = 1").toInt(), 2);
    EXPECT_NE(value("SELECT vloj FROM INF WHERE idlu = 1").toInt(), 0);
    EXPECT_EQ(value("SELECT genVloj FROM INF WHERE idlu = 1").toInt(), 0);

    auto none = open(58, 0);
    // With none of these three checked there is nothing to print, and the save has to refuse.
    for (int i : {1, 2, 3}) none->check(i)->setChecked(false);
    EXPECT_FALSE(SaveRecord(*none));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Необходимо выбрать параметр печати в разделе \"Печатать:\"!"));

    const long long meal = insert("eating", {"ename"}, {"Обед"});
    // Emptied so that the single row counted at the end can only come from this save.
    db().execute(QStringLiteral("DELETE FROM rasps_call"));
    auto share = open(59, 0);
    share->selectId(0, meal);
    share->option(3)->setChecked(true);
    type(*share, 4, "20");
    type(*share, 5, "30");
    ASSERT_TRUE(SaveRecord(*share)) << test::messages().lastText().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM rasps_call WHERE status <> 0 AND proz1 = 20 AND proz2 = 30"), 1);
}

// The password is typed twice and must reach the table only as a hash. The salt makes each hash
// different, so the test compares just the beginning of the encoded string. The short column has
// to be empty or null.
TEST_F(Save, UserPasswordIsStoredAsASaltedHashBesideTheShortColumn) {
    auto editor = open(36, 0);
    type(*editor, 0, "Повар");
    editor->selectId(1, 1);
    type(*editor, 2, "пароль1");
    type(*editor, 3, "пароль1");
    ASSERT_TRUE(SaveRecord(*editor)) << test::messages().lastText().toStdString();
    const QString hash = value("SELECT PSSWH FROM USERS WHERE NAIM = 'Повар'").toString();
    EXPECT_TRUE(hash.startsWith("$argon2")) << hash.toStdString();
    EXPECT_TRUE(value("SELECT PSSW FROM USERS WHERE NAIM = 'Повар'").toString().isEmpty());
}

// Switching a menu type's grouping regroups the lines of its stored day menus, whose meal column
// holds the dish category while it groups by category: to meals no line keeps a category (it would
// read as the meal of the same id), back to categories each takes its dish's. Another menu type's
// day menu and the stored requirement lines are left as they are.
TEST_F(Save, MenuTypeGroupingSwitchRegroupsItsDayMenus) {
    // An UPDATE on an empty table changes nothing and reports no error, so a row has to exist
    // before the next statement.
    if (count("SELECT count(*) FROM inf") == 0) insert("inf", {"REF"}, {0});
    db().execute(QStringLiteral("UPDATE inf SET eatings = -1"));  // grouping by meal is offered
    const long long category = insert("type_meal", {"tname"}, {"Каши"});
    const long long porridge = insert("card_recipes", {"cname", "id_type_meal"}, {"Каша", category});
    const long long menuType = insert("type_menu", {"tname", "status", "sumdolpotr"}, {"Основное", 1, 100});
    const long long other = insert("type_menu", {"tname", "status", "sumdolpotr"}, {"Диета", 1, 100});
    const long long ours = insert("day_menu", {"id_type_menu"}, {menuType});
    // The day menu of the other type is the control: its line starts with the same category and
    // must still hold it after both passes.
    const long long theirs = insert("day_menu", {"id_type_menu"}, {other});
    const long long line = insert("day_menu_point", {"id_day_menu", "id_card_recipe", "id_eating"}, {ours, porridge, category});
    const long long untouched = insert("day_menu_point", {"id_day_menu", "id_card_recipe", "id_eating"}, {theirs, porridge, category});
    const long long breakfast = insert("eating", {"ename"}, {"Завтрак"});
    const long long stored = insert("menutr_point", {"id_card", "id_eating"}, {porridge, breakfast});
    const QString mealOf = QStringLiteral("SELECT id_eating FROM day_menu_point WHERE id = ?1");
    // The order matters. The first pass turns the stored category into null, so in the second the
    // category can only come back from the line's dish, not from the line itself.
    for (const auto& [status, meal] : {std::pair{database::kMenuTypeByMeal, QVariant()}, {database::kMenuTypeByCategory, QVariant(category)}}) {
        SCOPED_TRACE(status);
        auto editor = open(35, menuType);
        editor->selectId(2, status);
        ASSERT_TRUE(SaveRecord(*editor)) << test::messages().lastText().toStdString();
        EXPECT_EQ(value("SELECT status FROM type_menu WHERE id = ?1", {menuType}).toInt(), status);
        EXPECT_EQ(value(mealOf, {line}), meal);
        EXPECT_EQ(value(mealOf, {untouched}).toLongLong(), category);
        EXPECT_EQ(value("SELECT id_eating FROM menutr_point WHERE IDMP = ?1", {stored}).toLongLong(), breakfast);
    }
}
