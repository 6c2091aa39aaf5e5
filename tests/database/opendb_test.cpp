// Creating, opening and checking the database file.
#include "database/access.h"
#include "database/opendb.h"
#include "database/schema.h"
#include "support/diskfaults.h"
#include "support/hostiledb.h"
#include "support/killedchild.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace database;

namespace {

// Runs OpenOrCreateDatabase on files in a temporary folder and judges it by its result, the
// messages that test::messages() collected and what is left on disk. Mode 1 creates a file and
// mode 0 opens an existing one; newDatabase does both, in that order, to get a complete file. A
// typical test then alters the file over a connection of its own, clears the messages and opens it
// again. That connection must be gone by then, because a file held elsewhere is refused. setStamp
// and stampOf write and read the version in INF, which shows whether an open touched it.
QString newDatabase(const test::TempDir& dir) {
    const QString path = dir.file("trapev.mdb");
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning QString does not allow.
    EXPECT_TRUE(OpenOrCreateDatabase(path, 1));
    EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
    return path;
}

// Overwrites the version in INF. The connection ends with the function, so the caller can open the
// file straight away. With no row in INF nothing is written.
void setStamp(const QString& path, int major, int minor, int revision) {
    auto db = dao::Database::open(path);
    db->execute("UPDATE INF SET appMajor = ?1, appMinor = ?2, appRevision = ?3", {major, minor, revision});
}

// Folds the three version columns into one number with versionNumber, so that stamps compare as
// single values.
long long stampOf(const QString& path) {
    auto db = dao::Database::open(path);
    auto rs = db->openRecordset("INF");
    return versionNumber(rs->value("appMajor").toLongLong(), rs->value("appMinor").toLongLong(),
                         rs->value("appRevision").toLongLong());
}

}  // namespace

TEST(OpenDatabase, CreateThenOpenMakesEveryTableWithItsDefinedFields) {
    test::TempDir dir;
    const QString path = newDatabase(dir);
    // Opening a complete file again must change nothing and say nothing, hence the two further
    // opens before the messages are checked.
    EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
    EXPECT_EQ(stampOf(path), versionNumber(kAppMajor, kAppMinor, kAppRevision));

    auto db = dao::Database::open(path);
    std::vector<dao::TableDef> all;
    // Both lists are numbered from 1, and their definitions are gathered so that one loop can
    // check them all.
    for (int n = 1; n <= baseTableCount(); ++n) all.push_back(baseTableDef(n));
    for (int n = 1; n <= laterTableCount(); ++n) all.push_back(*DefineTable(n));
    ASSERT_EQ(all.size(), 69u);
    for (const dao::TableDef& def : all) {
        ASSERT_TRUE(db->hasTable(def.name)) << def.name.toStdString();
        const dao::TableDef file = db->tableDef(def.name);
        for (const dao::FieldDef& f : def.fields) {
            const int k = file.fieldIndex(f.name);
            // Fatal, because k is used as an index right below. The loop goes over the defined
            // fields, so a further field in the file would not fail the test.
            ASSERT_GE(k, 0) << def.name.toStdString() << "." << f.name.toStdString();
            EXPECT_EQ(file.fields[k].type, f.type) << f.name.toStdString();
            EXPECT_EQ(file.fields[k].size, f.size) << f.name.toStdString();
            EXPECT_EQ(file.fields[k].attributes, f.attributes) << f.name.toStdString();
        }
        // The first index must cover the table's first field and nothing else. value(0) gives an
        // empty definition when a table has no index, so the comparison fails instead of reading
        // out of range.
        EXPECT_EQ(file.indexes.value(0).fields, QStringLiteral("+") + def.fields[0].name) << def.name.toStdString();
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM INF").toInt(), 1);
}

TEST(OpenDatabase, CreatingOverAnExistingFileFailsAndLeavesItAlone) {
    test::TempDir dir;
    const QString path = newDatabase(dir);
    // 1.2.3 marks the file: if the refused creation had replaced or updated it, the stamp read at
    // the end would differ.
    setStamp(path, 1, 2, 3);
    EXPECT_FALSE(OpenOrCreateDatabase(path, 1));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith(
        "Произошла непредвиденная ошибка при создании файла базы данных: 3204 "));
    EXPECT_EQ(stampOf(path), versionNumber(1, 2, 3));
}

// One way to spoil a good file and the single message that must follow. what also becomes the name
// of the test case.
struct BrokenFile {
    const char* what;
    const char* damage;  // SQL run on a good file
    const char* message;
    int icon;
};

class OpenDatabaseFailure : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(OpenDatabaseFailure, ShowsOneMessageAndLeavesTheStamp) {
    const BrokenFile& c = GetParam();
    test::TempDir dir;
    const QString path = newDatabase(dir);
    setStamp(path, 1, 0, 0);
    {
        // The block closes this connection before the open below; otherwise the file would be
        // refused as held by another program, with a different message.
        auto db = dao::Database::open(path);
        db->executeScript(QString::fromUtf8(c.damage));
    }
    test::messages().clear();
    EXPECT_FALSE(OpenOrCreateDatabase(path, 0));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(test::messages().shown[0].icon, c.icon);
    EXPECT_EQ(test::messages().shown[0].buttons, ui::OkOnly);
    // A refused file keeps the stamp 1.0.0 it was given above, so the version is not written
    // before the structure has passed.
    EXPECT_EQ(stampOf(path), versionNumber(1, 0, 0));
}

// Each case spoils type_meal in one respect, so one check at a time has to catch it. The first
// renames by way of tmp_t, because SQLite ignores letter case in table names and would see a
// direct rename as a clash with the table itself. The size case has 100 characters where the
// definition has 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenDatabaseFailure,
    ::testing::Values(
        BrokenFile{"table in another letter case",
                   "ALTER TABLE type_meal RENAME TO tmp_t; ALTER TABLE tmp_t RENAME TO Type_meal;",
                   "Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: type_meal. Продолжение работы "
                   "с этим файлом невозможно.",
                   ui::Critical},
        BrokenFile{"shorter text",
                   "DROP TABLE type_meal; CREATE TABLE type_meal (id INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(100));",
                   "Размер поля tname таблицы type_meal не соответствует формату. Продолжение работы невозможно.",
                   ui::Critical},
        BrokenFile{"another type",
                   "DROP TABLE type_meal; CREATE TABLE type_meal (id INTEGER PRIMARY KEY AUTOINCREMENT, tname LONG);",
                   "Тип данных поля tname таблицы type_meal не соответствует формату. Продолжение работы невозможно.",
                   ui::Critical},
        BrokenFile{"missing field",
                   "DROP TABLE type_meal; CREATE TABLE type_meal (id INTEGER PRIMARY KEY AUTOINCREMENT);",
                   "Обнаружены ошибки в структуре файла базы данных! В таблице: type_meal отсутствует поле: tname. "
                   "Продолжение работы с этим файлом невозможно.",
                   ui::Critical},
        BrokenFile{"missing primary key",
                   "DROP TABLE type_meal; CREATE TABLE type_meal (id COUNTER, tname TEXT(255));",
                   "Обнаружены ошибки в структуре файла базы данных! В таблице: type_meal отсутствует индекс: "
                   "PrimaryKey. Продолжение работы с этим файлом невозможно.",
                   ui::Critical}),
    [](const auto& info) {
        // The name of a test case may not hold spaces, so "shorter text" becomes shorter_text.
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

namespace {

void writeBytes(const QString& path, const QByteArray& bytes, qint64 at = 0) {
    QFile f(path);
    // ReadWrite creates a missing file but does not truncate an existing one, so with an offset
    // the bytes are laid over the middle and the rest stays.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    f.write(bytes);
}

QByteArray jetHeader(const char* engine) {
    // The length is given because the literal holds zero bytes; without it the array would end at
    // the first one. The engine name thus starts at offset 4, and zeros fill the block up to 2048
    // bytes.
    QByteArray b("\x00\x01\x00\x00", 4);
    b += engine;
    b += QByteArray(2048 - b.size(), '\0');
    return b;
}

// A file the program cannot use, how it is made, and what the user is told about it.
struct ForeignFile {
    const char* what;
    // A plain function pointer, so the lambdas in the table capture nothing and take the path as
    // their argument.
    void (*make)(const QString& path);
    const char* message;  // %1 is the file's path
};

const char* const kNotOurs = "Файл %1 не является базой данных программы \"Трапевик\" или поврежден. Продолжение работы "
                             "с этим файлом невозможно.";
const char* const kOlderFormat = "Файл %1 сохранен в прежнем формате базы данных (Microsoft Access). Программа "
                                 "\"Трапевик\" не может открыть файл этого формата.";

const char* const kVerification = "Возникли непредвиденные ошибки при проверке файла базы данных на соответствие "
                                   "формату. Продолжение работы с этим файлом невозможно.";

// Runs sql on a bare connection, in the engine's own journal mode, as another program would.
void runRaw(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    // The create flag lets the same helper start a foreign database from nothing as well as alter
    // a file that exists.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void ourFileWith(const QString& path, const char* sql) {
    // The file is completed first, so what sql does is its one difference from a good file.
    ASSERT_TRUE(OpenOrCreateDatabase(path, 1));
    ASSERT_TRUE(OpenOrCreateDatabase(path, 0));
    runRaw(path, sql);
}

// Several cases set journal_mode=DELETE. SQLite records write-ahead logging in the file's header,
// so an open that switched the mode before refusing the file would show up in the byte comparison.
const ForeignFile kForeignFiles[] = {
    {"a text file", [](const QString& p) { writeBytes(p, QByteArray("Это не база данных.\n").repeated(200)); }, kNotOurs},
    {"an Access 97-2003 file", [](const QString& p) { writeBytes(p, jetHeader("Standard Jet DB")); }, kOlderFormat},
    {"an Access 2007 file", [](const QString& p) { writeBytes(p, jetHeader("Standard ACE DB")); }, kOlderFormat},
    {"another program's database",
     [](const QString& p) {
         // The trigger is there to be missed: if triggers were dropped before the file was
         // recognised, its bytes would change.
         runRaw(p, "CREATE TABLE accounts (id INTEGER PRIMARY KEY, total REAL); "
                   "CREATE TRIGGER audit AFTER UPDATE ON accounts BEGIN SELECT 1; END;");
     },
     kNotOurs},
    {"a damaged file",
     [](const QString& p) {
         ASSERT_TRUE(OpenOrCreateDatabase(p, 1));
         // Bytes 100 to 3099 are overwritten while the 100-byte SQLite header stays, so the file
         // still looks like a database and the damage appears when the schema is read.
         writeBytes(p, QByteArray(3000, '\xA5'), 100);  // the schema page
     },
     kNotOurs},
    {"a damaged file in the engine's own journal",
     [](const QString& p) {
         runRaw(p, "PRAGMA journal_mode=DELETE; CREATE TABLE a (x); CREATE TABLE b (y);");
         writeBytes(p, QByteArray(3000, '\xA5'), 100);
     },
     kNotOurs},
    {"a view in place of a base table",
     [](const QString& p) {
         // The view offers the same id and tname, so a query by name would still succeed; the
         // check has to notice that it is no table.
         ourFileWith(p, "PRAGMA journal_mode=DELETE; DROP TABLE type_meal; "
                        "CREATE VIEW type_meal AS SELECT 1 AS id, 'обед' AS tname;");
     },
     kVerification},
    {"a view in place of a later table",
     [](const QString& p) { ourFileWith(p, "PRAGMA journal_mode=DELETE; DROP TABLE SEZON; CREATE VIEW SEZON AS SELECT 1 AS id;"); },
     kVerification},
    {"a base table without its field",
     [](const QString& p) {
         ourFileWith(p, "PRAGMA journal_mode=DELETE; DROP TABLE type_meal; "
                        "CREATE TABLE type_meal (id INTEGER PRIMARY KEY AUTOINCREMENT); "
                        "CREATE TRIGGER t AFTER INSERT ON type_meal BEGIN SELECT 1; END;");
     },
     "Обнаружены ошибки в структуре файла базы данных! В таблице: type_meal отсутствует поле: tname. Продолжение "
     "работы с этим файлом невозможно."},
};

// A file that cannot be opened gives an empty array, the same as an empty file, so where absence
// matters the caller must test for existence too.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A file the program refuses is left exactly as it was: not a byte of it changes, no trigger
// goes, its journal mode stays, and no log is left beside it.
TEST(OpenDatabase, AFileThatIsNotThisProgramsDatabaseSaysSoAndIsLeftAsItWas) {
    for (const ForeignFile& c : kForeignFiles) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const QString path = dir.file("чужой.mdb");
        c.make(path);
        // Taken after make and before the open, so that every later difference comes from the
        // open.
        const QByteArray before = bytesOf(path);
        test::messages().clear();
        EXPECT_FALSE(OpenOrCreateDatabase(path, 0));
        ASSERT_EQ(test::messages().shown.size(), 1u);
        const QString message = QString::fromUtf8(c.message);
        // The path is filled in where the text has a place for it; QString::arg on a text without
        // one would log a warning.
        EXPECT_EQ(test::messages().shown[0].text, message.contains("%1") ? message.arg(path) : message);
        EXPECT_EQ(test::messages().shown[0].icon, ui::Critical);
        // Compared inside EXPECT_TRUE so that a failure does not print both files in full.
        EXPECT_TRUE(bytesOf(path) == before) << "the file was changed";
        EXPECT_FALSE(QFile::exists(path + "-wal"));
        EXPECT_FALSE(QFile::exists(path + "-shm"));
    }
}

namespace {

// What a program killed after its commits leaves: the file, and beside it the log that holds
// them (with the log's index).
bool killedAfterCommitting(const QString& path, const char* sql) {
    // The child commits sql into the log, sends one byte and waits to be killed. With
    // wal_autocheckpoint=0 the commits stay in the log. It must not close the connection, since
    // the last close copies the log into the file and deletes it. If a step fails the child
    // returns without the byte.
    return test::killedWhenReady([&](int ready) {
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK || write(ready, "x", 1) != 1)
            return;
        for (;;) pause();
    });
}

}  // namespace

// A file refused because of what its log holds keeps its log: the inspection folds nothing into
// the file and removes nothing beside it.
TEST(OpenDatabase, AFileRefusedForWhatItsLogHoldsIsLeftWithItsLogAsItWas) {
    const struct {
        const char* what;
        bool ours;  // the program's file before the commits
        const char* commits;
    } cases[] = {
        {"another program's database", false, "CREATE TABLE accounts (id INTEGER PRIMARY KEY, total REAL);"},
        {"the program's file whose table lost a field", true,
         "DROP TABLE type_meal; CREATE TABLE type_meal (id INTEGER PRIMARY KEY AUTOINCREMENT);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const QString path = dir.file("база.mdb");
        if (c.ours) {
            newDatabase(dir);
            // Renamed so that both cases work on the same path, whichever way the file began.
            ASSERT_TRUE(QFile::rename(dir.file("trapev.mdb"), path));
        }
        ASSERT_TRUE(killedAfterCommitting(path, c.commits));
        const QStringList files = {path, path + "-wal", path + "-shm"};
        // Without a filled log the case would prove nothing, so this is checked before the open.
        ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
        QList<QByteArray> before;
        for (const QString& file : files) before << bytesOf(file);
        test::messages().clear();
        EXPECT_FALSE(OpenOrCreateDatabase(path, 0));
        ASSERT_EQ(test::messages().shown.size(), 1u);
        for (int n = 0; n < files.size(); ++n) {
            // bytesOf returns the same for a missing and an empty file, so existence is tested on
            // its own.
            EXPECT_TRUE(QFileInfo::exists(files[n])) << files[n].toStdString();
            // The -shm index is compared too: an ordinary open after a crash recovers the log and
            // rewrites that index, even if it changes no table.
            EXPECT_TRUE(bytesOf(files[n]) == before[n]) << files[n].toStdString() << " was changed";
        }
    }
}

// The engine opens a file it may not write for reading alone; the user is told the file is
// read-only, not that the disk failed.
TEST(OpenDatabase, AReadOnlyFileInAWritableFolderIsToldAsReadOnly) {
    test::TempDir dir;
    const QString path = newDatabase(dir);
    // Everyone gets full rights to the folder, so the file's own permissions are what stands in
    // the way, not a failure to create the log beside it.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = bytesOf(path);
    test::messages().clear();
    {
        // Root passes permission checks, so the open has to run as another user. The block ends
        // before the results are examined.
        test::NotRoot user(path);
        EXPECT_FALSE(OpenOrCreateDatabase(path, 0));
    }
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().shown[0].text.startsWith("Не удается открыть файл базы данных " + path + ": 3051 Нет прав на запись"))
        << test::messages().shown[0].text.toStdString();
    EXPECT_TRUE(bytesOf(path) == before);
}

TEST(OpenDatabase, FieldInAnotherLetterCaseIsFound) {
    test::TempDir dir;
    const QString path = newDatabase(dir);
    {
        auto db = dao::Database::open(path);
        // The names differ in letter case alone. A field is matched without regard to case,
        // whereas a table renamed to Type_meal is reported as missing.
        db->renameField("type_meal", "tname", "TNAME");
    }
    EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST(OpenDatabase, MissingFileAndHeldFile) {
    test::TempDir dir;
    const QString missing = dir.file("нет.mdb");
    EXPECT_FALSE(OpenOrCreateDatabase(missing, 0));
    EXPECT_EQ(test::messages().lastText(), "Файл базы данных " + missing + " не найден!");
    // A folder of the name is no database file, and is told as what it is.
    const QString folder = dir.file("папка.mdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(OpenOrCreateDatabase(folder, 0));
    EXPECT_EQ(test::messages().lastText(), "По пути " + folder + " находится папка, а не файл базы данных. Укажите файл "
                                           "базы данных в этой папке или в другом месте.");
    // The refusal must not remove or replace the folder.
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString path = newDatabase(dir);
    test::messages().clear();
    // holder stays alive through the open below, and that is enough for exclusive access to be
    // refused.
    auto holder = dao::Database::open(path);
    EXPECT_FALSE(OpenOrCreateDatabase(path, 0));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].text,
              "Для открытия базы данных: " + path +
                  " требуется монопольный доступ. Закройте все программы, использующие эту базу данных, после чего "
                  "запустите программу \"Трапевик\" заново.");
    // A held file is a passing condition, so it gets an exclamation, while a spoiled structure is
    // critical.
    EXPECT_EQ(test::messages().shown[0].icon, ui::Exclamation);
}

TEST(OpenDatabase, NewerFileIsUsedButKeepsItsStamp) {
    test::TempDir dir;
    const QString path = newDatabase(dir);
    // A version above the program's own: the open succeeds with one notice, and the stamp is not
    // lowered to the program's version.
    setStamp(path, 99, 0, 0);
    test::messages().clear();
    EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].icon, ui::Information);
    EXPECT_EQ(stampOf(path), versionNumber(99, 0, 0));
}

TEST(OpenDatabase, EmptyStampAndMissingSettingsRow) {
    test::TempDir dir;
    const QString path = newDatabase(dir);
    {
        auto db = dao::Database::open(path);
        // NULL in all three columns counts as no version yet, so the open fills in the current one
        // without a message.
        db->execute("UPDATE INF SET appMajor = NULL, appMinor = NULL, appRevision = NULL");
    }
    EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_EQ(stampOf(path), versionNumber(kAppMajor, kAppMinor, kAppRevision));
    {
        auto db = dao::Database::open(path);
        // Without a settings row the open still succeeds, but the version update has no row to
        // write to and none is added.
        db->execute("DELETE FROM INF");
    }
    EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
    EXPECT_TRUE(test::messages().shown.empty());
    auto db = dao::Database::open(path);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM INF").toInt(), 0);
}

TEST(DataAccessHelpers, ValuesCountsAndQuoting) {
    // The helpers work on the global Db, so the test puts an in-memory database there and must
    // close it itself.
    Db = dao::Database::openMemory();
    Db->executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT(10) COLLATE RU, n LONG);"
                      "INSERT INTO t (name, n) VALUES ('a', NULL), ('b', 2), ('c', 3);");
    EXPECT_EQ(GetFieldValue("SELECT name FROM t ORDER BY id", "name"), QVariant(QString("a")));
    EXPECT_TRUE(GetFieldValue("SELECT n FROM t WHERE id = 1", "n").isNull());
    // A missing row gives QString(), while a NULL in a row that was found gives a null value, as
    // above.
    EXPECT_EQ(GetFieldValue("SELECT n FROM t WHERE id = 99", "n"), QVariant(QString()));
    EXPECT_EQ(GetRecordCount("t"), 3);
    // The argument may be a table name or a whole SELECT with bound values. Of NULL, 2 and 3 only
    // 3 is greater than 2, since NULL fails the comparison.
    EXPECT_EQ(GetRecordCount("SELECT * FROM t WHERE n > ?1", {2}), 1);
    EXPECT_EQ(GetRecordCount("SELECT * FROM t WHERE n > 5"), 0);
    // A query that fails is no "not found": its error goes to the caller.
    EXPECT_THROW(GetFieldValue("SELECT n FROM t", "nosuch"), dao::DaoError);
    EXPECT_THROW(GetFieldValue("SELEKT", "n"), dao::DaoError);
    EXPECT_THROW(GetRecordCount("SELECT * FROM nosuch"), dao::DaoError);
    QString q = "Суп \"Лесной\" д'Артаньяна";
    // Apostrophes are doubled and double quotes left alone, so the result fits between single
    // quotes, and the query below reads back the original text.
    const QString quoted = SqlQuote(q);
    EXPECT_EQ(quoted, QString("Суп \"Лесной\" д''Артаньяна"));
    EXPECT_EQ(Db->scalar("SELECT '" + quoted + "'").toString(), q);
    QString numbered = "Акт №5";
    // With true the text is cut at the character before №, in the argument itself as well. "Акт
    // №5" has № at index 4 and keeps three characters; "a№1" has it at index 1 and keeps none.
    EXPECT_EQ(SqlQuote(numbered, true), QString("Акт"));
    EXPECT_EQ(numbered, QString("Акт"));
    QString second = "a№1";
    EXPECT_EQ(SqlQuote(second, true), QString());
    CloseDatabase();
    EXPECT_FALSE(Db);
    // Closing twice is allowed, and with no database open GetRecordCount answers 0 instead of
    // throwing.
    CloseDatabase();
    EXPECT_EQ(GetRecordCount("t"), 0);
}

TEST(OpenDatabase, OpenAddsTheIndexesOfBalancesAndJournals) {
    test::FreshDatabase fresh;
    for (const auto& [table, index] : {std::pair{"expense", "id_storage"}, std::pair{"storage", "id_product"},
                                       std::pair{"receipt", "status_rdate"}})
        EXPECT_TRUE(fresh.db().hasIndex(table, index)) << table << "." << index;
    EXPECT_EQ(fresh.db().tableDef("receipt").indexes.back().fields, QString("+status;+rdate"));
    // The lines of a batch, as an older version indexed them, are indexed again with the columns
    // a balance reads.
    const auto batchIndex = [](dao::Database& db) {
        // Returns the columns of the index, or an empty string if the table lacks it, so that a
        // missing index fails the comparison too.
        for (const dao::IndexDef& i : db.tableDef("expense").indexes)
            if (i.name == "id_storage") return i.fields;
        return QString();
    };
    EXPECT_EQ(batchIndex(fresh.db()), QString("+id_storage;+id_expence_docum;+quantity"));
    // The file stores an index under table#index, and the # makes the quotes necessary. The
    // replacement keeps the name but covers one column, so a check by name alone would take it for
    // current.
    fresh.db().execute("DROP INDEX \"expense#id_storage\"");
    fresh.db().execute("CREATE INDEX \"expense#id_storage\" ON expense (id_storage)");
    // The fixture's own connection must go first, as the open needs the file to itself.
    CloseDatabase();
    ASSERT_TRUE(OpenOrCreateDatabase(fresh.path(), 0));
    auto db = dao::Database::open(fresh.path());
    EXPECT_EQ(batchIndex(*db), QString("+id_storage;+id_expence_docum;+quantity"));
}

// A file made by someone else runs none of its own code: its triggers are dropped before the
// open writes, the program's functions serve neither a trigger nor a view, and a version of any
// size compares.
TEST(OpenDatabase, AFileOfSomeoneElseRunsNoCodeOfItsOwn) {
    for (const test::HostileDatabase& h : test::kHostileDatabases) {
        SCOPED_TRACE(h.name);
        test::TempDir dir;
        const QString path = dir.file("trapev.mdb");
        ASSERT_TRUE(test::makeHostileDatabase(path, h.sql));
        test::messages().clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(OpenOrCreateDatabase(path, 0));
        // A generous limit: an open that got caught in long-running code from the file would fail
        // here.
        EXPECT_LT(clock.elapsed(), 10000);
        {
            auto db = dao::Database::open(path);
            EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'").toInt(), 0);
            if (QString(h.name).startsWith("view")) {
                // The view's column d cannot be computed, because the program's functions are
                // refused inside a view; the query throws instead of returning a value.
                EXPECT_THROW(db->scalar("SELECT d FROM v"), dao::DaoError);
            }
        }
        // The huge version counts as newer than the program, so this file alone brings up a
        // notice, and its stamp is not expected to become the current one.
        const bool newer = QString(h.name) == "inf-huge-version";
        EXPECT_EQ(test::messages().shown.size(), newer ? 1u : 0u);
        if (!newer) {
            EXPECT_EQ(stampOf(path), versionNumber(kAppMajor, kAppMinor, kAppRevision));
        }
    }
    // Evaluated at compile time, where signed overflow is an error, so this also shows that the
    // largest major number does not overflow. Negative parts count as 0.
    static_assert(versionNumber(9223372036854775807LL, 0, 0) > versionNumber(kAppMajor, kAppMinor, kAppRevision));
    static_assert(versionNumber(-1, -1, -1) == 0);
}
