#pragma once
// Moving a database file that no connection holds any more.

#include <QString>

namespace files {

// Moves the database file `from` to `to` with the write-ahead log its last close left beside it
// (a close that could not fold the log in, on a full disk for one): the file without its log
// would lack changes that were reported as stored. Refuses when a log of another file stands at
// `to`, and leaves everything where it was when a part cannot be moved.
bool MoveDatabaseFile(const QString& from, const QString& to);

}  // namespace files
