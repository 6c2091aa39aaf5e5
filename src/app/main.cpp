// The program's entry: the windows built by the subsystems join the shell, then the start-up
// runs, and the main window's event loop follows.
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
#include "shell/mainmenu.h"
#include "platform/files/folders.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/textfit.h"
#include "shell/assistant.h"
#include "shell/sampledb.h"
#include "shell/startup.h"
#include "shell/updates.h"

#include <QApplication>

namespace {

// The list window reaches the record editor and its search dialog, which are built on it, through
// what the program connects here; the main menu's find and planned-days commands are the list
// window's.
void ConnectListWindow() {
    listwindow::RegisterListWindow();
    app::InstallListCommands();
    app::InstallListPrint();
    cards::RegisterCardEditor();
    cards::RegisterProductEditor();
    planmenu::RegisterAnalysisWindow();
    planmenu::InstallPlanMenuPanel();
    planmenu::InstallAnalysisLaunch();
    app::InstallDayMenuNeedWindow();
    listwindow::SetRecordEditorOpener(&recordeditor::OpenFromListWindow);
    recordeditor::ConnectSearchDialog();
    documents::RegisterDocumentEditor();
    listwindow::Services().RepostExpenses = &requirement::RepostExpenses;
    listwindow::Services().RequirementFromDayMenu = [](long long dayMenuId, long long requirementId) {
        return database::Db && requirement::RequirementFromDayMenu(*database::Db, dayMenuId, requirementId);
    };
    requirement::RegisterRequirementEditor();
    app::InstallRequirementDayMenuPrint();
    shell::mainCommandHooks().institutionCard = recordeditor::ShowInstitutionCard;
    shell::mainCommandHooks().find = listwindow::mnuPoisk_Click;
    shell::mainCommandHooks().findNext = listwindow::mnuPoiskd_Click;
    shell::mainCommandHooks().plannedDays = listwindow::mnuDays_Click;
    shell::mainCommandHooks().autoOrderParameters = autoorder::ShowAutoOrderParameters;
    shell::mainCommandHooks().accountingExport = newdatabase::ShowAccountingExportParameters;
    reports::InstallReportRunner();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::installRussianTranslations();
    QApplication::setWindowIcon(ui::programIcon());  // the main window and every child window
    ui::installTextFitting();
    files::setDesktopOpeningEnabled(true);
    shell::RegisterAssistantWindow();
    shell::RegisterUpdaterSwap();
    ConnectListWindow();
    shell::SetSampleDatabaseCreator([](const QString& path, bool& sampleDocuments) {
        return newdatabase::CreateSampleDatabase(path, sampleDocuments);
    });
    if (!shell::Main(app.arguments().mid(1))) return 0;
    return app.exec();
}
