#pragma once
// The service commands on the database file: create, open, save as, copy to and restore from a
// removable disk, compact, archive, check, attach to a letter and go over to a new database.
//
// A copy is always made through the database's online backup, never by copying the open file.
// Opening or restoring another file first closes every window; whatever fails, the database that
// was open stays open and unchanged.

#include <QDate>
#include <QString>

#include <functional>

namespace shell {

// The file name the user chose, empty after Отмена. save: a name for a new file.
using DatabaseFileChooser = std::function<QString(bool save, const QString& caption)>;
void SetDatabaseFileChooser(DatabaseFileChooser chooser);  // empty: the file dialog
QString ChooseDatabaseFile(bool save, const QString& caption);

// Stores path as the database of the next start; a failure is shown, and false returned.
bool RememberDatabasePath(const QString& path);

// --- the hold on the database ---

// Holds the database at path for this program alone from now on, before anything reads or
// changes it, and lets the database held before go. No other start of the program can open it
// while it is held, also while a restore puts another file in its place. A database another
// running program holds is told as a database in use, and false returned. A folder where no
// lock can be made does not stop the start: the open that follows tells what is wrong there.
bool HoldDatabase(const QString& path);
// Lets the held database go.
void ReleaseDatabase();

// --- the work, on paths: each shows its own messages and says whether it succeeded ---

// Writes a copy of the open database to target.
bool SaveDatabaseCopy(const QString& target);
// The file of the copy on a drive: the database's file name in the drive's root.
QString DriveCopyPath(const QString& driveRoot);
// Replaces the open database by the copy at source: checks the copy, closes every window, and
// opens the restored file in place of DbPath.
bool RestoreDatabaseFrom(const QString& source);
// The moments of a restore at which a test stops it, as a power cut would: the copy staged and
// checked beside the database; the file in use kept under a second name; the copy put in its place.
enum class RestoreStep { Staged, Kept, Replaced };
using RestoreStepHook = std::function<void(RestoreStep)>;
void SetRestoreStepHook(RestoreStepHook hook);  // empty: none
// At start, once the database is held and before it opens: puts back the file a restore stopped
// half-way kept aside, and says so; removes what a stopped restore, creation or copy left beside
// the database. The file a restore kept aside goes only when the file at the path opens as the
// program's database; otherwise it stays, and the user is told of both files.
void TidyDatabaseFolder();
// Creates a new empty database at path and works on it from now on.
bool CreateDatabaseAt(const QString& path);
// Works on the database at path from now on, after checking it and closing every window.
bool SwitchToDatabase(const QString& path);
// Rebuilds the open file without its free space.
bool CompactDatabase();
// Writes a dated copy into the folder "Архив" of the user's data folder; returns its path, empty
// after a failure.
QString ArchiveDatabase();
// The integrity check of the file, then the check and repair of the data.
bool CheckDatabase();
// Makes target a new database holding the reference books of the open one and, as executed
// batches dated `date`, its stock balances at the end of the day before; then works on it.
bool GoOverToNewDatabase(const QString& target, const QDate& date);

// --- the menu commands ---
void mnuFileCr_Click();
void mnuFileOpen_Click();
void mnuFileSaveAs_Click();
void mnuFileSaveTo_Click();
void mnuFileOpenFrom_Click();
void mnuToolsAcc_Click();
void АрхивироватьБазу();
void СоздатьПисьмо();
void mnuNevDB_Click();
void mnuProverka_Click();

}  // namespace shell
