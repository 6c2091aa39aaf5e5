#pragma once
// Database files of the program that someone else has changed: the shapes the open must survive.
// Each is a new database changed by one statement run on a bare connection, so that neither the
// program's functions nor its conversions stand in the way. Header only: the fuzz targets make
// their seeds from it too.

#include "database/opendb.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace test {

struct HostileDatabase {
    const char* name;
    const char* sql;
};

inline constexpr HostileDatabase kHostileDatabases[] = {
    {"trigger-loop",
     "CREATE TRIGGER t AFTER UPDATE ON INF BEGIN SELECT count(*) FROM "
     "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END"},
    {"trigger-dateserial", "CREATE TRIGGER t AFTER UPDATE ON INF BEGIN SELECT dateserial(2024, -2147483648, 1); END"},
    {"trigger-dateadd", "CREATE TRIGGER t AFTER UPDATE ON INF BEGIN SELECT dateadd('d', 1e300, '2024-01-01'); END"},
    {"inf-huge-version",
     "UPDATE INF SET appMajor = 9223372036854775807, appMinor = -9223372036854775808, appRevision = 1e308"},
    {"view-dateserial", "CREATE VIEW v AS SELECT dateserial(2024, -2147483648, 1) AS d"},
};

// A new database at path (the open's messages go where the caller sends them), changed by sql.
inline bool makeHostileDatabase(const QString& path, const char* sql) {
    if (!database::OpenOrCreateDatabase(path, 1) || !database::OpenOrCreateDatabase(path, 0)) return false;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace test
