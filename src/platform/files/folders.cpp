#include "platform/files/folders.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace files {
namespace {

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

bool& desktopOpening() {
    static bool enabled = false;
    return enabled;
}

QString subfolder(const QString& name) { return QDir(programFolder()).filePath(name); }

// The subfolder, made when missing; the program folder when it cannot be made.
QString madeSubfolder(const QString& name) {
    const QString path = subfolder(name);
    if (QDir().mkpath(path)) return path;
    return programFolder();
}

}  // namespace

QString programFolder() {
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString& folder) { programFolderOverride() = folder; }

QString templatesFolder() { return subfolder(QStringLiteral("Шаблоны")); }
QString samplesFolder() { return subfolder(QStringLiteral("Примеры")); }
QString documentsFolder() { return madeSubfolder(QStringLiteral("Документы")); }
QString tempFolder() { return madeSubfolder(QStringLiteral("Tempp")); }

QString freeFilePath(const QString& folder, const QString& base, const QString& ext) {
    const QDir dir(folder);
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? base + ext : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path)) return path;
    }
}

void setDesktopOpeningEnabled(bool enabled) { desktopOpening() = enabled; }
bool desktopOpeningEnabled() { return desktopOpening(); }

bool openWithDesktop(const QString& path) {
    if (!desktopOpening()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace files
