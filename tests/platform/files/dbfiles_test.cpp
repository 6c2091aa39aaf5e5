#include "platform/files/dbfiles.h"

#include "platform/dao/dao.h"
#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A database whose last changes are still only in the log beside it, as a close that could not
// fold the log in leaves it: the files are copied while the connection still holds them.
void leaveFileWithLog(const QString& source, const QString& path) {
    auto db = dao::Database::open(source, dao::Database::Mode::Create);
    db->executeScript("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3);");
    ASSERT_TRUE(QFile::copy(source, path));
    ASSERT_TRUE(QFile::copy(source + "-wal", path + "-wal"));
}

long long rows(const QString& path) { return dao::Database::open(path)->scalar("SELECT count(*) FROM t").toLongLong(); }

TEST(MoveDatabaseFile, TakesTheLogALastCloseLeftAlongWithTheFile) {
    test::TempDir dir;
    leaveFileWithLog(dir.file("источник.mdb"), dir.file("a.mdb"));
    ASSERT_TRUE(files::MoveDatabaseFile(dir.file("a.mdb"), dir.file("b.mdb")));
    EXPECT_FALSE(QFile::exists(dir.file("a.mdb")) || QFile::exists(dir.file("a.mdb-wal")));
    EXPECT_EQ(rows(dir.file("b.mdb")), 3);
}

TEST(MoveDatabaseFile, RefusesWhereAnotherFilesLogStandsAndMovesNothing) {
    test::TempDir dir;
    leaveFileWithLog(dir.file("источник.mdb"), dir.file("a.mdb"));
    QFile stale(dir.file("b.mdb-wal"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_FALSE(files::MoveDatabaseFile(dir.file("a.mdb"), dir.file("b.mdb")));
    EXPECT_TRUE(QFile::exists(dir.file("a.mdb")) && QFile::exists(dir.file("a.mdb-wal")));
    EXPECT_FALSE(QFile::exists(dir.file("b.mdb")));
}

}  // namespace
