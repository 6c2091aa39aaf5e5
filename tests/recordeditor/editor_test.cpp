/*
 * Opens the record editor dialog on a test database and checks what it shows after loading, how
 * input marks it as changed and what closing does. A test first inserts its rows and puts the
 * extra opening parameters into the fixture's request, then opens the dialog, which loads while it
 * is being constructed, so a later change to the request reaches only the next opening. Message
 * boxes are recorded instead of shown: an answer has to be set before the action that asks, and
 * the text is read afterwards. Controls are addressed by their position in the layout of the list
 * code, so one index means different fields under different codes.
 */
#include "fixture.h"

#include "calc/common.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/openeditor.h"
#include "shell/listcodes.h"
#include "shell/startupsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace recordeditor;

class Editor : public test::EditorDb {
protected:
    // Works on a copy of the request, so several openings in one test share its other parameters
    // while code, row and copy mode stay their own. Id 0 opens a new row.
    std::unique_ptr<frmSD1> open(int code, long long id, bool copy = false) {
        EditorRequest opening = request;
        opening.listCode = code;
        opening.recordId = id;
        opening.copy = copy;
        return std::make_unique<frmSD1>(opening);
    }
    // What the editor is opened with beside its list code, row and copy mode.
    EditorRequest request;
};

// Runs once for editing and once for copying, because the message names the mode: "редактируемая"
// for an edit, "копируемая" for a copy.
TEST_F(Editor, MissingRowIsReportedAndNothingIsShown) {
    for (bool copy : {false, true}) {
        // The recorder outlives each pass, so without clearing it the count of one message would
        // fail on the second pass.
        test::messages().clear();
        auto editor = open(29, 424242, copy);
        EXPECT_FALSE(editor->loaded());
        ASSERT_EQ(test::messages().shown.size(), 1u);
        EXPECT_EQ(test::messages().lastText(),
                  QStringLiteral("Не найдена %1 запись. Обновите окно (F5), выделите другую строку.")
                      .arg(copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")));
    }
    // The function that callers use has to return for a missing row and report nothing saved.
    EXPECT_FALSE(OpenRecordEditor({.listCode = 29, .recordId = 424242}).saved);
}

TEST_F(Editor, ARowThatCannotBeReadSaysWhatFailedNotThatItIsMissing) {
    const long long id = insert("supplier", {"sname"}, {"ООО Хлеб"});
    // The id stays valid and only its table disappears, so the query itself fails. That separates
    // a database error from a query that runs and finds no row.
    db().execute(QStringLiteral("ALTER TABLE supplier RENAME TO supplier_gone"));
    test::messages().clear();
    auto editor = open(29, id);
    EXPECT_FALSE(editor->loaded());
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Ошибка базы данных"))) << test::messages().lastText().toStdString();
    // The table name has to survive into the message, otherwise the user learns that something
    // failed but not where.
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("supplier"))) << test::messages().lastText().toStdString();
}

TEST_F(Editor, ExistingRowShowsItsValuesAndNullsAsEmpty) {
    // Only name and address are given, which leaves the other columns null and lets fields 1 and 5
    // show how a null appears.
    const long long id = insert("supplier", {"sname", "address"}, {"ООО Хлеб", "ул. Мира, 1"});
    auto editor = open(29, id);
    ASSERT_TRUE(editor->loaded());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Поставщики: ООО Хлеб"));
    EXPECT_EQ(editor->text(0)->text(), QStringLiteral("ООО Хлеб"));
    EXPECT_EQ(editor->text(1)->text(), QString());  // Null contact
    EXPECT_EQ(editor->memo(3)->toPlainText(), QStringLiteral("ул. Мира, 1"));
    EXPECT_EQ(editor->memo(5)->toPlainText(), QString());
    EXPECT_EQ(editor->text(0)->maxLength(), 255);
    // Filling the controls during the load sets their values too, and that must not count as input
    // by the user.
    EXPECT_FALSE(editor->EditorChanged);
    EXPECT_FALSE(editor->EditorLoading);

    // A copy is a new row from the start: its caption says so instead of naming the source, and it
    // counts as changed before anything is typed, since its content is not stored yet.
    auto copy = open(29, id, true);
    EXPECT_EQ(copy->windowTitle(), QStringLiteral("Поставщики: Новая"));
    EXPECT_TRUE(copy->EditorChanged);
}

TEST_F(Editor, NewRowStartsWithZeroInNumbersAndEmptyText) {
    auto editor = open(5, 0);
    EXPECT_EQ(editor->windowTitle(), shell::ListCaption(5) + QStringLiteral(": Новая"));
    // A number field of a new row starts at 0, whereas the text field of a new supplier below
    // starts empty.
    EXPECT_EQ(editor->text(2)->text(), QStringLiteral("0"));
    auto suppliers = open(29, 0);
    EXPECT_EQ(suppliers->text(0)->text(), QString());
}

TEST_F(Editor, ChangesMarkTheCaptionOnceAndClosingAsks) {
    const long long id = insert("supplier", {"sname"}, {"Поставщик"});
    auto editor = open(29, id);
    // Two fields are edited so that a mark added per change would give two asterisks in the
    // caption instead of one.
    editor->text(2)->setText(QStringLiteral("123"));
    editor->text(4)->setText(QStringLiteral("Иванов"));
    EXPECT_TRUE(editor->EditorChanged);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Поставщики: Поставщик *"));

    // The question is asked inside Cancel_Click, so its answer must be waiting before the call.
    test::messages().answer(ui::Cancel);
    editor->Cancel_Click();
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Сохранить изменения?"));
    // Rejected is also what a QDialog returns before it has finished, so this line alone does not
    // prove that the dialog stayed open. The change flag, still set below, tells the two apart.
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    EXPECT_TRUE(editor->EditorChanged);  // stays open with the input

    // Answering No drops the input, which shows in the cleared change flag.
    test::messages().answer(ui::No);
    editor->Cancel_Click();
    EXPECT_FALSE(editor->EditorChanged);

    // A new editor is opened on the same row because the first has given up its changes. Answering
    // Yes takes the saving path: the dialog ends as accepted and Saved is set.
    auto saved = open(29, id);
    saved->text(2)->setText(QStringLiteral("5"));
    test::messages().answer(ui::Yes);
    saved->Cancel_Click();
    EXPECT_EQ(saved->result(), QDialog::Accepted);
    EXPECT_TRUE(saved->Saved);
}

TEST_F(Editor, PrintParametersCloseWithoutAQuestion) {
    // These two values decide the ticks checked below: allPrint = 2 ticks box 2 and leaves box 1
    // empty, and out = 1 ticks box 5.
    db().execute(QStringLiteral("UPDATE INF SET allPrint = 2, out = 1 WHERE idlu = 1"));
    auto editor = open(39, 0);
    ASSERT_TRUE(editor->loaded());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Параметры печати"));
    EXPECT_TRUE(editor->check(2)->isChecked());
    EXPECT_FALSE(editor->check(1)->isChecked());
    EXPECT_TRUE(editor->check(5)->isChecked());
    EXPECT_EQ(editor->check(5)->text(), QStringLiteral("на 100 грамм выхода"));
    // Box 1 has no separate label, so code that walks the labels has to expect null entries.
    EXPECT_FALSE(editor->labels[1]);
    // The flag is set from the start here, yet closing must not ask. The missing question
    // therefore comes from the list code and not from an unchanged state.
    EXPECT_TRUE(editor->EditorChanged);
    test::messages().clear();
    editor->Cancel_Click();
    EXPECT_TRUE(test::messages().shown.empty());

    // The stored allPrint is still 2, so a tick on box 3 can only come from the request, which
    // wins over the stored choice under code 58.
    request.PrintKind = 3;
    auto preset = open(58, 0);
    EXPECT_TRUE(preset->check(3)->isChecked());
    EXPECT_FALSE(preset->check(2)->isChecked());
}

TEST_F(Editor, ReceiptLineAmountIsRounded) {
    // Kept in a named object so that rounding to whole numbers lasts for every opening in this
    // test.
    const shell::ScopedSettings rounding([](shell::StartupSettings& s) { s.RoundDigits = 0; });
    const long long product = insert("products", {"pname"}, {"Молоко"});
    struct Case {
        double quantity;
        const char* sum;
    };
    // Both amounts lie exactly halfway: 5 * 0.5 = 2.5 gives 2 and 7 * 0.5 = 3.5 gives 4, so a half
    // goes to the even neighbour. Rounding halves up would give 3 for the first.
    for (const Case& c : std::vector<Case>{{5, "2"}, {7, "4"}}) {
        const long long id = insert("storage", {"id_product", "quantity", "cost"}, {product, c.quantity, 0.5});
        auto editor = open(24, id);
        EXPECT_EQ(editor->text(4)->text(), QString::fromUtf8(c.sum));
        EXPECT_EQ(editor->combo(0)->currentText(), QStringLiteral("Молоко"));
        // Loading has to record the product name beside the list, not only select the entry.
        EXPECT_EQ(editor->SellByProductText, QStringLiteral("Молоко"));
    }
    auto fresh = open(24, 0);
    for (int i : {2, 3, 4}) EXPECT_EQ(fresh->text(i)->text(), QStringLiteral("0"));
}

// A new receipt or order line of a database with one store is in that store; with two, the user
// chooses.
TEST_F(Editor, ANewStockLineIsInTheOnlyStore) {
    // The checks on the first entry rest on the test database starting with exactly one store, so
    // the test stops here if that changes.
    ASSERT_EQ(db().scalar("SELECT count(*) FROM storages").toInt(), 1);
    for (int code : {24, 28}) {
        SCOPED_TRACE(code);
        auto editor = open(code, 0);
        // Looked up by caption, so the test does not depend on where either layout places the
        // store.
        const int store = editor->FieldIndexByCaption(QStringLiteral("Склад"));
        ASSERT_NE(editor->combo(store), nullptr);
        EXPECT_EQ(editor->combo(store)->currentIndex(), 0);
        // Choosing the only store is a default and not input, so closing the new line untouched
        // has nothing to ask about.
        EXPECT_FALSE(editor->EditorChanged);
    }
    // With a second store there is no obvious default, and the list has to open with nothing
    // chosen (-1).
    insert("storages", {"name"}, {"Кладовая"});
    for (int code : {24, 28}) {
        SCOPED_TRACE(code);
        auto editor = open(code, 0);
        EXPECT_EQ(editor->combo(editor->FieldIndexByCaption(QStringLiteral("Склад")))->currentIndex(), -1);
    }
}

// Each opening takes only its own request: nothing of the opening before is left over.
TEST_F(Editor, EachOpeningShowsItsOwnRequest) {
    // The unset value of the last three members is -1, because 0 is itself an expectation: the
    // first store, or no id chosen.
    struct Case {
        const char* name;
        EditorRequest request;
        std::size_t fields;  // checked when not 0
        QString title;  // checked when not empty
        int store = -1;  // the position "Склад" shows, checked when not negative
        long long first = -1;  // the id the first list shows chosen (0: none), checked when not negative
        long long dish = -1;   // the id the dish list of a recipe line shows chosen, checked when not negative
    };
    // A second store gives position 1 something to show, so that it differs from the default
    // position 0.
    insert("storages", {"name"}, {"Кладовая"});
    const long long menuType = insert("type_menu", {"tname", "status"}, {"Летнее", 1});
    const long long product = insert("products", {"pname"}, {"Свёкла"});
    const long long soup = insert("card_recipes", {"cname"}, {"Суп"});
    // The order matters: a case with a value is followed by one of the same list code without it,
    // so a value kept from the opening before shows up as a failure. For example, the second batch
    // expects store 1 and the third expects 0 again.
    const Case cases[] = {
        {"batch from the stock list", {.listCode = 19, .StockBatchMode = true}, 10, {}},
        {"batch at the stock list's second warehouse", {.listCode = 19, .CurrentStorageId = 1}, 9, {}, 1},
        {"batch from elsewhere", {.listCode = 19}, 9, {}, 0},
        {"search of one window", {.listCode = 40, .FindText = QStringLiteral("Продукты")}, 6, QStringLiteral("Найти: Продукты")},
        {"search of none", {.listCode = 40}, 6, QStringLiteral("Найти: ")},
        {"day of a menu type", {.listCode = 31, .NewRowOwnerId = menuType}, 0, {}, -1, menuType},
        {"day of none", {.listCode = 31}, 0, {}, -1, 0},
        {"season of a product", {.listCode = 57, .NewRowGroupId = product}, 0, {}, -1, product},
        {"season of none", {.listCode = 57}, 0, {}, -1, 0},
        {"line of a dish", {.listCode = 4, .NewRowDishId = soup}, 0, {}, -1, -1, soup},
        {"line of none", {.listCode = 4}, 0, {}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built straight from the case instead of through open, so nothing from the fixture's
        // request is mixed in.
        frmSD1 editor(c.request);
        ASSERT_TRUE(editor.loaded());
        if (c.fields) {
            EXPECT_EQ(editor.layout.size(), c.fields);
        }
        if (!c.title.isEmpty()) {
            EXPECT_EQ(editor.windowTitle(), c.title);
        }
        if (c.store >= 0) {
            EXPECT_EQ(editor.combo(8)->currentIndex(), c.store);
        }
        if (c.first >= 0) {
            EXPECT_EQ(editor.chosenId(0), c.first);
        }
        if (c.dish >= 0) {
            EXPECT_EQ(editor.chosenId(1), c.dish);
        }
    }
}

TEST_F(Editor, ExecutedBatchKeepsItsSellByDate) {
    request.StockBatchMode = true;
    // The sell-by date is stored with the row and must be shown as it is, not worked out again
    // from the product. No delivery date is stored, so field 9 shows 1 January 1990.
    const long long id = insert("storage", {"id_product", "status", "date_realization"}, {1, -1, QDate(2030, 5, 1)});
    auto editor = open(19, id);
    ASSERT_EQ(editor->layout.size(), 10u);
    EXPECT_EQ(editor->dateField(7)->date(), QDate(2030, 5, 1));
    EXPECT_EQ(editor->dateField(9)->date(), QDate(1990, 1, 1));
}

TEST_F(Editor, NewBatchTakesItsProductAndSellByDate) {
    // The current day is fixed so that the dates below do not depend on when the test runs.
    calc::setClock([] { return QDate(2024, 1, 31); });
    request.StockBatchMode = true;
    request.ReportDate2 = QDate(2024, 1, 31);
    // For a batch, NewRowDishId carries the id of a product, although the recipe lines use the
    // same member for a dish.
    request.NewRowDishId = insert("products", {"pname", "time_storage", "time_period"}, {"Сыр", 1, 4});
    auto editor = open(19, 0);
    // The fixed day is dropped as soon as the load is over, so that it does not reach other tests.
    calc::setClock({});
    EXPECT_EQ(editor->combo(0)->currentText(), QStringLiteral("Сыр"));
    EXPECT_EQ(editor->dateField(9)->date(), QDate(2024, 1, 31));
    // The product's time of 1 with period 4 moves the date one month on. 31 January has no
    // counterpart in February, so the last day of the month is taken, which is the 29th in 2024.
    EXPECT_EQ(editor->dateField(7)->date(), QDate(2024, 2, 29));
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_FALSE(editor->EditorChanged);
}

TEST_F(Editor, MainLineListNumbersEqualNames) {
    const long long dish = insert("card_recipes", {"cname"}, {"Суп"});
    const long long potato = insert("products", {"pname"}, {"Картофель"});
    const long long onion = insert("products", {"pname"}, {"Лук"});
    // The equal names are kept apart by another product, so numbering has to count through the
    // whole list and not only between neighbours.
    for (long long p : {potato, onion, potato})
        insert("recipes", {"id_card_recipes", "id_product", "isComment", "isVariant", "isCard"}, {dish, p, 0, 0, 0});
    // The variant uses onion too. As the list offers plain lines only, "Лук" appears once and gets
    // no number; if the variant were listed, it would become "Лук [1]".
    const long long variant =
        insert("recipes", {"id_card_recipes", "id_product", "isComment", "isVariant", "isCard"}, {dish, onion, 0, -1, 0});
    request.NewRowDishId = dish;
    auto editor = open(4, variant);
    QStringList items;
    for (int k = 0; k < editor->combo(8)->count(); ++k) items << editor->combo(8)->itemText(k);
    EXPECT_EQ(items, (QStringList{"Картофель [1]", "Лук", "Картофель [2]"}));
    EXPECT_TRUE(editor->LoadedVariantFlag);
    // A variant needs a main line, so opening one has to enable this list.
    EXPECT_TRUE(editor->combo(8)->isEnabled());
    EXPECT_EQ(editor->text(0)->text(), QStringLiteral("100"));
}

TEST_F(Editor, DayMenuLineListsTheEatersOfItsPlanDays) {
    // Rows already in the table would add to the counts below, so only the three inserted here are
    // left.
    db().execute(QStringLiteral("DELETE FROM type_eating"));
    for (int menuType : {3, 5, 7})
        insert("type_eating", {"ename", "shname", "status", "id_type_menu"},
               {QStringLiteral("Тип %1").arg(menuType), QStringLiteral("Т%1").arg(menuType), -1, menuType});
    // Entries are separated by slashes and the menu type stands before the asterisk, so this text
    // gives types 3 and 5 and two of the three eaters are listed.
    request.DayMenuPlanDays = QStringLiteral("3*12/5*14");
    EXPECT_EQ(open(11, 0)->combo(2)->count(), 2);
    // Without plan days there is no restriction, so all three are offered instead of none.
    request.DayMenuPlanDays.clear();
    EXPECT_EQ(open(11, 0)->combo(2)->count(), 3);
}

TEST_F(Editor, EnergyShareOpensOnItsChoice) {
    // A status of -1 opens the row on option 3, which enables field 4 and leaves field 2, tied to
    // option 1, disabled.
    const long long interval = insert("rasps_call", {"id_eating", "status", "proz1", "proz2"}, {1, -1, 20, 30});
    auto editor = open(59, interval);
    EXPECT_TRUE(editor->option(3)->isChecked());
    EXPECT_FALSE(editor->option(1)->isChecked());
    EXPECT_FALSE(editor->text(2)->isEnabled());
    EXPECT_TRUE(editor->text(4)->isEnabled());
    EXPECT_FALSE(editor->EditorChanged);
    // Ticking option 1 has to switch both groups, enabling its own field and disabling that of the
    // option left behind. Unlike the ticks set by the load, this one counts as a change.
    editor->option(1)->setChecked(true);
    EXPECT_TRUE(editor->text(2)->isEnabled());
    EXPECT_FALSE(editor->text(5)->isEnabled());
    EXPECT_TRUE(editor->EditorChanged);

    auto fresh = open(59, 0);
    EXPECT_TRUE(fresh->option(1)->isChecked());
    EXPECT_FALSE(fresh->text(4)->isEnabled());
}

TEST_F(Editor, SearchDialogHasNoRowAndSpansItsText) {
    // An id is passed although a search has no row to read. The load must succeed without looking
    // for row 5.
    auto editor = std::make_unique<frmSD1>(EditorRequest{.listCode = 40, .recordId = 5, .FindText = QStringLiteral("Продукты")});
    ASSERT_TRUE(editor->loaded());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Найти: Продукты"));
    EXPECT_EQ(editor->Ok->text(), QStringLiteral("Найти далее"));
    EXPECT_TRUE(editor->check(4)->isChecked());
    EXPECT_TRUE(editor->check(5)->isChecked());
}

TEST_F(Editor, VitaminJournalTakesTheMostFrequentHour) {
    // With no journal entries to count, the hour falls back to 8:00.
    auto empty = open(16, 0);
    EXPECT_EQ(empty->dateField(1)->time(), QTime(8, 0));
    // 11 occurs twice and 9 once, so 11:00 is proposed. An average or the first entry would give
    // another time.
    for (int hour : {9, 11, 11})
        insert("vitamin_report", {"id_vitamin", "time1"}, {1, QDateTime(QDate(1899, 12, 30), QTime(hour, 0))});
    EXPECT_EQ(open(16, 0)->dateField(1)->time(), QTime(11, 0));
}

TEST_F(Editor, PasswordsAreNeverShown) {
    const long long id = insert("USERS", {"NAIM", "ROLE", "PSSW"}, {"Оператор", 1, "secret"});
    auto editor = open(36, id);
    // Masking alone would leave the stored value readable through text(), so the field must not
    // receive it.
    EXPECT_EQ(editor->text(2)->text(), QString());
    EXPECT_EQ(editor->text(2)->echoMode(), QLineEdit::Password);
}

TEST_F(Editor, EveryLayoutOpensAsANewRowWithOneControlPerInputField) {
    for (int code : layoutCodes()) {
        SCOPED_TRACE(code);
        auto editor = open(code, 0);
        ASSERT_TRUE(editor->loaded());
        ASSERT_EQ(editor->controls.size(), editor->layout.size());
        // Comparing the two conditions for equality checks both directions: a heading has no
        // control, and any other field must have one. Controls and layout entries share their
        // index, so a heading keeps a null place in the list.
        for (std::size_t i = 0; i < editor->layout.size(); ++i)
            EXPECT_EQ(editor->controls[i] == nullptr, editor->layout[i].kind == KindHeading) << i;
        EXPECT_FALSE(editor->EditorLoading);
        // The print parameters, codes 39 and 58, are the only new rows that count as changed on
        // opening.
        EXPECT_EQ(editor->EditorChanged, code == 39 || code == 58);
    }
}
