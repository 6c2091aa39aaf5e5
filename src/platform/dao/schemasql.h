#pragma once
// How a DAO field type is declared in the file and read back from its declaration.

#include "platform/dao/dao.h"

struct sqlite3_stmt;

namespace dao {

// Finalizes a statement on every path out of a scope.
struct StatementGuard {
    sqlite3_stmt* st;
    ~StatementGuard();
};

// A name between double quotes, safe for any name.
QString quoteName(const QString& name);

// The column declaration of a field: the declared type keeps the DAO type so that it reads back
// exactly, text columns carry the Russian collation and Text(n) refuses longer values; number and
// yes/no columns refuse text, date columns anything but ISO date text; a yes/no column is never
// empty (kYesNoConstraint).
QString columnDeclaration(const FieldDef& f, bool withChecks = true);

// The field that a declared type describes; isKey is true for the table's INTEGER PRIMARY KEY.
FieldDef fieldFromDeclaration(const QString& name, const QString& declared, bool isKey);

// The type check of number and yes/no columns after typeof(column), and its older form.
inline constexpr const char* kNumberTypeCheck = "NOT IN ('text', 'blob')";
inline constexpr const char* kOlderNumberTypeCheck = "IN ('integer', 'real', 'null')";

// What a yes/no column of a stored table declares after its type: as in Jet, it is never empty: a
// row written without it has No, and an empty value written into it is stored as No.
inline constexpr const char* kYesNoConstraint = "NOT NULL ON CONFLICT REPLACE DEFAULT 0";

// Restates the number columns' type checks of a file made by an older version in their
// current form (the same values refused), which the engine checks without a work table.
void updateTypeChecks(Database& db);

// Sets the empty values of the yes/no columns declared without kYesNoConstraint (a file made by an
// older version) to No and gives those columns the declaration of new ones; one transaction. A
// column whose stored declaration is not in a form this program writes keeps it.
void declareYesNoColumns(Database& db);

// Number, yes/no and date fields: values written into them are converted by their type.
bool isTypedField(const FieldDef& f);

}  // namespace dao
