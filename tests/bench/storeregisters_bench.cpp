// The turnover statement of a year over the stock benchmarks' database (2,000 products, 20,000
// batches, 200,000 expense lines), beside its reference, one hand-written SQL that sums the same
// figures per product, so that the cost of going through the balance rule and the unit
// conversion shows in the printed ratio.

#include "reports/storedata.h"
#include "stockdata.h"

#include <benchmark/benchmark.h>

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

}  // namespace
