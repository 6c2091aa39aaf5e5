#include "shell/startup.h"

#include "database/access.h"
#include "database/opendb.h"
#include "database/repair.h"
#include "platform/dao/dao.h"
#include "platform/files/dblock.h"
#include "platform/files/dbfiles.h"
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

// --- the database an earlier version kept beside the executable ---

QString oldPlaceText(const QString& old, const QString& target) {
    return QStringLiteral("Найдена база данных в папке программы, где ее хранили прежние версии:\n%1\n\nТеперь база данных "
                          "по умолчанию хранится в папке данных пользователя:\n%2\n\nДа - перенести базу данных туда\nНет - "
                          "работать с базой данных там, где она находится (программа запомнит этот файл)\nОтмена - выйти из "
                          "программы")
        .arg(QDir::toNativeSeparators(old), QDir::toNativeSeparators(target));
}

void warnOf(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Exclamation); }

// Renamed, or, onto another file system, copied whole beside the target and put in its place;
// the file left at `from` after a copy is removed by the caller.
bool movedOrCopied(const QString& from, const QString& to) {
    if (files::MoveDatabaseFile(from, to)) return true;
    const QString building = files::BuildingPath(to);
    files::CopyFailure failure;
    if (files::CopyDatabaseFile(from, building, &failure) && files::MoveDatabaseFile(building, to)) return true;
    files::RemoveDatabaseFiles(building);
    const QString why = failure.text.isEmpty() ? QStringLiteral("файл не удается переименовать") : failure.text;
    warnOf(QStringLiteral("Не удалось перенести базу данных %1 в %2: %3. База данных осталась на прежнем месте.")
               .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), why));
    return false;
}

bool moveOldDatabase(const QString& old, const QString& target) {
    // No other start works on the file while it moves; a folder where no hold can be made (the
    // program folder of an installed program) is one no other start writes either.
    const files::DatabaseLock hold(old);
    if (hold.state() == files::DatabaseLock::State::Busy) {
        warnOf(database::DatabaseInUseText(old));
        return false;
    }
    if (!movedOrCopied(old, target)) return false;
    files::RemoveDatabaseFiles(old);
    if (QFileInfo::exists(old))
        warnOf(QStringLiteral("База данных перенесена в файл %1, но прежний файл %2 удалить не удалось: нет прав на запись в "
                              "папку программы. Удалите его сами, чтобы не спутать две базы данных.")
                   .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(old)));
    return true;
}

// A database an earlier version made beside the executable, found while the settings name none
// and the user's data folder holds none: the user's own, moved or opened where it is as the user
// chooses, never copied or passed over unasked. False when the start ends.
bool settleOldDatabase() {
    const QString old = files::programFolderDatabasePath();
    const QString target = settings().DbPath;
    if (!databaseSetting().isEmpty() || QFileInfo::exists(target) || !QFileInfo(old).isFile() || QFileInfo(old) == QFileInfo(target))
        return true;
    const int answer = ui::msgBox(oldPlaceText(old, target), ui::YesNoCancel | ui::Question | ui::DefaultButton1);
    if (answer == ui::Yes) return moveOldDatabase(old, target);
    if (answer != ui::No) return false;
    changeSettings([&](StartupSettings& s) { s.DbPath = old; });
    RememberDatabasePath(old);
    if (!HoldDatabase(old)) return false;
    TidyDatabaseFolder();
    return true;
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
        s.DbPath = named.isEmpty() ? files::defaultDatabasePath() : named;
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
    if (!settleOldDatabase()) return false;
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
