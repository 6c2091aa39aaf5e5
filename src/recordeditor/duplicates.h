#pragma once
// Duplicate lines of documents and incomplete dishes: each line key is kept once per document, a
// card number once per collection of recipes, and a dish of a menu has its outputs and recipe.

#include "platform/dao/dao.h"
#include "recordeditor/save.h"

namespace recordeditor {

// Whether another card of the collection has the number (card numbers compare as text, without
// regard to case). ownId is the card itself, 0 for a new or copied card.
bool cardNumberTaken(dao::Database& db, long long collectionId, const QString& number, long long ownId);

// Whether another row of the plan-menu day holds the dish (at the meal, when the menu is grouped by
// meals: mealId then not empty).
bool planDishTaken(dao::Database& db, long long dayId, long long dishId, const QVariant& mealId, long long ownId);

// Whether the dish has outputs for the types of eaters of the menu type, and recipe lines.
bool dishHasOutputs(dao::Database& db, long long dishId, long long menuTypeId);
bool dishHasRecipe(dao::Database& db, long long dishId);

// The steps of the OK command.
StepResult checkCardNumber(SaveRun& run);     // 2
StepResult checkDuplicateLine(SaveRun& run);  // 24, 28, 25, 22
StepResult checkPlanMenuDish(SaveRun& run);   // 6
StepResult checkDayMenuDish(SaveRun& run);    // 11

}  // namespace recordeditor
