#include "platform/dao/schemasql.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace dao {

StatementGuard::~StatementGuard() { sqlite3_finalize(st); }

bool isTypedField(const FieldDef& f) {
    switch (f.type) {
    case dbBoolean: case dbByte: case dbInteger: case dbLong: case dbSingle: case dbDouble: case dbDate: return true;
    default: return false;
    }
}


namespace {
// The type check of a typed column, named typeof("column") so that a refusal tells its column
// and is told apart from a too-long text.
QString typeCheck(const FieldDef& f) {
    const QString n = quoteName(f.name);
    const QString name = QStringLiteral(" CONSTRAINT %1").arg(quoteName(QStringLiteral("typeof(%1)").arg(n)));
    if (f.type == dbDate)
        return name + QStringLiteral(" CHECK (%1 IS NULL OR (typeof(%1) = 'text' AND %1 GLOB "
                                     "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'))").arg(n);
    // Two refused types, not three allowed ones: the engine compares a list of two in place, but
    // builds a work table for a longer one at every write of the row.
    return name + QStringLiteral(" CHECK (typeof(%1) %2)").arg(n, QLatin1String(kNumberTypeCheck));
}

QString typedDeclaration(const FieldDef& f) {
    switch (f.type) {
    case dbBoolean: return QStringLiteral("BIT");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SMALLINT");
    case dbLong: return QStringLiteral("LONG");
    // "REAL" in the declaration gives the column real affinity: a whole number is kept as a
    // fraction, so that a division in SQL never truncates as whole numbers would.
    case dbSingle: return QStringLiteral("SINGLE REAL");
    case dbDouble: return QStringLiteral("DOUBLE");
    default: return QStringLiteral("DATETIME");
    }
}
}  // namespace

QString quoteName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString columnDeclaration(const FieldDef& f, bool withChecks) {
    if (f.isCounter()) return withChecks ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
    if (isTypedField(f)) {
        if (!withChecks) return typedDeclaration(f);
        QString d = typedDeclaration(f);
        if (f.type == dbBoolean) d += QLatin1Char(' ') + QLatin1String(kYesNoConstraint);
        return d + typeCheck(f);
    }
    switch (f.type) {
    case dbText: {
        QString d = QStringLiteral("TEXT(%1) COLLATE RU").arg(f.size);
        if (withChecks) d += QStringLiteral(" CHECK (length(%1) <= %2)").arg(quoteName(f.name)).arg(f.size);
        return d;
    }
    case dbMemo: default: return QStringLiteral("LONGTEXT COLLATE RU");
    }
}

FieldDef fieldFromDeclaration(const QString& name, const QString& declared, bool isKey) {
    const QString d = declared.trimmed().toUpper();
    if (d == QLatin1String("COUNTER") || (isKey && d == QLatin1String("INTEGER"))) return makeCounter(name);
    static const QRegularExpression sized(QStringLiteral("^(?:TEXT|VARCHAR|STRING|CHAR)\\s*\\((\\d+)\\)"));
    const QRegularExpressionMatch m = sized.match(d);
    if (m.hasMatch()) return makeField(name, dbText, m.captured(1).toInt());
    struct Word { const char* word; int type; };
    static const Word words[] = {
        {"LONGTEXT", dbMemo}, {"MEMO", dbMemo}, {"TEXT", dbMemo}, {"LONG", dbLong}, {"INTEGER", dbLong},
        {"INT", dbLong}, {"BIGINT", dbLong}, {"SMALLINT", dbInteger}, {"BYTE", dbByte}, {"BIT", dbBoolean},
        {"SINGLE REAL", dbSingle}, {"SINGLE", dbSingle}, {"DOUBLE", dbDouble}, {"REAL", dbDouble}, {"FLOAT", dbDouble}, {"NUM", dbDouble},
        {"NUMERIC", dbDouble}, {"DATETIME", dbDate}, {"DATE", dbDate},
    };
    for (const Word& w : words)
        if (d == QLatin1String(w.word)) return makeField(name, w.type);
    return makeField(name, dbMemo);
}

}  // namespace dao
