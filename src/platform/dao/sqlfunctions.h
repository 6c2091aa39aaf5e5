#pragma once

struct sqlite3;

namespace dao {

// Registers the collation "RU" and the Jet-like SQL functions on a connection, and stops trusting
// the file's schema: a trigger or view of the file may call no function of the program but the
// innocuous ones (round), and none of SQLite's own that has side effects.
void registerSqlFunctions(sqlite3* db);

}  // namespace dao
