// Copies of the open database through SQLite's online backup, so that a copy is never taken by
// copying a file that a connection holds open.
#include "platform/dao/dao.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

#include <sqlite3.h>

namespace dao {

namespace {

// Closes the connection of the copy when the function leaves, whatever the way.
struct Connection {
    sqlite3* db = nullptr;
    void close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    ~Connection() { close(); }
};

[[noreturn]] void failCopy(sqlite3* db, int rc, const QString& path) {
    const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DaoError(errCannotOpen, QStringLiteral("Не удалось записать копию базы данных в файл %1: %2").arg(path, reason));
}

void removeFileAndJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

void Database::backupTo(const QString& path) {
    if (!db_) throw DaoError(errNoDatabase, QStringLiteral("База данных не открыта"));
    if (inTransaction())
        throw DaoError(errLocked, QStringLiteral("Копия базы данных не может быть сделана во время изменения данных"));
    // The copy is written beside its place and put there only when complete, so that a failure
    // never leaves a half-written file or destroys one that was there.
    const QString partial = path + QStringLiteral(".part");
    removeFileAndJournal(partial);
    {
        Connection target;
        int rc = sqlite3_open_v2(partial.toUtf8().constData(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) failCopy(target.db, rc, path);
        sqlite3_backup* backup = sqlite3_backup_init(target.db, "main", db_, "main");
        if (!backup) failCopy(target.db, sqlite3_errcode(target.db), path);
        rc = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE || finish != SQLITE_OK) {
            const int code = rc != SQLITE_DONE ? rc : finish;
            target.close();
            removeFileAndJournal(partial);
            throw DaoError(errCannotOpen, QStringLiteral("Не удалось записать копию базы данных в файл %1: %2")
                                               .arg(path, QString::fromUtf8(sqlite3_errstr(code))));
        }
        // The copy carries no write-ahead log of its own: one file, readable from any medium.
        sqlite3_exec(target.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()), std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        removeFileAndJournal(partial);
        throw DaoError(errCannotOpen, QStringLiteral("Не удалось записать копию базы данных в файл %1: %2")
                                           .arg(path, QString::fromLocal8Bit(error.message().c_str())));
    }
}

}  // namespace dao
