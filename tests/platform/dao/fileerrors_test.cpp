// A failure of the database file itself (a full disk, no right to write, a damaged page) is told
// in the user's words with what to do, the engine's own words kept after them for support.
#include "platform/dao/dao.h"
#include "platform/dao/fileerrors.h"
#include "support/diskfaults.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace dao;

namespace {

// The ways the file can fail. Each value selects the preparation, the guard object and the
// operation that the test body uses.
enum class FileFault { FullDisk, FileSizeLimit, ReadOnlyFile, ReadOnlyFolder, DamagedPage };

// One parameter of the suite. More than one number is accepted where the same fault may surface as
// different errors, depending on which operation meets it first.
struct FaultCase {
    const char* name;
    FileFault fault;
    std::vector<int> numbers;  // what the failure may be reported as
    const char* start;         // the start of its text
};

const FaultCase kCases[] = {
    {"FullDisk", FileFault::FullDisk, {errDiskFull}, "На диске нет места"},
    {"FileSizeLimit", FileFault::FileSizeLimit, {errDiskFull, errDiskIo}, ""},
    {"ReadOnlyFile", FileFault::ReadOnlyFile, {errNoPermission, errDiskIo, errCannotOpen}, ""},
    {"ReadOnlyFolder", FileFault::ReadOnlyFolder, {errNoPermission, errDiskIo}, ""},
    {"DamagedPage", FileFault::DamagedPage, {errUnrecognized}, "Файл базы данных поврежден. Выполните команду Сервис - \"Проверить базу данных\""},
};

void makeFile(const QString& path, int rows) {
    auto db = Database::open(path, Database::Mode::Create);
    db->executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT); CREATE INDEX t_v ON t (v);");
    Transaction t(*db);
    // Each value is 200 Cyrillic letters, 400 bytes in UTF-8, with the letter changing over a
    // cycle of 30. With 400 rows that is about 160 KB, enough for the table and its index to fill
    // many pages.
    for (int i = 0; i < rows; ++i) db->execute("INSERT INTO t (v) VALUES (?1)", {QString(200, QChar(u'а' + i % 30))});
    t.commit();
}

// Overwrites the middle of a page of the table with bytes no page can hold.
void damagePage(const QString& path, int page) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are counted from 0 and taken as 4096 bytes: page 3 starts at 12288, so writing begins
    // at 12296 and the first 8 bytes of the page stay as they were.
    f.seek(qint64(page) * 4096 + 8);
    f.write(QByteArray(64, char(0xA5)));
}

// Writes a megabyte, whatever stops it.
void writeMuch(Database& db) {
    Transaction t(db);
    // A row holds 1000 two-byte letters, so the loop asks for about 2 MB, well past the 256 KB
    // limit set by the test. The exception may come from an insert or from the commit.
    for (int i = 0; i < 1000; ++i) db.execute("INSERT INTO t (v) VALUES (?1)", {QString(1000, QChar(u'б'))});
    t.commit();
}

class FileErrors : public ::testing::TestWithParam<FaultCase> {};

// Makes a sound file first and brings in the fault afterwards, because creating the file needs the
// very rights and space that are then taken away. The operation must end in a DaoError whose
// number and wording are checked.
TEST_P(FileErrors, AreToldInTheUsersWordsWithWhatToDo) {
    const FaultCase& c = GetParam();
    test::TempDir dir;
    QString folder = dir.path();
    std::unique_ptr<test::SmallDisk> disk;
    if (c.fault == FileFault::FullDisk) {
        folder = dir.file("диск");
        disk = std::make_unique<test::SmallDisk>(folder, 256);
        // Where the small disk could not be mounted the case is skipped with the reason, not
        // failed.
        if (!disk->mounted()) GTEST_SKIP() << disk->why().toStdString();
    }
    const QString path = QDir(folder).filePath("trapev.mdb");
    // The damaged case needs enough rows for page 3 to exist and hold data; the others need just a
    // valid file.
    makeFile(path, c.fault == FileFault::DamagedPage ? 400 : 10);
    if (c.fault == FileFault::DamagedPage) damagePage(path, 3);
    if (c.fault == FileFault::ReadOnlyFile) QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (c.fault == FileFault::ReadOnlyFolder) QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOther | QFile::ReadOther);
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOther | QFile::ExeOther | QFile::ReadOther);

    // The guards are declared outside the try block, so they last through opening, writing and the
    // checks. They are destroyed before disk and dir, which were declared earlier.
    std::unique_ptr<test::NotRoot> user;
    std::unique_ptr<test::ReadOnlyFolder> readOnly;
    std::unique_ptr<test::FileSizeLimit> limit;
    if (c.fault == FileFault::ReadOnlyFile) user = std::make_unique<test::NotRoot>(path);
    if (c.fault == FileFault::ReadOnlyFolder) readOnly = std::make_unique<test::ReadOnlyFolder>(folder);
    if (c.fault == FileFault::FileSizeLimit) limit = std::make_unique<test::FileSizeLimit>(256 * 1024);
    try {
        auto db = Database::open(path);
        // Damage shows when the page is read, so a query is enough here; the other faults come out
        // when something is written.
        if (c.fault == FileFault::DamagedPage) db->scalar("SELECT count(*) FROM t WHERE v > ''");
        else writeMuch(*db);
        FAIL() << "nothing failed";
    } catch (const DaoError& e) {
        const std::string text = e.description().toStdString();
        EXPECT_NE(std::find(c.numbers.begin(), c.numbers.end(), e.number()), c.numbers.end()) << e.number() << " " << text;
        EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.start))) << text;
        // The engine's part must have a code and a text in brackets, in the form "(SQLite 13:
        // database or disk is full)".
        EXPECT_TRUE(e.description().contains(QRegularExpression("\\(SQLite \\d+: [^)]+\\)"))) << text;  // for support
        EXPECT_TRUE(e.description().contains("Проверьте") || e.description().contains("Освободите") ||
                    e.description().contains("Выполните")) << text;
    }
}

// The case name becomes the end of the test's name, such as FullDisk, so it may hold just letters,
// digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Faults, FileErrors, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
