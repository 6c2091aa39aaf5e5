/*
 * Uses Linux system calls to make writes fail inside a scope: each constructor changes process,
 * thread or mount state and keeps what its destructor needs. The file system user belongs to the
 * calling thread, the size limit and signal handler to the whole process.
 */
#include "support/diskfaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace test {

namespace {
constexpr int kNobody = 65534;
}

NotRoot::NotRoot(const QString& path) {
    // An ordinary user already meets the rights, so previousFsUid_ stays -1 and the destructor
    // does nothing.
    if (geteuid() != 0) return;
    for (QDir up(QFileInfo(path).absoluteFilePath()); up.cdUp() && !up.isRoot();)
        if (!(QFile::permissions(up.path()) & QFile::ExeOther))
            QFile::setPermissions(up.path(), QFile::permissions(up.path()) | QFile::ExeOther | QFile::ReadOther);
    // Comes after the loop, because nobody could not change the rights of root's folders.
    previousFsUid_ = setfsuid(kNobody);
}

NotRoot::~NotRoot() {
    if (previousFsUid_ >= 0) setfsuid(uid_t(previousFsUid_));
}

namespace {
QString madeReadOnly(const QString& folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther);
    return folder;
}
}  // namespace

// Members initialise in declaration order, so the rights change before user_ gives up root; the
// added "/x" makes the folder itself the first one NotRoot checks.
ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : folder_(madeReadOnly(folder)), user_(folder + QStringLiteral("/x")) {}

ReadOnlyFolder::~ReadOnlyFolder() { QFile::setPermissions(folder_, QFile::permissions(folder_) | QFile::WriteOwner); }

FileSizeLimit::FileSizeLimit(long long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // An unlimited RLIM_INFINITY becomes -1 here and casts back unchanged in the destructor.
    previousSoft_ = (long long)limit.rlim_cur;
    // Only the soft limit drops; raising it again under the untouched hard limit needs no
    // privilege.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(previousSoft_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

SmallDisk::SmallDisk(const QString& folder, int kib) : folder_(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(kib) + "k";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0) mounted_ = true;
    else why_ = QStringLiteral("a small disk cannot be mounted here (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH lets the unmount succeed even while a file there is still open.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool SmallDisk::fill(long long leaveBytes) {
    QFile filler(QDir(folder_).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size()) {
    }
    for (qint64 written = 1; written > 0;) written = filler.write(block.constData(), 1);  // the last bytes of a page
    filler.close();
    // With 65536 bytes written and leaveBytes 4096, the file shrinks to 61440; a larger leaveBytes
    // than the file stops at 0.
    return QFile::resize(filler.fileName(), std::max<qint64>(0, QFileInfo(filler).size() - leaveBytes));
}

}  // namespace test
