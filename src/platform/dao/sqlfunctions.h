#pragma once

struct sqlite3;

namespace dao {

// Registers the collation "RU" and the Jet-like SQL functions on a connection.
void registerSqlFunctions(sqlite3* db);

}  // namespace dao
