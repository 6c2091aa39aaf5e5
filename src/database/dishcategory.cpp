/*
 * Left-joins cards to type_meal, so a card with no match yields a Null id, which the order term
 * and both converters test.
 */
#include "database/dishcategory.h"

#include "platform/dao/dao.h"

namespace database {

QString DishCategoryJoin(const QString& category, const QString& card) {
    return QStringLiteral("LEFT JOIN type_meal AS %1 ON %1.id = %2.id_type_meal").arg(category, card);
}

// Gives 1 for a Null id and 0 otherwise, so ascending order puts it last.
QString DishCategoryLastSql(const QString& category) { return QStringLiteral("(%1.id IS NULL)").arg(category); }

qint64 DishCategoryId(const QVariant& categoryId) { return categoryId.isNull() ? kNoDishCategoryId : categoryId.toLongLong(); }

QString DishCategoryName(const QVariant& categoryId, const QVariant& name) {
    if (categoryId.isNull()) return kNoDishCategoryName;
    return dao::valueText(name);
}

}  // namespace database
