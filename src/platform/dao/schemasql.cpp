#include "platform/dao/schemasql.h"

#include <QRegularExpression>

namespace dao {

QString quoteName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString columnDeclaration(const FieldDef& f, bool withChecks) {
    if (f.isCounter()) return withChecks ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
    switch (f.type) {
    case dbBoolean: return QStringLiteral("BIT");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SMALLINT");
    case dbLong: return QStringLiteral("LONG");
    // "REAL" in the declaration gives the column real affinity: a whole number is kept as a
    // fraction, so that a division in SQL never truncates as whole numbers would.
    case dbSingle: return QStringLiteral("SINGLE REAL");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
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
