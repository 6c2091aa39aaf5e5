#pragma once
// The open database that every subsystem shares, and the small helpers that read one value or
// one count from it. A query that fails throws its DaoError: a check that read nothing because
// the file failed must not pass for one that found nothing.

#include "platform/dao/dao.h"

#include <memory>

namespace database {

// The shared database handle; empty while no database is open.
extern std::unique_ptr<dao::Database> Db;

// The value of fieldName in the first row of sql (Null when the column is Null), or the empty
// text when there is no row.
QVariant GetFieldValue(const QString& sql, const QString& fieldName, const QVariantList& params = {});

// The number of rows of sql, 0 when none.
qlonglong GetRecordCount(const QString& sql, const QVariantList& params = {});

// Doubles every single quote, so that the text stands safely between single quotes in SQL (the
// quote of SQLite's text constants; a double-quoted word is always a name). Bound values are
// the rule: this is for SQL that cannot take them. With cut, drops the number sign, the
// character before it and everything after it, also in the caller's variable.
QString SqlQuote(QString& text, bool cut = false);

// Closes a recordset and empties the variable; an empty one stays empty.
void CloseRecordset(dao::RecordsetPtr& rs);

// Closes the shared database and empties Db.
void CloseDatabase();

}  // namespace database
