#pragma once
// A program folder and a settings file of the test's own, and the closing of the main window
// and of every child window left open.

#include "database/access.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "shell/childwindow.h"
#include "shell/dbservice.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <QCoreApplication>
#include <QEvent>

namespace shelltest {

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline void closeEveryWindow() {
    if (shell::frmMain* main = shell::frmMain::instance()) {
        main->close();
        delete shell::frmMain::instance();
    }
    shell::CloseWindows([](shell::ChildWindow*) { return true; }, false);
    flushDeletes();
}

class ProgramFolder {
public:
    ProgramFolder() {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
    }
    ~ProgramFolder() {
        closeEveryWindow();
        database::CloseDatabase();
        shell::ReleaseDatabase();
        files::setProgramFolder({});
        settings::setFilePath({});
    }
    QString file(const QString& name) const { return dir.file(name); }
    QString path() const { return dir.path(); }

private:
    test::TempDir dir;
};

// The shared values a started program has set before its main window loads.
inline void setStartedProgramState(const ProgramFolder& folder) {
    shell::changeSettings([&](shell::StartupSettings& s) {
        s.PortionMassTitle = "Масса порции";
        s.MainCaption = "Трапевик";
        s.OrganolepticJournalTitle = "Журнал органолептической оценки";
        s.HelpPagePath = folder.file("Помощник/index.htm");
        s.DbOpened = true;
    });
}

}  // namespace shelltest
