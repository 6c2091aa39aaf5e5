#pragma once
// Moving, copying and removing a database file that no connection holds any more, with the
// files the engine keeps beside it.

#include <QString>

namespace files {

// Moves the database file `from` to `to` with the write-ahead log its last close left beside it
// (a close that could not fold the log in, on a full disk for one): the file without its log
// would lack changes that were reported as stored. Refuses when a log of another file stands at
// `to`, and leaves everything where it was when a part cannot be moved.
bool MoveDatabaseFile(const QString& from, const QString& to);

// Removes the file with every file the engine may keep beside it (log, index, journal).
void RemoveDatabaseFiles(const QString& path);

// The file a new database at path is built in: beside it, so that the rename into place stays
// on one file system, and named so that nobody takes it for a database of their own.
QString BuildingPath(const QString& path);

// Copies the file byte for byte to `to`, with the log or journal beside it that holds changes
// of it, reading `from` only: nothing is written or created beside it, so that a file on a
// medium that may not be written is copied as well. Whatever stood at `to` goes first. On false
// nothing is left at `to`, and error (when given) says why in the user's words.
bool CopyDatabaseFile(const QString& from, const QString& to, QString* error = nullptr);

}  // namespace files
