#pragma once
// The check and repair of the data at start: incomplete menu-requirements, the working
// copy of the menu-requirement, duplicate composition lines and plan-menu rows; and CleanNames.

#include "platform/dao/dao.h"
#include "platform/ui/status.h"

namespace database {

// Works on Db only when the main window has been loaded (ui::MainLoaded()), reporting on its
// status bar and progress bar. Silent leaves the status text alone; skipRecipeCheck leaves the
// composition lines alone. Ignores every error and shows no message.
void CheckRepairDatabase(bool silent, bool skipRecipeCheck);

// The same work on db, whatever the main window, reporting to `report`.
void CheckRepairDatabase(dao::Database& db, bool silent, bool skipRecipeCheck, ui::StatusSink& report);

// Replaces every CR LF in the names of products, cards and categories of eaters by one space.
void CleanNames();
void CleanNames(dao::Database& db);

}  // namespace database
