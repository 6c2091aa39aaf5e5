#pragma once
// The three families of reports, each run by its own files; the runner routes to them.

#include "shell/mainmenu.h"

#include <optional>

namespace reports {

// Goods journal, stock register, balances at a date, book of material values, turnover
// statements, supplier card, transfer note, comparison and inventory statements.
void RunStoreRegister(shell::Report report, std::optional<bool> argument);

// Cumulative statements, child-days, cost of a child-day, ration control, chemical composition.
void RunNutritionReport(shell::Report report, std::optional<bool> argument);

// The rejection journals of finished dishes and of perishable food products.
void RunRejectionJournal(shell::Report report, std::optional<bool> argument);

}  // namespace reports
