// Documents made whole from another: a receipt from an approved order, from the journal of orders
// and from the journal of receipts' Add.

#include "listwindow/derived.h"

#include "calc/common.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/openeditor.h"
#include "listwindow/windowfixture.h"
#include "shell/documenteditor.h"
#include "shell/frminput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace listwindow {
namespace {

// Fixture around one approved, undelivered order of three lines. The document editor is replaced
// by a recorder, so the tests see which document would open, and makeDraft lets that recorder
// change the new receipt's status while it counts as open.
class ReceiptFromOrderTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        // The clock is fixed on 31 January of a leap year, so that a shelf life of one month has
        // to end on a shorter month's last day.
        calc::setClock([] { return QDate(2024, 1, 31); });
        exec("DELETE FROM storage");
        exec("DELETE FROM receipt");
        exec("INSERT INTO supplier (id, sname) VALUES (5, 'Молочный завод')");
        exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (50, 'кг', 1000)");
        milk = product("Молоко", 36, 1);
        cheese = product("Сыр", 1, 4);
        salt = product("Соль", 0, 0);
        // Status -1 is approved and status1 of 0 is undelivered, the one combination from which a
        // receipt can be made. Its id is kept because both journal tests must find this very
        // order.
        order = makeOrder(-1, 0);
        line(order, milk, 10, 70.5, 1);
        line(order, cheese, 2, 600, 2);
        line(order, salt, 1, 20, 1);
        // The recorder keeps kind, id, copy, hidden and fromCode as one string, with the flags
        // written as 0 or 1. It returns a default result in both modes, so what the caller learns
        // about a draft has to come from the receipt's row.
        shell::SetDocumentEditorOpener([this](const shell::DocumentRequest& r) {
            opened << QString("%1 %2 %3 %4 %5").arg(r.kind).arg(r.documentId).arg(r.copy).arg(r.hidden).arg(r.fromCode);
            if (makeDraft) exec("UPDATE receipt SET status = 0 WHERE id = ?1", {r.documentId});
            return shell::DocumentResult{};
        });
        test::messages().clear();
    }
    // The opener captures this fixture and the clock is shared beyond it, so both are reset before
    // the base class takes the windows and the database down.
    void TearDown() override {
        shell::SetDocumentEditorOpener({});
        calc::setClock({});
        ListWindowFixture::TearDown();
    }
    // The SQL goes through fromUtf8 because it holds Cyrillic literals and the column №docum.
    void exec(const char* sql, const QVariantList& values = {}) { db().execute(QString::fromUtf8(sql), values); }
    long long product(const QString& name, int time, int period) {
        exec("INSERT INTO products (pname, id_ed_izmer, time_storage, time_period) VALUES (?1, 50, ?2, ?3)", {name, time, period});
        // The id has to be read straight after the insert, before another insert replaces it.
        return db().lastInsertId();
    }
    long long makeOrder(int status, int delivered) {
        // The header sum is fixed at 1945, while the three lines in SetUp come to 705 + 1200 + 20
        // = 1925. The difference shows which of the two a receipt takes.
        exec("INSERT INTO orders (odate, №docum, id_supplier, status, status1, sum) VALUES ('2024-03-01', '7', 5, ?1, ?2, 1945)",
             {status, delivered});
        return db().lastInsertId();
    }
    void line(long long o, long long p, double quantity, double cost, long long store) {
        exec("INSERT INTO order_point (id_orders, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES (?1, ?2, ?3, ?4, 50, ?5)",
             {o, p, quantity, cost, store});
    }
    int count(const char* sql, const QVariantList& values = {}) { return db().scalar(QString::fromUtf8(sql), values).toInt(); }
    // Reads the order's delivered flag afresh from the table: 0 means still open, -1 received.
    int delivered(long long o) { return count("SELECT status1 FROM orders WHERE id = ?1", {o}); }

    long long order = 0, milk = 0, cheese = 0, salt = 0;
    QStringList opened;
    bool makeDraft = false;
};

// Calls the function directly, without a journal, and compares the receipt's header and then each
// batch with the order.
TEST_F(ReceiptFromOrderTest, AThreeLineOrderBecomesOneExecutedReceiptWithItsBatches) {
    const std::optional<long long> receipt = ReceiptFromOrder(db(), order, calc::today());
    // Stops the test here if no receipt was made, since the optional is dereferenced in the next
    // query.
    ASSERT_TRUE(receipt);
    auto r = db().openRecordset("SELECT rdate, sum, id_supplier, №docum, status FROM receipt WHERE id = ?1", {*receipt});
    ASSERT_FALSE(r->eof());
    // The receipt carries the date passed in, not the order's own 2024-03-01.
    EXPECT_EQ(dao::toDate(r->value(0)), QDate(2024, 1, 31));
    // 1945 is the order's header sum; adding up the lines would give 1925.
    EXPECT_DOUBLE_EQ(r->value(1).toDouble(), 1945);
    EXPECT_EQ(r->value(2).toInt(), 5);
    EXPECT_FALSE(r->value(3).toString().isEmpty());
    // The receipt is stored as executed (-1) at once, without a draft stage.
    EXPECT_EQ(r->value(4).toInt(), -1);
    // Sorting by id gives the batches in the order they were written, which has to match the
    // order's lines.
    auto b = db().openRecordset("SELECT id_product, quantity, cost, id_ed_izmer, IDSS, status, date_realization FROM storage "
                                "WHERE id_receipt = ?1 ORDER BY id",
                                {*receipt});
    // Sell-by dates count from 31 January. Milk with 36 in period 1 ends two days later, on 2
    // February; cheese with 1 in period 4 ends on 29 February, one month on and cut to the month's
    // length; salt with 0 and 0 has no date, which is compared as a null QDate.
    const struct {
        long long product;
        double quantity, cost;
        long long store;
        QDate sellBy;
    } expected[] = {{milk, 10, 70.5, 1, {2024, 2, 2}}, {cheese, 2, 600, 2, {2024, 2, 29}}, {salt, 1, 20, 1, {}}};
    for (const auto& e : expected) {
        // Guards the reads below: with a batch too few the test ends here instead of reading past
        // the end.
        ASSERT_FALSE(b->eof());
        EXPECT_EQ(b->value(0).toLongLong(), e.product);
        EXPECT_DOUBLE_EQ(b->value(1).toDouble(), e.quantity);
        EXPECT_DOUBLE_EQ(b->value(2).toDouble(), e.cost);
        EXPECT_EQ(b->value(3).toInt(), 50);
        EXPECT_EQ(b->value(4).toLongLong(), e.store);
        EXPECT_EQ(b->value(5).toInt(), 0);
        EXPECT_EQ(dao::toDate(b->value(6)), e.sellBy) << e.product;
        b->moveNext();
    }
    // A fourth batch would also be an error, so the recordset has to be used up.
    EXPECT_TRUE(b->eof());
}

TEST_F(ReceiptFromOrderTest, AnOrderThatCannotBeReceivedWritesNothing) {
    // The first order is not approved; the second is approved but already delivered. Neither has
    // lines, so each message has to come from the flags in the header.
    const struct {
        int status, delivered;
        const char* message;
    } cases[] = {{0, 0, kOrderNotApprovedText}, {-1, -1, kOrderDeliveredText}};
    for (const auto& c : cases) {
        // Cleared for each case, so that the text checked below cannot be left from the case
        // before.
        test::messages().clear();
        EXPECT_FALSE(ReceiptFromOrder(db(), makeOrder(c.status, c.delivered), calc::today()));
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 0);
}

TEST_F(ReceiptFromOrderTest, AFailureAtTheSecondBatchLeavesNoReceipt) {
    // The trigger lets the milk batch through and stops the cheese batch. ABORT undoes just the
    // failing statement, so the receipt and the milk batch vanish only if all the inserts share
    // one transaction that is rolled back.
    exec("CREATE TRIGGER failing BEFORE INSERT ON storage WHEN NEW.id_product = (SELECT id FROM products WHERE pname = 'Сыр') "
         "BEGIN SELECT RAISE(ABORT, 'сбой'); END");
    // The error has to reach the caller as an exception; an empty optional is the answer for an
    // order that was refused.
    EXPECT_THROW(ReceiptFromOrder(db(), order, calc::today()), std::exception);
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM storage"), 0);
}

// The order counts as delivered only if its receipt is still executed once the editor has closed.
// The same order is received twice here, first with a receipt turned into a draft and then with
// one left alone.
TEST_F(ReceiptFromOrderTest, TheOrdersJournalReceivesTheSelectedOrderOnceTheReceiptStaysExecuted) {
    frmSprav* w = open(shell::ListCodeOrders);
    ASSERT_GT(w->Спр->topLevelItemCount(), 0);
    for (int i = 0; i < w->Спр->topLevelItemCount(); ++i) {
        long long id = 0;
        // The row is found by its key, so the test does not depend on the journal's sort order. A
        // row for which MasterRowKey gives no key is passed over.
        if (MasterRowKey(*w, w->Спр->topLevelItem(i), &id) && id == order) w->Спр->setCurrentItem(w->Спр->topLevelItem(i));
    }
    // From here the recorder sets the receipt's status to 0 while it is open, as if the user had
    // undone it in the editor.
    makeDraft = true;
    Commands().CreateOnBasis(*w);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().startsWith("24 ")) << opened.front().toStdString();
    // The three closing fields are copy 0, hidden 0 and fromCode 1: the receipt itself is opened,
    // visibly and on behalf of code.
    EXPECT_TRUE(opened.front().endsWith(" 0 0 1"));
    EXPECT_EQ(delivered(order), 0);  // made a draft: the order is offered again

    makeDraft = false;
    Commands().CreateOnBasis(*w);
    EXPECT_EQ(delivered(order), -1);
    // The draft from the first run is kept, so the second run adds a receipt beside it.
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 2);
}

// Three runs of the same command: the choice of order is cancelled, then confirmed, then
// impossible because the only open order has been received.
TEST_F(ReceiptFromOrderTest, TheReceiptsJournalAddsFromAChosenOrderOrAnEmptyReceipt) {
    frmSprav* w = open(shell::ListCodeReceipt);
    // Yes answers the command's question by choosing to work from an order. The answer is set
    // before the call because the question is asked inside it.
    test::messages().answer(ui::Yes);
    // The handler takes the place of the user in the next dialog and returns its result, so
    // AddRecord goes on as after a real choice.
    test::onNextDialog([](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        f.bCancel->click();
        return f.result();
    });
    Commands().AddRecord(*w);
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 0);  // cancelled: nothing written
    EXPECT_TRUE(opened.isEmpty());

    test::messages().clear();
    test::messages().answer(ui::Yes);
    test::onNextDialog([](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        EXPECT_EQ(f.Cm1->count(), 1);  // the one approved, undelivered order
        // In this dialog bPrint is the button that confirms the choice.
        f.bPrint->click();
        return f.result();
    });
    Commands().AddRecord(*w);
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 1);
    EXPECT_EQ(delivered(order), -1);
    ASSERT_EQ(opened.size(), 1);

    test::messages().clear();
    test::messages().answer(ui::Yes);
    // No dialog handler is set this time: with no order left the command stops at the message
    // before it offers a choice.
    Commands().AddRecord(*w);
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kNoOpenOrdersText));
    EXPECT_EQ(opened.size(), 1);
}

}  // namespace
}  // namespace listwindow

namespace listwindow {
namespace {

// The menu-requirement reached from the day menus' journal and from its own journal, through the
// installed service.
class RequirementHandOverTest : public ListWindowFixture {
protected:
    // The service that builds the requirement is replaced by a recorder of both ids, so these
    // tests check what is handed over and not what is built from it.
    void SetUp() override {
        openMainWindow();
        test::fillReferenceBooks(fresh.db());
        Services().RequirementFromDayMenu = [this](long long dayMenu, long long requirement) {
            calls << QString("%1 %2").arg(dayMenu).arg(requirement);
            return built;
        };
        test::messages().clear();
    }
    // Day menu 1 comes from the reference books and is the one used throughout these tests.
    int status() { return fresh.db().scalar("SELECT status FROM day_menu WHERE id = 1").toInt(); }

    QStringList calls;
    // What the service reports back: true when a requirement was built, false when the user chose
    // nothing.
    bool built = true;
};

TEST_F(RequirementHandOverTest, TheDayMenuNeedsEatersAndShowsItsExpenseUndoneOnceACopyIsBuilt) {
    // The day menu starts as executed (-1), so that a change to 0 later on can be seen.
    fresh.db().execute("UPDATE day_menu SET status = -1");
    frmSprav* w = open(shell::ListCodeDayMenu);
    ASSERT_GT(w->Спр->topLevelItemCount(), 0);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(0));

    // The rows for eaters stay but all hold 0, which counts as having no eaters. The check comes
    // before the service is called, so neither the call list nor the status changes.
    fresh.db().execute("UPDATE quantity_eating SET quantity = 0");
    Commands().CreateOnBasis(*w);
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kNoEatersText));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(status(), -1);

    fresh.db().execute("UPDATE quantity_eating SET quantity = 12");
    built = false;
    Commands().CreateOnBasis(*w);
    // Requirement id 0 asks for a new one to be made from day menu 1.
    EXPECT_EQ(calls, QStringList{"1 0"});
    EXPECT_EQ(status(), -1);  // nothing chosen: the day menu keeps its status

    built = true;
    // Once the service reports success the day menu's status goes from -1 to 0.
    Commands().CreateOnBasis(*w);
    EXPECT_EQ(status(), 0);
}

TEST_F(RequirementHandOverTest, TheJournalAddsFromAChosenDayMenuAndEditsItsStoredOnes) {
    frmSprav* journal = open(shell::ListCodeMenuReqJournal);
    // The dialog is confirmed without touching the list, so the day menu it offers at the start is
    // the one handed over.
    test::onNextDialog([](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        f.bPrint->click();
        return f.result();
    });
    Commands().AddRecord(*journal);
    EXPECT_EQ(calls, QStringList{"1 0"});

    // Requirement 70 is tied to day menu 1 through menutm, and the editor has to follow that link
    // to find the first id it hands over.
    fresh.db().execute("INSERT INTO menutr (idm, date, status) VALUES (70, '2024-03-01', 0)");
    fresh.db().execute("INSERT INTO menutm (idm, id_day_menu) VALUES (70, 1)");
    OpenEditorFor(*journal, journal->Спр, 70, false);
    // A stored requirement goes through the same service as a new one, now with its own id in
    // place of 0.
    EXPECT_EQ(calls.last(), "1 70");

    // The rows that refer to a day menu go first and day_menu itself last, so no row is left
    // pointing at a deleted one.
    fresh.db().execute("DELETE FROM quantity_eating");
    fresh.db().execute("DELETE FROM day_menu_point");
    fresh.db().execute("DELETE FROM menutm");
    fresh.db().execute("DELETE FROM day_menu");
    test::messages().clear();
    Commands().AddRecord(*journal);
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kNoDayMenusText));
    // Still the two calls from above: without a day menu the service is not reached.
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(RequirementHandOverTest, AJournalRowWhoseDayMenuCannotBeReadOpensNothing) {
    fresh.db().execute("INSERT INTO menutr (idm, date, status) VALUES (70, '2024-03-01', 0)");
    fresh.db().execute("INSERT INTO menutm (idm, id_day_menu) VALUES (70, 1)");
    frmSprav* journal = open(shell::ListCodeMenuReqJournal);
    ASSERT_GT(journal->Спр->topLevelItemCount(), 0);
    journal->Спр->setCurrentItem(journal->Спр->topLevelItem(0));
    // The table is renamed only after the journal is filled and a row selected, so the error
    // arises in the edit command itself.
    fresh.db().execute("ALTER TABLE menutm RENAME TO menutm_gone");
    // The failure goes to the command's guard; an id of 0 would hand over no day menu at all.
    EXPECT_THROW(Commands().EditRecord(*journal, journal->Спр), dao::DaoError);
    EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
}  // namespace listwindow

#include "listwindow/frmdaymenu.h"

#include <QCheckBox>

namespace listwindow {
namespace {

// Two plan-menus by meals: menu type 3 with planned day 17, menu type 5 with planned day 40.
class DayMenuFromPlanTest : public ListWindowFixture {
protected:
    // Eater types 31 and 51 are on allowance (status -1), 32 is not. Soup has outputs for both
    // menu types, porridge for type 3 alone and tea for type 5 alone, which makes the expected
    // eater rows differ by dish.
    void SetUp() override {
        openMainWindow();
        calc::setClock([] { return QDate(2024, 3, 4); });
        exec("DELETE FROM day_menu");
        exec("INSERT INTO type_menu (id, tname, status, sezon) VALUES (3, 'Ясли', 2, 0), (5, 'Сад', 2, 0)");
        exec("INSERT INTO days (id, dname, id_type_menu) VALUES (17, 'День 17', 3), (40, 'День 40', 5)");
        exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
             "(31, 'Я1', 'Я1', -1, 3), (32, 'Я2', 'Я2', 0, 3), (51, 'С1', 'С1', -1, 5)");
        exec("INSERT INTO eating (id, ename) VALUES (91, 'Завтрак'), (92, 'Обед')");
        soup = dish("Суп", {31, 51});
        porridge = dish("Каша", {31});
        tea = dish("Чай", {51});
        test::messages().clear();
    }
    void TearDown() override {
        calc::setClock({});
        ListWindowFixture::TearDown();
    }
    void exec(const char* sql, const QVariantList& values = {}) { fresh.db().execute(QString::fromUtf8(sql), values); }
    long long count(const char* sql, const QVariantList& values = {}) { return fresh.db().scalar(QString::fromUtf8(sql), values).toLongLong(); }
    // Builds a dish with one output per eater type and, unless recipe is false, one recipe line.
    // Leaving out either part gives a dish that cannot be taken into a day menu.
    long long dish(const QString& name, std::initializer_list<int> types, bool recipe = true) {
        exec("INSERT INTO card_recipes (cname) VALUES (?1)", {name});
        // Kept in a variable because the inserts for the outputs below would change the last id.
        const long long id = fresh.db().lastInsertId();
        for (int t : types) exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 100)", {id, t});
        if (recipe) exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
                         "VALUES (?1, 1, 10, 10, 0, 0, 0)", {id});
        return id;
    }
    // Nothing here stops the same dish being planned twice, and the tests use that to produce
    // repeats.
    void plan(int day, long long card, int meal) {
        exec("INSERT INTO plan_menu (id_day, id_card_recipes, id_eating) VALUES (?1, ?2, ?3)", {day, card, meal});
    }

    long long soup = 0, porridge = 0, tea = 0;
};

// The plan rows are entered out of order and with repeats. Five rows come down to three dishes.
TEST_F(DayMenuFromPlanTest, TwoPlannedDaysMakeOneDayMenuWithTheirDishesInOrder) {
    plan(40, tea, 91);
    plan(17, porridge, 91);
    plan(17, soup, 92);
    plan(40, soup, 92);  // the same dish at the same meal: one dish row
    plan(17, porridge, 91);  // repeated: no second set of eater rows
    const DayMenuFromPlanResult r = DayMenuFromPlan(fresh.db(), {{3, 17}, {5, 40}}, calc::today());
    ASSERT_GT(r.dayMenuId, 0);
    EXPECT_TRUE(r.skipped.isEmpty());
    auto m = fresh.db().openRecordset("SELECT id_type_menu, sum, idd_tm, ddate, nom, status FROM day_menu WHERE id = ?1", {r.dayMenuId});
    // The day menu has room for one menu type and takes that of the first pair, 3.
    EXPECT_EQ(m->value(0).toInt(), 3);
    EXPECT_DOUBLE_EQ(m->value(1).toDouble(), 0);
    // All chosen pairs are kept as type*day, joined by a slash.
    EXPECT_EQ(m->value(2).toString(), "3*17/5*40");
    EXPECT_EQ(dao::toDate(m->value(3)), QDate(2024, 3, 4));
    EXPECT_FALSE(m->value(4).toString().isEmpty());
    EXPECT_NE(m->value(5).toInt(), -1);
    QList<long long> cards;
    for (auto p = fresh.db().openRecordset("SELECT id_card_recipe FROM day_menu_point WHERE id_day_menu = ?1 ORDER BY id", {r.dayMenuId});
         !p->eof(); p->moveNext())
        cards << p->value(0).toLongLong();
    // Tea is planned first but comes last. Day 17 gives porridge and soup, then day 40 adds tea,
    // while its soup joins the row already there.
    EXPECT_EQ(cards, (QList<long long>{porridge, soup, tea}));
    // soup: the eaters on allowance of both menu types; porridge once for type 31
    EXPECT_EQ(count("SELECT count(*) FROM quantity_eating AS q JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                    "WHERE d.id_card_recipe = ?1",
                    {soup}),
              2);
    EXPECT_EQ(count("SELECT count(*) FROM quantity_eating AS q JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                    "WHERE d.id_card_recipe = ?1",
                    {porridge}),
              1);
    // The rows for eaters are created with quantity 0; the plan supplies no numbers of eaters.
    EXPECT_EQ(count("SELECT count(*) FROM quantity_eating WHERE quantity <> 0"), 0);
}

TEST_F(DayMenuFromPlanTest, DishesWithoutOutputsOrRecipesAreNamed) {
    const long long water = dish("Вода", {32});            // output only for a type not on allowance
    const long long bread = dish("Хлеб", {31}, false);     // no recipe line
    plan(17, water, 91);
    plan(17, bread, 92);
    const DayMenuFromPlanResult r = DayMenuFromPlan(fresh.db(), {{3, 17}}, calc::today());
    // Both reasons for leaving a dish out end in the same list, by name and in the order planned.
    EXPECT_EQ(r.skipped, (QStringList{"Вода", "Хлеб"}));
    EXPECT_EQ(SkippedDishesText(r.skipped),
              "Блюда \"Вода\",\"Хлеб\" не добавлены, так как нет данных о выходах и рецептурах.");
    // A single dish needs its own wording, with the verb and the last noun in the singular.
    EXPECT_EQ(SkippedDishesText({"Вода"}), "Блюдо \"Вода\" не добавлено, так как нет данных о выходах и рецептуре.");
    EXPECT_EQ(count("SELECT count(*) FROM day_menu_point WHERE id_day_menu = ?1", {r.dayMenuId}), 0);
}

TEST_F(DayMenuFromPlanTest, AFailureWritesNothing) {
    plan(17, soup, 92);
    // Rows for eaters refer to a dish row, so the failure comes after the day menu and its dish
    // have been inserted. Both have to be rolled back.
    exec("CREATE TRIGGER failing BEFORE INSERT ON quantity_eating BEGIN SELECT RAISE(ABORT, 'сбой'); END");
    EXPECT_THROW(DayMenuFromPlan(fresh.db(), {{3, 17}}, calc::today()), std::exception);
    EXPECT_EQ(count("SELECT count(*) FROM day_menu"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM day_menu_point"), 0);
}

// Answering No leaves the writing to the document editor: it opens with id 0, a new document, and
// the table stays empty.
TEST_F(DayMenuFromPlanTest, NoHandsTheDaysToANewDayMenuAndWritesNothing) {
    plan(17, soup, 92);
    frmSprav* w = open(shell::ListCodeDayMenu);
    QStringList documents;
    shell::SetDocumentEditorOpener(
        [&](const shell::DocumentRequest& r) {
            // Menu type 3 has status 2, so the 3 expected in this field is the type's id.
            documents << QString("%1 %2 type %3").arg(r.kind).arg(r.documentId).arg(r.PlanMenuTypeStatus);
            return shell::DocumentResult{};
        });
    test::messages().answer(ui::No);
    test::onNextDialog([](QDialog& d) {
        auto& f = static_cast<FrmDayMenu&>(d);
        for (FrmDayMenu::Row& r : f.rows)
            if (r.menuTypeId == 3) {
                r.Ch1->click();
                // The list holds day ids as item data, so the day is picked by its id and not by
                // position.
                r.Cm1->setCurrentIndex(r.Cm1->findData(17));
            }
        f.OKButton->click();
        return f.result();
    });
    Commands().AddRecord(*w);
    // The opener refers to the local list of documents, and this fixture's TearDown does not reset
    // it, so it has to be removed before the test returns.
    shell::SetDocumentEditorOpener({});
    EXPECT_EQ(count("SELECT count(*) FROM day_menu"), 0);
    EXPECT_EQ(documents, QStringList{"11 0 type 3"});  // the new day menu takes the plan days' menu type
}

TEST_F(DayMenuFromPlanTest, YesWritesAndOpensTheDayMenuCancelAndNoChoiceWriteNothing) {
    plan(17, soup, 92);
    frmSprav* w = open(shell::ListCodeDayMenu);
    QStringList documents;
    shell::SetDocumentEditorOpener(
        [&](const shell::DocumentRequest& r) {
            documents << QString("%1 %2").arg(r.kind).arg(r.documentId);
            return shell::DocumentResult{};
        });
    const auto answer = [](bool ok, bool tick) {
        // The flags are captured by value because the handler runs later, when the dialog opens
        // and answer() has already returned.
        test::onNextDialog([=](QDialog& d) {
            auto& f = static_cast<FrmDayMenu&>(d);
            for (FrmDayMenu::Row& r : f.rows)
                if (tick && r.menuTypeId == 3) r.Ch1->click();
            (ok ? f.OKButton : f.CancelButton)->click();
            return f.result();
        });
    };
    test::messages().answer(ui::Yes);
    // Cancel with a row ticked: the tick alone must not create anything.
    answer(false, true);
    Commands().AddRecord(*w);
    test::messages().answer(ui::Yes);
    // OK with nothing ticked gets through the dialog, and the command then reports that no
    // plan-menu was chosen.
    answer(true, false);
    Commands().AddRecord(*w);
    EXPECT_EQ(test::messages().lastText(), "Не были выбраны план-меню. Меню на день не создано.");
    EXPECT_EQ(count("SELECT count(*) FROM day_menu"), 0);

    test::messages().answer(ui::Yes);
    // No day is picked here. The ticked row already has its day selected, as OK would otherwise be
    // refused.
    answer(true, true);
    Commands().AddRecord(*w);
    shell::SetDocumentEditorOpener({});
    const long long made = count("SELECT max(id) FROM day_menu");
    EXPECT_EQ(count("SELECT count(*) FROM day_menu"), 1);
    EXPECT_EQ(documents, QStringList{QString("11 %1").arg(made)});
}

TEST(FrmDayMenuNames, SeasonAndGrouping) {
    // A null season leaves out the brackets altogether, and status 1 gives the grouping by
    // categories.
    EXPECT_EQ(MenuTypeDisplayName("Меню", QVariant(), 1), "Меню по категориям блюд");
    EXPECT_EQ(MenuTypeDisplayName("Меню", 1, 2), "Меню (осенне-зимний) по приемам пищи");
    EXPECT_EQ(MenuTypeDisplayName("Меню", 7, 0), "Меню (зимне-весенний) по приемам пищи");  // any status but 1 is by meal
    EXPECT_EQ(MenuTypeDisplayName("Меню", 12, 2), "Меню (летне-осенний) по приемам пищи");
}

// Tests the dialog by itself, without a main window: it is built on a fresh database and its
// buttons and handlers are called directly, without running it modally.
class FrmDayMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh.db().execute("DELETE FROM days");
        fresh.db().execute("DELETE FROM type_menu");
        test::messages().clear();
    }
    // n menu types "Меню 01" … with one planned day each, the first half by meals.
    void menuTypes(int n, bool withDays = true) {
        for (int i = 1; i <= n; ++i) {
            // The number is padded to two digits so that names sort in the same order as ids;
            // unpadded, 10 would come before 2. Status 2 is by meals and 1 by categories.
            fresh.db().execute("INSERT INTO type_menu (id, tname, status) VALUES (?1, ?2, ?3)",
                               {i, QString("Меню %1").arg(i, 2, 10, QChar('0')), i <= n / 2 ? 2 : 1});
            if (withDays) fresh.db().execute("INSERT INTO days (id, dname, id_type_menu) VALUES (?1, 'День 1', ?2)", {100 + i, i});
        }
    }
    // Gives the indexes of the rows on the current page, so a test can check both how many there
    // are and which.
    std::vector<int> shown(const FrmDayMenu& f) {
        std::vector<int> rows;
        for (int j = 0; j < int(f.rows.size()); ++j)
            if (f.rowShown(j)) rows.push_back(j);
        return rows;
    }
    test::FreshDatabase fresh;
};

// The first page holds nine rows and later ones eight, so 20 rows fall into 0–8, 9–16 and 17–19.
TEST_F(FrmDayMenuTest, PagesOfNineThenEight) {
    menuTypes(9);
    FrmDayMenu nine(fresh.db());
    nine.Cmd1_Click(1);
    // With exactly nine rows the forward button still leads to page 1, which is empty.
    EXPECT_EQ(nine.CurrentPage, 1);
    EXPECT_TRUE(shown(nine).empty());

    fresh.db().execute("DELETE FROM days");
    fresh.db().execute("DELETE FROM type_menu");
    menuTypes(20);
    FrmDayMenu f(fresh.db());
    ASSERT_EQ(f.rows.size(), 20u);
    EXPECT_EQ(shown(f).size(), 9u);
    f.Cmd1_Click(1);
    EXPECT_EQ(shown(f).front(), 9);
    EXPECT_EQ(shown(f).back(), 16);
    f.Cmd1_Click(1);
    EXPECT_EQ(shown(f), (std::vector<int>{17, 18, 19}));
    f.Cmd1_Click(1);
    // Forward on the last page stays there, and three steps back from page 2 stop at 0.
    EXPECT_EQ(f.CurrentPage, 2);
    f.Cmd1_Click(0);
    f.Cmd1_Click(0);
    f.Cmd1_Click(0);
    EXPECT_EQ(f.CurrentPage, 0);
}

TEST_F(FrmDayMenuTest, OnlyOneGroupingAtATimeAndADayIsRequired) {
    menuTypes(4);
    FrmDayMenu f(fresh.db());
    ASSERT_EQ(f.rows.size(), 4u);  // 01, 02 by meals; 03, 04 by categories
    // The first tick settles the grouping: rows grouped the other way are disabled until no row is
    // ticked. The row's own list of days is enabled with its tick.
    f.rows[0].Ch1->click();
    EXPECT_TRUE(f.rows[1].Ch1->isEnabled());
    EXPECT_FALSE(f.rows[2].Ch1->isEnabled());
    EXPECT_TRUE(f.rows[0].Cm1->isEnabled());
    f.rows[0].Ch1->click();
    EXPECT_TRUE(f.rows[2].Ch1->isEnabled());

    f.rows[3].Ch1->click();
    // Index -1 means no day is chosen. OK then names the row in a message and leaves the dialog
    // open, with its result still 0.
    f.rows[3].Cm1->setCurrentIndex(-1);
    f.OKButton->click();
    EXPECT_EQ(test::messages().lastText(),
              "Необходимо обязательно выбрат из списка день у плана меню \"Меню 04 по категориям блюд\" .");
    EXPECT_EQ(f.result(), 0);
    f.rows[3].Cm1->setCurrentIndex(0);
    f.OKButton->click();
    ASSERT_EQ(f.DayMenuDays.size(), 1u);
    EXPECT_EQ(f.DayMenuDays[0].MenuTypeId, 4);
    // Day ids are 100 plus the type's number, so type 4 has day 104.
    EXPECT_EQ(f.DayMenuDays[0].PlanDayId, 104);
}

}  // namespace
}  // namespace listwindow

namespace listwindow {
namespace {

// The opener set in the test captures the fixture, so TearDown removes it before the windows go.
class JournalPeriodTest : public ListWindowFixture {
protected:
    void SetUp() override { openMainWindow(); }
    void TearDown() override {
        shell::SetDocumentEditorOpener({});
        ListWindowFixture::TearDown();
    }
};

// A document saved with a date after the journal's period is listed: the period widens to it.
TEST_F(JournalPeriodTest, ADocumentSavedAfterThePeriodWidensIt) {
    db().execute("DELETE FROM receipt");
    db().execute("INSERT INTO receipt (id, rdate, №docum, status, sum) VALUES (40, '2024-02-28', '1', 0, 0)");
    frmSprav* w = open(shell::ListCodeReceipt);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 1);
    // The start date is kept to show that only the end of the period moves.
    const QDate from = w->DTPicker2->date();
    // Acts as an editor in which the user changes the date and saves. The result has to say stored
    // and name the document, so that the journal can look up its new date.
    shell::SetDocumentEditorOpener([this](const shell::DocumentRequest& r) {
        db().execute("UPDATE receipt SET rdate = '2024-03-20' WHERE id = ?1", {r.documentId});
        return shell::DocumentResult{.stored = true, .documentId = r.documentId};
    });
    w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
    SetIds(*w);
    Commands().EditRecord(*w, w->Спр);
    EXPECT_EQ(w->DTPicker2->date(), from);
    EXPECT_EQ(w->DTPicker3->date(), QDate(2024, 3, 20));
    // Without the wider period the reloaded journal would be empty, as its one receipt is now
    // dated 20 March.
    EXPECT_EQ(w->Спр->topLevelItemCount(), 1);
}

}  // namespace

}  // namespace listwindow
