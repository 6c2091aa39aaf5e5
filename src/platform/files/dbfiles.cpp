#include "platform/files/dbfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace files {

namespace {

const QString kLog = QStringLiteral("-wal");
const QString kIndex = QStringLiteral("-shm");  // rebuilt from the log on the next open
const QString kJournal = QStringLiteral("-journal");

bool renamed(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), error);
    return !error;
}

constexpr qint64 kCopyChunk = 1 << 20;

// Copies one file: the source opened for reading alone, the copy made new with the permissions
// of a new file (not the source's, which may forbid writing). Empty, or what failed.
QString copiedWhole(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("файл %1 не удается прочитать (%2)").arg(from, source.errorString());
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("файл %1 не удается создать (%2)").arg(to, target.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (source.error() != QFileDevice::NoError)
            return QStringLiteral("файл %1 не удается прочитать (%2)").arg(from, source.errorString());
        if (chunk.isEmpty()) break;
        if (target.write(chunk) != chunk.size())
            return QStringLiteral("файл %1 не удается записать (%2)").arg(to, target.errorString());
    }
    if (!target.flush()) return QStringLiteral("файл %1 не удается записать (%2)").arg(to, target.errorString());
    return {};
}

}  // namespace

bool MoveDatabaseFile(const QString& from, const QString& to) {
    if (QFile::exists(to + kLog)) return false;
    QFile::remove(to + kIndex);
    if (!renamed(from, to)) return false;
    if (QFile::exists(from + kLog) && !renamed(from + kLog, to + kLog)) {
        renamed(to, from);
        return false;
    }
    QFile::remove(from + kIndex);
    return true;
}

void RemoveDatabaseFiles(const QString& path) {
    for (const QString& tail : {QString(), kLog, kIndex, kJournal}) QFile::remove(path + tail);
}

QString BuildingPath(const QString& path) {
    const QFileInfo target(path);
    return target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".creating"));
}

bool CopyDatabaseFile(const QString& from, const QString& to, QString* error) {
    RemoveDatabaseFiles(to);
    // The index is left out: the engine rebuilds it from the log.
    for (const QString& tail : {QString(), kLog, kJournal}) {
        if (!tail.isEmpty() && !QFile::exists(from + tail)) continue;
        const QString failure = copiedWhole(from + tail, to + tail);
        if (failure.isEmpty()) continue;
        if (error) *error = failure;
        RemoveDatabaseFiles(to);
        return false;
    }
    return true;
}

}  // namespace files
