#pragma once
// The program folder and the user's folders the program writes into.
//
// The program folder is the folder of the executable, with what the program ships beside it; it
// is only read (installed, it belongs to root). What the program writes goes to the user's own
// folders by the desktop's conventions: the database by default, the archived copies and the
// import and export folders into the user's data folder, the printouts into the documents folder,
// the working files into the cache folder. Tests point the program folder at a temporary folder
// with setProgramFolder, and the user's folders with it, so that nothing a test writes lands next
// to the build or in a home folder.

#include <QString>
#include <QStringList>

#include <functional>

namespace files {

QString programFolder();
// Where the user's folders are while the program folder is set.
enum class UserFolders {
    InProgramFolder,  // in the set program folder, under the names of the program folder
    Desktop,          // in the home folder, as for the program itself
};
// An empty path goes back to the folder of the executable and the user's folders of the desktop.
void setProgramFolder(const QString& folder, UserFolders user = UserFolders::InProgramFolder);

// The user's data folder of the program (~/.local/share/trapevik); made on first use.
QString dataFolder();
// The database opened when the settings name none: "trapev.mdb" in the data folder.
QString defaultDatabasePath();
// Where the program kept that database before: beside the executable.
QString programFolderDatabasePath();

// "Шаблоны": the workbook and document templates the build lays beside the executable.
QString templatesFolder();
// "Примеры": the reference packages the build lays beside the executable.
QString samplesFolder();
// The printouts' folder: "Трапевик" in the user's documents folder; made on first use. When it
// cannot be made, the documents folder itself, as the printouts always did without their folder.
QString documentsFolder();
// "Архив" in the data folder: the archived copies of the database; made on first use.
QString archiveFolder();
// "Tempp" in the cache folder: the work folder for unpacked packages; made on first use. When it
// cannot be made, the folder it should be in.
QString tempFolder();
// Where tempFolder() is, made or not.
QString tempFolderPath();
// The working folders the main window makes at start when nothing of their name is there:
// the archive, the printouts, "Импорт" and "Экспорт" (the last two in the data folder).
QStringList workingFolderPaths();

// The path of the file `name` in folder, whatever the name begins with: Qt takes a name that
// begins with ':' for one of its own resources and leaves the folder out.
QString PathIn(const QString& folder, const QString& name);

// The first free name in folder by the printouts' rule: base + ext, then base + " (1)" + ext,
// base + " (2)" + ext and so on. Returns the full path; an existing file is never chosen.
QString freeFilePath(const QString& folder, const QString& base, const QString& ext);

// Opening a saved file with the desktop's program for its kind. Off until the program turns
// it on at start, so that no test ever starts another program.
void setDesktopOpeningEnabled(bool enabled);
bool desktopOpeningEnabled();
// Returns whether the file was handed to a program of the desktop: false too when the desktop
// has no program registered for a file of its kind.
bool openWithDesktop(const QString& path);
// What opens a file in place of the desktop, for the tests; an empty one restores the desktop.
void setDesktopOpener(std::function<bool(const QString& path)> opener);
// What the desktop lacks to open a file of the path's kind: its opener xdg-open (of the package
// xdg-utils), and a program registered for the kind (read from the installed programs' desktop
// entries when xdg-mime, of the same package, is missing too).
struct DesktopLacks {
    bool opener = false;
    bool program = false;
};
DesktopLacks desktopLacksFor(const QString& path);
// The message for a saved file that no program of the desktop opens: where it is saved.
QString noProgramForFileText(const QString& path);

}  // namespace files
