#pragma once
// Saving a file a user keeps (a printout, a document, an exported collection) in one piece: a
// save that fails leaves the file that stood there as it was and says why.

#include <QString>

#include <functional>

#include <zip.h>

namespace files {

// What a writer tells of its failure: a reason of its own in the user's words, or the system's
// error number it met.
struct WriteFailure {
    QString reason;
    int code = 0;
};

// Fills the new file at `temporary` (made empty for it); false on a failure, told in `failure`.
// A writer that tells nothing leaves the system's error number where the failing call put it.
using FileWriter = std::function<bool(const QString& temporary, WriteFailure& failure)>;

// Writes the file at path through `write` into a new hidden file beside it (in its folder, so
// that the rename stays on one file system), written through to the disk and only then put in
// the place of path in one step, with the permissions of the file it replaces. Empty on success;
// otherwise the whole message, "Не удалось записать файл <path>: <reason>.", and whatever stood
// at path stays byte for byte, nothing left beside it. A file that may not be written is not
// replaced.
QString SaveWhole(const QString& path, const FileWriter& write);

// A message of a save that failed with the reason the save gave, on a line of its own (the
// message alone where it gave none).
QString WithReason(const QString& message, const QString& reason);

// Closes an archive a writer made: true when `complete` and its close wrote it whole; otherwise
// the archive is let go unwritten and failure takes the system's error number behind libzip's.
bool CloseZip(zip_t* archive, bool complete, WriteFailure& failure);

}  // namespace files
