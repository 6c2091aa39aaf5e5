#include "platform/files/wholefile.h"

#include "platform/files/dbfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// What the reason concerns: the folder a new file is made in, or the file itself.
enum class Place { Folder, File };

QString reasonOf(int code, Place place, const QString& path) {
    switch (code) {
    case 0:
        return {};
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске не хватает места");
    case EFBIG:
        return QStringLiteral("файл больше, чем позволяет записать диск или система");
    case EACCES:
    case EPERM:
        return place == Place::Folder ? QStringLiteral("нет права на запись в папку %1").arg(shown(path))
                                      : QStringLiteral("нет права на запись в этот файл");
    case EROFS:
        return QStringLiteral("диск открыт только для чтения");
    case ENAMETOOLONG:
        return QStringLiteral("имя файла слишком длинное");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папки %1 нет").arg(shown(place == Place::Folder ? path : QFileInfo(path).absolutePath()));
    case EIO:
        return QStringLiteral("ошибка чтения или записи диска");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

QString failureText(const QString& path, const QString& reason) {
    return reason.isEmpty() ? QStringLiteral("Не удалось записать файл %1.").arg(shown(path))
                            : QStringLiteral("Не удалось записать файл %1: %2.").arg(shown(path), reason);
}

// Tries for a free name before giving up: another save of the same file may hold one.
constexpr int kNameAttempts = 100;

// A new file's name while it is written: short and of its own, so that any name the system
// takes for the file itself saves, hidden, and naming the process that writes it. The archive
// library writes an archive into a file of its own beside it, named after it with six more
// characters.
const QRegularExpression& savingName() {
    static const QRegularExpression name(QStringLiteral("^\\..+\\.saving-(\\d+)-\\d+(\\.[A-Za-z0-9]{6})?$"));
    return name;
}

bool running(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH; }

// The new files of saves that a stop half-way (a kill, a power cut) left in the folder: those of
// processes no longer running, of this program's earlier names as well.
void removeStaleSaves(const QDir& folder) {
    const QStringList names =
        folder.entryList({QStringLiteral(".*.saving-*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = savingName().match(name);
        if (match.hasMatch() && !running(match.captured(1).toLongLong())) QFile::remove(folder.filePath(name));
    }
}

// Makes the new empty file beside the target, hidden from the user's view of the folder; its
// path, or an empty text with errno telling why.
QString newFileBeside(const QFileInfo& target) {
    static std::atomic<int> made{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = target.absoluteDir().filePath(
            QStringLiteral(".trapevik.saving-%1-%2").arg(QCoreApplication::applicationPid()).arg(++made));
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace

QString SaveWhole(const QString& path, const FileWriter& write) {
    const QFileInfo target(RealPath(path));  // a link stays, and the file it names is written
    const QString folder = target.absolutePath();
    const QByteArray file = QFile::encodeName(target.absoluteFilePath());
    if (!QFileInfo(folder).isDir()) return failureText(path, reasonOf(ENOENT, Place::Folder, folder));
    removeStaleSaves(target.absoluteDir());
    struct stat old {};
    const bool replaces = ::stat(file.constData(), &old) == 0;
    // A rename would replace a file its owner made read-only all the same: such a file stays.
    if (replaces && ::access(file.constData(), W_OK) != 0) return failureText(path, reasonOf(errno, Place::File, path));
    const QString temporary = newFileBeside(target);
    if (temporary.isEmpty()) return failureText(path, reasonOf(errno, Place::Folder, folder));
    WriteFailure failure;
    errno = 0;
    bool ok = write(temporary, failure);
    if (!ok && failure.reason.isEmpty() && failure.code == 0) failure.code = errno;
    if (ok && replaces) ::chmod(QFile::encodeName(temporary).constData(), old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
    if (ok && !ReplaceFile(temporary, target.absoluteFilePath())) {
        failure.code = errno;
        ok = false;
    }
    if (ok) return {};
    QFile::remove(temporary);
    return failureText(path, failure.reason.isEmpty() ? reasonOf(failure.code, Place::Folder, folder) : failure.reason);
}

QString WithReason(const QString& message, const QString& reason) {
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

bool CloseZip(zip_t* archive, bool complete, WriteFailure& failure) {
    if (complete && zip_close(archive) == 0) return true;
    const zip_error_t* error = zip_get_error(archive);
    if (zip_error_system_type(error) == ZIP_ET_SYS) failure.code = zip_error_code_system(error);
    zip_discard(archive);
    return false;
}

}  // namespace files
