// What the statements of an operation read: which statements ran, and which tables of the
// file each of them walks whole.
#include "support/testsupport.h"

#include "platform/dao/schemasql.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

namespace test {

namespace {

struct Collected {
    QStringList seen;
    bool everyRun = false;
};

int collect(unsigned, void* context, void* statement, void*) {
    auto* collected = static_cast<Collected*>(context);
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    const QString text = QString::fromUtf8(sql ? sql : "");
    // A trigger's statements are traced as comments naming the trigger.
    if (!text.startsWith(QLatin1String("--")) && (collected->everyRun || !collected->seen.contains(text)))
        collected->seen.push_back(text);
    return 0;
}

// The tables of the main file by the page their rows start from.
QHash<int, QString> tablesByRootPage(sqlite3* db) {
    QHash<int, QString> tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables.insert(sqlite3_column_int(st, 0), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    return tables;
}

}  // namespace

QStringList statementsRunBy(dao::Database& db, const std::function<void()>& run, bool everyRun) {
    Collected collected{{}, everyRun};
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, collect, &collected);
    try {
        run();
    } catch (...) {
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return collected.seen;
}

QStringList fullyScannedTables(dao::Database& db, const QString& sql) {
    const QHash<int, QString> tables = tablesByRootPage(db.handle());
    const QByteArray program = QByteArray("EXPLAIN ") + sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), program.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return {};  // a statement on a work table that is gone by now
    }
    // Columns of EXPLAIN: addr, opcode, p1, p2, p3, p4, p5, comment. A cursor opened on a
    // table's root page of the main file (p3 = 0) and rewound to its first row, or set on its
    // last row and stepped back in a loop, walks the table. (A greatest key reads the last row
    // alone: its step back is jumped over.)
    QHash<int, QString> cursorTable;
    QSet<int> atLast;
    QSet<QString> scanned;
    QByteArray before;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray op(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const int p1 = sqlite3_column_int(st, 2), p2 = sqlite3_column_int(st, 3), p3 = sqlite3_column_int(st, 4);
        if (op == "OpenRead" || op == "OpenWrite") {
            if (p3 == 0 && tables.contains(p2)) cursorTable.insert(p1, tables.value(p2));
            else cursorTable.remove(p1);
        } else if (cursorTable.contains(p1)) {
            if (op == "Rewind" || (op == "Prev" && atLast.contains(p1) && before != "Goto")) scanned.insert(cursorTable.value(p1));
            if (op == "Last") atLast.insert(p1);
        }
        before = op;
    }
    sqlite3_finalize(st);
    QStringList out(scanned.begin(), scanned.end());
    out.sort();
    return out;
}

QStringList schemaLines(dao::Database& db) {
    QStringList lines;
    for (const QString& table : db.tableNames()) {
        const dao::TableDef def = db.tableDef(table);
        for (const dao::FieldDef& f : def.fields)
            lines << QString("%1.%2 %3 %4 %5").arg(table, f.name).arg(f.type).arg(f.size).arg(f.attributes);
        for (const dao::IndexDef& i : def.indexes) lines << QString("%1 index %2 %3").arg(table, i.name, i.fields);
    }
    return lines;
}

namespace {
// The yes/no columns of the file's tables that meet the condition on pragma_table_info (c), as "table.column".
QStringList yesNoColumns(dao::Database& db, const char* condition) {
    QStringList columns;
    for (auto rs = db.openRecordset(QString("SELECT m.name, c.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS c "
                                            "WHERE m.type = 'table' AND upper(c.type) = 'BIT' AND (%1) ORDER BY m.rowid, c.cid")
                                        .arg(QLatin1String(condition)));
         !rs->eof(); rs->moveNext())
        columns << rs->value(0).toString() + '.' + rs->value(1).toString();
    return columns;
}
}  // namespace

QStringList emptyYesNoValues(dao::Database& db) {
    QStringList empty;
    for (const QString& column : yesNoColumns(db, "1")) {
        const QString table = column.section('.', 0, 0), field = column.section('.', 1);
        const qint64 n = db.scalar(QString("SELECT count(*) FROM %1 WHERE %2 IS NULL").arg(dao::quoteName(table), dao::quoteName(field)))
                             .toLongLong();
        if (n > 0) empty << QString("%1 ×%2").arg(column).arg(n);
    }
    return empty;
}

QStringList yesNoColumnsAllowingEmpty(dao::Database& db) {
    return yesNoColumns(db, "c.\"notnull\" = 0 OR c.dflt_value IS NOT '0'");
}

}  // namespace test
