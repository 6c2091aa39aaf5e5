/*
 * Looks a report up in a fixed table and calls the function of its family under the shell's guard,
 * or shows the not-available notice when the table has no entry; InstallReportRunner hands this
 * entry point to the shell.
 */
#include "reports/runner.h"

#include "reports/families.h"
#include "shell/guard.h"
#include "shell/unavailable.h"

#include <iterator>

namespace reports {

namespace {

using shell::Report;
using Family = void (*)(Report, std::optional<bool>);

struct Route {
    Report report;
    Family run;
};

// One function serves several reports, so it is passed the report as well. A report needs a row
// here to be started.
constexpr Route kRoutes[] = {
    {Report::GoodsJournal, RunStoreRegister},
    {Report::StockRegister, RunStoreRegister},
    {Report::BalancesAtDate, RunStoreRegister},
    {Report::MaterialBook, RunStoreRegister},
    {Report::Turnover, RunStoreRegister},
    {Report::TurnoverOkud, RunStoreRegister},
    {Report::TurnoverBySupplier, RunStoreRegister},
    {Report::SupplierCard, RunStoreRegister},
    {Report::TransferNote, RunStoreRegister},
    {Report::Comparison, RunStoreRegister},
    {Report::Inventory, RunStoreRegister},
    {Report::Cumulative, RunNutritionReport},
    {Report::CumulativeRunning, RunNutritionReport},
    {Report::ReceiptOkud, RunNutritionReport},
    {Report::ExpenseOkud, RunNutritionReport},
    {Report::ChildDays, RunNutritionReport},
    {Report::CostDeviation, RunNutritionReport},
    {Report::RationControl, RunNutritionReport},
    {Report::ChemistryNetto, RunNutritionReport},
    {Report::ChemistryBrutto, RunNutritionReport},
    {Report::RejectionFinished, RunRejectionJournal},
    {Report::RejectionProducts, RunRejectionJournal},
};

// The first matching row wins; a null result means no family.
Family familyOf(Report report) {
    for (const Route& route : kRoutes)
        if (route.report == report) return route.run;
    return nullptr;
}

}  // namespace

void RunReport(Report report, std::optional<bool> argument) {
    shell::RunGuarded([&] {
        // The lookup and the notice also run inside the guard, not just the report.
        if (const Family run = familyOf(report)) run(report, argument);
        else shell::ShowNotAvailable();
    });
}

void InstallReportRunner() { shell::SetReportRunner(&RunReport); }

}  // namespace reports
