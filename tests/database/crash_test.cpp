// A program killed in the middle of a long write-off leaves a file that opens without a word,
// passes the integrity check and holds every committed document whole and nothing of the one
// it was writing.
#include "database/opendb.h"
#include "support/killedchild.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

long long writeOffHeader(dao::Database& db) {
    db.execute("INSERT INTO spisanie (wdate, status, comment) VALUES (?1, -1, 'списание')", {QDate(2026, 4, 5)});
    return db.lastInsertId();
}

void writeOffLine(dao::Database& db, long long writeOff, int line) {
    db.execute("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (?1, ?2, ?3, ?4)",
               {writeOff, line + 1, 0.25, QString("истек срок годности, строка %1").arg(line)});
}

constexpr int kCommittedLines = 500;
constexpr int kLinesBeforeKill = 5000;

// The child: one write-off committed whole, then a second one killed while its lines are written.
// A small page cache makes the unfinished transaction spill pages into the journal file.
[[noreturn]] void writeUntilKilled(const QString& path, int readyFd) {
    try {
        auto db = dao::Database::open(path);
        db->executeScript("PRAGMA cache_size = 16");
        {
            dao::Transaction t(*db);
            const long long first = writeOffHeader(*db);
            for (int i = 0; i < kCommittedLines; ++i) writeOffLine(*db, first, i);
            t.commit();
        }
        dao::Transaction t(*db);
        const long long second = writeOffHeader(*db);
        for (int i = 0;; ++i) {
            writeOffLine(*db, second, i);
            if (i == kLinesBeforeKill && write(readyFd, "x", 1) != 1) break;
        }
    } catch (...) {
    }
    _exit(1);
}

}  // namespace

TEST(DatabaseCrash, AWriterKilledMidTransactionLeavesAllOrNothingOfIt) {
    test::TempDir dir;
    const QString path = dir.file("trapev.mdb");
    ASSERT_TRUE(database::OpenOrCreateDatabase(path, 1));
    ASSERT_TRUE(database::OpenOrCreateDatabase(path, 0));

    ASSERT_TRUE(test::killedWhenReady([&](int readyFd) { writeUntilKilled(path, readyFd); }))
        << "the child stopped before it was killed";

    test::messages().clear();
    EXPECT_TRUE(database::OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
    auto db = dao::Database::open(path);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM spisanie").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM spisanie_point").toInt(), kCommittedLines);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM spisanie_point WHERE id_spisanie <> "
                         "(SELECT id FROM spisanie)").toInt(), 0);
}
