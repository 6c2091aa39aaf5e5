// The reports a user runs for a whole year over the stock benchmarks' database: each built and
// saved as the program saves it (row heights fitted, blocks kept whole, the file written), with
// the peak of the process's resident memory while it ran and what it holds after. Goals: each
// under 3 s; the cumulative statements' peak under 300 MB; all of them one after another under
// 400 MB, the memory given back between reports. A report's time is its build and save; the
// letting go of its book, after the file is shown, is printed beside it (`release ms`).

#include "platform/excel/printing.h"
#include "platform/excel/workbook.h"
#include "reports/nutritionreports.h"
#include "reports/storeregisters.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTextStream>

#include <chrono>
#include <functional>
#include <memory>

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

// The peak of resident memory counts again from what the process holds now.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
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

void BM_YearReport(benchmark::State& state) {
    benchdata::Generated data;
    const YearReport& report = kReports[state.range(0)];
    state.SetLabel(report.name);
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("report.xlsx"));
    double peak = 0, release = 0;
    for (auto _ : state) {
        resetPeak();
        QString why;
        auto app = std::make_unique<excel::Application>();
        if (!buildAndSave(report, data.db(), *app, path, why)) {
            state.SkipWithError(qPrintable(why));
            break;
        }
        peak = std::max(peak, statusMb("VmHWM"));
        // The user waits for the build and the save; the program lets the book go once the file
        // is shown. That is timed on its own.
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        app.reset();
        release = std::max(release, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.ResumeTiming();
    }
    state.counters["peak MB"] = peak;
    state.counters["after MB"] = statusMb("VmRSS");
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
    benchdata::Generated data;
    test::TempDir folder;
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        for (const YearReport& report : kReports) {
            QString why;
            excel::Application app;
            if (!buildAndSave(report, data.db(), app, folder.file(QStringLiteral("report.xlsx")), why)) {
                state.SkipWithError(qPrintable(QString::fromUtf8(report.name) + QStringLiteral(": ") + why));
                return;
            }
        }
        peak = std::max(peak, statusMb("VmHWM"));
    }
    state.counters["peak MB"] = peak;
    state.counters["after MB"] = statusMb("VmRSS");
}
BENCHMARK(BM_AllYearReports)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
