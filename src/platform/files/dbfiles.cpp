#include "platform/files/dbfiles.h"

#include "platform/files/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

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

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

// The system's own words for an error number.
QString systemWords(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool isNoRoom(int code) { return code == ENOSPC || code == EDQUOT; }

bool writtenWhole(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

bool synced(const QString& path, int flags) {
    const int fd = ::open(nativePath(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool done = ::fsync(fd) == 0;
    return ::close(fd) == 0 && done;
}

// Copies one file: the source opened for reading alone, the copy made new with the permissions
// of a new file (not the source's, which may forbid writing) and written through to the disk,
// so that a power cut after it finds the whole copy. Empty, or what failed.
QString copiedWhole(const QString& from, const QString& to, bool* noRoom) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("файл %1 не удается прочитать (%2)").arg(from, source.errorString());
    const int fd = ::open(nativePath(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return QStringLiteral("файл %1 не удается создать (%2)").arg(to, systemWords(errno));
    // The system's error number is taken at once, before anything else may set it.
    auto failedWrite = [&] {
        const int code = errno;
        if (noRoom) *noRoom = isNoRoom(code);
        ::close(fd);
        return QStringLiteral("файл %1 не удается записать (%2)").arg(to, systemWords(code));
    };
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (source.error() != QFileDevice::NoError) {
            ::close(fd);
            return QStringLiteral("файл %1 не удается прочитать (%2)").arg(from, source.errorString());
        }
        if (chunk.isEmpty()) break;
        if (!writtenWhole(fd, chunk.constData(), chunk.size())) return failedWrite();
    }
    if (::fsync(fd) != 0) return failedWrite();
    if (::close(fd) != 0) {
        const int code = errno;
        if (noRoom) *noRoom = isNoRoom(code);
        return QStringLiteral("файл %1 не удается записать (%2)").arg(to, systemWords(code));
    }
    return {};
}

qint64 sizeWithLogs(const QString& path) {
    qint64 total = 0;
    for (const QString& tail : {QString(), kLog, kJournal}) total += QFileInfo(path + tail).size();
    return total;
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

namespace {

// More links in a row than the system itself follows is a loop.
constexpr int kMaxLinks = 40;

}  // namespace

QString RealPath(const QString& path) {
    QFileInfo file(QFileInfo(path).absoluteFilePath());
    for (int hop = 0; hop < kMaxLinks && file.isSymLink(); ++hop) file = QFileInfo(file.symLinkTarget());
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : PathIn(folder, file.fileName());
}

QString BuildingPath(const QString& path) {
    const QFileInfo target(path);
    return target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".creating"));
}

bool CopyDatabaseFile(const QString& from, const QString& to, CopyFailure* failure) {
    RemoveDatabaseFiles(to);
    // The index is left out: the engine rebuilds it from the log.
    for (const QString& tail : {QString(), kLog, kJournal}) {
        if (!tail.isEmpty() && !QFile::exists(from + tail)) continue;
        bool noRoom = false;
        const QString text = copiedWhole(from + tail, to + tail, &noRoom);
        if (text.isEmpty()) continue;
        RemoveDatabaseFiles(to);
        if (failure) *failure = CopyFailure{text, noRoom, sizeWithLogs(from)};
        return false;
    }
    SyncFolderOf(to);
    return true;
}

void SyncFolderOf(const QString& path) { synced(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY); }

bool KeepFileAs(const QString& from, const QString& to) {
    QFile::remove(to);
    if (::link(nativePath(from).constData(), nativePath(to).constData()) != 0 && !copiedWhole(from, to, nullptr).isEmpty()) {
        QFile::remove(to);
        return false;
    }
    SyncFolderOf(to);
    return true;
}

bool ReplaceFile(const QString& from, const QString& to) {
    if (!synced(from, O_RDONLY) || !renamed(from, to)) return false;
    SyncFolderOf(to);
    return true;
}

}  // namespace files
