#pragma once
// The per-user settings of the program: an INI file named after the executable in the user's
// configuration folder, with the sections "Settings", "User" and "mail". Tests point it at a
// file of their own with setFilePath.

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace settings {

// The INI file in use.
QString filePath();
// An empty path goes back to the user's file.
void setFilePath(const QString& path);

// The stored text of key in section, or defaultValue when the key is missing.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
// Several keys of one section, each with its default, read from one reading of the file: a
// form reads its handful of settings at once.
QStringList GetSettings(const QString& section, const std::vector<std::pair<QString, QString>>& keys);
// Whether the key is stored at all (an empty text counts as stored).
bool HasSetting(const QString& section, const QString& key);
// Whether the file exists but cannot be read whole: the reader's own fault, or bytes the program
// never writes there (control characters, text that is not UTF-8). A save keeps a copy of it.
bool FileDamaged();
// Stores the text; false when the file could not be written.
bool SaveSetting(const QString& section, const QString& key, const QString& value);

struct Setting {
    QString section, key, value;
};
// Stores every value in one write of the whole file, made in a temporary file that then replaces
// it: either all of them are stored or, when false is returned, none. Every write goes this way.
bool SaveSettings(const std::vector<Setting>& values);

// For tests: a write of the file fails when this returns true for the keys ("section/key") it
// stores. An empty function lets every write through.
void setWriteFailure(std::function<bool(const QStringList& keys)> fails);

// A value read as yes/no: "True" or "False" as the program writes it, or a number, any number
// other than 0 meaning yes. ok is false for anything else.
bool readYesNo(const QString& text, bool* ok);

}  // namespace settings
