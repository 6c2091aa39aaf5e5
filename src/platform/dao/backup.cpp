// Copies of the open database through SQLite's online backup, so that a copy is never taken by
// copying a file that a connection holds open.
#include "platform/dao/dao.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

// What a failure of the engine means for the copy, in the user's words, with what to do.
QString reasonFor(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_FULL: return QStringLiteral("на диске нет места. Освободите место на диске или выберите другой диск");
    case SQLITE_CANTOPEN:
        return QStringLiteral("файл не удается создать: папки нет, диск не подключен или в папку нельзя записывать. "
                              "Проверьте диск и права на папку");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("нет прав на запись в файл или в его папку, или диск защищен от записи. Проверьте права "
                              "на папку и защиту диска от записи");
    case SQLITE_IOERR:
        return QStringLiteral("ошибка записи на диск: диск или сетевая папка недоступны. Проверьте диск и повторите "
                              "действие");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("база данных повреждена. Выполните команду Сервис - \"Проверить базу данных\"");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("файл занят другой программой. Закройте ее и повторите действие");
    case SQLITE_NOMEM: return QStringLiteral("недостаточно памяти. Закройте другие программы и повторите действие");
    default: return QStringLiteral("непредвиденная ошибка");
    }
}

// The system's error of the rename, as the engine's code of the same meaning.
int codeOfSystemError(int error) {
    switch (error) {
    case ENOSPC: return SQLITE_FULL;
    case EACCES:
    case EPERM:
    case EROFS: return SQLITE_READONLY;
    default: return SQLITE_IOERR;
    }
}

// The engine's or the system's own words stay after the explanation, for technical support.
[[noreturn]] void failCopy(const QString& path, int rc, const QString& ownWords) {
    throw DaoError(errCannotOpen, QStringLiteral("Не удалось записать копию базы данных в файл %1: %2. (%3)")
                                      .arg(path, reasonFor(rc), ownWords));
}

[[noreturn]] void failCopy(sqlite3* db, int rc, const QString& path) {
    const QString words = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    failCopy(path, rc, QStringLiteral("SQLite %1: %2").arg(rc).arg(words));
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
            failCopy(nullptr, code, path);
        }
        // The copy carries no write-ahead log of its own: one file, readable from any medium.
        sqlite3_exec(target.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()), std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        removeFileAndJournal(partial);
        failCopy(path, codeOfSystemError(error.value()), QString::fromLocal8Bit(error.message().c_str()));
    }
}

}  // namespace dao
