#pragma once
// The settings read once at start-up, one value for the whole program. Only start-up, the
// options dialog (rounding) and the database service (another file opened) change it, each
// through changeSettings; everything else reads settings().

#include <QString>

#include <functional>

namespace shell {

struct StartupSettings {
    int RoundDigits = 2;               // decimals of money and quantities
    QString PortionMassTitle;          // caption of list code 55
    QString OrganolepticJournalTitle;  // caption of the organoleptic journal's menu item
    bool ExclusiveSwitch = true;       // "/m" not on the command line
    bool TypeAheadOn = true;           // combo lists complete what is typed
    QString HelpPagePath;              // the assistant's home page
    QString DbPath;                    // the database file in use
    QString MainCaption;               // the main window's caption
    bool DbOpened = false;             // the start-up opened the database
};

const StartupSettings& settings();

// Changes the settings by one edit of a copy, which then replaces them.
void changeSettings(const std::function<void(StartupSettings&)>& edit);

// Holds a change for a scope and puts the settings back as they were when it ends.
class ScopedSettings {
public:
    explicit ScopedSettings(const std::function<void(StartupSettings&)>& edit);
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    StartupSettings saved_;
};

}  // namespace shell
