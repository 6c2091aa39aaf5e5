#pragma once
// Writing package rows: a column is named by package text only when the table has it, values
// convert by the column's type as on assignment, and every value is bound. Name look-ups fold
// names as the database's text comparison does, so that a map answers what a query would.

#include "newdatabase/context.h"
#include "platform/dao/dao.h"
#include "platform/dao/textlimit.h"

#include <pugixml.hpp>

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace newdatabase {

// A name as the "RU" comparison sees it: letter case ignored, Cyrillic included, blanks around
// it dropped.
QString foldName(const QString& name);

// The longest text a package may give a memo column, or any other column but text; a text
// column takes no more than its size, as the program's editors let a user type.
inline constexpr qsizetype kMaxPackageMemoLength = dao::kMaxOutsideTextLength;
// The characters a package text may have in the column.
qsizetype packageTextLimit(const dao::FieldDef& field);

// One new row of a table, filled column by column and then inserted.
class RowWriter {
public:
    // A value the column refuses is counted in tally when one is given.
    RowWriter(dao::Database& db, const QString& table, ImportTally* tally = nullptr);
    // The table's own spelling of a column named by package text; "" for an unknown column and
    // for the key, which the database numbers.
    QString column(const QString& name) const;
    // The definition of a column named by package text; null for an unknown column.
    const dao::FieldDef* field(const QString& name) const;
    // Sets a column, converted by its type. False, and the column left as it was, when the
    // column is unknown or the value does not convert or is too long (then counted).
    bool set(const QString& name, const QVariant& value);
    // Sets a column like set(), but an unknown column (errNotFound) or a value that does not
    // convert throws dao::DaoError.
    void put(const QString& name, const QVariant& value);
    // The package text of node for a column, read only when the column takes its length; nullopt,
    // and the value counted as refused with its row named, when it is longer (or the column is
    // unknown).
    std::optional<QString> text(const QString& name, pugi::xml_node node);
    QVariant value(const QString& name) const;
    void clear() { values_.clear(); }
    // Inserts the row and returns its key; throws dao::DaoError when the database refuses it.
    qint64 insert();

private:
    // The field's position, by the spelling a caller used (the table's fields never change
    // during an import); -1 for an unknown field.
    int indexOf(const QString& name) const;
    const QString& insertSql();

    dao::Database& db_;
    dao::TableDef def_;
    ImportTally* tally_;
    std::map<int, QVariant> values_;  // by field index
    mutable QHash<QString, int> indexes_;
    std::map<std::vector<int>, QString> inserts_;  // the statement for each set of fields
};

// The keys of a table by a name column, folded; the first row of a name wins, as the first row
// of a query would.
class NameIndex {
public:
    NameIndex(dao::Database& db, const QString& table, const QString& column, const QString& key = QStringLiteral("id"));
    std::optional<qint64> find(const QString& name) const;
    void add(const QString& name, qint64 id);

private:
    QHash<QString, qint64> ids_;
};

class MenuTypes;

// The writers and indexes of one import, made on first use.
class ImportTables {
public:
    // The writers count the values they refuse in tally when one is given.
    explicit ImportTables(dao::Database& db, ImportTally* tally = nullptr);
    ~ImportTables();
    RowWriter& writer(const QString& table);
    NameIndex& names(const QString& table, const QString& column, const QString& key = QStringLiteral("id"));
    // Drops the indexes, so that the next look-ups read the table again.
    void forgetNames();
    MenuTypes& menuTypes();

private:
    dao::Database& db_;
    ImportTally* tally_;
    std::map<QString, RowWriter> writers_;
    std::map<QString, NameIndex> indexes_;
    std::unique_ptr<MenuTypes> menuTypes_;
};

}  // namespace newdatabase
