#include "app/listcommands.h"

#include "app/planmenuprint.h"
#include "planmenu/analysislaunch.h"

#include <memory>

namespace app {

void ProgramListCommands::PrepareMenuNormsAnalysis(long long menuTypeId) {
    planmenu::PrepareAnalysis(planmenu::AnalysisKind::Norms, menuTypeId);
}

void ProgramListCommands::PrepareCalorieAnalysis(long long menuTypeId) {
    planmenu::PrepareAnalysis(planmenu::AnalysisKind::Calorie, menuTypeId);
}

void ProgramListCommands::PrepareMenuRepeatAnalysis(long long menuTypeId) {
    planmenu::PrepareAnalysis(planmenu::AnalysisKind::Repeat, menuTypeId);
}

void ProgramListCommands::ПланМеню(listwindow::frmSprav& w, long long menuTypeId, bool byProducts) {
    PrintPlanMenuByTemplate(w, menuTypeId, byProducts);
}

void InstallListCommands() { listwindow::SetListCommands(std::make_unique<ProgramListCommands>()); }

}  // namespace app
