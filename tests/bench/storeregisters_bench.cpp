// The turnover statement of a year over the stock benchmarks' database (2,000 products, 20,000
// batches, 200,000 expense lines), beside its reference, one hand-written SQL that sums the same
// figures per product, so that the cost of going through the balance rule and the unit
// conversion shows in the printed ratio. And the eleven store registers of a month and of a year,
// each printed as the user prints it (filled, saved in "Документы"), counted in instructions by
// tests/bench/countinstructions.sh.

#include "instructions.h"
#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "reports/storedata.h"
#include "reports/storeregisters.h"
#include "shell/startupsettings.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <string>

namespace {


using benchdata::kStart;

reports::StoreQuery year() {
    reports::StoreQuery q;
    q.from = kStart.addYears(2);
    q.to = q.from.addYears(1).addDays(-1);
    return q;
}

void BM_TurnoverStatementOfAYear(benchmark::State& state) {
    benchdata::Generated data;
    dao::Database& db = data.db();
    const reports::StoreQuery q = year();
    size_t rows = 0;
    for (auto _ : state) {
        const auto turnover = reports::ProductTurnover(db, q);
        rows = turnover.size();
        benchmark::DoNotOptimize(turnover.data());
    }
    state.counters["products"] = double(rows);
}
BENCHMARK(BM_TurnoverStatementOfAYear)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Opening, in, out and closing sums per product in one statement, without the register's rounding
// and units.
const char* const kHandTurnover =
    "WITH moves AS ("
    " SELECT e.id_storage AS b, d.ddate AS dt, e.quantity AS q FROM expense AS e JOIN expence_docum AS d ON d.id = e.id_expence_docum"
    "  WHERE d.status = -1 AND d.ddate < ?2"
    " UNION ALL SELECT w.id_storage, d.wdate, w.quantity FROM spisanie_point AS w JOIN spisanie AS d ON d.id = w.id_spisanie"
    "  WHERE d.status = -1 AND d.wdate < ?2),"
    " per AS (SELECT b, SUM(CASE WHEN dt < ?1 THEN q ELSE 0 END) AS before, SUM(q) AS upto FROM moves GROUP BY b),"
    " bt AS (SELECT s.id, s.id_product, s.quantity, s.cost,"
    "  CASE WHEN s.status = -1 THEN COALESCE(s.rddate, '1990-01-01') ELSE rc.rdate END AS d FROM storage AS s"
    "  LEFT JOIN receipt AS rc ON rc.id = s.id_receipt WHERE s.status = -1 OR rc.status = -1)"
    " SELECT bt.id_product,"
    "  SUM(CASE WHEN bt.d < ?1 THEN bt.quantity - max(COALESCE(per.before, 0), 0) ELSE 0 END * bt.cost) AS opening,"
    "  SUM(CASE WHEN bt.d >= ?1 THEN bt.quantity ELSE 0 END * bt.cost) AS income,"
    "  SUM((bt.quantity - max(COALESCE(per.upto, 0), 0)) * bt.cost) AS closing"
    " FROM bt LEFT JOIN per ON per.b = bt.id WHERE bt.d < ?2 GROUP BY bt.id_product";

void BM_TurnoverStatementOfAYearReference(benchmark::State& state) {
    benchdata::Generated data;
    dao::Database& db = data.db();
    const reports::StoreQuery q = year();
    const QVariantList params{q.from.toString(Qt::ISODate), q.to.addDays(1).toString(Qt::ISODate)};
    int rows = 0;
    for (auto _ : state) {
        dao::RecordsetPtr rs = db.openRecordset(QString::fromUtf8(kHandTurnover), params);
        rows = rs->recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["products"] = double(rows);
}
BENCHMARK(BM_TurnoverStatementOfAYearReference)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The registers in the order of the menu, with the names their instructions are counted under.
struct Register {
    shell::Report report;
    const char* name;
};

const Register kRegisters[] = {
    {shell::Report::GoodsJournal, "goods-journal"},
    {shell::Report::StockRegister, "stock-register"},
    {shell::Report::BalancesAtDate, "balances-at-date"},
    {shell::Report::MaterialBook, "material-book"},
    {shell::Report::Turnover, "turnover"},
    {shell::Report::TurnoverOkud, "turnover-okud"},
    {shell::Report::TurnoverBySupplier, "turnover-by-supplier"},
    {shell::Report::SupplierCard, "supplier-card"},
    {shell::Report::TransferNote, "transfer-note"},
    {shell::Report::Comparison, "comparison"},
    {shell::Report::Inventory, "inventory"},
};

// March of the third year, or the whole third year.
reports::StoreQuery period(bool wholeYear) {
    if (wholeYear) return year();
    reports::StoreQuery q;
    q.from = kStart.addYears(2).addMonths(2);
    q.to = q.from.addMonths(1).addDays(-1);
    return q;
}

// The program folder the registers are saved in, with its settings file.
struct RegisterSetup {
    test::TempDir folder;
    benchdata::Generated generated;
    RegisterSetup() {
        files::setProgramFolder(folder.path());
        settings::setFilePath(folder.file(QStringLiteral("trapevik.ini")));
        shell::changeSettings([](shell::StartupSettings& s) { s.RoundDigits = 2; });
    }
    ~RegisterSetup() {
        files::setProgramFolder({});
        settings::setFilePath({});
    }
};

// The register's workbook read back and saved again, outside the register's time: under callgrind
// its instructions are dumped as the register's "save", the reference the script prints the
// register's own count beside; false, and why, when it cannot be saved.
bool saveAgain(const std::string& label, const QString& path, const QString& copy, QString& why) {
    excel::Application app;
    excel::Workbook* book = app.openWorkbook(path);
    if (!book) return true;  // more sheets than a workbook read in may hold (the book of a month): no reference
    const bool saved = benchdata::counted(label, "save", [&] { return book->SaveAs(copy); });
    if (!saved) why = book->saveError();
    QFile::remove(copy);
    return saved;
}

// Each register printed, under callgrind its instructions dumped as "<period>/<register>": the
// benchmark's first printout, which opens what later ones find open, apart from the later ones.
// One repetition: a year's register takes minutes under callgrind, and its count does not vary.
// A register that finds nothing prints nothing and says so, as it does for the user (the
// generated stores have no supplier): `printed` is 0 then.
void BM_StoreRegisterPrintout(benchmark::State& state) {
    RegisterSetup setup;
    const Register& r = kRegisters[state.range(0)];
    reports::RegisterRequest request;
    request.report = r.report;
    request.query = period(state.range(1) != 0);
    const std::string label = std::string(state.range(1) != 0 ? "year/" : "month/") + r.name;
    state.SetLabel(label);
    auto print = [&] { return reports::PrintStoreRegister(setup.generated.db(), request); };
    QFile::remove(benchdata::counted(label, "first printout", print));
    const QString copy = setup.folder.file(QStringLiteral("copy.xlsx"));
    QString path;
    for (auto _ : state) {
        path = benchdata::counted(label, "printout", print);
        state.PauseTiming();
        QString why;
        const bool saved = path.isEmpty() || saveAgain(label, path, copy, why);
        QFile::remove(path);
        if (!saved) {
            state.SkipWithError(qPrintable(QStringLiteral("not saved again: ") + why));
            break;
        }
        state.ResumeTiming();
    }
    state.counters["printed"] = path.isEmpty() ? 0 : 1;
}
// Arguments: the register (in the order of kRegisters) and the period (1 the year).
BENCHMARK(BM_StoreRegisterPrintout)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kRegisters)) - 1, 1), {0, 1}})
    ->ArgNames({"register", "year"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
