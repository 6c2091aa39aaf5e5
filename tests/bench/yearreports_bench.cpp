// The reports a user runs for a whole year over the stock benchmarks' database: each built and
// saved as the program saves it (row heights fitted, blocks kept whole, the file written), with
// the peak of resident memory while it ran and what is held after. Goals: each under 3 s; the
// cumulative statements' peak under 300 MB; all of them one after another under 400 MB, the
// memory given back between reports. A report's time is its build and save; the letting go of its
// book, after the file is shown, is printed beside it (`release ms`).
//
// The memory figures come from a process of their own: this program started again to run the
// report alone (BM_YearReportsAlone), so that what the benchmarks before it kept, or left in the
// heap for reuse, counts neither for nor against the report.

#include "platform/excel/printing.h"
#include "platform/excel/workbook.h"
#include "reports/nutritionreports.h"
#include "reports/storeregisters.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

using benchdata::kStart;

QDate yearStart() { return kStart.addYears(2); }
QDate yearEnd() { return yearStart().addYears(1).addDays(-1); }

// Fills the report into a new workbook of app; false when it found nothing.
using Build = std::function<bool(dao::Database&, excel::Application&)>;

Build nutrition(reports::NutritionKind kind) {
    return [kind](dao::Database& db, excel::Application& app) {
        return reports::MakeNutritionReport(app.addWorkbook(), db, kind, {yearStart(), yearEnd()}, {}, 2);
    };
}

Build storeRegister(shell::Report report) {
    return [report](dao::Database& db, excel::Application& app) {
        reports::RegisterRequest request;
        request.report = report;
        request.query.from = yearStart();
        request.query.to = yearEnd();
        return reports::FillStoreRegister(db, app, request);
    };
}

struct YearReport {
    const char* name;
    Build build;
};

const YearReport kReports[] = {
    {"cumulative expense", nutrition(reports::NutritionKind::CumulativeExpense)},
    {"running expense", nutrition(reports::NutritionKind::RunningExpense)},
    {"OKUD expense", nutrition(reports::NutritionKind::OkudExpense)},
    {"cumulative receipt", nutrition(reports::NutritionKind::CumulativeReceipt)},
    {"OKUD receipt", nutrition(reports::NutritionKind::OkudReceipt)},
    {"goods journal", storeRegister(shell::Report::GoodsJournal)},
    {"material book", storeRegister(shell::Report::MaterialBook)},
    {"turnover", storeRegister(shell::Report::Turnover)},
};

// A figure of the process from /proc/self/status (VmHWM, VmRSS), in MB.
double statusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// Builds and saves the report into a workbook of app; false with the reason when it printed
// nothing.
bool buildAndSave(const YearReport& report, dao::Database& db, excel::Application& app, const QString& path, QString& why) {
    if (!report.build(db, app)) {
        why = QStringLiteral("nothing to print");
        return false;
    }
    excel::Workbook& book = *app.ActiveWorkbook();
    for (int i = 0; i < book.sheetCount(); ++i) {
        excel::fitTextHeights(*book.sheet(i));
        excel::keepMergedBlocksWhole(*book.sheet(i));
    }
    if (!book.SaveAs(path)) {
        why = book.saveError();
        return false;
    }
    return true;
}

// The memory figures of a process that starts, opens the database, builds and saves the reports
// given, one after another, and lets each go: its peak of resident memory and what it holds after,
// in MB.
struct AloneMemory {
    double peak = 0, after = 0;
};

// In the process started for them: the reports to run (their indexes in kReports, separated by
// commas) and the file for the figures.
constexpr char kAloneReports[] = "TRAPEVIK_BENCH_ALONE_REPORTS";
constexpr char kAloneOut[] = "TRAPEVIK_BENCH_ALONE_OUT";

// Starts this program again for the reports alone; nullopt, with the reason, when it failed. The
// database must not be open here: the program holds its file exclusively.
std::optional<AloneMemory> measureAlone(const QString& reports, QString& why) {
    test::TempDir folder;
    const QString out = folder.file(QStringLiteral("memory.txt"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kAloneReports), reports);
    env.insert(QString::fromLatin1(kAloneOut), out);
    env.insert(QStringLiteral("TRAPEVIK_BENCH_FILE"), benchdata::generatedPath());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--benchmark_filter=^BM_YearReportsAlone/")});
    QFile figures(out);
    if (!child.waitForFinished(-1) || child.exitCode() != 0 || !figures.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("the reports alone did not run");
        return std::nullopt;
    }
    const QList<QByteArray> fields = figures.readAll().split(' ');
    if (fields.size() != 2) {
        why = QStringLiteral("the reports alone gave no figures");
        return std::nullopt;
    }
    return AloneMemory{fields[0].toDouble(), fields[1].toDouble()};
}

// The figures of each report alone, measured once for all the repetitions.
std::optional<AloneMemory> aloneFigures(const QString& reports, QString& why) {
    static std::map<QString, AloneMemory> known;
    if (const auto it = known.find(reports); it != known.end()) return it->second;
    const auto measured = measureAlone(reports, why);
    if (measured) known[reports] = *measured;
    return measured;
}

void BM_YearReport(benchmark::State& state) {
    const YearReport& report = kReports[state.range(0)];
    state.SetLabel(report.name);
    QString why;
    const auto alone = aloneFigures(QString::number(state.range(0)), why);
    if (!alone) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    benchdata::Generated data;
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("report.xlsx"));
    double release = 0;
    for (auto _ : state) {
        auto app = std::make_unique<excel::Application>();
        if (!buildAndSave(report, data.db(), *app, path, why)) {
            state.SkipWithError(qPrintable(why));
            break;
        }
        // The user waits for the build and the save; the program lets the book go once the file
        // is shown. That is timed on its own.
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        app.reset();
        release = std::max(release, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.ResumeTiming();
    }
    state.counters["peak MB"] = alone->peak;
    state.counters["after MB"] = alone->after;
    state.counters["release ms"] = release;
}
BENCHMARK(BM_YearReport)
    ->DenseRange(0, int(std::size(kReports)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Every report of the year, one after another, as a user running them in turn.
void BM_AllYearReports(benchmark::State& state) {
    QStringList all;
    for (std::size_t i = 0; i < std::size(kReports); ++i) all << QString::number(i);
    QString why;
    const auto alone = aloneFigures(all.join(u','), why);
    if (!alone) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    benchdata::Generated data;
    test::TempDir folder;
    for (auto _ : state) {
        for (const YearReport& report : kReports) {
            excel::Application app;
            if (!buildAndSave(report, data.db(), app, folder.file(QStringLiteral("report.xlsx")), why)) {
                state.SkipWithError(qPrintable(QString::fromUtf8(report.name) + QStringLiteral(": ") + why));
                return;
            }
        }
    }
    state.counters["peak MB"] = alone->peak;
    state.counters["after MB"] = alone->after;
}
BENCHMARK(BM_AllYearReports)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

// Run only in the process measureAlone starts: the reports it names, each built, saved and let go,
// and the process's figures written to the file named.
void BM_YearReportsAlone(benchmark::State& state) {
    benchdata::Generated data;
    test::TempDir folder;
    QString why;
    for (auto _ : state) {
        for (const QString& index : qEnvironmentVariable(kAloneReports).split(u',')) {
            bool ok = false;
            const int i = index.toInt(&ok);
            if (!ok || i < 0 || i >= int(std::size(kReports))) {
                state.SkipWithError("no such report");
                return;
            }
            excel::Application app;
            if (!buildAndSave(kReports[i], data.db(), app, folder.file(QStringLiteral("report.xlsx")), why)) {
                state.SkipWithError(qPrintable(why));
                return;
            }
        }
    }
    QFile out(qEnvironmentVariable(kAloneOut));
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(statusMb("VmHWM")) + ' ' + QByteArray::number(statusMb("VmRSS"))) < 0)
        state.SkipWithError("the figures could not be written");
}
// Registered only in that process, so that a run of every benchmark does not run it.
[[maybe_unused]] const bool aloneRegistered =
    qEnvironmentVariableIsSet(kAloneReports) &&
    benchmark::RegisterBenchmark("BM_YearReportsAlone", BM_YearReportsAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
