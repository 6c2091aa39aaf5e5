// Filling choice lists by combo code: fixed lists, query lists, widgets left without a selection,
// and the stock batches of code 15.
#include "shell/combo.h"
#include "shell/combostock.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// Fills a list without a widget. The list is taken by value, so a caller can use the same starting
// entries for several fills.
std::vector<ComboItem> fill(int code, bool keep = false, ComboItemList list = {}) {
    FillCombo(list, code, keep);
    return list.items;
}

QStringList texts(const std::vector<ComboItem>& items) {
    QStringList out;
    for (const ComboItem& i : items) out << i.text;
    return out;
}

QList<int> numbers(const std::vector<ComboItem>& items) {
    QList<int> out;
    for (const ComboItem& i : items) out << i.data;
    return out;
}

}  // namespace

// Fixed lists compare texts and numbers apart, because a number is not simply the position: code
// 101 gives 1, 0, 2 and code 250 gives 1, 2, 6.
TEST(FillCombo, FixedValueCodes) {
    test::FreshDatabase fresh;
    const struct {
        int code;
        QStringList texts;
        QList<int> numbers;
    } cases[] = {
        {5, {"час.", "сут.", "нед.", "мес.", "г."}, {1, 2, 3, 4, 5}},
        {16, {"Администратор", "Оператор", "Пользователь"}, {0, 1, 2}},
        {25, {"целых (1)", "десятых (1,5)", "сотых (1,55)", "тысячных (1,555)"}, {1, 2, 3, 4}},
        {29, {"Вперед", "Назад"}, {0, 1}},
        {32, {"Основная"}, {0}},
        {40, {"Все", "Недостаток", "В достатке"}, {0, 1, 2}},
        {44, {"По приемам пищи", "По категориям блюд"}, {0, 1}},
        {101, {"Меню-требование №299", "Меню-требование №299-мех", "Меню-требование по ОКУД 0504202"}, {1, 0, 2}},
        {250, {"СанПиН 2.4.5.2409-08", "СанПиН 2.4.4.3155-13", "СанПиН 2.4.2.3286-15"}, {1, 2, 6}},
        {251, {"Детский сад", "Школа"}, {0, 1}},
        {253,
         {"Осенне-зимний", "Весенне-летний", "Весенний", "Летний", "Зимний", "Осенний", "Зимне-весенний", "Летне-осенний"},
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        const auto items = fill(c.code);
        EXPECT_EQ(texts(items), c.texts) << c.code;
        EXPECT_EQ(numbers(items), c.numbers) << c.code;
    }
    // Months are numbered from 0, while the days of code 102 start at 1.
    const auto months = fill(103);
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front(), (ComboItem{"Январь", 0}));
    EXPECT_EQ(months.back(), (ComboItem{"Декабрь", 11}));
    const auto days = fill(102);
    ASSERT_EQ(days.size(), 31u);
    EXPECT_EQ(days.front(), (ComboItem{"1", 1}));
    EXPECT_EQ(days.back(), (ComboItem{"31", 31}));
}

// The same entry can have another number under other settings. With VestSkl off, the planned
// product price is 0 in code 252; with it on, the last delivery takes 0 and moves the planned
// price to 1. In code 20 the added entry comes last and moves nothing.
TEST(FillCombo, SettingsDecideCodes20And252) {
    test::FreshDatabase fresh;
    fresh.db().execute("UPDATE INF SET eatings = 0, VestSkl = 0");
    EXPECT_EQ(fill(20), (std::vector<ComboItem>{{"категориям блюд", 1}}));
    EXPECT_EQ(fill(252), (std::vector<ComboItem>{{"По плановой цене продуктов", 0}, {"По плановой цене тех.карт", 1}}));
    fresh.db().execute("UPDATE INF SET eatings = -1, VestSkl = -1");
    EXPECT_EQ(fill(20), (std::vector<ComboItem>{{"категориям блюд", 1}, {"приемам пищи", 2}}));
    EXPECT_EQ(fill(252), (std::vector<ComboItem>{{"По последней поставке", 0},
                                                 {"По плановой цене продуктов", 1},
                                                 {"По плановой цене тех.карт", 2}}));
}

TEST(FillCombo, KeepingAndClearing) {
    test::FreshDatabase fresh;
    ComboItemList list;
    list.items = {{"Есть", 7}};
    // Code -1 adds nothing, which leaves the effect of the keep flag alone to be seen: the old
    // entry stays with it and is cleared without it.
    EXPECT_EQ(fill(-1, true, list), list.items);
    EXPECT_TRUE(fill(-1, false, list).empty());
    // Kept entries keep their numbers; the appended ones get theirs.
    EXPECT_EQ(fill(29, true, list), (std::vector<ComboItem>{{"Есть", 7}, {"Вперед", 0}, {"Назад", 1}}));
    // Code 32 numbers the second entry of the list, which after one kept entry is its own.
    EXPECT_EQ(fill(32, true, list), (std::vector<ComboItem>{{"Есть", 7}, {"Основная", 1}}));
    // No query, or no table: nothing is added and nothing is reported.
    EXPECT_TRUE(fill(31).empty());
    // These codes end up empty without a message, so a caller cannot tell them from a list that
    // merely has no rows.
    EXPECT_TRUE(fill(56).empty());
    EXPECT_TRUE(fill(62).empty());
    EXPECT_TRUE(test::messages().shown.empty());
}

// Text after the number is dropped, and text without a leading number gives 0, as does Null.
// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. A value beyond the range of
// int, such as 1e12, gives 0 as well.
TEST(FillCombo, KeyNumbersAreTheLeadingNumberRoundedHalfToEven) {
    EXPECT_EQ(comboKeyNumber(QVariant("12кг")), 12);
    EXPECT_EQ(comboKeyNumber(QVariant("Крупы")), 0);
    EXPECT_EQ(comboKeyNumber(QVariant("2.5")), 2);
    EXPECT_EQ(comboKeyNumber(QVariant("3.5")), 4);
    EXPECT_EQ(comboKeyNumber(QVariant()), 0);
    EXPECT_EQ(comboKeyNumber(QVariant(1e12)), 0);
}

TEST(FillCombo, QueryCodeOnWidgetsLeavesNoSelectionAndSendsNoSignal) {
    test::FreshDatabase fresh;
    auto& db = fresh.db();
    // Clears the warehouses first, so that the counts below depend only on the two rows inserted
    // here.
    db.execute("DELETE FROM storages");
    db.execute("INSERT INTO storages (IDSS, name) VALUES (4, 'Склад продуктов'), (9, 'Кладовая')");
    db.execute("INSERT INTO norms (gname) VALUES ('12 группа'), ('Крупы'), (NULL)");

    QComboBox combo;
    QSignalSpy indexChanged(&combo, &QComboBox::currentIndexChanged);
    // The narrowing puts "Все склады" with number 0 ahead of the two warehouses, whose numbers are
    // their IDSS and not their positions.
    FillCombo(&combo, 26, ComboNarrowing{.StorageComboAll = true});
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QString("Все склады"));
    EXPECT_EQ(comboItemData(&combo, 0), 0);
    EXPECT_EQ(combo.itemText(1), QString("Склад продуктов"));
    EXPECT_EQ(comboItemData(&combo, 1), 4);
    EXPECT_EQ(comboItemData(&combo, 2), 9);
    // An empty QComboBox would select its first entry by itself when it is filled. The fill has to
    // undo that, and without a signal, so that no handler takes it for a choice of the user.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(indexChanged.count(), 0);

    combo.setCurrentIndex(1);
    // Selecting the entry sent a signal of its own, which must not be counted against the fill
    // that follows.
    indexChanged.clear();
    FillCombo(&combo, 26, true);
    // Three kept entries and the two warehouses again; this fill was not asked for "Все склады",
    // so it is not added a second time. The selection stays where it was.
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(indexChanged.count(), 0);

    QListWidget list;
    FillCombo(&list, 12);
    // Stops the test if rows are missing, since item() returns null for a row that is not there.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QString());  // a Null name is an empty entry
    EXPECT_EQ(list.item(1)->text(), QString("12 группа"));
    // Code 12 takes its number from the text itself: "12 группа" gives 12, and "Крупы", with no
    // leading number, gives 0.
    EXPECT_EQ(comboItemData(&list, 1), 12);
    EXPECT_EQ(comboItemData(&list, 2), 0);
    EXPECT_EQ(list.currentRow(), -1);
}

namespace {

// Two batches of a known warehouse and what happens to them; today is the date of the test.
struct StockFixture {
    // Must be declared before db, which refers to the database inside it: members are initialised
    // in the order of their declaration.
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    QDate today = QDate::currentDate();

    // Sets up one warehouse, one current currency, one unit and two products under fixed ids, to
    // which the rows added by the helpers refer.
    StockFixture() {
        db.execute("DELETE FROM storages");
        db.execute("INSERT INTO storages (IDSS, name) VALUES (1, 'Основной')");
        db.execute("DELETE FROM valuta");
        db.execute("INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)");
        db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)");
        db.execute("INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Молоко', 1), (2, 'Гречка', 1)");
    }
    // A batch that came with no receipt: status -1, receipt id 0 and a date of its own, which may
    // be Null. The cost is bound as ?4 and the date as ?5, the reverse of the parameters of this
    // function.
    void openingBalance(int id, int product, double quantity, const QVariant& date, double cost) {
        db.execute("INSERT INTO storage (id, id_product, quantity, id_ed_izmer, cost, status, rddate, IDSS, id_receipt) "
                   "VALUES (?1, ?2, ?3, 1, ?4, -1, ?5, 1, 0)",
                   {id, product, quantity, cost, date});
    }
    // Status -1 makes the receipt approved and 0 a draft. The column name holds a character
    // outside plain letters, so it is quoted.
    void receipt(int id, const QString& number, int status, const QDate& date) {
        db.execute("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (?1, ?2, ?3, ?4)", {id, number, date, status});
    }
    // A batch that belongs to a receipt. It stores no date, so the date shown for it is that of
    // the receipt.
    void received(int id, int product, double quantity, int receiptId, double cost) {
        db.execute("INSERT INTO storage (id, id_product, quantity, id_ed_izmer, cost, status, IDSS, id_receipt) "
                   "VALUES (?1, ?2, ?3, 1, ?4, 0, 1, ?5)",
                   {id, product, quantity, cost, receiptId});
    }
    void expense(int docId, int status, const QDate& date, int batch, double quantity) {
        // Several lines may belong to one document. OR IGNORE keeps the document that is already
        // there, so a repeated docId adds only the line, and the status and date passed with it
        // have no effect.
        db.execute("INSERT OR IGNORE INTO expence_docum (id, ddate, status) VALUES (?1, ?2, ?3)", {docId, date, status});
        db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?1, ?2, ?3)", {batch, quantity, docId});
    }
};

}  // namespace

// Milk starts at 10 and loses only the 2.5 approved today, which leaves 7.5. Buckwheat batch 2
// keeps its 5.5, as the expense of 3 is a draft. Batch 4 drops from 2 to 0 and is left out until
// it is asked for by id.
TEST(FillCombo, StockBatchesWithTheirBalanceToday) {
    StockFixture f;
    f.openingBalance(1, 1, 10, QVariant(), 50);           // no date: counts from 01.01.1990
    f.receipt(1, "", -1, f.today.addDays(-3));             // approved, without a number
    f.received(2, 2, 5.5, 1, 80.25);
    f.receipt(2, "7", 0, f.today.addDays(-2));             // a draft: its batch does not count
    f.received(3, 2, 4, 2, 70);
    f.expense(1, -1, f.today, 1, 2.5);                     // approved today: taken off
    f.expense(2, -1, f.today.addDays(1), 1, 1);            // tomorrow: not yet
    f.expense(3, 0, f.today, 2, 3);                        // a draft: not taken off
    f.received(4, 2, 2, 1, 90);
    f.expense(4, -1, f.today, 4, 2);                       // spent: offered only to its own line

    ComboItemList list;
    FillCombo(list, 15);
    const QString received = f.today.addDays(-3).toString("dd.MM.yyyy");
    // The number in brackets is the id of the batch, which is also the entry's number; the receipt
    // here has id 1. An empty document number is shown as "б/н", and quantities use a decimal
    // comma.
    const ComboItem buckwheat{"Гречка " + received + "  №б/н (2) количество = 5,5 кг по цене 80,25 руб.", 2};
    const ComboItem spent{"Гречка " + received + "  №б/н (4) количество = 0 кг по цене 90 руб.", 4};
    // An opening balance has no document, so its date is followed by a dash, without a number or a
    // batch id.
    const ComboItem milk{"Молоко 01.01.1990- количество = 7,5 кг по цене 50 руб.", 1};
    EXPECT_EQ(list.items, (std::vector<ComboItem>{buckwheat, milk}));
    // Naming the batch a line already holds brings it back at a balance of 0. Otherwise the entry
    // stored in that line could not be shown as selected.
    FillCombo(list, 15, ComboNarrowing{.StoredValueId = 4});
    EXPECT_EQ(list.items, (std::vector<ComboItem>{buckwheat, spent, milk}));
}

// Filling code 15 creates saved queries in the database. Doing it twice must neither fail on those
// already there nor touch queries of other names.
TEST(FillCombo, StockViewsAreReplacedAndOthersKept) {
    StockFixture f;
    f.db.createQueryDef("prihodOst", "SELECT 1 AS one");
    f.db.createQueryDef("cc", "SELECT 2 AS two");
    ComboItemList list;
    FillCombo(list, 15);
    FillCombo(list, 15);
    QStringList names = f.db.queryDefNames();
    names.sort();
    // The expected names are the program's own list plus the two made here, so a leftover or a
    // lost query shows up either way. Both lists are sorted, since the order of names is not under
    // test.
    QStringList expected = stockComboViewNames() + QStringList{"cc", "prihodOst"};
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST(FillCombo, StockViewsThatCannotBeRebuiltSayWhyAndOfferNothing) {
    StockFixture f;
    f.openingBalance(1, 1, 10, QVariant(), 50);
    ComboItemList list;
    // The first fill succeeds and creates the views, which gives the failing one something to
    // lose.
    FillCombo(list, 15);
    ASSERT_EQ(list.items.size(), 1u);
    // A table in the place of a saved query: the rebuild fails and rolls back.
    f.db.execute("DROP VIEW rashod");
    f.db.execute("CREATE TABLE rashod (x INTEGER)");
    // Makes sure the message read below comes from the failed fill.
    test::messages().clear();
    FillCombo(list, 15);
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Ошибка базы данных: "))) << test::messages().lastText().toStdString();
    // The entry from the first fill must go as well: after a failure the list does not go on
    // showing old balances.
    EXPECT_TRUE(list.items.empty());
    // The views of the first fill are still there, so the failed rebuild left no half-replaced set
    // behind.
    EXPECT_TRUE(f.db.queryDefNames().contains("sad"));
}

// One list filled in turn with the narrowings of several windows shows each time only what the
// last one asked for: nothing is left over from the fill before.
TEST(FillCombo, EachFillTakesOnlyItsOwnNarrowing) {
    test::FreshDatabase fresh;
    auto& db = fresh.db();
    db.execute("DELETE FROM storages");
    db.execute("INSERT INTO storages (IDSS, name) VALUES (4, 'Склад')");
    db.execute("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1), (2, 'Летнее', 1), (3, 'Диета', 2)");
    db.execute("INSERT INTO card_recipes (id, cname, number, numrec, id_type_meal) VALUES "
               "(1, 'Каша', '1', '', 7), (2, 'Суп', '2', '', 7), (3, 'Чай', '3', '', 8)");
    // The order of the cases matters. The first leaves out dish 1, and the third asks for the same
    // target without that exclusion, so "Каша" would be missing if the exclusion were remembered.
    // In the same way the last case must not show "Все склады" from the one before it. The card
    // texts end with a space because numrec is empty in these rows.
    const struct {
        int code;
        ComboNarrowing narrowing;
        QStringList texts;
    } cases[] = {
        {45, {.TargetDishId = 7, .ExcludeDishId = 1}, {"Суп 2 "}},
        {45, {.TargetDishId = 8}, {"Чай 3 "}},
        {45, {.TargetDishId = 7}, {"Каша 1 ", "Суп 2 "}},
        {61, {.ExcludeMenuTypeId = 1, .NewMenuTypeId = 2}, {"Основное"}},
        {61, {.ExcludeMenuTypeId = 2}, {"Диета"}},
        {26, {.StorageComboAll = true}, {"Все склады", "Склад"}},
        {26, {}, {"Склад"}},
    };
    // One widget serves all the cases; a new one for each could not show what a fill leaves
    // behind.
    QComboBox combo;
    for (const auto& c : cases) {
        FillCombo(&combo, c.code, c.narrowing);
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
        EXPECT_EQ(texts, c.texts) << c.code;
    }
}
