#pragma once
// The vitaminisation journal filled from the approved menu-requirements of a period: one row per
// dish, vitamin preparation, date and meal.

#include "calc/common.h"

namespace calc {

// Adds or updates the journal rows of the period (both ends included). Shows a message and
// writes nothing when there is no vitamin product group, no approved menu-requirement in the
// period or no product in the group. Returns whether rows were written.
bool FillVitaminJournal(dao::Database& db, const QDate& start, const QDate& end);

}  // namespace calc
