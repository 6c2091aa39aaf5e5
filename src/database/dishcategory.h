#pragma once
// The dish category a printout groups a dish under. A card may name no category: -1, as a package
// without one imports it, or a category since gone from type_meal. Such a dish is grouped by itself
// under "Без категории", after every category, so that no stored quantity of it is left out.

#include <QString>
#include <QVariant>

namespace database {

inline const QString kNoDishCategoryName = QStringLiteral("Без категории");
// The group of the dishes without a category: no row of type_meal has this key.
inline constexpr qint64 kNoDishCategoryId = -1;

// "LEFT JOIN type_meal AS <category> ON <category>.id = <card>.id_type_meal": the join that keeps
// a card without a category.
QString DishCategoryJoin(const QString& category, const QString& card);
// The first key of an order by category: the dishes without one come last.
QString DishCategoryLastSql(const QString& category);
// The group of a dish and its name, from the joined category's key and name (a key that is Null
// when the card has no category).
qint64 DishCategoryId(const QVariant& categoryId);
QString DishCategoryName(const QVariant& categoryId, const QVariant& name);

}  // namespace database
