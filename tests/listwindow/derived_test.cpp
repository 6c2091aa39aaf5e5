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
#include <QPushButton>
#include <QTreeWidget>

namespace listwindow {
namespace {

class ReceiptFromOrderTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        calc::setClock([] { return QDate(2024, 1, 31); });
        exec("DELETE FROM storage");
        exec("DELETE FROM receipt");
        exec("INSERT INTO supplier (id, sname) VALUES (5, 'Молочный завод')");
        exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (50, 'кг', 1000)");
        milk = product("Молоко", 36, 1);
        cheese = product("Сыр", 1, 4);
        salt = product("Соль", 0, 0);
        order = makeOrder(-1, 0);
        line(order, milk, 10, 70.5, 1);
        line(order, cheese, 2, 600, 2);
        line(order, salt, 1, 20, 1);
        shell::SetDocumentEditorOpener([this](int kind, long long id, bool copy, bool hidden, bool fromCode) {
            opened << QString("%1 %2 %3 %4 %5").arg(kind).arg(id).arg(copy).arg(hidden).arg(fromCode);
            if (makeDraft) exec("UPDATE receipt SET status = 0 WHERE id = ?1", {id});
        });
        test::messages().clear();
    }
    void TearDown() override {
        shell::SetDocumentEditorOpener({});
        calc::setClock({});
        ListWindowFixture::TearDown();
    }
    dao::Database& db() { return fresh.db(); }
    void exec(const char* sql, const QVariantList& values = {}) { db().execute(QString::fromUtf8(sql), values); }
    long long product(const QString& name, int time, int period) {
        exec("INSERT INTO products (pname, id_ed_izmer, time_storage, time_period) VALUES (?1, 50, ?2, ?3)", {name, time, period});
        return db().lastInsertId();
    }
    long long makeOrder(int status, int delivered) {
        exec("INSERT INTO orders (odate, №docum, id_supplier, status, status1, sum) VALUES ('2024-03-01', '7', 5, ?1, ?2, 1945)",
             {status, delivered});
        return db().lastInsertId();
    }
    void line(long long o, long long p, double quantity, double cost, long long store) {
        exec("INSERT INTO order_point (id_orders, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES (?1, ?2, ?3, ?4, 50, ?5)",
             {o, p, quantity, cost, store});
    }
    int count(const char* sql, const QVariantList& values = {}) { return db().scalar(QString::fromUtf8(sql), values).toInt(); }
    int delivered(long long o) { return count("SELECT status1 FROM orders WHERE id = ?1", {o}); }

    long long order = 0, milk = 0, cheese = 0, salt = 0;
    QStringList opened;
    bool makeDraft = false;
};

TEST_F(ReceiptFromOrderTest, AThreeLineOrderBecomesOneExecutedReceiptWithItsBatches) {
    const std::optional<long long> receipt = ReceiptFromOrder(db(), order, calc::today());
    ASSERT_TRUE(receipt);
    auto r = db().openRecordset("SELECT rdate, sum, id_supplier, №docum, status FROM receipt WHERE id = ?1", {*receipt});
    ASSERT_FALSE(r->eof());
    EXPECT_EQ(dao::toDate(r->value(0)), QDate(2024, 1, 31));
    EXPECT_DOUBLE_EQ(r->value(1).toDouble(), 1945);
    EXPECT_EQ(r->value(2).toInt(), 5);
    EXPECT_FALSE(r->value(3).toString().isEmpty());
    EXPECT_EQ(r->value(4).toInt(), -1);
    auto b = db().openRecordset("SELECT id_product, quantity, cost, id_ed_izmer, IDSS, status, date_realization FROM storage "
                                "WHERE id_receipt = ?1 ORDER BY id",
                                {*receipt});
    const struct {
        long long product;
        double quantity, cost;
        long long store;
        QDate sellBy;
    } expected[] = {{milk, 10, 70.5, 1, {2024, 2, 2}}, {cheese, 2, 600, 2, {2024, 2, 29}}, {salt, 1, 20, 1, {}}};
    for (const auto& e : expected) {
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
    EXPECT_TRUE(b->eof());
}

TEST_F(ReceiptFromOrderTest, AnOrderThatCannotBeReceivedWritesNothing) {
    const struct {
        int status, delivered;
        const char* message;
    } cases[] = {{0, 0, kOrderNotApprovedText}, {-1, -1, kOrderDeliveredText}};
    for (const auto& c : cases) {
        test::messages().clear();
        EXPECT_FALSE(ReceiptFromOrder(db(), makeOrder(c.status, c.delivered), calc::today()));
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 0);
}

TEST_F(ReceiptFromOrderTest, AFailureAtTheSecondBatchLeavesNoReceipt) {
    exec("CREATE TRIGGER failing BEFORE INSERT ON storage WHEN NEW.id_product = (SELECT id FROM products WHERE pname = 'Сыр') "
         "BEGIN SELECT RAISE(ABORT, 'сбой'); END");
    EXPECT_THROW(ReceiptFromOrder(db(), order, calc::today()), std::exception);
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM storage"), 0);
}

TEST_F(ReceiptFromOrderTest, TheOrdersJournalReceivesTheSelectedOrderOnceTheReceiptStaysExecuted) {
    frmSprav* w = open(shell::ListCodeOrders);
    ASSERT_GT(w->Спр->topLevelItemCount(), 0);
    for (int i = 0; i < w->Спр->topLevelItemCount(); ++i) {
        long long id = 0;
        if (MasterRowKey(*w, w->Спр->topLevelItem(i), &id) && id == order) w->Спр->setCurrentItem(w->Спр->topLevelItem(i));
    }
    makeDraft = true;
    Commands().CreateOnBasis(*w);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().startsWith("24 ")) << opened.front().toStdString();
    EXPECT_TRUE(opened.front().endsWith(" 0 0 1"));
    EXPECT_EQ(delivered(order), 0);  // made a draft: the order is offered again

    makeDraft = false;
    Commands().CreateOnBasis(*w);
    EXPECT_EQ(delivered(order), -1);
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 2);
}

TEST_F(ReceiptFromOrderTest, TheReceiptsJournalAddsFromAChosenOrderOrAnEmptyReceipt) {
    frmSprav* w = open(shell::ListCodeReceipt);
    test::messages().answer(ui::Yes);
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
        f.bPrint->click();
        return f.result();
    });
    Commands().AddRecord(*w);
    EXPECT_EQ(count("SELECT count(*) FROM receipt"), 1);
    EXPECT_EQ(delivered(order), -1);
    ASSERT_EQ(opened.size(), 1);

    test::messages().clear();
    test::messages().answer(ui::Yes);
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
    void SetUp() override {
        openMainWindow();
        test::fillReferenceBooks(fresh.db());
        Services().RequirementFromDayMenu = [this](long long dayMenu, long long requirement) {
            calls << QString("%1 %2").arg(dayMenu).arg(requirement);
            return built;
        };
        test::messages().clear();
    }
    int status() { return fresh.db().scalar("SELECT status FROM day_menu WHERE id = 1").toInt(); }

    QStringList calls;
    bool built = true;
};

TEST_F(RequirementHandOverTest, TheDayMenuNeedsEatersAndShowsItsExpenseUndoneOnceACopyIsBuilt) {
    fresh.db().execute("UPDATE day_menu SET status = -1");
    frmSprav* w = open(shell::ListCodeDayMenu);
    ASSERT_GT(w->Спр->topLevelItemCount(), 0);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(0));

    fresh.db().execute("UPDATE quantity_eating SET quantity = 0");
    Commands().CreateOnBasis(*w);
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kNoEatersText));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(status(), -1);

    fresh.db().execute("UPDATE quantity_eating SET quantity = 12");
    built = false;
    Commands().CreateOnBasis(*w);
    EXPECT_EQ(calls, QStringList{"1 0"});
    EXPECT_EQ(status(), -1);  // nothing chosen: the day menu keeps its status

    built = true;
    Commands().CreateOnBasis(*w);
    EXPECT_EQ(status(), 0);
}

TEST_F(RequirementHandOverTest, TheJournalAddsFromAChosenDayMenuAndEditsItsStoredOnes) {
    frmSprav* journal = open(shell::ListCodeMenuReqJournal);
    test::onNextDialog([](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        f.bPrint->click();
        return f.result();
    });
    Commands().AddRecord(*journal);
    EXPECT_EQ(calls, QStringList{"1 0"});

    fresh.db().execute("INSERT INTO menutr (idm, date, status) VALUES (70, '2024-03-01', 0)");
    fresh.db().execute("INSERT INTO menutm (idm, id_day_menu) VALUES (70, 1)");
    OpenEditorFor(*journal, journal->Спр, 70, false);
    EXPECT_EQ(calls.last(), "1 70");

    fresh.db().execute("DELETE FROM quantity_eating");
    fresh.db().execute("DELETE FROM day_menu_point");
    fresh.db().execute("DELETE FROM menutm");
    fresh.db().execute("DELETE FROM day_menu");
    test::messages().clear();
    Commands().AddRecord(*journal);
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kNoDayMenusText));
    EXPECT_EQ(calls.size(), 2);
}

}  // namespace
}  // namespace listwindow
