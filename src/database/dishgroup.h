#pragma once
// The group a list or printout puts a dish line under: the dish category of its card, or the meal
// of the line. A card may name no category (-1, as a package without one imports it, or a category
// since gone from type_meal); a line may name no meal (NULL or 0, as every line stored while its
// menu type grouped by category, or a meal since gone from eating). Such a line is grouped by
// itself, after every named group, so that no stored quantity of it is left out.

#include <QString>
#include <QVariant>

namespace database {

inline const QString kNoDishCategoryName = QStringLiteral("Без категории");
inline const QString kNoMealName = QStringLiteral("Без приема пищи");

// What dish lines are grouped by: the reference book of the groups and its name column, the column
// of the card or line that names its group, and the name of the group of those that name none.
struct DishGrouping {
    const char* table;
    const char* nameColumn;
    const char* keyColumn;
    const QString& noneName;
};
inline const DishGrouping kByDishCategory{"type_meal", "tname", "id_type_meal", kNoDishCategoryName};
inline const DishGrouping kByMeal{"eating", "ename", "id_eating", kNoMealName};
inline const DishGrouping& DishGroupingOf(bool byMeal) { return byMeal ? kByMeal : kByDishCategory; }

// The key of the group of the lines that name none: no row of a reference book has it.
inline constexpr qint64 kNoGroupId = -1;

// "LEFT JOIN <table> AS <group> ON <group>.id = <owner>.<key column>": the join that keeps a line
// whose card or line names no group.
QString DishGroupJoin(const DishGrouping& grouping, const QString& group, const QString& owner);
// The group's key of a joined group: its id, kNoGroupId for none.
QString DishGroupKeySql(const QString& group);
// The same key without a join, from the column naming the group (a condition or grouping term).
QString DishGroupKeyOfSql(const DishGrouping& grouping, const QString& column);
// The first key of an order by group: the lines without one come last.
QString DishGroupLastSql(const QString& group);
// The group's key and name, from the joined group's id and name (an id that is Null when the line
// names none).
qint64 DishGroupId(const QVariant& groupId);
QString DishGroupName(const DishGrouping& grouping, const QVariant& groupId, const QVariant& name);
// The value a new line stores for the group's key: Null for the group of those without one.
QVariant DishGroupValue(qint64 groupKey);

}  // namespace database
