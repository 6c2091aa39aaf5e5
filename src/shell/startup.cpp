#include "shell/startup.h"

#include "database/access.h"
#include "database/opendb.h"
#include "database/repair.h"
#include "platform/dao/dao.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/dbservice.h"
#include "shell/listcodes.h"
#include "shell/login.h"
#include "shell/mainwindow.h"
#include "shell/sampledb.h"
#include "shell/splash.h"
#include "shell/startupsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <limits>

namespace shell {

namespace {

void reportUnexpected(int number, const QString& description) {
    ui::msgBox(QStringLiteral("Произошла непредвиденная ошибка. ") + QString::number(number) + QLatin1Char(' ') + description,
               ui::OkOnly | ui::Critical);
}

// Runs one step of the second half of start-up: a failure is reported and start-up goes on.
template <typename Step>
bool guarded(Step step) {
    try {
        step();
        return true;
    } catch (const dao::DaoError& e) {
        reportUnexpected(e.number(), e.description());
    } catch (const std::exception& e) {
        reportUnexpected(dao::errGeneric, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// The password dialog, when a password is set; false when the user did not give it.
bool passwordGiven() {
    if (!StartupPasswordSet()) return true;
    frmLogin login;
    ui::execDialog(login);
    return login.Ok;
}

// Shown again while the database opens; it closes itself once the event loop runs.
void showSplashWhileOpening() {
    auto* splash = new frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    splash->repaint();
}

// The file the settings name is not there: a stick not plugged in, a share that is down, a
// damaged settings line. The user finds it, has a new database made there, or quits; nothing
// is made without that choice.
enum class MissingDatabase { Found, Create, Quit };

// The database the settings name; empty when they name none (a `DB` line without a value).
QString databaseSetting() { return settings::GetSetting(QStringLiteral("User"), QStringLiteral("DB")).trimmed(); }

// What the user is told of the missing file: the settings name it; or a damaged settings file
// lost the name, or a settings file names none (cut short, edited by hand), and the program's
// own default is not there either.
QString missingDatabaseText() {
    const QString settingsFile = QDir::toNativeSeparators(settings::filePath());
    QString where;
    if (!databaseSetting().isEmpty())
        where = QStringLiteral("Не найден файл базы данных, указанный в настройках:\n%1\n\nВозможно, не подключен съемный "
                               "диск или недоступна сетевая папка.")
                    .arg(settings().DbPath);
    else if (settings::FileDamaged())
        where = QStringLiteral("Файл настроек %1 поврежден: в нем не удалось прочитать, какой файл базы данных открыть. "
                               "Не найден и файл базы данных по умолчанию:\n%2")
                    .arg(settingsFile, settings().DbPath);
    else
        where = QStringLiteral("В файле настроек %1 не указан файл базы данных. Не найден и файл базы данных по "
                               "умолчанию:\n%2")
                    .arg(settingsFile, settings().DbPath);
    return where + QStringLiteral("\n\nДа - найти файл базы данных\nНет - создать новую базу данных в этом файле\nОтмена - "
                                  "выйти из программы");
}

MissingDatabase findMissingDatabase() {
    while (!QFileInfo::exists(settings().DbPath)) {
        const int answer = ui::msgBox(missingDatabaseText(), ui::YesNoCancel | ui::Exclamation | ui::DefaultButton3);
        if (answer == ui::No) return MissingDatabase::Create;
        if (answer != ui::Yes) return MissingDatabase::Quit;
        const QString found = ChooseDatabaseFile(false, QStringLiteral("Найти базу данных"));
        if (found.isEmpty()) continue;
        changeSettings([&](StartupSettings& s) { s.DbPath = found; });
        RememberDatabasePath(found);
    }
    return MissingDatabase::Found;
}

}  // namespace

int RoundDigitsFromSetting(const QString& text) {
    const double digits = dao::roundHalfEven(dao::val(text));
    if (digits < std::numeric_limits<qint16>::min() || digits > std::numeric_limits<qint16>::max()) return 2;
    return int(digits);
}

void ReadStartupSettings(const QString& commandLine) {
    const QDir program(files::programFolder());
    ui::setAppTitle(QStringLiteral("Трапевик"));
    changeSettings([&](StartupSettings& s) {
        s.RoundDigits = RoundDigitsFromSetting(
            settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("Округление"), QStringLiteral("2")));
        s.PortionMassTitle = QStringLiteral("Масса порции");
        s.OrganolepticJournalTitle = QStringLiteral("Журнал органолептической оценки");
        s.ExclusiveSwitch = commandLine.contains(QLatin1String("/m"));
        s.TypeAheadOn = true;
        s.HelpPagePath = program.filePath(QStringLiteral("Помощник/index.htm"));
        const QString named = databaseSetting();
        s.DbPath = named.isEmpty() ? program.filePath(QStringLiteral("trapev.mdb")) : named;
    });
}

bool OpenStartupDatabase() {
    database::CloseDatabase();
    // The database is held before anything beside it is touched: a second start while another
    // is working on it, restoring it among that work, is told that it is in use and changes
    // nothing.
    if (!HoldDatabase(settings().DbPath)) return false;
    // A restore, a new database or a copy stopped half-way (a kill, a power cut) is tidied up
    // before the database is looked for.
    TidyDatabaseFolder();
    // Only the very first start, with no settings file yet, makes a database without asking; a
    // settings file that names none may have lost the name of one.
    const bool firstStart = !QFileInfo::exists(settings().DbPath) && !QFileInfo::exists(settings::filePath());
    const MissingDatabase missing = firstStart ? MissingDatabase::Create : findMissingDatabase();
    if (missing == MissingDatabase::Quit) return false;
    if (!HoldDatabase(settings().DbPath)) return false;  // a file the user found elsewhere
    if (missing == MissingDatabase::Create) {
        bool sampleDocuments = false;
        return CreateSampleDatabase(settings().DbPath, sampleDocuments);
    }
    if (!database::OpenOrCreateDatabase(settings().DbPath, 0)) return false;
    // The file passed its check; an error now (another program took it in between) still
    // leaves the program without a database.
    if (guarded([] { database::Db = dao::Database::open(settings().DbPath); })) return true;
    database::CloseDatabase();
    return false;
}

bool Main(const QStringList& arguments) {
    changeSettings([&](StartupSettings& s) { s.DbOpened = false; });
    ReadStartupSettings(arguments.join(QLatin1Char(' ')));
    {
        frmSplash splash;
        ui::execDialog(splash);
    }
    if (!passwordGiven()) return false;
    changeSettings([&](StartupSettings& s) { s.MainCaption = ui::appTitle(); });
    showSplashWhileOpening();
    if (!OpenStartupDatabase()) return false;
    changeSettings([&](StartupSettings& s) { s.DbOpened = true; });
    QPointer<frmMain> main;
    guarded([&] { main = new frmMain; });
    if (!main) return false;
    main->setAttribute(Qt::WA_DeleteOnClose);
    database::CheckRepairDatabase(true, true);
    main->show();
    return true;
}

}  // namespace shell
