#pragma once
// How a menu type groups the dishes of its plan-menu, day menus and menu-requirements: status 1
// by dish category, any other value (the menu-type editor writes 2) by meal.

#include <QString>
#include <QVariant>

#include <optional>

namespace database {

inline constexpr int kMenuTypeByCategory = 1;
inline constexpr int kMenuTypeByMeal = 2;  // the value the menu-type editor offers for "по приемам пищи"

// Whether a menu type of this status groups its dishes by meal. A status that is missing or not
// set is "any other value": by meal.
bool MenuTypeGroupsByMeal(int status);
bool MenuTypeGroupsByMeal(const QVariant& status);
bool MenuTypeGroupsByMeal(std::optional<int> status);

// The same rule as an SQL condition on a status expression (a column or a bound parameter).
QString MenuTypeGroupsByMealSql(const QString& status);

}  // namespace database
