/*
 * Connects the analysis window to the norm calculation. A full refresh stores the planned products
 * and whole-cycle rows in the window and fills the upper list; the lower list is then built from
 * those stored rows, so changing the day needs no recalculation.
 */
#include "planmenu/normswindow.h"

#include "database/access.h"
#include "planmenu/calorieanalysis.h"
#include "planmenu/frmrashod.h"
#include "planmenu/normsview.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/listcodes.h"

namespace planmenu {

namespace {

void reportFailure() { ui::msgBox(QString::fromUtf8(kAnalysisFailedText), ui::OkOnly | ui::Exclamation); }

}  // namespace

void NormsComplianceView(frmRashod& window) {
    try {
        const std::optional<long long> day = window.chosenDay();
        // The throw is caught below, so a missing choice gives the same message as a failed query.
        if (!day) throw std::runtime_error("no plan day chosen");
        const std::vector<AnalysisDay> days = *day == kAllDays ? AnalysisDays(*database::Db, window.menuTypeId()) : std::vector<AnalysisDay>{};
        FillList(window.Спр2, planmenu::NormsComplianceView(window.WholeCycle, window.PlannedRows, *day, days));
    } catch (const std::exception&) {
        reportFailure();
    }
}

void RefreshNormsAnalysis(frmRashod& window) {
    if (!BuildPlanAnalysisTable(*database::Db, window.menuTypeId(), window.PlannedRows, window.WholeCycle)) return;
    FillList(window.Спр, WholeCycleView(window.WholeCycle));
    // Has to follow the rebuild, because it reads the rows the rebuild has just stored in the
    // window.
    NormsComplianceView(window);
    ui::setStatusText(QString::fromUtf8(kAnalysisDoneText));
}

void RegisterNormsAnalysisFill() {
    // The first callback recomputes everything, the second only redraws the lower list.
    SetModeFill(shell::ListCodeNormsAnalysis, {[](frmRashod& w) { RefreshNormsAnalysis(w); }, [](frmRashod& w) { NormsComplianceView(w); }});
}

}  // namespace planmenu
