#pragma once
// Our stand-in for the Jet engine reached through DAO, on SQLite.
//
// Values travel as QVariant: a null variant is Null, distinct from empty text. Dates are kept
// in the file as ISO text and read back as QDate (date only) or QDateTime (with a time).
// Yes/no values are -1 and 0. Text compares without regard to case, Cyrillic included, and
// sorts in Russian alphabetical order (Ё right after Е) through the collation "RU" that every
// text column declares.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// DAO field type numbers, as the table definitions and the structure check use them.
enum DataType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbMemo = 12,
};

enum FieldAttribute : int {
    dbFixedField = 1,
    dbVariableField = 2,
    dbAutoIncrField = 16,
};

// An engine error, with a DAO-like number so callers can show "number description".
class DaoError : public std::runtime_error {
public:
    DaoError(int number, const QString& description);
    int number() const { return number_; }
    QString description() const { return description_; }

private:
    int number_;
    QString description_;
};

// Error numbers the program tells apart.
enum ErrorNumber : int {
    errGeneric = 3000,
    errConversion = 3421,     // data type conversion error
    errFieldTooLong = 3163,   // the field is too small for the data
    errNotFound = 3265,       // item not found in this collection
    errNoTable = 3078,        // the engine cannot find the table or query
    errSyntax = 3075,         // syntax error in the statement
    errDuplicate = 3022,      // duplicate value in a unique index
    errLocked = 3045,         // file in use (exclusive access)
    errNoCurrentRecord = 3021,
    errNotUpdatable = 3027,
    errCannotOpen = 3049,     // cannot open the file
    errUnrecognized = 3343,   // not a database file, or a damaged one
    errFileExists = 3204,     // database already exists
    errNoDatabase = 91,       // object variable not set
};

// One field of a table definition, as DAO reports it.
struct FieldDef {
    QString name;
    int type = dbLong;
    int size = 4;
    int attributes = dbFixedField;
    bool isCounter() const { return (attributes & dbAutoIncrField) != 0; }
};

// Size and attributes that DAO gives a field of a type.
FieldDef makeField(const QString& name, int type, int textSize = 255);
FieldDef makeCounter(const QString& name);

struct IndexDef {
    QString name;    // "PrimaryKey" for the key
    QString fields;  // "+id", "-date;+id"
};

struct TableDef {
    QString name;
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;
    int fieldIndex(const QString& name) const;  // without regard to case; -1 when missing
};

class Database;

// A recordset: the rows of a query, held when it is opened (the Jet snapshot), with a current
// row. A recordset over one table (opened by table name, or by a query whose columns all come
// from one table) can also add, edit and delete rows.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    int recordCount() const { return int(rows_.size()); }
    int absolutePosition() const { return pos_; }  // -1 before the first row
    void setAbsolutePosition(int pos);

    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;  // without regard to case; -1 when missing
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // The value of the current row (or of the edit buffer while adding or editing).
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QVariant operator[](const QString& name) const { return value(name); }
    QVariant operator[](int index) const { return value(index); }

    // Editing. addNew() gives the new row its AutoNumber at once, readable before update().
    bool updatable() const { return !baseTable_.isEmpty(); }
    void addNew();
    void edit();
    // Converts the value by the field's type; a value that cannot convert throws and leaves
    // the rest of the buffer as it was.
    void setValue(const QString& name, const QVariant& v);
    void update();
    void cancelUpdate();
    void deleteCurrent();
    bool editing() const { return editMode_ != EditMode::None; }
    // The key of the row added or changed by the last update().
    qint64 lastModified() const { return lastModified_; }

    QString baseTable() const { return baseTable_; }

private:
    friend class Database;
    enum class EditMode { None, Add, Edit };
    Recordset(Database* db) : db_(db) {}
    void requireCurrent() const;
    void requireUpdatable();
    const FieldDef* fieldDef(const QString& column) const;

    Database* db_;
    QStringList columns_;
    QStringList originColumns_;  // the table column each result column comes from, if any
    std::vector<QVector<QVariant>> rows_;
    int pos_ = 0;
    QString baseTable_;
    QString keyColumn_;
    int keyIndex_ = -1;
    TableDef baseDef_;
    bool baseLoaded_ = false;
    EditMode editMode_ = EditMode::None;
    QVector<QVariant> buffer_;
    QVector<bool> dirty_;
    qint64 lastModified_ = 0;
    qint64 newKey_ = 0;
};

using RecordsetPtr = std::unique_ptr<Recordset>;

class Transaction;

class Database {
public:
    // Inspect: the file is held for exclusive use but nothing is written to it, its journal
    // mode left as it is, so that a file found unfit can be let go exactly as it was.
    enum class Mode { Open, Create, Inspect };
    // Opens (or creates) the file for exclusive use. Throws DaoError: errLocked when another
    // connection holds it, errCannotOpen when it is missing or cannot be read, errNoPermission
    // when it may only be read, errUnrecognized when it is not a database or is damaged,
    // errFileExists when creating over an existing file.
    static std::unique_ptr<Database> open(const QString& path, Mode mode = Mode::Open);
    // An in-memory database, for work tables and tests.
    static std::unique_ptr<Database> openMemory();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Writes a complete copy of the database to path through SQLite's online backup, replacing
    // a file of that name only once the copy is whole. Not inside a transaction. Throws DaoError.
    void backupTo(const QString& path);

    // Runs one statement with bound values. Returns the number of rows changed. A value that an
    // INSERT or UPDATE stores into a number, yes/no or date column is converted by that column's
    // type first, as Recordset::setValue converts it (errConversion when it cannot be).
    int execute(const QString& sql, const QVariantList& params = {});
    // execute() for values that convertForField has already converted for the columns they are
    // bound to: they are bound as they are, not converted a second time.
    int executeConverted(const QString& sql, const QVariantList& params);
    // Runs one statement once per row of values, prepared once (many rows of one INSERT).
    void executeEach(const QString& sql, const std::vector<QVariantList>& rows);
    // Runs several statements without values (schema scripts).
    void executeScript(const QString& sql);
    qint64 lastInsertId() const;

    // Opens a recordset by SQL or by table name.
    RecordsetPtr openRecordset(const QString& sqlOrTable, const QVariantList& params = {});
    // The first column of the first row, or a null variant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Table definitions.
    QStringList tableNames();  // user tables in creation order
    bool hasTable(const QString& name);  // without regard to case
    QString exactTableName(const QString& name);  // the stored spelling, "" when missing
    TableDef tableDef(const QString& name);  // throws errNoTable
    void createTable(const TableDef& def);
    void addField(const QString& table, const FieldDef& field);
    void renameField(const QString& table, const QString& from, const QString& to);
    void dropField(const QString& table, const QString& field);
    void dropTable(const QString& name);
    // Creates a table from a query (Jet's SELECT … INTO).
    void makeTable(const QString& name, const QString& selectSql, const QVariantList& params = {});
    void createIndex(const QString& table, const IndexDef& index);
    bool hasIndex(const QString& table, const QString& indexName);

    // Saved queries, kept as views and replaced by name.
    QStringList queryDefNames();
    bool hasQueryDef(const QString& name);
    void createQueryDef(const QString& name, const QString& selectSql);
    void deleteQueryDef(const QString& name);

    // Transactions nest: the outermost is the engine's transaction, inner ones are savepoints,
    // so an inner rollback undoes only its own work.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return transDepth_ > 0; }

private:
    friend class Recordset;
    struct BoundColumn {
        int index;  // the parameter's number, from 1
        FieldDef field;
    };
    // A prepared statement with the conversions of its parameters, planned on its first
    // execution with values and kept until the schema changes.
    struct Statement {
        sqlite3_stmt* st = nullptr;
        std::vector<BoundColumn> plan;
        quint64 planGeneration = 0;  // the definitions it was planned against; 0: not planned
    };
    // A prepared statement lent from the cache; handed back, reset and unbound, when it goes.
    class Lease {
    public:
        Lease(Database* db, const QString& sql, Statement statement) : db_(db), sql_(sql), statement_(std::move(statement)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        operator sqlite3_stmt*() const { return statement_.st; }
        Statement& statement() { return statement_; }

    private:
        Database* db_;
        QString sql_;
        Statement statement_;
    };
    using StatementList = std::list<std::pair<QString, Statement>>;
    static constexpr int kStatementCacheSize = 100;

    Database() = default;
    void configure();
    Lease prepare(const QString& sql);
    sqlite3_stmt* compile(const QString& sql);
    void giveBack(const QString& sql, Statement& statement);
    void finalizeStatements();
    void bindAll(sqlite3_stmt* st, const QVariantList& params);
    // The parameters converted for the typed columns they are written into.
    QVariantList typedParameters(const QString& sql, Statement& statement, const QVariantList& params);
    int run(const QString& sql, const QVariantList& params, bool convert);
    std::vector<BoundColumn> bindPlan(const QString& sql, sqlite3_stmt* st);
    [[noreturn]] void fail(int rc, const QString& context = {});
    const TableDef& cachedDef(const QString& table);
    // An index of a table whose definition is known (its exact name; its fields for a key).
    void createIndexOn(const TableDef& def, const IndexDef& index);
    void forgetDefs() {
        defCache_.clear();
        ++defGeneration_;
    }
    qint64 reserveId(const QString& table, const QString& keyColumn);

    sqlite3* db_ = nullptr;
    QString path_;
    int transDepth_ = 0;
    std::vector<TableDef> defCache_;
    quint64 defGeneration_ = 1;  // raised whenever the definitions are dropped
    // Prepared statements not in use, the most recently used first, found by their text. A
    // statement in use is out of the cache, so a nested use of the same text prepares its own.
    StatementList statements_;
    QHash<QString, StatementList::iterator> statementIndex_;
    std::map<QString, qint64> reserved_;  // AutoNumbers handed out by addNew, by lower-case table
};

// Rolls back unless committed, so an early return or an exception never leaves half a change.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

// --- value helpers shared by the whole program ---

// Jet's Round: halves go to even; values within a hair of a half count as the half, so that
// decimal inputs like 2.675 round as a person expects.
double roundHalfEven(double x, int digits = 0);

// Reads a number typed by a person or stored as text: a comma or a point as the decimal sign,
// blanks ignored. ok is false for text that is not a whole number.
double parseNumber(const QString& text, bool* ok = nullptr);

// Basic's Val: the number a text begins with, a point as the decimal sign. Blanks (spaces,
// tabs, line feeds) are skipped wherever they stand; an optional sign, digits, a point, an
// exponent (E or D), or &H / &O with hexadecimal or octal digits; reading stops at the first
// character that cannot continue the number, and a text that does not begin with one gives 0.
double val(const QString& text);

// Converts a value for a field of the given type, as Jet does on assignment. Throws DaoError
// (errConversion, errFieldTooLong) when it cannot.
QVariant convertForField(const FieldDef& field, const QVariant& v);

// The text form of a value, as Jet gives it in a Russian setting and as lists show it: a decimal
// comma, day.month.year, H:mm:ss for a time; Null is empty text.
QString valueText(const QVariant& v);

// Dates as the file keeps them.
QString toIsoText(const QVariant& v);  // QDate/QDateTime/text → ISO text, "" when not a date
QDate toDate(const QVariant& v);        // a stored or typed date → QDate (invalid when none)
QDate isoDayOf(const QString& text);    // exactly "yyyy-MM-dd" → QDate, invalid for any other text
QDateTime toDateTime(const QVariant& v);

// A value as an SQL literal, for the saved queries (views), which cannot take bound values.
// Only for values the program itself computed: numbers, dates, and text quoted safely.
QString sqlLiteral(const QVariant& v);

// Comparison of the collation "RU": without regard to case, Russian order with Ё after Е.
int compareRu(const QString& a, const QString& b);

}  // namespace dao
