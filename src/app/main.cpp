// The program's entry: the windows built by the subsystems join the shell, then the start-up
// runs, and the main window's event loop follows.
#include "app/connect.h"
#include "database/access.h"
#include "platform/files/folders.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/textfit.h"
#include "shell/dbservice.h"
#include "shell/startup.h"

#include <QApplication>
#include <QScopeGuard>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The database is closed and let go while the application still stands, on every way out.
    const auto letGo = qScopeGuard([] {
        database::CloseDatabase();
        shell::ReleaseDatabase();
    });
    ui::installRussianTranslations();
    QApplication::setWindowIcon(ui::programIcon());  // the main window and every child window
    ui::installTextFitting();
    files::setDesktopOpeningEnabled(true);
    app::ConnectSubsystems();
    if (!shell::Main(app.arguments().mid(1))) return 0;
    return app.exec();
}
