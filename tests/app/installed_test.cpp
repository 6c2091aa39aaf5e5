// The program as its CMake rules install it, started by an ordinary account with a new home
// folder: the program folder under the prefix is read-only and nothing is written under the
// prefix; the database is made in the user's data folder, a printout goes to the documents
// folder, an archived copy to the data folder and a restore works there; a database an earlier
// version left beside the executable is found and offered to be moved.
//
// This test program is laid into the installed program folder and started there, as the
// program is, by the account "nobody" when the tests run as root (root writes anywhere).
#include "app/connect.h"
#include "database/access.h"
#include "platform/files/folders.h"
#include "printouts/listprint.h"
#include "shell/dbservice.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include <unistd.h>

namespace {

// What the program started in the installed folder does: "first" a first start, a printout, an
// archived copy and a restore from it; "old" a start that finds a database beside it.
constexpr char kRunKey[] = "TRAPEVIK_TEST_INSTALLED_RUN";
const QString kOutcome = QStringLiteral("outcome ");
constexpr uid_t kNobody = 65534;
constexpr int kRunMs = 180000;

void report(const char* what, const QString& value) {
    std::cout << kOutcome.toStdString() << what << '=' << QString(value).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString()
              << std::endl;
}

QString printUnits() {
    printouts::ListPrintJob job;
    job.kind = shell::ListCodeEdIzmer;
    job.rows = {{{QStringLiteral("кг"), QStringLiteral("1000")}, false}};
    job.columnCaptions = {QString(), QStringLiteral("Наименование"), QStringLiteral("Коэффициент"), QStringLiteral("id")};
    test::messages().answer(ui::Yes);  // print?
    test::messages().answer(ui::Yes);  // without the template, where there is none
    return printouts::PrintList(job);
}

}  // namespace

TEST(InstalledProgram, RunInItsFolder) {
    const QString run = qEnvironmentVariable(kRunKey);
    if (run.isEmpty()) GTEST_SKIP() << "started by the test of the installed program only";
    app::ConnectSubsystems();
    test::onNextDialog([](QDialog&) { return int(QDialog::Accepted); });  // the splash
    if (run == QLatin1String("old")) test::messages().answer(ui::Yes);     // move the database found
    const bool started = shell::Main({});
    report("started", started ? QStringLiteral("yes") : QStringLiteral("no"));
    if (started) report("database", database::Db->path());
    if (started && run == QLatin1String("first")) {
        report("printout", printUnits());
        const QString archived = shell::ArchiveDatabase();
        report("archive", archived);
        report("restored", shell::RestoreDatabaseFrom(archived) ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    for (const ui::Message& m : test::messages().shown) report("said", m.text);
    if (shell::frmMain* main = shell::frmMain::instance()) delete main;
    database::CloseDatabase();
    shell::ReleaseDatabase();
}

namespace {

// Every name under the folder with its size and time of change.
std::map<QString, QString> stateOf(const QString& folder) {
    std::map<QString, QString> state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        state[info.filePath()] = QString::number(info.size()) + QLatin1Char(' ') + info.lastModified().toString(Qt::ISODateWithMs);
    }
    return state;
}

bool ran(const QString& program, const QStringList& arguments, QString* output = nullptr,
         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(kRunMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output) *output = QString::fromUtf8(process.readAll());
    return done;
}

bool runningAsRoot() { return ::geteuid() == 0; }

// Read-only for everyone, or writable again by its owner.
bool setWritable(const QString& folder, bool writable) {
    return ran(QStringLiteral("chmod"), {QStringLiteral("-R"), writable ? QStringLiteral("u+w") : QStringLiteral("a-w"), folder});
}

// What the run reported: each kind of outcome with its values in order.
std::multimap<QString, QString> outcomes(const QString& output) {
    std::multimap<QString, QString> found;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(kOutcome)) continue;
        const QString rest = line.mid(kOutcome.size());
        const qsizetype equals = rest.indexOf(QLatin1Char('='));
        found.emplace(rest.left(equals), rest.mid(equals + 1));
    }
    return found;
}

QString first(const std::multimap<QString, QString>& found, const QString& what) {
    const auto it = found.find(what);
    return it == found.end() ? QString() : it->second;
}

QStringList all(const std::multimap<QString, QString>& found, const QString& what) {
    QStringList values;
    for (auto [it, end] = found.equal_range(what); it != end; ++it) values << it->second;
    return values;
}

class InstalledPrefix : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(QStringLiteral(TRAP_BUILD_DIR "/bin/trapevik")))
            GTEST_SKIP() << "the program is not built: nothing to install";
        if (runningAsRoot() && !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv")))
            GTEST_SKIP() << "setpriv (util-linux) is missing: no ordinary account can start the program";
        // The scratch folder is open to the account that starts the program.
        QFile::setPermissions(scratch.path(), QFile::permissions(scratch.path()) | QFile::ReadOther | QFile::ExeOther);
        QString said;
        // Stripped of their debugging sections, as a package installs them: a fraction of the size.
        ASSERT_TRUE(ran(QStringLiteral(TRAP_CMAKE),
                        {QStringLiteral("--install"), QStringLiteral(TRAP_BUILD_DIR), QStringLiteral("--prefix"), prefix(), QStringLiteral("--strip")},
                        &said))
            << said.toStdString();
        ASSERT_TRUE(ran(QStringLiteral(TRAP_STRIP), {QStringLiteral("--strip-debug"), QStringLiteral("-o"), runCopy(),
                                                      QCoreApplication::applicationFilePath()},
                        &said))
            << said.toStdString();
    }
    void TearDown() override { setWritable(prefix(), true); }

    QString prefix() const { return scratch.file(QStringLiteral("prefix")); }
    QString programFolder() const { return QDir(prefix()).filePath(QStringLiteral("lib/trapevik")); }
    QString runCopy() const { return QDir(programFolder()).filePath(QStringLiteral("trap_installed_run")); }

    // Starts the program folder's copy of this test as a new account with its own home folder.
    std::multimap<QString, QString> runAs(const QString& home, const char* run) {
        EXPECT_TRUE(QDir().mkpath(home));
        if (runningAsRoot()) {
            EXPECT_EQ(::chown(QFile::encodeName(home).constData(), kNobody, kNobody), 0);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QString::fromLatin1(kRunKey), QString::fromLatin1(run));
        const QString copy = runCopy();
        QStringList arguments{QStringLiteral("--gtest_filter=InstalledProgram.RunInItsFolder")};
        QString program = copy;
        if (runningAsRoot()) {
            arguments = QStringList{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                    QStringLiteral("--clear-groups"), copy} +
                        arguments;
            program = QStringLiteral("/usr/bin/setpriv");
        }
        QString output;
        EXPECT_TRUE(ran(program, arguments, &output, environment)) << output.toStdString();
        return outcomes(output);
    }

    test::TempDir scratch;
};

TEST_F(InstalledPrefix, AnOrdinaryAccountWorksInItsOwnFoldersAndWritesNothingUnderThePrefix) {
    ASSERT_TRUE(setWritable(prefix(), false));
    const auto before = stateOf(prefix());
    const QString home = scratch.file(QStringLiteral("home"));

    const auto found = runAs(home, "first");

    EXPECT_EQ(first(found, "started"), "yes") << all(found, "said").join('\n').toStdString();
    EXPECT_EQ(first(found, "database"), home + "/.local/share/trapevik/trapev.mdb");
    EXPECT_EQ(QFileInfo(first(found, "printout")).absolutePath(), home + "/Documents/Трапевик");
    EXPECT_TRUE(QFileInfo(first(found, "printout")).isFile());
    EXPECT_EQ(QFileInfo(first(found, "archive")).absolutePath(), home + "/.local/share/trapevik/Архив");
    EXPECT_TRUE(QFileInfo(first(found, "archive")).isFile());
    EXPECT_EQ(first(found, "restored"), "yes") << all(found, "said").join('\n').toStdString();
    EXPECT_TRUE(stateOf(prefix()) == before) << "the run wrote under the prefix";

    // An earlier version's database beside the executable: offered, and moved as a copy, since
    // the program folder may not be written; the user is told that the old file stays.
    ASSERT_TRUE(setWritable(prefix(), true));
    const QString old = QDir(programFolder()).filePath("trapev.mdb");
    ASSERT_TRUE(QFile::copy(first(found, "archive"), old));
    ASSERT_TRUE(setWritable(prefix(), false));
    const auto withOld = stateOf(prefix());
    const QString secondHome = scratch.file(QStringLiteral("second home"));

    const auto moved = runAs(secondHome, "old");

    const QStringList said = all(moved, "said");
    EXPECT_EQ(first(moved, "started"), "yes") << said.join('\n').toStdString();
    EXPECT_EQ(first(moved, "database"), secondHome + "/.local/share/trapevik/trapev.mdb");
    ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
    EXPECT_TRUE(said[0].startsWith("Найдена база данных в папке программы")) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(old));
    EXPECT_TRUE(said[1].contains("прежний файл " + old + " удалить не удалось")) << said[1].toStdString();
    EXPECT_TRUE(stateOf(prefix()) == withOld) << "the run wrote under the prefix";
}

}  // namespace
