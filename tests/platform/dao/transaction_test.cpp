// A transaction whose COMMIT fails is still rolled back by its guard, and the next one works.
#include "platform/dao/dao.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace dao;

namespace {

// Ways a COMMIT can fail: the engine keeps the transaction open, or ends it itself.
struct CommitFailure {
    const char* what;
    // Called with the outer transaction still open and the nested one already committed, so the
    // failure comes at the outer COMMIT.
    void (*inject)(Database&);
};

// The child row names parent 99, which does not exist; the key is deferred, so the INSERT passes
// and only COMMIT reports it. In the other case the hook's nonzero result makes SQLite turn the
// COMMIT into a rollback.
const CommitFailure kFailures[] = {
    {"a deferred key check keeps the transaction open",
     [](Database& db) { db.execute("INSERT INTO child (pid) VALUES (99)"); }},
    {"a refused commit ends the transaction in the engine",
     [](Database& db) { sqlite3_commit_hook(db.handle(), [](void*) { return 1; }, nullptr); }},
};

}  // namespace

TEST(DaoTransactions, AFailedCommitIsRolledBackAndTheNextTransactionWorks) {
    for (const CommitFailure& c : kFailures) {
        test::TempDir dir;
        auto db = Database::open(dir.file("t.db"), Database::Mode::Create);
        db->executeScript("PRAGMA foreign_keys = ON; CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                          "CREATE TABLE child (id INTEGER PRIMARY KEY, "
                          "pid INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED);");
        {
            Transaction t(*db);
            db->execute("INSERT INTO parent (id) VALUES (1)");
            {
                Transaction inner(*db);
                db->execute("INSERT INTO parent (id) VALUES (2)");
                inner.commit();
            }
            c.inject(*db);
            EXPECT_THROW(t.commit(), DaoError) << c.what;
            // Holds in both cases, even where the engine has already ended its transaction: the
            // level stays counted until the guard leaves its scope.
            EXPECT_TRUE(db->inTransaction()) << c.what;
        }
        // The hook belongs to the connection, not to the transaction; left in place it would
        // refuse the commit of the next one too.
        sqlite3_commit_hook(db->handle(), nullptr, nullptr);
        EXPECT_FALSE(db->inTransaction()) << c.what;
        // Row 2 is gone as well: the inner commit was only provisional, and the outer rollback
        // takes it along.
        EXPECT_EQ(db->scalar("SELECT count(*) FROM parent").toInt(), 0) << c.what;
        Transaction next(*db);
        db->execute("INSERT INTO parent (id) VALUES (3)");
        ASSERT_NO_THROW(next.commit()) << c.what;
        EXPECT_EQ(db->scalar("SELECT count(*) FROM parent").toInt(), 1) << c.what;
    }
}

TEST(DaoTransactions, AFileIsOpenedSoThatACommitSurvivesAPowerCut) {
    test::TempDir dir;
    auto db = Database::open(dir.file("t.db"), Database::Mode::Create);
    EXPECT_EQ(db->scalar("PRAGMA journal_mode").toString(), "wal");
    EXPECT_EQ(db->scalar("PRAGMA synchronous").toInt(), 2);  // FULL: the journal reaches the disk at each commit
}

TEST(DaoTransactions, AFileIsOpenedWithACacheThatHoldsAWorkingFile) {
    test::TempDir dir;
    auto db = Database::open(dir.file("t.db"), Database::Mode::Create);
    const long long cacheKiB = -db->scalar("PRAGMA cache_size").toLongLong();  // negative: a size in KiB
    // A setting of -65536 reads here as 65536 KiB, or 64 MiB; a positive one would count pages,
    // turn negative here and fail this bound.
    EXPECT_GE(cacheKiB, 64 * 1024);
    EXPECT_LE(cacheKiB, 256 * 1024);
}
