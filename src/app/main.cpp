// Start-up: open (or make) the database, then show the main window.
#include "database/access.h"
#include "database/opendb.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>

namespace {

// A missing file is made in two steps: its base tables, then an open that completes it.
bool openDatabase(const QString& path) {
    if (!QFileInfo::exists(path) && !database::OpenOrCreateDatabase(path, 1)) return false;
    if (!database::OpenOrCreateDatabase(path, 0)) return false;
    try {
        database::Db = dao::Database::open(path);
        return true;
    } catch (const dao::DaoError& e) {
        ui::msgBox(QString::number(e.number()) + QLatin1Char(' ') + e.description(), ui::OkOnly | ui::Critical);
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("trapev.mdb"));
    if (!openDatabase(path)) return 1;
    QMainWindow window;
    window.setWindowTitle(ui::appTitle());
    window.setCentralWidget(new QMdiArea(&window));
    ui::setMainWindow(&window);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
