// Opening the generated database as a start does (the structure check and upgrade, then the data
// check and repair), beside the bare open of the file and one read of its settings row; and the
// making of a new database file, beside creating the same schema by hand in one transaction.
// Goals: a second start under 150 ms whatever the years kept; a new file under 3× its reference.

#include "database/access.h"
#include "database/opendb.h"
#include "database/repair.h"
#include "stockdata.h"
#include "support/testsupport.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

class NullStatus : public ui::StatusSink {
public:
    void setStatusText(const QString&) override {}
    void setProgressRange(double, double) override {}
    void setProgressValue(double) override {}
};

void BM_SecondStart(benchmark::State& state) {
    const QString path = benchdata::generatedPath();
    NullStatus status;
    for (auto _ : state) {
        if (!database::OpenOrCreateDatabase(path, 0)) state.SkipWithError("the open failed");
        database::Db = dao::Database::open(path);
        database::CheckRepairDatabase(*database::Db, true, true, status);
        database::CleanNames(*database::Db);
        database::CloseDatabase();
    }
}
BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SecondStartReference(benchmark::State& state) {
    const QString path = benchdata::generatedPath();
    for (auto _ : state) {
        auto db = dao::Database::open(path);
        benchmark::DoNotOptimize(db->scalar(QStringLiteral("SELECT appMajor FROM INF")));
    }
}
BENCHMARK(BM_SecondStartReference)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_NewDatabase(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir folder;
        const QString path = folder.file(QStringLiteral("new%1.mdb").arg(++n));
        state.ResumeTiming();
        if (!database::OpenOrCreateDatabase(path, 1) || !database::OpenOrCreateDatabase(path, 0))
            state.SkipWithError("the new file was not made");
    }
}
BENCHMARK(BM_NewDatabase)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The schema of a file the program made, as the statements that create it.
QStringList madeSchema() {
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("schema.mdb"));
    database::OpenOrCreateDatabase(path, 1);
    database::OpenOrCreateDatabase(path, 0);
    auto db = dao::Database::open(path);
    QStringList sql;
    for (dao::RecordsetPtr rs = db->openRecordset(QStringLiteral(
             "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name <> 'sqlite_sequence' ORDER BY type <> 'table', rowid"));
         !rs->eof(); rs->moveNext())
        sql << rs->value(0).toString();
    return sql;
}

void BM_NewDatabaseReference(benchmark::State& state) {
    const QStringList schema = madeSchema();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir folder;
        const QString path = folder.file(QStringLiteral("new%1.mdb").arg(++n));
        state.ResumeTiming();
        auto db = dao::Database::open(path, dao::Database::Mode::Create);
        dao::Transaction t(*db);
        for (const QString& sql : schema) db->execute(sql);
        db->execute(QStringLiteral("INSERT INTO INF (appMajor) VALUES (1)"));
        t.commit();
    }
}
BENCHMARK(BM_NewDatabaseReference)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
