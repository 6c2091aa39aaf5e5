#include "shell/dbservice.h"

#include "database/access.h"
#include "database/opendb.h"
#include "database/repair.h"
#include "platform/files/dbfiles.h"
#include "platform/files/dblock.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/childwindow.h"
#include "shell/drivechoice.h"
#include "shell/enablecommands.h"
#include "shell/mainwindow.h"
#include "shell/supportletter.h"
#include "stock/balance.h"
#include "shell/startupsettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QStorageInfo>

#include <memory>

namespace shell {

namespace {

DatabaseFileChooser& fileChooser() {
    static DatabaseFileChooser chooser;
    return chooser;
}

const QString kFilter = QStringLiteral("Базы данных (*.mdb *.db);;Все файлы (*)");

}  // namespace

QString ChooseDatabaseFile(bool save, const QString& caption) {
    if (fileChooser()) return fileChooser()(save, caption);
    QFileDialog dialog(frmMain::instance(), caption, QFileInfo(settings().DbPath).absolutePath(), kFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) dialog.setDefaultSuffix(QStringLiteral("mdb"));
    if (ui::execDialog(dialog) != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

bool RememberDatabasePath(const QString& path) {
    if (settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path)) return true;
    ui::msgBox(QStringLiteral("Не удалось записать путь к базе данных в файл настроек %1. При следующем запуске "
                              "программа не найдет базу данных %2: проверьте права на папку настроек и место на диске.")
                   .arg(settings::filePath(), path),
               ui::OkOnly | ui::Exclamation);
    return false;
}

namespace {

void warn(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Exclamation); }
void inform(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Information); }
bool confirmed(const QString& text) { return ui::msgBox(text, ui::YesNo | ui::Question | ui::DefaultButton2) == ui::Yes; }

bool sameFile(const QString& a, const QString& b) { return files::RealPath(a) == files::RealPath(b); }

std::unique_ptr<files::DatabaseLock>& heldLock() {
    static std::unique_ptr<files::DatabaseLock> lock;
    return lock;
}

bool holds(const QString& path) {
    return heldLock() && heldLock()->held() && heldLock()->database() == files::RealPath(path);
}

QString uncheckedLockText(const QString& path) {
    return QStringLiteral("Не удалось проверить, не работает ли с базой данных %1 другая программа: файл %2 рядом с ней нельзя "
                          "открыть (нет прав на его чтение). Если программа \"%3\" больше нигде не работает с этой базой данных, "
                          "удалите файл %2 или попросите администратора дать право на его чтение, затем повторите.")
        .arg(path, files::LockPath(path), ui::appTitle());
}

// A new lock of the database at path; none, once the user is told, when another program holds
// it or whether one does cannot be checked.
std::unique_ptr<files::DatabaseLock> newLock(const QString& path) {
    auto lock = std::make_unique<files::DatabaseLock>(path);
    switch (lock->state()) {
    case files::DatabaseLock::State::Busy:
        warn(database::DatabaseInUseText(path));
        return nullptr;
    case files::DatabaseLock::State::Unchecked:
        warn(uncheckedLockText(path));
        return nullptr;
    default:
        return lock;
    }
}

bool databaseOpen() {
    if (database::Db) return true;
    warn(QStringLiteral("База данных не открыта."));
    return false;
}

// Another file can take the place of the open one only once every window has closed.
bool closeEveryWindow() {
    if (CloseWindows([](ChildWindow*) { return true; }, true)) return true;
    warn(QStringLiteral("Не все окна удалось закрыть. Закройте их и повторите команду."));
    return false;
}

bool openShared(const QString& path) {
    try {
        database::Db = dao::Database::open(path);
        return true;
    } catch (const dao::DaoError& e) {
        warn(QStringLiteral("Не удалось открыть базу данных %1: %2").arg(path, e.description()));
        return false;
    }
}

// The main window follows the database that is now open.
void followNewDatabase(const QString& path) {
    const bool wasOpen = settings().DbOpened;
    changeSettings([&](StartupSettings& s) {
        s.DbPath = path;
        s.DbOpened = true;
    });
    RememberDatabasePath(path);
    if (frmMain* main = frmMain::instance()) {
        if (!wasOpen) EnableMainCommands(*main, true);
        main->databaseOpened();
    }
    database::CheckRepairDatabase(true, true);
    ui::setStatusText(QStringLiteral("Открыта база данных ") + path);
}

// Reports a check and repair on the status bar, whether the main window is there or not.
class StatusReport : public ui::StatusSink {
public:
    void setStatusText(const QString& text) override { ui::setStatusText(text); }
    void setProgressRange(double minimum, double maximum) override { ui::setProgressRange(minimum, maximum); }
    void setProgressValue(double value) override { ui::setProgressValue(value); }
};

// A dated name for a copy: the file's own name followed by the moment.
QString archivePath() {
    const QFileInfo file(settings().DbPath);
    const QString base = file.completeBaseName() + QLatin1Char(' ') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString ext = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    return files::freeFilePath(files::archiveFolder(), base, ext);
}

// The journals and documents that a new database starts without.
const char* const kDocumentTables[] = {
    "expense", "expence_docum", "spisanie_point", "spisanie", "order_point", "ZAKAZ", "orders", "return_point",
    "supplier_return", "return_on_storage", "MENUTR_POINT", "MENUTM", "MENUTR", "MENUTR_POINT1", "MENUTM1", "MENUTR1",
    "quantity_eating", "day_menu_point", "day_menu", "AVTZAK_POINT", "AVTZAK", "AVTZAK1", "storage", "receipt",
};

// In the copy: the batches with a balance at the end of the day before `date` become executed
// batches of that date without a receipt; every document goes.
void carryOverStock(dao::Database& copy, const QDate& date) {
    stock::BalanceQuery query;
    query.date = date.addDays(-1);
    QVariantList params = stock::balanceParams(query);
    dao::Transaction transaction(copy);
    copy.execute(QStringLiteral("CREATE TEMP TABLE carry AS SELECT s.id_product, b.ostatok AS ost, s.date_realization, s.cost, "
                                "s.id_ed_izmer, s.nds, s.IDSS FROM (") +
                     stock::batchBalanceSql(query) + QStringLiteral(") AS b JOIN storage AS s ON s.id = b.id WHERE b.ostatok > 0"),
                 params);
    for (const char* table : kDocumentTables) copy.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    copy.execute(QStringLiteral("INSERT INTO storage (id_product, quantity, date_realization, id_receipt, cost, id_ed_izmer, nds, "
                                "status, IDSS, rddate) SELECT id_product, ost, date_realization, NULL, cost, id_ed_izmer, nds, -1, "
                                "IDSS, ?1 FROM carry"),
                 {date});
    copy.execute(QStringLiteral("DROP TABLE carry"));
    transaction.commit();
}

}  // namespace

void SetDatabaseFileChooser(DatabaseFileChooser chooser) { fileChooser() = std::move(chooser); }

bool HoldDatabase(const QString& path) {
    if (holds(path)) return true;
    std::unique_ptr<files::DatabaseLock> lock = newLock(path);
    if (!lock) return false;
    heldLock() = std::move(lock);
    return true;
}

void ReleaseDatabase() { heldLock().reset(); }

bool SaveDatabaseCopy(const QString& target) {
    if (!databaseOpen()) return false;
    if (sameFile(target, database::Db->path())) {
        warn(QStringLiteral("База данных уже находится в файле %1. Выберите другое имя файла.").arg(target));
        return false;
    }
    try {
        ui::setStatusText(QStringLiteral("Копирование базы данных..."));
        database::Db->backupTo(files::RealPath(target));  // through a link, into the file it names
    } catch (const dao::DaoError& e) {
        warn(e.description());
        return false;
    }
    ui::setStatusText(QStringLiteral("Готово"));
    inform(QStringLiteral("Копия базы данных сохранена в файле ") + target);
    return true;
}

QString DriveCopyPath(const QString& driveRoot) { return files::PathIn(driveRoot, QFileInfo(settings().DbPath).fileName()); }

bool SwitchToDatabase(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        warn(QStringLiteral("Файл базы данных не найден: ") + path);
        return false;
    }
    if (database::Db && sameFile(path, settings().DbPath)) {
        inform(QStringLiteral("Эта база данных уже открыта."));
        return false;
    }
    // The database is held before anything reads or changes it; the one in use stays held
    // until the switch has succeeded.
    std::unique_ptr<files::DatabaseLock> lock;
    if (!holds(path) && !(lock = newLock(path))) return false;
    // The file is checked and brought up to date on a connection of its own first.
    if (!database::OpenOrCreateDatabase(path, 0)) return false;
    if (!closeEveryWindow()) return false;
    const QString previous = database::Db ? settings().DbPath : QString();
    database::CloseDatabase();
    if (openShared(path)) {
        if (lock) heldLock() = std::move(lock);
        followNewDatabase(path);
        return true;
    }
    if (!previous.isEmpty()) openShared(previous);
    return false;
}

bool CreateDatabaseAt(const QString& path) {
    if (QFileInfo::exists(path)) {
        warn(QStringLiteral("Файл %1 уже существует. Выберите другое имя файла.").arg(path));
        return false;
    }
    // The file is made beside its place and takes its name only when complete, so that a stop
    // half-way leaves nothing at the path the user chose.
    const QString building = files::BuildingPath(path);
    files::RemoveDatabaseFiles(building);
    if (!database::OpenOrCreateDatabase(building, 1) || !database::OpenOrCreateDatabase(building, 0)) {
        files::RemoveDatabaseFiles(building);
        return false;
    }
    if (!files::MoveDatabaseFile(building, path)) {
        files::RemoveDatabaseFiles(building);
        warn(QStringLiteral("Не удалось сохранить новую базу данных в файле %1: проверьте права на папку и место на диске.")
                 .arg(path));
        return false;
    }
    return SwitchToDatabase(path);
}

namespace {

RestoreStepHook& restoreStepHook() {
    static RestoreStepHook hook;
    return hook;
}

void reached(RestoreStep step) {
    if (restoreStepHook()) restoreStepHook()(step);
}

QString stagedPath(const QString& database) { return database + QStringLiteral(".restore"); }
QString keptPath(const QString& database) { return database + QStringLiteral(".previous"); }

// A size as the user reads it: kilobytes below a megabyte, else megabytes with one decimal.
QString sizeText(qint64 bytes) {
    constexpr qint64 kKilobyte = 1024;
    constexpr qint64 kMegabyte = kKilobyte * kKilobyte;
    const QLocale russian(QLocale::Russian);
    if (bytes < kMegabyte) return QStringLiteral("%1 КБ").arg((bytes + kKilobyte - 1) / kKilobyte);
    return russian.toString(double(bytes) / double(kMegabyte), 'f', 1) + QStringLiteral(" МБ");
}

QString stagingFailureText(const QString& source, const files::CopyFailure& failure) {
    if (!failure.noRoom)
        return QStringLiteral("Не удалось прочитать копию базы данных %1: %2. Проверьте, что диск с копией подключен, а в папке базы "
                              "данных есть место.")
            .arg(source, failure.text);
    const QString folder = QFileInfo(files::RealPath(settings().DbPath)).absolutePath();
    return QStringLiteral("Не удалось восстановить базу данных из копии %1: папка базы данных %2 заполнена. Для копии в ней "
                          "нужно %3 свободного места, сейчас свободно %4. Освободите место на диске и повторите восстановление. "
                          "Текущая база данных не изменена.")
        .arg(source, QDir::toNativeSeparators(folder), sizeText(failure.needed), sizeText(QStorageInfo(folder).bytesAvailable()));
}

// A file that no connection holds any more, with no log beside it: the changes a close could not
// fold in (a full disk) are folded in by one more open and close, or the file is reported unfit
// for a move that would leave its log behind.
bool withoutLog(const QString& path) {
    const QString log = path + QStringLiteral("-wal");
    if (!QFileInfo::exists(log)) return true;
    try {
        const auto folding = dao::Database::open(path);
    } catch (const dao::DaoError&) {
        return false;
    }
    return !QFileInfo::exists(log);
}

}  // namespace

void SetRestoreStepHook(RestoreStepHook hook) { restoreStepHook() = std::move(hook); }

bool RestoreDatabaseFrom(const QString& source) {
    // Every file of the restore stands beside the real database, a link to it staying a link.
    const QString current = files::RealPath(settings().DbPath);
    const QString staged = stagedPath(current);
    const QString previous = keptPath(current);
    // The database stays held from here to the end, through the close and the renames: a second
    // start of the program finds it in use at every step and leaves the staged copy alone.
    if (!HoldDatabase(current)) return false;
    // The copy is only read, byte for byte, and every check and change is made on the staged
    // file: a copy on a medium that may not be written restores, and stays exactly as it was.
    files::CopyFailure failure;
    if (!files::CopyDatabaseFile(source, staged, &failure)) {
        warn(stagingFailureText(source, failure));
        return false;
    }
    if (!database::CheckDatabaseCopy(staged, source) || !closeEveryWindow()) {
        files::RemoveDatabaseFiles(staged);
        return false;
    }
    reached(RestoreStep::Staged);
    const bool hadDatabase = database::Db != nullptr;
    database::CloseDatabase();
    const bool hadFile = QFileInfo::exists(current);
    // A file stands at the path at every moment: the one in use keeps a second name until the
    // copy opens, and the copy takes the path from it in one rename.
    files::RemoveDatabaseFiles(previous);
    bool replaced = false;
    if (withoutLog(staged) && (!hadFile || (withoutLog(current) && files::KeepFileAs(current, previous)))) {
        reached(RestoreStep::Kept);
        replaced = files::ReplaceFile(staged, current);
    }
    if (replaced) {
        reached(RestoreStep::Replaced);
        if (openShared(current)) {
            files::RemoveDatabaseFiles(previous);
            followNewDatabase(settings().DbPath);  // the path as the user named it, a link staying one
            inform(QStringLiteral("База данных восстановлена из копии ") + source);
            return true;
        }
        // The file that was open goes back in its place, unchanged, in one step as well.
        if (hadFile && !files::ReplaceFile(previous, current)) {
            warn(QStringLiteral("Не удалось восстановить базу данных из копии %1, и прежнюю базу данных не удалось вернуть на "
                                "место. Она сохранена в файле %2: закройте программу и переименуйте его в %3.")
                     .arg(source, previous, current));
            return false;
        }
    }
    files::RemoveDatabaseFiles(previous);
    files::RemoveDatabaseFiles(staged);
    if (hadDatabase) openShared(current);
    warn(QStringLiteral("Не удалось восстановить базу данных из копии ") + source);
    return false;
}

namespace {

// A restore stopped between taking the file in use away and putting the copy in its place: the
// file it kept goes back.
void putBackKeptFile(const QString& current, const QString& previous) {
    if (files::MoveDatabaseFile(previous, current))
        inform(QStringLiteral("Восстановление базы данных из копии было прервано. Прежняя база данных возвращена на место: %1. "
                              "Если нужно, повторите восстановление из копии.")
                   .arg(current));
    else
        warn(QStringLiteral("Восстановление базы данных из копии было прервано, и прежнюю базу данных не удалось вернуть на "
                            "место. Она сохранена в файле %1: переименуйте его в %2.")
                 .arg(previous, current));
}

// The file kept aside may be the only good copy left: the user decides what becomes of it.
void tellKeptFile(const QString& current, const QString& previous) {
    warn(QStringLiteral("Рядом с файлом базы данных %1 сохранен файл %2: это база данных, которая была открыта до "
                        "восстановления из копии. Файл %1 не открывается как база данных программы \"%3\", поэтому файл %2 "
                        "оставлен на месте. Чтобы вернуться к прежней базе данных, закройте программу, переименуйте файл %2 "
                        "в %1 и запустите программу снова.")
             .arg(current, previous, ui::appTitle()));
}

}  // namespace

void TidyDatabaseFolder() {
    const QString current = files::RealPath(settings().DbPath);
    const QString previous = keptPath(current);
    // The file a restore kept aside is removed only once the database it made way for stands at
    // the path and opens.
    if (QFileInfo(previous).isFile()) {
        if (!QFileInfo::exists(current)) putBackKeptFile(current, previous);
        else if (database::OpensAsProgramDatabase(current)) files::RemoveDatabaseFiles(previous);
        else tellKeptFile(current, previous);
    }
    // What a stop half-way left beside the database: names only the program gives, and nothing
    // in them worth keeping once the database is held.
    for (const QString& leftover : {stagedPath(current), files::BuildingPath(current), current + QStringLiteral(".part")})
        files::RemoveDatabaseFiles(leftover);
}

bool CompactDatabase() {
    if (!databaseOpen()) return false;
    try {
        ui::setStatusText(QStringLiteral("Сжатие базы данных..."));
        database::Db->execute(QStringLiteral("VACUUM"));
        database::Db->scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const dao::DaoError& e) {
        warn(QStringLiteral("Не удалось сжать базу данных: ") + e.description());
        return false;
    }
    ui::setStatusText(QStringLiteral("Готово"));
    inform(QStringLiteral("Сжатие базы данных завершено."));
    return true;
}

QString ArchiveDatabase() {
    if (!databaseOpen()) return {};
    const QString path = archivePath();
    try {
        database::Db->backupTo(path);
    } catch (const dao::DaoError& e) {
        warn(e.description());
        return {};
    }
    inform(QStringLiteral("Архивная копия базы данных сохранена в файле ") + path);
    return path;
}

bool CheckDatabase() {
    if (!databaseOpen()) return false;
    QStringList problems;
    try {
        ui::setStatusText(QStringLiteral("Проверка файла базы данных..."));
        for (dao::RecordsetPtr rs = database::Db->openRecordset(QStringLiteral("PRAGMA integrity_check(20)")); !rs->eof();
             rs->moveNext())
            problems << rs->value(0).toString();
    } catch (const dao::DaoError& e) {
        problems = {e.description()};
    }
    if (problems != QStringList{QStringLiteral("ok")}) {
        ui::msgBox(QStringLiteral("Файл базы данных поврежден. Восстановите базу данных из копии.\n") + problems.join(QLatin1Char('\n')),
                   ui::OkOnly | ui::Critical);
        return false;
    }
    StatusReport report;
    database::CheckRepairDatabase(*database::Db, false, false, report);
    ui::setStatusText(QStringLiteral("Готово"));
    inform(QStringLiteral("Проверка базы данных завершена."));
    return true;
}

bool GoOverToNewDatabase(const QString& target, const QDate& date) {
    if (!databaseOpen()) return false;
    if (QFileInfo::exists(target)) {
        warn(QStringLiteral("Файл %1 уже существует. Выберите другое имя файла.").arg(target));
        return false;
    }
    try {
        ui::setStatusText(QStringLiteral("Создание новой базы данных..."));
        database::Db->backupTo(target);
        carryOverStock(*dao::Database::open(target), date);
    } catch (const dao::DaoError& e) {
        files::RemoveDatabaseFiles(target);
        warn(QStringLiteral("Не удалось создать новую базу данных: ") + e.description());
        return false;
    }
    if (SwitchToDatabase(target)) return true;
    files::RemoveDatabaseFiles(target);
    return false;
}

void mnuFileCr_Click() {
    const QString path = ChooseDatabaseFile(true, QStringLiteral("Создать базу данных"));
    if (!path.isEmpty()) CreateDatabaseAt(path);
}

void mnuFileOpen_Click() {
    const QString path = ChooseDatabaseFile(false, QStringLiteral("Открыть базу данных"));
    if (!path.isEmpty()) SwitchToDatabase(path);
}

void mnuFileSaveAs_Click() {
    const QString path = ChooseDatabaseFile(true, QStringLiteral("Сохранить базу данных как"));
    if (!path.isEmpty()) SaveDatabaseCopy(path);
}

void mnuFileSaveTo_Click() {
    if (!databaseOpen()) return;
    const std::optional<QString> drive = ChooseDrive(frmMain::instance());
    if (!drive) return;
    const QString target = DriveCopyPath(*drive);
    if (QFileInfo::exists(target) && !confirmed(QStringLiteral("На диске уже есть копия базы данных %1. Заменить ее?").arg(target)))
        return;
    SaveDatabaseCopy(target);
}

void mnuFileOpenFrom_Click() {
    const std::optional<QString> drive = ChooseDrive(frmMain::instance());
    if (!drive) return;
    const QString source = DriveCopyPath(*drive);
    if (!QFileInfo(source).isFile()) {
        warn(QStringLiteral("На выбранном диске нет копии базы данных: ") + source);
        return;
    }
    if (confirmed(QStringLiteral("Заменить текущую базу данных копией %1? Данные текущей базы данных будут заменены.").arg(source)))
        RestoreDatabaseFrom(source);
}

void mnuToolsAcc_Click() { CompactDatabase(); }

void АрхивироватьБазу() { ArchiveDatabase(); }

void СоздатьПисьмо() {
    if (!databaseOpen()) return;
    const QString copy = files::PathIn(files::tempFolder(), QFileInfo(settings().DbPath).fileName());
    try {
        database::Db->backupTo(copy);
    } catch (const dao::DaoError& e) {
        warn(e.description());
        return;
    }
    // The copy is the whole database: it leaves the work folder with the letter, sent or not.
    const auto removeCopy = qScopeGuard([&] { files::RemoveDatabaseFiles(copy); });
    frmTPmail letter(frmMain::instance());
    letter.AttachmentPaths[0] = copy;
    letter.Text3[0]->setText(QFileInfo(copy).fileName());
    ui::execDialog(letter);
}

void mnuNevDB_Click() {
    const QString path = ChooseDatabaseFile(true, QStringLiteral("Новая база данных"));
    if (path.isEmpty()) return;
    if (confirmed(QStringLiteral("Будет создана новая база данных %1 со справочниками текущей базы и остатками на складе на %2. "
                                 "Документы в новую базу данных не переносятся. Продолжить?")
                      .arg(path, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")))))
        GoOverToNewDatabase(path, QDate::currentDate());
}

void mnuProverka_Click() { CheckDatabase(); }

}  // namespace shell
