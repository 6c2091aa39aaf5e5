/*
 * Compares a status with the by-category value, both in C++ and as an SQL condition.
 */
#include "database/menutype.h"

namespace database {

bool MenuTypeGroupsByMeal(int status) { return status != kMenuTypeByCategory; }

bool MenuTypeGroupsByMeal(const QVariant& status) {
    bool number = false;
    const double value = status.toDouble(&number);
    return !number || value != kMenuTypeByCategory;
}

bool MenuTypeGroupsByMeal(std::optional<int> status) { return !status || MenuTypeGroupsByMeal(*status); }

// Null becomes 0, hence by meal; a bare Null <> 1 would give Null and fail the condition.
QString MenuTypeGroupsByMealSql(const QString& status) {
    return QStringLiteral("coalesce(%1, 0) <> %2").arg(status).arg(kMenuTypeByCategory);
}

}  // namespace database
