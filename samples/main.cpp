// Writes the sample reference packages into the folder given as the only argument.
#include "samples.h"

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
    QString error;
    if (!samples::writeSamples(args[1], &error)) {
        std::fprintf(stderr, "not written: %s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
