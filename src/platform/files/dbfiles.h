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

// Why a copy failed.
struct CopyFailure {
    QString text;          // what failed, in the user's words
    bool noRoom = false;   // the disk of the copy is full
    qint64 needed = 0;     // the room the whole copy takes, in bytes
};

// Copies the file byte for byte to `to`, with the log or journal beside it that holds changes
// of it, reading `from` only: nothing is written or created beside it, so that a file on a
// medium that may not be written is copied as well. Whatever stood at `to` goes first. The copy
// is written through to the disk. On false nothing is left at `to`, and failure (when given)
// says why.
bool CopyDatabaseFile(const QString& from, const QString& to, CopyFailure* failure = nullptr);

// Gives the file `from` the second name `to` (a hard link), or, where the file system has no
// such names, makes `to` a copy of it written through to the disk. The file alone, without its
// log. False, with nothing left at `to`, when neither can be done.
bool KeepFileAs(const QString& from, const QString& to);

// Puts the file `from` in the place of `to` in one step, so that a file stands at `to` at every
// moment, and writes the change through to the disk. Both on one file system.
bool ReplaceFile(const QString& from, const QString& to);

// The file path names, as an absolute path with its links followed (the last one too, where
// the file it points to is missing) and its folder's name made canonical: two spellings of one
// file give one path, and a file written there replaces the file, never a link to it.
QString RealPath(const QString& path);

// Writes the folder of path through to the disk, so that a name just made or changed in it
// outlives a power cut.
void SyncFolderOf(const QString& path);

}  // namespace files
