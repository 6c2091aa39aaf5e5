// Statements are prepared once per text and kept, and the table definitions that convert bound
// values are kept across transactions: neither may outlive the schema they were read from.
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

using namespace dao;

TEST(DaoStatementCache, AKeptStatementSeesTheSchemaAsItIsNow) {
    auto db = Database::openMemory();
    db->createTable({"t", {makeCounter("id"), makeField("a", dbLong)}, {}});
    const QString all = QStringLiteral("SELECT * FROM t");
    EXPECT_EQ(db->openRecordset(all)->fieldCount(), 2);
    db->addField("t", makeField("b", dbText, 10));
    db->execute("INSERT INTO t (a, b) VALUES (?1, ?2)", {"5", "x"});
    RecordsetPtr rs = db->openRecordset(all);
    EXPECT_EQ(rs->fieldCount(), 3);
    EXPECT_EQ(rs->value("a"), QVariant(qlonglong(5)));
    // A statement that failed is handed back reset: the same text runs again with new values.
    EXPECT_THROW(db->execute("INSERT INTO t (a, b) VALUES (?1, ?2)", {"не число", "y"}), DaoError);
    db->execute("INSERT INTO t (a, b) VALUES (?1, ?2)", {"6", "y"});
    EXPECT_EQ(db->scalar("SELECT count(*) FROM t").toInt(), 2);
}

TEST(DaoStatementCache, DefinitionsLiveAcrossTransactionsButNotPastAChangeOrARollback) {
    auto db = Database::openMemory();
    db->createTable({"t", {makeCounter("id"), makeField("q", dbLong)}, {}});
    const QString insert = QStringLiteral("INSERT INTO t (q) VALUES (?1)");
    for (int i = 0; i < 3; ++i) {  // many transactions, one definition
        Transaction t(*db);
        db->execute(insert, {"12"});
        t.commit();
    }
    EXPECT_EQ(db->scalar("SELECT sum(q) FROM t").toInt(), 36);
    {
        // A rolled-back change of the schema leaves nothing behind, the read definition included.
        Transaction t(*db);
        db->dropField("t", "q");
        db->addField("t", makeField("q", dbText, 10));
        db->execute(insert, {"abc"});
    }
    EXPECT_EQ(db->tableDef("t").fields[1].type, dbLong);
    EXPECT_THROW(db->execute(insert, {"abc"}), DaoError);  // converted for the number column again
    // A committed change is seen by the next write.
    Transaction t(*db);
    db->dropField("t", "q");
    db->addField("t", makeField("q", dbText, 10));
    t.commit();
    db->execute(insert, {"abc"});
    EXPECT_EQ(db->scalar("SELECT q FROM t ORDER BY id DESC LIMIT 1").toString(), QStringLiteral("abc"));
}
