#pragma once
// Opening, creating and checking the database file against the program's table definitions.

#include <QString>

namespace database {

// The program's version, stamped into the settings row.
constexpr int kAppMajor = TRAPEVIK_VERSION_MAJOR;
constexpr int kAppMinor = TRAPEVIK_VERSION_MINOR;
constexpr int kAppRevision = TRAPEVIK_VERSION_PATCH;
constexpr long long versionNumber(long long major, long long minor, long long revision) {
    return major * 1000000 + minor * 1000 + revision;
}

// Creates (createFlag != 0) a file with the base tables and an empty settings row, or opens an
// existing one exclusively, checks its base tables, brings it up to the current structure and
// stamps it. Works on a connection of its own, closed on return. On false the user has been
// shown exactly one message saying why.
bool OpenOrCreateDatabase(const QString& path, int createFlag);

// Cleared at the start of every open and when its upgrade has finished.
extern bool SampleSeedMode;

}  // namespace database
