#pragma once
// The print parameters of technological cards, kept in the settings row, and the rule that one
// currency is always the main one.

#include "recordeditor/save.h"

namespace recordeditor {

// The "all print" choice of the ticked boxes: 1 selected cards, 2 the category or day, 3 all.
int printChoice(bool selected, bool category);

// Stores the print choice of the dialog (codes 39 and 58) in the settings row.
StepResult storePrintParameters(SaveRun& run);

// After a currency was saved: when no currency is main, the currency with id 1 becomes main.
StepResult keepOneMainCurrency(SaveRun& run);

}  // namespace recordeditor
