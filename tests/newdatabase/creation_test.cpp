/*
 * Creates sample databases as real files in a temporary program folder, then checks the database,
 * the folder and the messages left behind. The Creation fixture feeds the creator through its
 * seams: scripted answers replace the questionnaire and a counting object replaces the progress
 * window, and tests change these before they call it. The open result is shared through
 * database::Db, which the count helper reads, so tests close it before they make another file or
 * look at this one from outside. The FillProgress tests at the end drive the progress window
 * alone, with no database.
 */
#include "fixture.h"

#include "database/access.h"
#include "database/opendb.h"
#include "newdatabase/creation.h"
#include "newdatabase/fillprogress.h"
#include "platform/settings/settings.h"
#include "samples.h"
#include "shell/sampledb.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QRegularExpression>

namespace {

using newdatabase::CreateSampleDatabase;
using newdatabase::CreationSeams;
using newdatabase::NewDbAnswers;

// Answers as the user would give them, or an abandoned questionnaire.
struct ScriptedQuestionnaire : newdatabase::INewDbQuestionnaire {
    NewDbAnswers given;
    bool abandon = false;
    int asked = 0;
    // The return value reads the other way from what one may expect: true means the user gave up,
    // false that the answers hold. The call counter lets a test prove that the questions were
    // never reached.
    bool ask(NewDbAnswers& answers) override {
        ++asked;
        answers = given;
        return abandon;
    }
};

class Creation : public ::testing::Test {
protected:
    // The program folder is set first, so that samplesFolder() is asked with the temporary folder
    // already in place. The seams hold the addresses of fixture members, which live as long as the
    // test body.
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
        ASSERT_TRUE(samples::writeSamples(files::samplesFolder()));
        seams.questionnaire = &questionnaire;
        seams.progress = &progress;
    }
    // Runs before the fixture's members are destroyed, so the database is closed while dir still
    // exists. The empty paths keep this test's folder from carrying over into the next one.
    void TearDown() override {
        database::CloseDatabase();
        settings::setFilePath({});
        files::setProgramFolder({});
    }
    // Needs an open database, as Db is dereferenced unchecked. A NULL or non-numeric result also
    // reads as 0.
    qint64 count(const QString& sql) { return database::Db->scalar(sql).toLongLong(); }
    // The files of the program folder beside the samples, work folder and settings.
    QStringList databaseFiles() {
        // Without QDir::Dirs the subfolders are left out, the samples folder among them. Hidden
        // files are listed so that a leftover of that kind shows up too.
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll("trapevik.ini");
        return names;
    }
    // Qt lists hidden top-level widgets as well, so a bar that was hidden but not deleted still
    // counts as open.
    bool progressWindowOpen() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<newdatabase::FRMBar*>(w)) return true;
        return false;
    }

    test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QString path = dir.file("trapevik.mdb");
    ScriptedQuestionnaire questionnaire;
    test::CountingProgress progress;
    CreationSeams seams;
    bool documents = false;
};

TEST_F(Creation, TheSamplePackageGivesAReadyDatabase) {
    // Both passes use the same path, and the creator refuses a file that exists, so the previous
    // database is closed and removed first. The checks after the loop see the second database,
    // made with mode 1.
    for (const int week : {0, 1}) {
        database::CloseDatabase();
        QFile::remove(path);
        // Starts the count afresh, so that the advances checked below are those of the last run
        // and not the sum of two.
        progress = {};
        questionnaire.given.WorkingWeekMode = week;
        ASSERT_TRUE(CreateSampleDatabase(path, documents, seams));
        EXPECT_TRUE(documents);
        EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
        ASSERT_TRUE(database::Db);
        // Canonical paths resolve symbolic links, so a temporary folder reached through a link
        // still compares equal.
        EXPECT_EQ(QFileInfo(database::Db->path()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        // Mode 0 is stored as -1, the Access form of true, and mode 1 as 0. The column name begins
        // with a digit and so needs its quotes.
        EXPECT_EQ(count("SELECT \"5week\" FROM INF"), week == 0 ? -1 : 0);
    }
    EXPECT_EQ(database::Db->scalar("SELECT Naim FROM INF").toString(), "Vovodur edu №2");
    EXPECT_EQ(count("SELECT count(*) FROM USERS WHERE PSSW IS NULL AND MEMO IS NULL"), 2);
    EXPECT_EQ(count("SELECT ROLE FROM USERS WHERE NAIM = 'Оператор'"), 1);
    EXPECT_EQ(count("SELECT ROLE FROM USERS WHERE NAIM = 'Пользователь'"), 2);
    const char* const filled[] = {"products", "type_eating", "card_recipes", "plan_menu", "day_menu", "MENUTR_POINT",
                                  "storage", "expense", "supplier", "vitamin_report"};
    for (const char* table : filled) EXPECT_GT(count(QString("SELECT count(*) FROM %1").arg(table)), 0) << table;
    // The bar already stands on its first stage when it opens, so reaching the last takes one
    // advance fewer than there are stages.
    EXPECT_EQ(progress.advances, newdatabase::kFillStages - 1);
    EXPECT_EQ(progress.labels.front(), newdatabase::kFillWaitText);
    EXPECT_EQ(progress.labels.back(), newdatabase::kFillWaitText);

    // A second open brings the file up to the program's structure and keeps the samples.
    const qint64 products = count("SELECT count(*) FROM products");
    database::CloseDatabase();
    EXPECT_EQ(databaseFiles(), QStringList{"trapevik.mdb"});  // no journal, no file being built
    ASSERT_TRUE(database::OpenOrCreateDatabase(path, 0)) << test::messages().lastText().toStdString();
    // count() reads through Db, so the file is opened into it here, and TearDown closes it.
    database::Db = dao::Database::open(path);
    EXPECT_EQ(count("SELECT count(*) FROM products"), products);
    EXPECT_EQ(count("SELECT count(*) FROM spisanie_point"), 1);
}

// Every table with its fields (name, type, size, attributes) and indexes, in name order, so
// that two files compare whatever order their columns were added in.
QStringList schemaOf(dao::Database& db) {
    QStringList lines = test::schemaLines(db);
    lines.sort(Qt::CaseInsensitive);
    return lines;
}

qint64 stampedVersion(dao::Database& db) {
    // Packs the three parts into one number that can be compared: 2.5.17 gives 2 * 1000000 + 5 *
    // 1000 + 17 = 2005017. The parts stay apart only while the minor number and the revision are
    // below 1000.
    return db.scalar("SELECT appMajor * 1000000 + appMinor * 1000 + appRevision FROM INF").toLongLong();
}

// A new database, with the samples or empty, is already what a reopen would make of it: the
// upgrade's fields are there for the first automatic order, and it carries the program's version.
TEST_F(Creation, ANewDatabaseHasTheReopenedSchemaAndTheProgramsVersion) {
    // The second route goes through the shell, which makes an empty database as long as no creator
    // is installed.
    const struct {
        const char* name;
        std::function<bool(const QString&)> create;
    } routes[] = {
        {"the samples", [&](const QString& p) { return CreateSampleDatabase(p, documents, seams); }},
        {"empty", [&](const QString& p) { return shell::CreateSampleDatabase(p, documents); }},
    };
    const qint64 program = database::versionNumber(database::kAppMajor, database::kAppMinor, database::kAppRevision);
    for (const auto& route : routes) {
        const QString file = dir.file(QString("%1.mdb").arg(route.name));
        ASSERT_TRUE(route.create(file)) << route.name << test::messages().lastText().toStdString();
        database::CloseDatabase();
        auto created = dao::Database::open(file);
        // Read before the reopening below, which may alter the file; taken later, the comparison
        // would set the upgraded schema against itself.
        const QStringList fresh = schemaOf(*created);
        EXPECT_EQ(stampedVersion(*created), program) << route.name;
        // The anchor and the closing space match this one field whole, so a longer name such as
        // quantity10 would not pass for it.
        EXPECT_FALSE(fresh.filter(QRegularExpression("^order_point\\.quantity1 ", QRegularExpression::CaseInsensitiveOption))
                         .isEmpty())
            << route.name;
        // Lets go of this connection before the program opens the same file to upgrade it.
        created.reset();
        ASSERT_TRUE(database::OpenOrCreateDatabase(file, 0)) << route.name;
        auto reopened = dao::Database::open(file);
        EXPECT_EQ(schemaOf(*reopened), fresh) << route.name;
    }
}

TEST_F(Creation, WithoutTheProductsDocumentTheBarEndsShort) {
    QList<samples::PackageFile> files = samples::samplePackage();
    files.removeIf([](const samples::PackageFile& f) { return f.name.startsWith("Продукты"); });
    // Overwrites the package that SetUp wrote, now without the documents whose names begin with
    // the removed prefix.
    ASSERT_TRUE(samples::writeZip(QDir(files::samplesFolder()).filePath(samples::kPackageName), files));
    ASSERT_TRUE(CreateSampleDatabase(path, documents, seams));
    // The bar starts on step 1, so seven advances leave it on step 8. The creation still succeeds.
    EXPECT_EQ(1 + progress.advances, 8);
}

TEST_F(Creation, AFailureLeavesNoFileAndClosesTheWindow) {
    struct Case {
        const char* name;
        std::function<void(dao::Database&)> afterOpen;
        bool abandon;
        size_t messages;
        const char* message;
    };
    // Each trigger makes an insert into its table raise an error, so the creation breaks off at a
    // chosen point after the database is open. The last case installs none and gives up at the
    // questions, which is no error and shows no message.
    const Case cases[] = {
        {"the sample documents",
         [](dao::Database& db) { db.execute("CREATE TRIGGER f BEFORE INSERT ON MENUTR BEGIN SELECT RAISE(ABORT, 'сбой'); END"); },
         false, 1, "Произошла ошибка при создании файла базы данных. Ошибка: "},
        {"the seed rows",
         [](dao::Database& db) { db.execute("CREATE TRIGGER f BEFORE INSERT ON USERS BEGIN SELECT RAISE(ABORT, 'сбой'); END"); },
         false, 1, "Произошла ошибка при создании файла базы данных. Ошибка: "},
        {"abandoned", {}, true, 0, ""},
    };
    for (const Case& c : cases) {
        test::messages().clear();
        seams.progress = nullptr;  // the real window
        seams.afterOpen = c.afterOpen;
        questionnaire.abandon = c.abandon;
        // All cases share one path, so a file left behind by one would make the next fail for
        // another reason.
        EXPECT_FALSE(CreateSampleDatabase(path, documents, seams)) << c.name;
        EXPECT_FALSE(documents) << c.name;
        ASSERT_EQ(test::messages().shown.size(), c.messages) << c.name;
        if (c.messages) {
            EXPECT_TRUE(test::messages().lastText().startsWith(c.message)) << c.name;
        }
        EXPECT_TRUE(databaseFiles().isEmpty()) << c.name << ": " << databaseFiles().join(", ").toStdString();
        // This check has meaning only because the counting progress was taken out above; with it
        // in place there would be no window to find.
        EXPECT_FALSE(progressWindowOpen()) << c.name;
        EXPECT_FALSE(database::Db) << c.name;
    }
}

TEST_F(Creation, AnExistingFileIsNeverReplaced) {
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("данные");
    existing.close();
    EXPECT_FALSE(CreateSampleDatabase(path, documents, seams));
    EXPECT_TRUE(test::messages().lastText().startsWith("Произошла ошибка при создании файла базы данных. Ошибка: 3204 "));
    // Zero shows that the existing file is noticed before the user is asked anything.
    EXPECT_EQ(questionnaire.asked, 0);
    EXPECT_EQ(QFileInfo(path).size(), QByteArray("данные").size());
}

TEST_F(Creation, WithoutAPackageTheBooksStayEmptyAndTheCreationGoesOn) {
    QDir(files::samplesFolder()).removeRecursively();
    ASSERT_TRUE(CreateSampleDatabase(path, documents, seams));
    // Looks at the first message only, so any later ones do not matter here.
    EXPECT_EQ(test::messages().shown.front().text, "Не найдена папка Примеры.");
    EXPECT_EQ(count("SELECT count(*) FROM products"), 0);
    // The day menu and the suppliers are there without the package, while the products come from
    // its documents.
    EXPECT_EQ(count("SELECT count(*) FROM day_menu"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM supplier"), 2);
}

TEST_F(Creation, TheShellForwardsToTheInstalledCreator) {
    int calls = 0;
    // The lambda refers to a local counter and to the fixture, so it must be uninstalled before
    // the test ends; the empty creator set below does that.
    shell::SetSampleDatabaseCreator([&](const QString& p, bool& s) {
        ++calls;
        return CreateSampleDatabase(p, s, seams);
    });
    ASSERT_TRUE(shell::CreateSampleDatabase(path, documents));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(documents);
    // Without one, the shell makes an empty database.
    shell::SetSampleDatabaseCreator({});
    database::CloseDatabase();
    const QString other = dir.file("empty.mdb");
    ASSERT_TRUE(shell::CreateSampleDatabase(other, documents));
    // The flag was true after the first creation, so false here shows that the shell sets it and
    // does not leave it as it was.
    EXPECT_FALSE(documents);
    EXPECT_EQ(count("SELECT count(*) FROM USERS"), 0);
}

// The window opens centred over the window of its owner (the card import's list window, inside
// the main window), or over the screen at the first start, its waiting text wrapped and whole.
TEST(FillProgress, OpensCentredWithItsTextWhole) {
    QWidget main;
    main.setGeometry(150, 90, 1000, 700);
    // A child widget and not a window of its own, so the bar given it as owner has to find the
    // main window around it. It is deleted with main.
    auto* list = new QWidget(&main);
    main.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QWidget* owner;
        QRect over;
    } cases[] = {{list, main.frameGeometry()}, {nullptr, screen}};
    for (const auto& c : cases) {
        newdatabase::FRMBar bar(c.owner);
        bar.show();
        // The window's client area is centred; the frame the desktop adds around it may move it by its margins.
        const QSize frame = bar.frameGeometry().size() - bar.size();
        // manhattanLength adds the offsets of both axes, so the allowance adds both margins and a
        // pixel of rounding for each axis. A frame of 2 by 30 allows 2 + 30 + 2 = 34.
        EXPECT_LE((bar.geometry().center() - c.over.center()).manhattanLength(), frame.width() + frame.height() + 2)
            << (c.owner != nullptr);
        const QLabel* label = bar.findChild<QLabel*>();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), newdatabase::kFillWaitText);
        // The height the wrapped text needs at the label's actual width; a smaller label would cut
        // off its last line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_GE(label->width(), label->minimumSizeHint().width());
        EXPECT_EQ(bar.width(), 529);
    }
}

TEST(FillProgress, TheBarRunsFromOneToThirteen) {
    newdatabase::FRMBar bar;
    EXPECT_EQ(bar.windowTitle(), "Заполнение БД");
    EXPECT_EQ(bar.labelText(), newdatabase::kFillWaitText);
    EXPECT_EQ(bar.step(), 1);
    for (int i = 0; i < 12; ++i) bar.advance();
    EXPECT_EQ(bar.step(), 13);
    // From step 1, twelve advances reach 13, and one more must leave the bar there and not run
    // past its end.
    bar.advance();
    EXPECT_EQ(bar.step(), 13);
    bar.setLabel("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут.");
    EXPECT_TRUE(bar.labelText().endsWith("минут."));
}

}  // namespace
