/*
 * Tests the start of the program from the reading of its settings to the main window over an open
 * database. The smaller tests check the shared settings and the list code table. Two parameterised
 * suites then prepare files, settings and a password, queue the replies to the coming dialogs and
 * messages, run shell::Main and compare windows, files and messages with the case. The replies
 * must be queued before Main, which returns only after the dialogs have been answered. The
 * settings, the open database and the main window are shared by the whole process, so the fixtures
 * close and reset them after each case.
 */
#include "shell/startup.h"

#include "database/opendb.h"
#include "shell/dbservice.h"
#include "shell/listcodes.h"
#include "shell/login.h"
#include "shellfixture.h"
#include "support/scratchhome.h"
#include "shell/startupsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using shell::frmLogin;

TEST(StartupSettings, RoundingSettingIsTheLeadingNumberRoundedHalfToEven) {
    struct Case {
        const char* text;
        // Text without a leading number gives 0, while a number out of range gives 2, the same
        // value that applies when nothing is stored. Halves go to the even neighbour: 2.5 becomes
        // 2 and 3.5 becomes 4.
        int digits;
    } cases[] = {{"2", 2}, {"3", 3}, {"abc", 0}, {"2.5", 2}, {"3.5", 4}, {" 4 штуки", 4}, {"70000", 2}, {"-40000", 2}, {"1e9", 2}};
    for (const Case& c : cases) EXPECT_EQ(shell::RoundDigitsFromSetting(QString::fromUtf8(c.text)), c.digits) << c.text;
}

TEST(StartupSettings, ReadsTheSharedValuesAndBuildsTheListCodeTable) {
    shelltest::ProgramFolder folder;
    shell::ReadStartupSettings("x.exe /my");
    EXPECT_EQ(shell::settings().RoundDigits, 2);  // nothing stored
    EXPECT_TRUE(shell::settings().ExclusiveSwitch);
    EXPECT_EQ(shell::settings().DbPath, folder.file("trapev.mdb"));
    EXPECT_EQ(shell::settings().HelpPagePath, folder.file("Помощник/index.htm"));
    EXPECT_EQ(shell::settings().OrganolepticJournalTitle, "Журнал органолептической оценки");
    EXPECT_EQ(shell::ListWindowCaption(55), "Масса порции");

    settings::SaveSetting("Settings", "Округление", "99999");
    settings::SaveSetting("User", "DB", folder.file("моя.mdb"));
    shell::ReadStartupSettings("/M");
    EXPECT_FALSE(shell::settings().ExclusiveSwitch);
    EXPECT_EQ(shell::settings().RoundDigits, 2);  // out of range: the default, and the rest still read
    EXPECT_EQ(shell::settings().DbPath, folder.file("моя.mdb"));
}

TEST(ListCodeTable, HoldsTheCodesAsTheProgramUsesThem) {
    shell::changeSettings([&](shell::StartupSettings& s) { s.PortionMassTitle = "Масса порции"; });
    EXPECT_EQ(shell::ListCaption(34), "Организация");
    EXPECT_EQ(shell::ListWindowCaption(34), "");
    // The four strings are joined so that one comparison with the empty string proves each of them
    // empty.
    for (int code : {51, 53, 58, 60, 61}) {
        EXPECT_EQ(shell::ListTable(code) + shell::ListKeyField(code) + shell::ListCaption(code) + shell::ListWindowCaption(code), "")
            << code;
    }
    EXPECT_EQ(shell::ListCaption(33), "Расчет продуктов");
    EXPECT_EQ(shell::ListTable(50), "");
    for (int code : {41, 45, 46, 47, 48, 49}) {
        EXPECT_FALSE(shell::ListTable(code).isEmpty()) << code;
        EXPECT_EQ(shell::ListCaption(code), "") << code;
    }
    for (int code : {2, 32, 54}) EXPECT_EQ(shell::ListTable(code), "card_recipes");
    for (int code : {34, 39, 40}) EXPECT_EQ(shell::ListTable(code) + "." + shell::ListKeyField(code), "INF.IDLU");
    EXPECT_EQ(shell::ListFlag(76), 0);
    EXPECT_EQ(shell::ListTable(shell::kLastListCode), "uchzhir");
    // One code below the table and one above it: both must give empty strings instead of reading
    // past the ends.
    for (int outside : {-1, shell::kLastListCode + 1}) EXPECT_EQ(shell::ListTable(outside) + shell::ListWindowCaption(outside), "");
    EXPECT_EQ(shell::ListFlag(4), 1);
    EXPECT_EQ(shell::ListFlag(32), 3);
    EXPECT_EQ(shell::ListFlag(34), 1);
    EXPECT_EQ(shell::ListWindowCaption(8), "Нормы питания");
    EXPECT_EQ(shell::ListWindowCaption(67), "Нормы питания");
    EXPECT_EQ(shell::ListWindowCaption(62), "Виды фритюрных жиров");
    EXPECT_EQ(shell::ListWindowCaption(59), "Распределение энергетической ценности");
    EXPECT_EQ(shell::ListWindowCaption(69), "");  // outside the table
}

// --- the whole start-up ---

enum class Password { NotSet, Right, WrongThenRight, Cancel };
// NamedButMissing: the settings name a file that is not there (a stick not plugged in).
// NameLostToDamage: the settings file's section line is spoilt, so the name cannot be read.
// SettingsEmpty, DbLineWithoutValue, KeyMisspelled: a settings file that names no database.
// LeftoverOfABuild: the file a killed creation of the database was building, beside the database.
enum class DbFile {
    // The settings name nothing and the default path holds no file, which is an ordinary first
    // start: the database is made without a question.
    Missing,
    Existing,
    // A second connection to the same file stays open while Main runs.
    HeldByAnother,
    // The settings name a path whose folder does not exist, so even a creation the user agrees to
    // must fail.
    InMissingFolder,
    NamedButMissing,
    NameLostToDamage,
    SettingsEmpty,
    DbLineWithoutValue,
    KeyMisspelled,
    LeftoverOfABuild,
};

// The settings file a case starts with, when it writes one by hand.
QByteArray handWrittenSettings(DbFile file, const QString& elsewhere) {
    switch (file) {
    // The two stray bytes stand before the bracket, so the section line no longer starts with it,
    // although the DB line below is intact.
    case DbFile::NameLostToDamage: return "\x01\xff[User]\nDB=" + elsewhere.toUtf8() + "\n";
    case DbFile::SettingsEmpty: return "";
    case DbFile::DbLineWithoutValue: return "[User]\nDB\n";
    // The letters of the key are swapped. The file is well formed and holds a path, but not under
    // the key DB.
    case DbFile::KeyMisspelled: return "[User]\nBD=" + elsewhere.toUtf8() + "\n";
    default: return {};
    }
}

// Used twice by the test: to decide whether the settings file is written by hand, and to pick the
// checks on the question that follows.
bool namesNoDatabase(DbFile file) {
    return file == DbFile::NameLostToDamage || file == DbFile::SettingsEmpty || file == DbFile::DbLineWithoutValue ||
           file == DbFile::KeyMisspelled;
}

struct StartupCase {
    const char* name;
    DbFile file;
    Password password;
    bool shown;
    // Null skips the check of the last message. WrongThenRightPassword does so although it expects
    // one message, because the text of that one is compared separately.
    const char* message;  // the start of the last message shown, or none
    int messages;         // how many were shown
    // With 0 no answer is queued, and the question falls back on its own default, which ends the
    // start.
    int answer = 0;       // to the question about a missing file: Yes finds "найдена.mdb"
};

void typeAndPress(frmLogin& login, const QString& text, QPushButton* button) {
    login.txtPassword->setText(text);
    button->click();
}

// Queues the handlers in the order the dialogs appear: the splash first, then the login. Without a
// stored password no login comes up, so none is queued for it.
void scriptPassword(Password p) {
    test::onNextDialog([](QDialog&) { return int(QDialog::Accepted); });  // the splash
    if (p == Password::NotSet) return;
    test::onNextDialog([p](QDialog& d) {
        auto& login = static_cast<frmLogin&>(d);
        // The right password is typed before Cancel, so the case proves that the button decides
        // and not the text.
        if (p == Password::Cancel) typeAndPress(login, "секрет", login.cmdCancel);
        // The same word in capitals must be refused. The login stays open after the refusal, which
        // lets the next line type into the same dialog.
        if (p == Password::WrongThenRight) typeAndPress(login, "СЕКРЕТ", login.cmdOK);
        // The blanks around the word are deliberate: the password must be accepted with them.
        if (p != Password::Cancel) typeAndPress(login, "  секрет ", login.cmdOK);
        // Returns the result the form set through its own buttons, so that Main sees what the
        // login decided rather than a value forced by the test.
        return d.result();
    });
}

class Startup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(Startup, ShowsTheMainWindowOnlyOverAnOpenDatabase) {
    const StartupCase& c = GetParam();
    shelltest::ProgramFolder folder;
    QString path = folder.file("trapev.mdb");
    if (c.file == DbFile::InMissingFolder || c.file == DbFile::NamedButMissing) {
        // One path lies in a folder that does not exist, the other in an existing folder that
        // merely lacks the file. Only the second can be created when the user answers No.
        path = folder.file(c.file == DbFile::InMissingFolder ? "нет/trapev.mdb" : "флешка.mdb");
        settings::SaveSetting("User", "DB", path);
    }
    if (namesNoDatabase(c.file)) {
        // Written straight to the file, since SaveSetting could not produce a spoilt or incomplete
        // one. The block ends before Main runs, which closes the file and puts its bytes on disk.
        QFile ini(settings::filePath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(handWrittenSettings(c.file, folder.file("флешка.mdb")));
    }
    const QString building = folder.file(".trapev.mdb.creating");
    const QString found = folder.file("найдена.mdb");
    // Made in every case, so that the answer Yes has a real database to find.
    ASSERT_TRUE(database::OpenOrCreateDatabase(found, 1));
    shell::SetDatabaseFileChooser([&](bool, const QString&) { return found; });
    // The chooser holds a reference to the local variable found. The guard takes it away before
    // that variable dies, also when an ASSERT leaves the test early.
    const auto noChooser = qScopeGuard([] { shell::SetDatabaseFileChooser({}); });
    // Declared outside the block below so that the connection lasts through Main. It would
    // otherwise close at once and the file would no longer be held.
    std::unique_ptr<dao::Database> other;
    if (c.file == DbFile::Existing || c.file == DbFile::HeldByAnother || c.file == DbFile::LeftoverOfABuild) {
        ASSERT_TRUE(database::OpenOrCreateDatabase(path, 1) && database::OpenOrCreateDatabase(path, 0));
        if (c.file == DbFile::HeldByAnother) other = dao::Database::open(path);
    }
    if (c.file == DbFile::LeftoverOfABuild) {
        // Imitates a creation that was cut off: the half-built file and its write-ahead log, both
        // filled with zeros. The finished database already exists beside them and must still open.
        for (const char* tail : {"", "-wal"}) {
            QFile part(building + tail);
            ASSERT_TRUE(part.open(QIODevice::WriteOnly));
            part.write(QByteArray(4096, '\0'));
        }
    }
    if (c.password != Password::NotSet) {
        ASSERT_TRUE(shell::StoreStartupPassword("секрет"));
    }
    scriptPassword(c.password);
    // Emptied after the preparation, so that the counts below cover only what Main shows.
    test::messages().clear();
    if (c.answer) test::messages().answer(c.answer);

    const bool shown = shell::Main({});

    EXPECT_EQ(shown, c.shown);
    shell::frmMain* main = shell::frmMain::instance();
    EXPECT_EQ(main != nullptr && main->isVisible(), c.shown);
    // The window, the open database and the DbOpened flag must agree: after a start that ended
    // early none of them may be left behind.
    EXPECT_EQ(database::Db != nullptr, c.shown);
    EXPECT_EQ(shell::settings().DbOpened, c.shown);
    const bool foundInstead = c.answer == ui::Yes;
    if (c.shown) {
        EXPECT_EQ(main->windowTitle(), "Трапевик");
        EXPECT_EQ(main->statusPanelText(1), "Готово");
        EXPECT_EQ(database::Db->path(), foundInstead ? found : path);
        if (foundInstead) {
            // The found file must also be stored as the database of the next start, or the
            // question would come back each time.
            EXPECT_EQ(settings::GetSetting("User", "DB"), found);
        }
    }
    if (c.file == DbFile::NamedButMissing) {  // nothing is made without the user's choice
        // The file at the missing path appears only after No. Yes opens the found database
        // instead, and quitting leaves the disk as it was.
        EXPECT_EQ(QFileInfo::exists(path), c.answer == ui::No);
        EXPECT_TRUE(test::messages().shown.front().text.contains(path));
    }
    if (namesNoDatabase(c.file)) {  // no new database is made unasked
        EXPECT_EQ(QFileInfo::exists(path), c.answer == ui::No);
        EXPECT_TRUE(test::messages().shown.front().text.contains(path));
        // The question must name the settings file as well, since that is where the user has to
        // look.
        EXPECT_TRUE(test::messages().shown.front().text.contains(QDir::toNativeSeparators(settings::filePath())));
    }
    // Checked in every case, not only after a leftover: neither a successful nor a failed creation
    // may leave its working files.
    EXPECT_FALSE(QFileInfo::exists(building));
    EXPECT_FALSE(QFileInfo::exists(building + "-wal"));
    if (c.password == Password::Cancel) {
        EXPECT_EQ(QFileInfo::exists(path), c.file != DbFile::Missing);  // no database work
    }
    // An ASSERT, because the check of the first message below needs at least one to be there.
    ASSERT_EQ(test::messages().shown.size(), size_t(c.messages)) << test::messages().lastText().toStdString();
    if (c.message) {
        EXPECT_TRUE(test::messages().lastText().startsWith(QString::fromUtf8(c.message))) << test::messages().lastText().toStdString();
    }
    if (c.password == Password::WrongThenRight) {
        EXPECT_EQ(test::messages().shown.front().text, "Неверный пароль, введите заново!");
    }
}

// Where the last value is left out, answer is 0 and the question is left to its default. The 3
// messages of FileCannotBeMade are the question about the missing file, answered No, and then the
// two named in its comment.
const StartupCase kStartupCases[] = {
    {"NoFileMakesOne", DbFile::Missing, Password::NotSet, true, nullptr, 0},
    {"ExistingFile", DbFile::Existing, Password::NotSet, true, nullptr, 0},
    {"FileHeldByAnother", DbFile::HeldByAnother, Password::NotSet, false, "Для открытия базы данных", 1},
    // The creation's own message, then the new-database step's.
    {"FileCannotBeMade", DbFile::InMissingFolder, Password::NotSet, false,
     "Произошла ошибка при создании файла базы данных. Ошибка: 0 .", 3, ui::No},
    {"RightPassword", DbFile::Existing, Password::Right, true, nullptr, 0},
    {"WrongThenRightPassword", DbFile::Existing, Password::WrongThenRight, true, nullptr, 1},
    {"CancelEndsBeforeAnyDatabaseWork", DbFile::Missing, Password::Cancel, false, nullptr, 0},
    {"CancelWithAnExistingFile", DbFile::Existing, Password::Cancel, false, nullptr, 0},
    // The settings name a file that is not there: the user's choice, by default quitting.
    {"NamedFileMissingQuits", DbFile::NamedButMissing, Password::NotSet, false, "Не найден файл базы данных", 1},
    {"NamedFileMissingIsFound", DbFile::NamedButMissing, Password::NotSet, true, "Не найден файл базы данных", 1, ui::Yes},
    {"NamedFileMissingIsMade", DbFile::NamedButMissing, Password::NotSet, true, "Не найден файл базы данных", 1, ui::No},
    {"DamagedSettingsAsk", DbFile::NameLostToDamage, Password::NotSet, false, "Файл настроек", 1},
    {"DamagedSettingsFind", DbFile::NameLostToDamage, Password::NotSet, true, "Файл настроек", 1, ui::Yes},
    // A settings file that names no database: said so, and the user finds one, has one made, or quits.
    {"EmptySettingsAsk", DbFile::SettingsEmpty, Password::NotSet, false, "В файле настроек", 1},
    {"DbLineWithoutValueFind", DbFile::DbLineWithoutValue, Password::NotSet, true, "В файле настроек", 1, ui::Yes},
    {"MisspelledKeyMake", DbFile::KeyMisspelled, Password::NotSet, true, "В файле настроек", 1, ui::No},
    {"LeftoverOfABuildIsRemoved", DbFile::LeftoverOfABuild, Password::NotSet, true, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Startup, ::testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a database an earlier version kept beside the executable ---

enum class Opened { None, InDataFolder, WhereItWas };

struct OldPlaceCase {
    const char* name;
    bool namedBySettings;   // the settings name the old file
    bool dataFolderHasOne;  // the user's data folder holds a database already
    // Queued in every case, also where no offer is expected. Those cases carry Yes, so an unwanted
    // offer would move the file and be noticed.
    int answer;             // to the offer, when it is made
    bool asked;
    Opened opened;
};

class OldDatabasePlace : public ::testing::TestWithParam<OldPlaceCase> {
protected:
    // With UserFolders::Desktop the default database path lies in the user's data folder under the
    // scratch home instead of beside the program. That gives the tests an old place and a new one.
    void SetUp() override { files::setProgramFolder(program.path(), files::UserFolders::Desktop); }
    // The windows go first, then the database they work on, and the program folder is reset last.
    // The temporary folders are members and are deleted only after this has run.
    void TearDown() override {
        shelltest::closeEveryWindow();
        database::CloseDatabase();
        shell::ReleaseDatabase();
        files::setProgramFolder({});
    }
    static void makeDatabase(const QString& path, const QString& marker) {
        ASSERT_TRUE(database::OpenOrCreateDatabase(path, 1) && database::OpenOrCreateDatabase(path, 0));
        // The row marks which database this is, so that its content can be recognised wherever the
        // file ends up. The connection is a temporary that closes at the end of the statement, so
        // the file is not held when Main starts.
        dao::Database::open(path)->execute("INSERT INTO products (pname) VALUES (?1)", {marker});
    }
    // Reads the marker from the database the program has open. Db must not be null, which the
    // callers assert first.
    static QString marker() { return database::Db->scalar("SELECT pname FROM products WHERE pname LIKE 'База %'").toString(); }
    test::TempDir program;
    test::ScratchHome home;
};

TEST_P(OldDatabasePlace, IsOfferedToBeMovedOrOpenedWhereItIsAndNeverCopiedUnasked) {
    const OldPlaceCase& c = GetParam();
    const QString old = files::programFolderDatabasePath();
    const QString moved = files::defaultDatabasePath();
    // Both paths must lie in the scratch folders before a database is made or moved. The test
    // stops here otherwise, so it cannot touch a real one.
    ASSERT_EQ(old, program.file("trapev.mdb"));
    ASSERT_EQ(moved, home.file(".local/share/trapevik/trapev.mdb"));
    makeDatabase(old, "База в папке программы");
    if (c.dataFolderHasOne) makeDatabase(moved, "База в папке данных");
    if (c.namedBySettings) {
        ASSERT_TRUE(settings::SaveSetting("User", "DB", old));
    }
    scriptPassword(Password::NotSet);
    test::messages().clear();
    test::messages().answer(c.answer);

    const bool shown = shell::Main({});

    const bool asked = !test::messages().shown.empty() && test::messages().shown.front().text.startsWith("Найдена база данных в папке программы");
    EXPECT_EQ(asked, c.asked) << test::messages().lastText().toStdString();
    if (asked) {
        EXPECT_TRUE(test::messages().shown.front().text.contains(old));
        EXPECT_TRUE(test::messages().shown.front().text.contains(moved));
        EXPECT_EQ(test::messages().shown.size(), 1u) << test::messages().lastText().toStdString();
    }
    EXPECT_EQ(shown, c.opened != Opened::None);
    switch (c.opened) {
    case Opened::None:
        EXPECT_EQ(database::Db, nullptr);
        break;
    case Opened::InDataFolder:
        ASSERT_NE(database::Db, nullptr);
        EXPECT_EQ(database::Db->path(), moved);
        // The path alone would not show whether an existing database had been overwritten by the
        // old one. The marker does: with one in the data folder, its own row must still be there.
        EXPECT_EQ(marker(), c.dataFolderHasOne ? "База в папке данных" : "База в папке программы");
        break;
    case Opened::WhereItWas:
        ASSERT_NE(database::Db, nullptr);
        EXPECT_EQ(database::Db->path(), old);
        EXPECT_EQ(marker(), "База в папке программы");
        EXPECT_EQ(settings::GetSetting("User", "DB"), old);  // the next start opens it there unasked
        break;
    }
    // Moved, the file leaves the program folder whole, its hold included; else it stays as it was.
    const bool movedAway = asked && c.answer == ui::Yes;
    // Hidden files are listed too, because side files whose names begin with a dot would otherwise
    // be overlooked. After a move the list must be empty; in the other cases at least the database
    // is still in it.
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(), movedAway)
        << QDir(program.path()).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();
    EXPECT_EQ(QFileInfo::exists(moved), movedAway || c.dataFolderHasOne);
}

const OldPlaceCase kOldPlaceCases[] = {
    {"MovedIntoTheDataFolder", false, false, ui::Yes, true, Opened::InDataFolder},
    {"OpenedWhereItIsAndRemembered", false, false, ui::No, true, Opened::WhereItWas},
    {"CancelEndsTheStartAndMovesNothing", false, false, ui::Cancel, true, Opened::None},
    {"NamedBySettingsOpensThereUnasked", true, false, ui::Yes, false, Opened::WhereItWas},
    {"OneInTheDataFolderOpensUnasked", false, true, ui::Yes, false, Opened::InDataFolder},
};

INSTANTIATE_TEST_SUITE_P(Cases, OldDatabasePlace, ::testing::ValuesIn(kOldPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(StartupSettings, AScopedChangeEndsWithItsScope) {
    // Starts from 3 rather than the usual 2, so that the check after the scope tells a restored
    // value from a default.
    shell::changeSettings([](shell::StartupSettings& s) { s.RoundDigits = 3; });
    {
        // The object needs a name: an unnamed temporary would end with its own statement and undo
        // the change before the checks.
        const shell::ScopedSettings scoped([](shell::StartupSettings& s) {
            s.RoundDigits = 0;
            s.TypeAheadOn = false;
        });
        EXPECT_EQ(shell::settings().RoundDigits, 0);
        EXPECT_FALSE(shell::settings().TypeAheadOn);
    }
    EXPECT_EQ(shell::settings().RoundDigits, 3);
    EXPECT_TRUE(shell::settings().TypeAheadOn);
    // The settings outlive the test, so the usual 2 is put back for those that run later in the
    // same process.
    shell::changeSettings([](shell::StartupSettings& s) { s.RoundDigits = 2; });
}
