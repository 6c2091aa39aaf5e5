#pragma once
// The program folder and the folders the program keeps beside its executable.
//
// The program folder is the folder of the executable; tests point it at a temporary folder
// with setProgramFolder, so that nothing a test writes lands next to the build.

#include <QString>

#include <functional>

namespace files {

QString programFolder();
// An empty path goes back to the folder of the executable.
void setProgramFolder(const QString& folder);

// "Шаблоны": the workbook and document templates the build lays beside the executable.
QString templatesFolder();
// "Примеры": the reference packages the build lays beside the executable.
QString samplesFolder();
// "Документы": printed documents; made on first use. When it cannot be made, the program
// folder itself, as the printouts always did without that folder.
QString documentsFolder();
// "Tempp": the work folder for unpacked packages; made on first use.
QString tempFolder();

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
