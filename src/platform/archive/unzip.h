#pragma once
// Unpacking a reference package into the work folder "Tempp", and listing files.
//
// The packages come from outside. The unpacker runs in the program on libzip and gives the exit
// codes of the console archiver the program once called, so that the messages stay keyed by
// them. Every file lands flat in the work folder, replacing a file of the same name without a
// question; an entry whose stored path would leave the folder is refused. The sizes the package
// declares, and then the bytes actually inflated, are counted against fixed caps.

#include <QString>
#include <QStringList>

namespace archive {

// Exit codes, as the console archiver numbers them.
inline constexpr int kUnpackDone = 0;
inline constexpr int kUnpackWarning = 1;   // an unsafe entry was skipped
inline constexpr int kUnpackFatal = 2;     // a missing or corrupt archive
inline constexpr int kUnpackTooLarge = 8;  // a size cap was reached
inline constexpr int kUnpackCannotWrite = 9;  // a file could not be written: a full disk, no rights

// Whether nothing usable was unpacked.
inline bool unpackFailed(int code) { return code == kUnpackFatal || code == kUnpackTooLarge || code == kUnpackCannotWrite; }

// Caps on what one package may unpack to. The workbook and document readers keep their own
// caps on the same scale.
inline constexpr qint64 kMaxEntryBytes = qint64(64) << 20;
inline constexpr qint64 kMaxTotalBytes = qint64(256) << 20;
inline constexpr int kMaxEntries = 10000;

struct UnpackLimits {
    qint64 entryBytes = kMaxEntryBytes;
    qint64 totalBytes = kMaxTotalBytes;
    int entries = kMaxEntries;
};

// Why the unpacker refused part or all of a package by its own rules (not the archiver's).
enum class Refusal {
    None,
    TooLarge,     // a cap was reached, or the sizes the package declares would pass one (kUnpackTooLarge)
    Overlapping,  // entries share their compressed data (kUnpackFatal)
    UnsafeNames,  // an entry would leave the work folder, is a link or has no name (kUnpackWarning)
    SameName,     // two entries of one name: the later one stands (kUnpackWarning)
};

// Unpacks every file of the archive, without its folders, into folder; returns an exit code,
// and in refusal (when given) the package's own fault behind it. Reaching a cap stops the
// unpacking and leaves no partial file.
int unpackFlat(const QString& zipPath, const QString& folder, const UnpackLimits& limits = {},
               Refusal* refusal = nullptr);

// The message shown for an exit code; empty for 0.
QString unpackMessage(int code);
// The message shown for a package refused by the unpacker's own rules; empty for None.
QString refusalMessage(Refusal refusal);

// Empties the work folder of the previous package (its regular files, only when an ".xml" is
// among them), unpacks the package there and shows the message of a non-zero code, or of the
// package's fault behind it. A package that does not unpack leaves no file there. Returns the
// code.
int UnzipToTemp(const QString& zipPath, const UnpackLimits& limits = {});

// The full paths of the files in folder whose names end in ending (letter case counts): depth 1
// the folder alone, 2 also its direct subfolders, 0 or less the whole tree. A folder's files come
// before its subfolders', each sorted by name. Links to folders are not followed.
QStringList FindFiles(const QString& folder, const QString& ending, int depth);

// A name of the old DOS Cyrillic code page (866) in Unicode.
QString fromCp866(const QByteArray& bytes);

}  // namespace archive
