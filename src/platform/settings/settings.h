#pragma once
// The per-user settings of the program: an INI file named after the executable in the user's
// configuration folder, with the sections "Settings", "User" and "mail". Tests point it at a
// file of their own with setFilePath.

#include <QString>

namespace settings {

// The INI file in use.
QString filePath();
// An empty path goes back to the user's file.
void setFilePath(const QString& path);

// The stored text of key in section, or defaultValue when the key is missing.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
// Whether the key is stored at all (an empty text counts as stored).
bool HasSetting(const QString& section, const QString& key);
// Stores the text; false when the file could not be written.
bool SaveSetting(const QString& section, const QString& key, const QString& value);

// A value read as yes/no: "True" or "False" as the program writes it, or a number, any number
// other than 0 meaning yes. ok is false for anything else.
bool readYesNo(const QString& text, bool* ok);

}  // namespace settings
