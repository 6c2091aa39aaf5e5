// The program's entry: the windows built by the subsystems join the shell, then the start-up
// runs, and the main window's event loop follows.
#include "listwindow/services.h"
#include "platform/files/folders.h"
#include "shell/assistant.h"
#include "shell/startup.h"
#include "shell/updates.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    files::setDesktopOpeningEnabled(true);
    shell::RegisterAssistantWindow();
    shell::RegisterUpdaterSwap();
    listwindow::RegisterListWindow();
    if (!shell::Main(app.arguments().mid(1))) return 0;
    return app.exec();
}
