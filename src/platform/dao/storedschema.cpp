// The stored table statements of a file made by an older version, restated in their current form
// where that changes no row: the type checks of number columns and the declaration of yes/no ones.
#include "platform/dao/schemasql.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <sqlite3.h>

namespace dao {

namespace {

// Runs edit, which changes the stored statements in sqlite_master, in one transaction (a savepoint
// of the caller's). A new schema version makes other readers, and RESET this connection, read them
// again.
void editStoredStatements(Database& db, const std::function<void()>& edit) {
    Transaction t(db);
    const qint64 version = db.scalar(QStringLiteral("SELECT schema_version FROM pragma_schema_version")).toLongLong();
    try {
        db.execute(QStringLiteral("PRAGMA writable_schema = ON"));
        edit();
        db.execute(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));  // a number we read, not a value from outside
        db.execute(QStringLiteral("PRAGMA writable_schema = RESET"));
        // Read back before the commit: statements the engine cannot read are rolled back, not kept.
        db.tableNames();
    } catch (const DaoError&) {
        sqlite3_exec(db.handle(), "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    t.commit();
}

// Where the type word of the column's declaration ends in the statement, in a form this program
// wrote (the type alone, or followed by its type check); -1 when it is not found exactly once.
qsizetype endOfYesNoType(const QString& statement, const QString& column) {
    const QString declared = quoteName(column) + QStringLiteral(" BIT");
    auto endsDeclaration = [](QStringView rest) {
        return rest.startsWith(QLatin1Char(',')) || rest.startsWith(QLatin1Char(')')) ||
               rest.startsWith(QLatin1String(" CONSTRAINT "));
    };
    qsizetype found = -1;
    for (qsizetype at = statement.indexOf(declared); at >= 0; at = statement.indexOf(declared, at + 1)) {
        const qsizetype end = at + declared.size();
        if (!endsDeclaration(QStringView(statement).mid(end))) continue;
        if (found >= 0) return -1;
        found = end;
    }
    return found;
}

// A table whose yes/no columns may be empty: its stored statement, those columns, and those of
// them whose declaration the statement states in a form this program writes.
struct YesNoTable {
    QString name;
    QString statement;
    QStringList columns;
    QStringList restated;
};

std::vector<YesNoTable> emptiableYesNoColumns(Database& db) {
    std::vector<YesNoTable> tables;
    for (RecordsetPtr rs = db.openRecordset(QStringLiteral(
             "SELECT m.name, m.sql, c.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS c "
             "WHERE m.type = 'table' AND upper(c.type) = 'BIT' AND c.\"notnull\" = 0 ORDER BY m.rowid, c.cid"));
         !rs->eof(); rs->moveNext()) {
        if (tables.empty() || tables.back().name != rs->value(0).toString())
            tables.push_back({rs->value(0).toString(), rs->value(1).toString(), {}, {}});
        tables.back().columns << rs->value(2).toString();
    }
    return tables;
}

// Puts kYesNoConstraint after the type of each column whose declaration is found.
void restate(YesNoTable& table) {
    std::vector<std::pair<qsizetype, QString>> places;
    for (const QString& column : table.columns) {
        const qsizetype end = endOfYesNoType(table.statement, column);
        if (end >= 0) places.emplace_back(end, column);
    }
    // From the last place back, so that an insertion leaves the earlier places where they were.
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [end, column] : places) {
        table.statement.insert(end, QLatin1Char(' ') + QLatin1String(kYesNoConstraint));
        table.restated << column;
    }
}

void fillEmptyWithNo(Database& db, const YesNoTable& table) {
    QStringList sets, empty;
    for (const QString& column : table.columns) {
        sets << QStringLiteral("%1 = ifnull(%1, 0)").arg(quoteName(column));
        empty << QStringLiteral("%1 IS NULL").arg(quoteName(column));
    }
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(quoteName(table.name), sets.join(QStringLiteral(", ")), empty.join(QStringLiteral(" OR "))));
}

}  // namespace

void updateTypeChecks(Database& db) {
    const QString older = QLatin1String(kOlderNumberTypeCheck);
    if (db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND instr(sql, ?1) > 0 LIMIT 1"), {older}).isNull())
        return;
    // The stored statements change their checks only: the rows, which satisfy both forms, stay as they are.
    editStoredStatements(db, [&] {
        db.execute(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, ?1, ?2) WHERE type = 'table'"),
                   {older, QLatin1String(kNumberTypeCheck)});
    });
}

void declareYesNoColumns(Database& db) {
    std::vector<YesNoTable> tables = emptiableYesNoColumns(db);
    if (tables.empty()) return;
    for (YesNoTable& t : tables) restate(t);
    Transaction t(db);
    // The empty values go first: the declaration that refuses them then changes no stored row.
    for (const YesNoTable& table : tables) fillEmptyWithNo(db, table);
    std::erase_if(tables, [](const YesNoTable& table) { return table.restated.isEmpty(); });
    if (!tables.empty())
        editStoredStatements(db, [&] {
            for (const YesNoTable& table : tables)
                db.execute(QStringLiteral("UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2"),
                           {table.statement, table.name});
        });
    t.commit();
}

}  // namespace dao
