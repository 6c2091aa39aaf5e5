/*
 * Joins the program's subsystems at one point, so that the list window and the main menu can start
 * features of other subsystems through functions set here. Windows and editors are registered by
 * calls into their own subsystems. Single commands are assigned as function values to the list
 * window's services and the main menu's hooks. A hooked function must keep a signature that fits
 * its hook, or this code no longer compiles.
 */
#include "app/connect.h"

#include "app/consumption.h"
#include "app/listcommands.h"
#include "app/listprint.h"
#include "app/requirementprint.h"
#include "autoorder/autoorder.h"
#include "cards/frmprod.h"
#include "cards/frmsprav2.h"
#include "database/access.h"
#include "documents/frmpfsch.h"
#include "listwindow/dispatch.h"
#include "listwindow/find.h"
#include "listwindow/planneddays.h"
#include "listwindow/recordcommands.h"
#include "listwindow/services.h"
#include "newdatabase/accountingexport.h"
#include "newdatabase/creation.h"
#include "planmenu/analysislaunch.h"
#include "planmenu/frmrashod.h"
#include "planmenu/planpanelwindow.h"
#include "recordeditor/openeditor.h"
#include "recordeditor/planmenuconvert.h"
#include "recordeditor/searchdialog.h"
#include "reports/runner.h"
#include "requirement/fromdaymenu.h"
#include "requirement/frmhpos.h"
#include "requirement/posting.h"
#include "shell/assistant.h"
#include "shell/mainmenu.h"
#include "shell/sampledb.h"
#include "shell/updates.h"

namespace app {

namespace {

// The list window reaches the record editor and its search dialog, which are built on it, through
// what the program connects here; the main menu's find and planned-days commands are the list
// window's.
void ConnectListWindow() {
    listwindow::RegisterListWindow();
    InstallListCommands();
    InstallListPrint();
    cards::RegisterCardEditor();
    cards::RegisterProductEditor();
    planmenu::RegisterAnalysisWindow();
    planmenu::InstallPlanMenuPanel();
    planmenu::InstallAnalysisLaunch();
    InstallDayMenuNeedWindow();
    listwindow::SetRecordEditorOpener(&recordeditor::OpenFromListWindow);
    recordeditor::ConnectSearchDialog();
    documents::RegisterDocumentEditor();
    listwindow::Services().RepostExpenses = &requirement::RepostExpenses;
    // The database pointer is tested when the command runs, not when it is connected, so the
    // command follows the database of that moment. With none open it returns false and does not
    // dereference the pointer.
    listwindow::Services().RequirementFromDayMenu = [](long long dayMenuId, long long requirementId) {
        return database::Db && requirement::RequirementFromDayMenu(*database::Db, dayMenuId, requirementId);
    };
    requirement::RegisterRequirementEditor();
    InstallRequirementDayMenuPrint();
    shell::mainCommandHooks().institutionCard = recordeditor::ShowInstitutionCard;
    shell::mainCommandHooks().find = listwindow::mnuPoisk_Click;
    shell::mainCommandHooks().findNext = listwindow::mnuPoiskd_Click;
    shell::mainCommandHooks().plannedDays = listwindow::mnuDays_Click;
    shell::mainCommandHooks().autoOrderParameters = autoorder::ShowAutoOrderParameters;
    shell::mainCommandHooks().accountingExport = newdatabase::ShowAccountingExportParameters;
    reports::InstallReportRunner();
}

}  // namespace

// The single entry point for the wiring; a hook has its function only after this has run, so call
// it before the commands can be used.
void ConnectSubsystems() {
    shell::RegisterAssistantWindow();
    shell::RegisterUpdaterSwap();
    ConnectListWindow();
    // Gives the shell a way to create the sample database by calling a function it was handed.
    shell::SetSampleDatabaseCreator([](const QString& path, bool& sampleDocuments) {
        return newdatabase::CreateSampleDatabase(path, sampleDocuments);
    });
}

}  // namespace app
