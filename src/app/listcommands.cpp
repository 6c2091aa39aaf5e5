#include "app/listcommands.h"

#include "app/planmenuprint.h"
#include "planmenu/frmrashod.h"
#include "shell/listcodes.h"

#include <memory>

namespace app {

void ProgramListCommands::PrepareCalorieAnalysis(long long menuTypeId) {
    planmenu::OpenAnalysisWindow(shell::ListCodeCalorieAnalysis, menuTypeId);
}

void ProgramListCommands::PrepareMenuRepeatAnalysis(long long menuTypeId) {
    planmenu::OpenAnalysisWindow(shell::ListCodeRepeatAnalysis, menuTypeId);
}

void ProgramListCommands::ПланМеню(listwindow::frmSprav& w, long long menuTypeId, bool byProducts) {
    PrintPlanMenuByTemplate(w, menuTypeId, byProducts);
}

void InstallListCommands() { listwindow::SetListCommands(std::make_unique<ProgramListCommands>()); }

}  // namespace app
