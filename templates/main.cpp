// Writes the workbook templates into the folder given as the only argument.
#include "registry.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QStringList failed = templates::writeAll(args[1]);
    for (const QString& name : failed) std::fprintf(stderr, "not written: %s\n", name.toUtf8().constData());
    return failed.isEmpty() ? 0 : 1;
}
