#include "platform/files/dblock.h"

#include "platform/files/dbfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// The lock is on the open file, so that a holder's own connections and a second holder in the
// same process are told apart as well; it ends with the last descriptor of the holder.
bool lockedAlone(int fd) {
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// A holder removes the file as it lets go: one that opened the file just before the removal and
// locked it just after holds a file no longer at the path, and tries again.
bool stillAtPath(int fd, const QByteArray& path) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

constexpr int kAttempts = 16;

// A lock needs no right to write: a lock file another account made, or one on a disk that may
// only be read, is opened for reading.
int openLockFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

bool exists(const QByteArray& path) {
    struct stat named {};
    return ::lstat(path.constData(), &named) == 0;
}

}  // namespace

QString LockPath(const QString& database) {
    const QFileInfo file(RealPath(database));
    return file.absoluteDir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".lock"));
}

DatabaseLock::DatabaseLock(const QString& database)
    : database_(RealPath(database)), lockFile_(QFile::encodeName(LockPath(database_))) {
    const QByteArray& path = lockFile_;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = openLockFile(path);
        if (fd < 0) {
            if (exists(path)) state_ = State::Unchecked;
            return;
        }
        if (!lockedAlone(fd)) {
            ::close(fd);
            state_ = State::Busy;
            return;
        }
        if (stillAtPath(fd, path)) {
            fd_ = fd;
            owner_ = ::getpid();
            state_ = State::Held;
            return;
        }
        ::close(fd);
    }
    state_ = State::Busy;  // other holders keep taking and letting go of it
}

DatabaseLock::~DatabaseLock() {
    if (fd_ < 0) return;
    // A forked process shares the lock with its parent, which goes on holding it.
    if (owner_ == ::getpid()) ::unlink(lockFile_.constData());
    ::close(fd_);
}

}  // namespace files
