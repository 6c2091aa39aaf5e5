#pragma once
// Which column each bound value of a writing statement goes into, read from the statement's
// text, so that the value is converted by that column's type before it is bound.

#include <QString>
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
};

// Reads INSERT … VALUES, INSERT … SELECT and UPDATE … SET: a value that is a lone parameter, or
// the first argument of coalesce/ifnull/nz, is taken to go into its column. Anything else is
// left to the engine and to the columns' type checks.
WriteTargets writeTargets(const QString& sql);

}  // namespace dao
