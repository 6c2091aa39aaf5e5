// The main of the benchmark program: an offscreen application and scripted message boxes, as
// in the tests, so that no benchmark ever waits for a window. A benchmark named …Reference is the
// same reads and writes done by hand; after the run each operation is printed beside its
// reference with the ratio of their medians (or of their means when run without repetitions).
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace test {
void installScriptedUi();
}

namespace {

class PairingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            std::string name = r.run_name.str();
            // A median, once known, stands for the operation; a single run only until then.
            if (!median && medians_.count(name)) continue;
            if (median) medians_[name] = true;
            ms_[name] = {r.GetAdjustedRealTime() * factorToMs(r.time_unit), r.GetAdjustedCPUTime() * factorToMs(r.time_unit)};
        }
    }

    void printRatios() const {
        std::printf("\n%-44s %10s %10s %7s %10s %10s %7s\n", "operation", "ms", "reference", "ratio", "cpu ms", "reference",
                    "ratio");
        for (const auto& [name, t] : ms_) {
            const auto slash = name.find('/');
            const std::string base = name.substr(0, slash), args = slash == std::string::npos ? "" : name.substr(slash);
            if (base.size() > 9 && base.compare(base.size() - 9, 9, "Reference") == 0) continue;
            const auto ref = ms_.find(base + "Reference" + args);
            if (ref == ms_.end()) {
                std::printf("%-44s %10.1f %10s %7s %10.1f %10s %7s\n", name.c_str(), t.real, "-", "-", t.cpu, "-", "-");
                continue;
            }
            const Times& r = ref->second;
            std::printf("%-44s %10.1f %10.1f %6.1fx %10.1f %10.1f %6.1fx\n", name.c_str(), t.real, r.real, t.real / r.real, t.cpu,
                        r.cpu, t.cpu / r.cpu);
        }
    }

private:
    static double factorToMs(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1;
        case benchmark::kSecond: return 1e3;
        }
        return 1;
    }
    struct Times {
        double real, cpu;
    };
    std::map<std::string, Times> ms_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::installScriptedUi();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PairingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
