#pragma once
// The menu-requirement editor's day-menu printouts, which the editor reaches through its seam:
// the day menu's own printout, with or without the dishes' costs.

namespace app {

// Installs the day menu's printout behind the editor's "Печать меню с калькуляцией" and
// "Печать меню  без калькуляции"; the with-cost flag of the request chooses the cost columns.
void InstallRequirementDayMenuPrint();

}  // namespace app
