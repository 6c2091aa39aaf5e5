// The main of the benchmark program: an offscreen application and scripted message boxes, as
// in the tests, so that no benchmark ever waits for a window.
#include <QApplication>

#include <benchmark/benchmark.h>

namespace test {
void installScriptedUi();
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::installScriptedUi();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
