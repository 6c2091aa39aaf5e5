#include "platform/files/dbfiles.h"

#include <QFile>

#include <filesystem>

namespace files {

namespace {

const QString kLog = QStringLiteral("-wal");
const QString kIndex = QStringLiteral("-shm");  // rebuilt from the log on the next open

bool renamed(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), error);
    return !error;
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

}  // namespace files
