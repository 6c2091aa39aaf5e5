#pragma once
// The nutrition reports as the menus start them: each report's title, what its dialog asks, and
// the making of its workbook from the database.

#include "reports/nutritionprint.h"
#include "shell/mainmenu.h"

#include <optional>

namespace reports {

enum class NutritionKind {
    CumulativeExpense,
    CumulativeReceipt,
    RunningExpense,
    RunningReceipt,
    OkudExpense,
    OkudReceipt,
    ChildDays,
    CostDeviation,
    RationBrutto,
    RationNetto,
    ChemistryNetto,
    ChemistryBrutto,
};

struct NutritionReportInfo {
    NutritionKind kind;
    const char* title;  // the menu's caption, the sheet's title and the file's name
    bool perStore;      // the dialog asks for the store
};

// The report a menu command starts (the argument picks expense or receipt, brutto or netto); none
// for a report of another family.
std::optional<NutritionReportInfo> NutritionReportOf(shell::Report report, std::optional<bool> argument);
const NutritionReportInfo& NutritionReportInfoOf(NutritionKind kind);

// Computes the report for the period and lays it out in the book; false, with the book left
// untouched, when the period holds nothing to print.
bool MakeNutritionReport(excel::Workbook& book, dao::Database& db, NutritionKind kind, const NutritionPeriod& period,
                         const Institution& institution, int roundDigits);

}  // namespace reports
