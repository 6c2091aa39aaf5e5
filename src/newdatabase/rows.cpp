/*
 * Turns package values into inserted table rows and keeps an account of the values refused on the
 * way. A row takes its writer from ImportTables, is filled through text(), set() or put(), and
 * ends with insert(). A refused value goes to the tally, which adds the name that atRow() or
 * atCard() gave the current row, and summary() puts the account into words. Names resolve to keys
 * through NameIndex, which reads its table once and afterwards learns new rows only through add().
 * Writers and indexes are shared for the whole import, so each new row begins with a call of
 * writer(), which clears the last one.
 */
#include "newdatabase/rows.h"

#include "newdatabase/menutypes.h"
#include "platform/xml/xml.h"

#include <QStringList>

namespace newdatabase {

namespace {

constexpr int kRefusedExamples = 5;
constexpr qsizetype kQuotedChars = 60;  // of a refused text, in the message

// The fields whose text a package may carry too long, in the words of their captions.
struct FieldWords {
    const char* table;
    const char* column;
    const char* words;
};
const FieldWords kFieldWords[] = {
    {"products", "pname", "наименование продукта"},
    {"card_recipes", "cname", "наименование блюда"},
    {"card_recipes", "description", "технология приготовления"},
    {"card_recipes", "orgOc", "органолептическая оценка"},
};

// The field as the user knows it; a field without words by its table and column.
QString fieldInWords(const QString& table, const QString& column) {
    for (const FieldWords& f : kFieldWords)
        if (table == QLatin1String(f.table) && column == QLatin1String(f.column)) return QString::fromUtf8(f.words);
    return table + QLatin1Char('.') + column;
}

}  // namespace

void ImportTally::refuse(const QString& what) {
    // The count rises with each refusal while the examples stop at kRefusedExamples: after 7
    // refusals the tally holds the number 7 and five texts, and summary() closes the list with an
    // ellipsis.
    ++refusedValues;
    if (refusedExamples.size() >= kRefusedExamples) return;
    refusedExamples << (row.isEmpty() ? what : what + QStringLiteral(" (%1)").arg(row));
}

void ImportTally::refuse(const QString& table, const QString& column, const QString& value) {
    // A value of 60 characters is quoted whole; one of 200 is cut to its first 60 and followed by
    // its full length. The three-argument arg() below fills the markers in one pass, so a percent
    // sign in package text is not taken for a marker.
    const QString quoted = value.size() <= kQuotedChars
                               ? value
                               : value.left(kQuotedChars) + QStringLiteral("…, всего %1 знаков").arg(value.size());
    refuse(QStringLiteral("%1.%2 = «%3»").arg(table, column, quoted));
}

void ImportTally::atRow(const QString& section, qsizetype number) {
    row = QStringLiteral("запись %1 раздела %2").arg(number).arg(section);
}

// Uses the card's name, else its number, else the place alone: «Борщ» in third place gives
// "технологическая карта «Борщ», 3-я в пакете". Later refusals carry this text, so it must be set
// before the card's values are read.
void ImportTally::atCard(qsizetype place, const QString& number, const QString& name) {
    const QString which = !name.isEmpty()     ? QStringLiteral("«%1», ").arg(name)
                          : !number.isEmpty() ? QStringLiteral("№ %1, ").arg(number)
                                              : QString();
    row = QStringLiteral("технологическая карта %1%2-я в пакете").arg(which).arg(place);
}

qsizetype packageTextLimit(const dao::FieldDef& field) { return dao::outsideTextLimit(field.type, field.size); }

QString ImportTally::summary() const {
    QStringList parts;
    if (namelessRows > 0) parts << QStringLiteral("%1 строк без названия пропущены.").arg(namelessRows);
    if (incompletePlanRows > 0)
        parts << QStringLiteral("%1 строк план-меню пропущены: в них не найдены блюдо, день или прием пищи.")
                     .arg(incompletePlanRows);
    if (refusedValues > 0) {
        const QString more = refusedValues > refusedExamples.size() ? QStringLiteral(" …") : QString();
        parts << QStringLiteral("%1 значений не загружены: %2%3.")
                     .arg(refusedValues)
                     .arg(refusedExamples.join(QStringLiteral("; ")), more);
    }
    return parts.join(QLatin1Char(' '));
}

void ImportContext::takeRows(qsizetype count) {
    // Adds before comparing, so a total of exactly kMaxDocumentRows still passes. The total runs
    // over the whole tally, not over one call.
    tally.rows += count;
    if (tally.rows > kMaxDocumentRows)
        throw ImportRefused(QStringLiteral("в документе больше %1 строк, столько не бывает в справочниках")
                                .arg(kMaxDocumentRows)
                                .toStdString());
}

void ImportContext::stopIfCancelled() const {
    // Cancelling leaves by exception, so callers must be ready to unwind in the middle of their
    // work.
    if (progress.cancelled()) throw FillCancelled();
}

QString foldName(const QString& name) { return name.trimmed().toLower(); }

RowWriter::RowWriter(dao::Database& db, const QString& table, ImportTally* tally)
    : db_(db), def_(db.tableDef(table)), tally_(tally) {}

int RowWriter::indexOf(const QString& name) const {
    auto it = indexes_.constFind(name);
    // A miss is cached as well, as -1, so each spelling asks the table definition once.
    if (it == indexes_.constEnd()) it = indexes_.insert(name, def_.fieldIndex(name));
    return *it;
}

QString RowWriter::column(const QString& name) const {
    const int index = indexOf(name);
    if (index < 0 || def_.fields[index].isCounter()) return {};
    return def_.fields[index].name;
}

const dao::FieldDef* RowWriter::field(const QString& name) const {
    const int index = indexOf(name);
    // The pointer leads into this writer's own def_ and lives as long as the writer. Unlike
    // column(), this also answers for the key.
    return index < 0 ? nullptr : &def_.fields[index];
}

bool RowWriter::set(const QString& name, const QVariant& value) {
    try {
        put(name, value);
        return true;
    } catch (const dao::DaoError& e) {
        // put() reports the key like an unknown column, with errNotFound, so neither is counted:
        // the tally holds values refused by columns that can be set.
        if (tally_ && e.number() != dao::errNotFound) tally_->refuse(def_.name, name, value.toString());
        return false;
    }
}

void RowWriter::put(const QString& name, const QVariant& value) {
    const int index = indexOf(name);
    if (index < 0 || def_.fields[index].isCounter())
        throw dao::DaoError(dao::errNotFound, QStringLiteral("Поле %1 не найдено в таблице %2").arg(name, def_.name));
    const dao::FieldDef& field = def_.fields[index];
    if (field.type == dao::dbMemo && value.typeId() == QMetaType::QString && value.toString().size() > kMaxPackageMemoLength)
        throw dao::DaoError(dao::errFieldTooLong, QStringLiteral("Поле %1 слишком мало для данных: не более %2 символов")
                                                      .arg(field.name)
                                                      .arg(kMaxPackageMemoLength));
    // The right side is evaluated before the map entry is made, so a failed conversion leaves the
    // column unset or with its earlier value. set() relies on this.
    values_[index] = dao::convertForField(field, value);
}

std::optional<QString> RowWriter::text(const QString& name, pugi::xml_node node) {
    const dao::FieldDef* column = field(name);
    if (!column) return std::nullopt;
    const qsizetype limit = packageTextLimit(*column);
    // An empty result is taken to mean that the text is too long; the tally then gets the limit
    // instead of the text, which was not read.
    if (std::optional<QString> t = xml::textWithin(node, limit)) return t;
    if (tally_) tally_->refuse(QStringLiteral("%1 длиннее %2 знаков").arg(fieldInWords(def_.name, name)).arg(limit));
    return std::nullopt;
}

QVariant RowWriter::value(const QString& name) const {
    // An unknown name gives -1, which put() never stores as a key, so it ends in an invalid
    // QVariant like a column not yet set.
    const auto it = values_.find(indexOf(name));
    return it == values_.end() ? QVariant() : it->second;
}

// Rows of one table mostly set the same fields, so each set of fields makes its statement text
// once (and the database keeps the statement prepared by its text).
const QString& RowWriter::insertSql() {
    std::vector<int> fields;
    fields.reserve(values_.size());
    // values_ is sorted by field index and insert() walks the same map for its parameters, so
    // marks and values line up. Setting field 5 before field 2 still gives the key {2, 5}.
    for (const auto& entry : values_) fields.push_back(entry.first);
    auto it = inserts_.find(fields);
    if (it != inserts_.end()) return it->second;
    QStringList columns, marks;
    for (int index : fields) {
        columns << QLatin1Char('"') + def_.fields[index].name + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QString table = QLatin1Char('"') + def_.name + QLatin1Char('"');
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(','));
    return inserts_.emplace(std::move(fields), sql).first->second;
}

qint64 RowWriter::insert() {
    QVariantList params;
    params.reserve(qsizetype(values_.size()));
    for (const auto& entry : values_) params << entry.second;
    db_.executeConverted(insertSql(), params);  // put() converted each value for its column
    // Reached only when the statement succeeded; after an exception the values stay until clear()
    // or ImportTables::writer() drops them.
    values_.clear();
    return db_.lastInsertId();
}

NameIndex::NameIndex(dao::Database& db, const QString& table, const QString& column, const QString& key) {
    const QString sql = QStringLiteral("SELECT \"%1\", \"%2\" FROM \"%3\" ORDER BY \"%1\"").arg(key, column, table);
    // Reading in key order makes the lowest key win among equal names, because add() keeps the
    // first. Rows with a null name get no entry.
    for (dao::RecordsetPtr rs = db.openRecordset(sql); !rs->eof(); rs->moveNext())
        if (!rs->value(1).isNull()) add(rs->value(1).toString(), rs->value(0).toLongLong());
}

std::optional<qint64> NameIndex::find(const QString& name) const {
    const auto it = ids_.constFind(foldName(name));
    if (it == ids_.constEnd()) return std::nullopt;
    return *it;
}

void NameIndex::add(const QString& name, qint64 id) {
    const QString folded = foldName(name);
    // With "Соль" at key 4, adding " соль " at key 9 folds to the same name and changes nothing:
    // find() still gives 4.
    if (!ids_.contains(folded)) ids_.insert(folded, id);
}

ImportTables::ImportTables(dao::Database& db, ImportTally* tally) : db_(db), tally_(tally) {}
// Defined here, where MenuTypes is a complete type, because the unique_ptr member needs that to
// delete it.
ImportTables::~ImportTables() = default;

void ImportTables::forgetNames() {
    // References handed out by names() and menuTypes() end here. The writers stay, since they
    // depend on the table's definition and not on its rows.
    indexes_.clear();
    menuTypes_.reset();
}

MenuTypes& ImportTables::menuTypes() {
    if (!menuTypes_) menuTypes_ = std::make_unique<MenuTypes>(db_);
    return *menuTypes_;
}

RowWriter& ImportTables::writer(const QString& table) {
    auto it = writers_.find(table);
    if (it == writers_.end()) it = writers_.emplace(table, RowWriter(db_, table, tally_)).first;
    // One writer serves all rows of a table, so asking for it again drops columns that were set
    // but not inserted. Finish a row before starting the next one of the same table.
    it->second.clear();
    return it->second;
}

NameIndex& ImportTables::names(const QString& table, const QString& column, const QString& key) {
    const QString id = table + QLatin1Char('.') + column;
    auto it = indexes_.find(id);
    if (it == indexes_.end()) it = indexes_.emplace(id, NameIndex(db_, table, column, key)).first;
    return it->second;
}

}  // namespace newdatabase
