#pragma once
// Which column each bound value of a writing statement goes into, read from the statement's
// text, so that the value is converted by that column's type before it is bound.

#include <QString>
#include <QVariant>
#include <QVector>

namespace dao {

struct ParameterColumn {
    int index = 0;        // the parameter's number (?N, or the next number for a bare ?); 0 for a named one
    QString name;         // the parameter as written (":x", "@x", "$x") when index is 0
    QString column;       // the target column; empty when the list names no columns
    int position = -1;    // with no column list: the value's position among the table's columns
};

struct WriteTargets {
    QString table;  // empty when the statement is not an INSERT/REPLACE/UPDATE of a table of the file
    QVector<ParameterColumn> parameters;
    // Parameters that the engine computes with before anything is stored: inside the value of a
    // column (column or position set), or elsewhere in the statement (neither set). A parameter
    // compared with something (=, <, LIKE, IN (…), BETWEEN) is not listed: it stores nothing.
    QVector<ParameterColumn> inExpressions;
};

// Reads INSERT … VALUES, INSERT … SELECT, UPDATE … SET (row values too), an upsert's DO UPDATE
// SET, and either behind WITH: a value that is a lone parameter, or the first argument of
// coalesce/ifnull/nz, is taken to go into its column. Anything else is left to the engine and to
// the columns' type checks, its parameters listed in inExpressions.
WriteTargets writeTargets(const QString& sql);

struct FieldDef;

// A value the engine computes with, for a column when it is known (type 0 when not). The engine
// would read number-like text only up to its comma ("12,5" counts as 12) or store it raw, so
// such text is converted for a number column, kept for a text column, and refused otherwise
// (DaoError errConversion).
QVariant valueInExpression(const FieldDef& column, const QVariant& v);

}  // namespace dao
