// A new database as the user makes it: the file made and filled from the sample package
// (products, norms, recipe collection and plan-menu) with its sample documents, as the program
// does when it finds no database; beside its reference, the same schema and rows written by hand
// into a new file in one transaction. Goal: under 3 s.

#include "database/access.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "samples.h"
#include "support/firststart.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

namespace {

// A program folder with the sample package in it, for as long as the benchmark runs.
struct SampleFolder {
    test::TempDir folder;
    bool written = false;
    SampleFolder() {
        files::setProgramFolder(folder.path());
        settings::setFilePath(folder.file(QStringLiteral("trapevik.ini")));
        written = samples::writeSamples(files::samplesFolder());
    }
    ~SampleFolder() {
        settings::setFilePath({});
        files::setProgramFolder({});
    }
};

void BM_NewDatabaseWithSamples(benchmark::State& state) {
    SampleFolder samples;
    if (!samples.written) state.SkipWithError("the sample package was not written");
    int n = 0;
    for (auto _ : state) {
        bool documents = false;
        if (!test::MakeFirstStartDatabase(samples.folder.file(QStringLiteral("start%1.mdb").arg(++n)), documents) || !documents)
            state.SkipWithError("the new database was not made");
        state.PauseTiming();
        database::CloseDatabase();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewDatabaseWithSamples)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// What a made database holds: the statements that create its tables, each table's rows, and the
// statements that make the rest of its schema (indexes, views, triggers), made after the rows.
struct MadeDatabase {
    QStringList tableSchema, laterSchema;
    struct Table {
        QString insert;  // INSERT INTO t VALUES (?1, …)
        std::vector<QVariantList> rows;
    };
    std::vector<Table> tables;
};

MadeDatabase readMade(dao::Database& db) {
    MadeDatabase made;
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral(
             "SELECT sql, type, name FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
             "ORDER BY type <> 'table', rowid"));
         !rs->eof(); rs->moveNext()) {
        if (rs->value(1).toString() != u"table") {
            made.laterSchema << rs->value(0).toString();
            continue;
        }
        made.tableSchema << rs->value(0).toString();
        const QString name = rs->value(2).toString();
        MadeDatabase::Table table;
        dao::RecordsetPtr rows = db.openRecordset(QStringLiteral("SELECT * FROM \"%1\"").arg(name));
        QStringList marks;
        for (int i = 0; i < rows->fieldCount(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
        table.insert = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(name, marks.join(u", "));
        for (; !rows->eof(); rows->moveNext()) {
            QVariantList row;
            for (int i = 0; i < rows->fieldCount(); ++i) row << rows->value(i);
            table.rows.push_back(std::move(row));
        }
        made.tables.push_back(std::move(table));
    }
    return made;
}

void BM_NewDatabaseWithSamplesReference(benchmark::State& state) {
    SampleFolder samples;
    bool documents = false;
    const QString first = samples.folder.file(QStringLiteral("made.mdb"));
    if (!samples.written || !test::MakeFirstStartDatabase(first, documents)) {
        state.SkipWithError("the new database was not made");
        return;
    }
    database::CloseDatabase();
    const MadeDatabase made = readMade(*dao::Database::open(first));
    int n = 0;
    for (auto _ : state) {
        auto db = dao::Database::open(samples.folder.file(QStringLiteral("hand%1.mdb").arg(++n)), dao::Database::Mode::Create);
        dao::Transaction t(*db);
        for (const QString& sql : made.tableSchema) db->execute(sql);
        for (const MadeDatabase::Table& table : made.tables)
            for (const QVariantList& row : table.rows) db->execute(table.insert, row);
        for (const QString& sql : made.laterSchema) db->execute(sql);
        t.commit();
    }
}
BENCHMARK(BM_NewDatabaseWithSamplesReference)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
