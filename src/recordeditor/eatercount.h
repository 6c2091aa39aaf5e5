#pragma once
// The number of eaters of a day-menu line and a dish repeated within a meal.

#include "platform/dao/dao.h"
#include "recordeditor/save.h"

#include <optional>

namespace recordeditor {

// Gives the number of eaters of one type to every line of the day menu that has a row for that
// type; with a meal (or category), only to the lines of it. Lines without a row get none.
int copyEaterCount(dao::Database& db, long long dayMenuId, long long eaterTypeId, std::optional<long long> mealId,
                   long long quantity);

// The other line of the day menu that holds the dish at the meal, 0 when none.
long long repeatedDishLine(dao::Database& db, long long dayMenuId, long long mealId, long long dishId, long long ownId);

// Stores the number of eaters of a line for a type of eaters: the line's row for the type is
// changed, or added when it has none. A text that is no whole number leaves a stored row as it is.
void storeEaterCount(dao::Database& db, long long lineId, long long eaterTypeId, const QString& quantityText);

// The steps of the OK command for a day-menu line (code 11): the offer to copy a changed number
// of eaters, and the merge of a dish entered twice at one meal into the line that holds it.
StepResult offerEaterCountCopy(SaveRun& run);
StepResult mergeRepeatedDish(SaveRun& run);

}  // namespace recordeditor
