/*
 * Works out where the program finds what it ships and where it puts what it writes, and passes
 * saved files to the desktop. A user folder is described by a UserFolder, which pathOf joins to
 * the root chosen by userRoot: a standard location of the desktop, or the folder given to
 * setProgramFolder. These settings live in function statics and are read anew at each call, so a
 * path fetched before setProgramFolder does not follow the change. Opening has a switch and a
 * replaceable opener of its own, kept the same way.
 */
#include "platform/files/folders.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace files {
namespace {

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

UserFolders& userFoldersOverride() {
    static UserFolders user = UserFolders::InProgramFolder;
    return user;
}

// The folder has to be tested too: the mode starts as InProgramFolder, and alone it would send the
// user's files beside the executable when nothing was set.
bool userFoldersInProgramFolder() {
    return !programFolderOverride().isEmpty() && userFoldersOverride() == UserFolders::InProgramFolder;
}

// The user's folders the program writes into, by the desktop's conventions.
enum class UserRoot { Data, Documents, Cache };

const QString kProgramName = QStringLiteral("trapevik");
const QString kDatabaseFile = QStringLiteral("trapev.mdb");

QString userRoot(UserRoot root) {
    if (userFoldersInProgramFolder()) return programFolder();
    switch (root) {
    // The generic locations carry no application name, so it is added here, and the result does
    // not depend on what the QCoreApplication is called. Documents gets none, as kPrintouts brings
    // its own folder name.
    case UserRoot::Data: return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(kProgramName);
    case UserRoot::Cache: return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(kProgramName);
    case UserRoot::Documents: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    return programFolder();
}

// A folder of the user's: its name among the user's folders, and the name the program folder
// gave it when it held it (and still gives it in a test's folder).
struct UserFolder {
    UserRoot root;
    const char* name;
    const char* nameInProgramFolder;
};

// With the program folder set to /tmp/t and the user's folders in it, this gives /tmp/t/Документы;
// otherwise it is Трапевик in the documents folder.
const UserFolder kPrintouts{UserRoot::Documents, "Трапевик", "Документы"};
const UserFolder kArchive{UserRoot::Data, "Архив", "Архив"};
const UserFolder kWork{UserRoot::Cache, "Tempp", "Tempp"};
const UserFolder kImport{UserRoot::Data, "Импорт", "Импорт"};
const UserFolder kExport{UserRoot::Data, "Экспорт", "Экспорт"};

QString pathOf(const UserFolder& folder) {
    const char* name = userFoldersInProgramFolder() ? folder.nameInProgramFolder : folder.name;
    return QDir(userRoot(folder.root)).filePath(QString::fromUtf8(name));
}

// The folder, made when missing; the folder it should be in when it cannot be made.
QString madeOrRoot(const UserFolder& folder) {
    const QString path = pathOf(folder);
    if (QDir().mkpath(path)) return path;
    // The root is not made here, so the path returned may itself be missing.
    return userRoot(folder.root);
}

bool& desktopOpening() {
    static bool enabled = false;
    return enabled;
}

std::function<bool(const QString&)>& desktopOpener() {
    static std::function<bool(const QString&)> opener;
    return opener;
}

const QString kOpener = QStringLiteral("xdg-open");
const QString kMimeQuery = QStringLiteral("xdg-mime");
constexpr int kMimeQueryMs = 5000;

// Whether an installed program's desktop entry takes files of the kind, where xdg-mime cannot be
// asked: the entries in the applications folders of the data folders, as the desktop reads them.
bool anyDesktopEntryTakes(const QString& mime) {
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            QFile entry(entries.next());
            if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
            while (!entry.atEnd()) {
                const QString line = QString::fromUtf8(entry.readLine()).trimmed();
                // The nine characters of "MimeType=" are cut off and whole names compared:
                // "MimeType=text/csv;text/plain;" takes text/plain, but not text/pla.
                if (line.startsWith(QLatin1String("MimeType=")) && line.mid(9).split(QLatin1Char(';')).contains(mime)) return true;
            }
        }
    }
    return false;
}

// Whether the desktop names a program for the file's kind. The desktop's opener would start and
// fail on its own, unseen, when none is registered.
bool desktopHasProgramFor(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    if (QStandardPaths::findExecutable(kMimeQuery).isEmpty()) return anyDesktopEntryTakes(mime);
    QProcess query;
    query.start(kMimeQuery, {QStringLiteral("query"), QStringLiteral("default"), mime});
    // Blocks the caller for up to five seconds. A query that did not start, ran out of time or
    // crashed says nothing about the file's kind, so opening is still tried.
    if (!query.waitForFinished(kMimeQueryMs) || query.exitStatus() != QProcess::NormalExit) return true;  // unknown: yes
    // With no default program xdg-mime prints nothing, so the output decides and the exit code is
    // not looked at.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

QString subfolder(const QString& name) { return QDir(programFolder()).filePath(name); }

}  // namespace

QString programFolder() {
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    // applicationDirPath needs the application object; until it exists the current folder stands
    // in, so the answer may change once it is made.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString& folder, UserFolders user) {
    programFolderOverride() = folder;
    userFoldersOverride() = user;
}

QString dataFolder() {
    const QString folder = userRoot(UserRoot::Data);
    QDir().mkpath(folder);
    return folder;
}

QString defaultDatabasePath() { return QDir(dataFolder()).filePath(kDatabaseFile); }
// Equals defaultDatabasePath() while the user's folders are in a set program folder, so the two
// need not be different files.
QString programFolderDatabasePath() { return subfolder(kDatabaseFile); }

QString templatesFolder() { return subfolder(QStringLiteral("Шаблоны")); }
QString samplesFolder() { return subfolder(QStringLiteral("Примеры")); }
QString documentsFolder() { return madeOrRoot(kPrintouts); }

// Unlike madeOrRoot there is no fallback: the archive's own path comes back even when it could not
// be made, and using it then fails.
QString archiveFolder() {
    const QString path = pathOf(kArchive);
    QDir().mkpath(path);
    return path;
}

QString tempFolder() { return madeOrRoot(kWork); }
QString tempFolderPath() { return pathOf(kWork); }

// Only names the folders, through pathOf; nothing is made here.
QStringList workingFolderPaths() {
    QStringList paths;
    for (const UserFolder* folder : {&kArchive, &kPrintouts, &kImport, &kExport}) paths << pathOf(*folder);
    return paths;
}

QString PathIn(const QString& folder, const QString& name) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // A cleaned path ends with a slash only at a root: "/" and "a" give "/a", not "//a".
    return clean.endsWith(QLatin1Char('/')) ? clean + name : clean + QLatin1Char('/') + name;
}

// Creates nothing, so two calls in a row give the same path until the caller makes the file. The
// extension comes with its dot: "act" and ".ods" give act.ods, then act (1).ods.
QString freeFilePath(const QString& folder, const QString& base, const QString& ext) {
    for (int n = 0;; ++n) {
        // The number goes into the suffix alone, before joining, so a "%1" in base stays as it is.
        const QString name = n == 0 ? base + ext : base + QStringLiteral(" (%1)").arg(n) + ext;
        const QString path = PathIn(folder, name);
        if (!QFileInfo::exists(path)) return path;
    }
}

void setDesktopOpeningEnabled(bool enabled) { desktopOpening() = enabled; }
bool desktopOpeningEnabled() { return desktopOpening(); }

// The switch comes first, so a replacement opener is not called either while opening is off. The
// replacement gets the path without the check for a registered program.
bool openWithDesktop(const QString& path) {
    if (!desktopOpening()) return false;
    if (desktopOpener()) return desktopOpener()(path);
    return desktopHasProgramFor(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DesktopLacks desktopLacksFor(const QString& path) {
    // Asks the desktop itself, whatever the switch and the replacement opener say, and may wait
    // for xdg-mime as openWithDesktop does.
    return {QStandardPaths::findExecutable(kOpener).isEmpty(), !desktopHasProgramFor(path)};
}

void setDesktopOpener(std::function<bool(const QString& path)> opener) { desktopOpener() = std::move(opener); }

QString noProgramForFileText(const QString& path) {
    // Both values go in with one arg call, so a "%2" inside the path is not replaced. Only the
    // last suffix is shown: .gz for a.tar.gz.
    return QStringLiteral("Файл сохранен: %1\n\nНа этом компьютере нет программы, которая открывает файлы этого вида (%2). "
                          "Откройте его программой для электронных таблиц или текстов, например LibreOffice.")
        .arg(QDir::toNativeSeparators(path), QStringLiteral(".") + QFileInfo(path).suffix());
}

}  // namespace files
