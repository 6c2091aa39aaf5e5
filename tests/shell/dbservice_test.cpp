#include "shell/dbservice.h"

#include "database/access.h"
#include "shell/windows.h"
#include "shellfixture.h"
#include "shell/startupsettings.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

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
