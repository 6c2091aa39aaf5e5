#pragma once
// The program's start: settings, the list-code table, the splash window, the start-up password,
// the database, and the main window, which shows only once a database is open.

#include <QString>
#include <QStringList>

namespace shell {

// The number of decimals a rounding setting gives: the number its text begins with, rounded
// half to even; a number outside the 16-bit range gives the default 2.
int RoundDigitsFromSetting(const QString& text);

// Steps that need no window: the shared values read from the settings and the command line,
// and the list-code table.
void ReadStartupSettings(const QString& commandLine);

// Opens DbPath as the shared database: an existing file in open mode, a missing one made new.
// Any failure counts as a failed open, after one message.
bool OpenStartupDatabase();

// Runs the start-up. Returns whether the main window is shown; false when the password was not
// given or no database could be opened, and the program should end.
bool Main(const QStringList& arguments);

}  // namespace shell
