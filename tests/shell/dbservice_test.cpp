#include "shell/dbservice.h"

#include "database/access.h"
#include "platform/files/dbfiles.h"
#include "platform/files/dblock.h"
#include "shell/startup.h"
#include "shell/windows.h"
#include "shellfixture.h"
#include "support/killedchild.h"
#include "shell/startupsettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <functional>
#include <iostream>
#include <vector>

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

qlonglong productCount(dao::Database& db) { return db.scalar("SELECT count(*) FROM products").toLongLong(); }

// A child window that does something as it is closed: the moment the current file has just
// been given up, where a test makes the next step fail.
class WindowClosedFirst : public QWidget, public shell::ChildWindow {
public:
    explicit WindowClosedFirst(std::function<void()> onClose)
        : ChildWindow(shell::WindowKind::ListWindow, 0), onClose_(std::move(onClose)) {}
    QWidget* widget() override { return this; }

protected:
    void closeEvent(QCloseEvent* e) override {
        onClose_();
        e->accept();
    }

private:
    std::function<void()> onClose_;
};

class DatabaseService : public ::testing::Test {
protected:
    void SetUp() override {
        shell::changeSettings([&](shell::StartupSettings& s) {
            s.DbPath = db.path();
            s.DbOpened = true;
        });
        db.db().execute("INSERT INTO products (pname) VALUES ('Морковь'), ('Свекла')");
    }
    void TearDown() override { shell::SetDatabaseFileChooser({}); }

    shelltest::ProgramFolder folder;
    test::FreshDatabase db;
    test::TempDir drive;
};

TEST_F(DatabaseService, ACopyOpensAndHoldsTheSameRows) {
    const QString target = drive.file("копия.mdb");
    ASSERT_TRUE(shell::SaveDatabaseCopy(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".part"));
    auto copy = dao::Database::open(target);
    EXPECT_EQ(productCount(*copy), 2);
    EXPECT_EQ(productCount(*database::Db), 2);  // the open database stays in use
    EXPECT_EQ(database::Db->path(), db.path());
    EXPECT_FALSE(shell::SaveDatabaseCopy(db.path()));  // never over the open file itself
}

TEST_F(DatabaseService, RestoreReplacesTheOpenDatabaseByTheCopy) {
    ASSERT_TRUE(shell::SaveDatabaseCopy(shell::DriveCopyPath(drive.path())));
    database::Db->execute("DELETE FROM products");
    ASSERT_TRUE(shell::RestoreDatabaseFrom(shell::DriveCopyPath(drive.path())));
    ASSERT_TRUE(database::Db);
    EXPECT_EQ(database::Db->path(), db.path());
    EXPECT_EQ(productCount(*database::Db), 2);
    EXPECT_FALSE(QFileInfo::exists(db.path() + ".previous"));
    EXPECT_FALSE(QFileInfo::exists(db.path() + ".restore"));
}

TEST_F(DatabaseService, AFailedRestoreKeepsTheCurrentFile) {
    const QString broken = drive.file("trapev.mdb");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("это не база данных");
    file.close();
    EXPECT_FALSE(shell::RestoreDatabaseFrom(broken));
    ASSERT_TRUE(database::Db);
    EXPECT_EQ(database::Db->path(), db.path());
    EXPECT_EQ(productCount(*database::Db), 2);
    EXPECT_FALSE(test::messages().shown.empty());
    EXPECT_FALSE(QFileInfo::exists(db.path() + ".restore"));
}

TEST_F(DatabaseService, OpeningAnotherFileClosesTheWindowsAndAFailureKeepsTheCurrent) {
    const QString other = drive.file("другая.mdb");
    ASSERT_TRUE(shell::SaveDatabaseCopy(other));
    EXPECT_FALSE(shell::SwitchToDatabase(drive.file("нет.mdb")));
    EXPECT_EQ(database::Db->path(), db.path());
    shell::ShowListWindow(10, false);
    ASSERT_EQ(shell::LoadedWindows().size(), 1u);
    shell::SetDatabaseFileChooser([&](bool save, const QString&) { return save ? QString() : other; });
    shell::mnuFileOpen_Click();
    shelltest::flushDeletes();
    EXPECT_TRUE(shell::LoadedWindows().empty());
    EXPECT_EQ(database::Db->path(), other);
    EXPECT_EQ(shell::settings().DbPath, other);
    EXPECT_EQ(settings::GetSetting("User", "DB"), other);
    EXPECT_EQ(productCount(*database::Db), 2);
}

TEST_F(DatabaseService, CreateRefusesAnExistingFileAndOpensANewOne) {
    EXPECT_FALSE(shell::CreateDatabaseAt(db.path()));
    EXPECT_EQ(database::Db->path(), db.path());
    const QString made = drive.file("новая.mdb");
    ASSERT_TRUE(shell::CreateDatabaseAt(made));
    EXPECT_EQ(database::Db->path(), made);
    EXPECT_EQ(productCount(*database::Db), 0);
}

TEST_F(DatabaseService, CompactCheckAndArchive) {
    EXPECT_TRUE(shell::CompactDatabase());
    EXPECT_TRUE(shell::CheckDatabase());
    const QString archived = shell::ArchiveDatabase();
    ASSERT_FALSE(archived.isEmpty());
    EXPECT_EQ(QFileInfo(archived).absolutePath(), QDir(folder.path()).filePath("Архив"));
    EXPECT_EQ(productCount(*dao::Database::open(archived)), 2);
    EXPECT_NE(shell::ArchiveDatabase(), archived);  // a second archive never overwrites the first
}

TEST_F(DatabaseService, ANewDatabaseCarriesTheBalancesAsExecutedBatches) {
    dao::Database& d = db.db();
    d.execute("INSERT INTO receipt (id, rdate, status) VALUES (1, '2024-01-10', -1)");
    d.execute("INSERT INTO storage (id, id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS) VALUES "
              "(1, 1, 10, 1, 50, 1, 0, 1), (2, 2, 5, 1, 20, 1, 0, 1)");
    d.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2024-01-12', -1)");
    d.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (1, 4, 1), (2, 5, 1)");
    const QString target = drive.file("2025.mdb");
    ASSERT_TRUE(shell::GoOverToNewDatabase(target, QDate(2025, 1, 1)));
    dao::Database& n = *database::Db;
    EXPECT_EQ(n.path(), target);
    EXPECT_EQ(productCount(n), 2);
    EXPECT_EQ(n.scalar("SELECT count(*) FROM receipt").toInt(), 0);
    EXPECT_EQ(n.scalar("SELECT count(*) FROM expense").toInt(), 0);
    auto rs = n.openRecordset("SELECT id_product, quantity, status, id_receipt, rddate, cost FROM storage");
    ASSERT_EQ(rs->recordCount(), 1);  // the batch spent to nothing is left behind
    EXPECT_EQ(rs->value("id_product").toInt(), 1);
    EXPECT_DOUBLE_EQ(rs->value("quantity").toDouble(), 6);
    EXPECT_EQ(rs->value("status").toInt(), -1);
    EXPECT_TRUE(rs->value("id_receipt").isNull());
    EXPECT_EQ(dao::toDate(rs->value("rddate")), QDate(2025, 1, 1));
    auto old = dao::Database::open(db.path());
    EXPECT_EQ(old->scalar("SELECT count(*) FROM storage").toInt(), 2);  // the old file is untouched
}

}  // namespace

TEST_F(DatabaseService, AFailureAfterTheCurrentFileIsClosedReopensIt) {
    const QString other = drive.file("другая.mdb");
    ASSERT_TRUE(shell::SaveDatabaseCopy(other));
    ASSERT_TRUE(shell::SaveDatabaseCopy(shell::DriveCopyPath(drive.path())));
    database::Db->execute("INSERT INTO products (pname) VALUES ('Лук')");
    // Another program takes the new file once the windows are closed, so it cannot be opened.
    struct Case {
        const char* what;
        std::function<bool()> run;
        QString heldFile;
    };
    const Case cases[] = {
        {"opening another file", [&] { return shell::SwitchToDatabase(other); }, other},
        {"restoring from a copy", [&] { return shell::RestoreDatabaseFrom(shell::DriveCopyPath(drive.path())); },
         db.path() + ".restore"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<dao::Database> holder;
        new WindowClosedFirst([&] { holder = dao::Database::open(c.heldFile); });
        test::messages().clear();
        EXPECT_FALSE(c.run()) << c.what;
        holder.reset();
        ASSERT_TRUE(database::Db) << c.what;
        EXPECT_EQ(database::Db->path(), db.path()) << c.what;
        EXPECT_EQ(productCount(*database::Db), 3) << c.what;
        EXPECT_EQ(shell::settings().DbPath, db.path()) << c.what;
        EXPECT_FALSE(test::messages().shown.empty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(db.path() + ".previous")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(db.path() + ".restore")) << c.what;
    }
}

TEST_F(DatabaseService, TheDatabaseAttachedToALetterLeavesTheWorkFolderAfterIt) {
    const QString copy = QDir(files::tempFolder()).filePath(QFileInfo(db.path()).fileName());
    for (const int answer : {QDialog::Rejected, QDialog::Accepted}) {
        bool attached = false;
        test::onNextDialog([&](QDialog&) {
            attached = QFileInfo::exists(copy);
            return answer;
        });
        shell::СоздатьПисьмо();
        EXPECT_TRUE(attached) << answer;
        EXPECT_FALSE(QFileInfo::exists(copy)) << answer;
        EXPECT_FALSE(QFileInfo::exists(copy + "-wal")) << answer;
    }
}

// --- restoring from a copy, creating a file, and what a failed copy says ---

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder as this thread sees it from now on: a mount of the test's own over it, in a mount
// namespace of the test's own, so that nothing outside the test sees it. Root ignores the
// permissions of files and folders, so a medium that may not be written is only made so.
bool mountOver(const QString& folder, const char* type, unsigned long flags, const char* options) {
    static const bool ownNamespace =
        geteuid() == 0 && unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!ownNamespace) return false;
    const QByteArray path = QFile::encodeName(folder);
    if (flags & MS_BIND) {
        return mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    return mount(type, path.constData(), type, flags, options) == 0;
}

// Makes the folder and its files read-only for this process: a read-only bind mount for root,
// the permissions for anyone else. False when the folder can still be written.
bool makeReadOnly(const QString& folder) {
    if (!mountOver(folder, nullptr, MS_BIND, nullptr)) {
        for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::setPermissions(QDir(folder).filePath(name), QFile::ReadOwner);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    QFile probe(QDir(folder).filePath("проба"));
    const bool writable = probe.open(QIODevice::WriteOnly);
    if (writable) probe.remove();
    return !writable;
}

void makeWritableAgain(const QString& folder) {
    umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A database of another program, written as a copy is: one file, no log.
void writeForeignDatabase(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

void spoilPages(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 from = f.size() / 4;
    f.seek(from);
    f.write(QByteArray(f.size() / 2 - from, char(0xA5)));
}

enum class CopyKind { Good, ReadOnly, Foreign, ViewForTable, Damaged };

struct RestoreCase {
    const char* name;
    CopyKind kind;
    bool restored;
    const char* says;  // part of the last message, after the copy's name
};

const RestoreCase kRestoreCases[] = {
    {"a good copy", CopyKind::Good, true, "База данных восстановлена из копии "},
    {"a copy on a medium that may not be written", CopyKind::ReadOnly, true, "База данных восстановлена из копии "},
    {"a database of another program", CopyKind::Foreign, false, "не является базой данных программы"},
    {"a view in place of a table", CopyKind::ViewForTable, false, "Возникли непредвиденные ошибки при проверке"},
    {"a damaged copy", CopyKind::Damaged, false, "или поврежден"},
};

}  // namespace

TEST_F(DatabaseService, RestoringReadsTheCopyOnlyAndNamesItInEveryMessage) {
    for (const RestoreCase& c : kRestoreCases) {
        SCOPED_TRACE(c.name);
        const QString medium = drive.file(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(medium));
        const QString source = QDir(medium).filePath("trapev.mdb");
        if (c.kind == CopyKind::Foreign) {
            writeForeignDatabase(source, "CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('чужая');");
        } else {
            ASSERT_TRUE(shell::SaveDatabaseCopy(source));
        }
        if (c.kind == CopyKind::ViewForTable) writeForeignDatabase(source, "DROP TABLE products; CREATE VIEW products AS SELECT 1 AS id;");
        if (c.kind == CopyKind::Damaged) spoilPages(source);
        if (c.kind == CopyKind::ReadOnly && !makeReadOnly(medium))
            std::cout << "[ note ] the folder of the copy could not be made read-only here; checked as a writable one\n";
        const QByteArray before = bytesOf(source);
        database::Db->execute("INSERT INTO products (pname) VALUES ('Лук')");
        test::messages().clear();

        EXPECT_EQ(shell::RestoreDatabaseFrom(source), c.restored);

        ASSERT_TRUE(database::Db);
        EXPECT_EQ(database::Db->path(), db.path());
        EXPECT_EQ(productCount(*database::Db), c.restored ? 2 : 3);
        EXPECT_EQ(bytesOf(source), before);
        EXPECT_EQ(QDir(medium).entryList(QDir::Files | QDir::Hidden), QStringList{"trapev.mdb"});
        const QString said = test::messages().lastText();
        EXPECT_TRUE(said.contains(source)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_FALSE(said.contains(".restore")) << said.toStdString();
        EXPECT_FALSE(said.contains("восстановите базу данных из копии")) << said.toStdString();
        if (!c.restored) {
            EXPECT_TRUE(said.contains("Выберите другую копию")) << said.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(db.path() + ".restore"));
        if (c.kind == CopyKind::ReadOnly) makeWritableAgain(medium);
        database::Db->execute("DELETE FROM products WHERE pname = 'Лук'");
    }
}

namespace {

// The child stops for good at its second commit: inside the build of the new file, once its
// tables are made and while it is brought up to the program's structure.
constexpr int kStopAtCommit = 2;
int commitsSeen = 0;
int readyFd = -1;

int stopAtCommit(void*) {
    if (++commitsSeen == kStopAtCommit) {
        if (write(readyFd, "x", 1) == 1)
            for (;;) pause();
    }
    return 0;
}

int hookEveryConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, stopAtCommit, nullptr);
    return SQLITE_OK;
}

}  // namespace

TEST_F(DatabaseService, ACreationKilledHalfWayLeavesNothingAtThePathAndTheNextTryMakesIt) {
    const QString path = drive.file("новая.mdb");
    const QString building = drive.file(".новая.mdb.creating");
    const bool killed = test::killedWhenReady([&](int ready) {
        readyFd = ready;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&hookEveryConnection));
        shell::CreateDatabaseAt(path);
    });
    ASSERT_TRUE(killed) << "the creation ended before it was killed";
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(building));  // killed inside the build

    test::messages().clear();
    ASSERT_TRUE(shell::CreateDatabaseAt(path)) << test::messages().lastText().toStdString();
    EXPECT_EQ(database::Db->path(), path);
    EXPECT_EQ(productCount(*database::Db), 0);
    for (const char* tail : {"", "-wal", "-shm", "-journal"}) EXPECT_FALSE(QFileInfo::exists(building + tail)) << tail;
}

TEST_F(DatabaseService, ACopyThatCannotBeWrittenIsToldInRussian) {
    struct Case {
        const char* what;
        QString target;
        const char* reason;
    };
    const QString full = drive.file("полный");
    ASSERT_TRUE(QDir().mkpath(full));
    const bool fullDisk = mountOver(full, "tmpfs", 0, "size=16k");
    const std::vector<Case> cases = {
        {"a folder that is not there", drive.file("нет/копия.mdb"), "файл не удается создать"},
        {"a full disk", QDir(full).filePath("копия.mdb"), "на диске нет места"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (QString(c.what) == "a full disk" && !fullDisk) {
            std::cout << "[ note ] no small disk could be mounted here; the full disk is not checked\n";
            continue;
        }
        test::messages().clear();
        EXPECT_FALSE(shell::SaveDatabaseCopy(c.target));
        const QString said = test::messages().lastText();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Не удалось записать копию базы данных в файл %1: %2").arg(c.target, c.reason)))
            << said.toStdString();
        // The engine's words come last, in brackets, for technical support only.
        QString words = said.left(said.lastIndexOf('('));
        EXPECT_FALSE(words.remove(c.target).contains(QRegularExpression("[A-Za-z]"))) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.target));
        EXPECT_FALSE(QFileInfo::exists(c.target + ".part"));
    }
    if (fullDisk) umount2(QFile::encodeName(full).constData(), MNT_DETACH);
}

// --- a restore stopped half-way, and a copy with no room for it ---

namespace {

// What a stopped restore, creation or copy leaves beside the database.
QStringList leftoversBeside(const QString& database) {
    const QFileInfo file(database);
    QStringList found;
    for (const QString& name : file.dir().entryList(QDir::Files | QDir::Hidden))
        for (const char* mark : {".restore", ".previous", ".creating", ".part"})
            if (name.contains(QLatin1String(mark))) found << name;
    return found;
}

bool askedAnything() {
    for (const ui::Message& m : test::messages().shown)
        if (m.buttons != ui::OkOnly) return true;
    return false;
}

}  // namespace

TEST_F(DatabaseService, ARestoreKilledAtAnyStepLeavesADatabaseTheNextStartOpens) {
    const QString source = shell::DriveCopyPath(drive.path());
    ASSERT_TRUE(shell::SaveDatabaseCopy(source));  // two products; the database in use gets a third
    ASSERT_TRUE(shell::RememberDatabasePath(db.path()));
    struct Case {
        const char* when;
        shell::RestoreStep step;
        qlonglong products;  // 3: the database that was in use, 2: the copy
    };
    const Case cases[] = {
        {"before the file in use is touched", shell::RestoreStep::Staged, 3},
        {"between keeping the file in use and the rename", shell::RestoreStep::Kept, 3},
        {"after the rename", shell::RestoreStep::Replaced, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        database::Db->execute("DELETE FROM products WHERE pname = 'Лук'");
        database::Db->execute("INSERT INTO products (pname) VALUES ('Лук')");
        database::CloseDatabase();
        const bool killed = test::killedWhenReady([&](int ready) {
            database::Db = dao::Database::open(db.path());
            shell::SetRestoreStepHook([&](shell::RestoreStep step) {
                if (step == c.step && write(ready, "x", 1) == 1)
                    for (;;) pause();
            });
            shell::RestoreDatabaseFrom(source);
        });
        ASSERT_TRUE(killed) << "the restore ended before it was killed";

        test::messages().clear();
        ASSERT_TRUE(shell::OpenStartupDatabase()) << test::messages().lastText().toStdString();
        EXPECT_EQ(database::Db->path(), db.path());
        EXPECT_EQ(productCount(*database::Db), c.products);
        EXPECT_FALSE(askedAnything()) << test::messages().lastText().toStdString();
        EXPECT_TRUE(leftoversBeside(db.path()).isEmpty()) << leftoversBeside(db.path()).join(' ').toStdString();
    }
}

// A restore that renamed the file in use aside and was stopped before putting the copy in its
// place: no file at the path, the file in use under its second name, the staged copy beside it.
TEST_F(DatabaseService, TheStartPutsBackTheFileARestoreStoppedBetweenTwoRenamesHadSetAside) {
    const QString source = shell::DriveCopyPath(drive.path());
    ASSERT_TRUE(shell::SaveDatabaseCopy(source));
    database::Db->execute("INSERT INTO products (pname) VALUES ('Лук')");
    ASSERT_TRUE(shell::RememberDatabasePath(db.path()));
    database::CloseDatabase();
    ASSERT_TRUE(QFile::rename(db.path(), db.path() + ".previous"));
    ASSERT_TRUE(QFile::copy(source, db.path() + ".restore"));
    for (const QString& leftover : {db.path() + ".part", files::BuildingPath(db.path())}) QFile(leftover).open(QIODevice::WriteOnly);

    test::messages().clear();
    ASSERT_TRUE(shell::OpenStartupDatabase()) << test::messages().lastText().toStdString();
    EXPECT_EQ(productCount(*database::Db), 3);
    EXPECT_FALSE(askedAnything());
    ASSERT_FALSE(test::messages().shown.empty());
    const QString said = test::messages().shown.front().text;
    EXPECT_TRUE(said.contains("было прервано") && said.contains(db.path())) << said.toStdString();
    EXPECT_TRUE(leftoversBeside(db.path()).isEmpty()) << leftoversBeside(db.path()).join(' ').toStdString();
}

TEST_F(DatabaseService, ACopyWithNoRoomBesideTheDatabaseSaysSoAndChangesNothing) {
    const QString small = drive.file("маленький диск");
    ASSERT_TRUE(QDir().mkpath(small));
    const qint64 databaseSize = QFileInfo(db.path()).size();
    if (!mountOver(small, "tmpfs", 0, QByteArray("size=" + QByteArray::number(databaseSize * 2 + 128 * 1024)).constData()))
        GTEST_SKIP() << "no small disk could be mounted here";
    const QString current = QDir(small).filePath("trapev.mdb");
    ASSERT_TRUE(shell::SaveDatabaseCopy(current));
    // The copy is larger than the room left on the small disk.
    const QString source = shell::DriveCopyPath(drive.path());
    ASSERT_TRUE(shell::SaveDatabaseCopy(source));
    dao::Database::open(source)->execute("INSERT INTO products (pname) VALUES (?1)",
                                         {QString(QLatin1Char('x')).repeated(int(databaseSize * 2))});
    const QByteArray sourceBytes = bytesOf(source);
    ASSERT_TRUE(shell::SwitchToDatabase(current)) << test::messages().lastText().toStdString();

    test::messages().clear();
    EXPECT_FALSE(shell::RestoreDatabaseFrom(source));
    const QString said = test::messages().lastText();
    EXPECT_TRUE(said.contains("папка базы данных " + small + " заполнена")) << said.toStdString();
    EXPECT_TRUE(said.contains(QRegularExpression("нужно \\d+(,\\d)? [КМ]Б свободного места"))) << said.toStdString();
    EXPECT_TRUE(said.contains("Текущая база данных не изменена")) << said.toStdString();
    EXPECT_FALSE(said.contains("Unknown")) << said.toStdString();
    ASSERT_TRUE(database::Db);
    EXPECT_EQ(database::Db->path(), current);
    EXPECT_EQ(productCount(*database::Db), 2);
    EXPECT_EQ(bytesOf(source), sourceBytes);
    EXPECT_TRUE(leftoversBeside(current).isEmpty()) << leftoversBeside(current).join(' ').toStdString();
    database::CloseDatabase();
    umount2(QFile::encodeName(small).constData(), MNT_DETACH);
}

// --- a second start of the program, in a process of its own ---

namespace {

// The folder of the program a second start is made on; the second start is this test program
// started again on the one test below.
constexpr char kSecondStartFolder[] = "TRAPEVIK_TEST_SECOND_START";
const QString kOpened = QStringLiteral("second start: opened");
const QString kRefused = QStringLiteral("second start: refused");
const QString kSaid = QStringLiteral("second start said: ");
const QString kSecondStartRow = QStringLiteral("Вторая программа");

struct SecondStart {
    bool ran = false;       // the process ended and printed its outcome
    bool opened = false;    // it opened the database (and wrote a row into it)
    bool endedWell = false;  // it ended by itself with the code 0
    QString said;           // every message it showed, one a line
};

// Whose the second start is. Another account: run by root, the user "nobody"; run by another
// user, that user, with the right to write the lock file taken from everyone (the rights another
// account's lock file leaves to this one).
enum class Account { Same, Other };

const QStringList kAsNobody = {QStringLiteral("--reuid=%1").arg(test::kNobody), QStringLiteral("--regid=%1").arg(test::kNobody),
                               QStringLiteral("--clear-groups")};

SecondStart startSecondProgram(const QString& programFolder, Account account = Account::Same) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSecondStartFolder), programFolder);
    child.setProcessEnvironment(environment);
    QStringList arguments = {QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=SecondStart.OnTheFolderItIsGiven")};
    const bool asNobody = account == Account::Other && geteuid() == 0;
    if (asNobody) arguments = kAsNobody + arguments;
    child.start(asNobody ? QStringLiteral("setpriv") : arguments.takeFirst(), arguments);
    SecondStart result;
    if (!child.waitForFinished(120000)) return result;
    result.endedWell = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line == kOpened || line == kRefused) result.ran = true;
        if (line == kOpened) result.opened = true;
        if (line.startsWith(kSaid)) result.said += line.mid(kSaid.size()) + QLatin1Char('\n');
    }
    return result;
}

}  // namespace

// Run by the tests below only: starts as the program starts on the folder it is given, and
// writes a row into the database when the start opened it.
TEST(SecondStart, OnTheFolderItIsGiven) {
    const QString folder = qEnvironmentVariable(kSecondStartFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "started by the tests of a second start only";
    files::setProgramFolder(folder);
    settings::setFilePath(QDir(folder).filePath("trapevik.ini"));
    shell::ReadStartupSettings({});
    const bool opened = shell::OpenStartupDatabase();
    if (opened) database::Db->execute("INSERT INTO products (pname) VALUES (?1)", {kSecondStartRow});
    database::CloseDatabase();
    for (const ui::Message& m : test::messages().shown)
        std::cout << kSaid.toStdString() << QString(m.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString() << '\n';
    std::cout << (opened ? kOpened : kRefused).toStdString() << std::endl;
}

namespace {

qlonglong secondStartRows(dao::Database& d) {
    return d.scalar("SELECT count(*) FROM products WHERE pname = ?1", {kSecondStartRow}).toLongLong();
}

}  // namespace

// Folders both accounts work in, and a lock file of the first program that the second account
// may only read, as a lock file made under the usual mask of rights is for another account.
void shareWithAnotherAccount(const QStringList& folders, const QString& database) {
    for (const QString& folder : folders) ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7777)));
    ASSERT_TRUE(QFile::setPermissions(files::LockPath(database), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

const Account kAccounts[] = {Account::Same, Account::Other};

TEST_F(DatabaseService, ASecondStartAtEveryStepOfARestoreIsToldTheDatabaseIsInUseAndChangesNothing) {
    const QString source = shell::DriveCopyPath(drive.path());
    ASSERT_TRUE(shell::SaveDatabaseCopy(source));  // two products; the database in use gets a third
    ASSERT_TRUE(shell::RememberDatabasePath(db.path()));
    ASSERT_TRUE(shell::HoldDatabase(db.path()));  // as the start of the first program does
    shareWithAnotherAccount({folder.path(), QFileInfo(db.path()).absolutePath()}, db.path());
    const QString inUse = "Для открытия базы данных: " + db.path() + " требуется монопольный доступ";

    for (const Account account : kAccounts) {
        SecondStart whileWorking = startSecondProgram(folder.path(), account);
        ASSERT_TRUE(whileWorking.ran);
        EXPECT_FALSE(whileWorking.opened);
        EXPECT_TRUE(whileWorking.said.startsWith(inUse)) << whileWorking.said.toStdString();
    }

    struct Case {
        const char* when;
        shell::RestoreStep step;
        QStringList besideThen;  // what the restore has made beside the database at that step
    };
    const Case cases[] = {
        {"the copy staged and checked", shell::RestoreStep::Staged, {".restore"}},
        {"the file in use kept under a second name", shell::RestoreStep::Kept, {".restore", ".previous"}},
        {"the copy put in its place", shell::RestoreStep::Replaced, {".previous"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        database::Db->execute("INSERT INTO products (pname) VALUES ('Лук')");
        std::vector<SecondStart> seconds;
        QStringList keptBeside;
        shell::SetRestoreStepHook([&](shell::RestoreStep step) {
            if (step != c.step) return;
            for (const Account account : kAccounts) seconds.push_back(startSecondProgram(folder.path(), account));
            for (const QString& mark : c.besideThen)
                if (QFileInfo::exists(db.path() + mark)) keptBeside << mark;
        });
        test::messages().clear();
        const bool restored = shell::RestoreDatabaseFrom(source);
        shell::SetRestoreStepHook({});

        EXPECT_TRUE(restored) << test::messages().lastText().toStdString();
        ASSERT_EQ(seconds.size(), std::size(kAccounts));
        for (const SecondStart& second : seconds) {
            ASSERT_TRUE(second.ran);
            EXPECT_FALSE(second.opened);
            EXPECT_TRUE(second.said.startsWith(inUse)) << second.said.toStdString();
            EXPECT_EQ(second.said.count(QLatin1Char('\n')), 1) << second.said.toStdString();
        }
        EXPECT_EQ(keptBeside.join(QLatin1Char(' ')).toStdString(), c.besideThen.join(QLatin1Char(' ')).toStdString());
        ASSERT_TRUE(database::Db);
        EXPECT_EQ(productCount(*database::Db), 2);
        EXPECT_EQ(database::Db->scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(secondStartRows(*database::Db), 0);
        EXPECT_TRUE(leftoversBeside(db.path()).isEmpty()) << leftoversBeside(db.path()).join(' ').toStdString();
    }

    // A lock file the second account may not even read: whether the database is in use cannot
    // be checked, and the second start says so and opens nothing.
    ASSERT_TRUE(QFile::setPermissions(files::LockPath(db.path()), {}));
    const SecondStart unchecked = startSecondProgram(folder.path(), Account::Other);
    ASSERT_TRUE(unchecked.ran);
    EXPECT_FALSE(unchecked.opened);
    EXPECT_TRUE(unchecked.said.startsWith("Не удалось проверить, не работает ли с базой данных " + db.path() +
                                          " другая программа: файл " + files::LockPath(db.path())))
        << unchecked.said.toStdString();

    // Once the first program has let the database go, the second start opens it: the refusals
    // above were the hold's.
    database::CloseDatabase();
    shell::ReleaseDatabase();
    const SecondStart afterwards = startSecondProgram(folder.path());
    EXPECT_TRUE(afterwards.opened) << afterwards.said.toStdString();
    EXPECT_EQ(secondStartRows(*dao::Database::open(db.path())), 1);
}

// A program that opens, uses and closes a database whose name holds any character a file name
// may hold ends well, with its lock file gone: its hold is let go at its end, whichever way it
// ends.
TEST_F(DatabaseService, AProgramOnADatabaseOfAnyNameEndsWellAndTakesItsLockFileAlong) {
    for (const char* name : {"ab:c.mdb", "12:61", "база: №1 (копия) 'к' \"д\" %1 #&;$ [x] *?.mdb", "a\\b:.mdb", ":", ":начало.mdb"}) {
        SCOPED_TRACE(name);
        const QString path = files::PathIn(folder.path(), QString::fromUtf8(name));
        ASSERT_TRUE(shell::SaveDatabaseCopy(path));
        ASSERT_TRUE(shell::RememberDatabasePath(path));
        const SecondStart program = startSecondProgram(folder.path());
        EXPECT_TRUE(program.opened) << program.said.toStdString();
        EXPECT_TRUE(program.endedWell);
        EXPECT_FALSE(QFileInfo::exists(files::LockPath(path)));
        EXPECT_EQ(secondStartRows(*dao::Database::open(path)), 1);
    }
}

// A database reached through a link: the restore writes the file the link names and leaves the
// link; the hold is one for both spellings; a copy saved to a link writes the linked file, and
// one to a link to the open database is refused.
TEST_F(DatabaseService, ThroughALinkTheRealDatabaseIsRestoredHeldAndCopied) {
    const QString link = drive.file("ссылка на базу.mdb");
    ASSERT_TRUE(QFile::link(db.path(), link));
    shell::changeSettings([&](shell::StartupSettings& s) { s.DbPath = link; });
    ASSERT_TRUE(shell::HoldDatabase(link));
    EXPECT_TRUE(shell::HoldDatabase(db.path()));  // held already
    EXPECT_EQ(files::DatabaseLock(db.path()).state(), files::DatabaseLock::State::Busy);

    const QString source = drive.file("копия.mdb");
    ASSERT_TRUE(shell::SaveDatabaseCopy(source));
    database::Db->execute("DELETE FROM products");
    ASSERT_TRUE(shell::RestoreDatabaseFrom(source)) << test::messages().lastText().toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), db.path());
    EXPECT_EQ(productCount(*database::Db), 2);
    EXPECT_EQ(shell::settings().DbPath, link);
    for (const QString& beside : {db.path(), link})
        EXPECT_TRUE(leftoversBeside(beside).isEmpty()) << leftoversBeside(beside).join(' ').toStdString();
    database::CloseDatabase();
    EXPECT_EQ(productCount(*dao::Database::open(db.path())), 2);
    ASSERT_TRUE(shell::SwitchToDatabase(link));

    const QString copyLink = drive.file("ссылка на копию.mdb");
    ASSERT_TRUE(QFile::link(source, copyLink));
    database::Db->execute("INSERT INTO products (pname) VALUES ('Лук')");
    ASSERT_TRUE(shell::SaveDatabaseCopy(copyLink));
    EXPECT_TRUE(QFileInfo(copyLink).isSymLink());
    EXPECT_EQ(productCount(*dao::Database::open(source)), 3);
    const QString openLink = drive.file("ссылка на открытую.mdb");
    ASSERT_TRUE(QFile::link(db.path(), openLink));
    test::messages().clear();
    EXPECT_FALSE(shell::SaveDatabaseCopy(openLink));
    EXPECT_TRUE(test::messages().lastText().startsWith("База данных уже находится в файле")) << test::messages().lastText().toStdString();
}

// The file a restore kept aside goes only when the database at the path opens; otherwise the
// start keeps it and names both files.
TEST_F(DatabaseService, TheStartRemovesTheFileARestoreKeptAsideOnlyBesideADatabaseThatOpens) {
    ASSERT_TRUE(shell::RememberDatabasePath(db.path()));
    const QString previous = db.path() + ".previous";
    database::Db->execute("INSERT INTO products (pname) VALUES ('Лук')");  // three products, kept aside below
    database::CloseDatabase();
    ASSERT_TRUE(QFile::copy(db.path(), previous));
    struct Case {
        const char* what;
        std::function<void()> atPath;
        bool opens;
    };
    const Case cases[] = {
        {"an empty file", [&] { QFile(db.path()).open(QIODevice::WriteOnly | QIODevice::Truncate); }, false},
        {"a file of another program", [&] { writeForeignDatabase(db.path(), "CREATE TABLE notes (x TEXT);"); }, false},
        {"a good database", [&] { ASSERT_TRUE(QFile::copy(previous, db.path())); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::RemoveDatabaseFiles(db.path());
        c.atPath();
        test::messages().clear();
        EXPECT_EQ(shell::OpenStartupDatabase(), c.opens) << test::messages().lastText().toStdString();
        database::CloseDatabase();
        EXPECT_EQ(QFileInfo::exists(previous), !c.opens);
        if (c.opens) continue;
        ASSERT_FALSE(test::messages().shown.empty());
        const QString said = test::messages().shown.front().text;
        EXPECT_TRUE(said.contains(db.path() + " сохранен файл " + previous)) << said.toStdString();
        EXPECT_TRUE(said.contains("переименуйте файл " + previous + " в " + db.path())) << said.toStdString();
        EXPECT_EQ(productCount(*dao::Database::open(previous)), 3);
    }
}

// A restore whose copy cannot be opened once in place, and whose file in use cannot go back:
// the user is told to rename the file kept aside; a start made first keeps it.
TEST_F(DatabaseService, TheFileARestoreToldTheUserToRenameOutlivesTheNextStart) {
    const QString source = shell::DriveCopyPath(drive.path());
    ASSERT_TRUE(shell::SaveDatabaseCopy(source));
    ASSERT_TRUE(shell::RememberDatabasePath(db.path()));
    database::Db->execute("INSERT INTO products (pname) VALUES ('Лук')");
    const QString previous = db.path() + ".previous";
    // A folder takes the database's place as the copy arrives: nothing opens there, and nothing
    // can be renamed over it.
    shell::SetRestoreStepHook([&](shell::RestoreStep step) {
        if (step != shell::RestoreStep::Replaced) return;
        QFile::remove(db.path());
        QDir().mkpath(db.path());
    });
    test::messages().clear();
    EXPECT_FALSE(shell::RestoreDatabaseFrom(source));
    shell::SetRestoreStepHook({});
    EXPECT_TRUE(test::messages().lastText().contains("Она сохранена в файле " + previous + ": закройте программу и переименуйте его"))
        << test::messages().lastText().toStdString();

    test::messages().clear();
    EXPECT_FALSE(shell::OpenStartupDatabase());
    ASSERT_TRUE(QFileInfo(previous).isFile());
    EXPECT_EQ(productCount(*dao::Database::open(previous)), 3);
    ASSERT_FALSE(test::messages().shown.empty());
    EXPECT_TRUE(test::messages().shown.front().text.contains("переименуйте файл " + previous + " в " + db.path()))
        << test::messages().shown.front().text.toStdString();

    // Renamed as told, it is the database of the next start.
    ASSERT_TRUE(QDir(db.path()).removeRecursively());
    ASSERT_TRUE(QFile::rename(previous, db.path()));
    ASSERT_TRUE(shell::OpenStartupDatabase()) << test::messages().lastText().toStdString();
    EXPECT_EQ(productCount(*database::Db), 3);
}
