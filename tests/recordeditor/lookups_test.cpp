/*
 * Exercises the lookups that fill an editor's fields from the chosen product or batch: the sell-by
 * date, the unit and the warehouse. A test inserts its rows, opens an editor by list code, chooses
 * a record in box 0 and then calls the lookup or lets the editor's own events run it. Answers to
 * message boxes are queued before the call that asks, and the messages shown are counted
 * afterwards. Today is fixed at 31 January 2024 for the whole fixture, so the expected dates hold
 * on whatever day the tests run.
 */
#include "events_fixture.h"

#include "calc/common.h"
#include "recordeditor/events.h"
#include "recordeditor/lookups.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

#include <algorithm>

using namespace recordeditor;

class Lookups : public test::EditorEvents {
protected:
    void SetUp() override { calc::setClock([] { return QDate(2024, 1, 31); }); }
    // The clock is set outside the fixture object, so it is replaced here; otherwise 31 January
    // would carry over into tests that run later in the same process.
    void TearDown() override { calc::setClock({}); }
    // A new stock batch delivered on 31 January, with the product chosen.
    QDate sellByOfBatch(long long productId) {
        request.StockBatchMode = true;
        request.ReportDate2 = QDate(2024, 1, 31);
        auto editor = open(19);
        editor->selectId(0, productId);
        // The answer must be waiting before CalcSellByDate runs, because the question comes up
        // inside that call; Yes lets the computed date go into field 7.
        test::messages().answer(ui::Yes);
        CalcSellByDate(*editor);
        return editor->dateField(7)->date();
    }
};

// The dates count from 31 January 2024. 40 hours are 1.67 days and give 2 February, so the
// fraction is not dropped; 2 weeks add 14 days. One month ends on 29 February, the last day of a
// leap-year February, and does not run over into March.
TEST_F(Lookups, SellByDateAddsTheStorageTime) {
    struct Case {
        int time;
        int period;
        QDate expected;
    };
    const Case cases[] = {
        {40, 1, QDate(2024, 2, 2)},   // 40 hours: 2 days
        {3, 2, QDate(2024, 2, 3)},    // days
        {2, 3, QDate(2024, 2, 14)},   // weeks
        {1, 4, QDate(2024, 2, 29)},   // one month from 31 January
        {1, 5, QDate(2025, 1, 31)},   // a year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        // The period code becomes part of the name, П1 to П5, so the cases do not share a product.
        EXPECT_EQ(sellByOfBatch(product(QStringLiteral("П%1").arg(c.period), {"time_storage", "time_period"},
                                        {c.time, c.period})),
                  c.expected);
    }
}

TEST_F(Lookups, SellByQuestionIsAskedOncePerProduct) {
    const long long cheese = product("Сыр", {"time_storage", "time_period"}, {5, 2});
    const long long milk = product("Молоко", {"time_storage", "time_period"}, {2, 2});
    request.StockBatchMode = true;
    request.ReportDate2 = QDate(2024, 1, 31);
    auto editor = open(19);
    editor->selectId(0, cheese);
    // Cleared after the product is chosen, so that the counts below start from the first
    // CalcSellByDate.
    test::messages().clear();
    test::messages().answer(ui::No);
    CalcSellByDate(*editor);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Пересчитать дату реализации")));
    // After No the test does not demand a particular date, just that the second call leaves this
    // one alone.
    const QDate kept = editor->dateField(7)->date();
    CalcSellByDate(*editor);  // the same product: no second question, nothing recomputed
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(editor->dateField(7)->date(), kept);

    // Another product makes the question due again, and the total rises from 1 to 2. Two days from
    // 31 January give 2 February.
    editor->selectId(0, milk);
    test::messages().answer(ui::Yes);
    CalcSellByDate(*editor);
    EXPECT_EQ(test::messages().shown.size(), 2u);
    EXPECT_EQ(editor->dateField(7)->date(), QDate(2024, 2, 2));

    // No product chosen: the start date, without a question.
    editor->combo(0)->setCurrentIndex(-1);
    // The typed text is emptied as well as the index, so neither is left to name a product.
    editor->combo(0)->setEditText(QString());
    CalcSellByDate(*editor);
    EXPECT_EQ(test::messages().shown.size(), 2u);
    EXPECT_EQ(editor->dateField(7)->date(), QDate(2024, 1, 31));
}

// No receipt 999 is inserted, so there is no receipt date to count from and the fixed today serves
// instead: 31 January plus 3 days is 3 February.
TEST_F(Lookups, ReceiptLineOfAnUnsavedReceiptCountsFromToday) {
    const long long p = product("Кефир", {"time_storage", "time_period"}, {3, 2});
    request.CurrentDocumentId = 999;
    auto editor = open(24);
    editor->selectId(0, p);
    test::messages().answer(ui::Yes);
    CalcSellByDate(*editor);
    // The field is found by its caption, so the check does not depend on its position in the
    // layout.
    EXPECT_EQ(editor->dateField(FieldIndexByCaption(editor->layout, "Реализовать до"))->date(), QDate(2024, 2, 3));
}

TEST_F(Lookups, ProductUnitComesFromTheNewestBatchElseFromTheCard) {
    const long long kg = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
    const long long litre = insert("ed_izmer", {"ename", "koef"}, {"л", 1000});
    const long long pack = insert("ed_izmer", {"ename", "koef"}, {"уп", 1});
    const long long received = product("Молоко", {"id_ed_izmer"}, {kg});
    // The order of these two inserts decides the result: the litre batch is stored last and counts
    // as the newest, although the card says kg.
    insert("storage", {"id_product", "id_ed_izmer"}, {received, pack});
    insert("storage", {"id_product", "id_ed_izmer"}, {received, litre});
    const long long fresh = product("Сметана", {"id_ed_izmer"}, {kg});
    auto editor = open(24);
    editor->selectId(0, received);
    SelectProductUnit(*editor);
    EXPECT_EQ(editor->chosenId(1), litre);
    // The box's index is kept in the tag as text too, and the two must agree after the unit is
    // set.
    EXPECT_EQ(editor->tags[1], QString::number(editor->combo(1)->currentIndex()));
    editor->selectId(0, fresh);
    SelectProductUnit(*editor);
    EXPECT_EQ(editor->chosenId(1), kg);
    // Nothing chosen leaves the unit as it is.
    editor->combo(0)->setCurrentIndex(-1);
    SelectProductUnit(*editor);
    EXPECT_EQ(editor->chosenId(1), kg);
    // Batches that cannot be read are not "never received": the error reaches the event's guard.
    editor->selectId(0, received);
    // Read after the product is chosen and before the table goes, so the last check shows that the
    // failed lookup left the selection alone.
    const long long shown = editor->chosenId(1);
    // With the table renamed the query fails instead of finding no rows; an empty result would
    // rightly fall back to the unit of the card.
    db().execute(QStringLiteral("ALTER TABLE storage RENAME TO storage_gone"));
    EXPECT_THROW(SelectProductUnit(*editor), dao::DaoError);
    EXPECT_EQ(editor->chosenId(1), shown);
}

TEST_F(Lookups, BatchShowsItsUnitAndWarehouse) {
    const long long kg = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
    const long long store = insert("storages", {"name"}, {"Основной"});
    const long long p = product("Мука");
    const long long batch = insert("storage", {"id_product", "id_ed_izmer", "IDSS", "status", "quantity"}, {p, kg, store, -1, 5});
    auto editor = open(25);
    // The batch as the list of batches shows it.
    editor->combo(0)->addItem(QStringLiteral("Мука"), int(batch));
    // The row just added is the last one, and its data holds the batch id. Changing the index is
    // what fills fields 1 and 4; no lookup is called by hand.
    editor->combo(0)->setCurrentIndex(editor->combo(0)->count() - 1);
    EXPECT_EQ(editor->text(1)->text(), QStringLiteral("кг"));
    EXPECT_EQ(editor->text(4)->text(), QStringLiteral("Основной"));
}

// Leaving the product box asks nothing, so that the keys typed into the next box stay there; the
// question comes once, when the line's OK is pressed.
TEST_F(Lookups, SellByQuestionWaitsForTheLinesOk) {
    const long long p = product("Творог", {"time_storage", "time_period"}, {3, 2});
    request.StockBatchMode = true;
    request.ReportDate2 = QDate(2024, 1, 31);
    auto editor = open(19);
    editor->selectId(0, p);
    test::messages().clear();
    Cm1_LostFocus(*editor, 0, false);
    EXPECT_TRUE(test::messages().shown.empty());
    test::messages().answer(ui::Yes);
    editor->Ok_Click();
    ASSERT_FALSE(test::messages().shown.empty());
    // The first message is checked, as the rest of the OK may show others after the question.
    EXPECT_TRUE(test::messages().shown.front().text.startsWith(QStringLiteral("Пересчитать дату реализации")));
    EXPECT_EQ(editor->dateField(7)->date(), QDate(2024, 2, 3));
    // Marks where the second OK's messages begin. The search starts there, so other messages may
    // appear as long as the question is not among them.
    const size_t asked = test::messages().shown.size();
    editor->Ok_Click();  // asked once only
    EXPECT_EQ(std::count_if(test::messages().shown.begin() + long(asked), test::messages().shown.end(),
                            [](const ui::Message& m) { return m.text.startsWith(QStringLiteral("Пересчитать")); }),
              0);
}
