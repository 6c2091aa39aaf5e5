// The database handle: opening for exclusive use, statements with bound values, table and
// query definitions, and transactions.
#include "platform/dao/dao.h"
#include "platform/dao/fileerrors.h"
#include "platform/dao/schemasql.h"
#include "platform/dao/sqlfunctions.h"
#include "platform/dao/writetargets.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

#include <sqlite3.h>

namespace dao {

namespace {

constexpr int kPageCacheKiB = 128 * 1024;
// A connection is used by the thread that opened it alone: the engine need not lock it at each
// call (a printout reads thousands of values, each a call).
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;

QByteArray utf8(const QString& s) { return s.toUtf8(); }

int errorNumberFor(int rc, const QString& msg) {
    switch (rc & 0xFF) {
    case SQLITE_BUSY: case SQLITE_LOCKED: return errLocked;
    case SQLITE_CANTOPEN: return errCannotOpen;
    case SQLITE_NOTADB: case SQLITE_CORRUPT: return errUnrecognized;
    case SQLITE_FULL: return errDiskFull;
    case SQLITE_IOERR: return errDiskIo;
    case SQLITE_READONLY: return errNoPermission;
    case SQLITE_CONSTRAINT:
        if (msg.contains(QLatin1String("CHECK")) && msg.contains(QLatin1String("typeof("))) return errConversion;
        if (msg.contains(QLatin1String("CHECK"))) return errFieldTooLong;
        if (msg.contains(QLatin1String("UNIQUE"))) return errDuplicate;
        return errGeneric;
    default: break;
    }
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view")))
        return errNoTable;
    if (msg.startsWith(QLatin1String("no such column"))) return errNotFound;
    if (msg.contains(QLatin1String("syntax error"))) return errSyntax;
    return errGeneric;
}

// A failure of the file itself, in the user's words: what happened and what to do. Empty for the
// other failures.
QString fileFailureText(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_FULL:
        return QStringLiteral("На диске нет места для записи базы данных. Освободите место на диске и повторите действие.");
    case SQLITE_IOERR:
        return QStringLiteral("Ошибка чтения или записи файла базы данных: диск или сетевая папка недоступны, на диске нет "
                              "места или нет прав на запись. Проверьте диск, свободное место и права на файл и папку базы "
                              "данных, затем повторите действие.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Не удается открыть файл базы данных: диск или сетевая папка недоступны либо нет прав на "
                              "чтение и запись. Проверьте, что диск подключен, и права на файл и папку базы данных.");
    case SQLITE_READONLY:
        return QStringLiteral("Нет прав на запись в файл базы данных или в его папку (файл только для чтения). Проверьте "
                              "права на файл и папку базы данных.");
    case SQLITE_CORRUPT:
        return QStringLiteral("Файл базы данных поврежден. Выполните команду Сервис - \"Проверить базу данных\"; если "
                              "ошибка повторится, восстановите базу данных из копии.");
    default: return {};
    }
}

}  // namespace

[[noreturn]] void Database::fail(int rc, const QString& context) {
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int number = errorNumberFor(rc, msg);
    QString text = msg;
    if (number == errLocked) text = QStringLiteral("Файл базы данных уже используется другой программой");
    // The engine's own words stay after the explanation, for technical support.
    if (const QString explained = fileFailureText(rc); !explained.isEmpty())
        text = explained + QStringLiteral(" (SQLite %1: %2)").arg(rc).arg(msg);
    if (number == errConversion) {
        // A column's type check names the column: typeof("qty").
        static const QRegularExpression column(QStringLiteral("typeof\\(\"((?:[^\"]|\"\")*)\"\\)"));
        const QString name = column.match(msg).captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
        text = QStringLiteral("Ошибка преобразования типа данных: значение не подходит для поля %1").arg(name);
    }
    if (!context.isEmpty()) text += QStringLiteral(" (") + context + QLatin1Char(')');
    throw DaoError(number, text);
}

std::unique_ptr<Database> Database::open(const QString& path, Mode mode) {
    const bool exists = QFileInfo::exists(path);
    if (mode == Mode::Create && exists)
        throw DaoError(errFileExists, QStringLiteral("База данных уже существует: ") + path);
    if (mode != Mode::Create && !exists)
        throw DaoError(errCannotOpen, QStringLiteral("Не удается открыть файл: ") + path);
    std::unique_ptr<Database> d(new Database);
    d->path_ = path;
    const int flags = SQLITE_OPEN_READWRITE | kOneThread | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(utf8(path).constData(), &d->db_, flags, nullptr);
    if (rc != SQLITE_OK) d->fail(rc, path);
    // The engine opens a file it may not write for reading alone, and the first write would then
    // fail as a general fault of the disk: it is told as what it is at once.
    if (sqlite3_db_readonly(d->db_, "main") == 1)
        throw DaoError(errNoPermission, fileFailureText(SQLITE_READONLY) +
                                            QStringLiteral(" (SQLite %1: %2) (%3)")
                                                .arg(SQLITE_READONLY)
                                                .arg(QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)), path));
    d->configure();
    if (mode == Mode::Inspect) {
        // The lock is taken by the first read and kept; the journal mode is not set, as that
        // would write the file's header. A log of changes beside the file stays as it is at the
        // close, not folded into a file that may then be refused; one the engine makes for the
        // inspection alone is empty, and goes at the close as it came.
        if (QFileInfo::exists(path + QStringLiteral("-wal"))) sqlite3_db_config(d->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        d->executeScript(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE; PRAGMA query_only=ON;"));
        return d;
    }
    // The file is used by one program at a time: take the lock now and keep it until close.
    // A commit reported to the user must survive a power cut: with FULL the journal is flushed
    // to the disk at every commit, not only at checkpoints.
    d->executeScript(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; "
                                    "PRAGMA synchronous=FULL; BEGIN EXCLUSIVE; COMMIT;"));
    // A page cache that holds a large preschool's whole working file, so that a balance over
    // years of documents reads the file from memory; pages are taken only as they are read.
    d->executeScript(QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB));
    // Work files in memory: an import opens a savepoint per row, and the pages a savepoint
    // changes were otherwise copied to a temporary file once its journal passed 64 KiB.
    d->executeScript(QStringLiteral("PRAGMA temp_store=MEMORY"));
    return d;
}

std::unique_ptr<Database> Database::openMemory() {
    std::unique_ptr<Database> d(new Database);
    d->path_ = QStringLiteral(":memory:");
    const int rc = sqlite3_open_v2(":memory:", &d->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOneThread, nullptr);
    if (rc != SQLITE_OK) d->fail(rc);
    d->configure();
    return d;
}

void Database::configure() {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 0);
    // A double-quoted word is always a name, never a text constant.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerSqlFunctions(db_);
}

Database::~Database() {
    if (!db_) return;
    finalizeStatements();
    if (transDepth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // A statement left open would keep the file, and its log, held after the close: the close is
    // checked, and the engine then closes the file when the statement goes.
    if (sqlite3_close(db_) != SQLITE_OK) {
        qWarning("The database %s could not be closed: %s", qUtf8Printable(path_), sqlite3_errmsg(db_));
        sqlite3_close_v2(db_);
    }
}

sqlite3_stmt* Database::compile(const QString& sql) {
    if (!db_) throw DaoError(errNoDatabase, QStringLiteral("База данных не открыта"));
    const QByteArray text = utf8(sql);
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
    if (rc != SQLITE_OK) fail(rc);
    if (!st) throw DaoError(errSyntax, QStringLiteral("Пустая инструкция SQL"));
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\n' && *tail != '\r' && *tail != '\t' && *tail != ';') {
            sqlite3_finalize(st);
            throw DaoError(errSyntax, QStringLiteral("Лишние символы после конца инструкции SQL"));
        }
    }
    return st;
}

// A statement is prepared once per text and kept: the engine prepares it again by itself when
// the schema it was prepared against has changed.
Database::Lease Database::prepare(const QString& sql) {
    if (const auto found = statementIndex_.find(sql); found != statementIndex_.end()) {
        Statement statement = std::move((*found)->second);
        statements_.erase(*found);
        statementIndex_.erase(found);
        return Lease(this, sql, std::move(statement));
    }
    Statement statement;
    statement.st = compile(sql);
    return Lease(this, sql, std::move(statement));
}

void Database::giveBack(const QString& sql, Statement& statement) {
    sqlite3_reset(statement.st);
    sqlite3_clear_bindings(statement.st);
    if (statementIndex_.contains(sql)) {
        sqlite3_finalize(statement.st);  // a nested use of the same text: one copy is enough
        return;
    }
    statements_.emplace_front(sql, std::move(statement));
    statementIndex_.insert(sql, statements_.begin());
    if (int(statements_.size()) > kStatementCacheSize) {
        sqlite3_finalize(statements_.back().second.st);
        statementIndex_.remove(statements_.back().first);
        statements_.pop_back();
    }
}

// After a change of the schema a kept statement would still describe its result columns as they
// were (the engine prepares it again only when it runs), so none is kept past one.
void Database::finalizeStatements() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement.st);
    statements_.clear();
    statementIndex_.clear();
}

Database::Lease::~Lease() {
    if (statement_.st) db_->giveBack(sql_, statement_);
}

static void bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? -1 : 0); return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double: case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); return;
    case QMetaType::QDate: case QMetaType::QDateTime: {
        const QByteArray b = toIsoText(v).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

void Database::bindAll(sqlite3_stmt* st, const QVariantList& params) {
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size()) {
        throw DaoError(errSyntax, QStringLiteral("Число параметров запроса (%1) не равно числу значений (%2)")
                                      .arg(expected).arg(params.size()));
    }
    for (int i = 0; i < params.size(); ++i) bindValue(st, i + 1, params[i]);
}

// A parameter that the engine computes with, rather than stores, is planned with its number
// negated.
auto Database::bindPlan(const QString& sql, sqlite3_stmt* st) -> std::vector<BoundColumn> {
    std::vector<BoundColumn> plan;
    const WriteTargets targets = writeTargets(sql);
    if (targets.table.isEmpty() || !hasTable(targets.table)) return plan;
    const TableDef& def = cachedDef(targets.table);
    auto indexOf = [&](const ParameterColumn& p) {
        return p.index ? p.index : sqlite3_bind_parameter_index(st, p.name.toUtf8().constData());
    };
    auto fieldOf = [&](const ParameterColumn& p) {
        const int k = p.column.isEmpty() ? p.position : def.fieldIndex(p.column);
        return k >= 0 && k < def.fields.size() ? &def.fields[k] : nullptr;
    };
    for (const ParameterColumn& p : targets.parameters) {
        const FieldDef* f = fieldOf(p);
        if (indexOf(p) > 0 && f && isTypedField(*f)) plan.push_back({indexOf(p), *f});
    }
    FieldDef unknown;
    unknown.type = 0;
    for (const ParameterColumn& p : targets.inExpressions) {
        const FieldDef* f = fieldOf(p);
        if (indexOf(p) > 0) plan.push_back({-indexOf(p), f ? *f : unknown});  // negative: computed with
    }
    return plan;
}

QVariantList Database::typedParameters(const QString& sql, Statement& statement, const QVariantList& params) {
    if (params.isEmpty() || sqlite3_stmt_readonly(statement.st)) return params;
    if (statement.planGeneration != defGeneration_) {
        statement.plan = bindPlan(sql, statement.st);
        statement.planGeneration = defGeneration_;
    }
    QVariantList typed = params;
    for (const BoundColumn& b : statement.plan) {
        const int index = std::abs(b.index);
        if (index <= typed.size())
            typed[index - 1] = b.index > 0 ? convertForField(b.field, typed[index - 1]) : valueInExpression(b.field, typed[index - 1]);
    }
    return typed;
}

namespace {
// Asked after every statement, so it reads the text in place instead of making a copy.
bool changesSchema(const QString& sql) {
    const QStringView head = QStringView(sql).trimmed();
    for (const QLatin1String word : {QLatin1String("CREATE"), QLatin1String("ALTER"), QLatin1String("DROP")})
        if (head.startsWith(word, Qt::CaseInsensitive)) return true;
    return false;
}
}  // namespace

int Database::execute(const QString& sql, const QVariantList& params) { return run(sql, params, true); }

int Database::executeConverted(const QString& sql, const QVariantList& params) { return run(sql, params, false); }

int Database::run(const QString& sql, const QVariantList& params, bool convert) {
    Lease st = prepare(sql);
    bindAll(st, convert ? typedParameters(sql, st.statement(), params) : params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(rc);
    if (changesSchema(sql)) {
        forgetDefs();
        finalizeStatements();
    }
    return sqlite3_changes(db_);
}

void Database::executeEach(const QString& sql, const std::vector<QVariantList>& rows) {
    if (rows.empty()) return;
    Lease st = prepare(sql);
    for (const QVariantList& params : rows) {
        sqlite3_reset(st);
        bindAll(st, typedParameters(sql, st.statement(), params));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) fail(rc);
    }
}

void Database::executeScript(const QString& sql) {
    if (!db_) throw DaoError(errNoDatabase, QStringLiteral("База данных не открыта"));
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, utf8(sql).constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    forgetDefs();
    finalizeStatements();
    if (rc != SQLITE_OK) fail(rc);
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = openRecordset(sql, params);
    if (rs->eof() || rs->fieldCount() == 0) return {};
    return rs->value(0);
}

// --- table definitions ---

QStringList Database::tableNames() {
    QStringList names;
    RecordsetPtr rs = openRecordset(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"));
    for (; !rs->eof(); rs->moveNext()) names << rs->value(0).toString();
    return names;
}

QString Database::exactTableName(const QString& name) {
    return scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                  {name})
        .toString();
}

bool Database::hasTable(const QString& name) { return !exactTableName(name).isEmpty(); }

[[noreturn]] static void throwNoTable(const QString& name) {
    throw DaoError(errNoTable, QStringLiteral("Таблица %1 не найдена").arg(name));
}

TableDef Database::tableDef(const QString& name) {
    const QString exact = exactTableName(name);
    if (exact.isEmpty()) throwNoTable(name);
    TableDef def;
    def.name = exact;
    {
        RecordsetPtr cols = openRecordset(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"), {exact});
        for (; !cols->eof(); cols->moveNext()) {
            FieldDef f = fieldFromDeclaration(cols->value(0).toString(), cols->value(1).toString(),
                                              cols->value(2).toInt() == 1);
            def.fields.push_back(f);
            if (f.isCounter() && cols->value(2).toInt() == 1)
                def.indexes.push_back({QStringLiteral("PrimaryKey"), QStringLiteral("+") + f.name});
        }
    }
    RecordsetPtr idx = openRecordset(QStringLiteral("SELECT name FROM pragma_index_list(?1) ORDER BY seq DESC"), {exact});
    const QString prefix = exact + QLatin1Char('#');
    for (; !idx->eof(); idx->moveNext()) {
        const QString stored = idx->value(0).toString();
        if (!stored.startsWith(prefix, Qt::CaseInsensitive)) continue;
        QStringList parts;
        RecordsetPtr cols = openRecordset(
            QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"), {stored});
        for (; !cols->eof(); cols->moveNext())
            parts << (cols->value(1).toInt() ? QStringLiteral("-") : QStringLiteral("+")) + cols->value(0).toString();
        def.indexes.push_back({stored.mid(prefix.size()), parts.join(QLatin1Char(';'))});
    }
    return def;
}

const TableDef& Database::cachedDef(const QString& table) {
    for (const TableDef& d : defCache_)
        if (d.name.compare(table, Qt::CaseInsensitive) == 0) return d;
    defCache_.push_back(tableDef(table));
    return defCache_.back();
}

void Database::createTable(const TableDef& def) {
    QStringList cols;
    for (const FieldDef& f : def.fields) cols << quoteName(f.name) + QLatin1Char(' ') + columnDeclaration(f);
    Transaction t(*this);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(def.name), cols.join(QStringLiteral(", "))));
    // The table was made from this very definition: its indexes need not read it back.
    for (const IndexDef& i : def.indexes) createIndexOn(def, i);
    t.commit();
}

void Database::createIndex(const QString& table, const IndexDef& index) {
    if (index.name.trimmed().isEmpty() || index.fields.trimmed().isEmpty()) return;
    // Only a key needs the table's fields; any other index needs no more than the table's name.
    if (index.name == QLatin1String("PrimaryKey")) {
        createIndexOn(cachedDef(table), index);
        return;
    }
    TableDef named;
    named.name = exactTableName(table);
    if (named.name.isEmpty()) throwNoTable(table);
    createIndexOn(named, index);
}

void Database::createIndexOn(const TableDef& def, const IndexDef& index) {
    if (index.name.trimmed().isEmpty() || index.fields.trimmed().isEmpty()) return;
    const QStringList items = index.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The key of a table is its counter, which the engine already indexes.
    if (index.name == QLatin1String("PrimaryKey") && items.size() == 1) {
        const int k = def.fieldIndex(items[0].trimmed().remove(QLatin1Char('+')));
        if (k >= 0 && def.fields[k].isCounter()) return;
    }
    QStringList cols;
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) continue;
        const bool desc = item.contains(QLatin1Char('-'));
        QString field = item;
        field.remove(QLatin1Char('-')).remove(QLatin1Char('+'));
        cols << quoteName(field) + (desc ? QStringLiteral(" DESC") : QString());
    }
    const bool unique = index.name == QLatin1String("PrimaryKey");
    execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(def.name + QLatin1Char('#') + index.name),
                     quoteName(def.name), cols.join(QStringLiteral(", "))));
}

bool Database::hasIndex(const QString& table, const QString& indexName) {
    const TableDef def = tableDef(table);
    return std::any_of(def.indexes.begin(), def.indexes.end(),
                       [&](const IndexDef& i) { return i.name.compare(indexName, Qt::CaseInsensitive) == 0; });
}

void Database::addField(const QString& table, const FieldDef& field) {
    if (field.isCounter())
        throw DaoError(errGeneric, QStringLiteral("Поле-счетчик нельзя добавить в существующую таблицу %1").arg(table));
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                .arg(quoteName(exactTableName(table)), quoteName(field.name), columnDeclaration(field)));
}

void Database::renameField(const QString& table, const QString& from, const QString& to) {
    execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                .arg(quoteName(exactTableName(table)), quoteName(from), quoteName(to)));
}

void Database::dropField(const QString& table, const QString& field) {
    execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteName(exactTableName(table)), quoteName(field)));
}

void Database::dropTable(const QString& name) {
    execute(QStringLiteral("DROP TABLE %1").arg(quoteName(name)));
}

void Database::makeTable(const QString& name, const QString& selectSql, const QVariantList& params) {
    // Read the shape of the result first, so that text columns keep the Russian collation.
    const Lease st = prepare(selectSql);
    QStringList cols;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        const QString col = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* decl = sqlite3_column_decltype(st, i);
        const FieldDef f = fieldFromDeclaration(col, decl ? QString::fromUtf8(decl) : QString(), false);
        cols << quoteName(col) + QLatin1Char(' ') + columnDeclaration(f, false);
    }
    Transaction t(*this);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(name), cols.join(QStringLiteral(", "))));
    execute(QStringLiteral("INSERT INTO %1 %2").arg(quoteName(name), selectSql), params);
    t.commit();
}

// --- saved queries ---

QStringList Database::queryDefNames() {
    QStringList names;
    RecordsetPtr rs = openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid"));
    for (; !rs->eof(); rs->moveNext()) names << rs->value(0).toString();
    return names;
}

bool Database::hasQueryDef(const QString& name) {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE"),
                  {name})
               .toInt() > 0;
}

void Database::createQueryDef(const QString& name, const QString& selectSql) {
    Transaction t(*this);
    execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteName(name)));
    execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteName(name), selectSql));
    t.commit();
}

void Database::deleteQueryDef(const QString& name) {
    execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteName(name)));
}

// --- transactions: the outermost is a transaction, inner ones are savepoints ---
// Beginning and ending one keeps the table definitions and bind plans: only a statement that
// changes the schema, or a rollback that may undo one, makes them stale.

void Database::beginTrans() {
    if (transDepth_ == 0) execute(QStringLiteral("BEGIN"));
    else execute(QStringLiteral("SAVEPOINT sp%1").arg(transDepth_));
    ++transDepth_;
}

void Database::commitTrans() {
    if (transDepth_ == 0) return;
    // The depth falls only once the engine has committed: after a failed COMMIT the transaction
    // is still ours to roll back.
    if (transDepth_ == 1) execute(QStringLiteral("COMMIT"));
    else execute(QStringLiteral("RELEASE sp%1").arg(transDepth_ - 1));
    --transDepth_;
}

void Database::rollbackTrans() {
    if (transDepth_ == 0) return;
    --transDepth_;
    forgetDefs();
    finalizeStatements();
    reserved_.clear();
    // A failed COMMIT may already have ended the engine's transaction.
    if (transDepth_ == 0) {
        if (!sqlite3_get_autocommit(db_)) execute(QStringLiteral("ROLLBACK"));
    } else {
        execute(QStringLiteral("ROLLBACK TO sp%1").arg(transDepth_));
        execute(QStringLiteral("RELEASE sp%1").arg(transDepth_));
    }
}

Transaction::Transaction(Database& db) : db_(db) { db_.beginTrans(); }

Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.rollbackTrans();
    } catch (...) {
        // A destructor must not throw; the engine rolls back a failed transaction by itself.
    }
}

void Transaction::commit() {
    if (done_) return;
    db_.commitTrans();
    done_ = true;
}

}  // namespace dao
