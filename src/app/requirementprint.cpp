/*
 * Gives the requirement editor a printer that passes the request's day menu and cost flag to the
 * documents printout.
 */
#include "app/requirementprint.h"

#include "documents/daymenuprint.h"
#include "requirement/editorcommands.h"

namespace app {

void InstallRequirementDayMenuPrint() {
    requirement::SetDayMenuPrinter([](dao::Database& db, const requirement::DayMenuPrintRequest& request) {
        documents::printDayMenu(db, request.dayMenuId, request.withCost);
    });
}

}  // namespace app
