/*
 * Checks the stock balance of a warehouse at a date, given by product and unit. SetUp stores
 * batches, expenses and a write-off in which records that count stand beside drafts and later ones
 * that must not. StockBalanceSource gives the SQL for the list and also redefines saved queries in
 * the database, which remain after the call. The second test therefore depends on the order of its
 * calls.
 */
#include "listwindow/stocklist.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace listwindow;

class StockListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* t : {"storage", "receipt", "expense", "expence_docum", "spisanie", "spisanie_point", "ed_izmer", "products", "STORAGES"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        db().execute("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Овощной')");
        // The two units have different factors, yet the balances stay apart by unit and are not
        // converted into each other.
        db().execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'шт', 50)");
        db().execute("INSERT INTO products (id, pname, id_ed_izmer) VALUES (7, 'Яблоки', 1)");
        db().execute("INSERT INTO receipt (id, rdate, status) VALUES (1, '2024-03-01', -1), (2, '2024-03-01', 0)");
        // A: executed itself without a delivery date; B: of a draft receipt; C: of an executed one.
        db().execute("INSERT INTO storage (id, id_product, quantity, id_ed_izmer, IDSS, status, rddate, id_receipt) VALUES "
                     "(10, 7, 10, 1, 1, -1, NULL, NULL), (11, 7, 100, 1, 1, 0, NULL, 2), (12, 7, 5, 2, 1, 0, NULL, 1), "
                     "(13, 7, 1000, 1, 2, -1, NULL, NULL)");
        db().execute("INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2024-03-05', -1), (2, '2024-03-04', 0), "
                     "(3, '2024-03-06', -1)");
        // All three expenses draw on batch 10. The 2 belongs to a draft and never counts; the 4
        // counts only from 6 March.
        db().execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (10, 3, 1), (10, 2, 2), (10, 4, 3)");
        db().execute("INSERT INTO spisanie (id, wdate, status) VALUES (1, '2024-03-02', -1)");
        // The write-off takes 20 from batch 12, which holds only 5.
        db().execute("INSERT INTO spisanie_point (id_storage, quantity, id_spisanie) VALUES (12, 20, 1)");
    }
    dao::Database& db() { return fresh.db(); }
    // The balance by unit name.
    std::map<QString, double> balances(std::optional<long long> warehouse, QDate date) {
        // This call does more than build text: it also sets the saved queries, and that is why a
        // test may call balances() and ignore the result.
        const RecordSource s = StockBalanceSource(db(), warehouse, date);
        std::map<QString, double> out;
        for (dao::RecordsetPtr r = db().openRecordset(s.sql, s.params); !r->eof(); r->moveNext()) {
            EXPECT_EQ(r->value("pname").toString(), "Яблоки");
            EXPECT_EQ(r->value("id_product").toLongLong(), 7);
            out[r->value("ename").toString()] = r->value("ost").toDouble();
        }
        return out;
    }
    test::FreshDatabase fresh;
};

TEST_F(StockListTest, BalancesAtADateByProductAndUnit) {
    // кг: 10 less the executed expense of the day (3); шт: 5 less a write-off of 20 stays negative.
    const std::map<QString, double> expected{{"кг", 7}, {"шт", -15}};
    // Batch 11 with its 100 is missing because its receipt is a draft; with it the balance in кг
    // would be 107.
    EXPECT_EQ(balances(1, QDate(2024, 3, 5)), expected);
    // Before the receipt's date only the batch of its own status counts, from 1990 on.
    EXPECT_EQ(balances(1, QDate(2024, 2, 1)), (std::map<QString, double>{{"кг", 10}}));
    EXPECT_EQ(balances(2, QDate(2024, 3, 5)), (std::map<QString, double>{{"кг", 1000}}));
}

TEST_F(StockListTest, TheSavedQueriesFollowTheLastWarehouseAndDate) {
    balances(1, QDate(2024, 3, 5));
    for (const char* name : {"prihodOst", "rashodOst", "spisanoOst", "ostatokStorOst"}) EXPECT_TRUE(db().hasQueryDef(name)) << name;
    // For batch 10 the stored 10 less the 3 of 5 March leaves 7.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT ostatok FROM ostatokStorOst WHERE id = 10").toDouble(), 7);
    // Without a warehouse the list is empty and the saved queries keep their definitions.
    EXPECT_TRUE(balances(std::nullopt, QDate(2024, 3, 6)).empty());
    // Had the call without a warehouse taken over its date of 6 March, this would already be 3.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT ostatok FROM ostatokStorOst WHERE id = 10").toDouble(), 7);
    balances(1, QDate(2024, 3, 6));
    // Now the expense of 6 March counts as well: 10 - 3 - 4 = 3.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT ostatok FROM ostatokStorOst WHERE id = 10").toDouble(), 3);
}

}  // namespace
