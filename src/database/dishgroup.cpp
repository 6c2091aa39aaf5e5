#include "database/dishgroup.h"

#include "platform/dao/dao.h"

namespace database {

QString DishGroupJoin(const DishGrouping& grouping, const QString& group, const QString& owner) {
    return QStringLiteral("LEFT JOIN %1 AS %2 ON %2.id = %3.%4")
        .arg(QLatin1String(grouping.table), group, owner, QLatin1String(grouping.keyColumn));
}

QString DishGroupKeySql(const QString& group) { return QStringLiteral("coalesce(%1.id, %2)").arg(group).arg(kNoGroupId); }

QString DishGroupKeyOfSql(const DishGrouping& grouping, const QString& column) {
    // A search of the group's rows by their key for the operator, not a subquery run for each line:
    // the key is asked of every line of a requirement, several times a printout.
    return QStringLiteral("CASE WHEN %2 IN (SELECT id FROM %1) THEN %2 ELSE %3 END")
        .arg(QLatin1String(grouping.table), column)
        .arg(kNoGroupId);
}

QString DishGroupLastSql(const QString& group) { return QStringLiteral("(%1.id IS NULL)").arg(group); }

qint64 DishGroupId(const QVariant& groupId) { return groupId.isNull() ? kNoGroupId : groupId.toLongLong(); }

QString DishGroupName(const DishGrouping& grouping, const QVariant& groupId, const QVariant& name) {
    if (groupId.isNull()) return grouping.noneName;
    return dao::valueText(name);
}

QVariant DishGroupValue(qint64 groupKey) { return groupKey == kNoGroupId ? QVariant() : QVariant(groupKey); }

}  // namespace database
