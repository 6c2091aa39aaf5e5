// Writes the user manual's PDF: makemanual <the Markdown text> <the pictures' folder> <the PDF>.
#include "manual.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Laid out with the fonts alone; no screen is needed at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s <manual.md> <pictures folder> <manual.pdf>\n", argv[0]);
        return 2;
    }
    const QString error = manual::WriteManualPdf(args[1], args[2], args[3]);
    if (error.isEmpty()) return 0;
    std::fprintf(stderr, "the user manual was not written: %s\n", error.toUtf8().constData());
    return 1;
}
