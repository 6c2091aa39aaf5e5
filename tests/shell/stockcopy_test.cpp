/*
 * Tests the copying of stock rows from a query into the table storage1. The fixture opens a fresh
 * database and creates the table; CopyStockToStorage1 receives only the query text and a flag for
 * the receipt number, and the tests read the result back with SQL.
 */
#include "shell/stockcopy.h"

#include "database/access.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

class StockCopy : public ::testing::Test {
protected:
    void SetUp() override {
        db.db().execute("CREATE TABLE storage1 (id INTEGER PRIMARY KEY, id_product INTEGER, quantity REAL, date_realization TEXT, "
                        "id_receipt INTEGER, cost REAL, id_ed_izmer INTEGER, NDS INTEGER, status INTEGER DEFAULT 0, "
                        "idss INTEGER DEFAULT 0, rddate TEXT)");
    }
    // Several columns change names on the way: ost becomes quantity, "ed_izmer.id" becomes
    // id_ed_izmer and rdate22 becomes rddate. The second row follows the column order of the
    // first, so its status is -1 and its date_realization is null.
    static const char* source() {
        return "SELECT 5 AS id_product, 2.5 AS ost, '2025-03-01' AS date_realization, 9 AS id_receipt, 40 AS cost, "
               "3 AS \"ed_izmer.id\", 10 AS NDS, 0 AS status, 2 AS idss, '2025-01-01' AS rdate22 "
               "UNION ALL SELECT 6, 1, NULL, 8, 10, 1, 0, -1, 1, '2025-01-01'";
    }
    test::FreshDatabase db;
};

TEST_F(StockCopy, EachRowBecomesAnExecutedBatch) {
    shell::CopyStockToStorage1(source(), true);
    auto rs = db.db().openRecordset("SELECT * FROM storage1 ORDER BY id");
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->value("id_product").toInt(), 5);
    EXPECT_DOUBLE_EQ(rs->value("quantity").toDouble(), 2.5);
    EXPECT_EQ(rs->value("id_receipt").toInt(), 9);
    EXPECT_EQ(rs->value("id_ed_izmer").toInt(), 3);
    EXPECT_EQ(rs->value("status").toInt(), -1);  // also for a draft batch
    EXPECT_EQ(rs->value("idss").toInt(), 2);
    EXPECT_EQ(rs->value("rddate").toString(), "2025-01-01");
}

TEST_F(StockCopy, WithoutTheReceiptFlagAndWithoutRowsOrTable) {
    shell::CopyStockToStorage1(source(), false);
    EXPECT_EQ(db.db().scalar("SELECT count(*) FROM storage1 WHERE id_receipt IS NOT NULL").toInt(), 0);
    EXPECT_EQ(db.db().scalar("SELECT count(*) FROM storage1").toInt(), 2);
    // WHERE 0 gives the columns but no rows, so the count stays at 2.
    shell::CopyStockToStorage1("SELECT 1 AS id_product, 1 AS ost WHERE 0", true);
    EXPECT_EQ(db.db().scalar("SELECT count(*) FROM storage1").toInt(), 2);
    // A source without most columns leaves their fields at their defaults.
    shell::CopyStockToStorage1("SELECT 7 AS id_product, 3 AS ost", true);
    EXPECT_EQ(db.db().scalar("SELECT idss FROM storage1 WHERE id_product = 7").toInt(), 0);
    db.db().execute("DROP TABLE storage1");
    shell::CopyStockToStorage1(source(), true);  // nothing to write into: nothing happens
    // Even with the table gone the copy must end quietly, without a message to the user.
    EXPECT_TRUE(test::messages().shown.empty());
}

}  // namespace
