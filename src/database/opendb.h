#pragma once
// Opening, creating and checking the database file against the program's table definitions.

#include <QString>

namespace database {

// The program's version, stamped into the settings row.
constexpr int kAppMajor = TRAPEVIK_VERSION_MAJOR;
constexpr int kAppMinor = TRAPEVIK_VERSION_MINOR;
constexpr int kAppRevision = TRAPEVIK_VERSION_PATCH;
// Each part is taken within 0..kMaxVersionPart, so that a figure of any size read from a file
// compares without overflow: a larger one stays larger than any version of the program.
constexpr long long kMaxVersionPart = 999999;
constexpr long long versionNumber(long long major, long long minor, long long revision) {
    auto part = [](long long n) { return n < 0 ? 0 : n > kMaxVersionPart ? kMaxVersionPart : n; };
    return part(major) * 1000000 + part(minor) * 1000 + part(revision);
}

// Creates (createFlag != 0) a file with the base tables and an empty settings row, or opens an
// existing one exclusively, drops the triggers of its schema (the program makes none, and a
// file may come from anyone), checks its base tables, brings it up to the current structure and
// stamps it. No statement of the open runs past kOpenStatementLimitMs. Works on a connection of its own, closed on return. On false the user has been
// shown exactly one message saying why.
bool OpenOrCreateDatabase(const QString& path, int createFlag);
// Opens, as the open mode above does, the copy the user chose to restore from, staged at
// `staged` (a file of the program's own, which the open may bring up to date), after checking
// too that no page of it is damaged. Every message names the copy `chosen` and advises another
// copy, as the database in use stays as it is.
bool CheckDatabaseCopy(const QString& staged, const QString& chosen);
// The message of a database that another program holds.
QString DatabaseInUseText(const QString& path);
// Whether the file at path is a database of this program with no damaged page: opened without
// a message and without a change to it.
bool OpensAsProgramDatabase(const QString& path);
constexpr qint64 kOpenStatementLimitMs = 5 * 60 * 1000;

}  // namespace database
