/*
 * Joins the plan-menu analysis window to the calculation of product need: a refresh turns the
 * calculated rows into list rows, and a posting creates the expense and opens it. Both take the
 * day menu and the date from the window, so these must be set before either runs. Errors end here
 * as messages and don't reach the window's code.
 */
#include "app/consumption.h"

#include "calc/common.h"
#include "database/access.h"
#include "planmenu/frmrashod.h"
#include "platform/ui/messages.h"
#include "requirement/daymenuneed.h"
#include "shell/documenteditor.h"
#include "shell/listcodes.h"

namespace app {

void RefreshDayMenuNeed(planmenu::frmRashod& window) {
    try {
        const requirement::DayMenuNeedList need =
            requirement::DayMenuNeedAgainstStock(*database::Db, window.ConsumptionDayMenuId, window.ConsumptionDate);
        // The date returned with the need replaces the window's, so a posting after this refresh
        // uses it.
        window.ConsumptionDate = need.date;
        window.OpenModal = need.noStock;
        planmenu::AnalysisRows rows;
        for (const requirement::DayMenuNeedRow& r : need.rows)
            rows.push_back({planmenu::RowKind::Data, r.cells, r.shortage, r.shortage ? planmenu::RowColour::Red : planmenu::RowColour::Plain,
                            r.productId});
        planmenu::FillList(window.Спр, rows);
    } catch (const std::exception& e) {
        planmenu::FillList(window.Спр, {});
        calc::ReportCalcError(e);
    }
}

bool PostDayMenuNeed(planmenu::frmRashod& window) {
    long long expense = 0;
    try {
        expense = requirement::PostDayMenuExpense(*database::Db, window.ConsumptionDayMenuId, window.ConsumptionDate);
    } catch (const std::exception& e) {
        ui::msgBox(QStringLiteral("Не удалось выполнить расход продуктов по меню.\n%1\nДокумент расхода не создан.").arg(calc::errorText(e)),
                   ui::OkOnly | ui::Exclamation);
        return false;
    }
    // Reached only with the id of a stored expense; a failed posting has already returned.
    shell::OpenDocumentEditor(shell::ListCodeExpense, expense);
    return true;
}

void InstallDayMenuNeedWindow() {
    planmenu::SetModeFill(shell::ListCodeProductCalc, {RefreshDayMenuNeed, {}, PostDayMenuNeed});
}

}  // namespace app
