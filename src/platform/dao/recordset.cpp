// Recordsets: rows read when opened, a current row, and add/edit/delete on one base table.
#include "platform/dao/dao.h"
#include "platform/dao/schemasql.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

namespace dao {

namespace {

// One word counts as a table name, in square brackets or not. Text with inner spaces, commas,
// semicolons or parentheses is taken as SQL and goes to prepare() unchanged.
bool isTableName(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^\\[?[^\\s\\[\\];,()]+\\]?$"));
    const QString t = text.trimmed();
    return plain.match(t).hasMatch() && !t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

QString bareName(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) t = t.mid(1, t.size() - 2);
    return t;
}

// Turns stored date text into a QDate when it has no time of day, else a QDateTime. Text that
// cannot be read as a date comes back unchanged, so a bad value in a date column still reaches the
// caller.
QVariant fromDateText(const QString& t) {
    // The form every stored day has, read without working out the local time of its midnight.
    if (const QDate day = isoDayOf(t.trimmed()); day.isValid()) return day;
    const QDateTime dt = toDateTime(t);
    if (!dt.isValid()) return t;
    // Midnight counts as no time: "2024-03-05 00:00:00" gives the same QDate as "2024-03-05".
    if (dt.time() == QTime(0, 0)) return dt.date();
    return dt;
}

// A value of the current row, read through the row's own value: one call of the engine's
// interface for the value, not one for its type and another for its content. The engine does not
// lock that value: a connection is used by one thread (Database::open).
QVariant columnValue(sqlite3_value* v, bool isDate) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_BLOB: return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: {
        const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        return isDate ? fromDateText(t) : QVariant(t);
    }
    }
}

// The engine gives no declared type for an expression, so a computed date such as max(day) stays
// text.
bool declaresDate(const char* decl) {
    if (!decl) return false;
    const QString d = QString::fromUtf8(decl).toUpper();
    return d == QLatin1String("DATETIME") || d == QLatin1String("DATE");
}

}  // namespace

// Reads the whole result into memory, so moving about later needs no statement. Column facts are
// gathered once before the first step and then applied to each row.
RecordsetPtr Database::openRecordset(const QString& sqlOrTable, const QVariantList& params) {
    const QString sql = isTableName(sqlOrTable)
                            ? QStringLiteral("SELECT * FROM %1").arg(quoteName(bareName(sqlOrTable)))
                            : sqlOrTable;
    const Lease st = prepare(sql);
    bindAll(st, params);
    RecordsetPtr rs(new Recordset(this));
    const int n = sqlite3_column_count(st);
    QVector<bool> isDate(n);
    QStringList tables;
    for (int i = 0; i < n; ++i) {
        rs->columns_ << QString::fromUtf8(sqlite3_column_name(st, i));
        // For "SELECT name AS n" columns_ holds n and originColumns_ holds name: reading goes by
        // the first, writing by the second. An expression has no origin and gets an empty string,
        // which setValue() refuses.
        const char* origin = sqlite3_column_origin_name(st, i);
        const char* table = sqlite3_column_table_name(st, i);
        rs->originColumns_ << (origin ? QString::fromUtf8(origin) : QString());
        if (table && !tables.contains(QString::fromUtf8(table), Qt::CaseInsensitive)) tables << QString::fromUtf8(table);
        isDate[i] = declaresDate(sqlite3_column_decltype(st, i));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row.emplace_back(columnValue(sqlite3_column_value(st, i), isDate[i]));
        rs->rows_.push_back(std::move(row));
    }
    // The loop also ends on an error, so anything but SQLITE_DONE means the rows are incomplete.
    if (rc != SQLITE_DONE) fail(rc);
    // Rows can be written back when every column that names a table names the same one.
    if (tables.size() == 1 && !tables[0].startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        rs->baseTable_ = tables[0];
    return rs;
}

// Takes the largest of three figures and adds one: the highest key in the table, the engine's own
// counter, and the last number handed out here. With 7, 10 and 11 the result is 12. Nothing is
// written to the file, so the number is remembered in reserved_ to keep two pending rows apart.
qint64 Database::reserveId(const QString& table, const QString& keyColumn) {
    qint64 next = scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(quoteName(keyColumn), quoteName(table)))
                      .toLongLong();
    // The engine creates this table only once some table is declared AUTOINCREMENT; querying it
    // earlier would fail.
    if (hasTable(QStringLiteral("sqlite_sequence")))
        next = std::max(next, scalar(QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?1"),
                                     {table})
                                  .toLongLong());
    // The key is lower-cased because table names ignore case; a table not seen before starts at 0.
    qint64& last = reserved_[table.toLower()];
    next = std::max(next, last) + 1;
    last = next;
    return next;
}

Recordset::~Recordset() = default;

// Valid positions run from -1 (before the first row) to the row count (after the last). An empty
// set is at both ends at once, whatever pos_ holds.
bool Recordset::eof() const { return pos_ >= int(rows_.size()) || rows_.empty(); }
bool Recordset::bof() const { return pos_ < 0 || rows_.empty(); }
void Recordset::moveFirst() { pos_ = 0; }
void Recordset::moveLast() { pos_ = std::max(0, int(rows_.size()) - 1); }
void Recordset::moveNext() {
    if (pos_ < int(rows_.size())) ++pos_;
}
void Recordset::movePrevious() {
    if (pos_ >= 0) --pos_;
}
// Not checked here: a position outside the rows shows as bof() or eof(), and reading there throws.
void Recordset::setAbsolutePosition(int pos) { pos_ = pos; }

QString Recordset::fieldName(int index) const { return columns_.value(index); }

// The first match wins, so of two result columns with the same name the second is reachable only
// by index.
int Recordset::fieldIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Recordset::requireCurrent() const {
    if (eof() || bof()) throw DaoError(errNoCurrentRecord, QStringLiteral("Нет текущей записи"));
}

// Besides the check, this fills baseDef_, keyColumn_ and keyIndex_, which the changing methods
// rely on; call it before using them.
void Recordset::requireUpdatable() {
    if (!updatable())
        throw DaoError(errNotUpdatable, QStringLiteral("Набор записей не допускает изменения"));
    if (baseLoaded_) return;
    // The table's definition is read on the first change only: most recordsets just read.
    baseDef_ = db_->cachedDef(baseTable_);
    for (const FieldDef& f : baseDef_.fields)
        if (f.isCounter()) {
            keyColumn_ = f.name;
            break;
        }
    // Matched by origin name, so an aliased key is still found. If the query leaves the key out,
    // rows can be added but not edited or deleted.
    for (int i = 0; i < columns_.size() && !keyColumn_.isEmpty(); ++i)
        if (originColumns_[i].compare(keyColumn_, Qt::CaseInsensitive) == 0) keyIndex_ = i;
    baseLoaded_ = true;
}

QVariant Recordset::value(int index) const {
    if (index < 0 || index >= columns_.size())
        throw DaoError(errNotFound, QStringLiteral("Элемент не найден в этом семействе: %1").arg(index));
    // While a row is being added or edited its unsaved values are read, and a new row needs no
    // current record.
    if (editMode_ != EditMode::None) return buffer_[index];
    // The current row, as requireCurrent asks, checked here: a reading of thousands of values.
    if (pos_ < 0 || pos_ >= int(rows_.size())) requireCurrent();
    return rows_[pos_][index];
}

QVariant Recordset::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw DaoError(errNotFound, QStringLiteral("Элемент не найден в этом семействе: %1").arg(name));
    return value(i);
}

// The pointer leads into baseDef_, which is filled by the first requireUpdatable().
const FieldDef* Recordset::fieldDef(const QString& column) const {
    const int k = baseDef_.fieldIndex(column);
    return k >= 0 ? &baseDef_.fields[k] : nullptr;
}

void Recordset::addNew() {
    requireUpdatable();
    buffer_ = QVector<QVariant>(columns_.size());
    // A new row's yes/no fields hold No, as their columns store it.
    for (int i = 0; i < columns_.size(); ++i) {
        const FieldDef* f = originColumns_[i].isEmpty() ? nullptr : fieldDef(originColumns_[i]);
        if (f && f->type == dbBoolean) buffer_[i] = qlonglong(0);
    }
    dirty_ = QVector<bool>(columns_.size(), false);
    editMode_ = EditMode::Add;
    if (!keyColumn_.isEmpty()) {
        // The key is fixed now, not at update(), so the caller can read it and use it in related
        // rows beforehand.
        newKey_ = db_->reserveId(baseTable_, keyColumn_);
        if (keyIndex_ >= 0) buffer_[keyIndex_] = newKey_;
    }
}

// Works on a copy of the row. update() finds the row through pos_ again, so the position must not
// move between the two calls.
void Recordset::edit() {
    requireUpdatable();
    requireCurrent();
    if (keyIndex_ < 0) throw DaoError(errNotUpdatable, QStringLiteral("В наборе записей нет ключевого поля"));
    buffer_ = rows_[pos_];
    dirty_ = QVector<bool>(columns_.size(), false);
    editMode_ = EditMode::Edit;
}

void Recordset::setValue(const QString& name, const QVariant& v) {
    if (editMode_ == EditMode::None)
        throw DaoError(errNotUpdatable, QStringLiteral("Операция без AddNew или Edit"));
    const int i = fieldIndex(name);
    if (i < 0) throw DaoError(errNotFound, QStringLiteral("Элемент не найден в этом семействе: %1").arg(name));
    const FieldDef* f = fieldDef(originColumns_[i]);
    // Expressions have no column to write to, and the counter identifies the row in UPDATE and
    // DELETE, so neither may be set.
    if (!f || originColumns_[i].isEmpty() || f->isCounter())
        throw DaoError(errNotUpdatable, QStringLiteral("Поле %1 нельзя изменить").arg(name));
    QVariant stored = convertForField(*f, v);  // throws before anything is changed
    // Brings the date back to the form openRecordset() gives, so a changed row reads like a
    // freshly opened one.
    if (f->type == dbDate && !stored.isNull()) stored = fromDateText(stored.toString());
    buffer_[i] = stored;
    dirty_[i] = true;
}

// Writes only the columns that were set. The row in memory is then taken from buffer_, not read
// again from the table. If the statement throws, rows_ and the edit mode stay as they were.
void Recordset::update() {
    if (editMode_ == EditMode::None)
        throw DaoError(errNotUpdatable, QStringLiteral("Операция без AddNew или Edit"));
    QStringList names;
    QVariantList values;
    for (int i = 0; i < columns_.size(); ++i) {
        if (!dirty_[i]) continue;
        names << quoteName(originColumns_[i]);
        values << buffer_[i];
    }
    if (editMode_ == EditMode::Add) {
        if (!keyColumn_.isEmpty()) {
            // Name and value go in front together, keeping both lists in step: a key and one field
            // give ("id", "name") VALUES (?1, ?2).
            names.prepend(quoteName(keyColumn_));
            values.prepend(newKey_);
        }
        QStringList marks;
        for (int i = 1; i <= values.size(); ++i) marks << QStringLiteral("?%1").arg(i);
        // Reached when the table has no counter and no field was set; an empty column list is not
        // valid SQL.
        if (names.isEmpty())
            db_->execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(baseTable_)));
        else
            db_->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoteName(baseTable_), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                         values);
        lastModified_ = keyColumn_.isEmpty() ? db_->lastInsertId() : newKey_;
        // The new row joins the set at its end; the current row stays where it was.
        const bool atEnd = pos_ >= int(rows_.size());
        rows_.push_back(buffer_);
        // Without this, a recordset standing past its last row would suddenly stand on the new
        // one.
        if (atEnd) pos_ = int(rows_.size());
    } else {
        // An edit that set nothing sends no statement but still ends normally and sets
        // lastModified_.
        if (!names.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < names.size(); ++i) sets << QStringLiteral("%1 = ?%2").arg(names[i]).arg(i + 1);
            // The key goes last, so its mark is the size of the list: two changed fields use ?1
            // and ?2, the key ?3.
            values << rows_[pos_][keyIndex_];
            db_->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                             .arg(quoteName(baseTable_), sets.join(QStringLiteral(", ")), quoteName(keyColumn_))
                             .arg(values.size()),
                         values);
        }
        lastModified_ = rows_[pos_][keyIndex_].toLongLong();
        rows_[pos_] = buffer_;
    }
    editMode_ = EditMode::None;
}

// The buffer is left as it is, since it is read only in an edit mode. A number reserved by
// addNew() is not given back, so the keys may have a gap.
void Recordset::cancelUpdate() { editMode_ = EditMode::None; }

void Recordset::deleteCurrent() {
    requireUpdatable();
    requireCurrent();
    if (keyIndex_ < 0) throw DaoError(errNotUpdatable, QStringLiteral("В наборе записей нет ключевого поля"));
    db_->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(quoteName(baseTable_), quoteName(keyColumn_)),
                 {rows_[pos_][keyIndex_]});
    // Removed from memory only after the table's row is gone. Deleting the first row leaves pos_
    // at -1, so bof() is true and values cannot be read until the next move.
    rows_.erase(rows_.begin() + pos_);
    // The next moveNext() reaches the row that followed the deleted one.
    --pos_;
}

}  // namespace dao
