// The program's entry: the start-up, then the main window's event loop.
#include "platform/files/folders.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    files::setDesktopOpeningEnabled(true);
    if (!shell::Main(app.arguments().mid(1))) return 0;
    return app.exec();
}
