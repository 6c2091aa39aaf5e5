#pragma once
// After a new technological card: an output for every type of eaters, then the lists of outputs
// and recipes, each on the new card.

#include "platform/dao/dao.h"
#include "recordeditor/save.h"

#include <QVariant>

namespace recordeditor {

// The output the user gives a new card: the number typed, 0 for Cancel or a text that is none.
double askCardOutput();

// Stores the output for every type of eaters of a card. Returns the rows added.
int addCardOutputs(dao::Database& db, long long cardId, double output1);

// The step at the end of the OK command for a card (saved under code 2, opened as code 32).
StepResult newCardFollowUp(SaveRun& run);

}  // namespace recordeditor
