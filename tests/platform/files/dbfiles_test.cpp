#include "platform/files/dbfiles.h"

#include "platform/dao/dao.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// A link leads to the file it names, one whose file is gone (a restore stopped after it moved the
// file away) too, and so do a linked folder and a loop's end of the road.
TEST(RealPath, FollowsLinksToTheFileTheyName) {
    test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("диск/база"));
    const QString real = QFileInfo(dir.file("диск/база")).canonicalFilePath() + "/trapev.mdb";
    ASSERT_TRUE(QFile::link("диск/база/trapev.mdb", dir.file("ссылка.mdb")));
    ASSERT_TRUE(QFile::link(dir.file("диск"), dir.file("папка")));
    ASSERT_TRUE(QFile::link(dir.file("петля"), dir.file("петля")));
    EXPECT_EQ(files::RealPath(dir.file("ссылка.mdb")), real);  // the file is missing
    QFile(real).open(QIODevice::WriteOnly);
    EXPECT_EQ(files::RealPath(dir.file("ссылка.mdb")), real);
    EXPECT_EQ(files::RealPath(dir.file("папка/база/../база/trapev.mdb")), real);
    EXPECT_EQ(files::RealPath(real), real);
    // A name that begins as Qt's own resources do is a file of the folder all the same.
    EXPECT_EQ(files::RealPath(dir.path() + "/папка/база/:trapev.mdb"), QFileInfo(real).absolutePath() + "/:trapev.mdb");
    EXPECT_EQ(QFileInfo(files::RealPath(dir.file("петля"))).fileName(), "петля");
}

}  // namespace
