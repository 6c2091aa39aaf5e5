#pragma once
// The printed sheets of the nutrition reports, laid out from their computed rows on the shared
// report sheet: one page wide, the table header repeated on each page, the totals under the lines.

#include "reports/nutritiondata.h"
#include "reports/reportsheet.h"

namespace reports {

// What every nutrition sheet prints in its heading.
struct NutritionHeading {
    Institution institution;
    QString title;
    QString store;  // empty when the report is not kept per store
    NutritionPeriod period;
};

// The plain cumulative statement: products down, days across, the total, price and sum; with
// running, each day shows the quantity up to that day.
void PrintCumulative(excel::Workbook& book, const NutritionHeading& h, const CumulativeStatement& st, bool running);

// The statement on the official form (ОКУД 0504038 for expense, 0504037 for receipt): the days
// split into sheets of ten columns, the totals, price and sum on the last sheet.
void PrintCumulativeOkud(excel::Workbook& book, const NutritionHeading& h, const CumulativeStatement& st, Flow flow);
inline constexpr int kOkudDaysPerSheet = 10;

void PrintChildDays(excel::Workbook& book, const NutritionHeading& h, const ChildDaysReport& report);
void PrintCostDeviation(excel::Workbook& book, const NutritionHeading& h, const std::vector<CostBlock>& blocks);
void PrintRationControl(excel::Workbook& book, const NutritionHeading& h, const RationReport& report);
void PrintChemistry(excel::Workbook& book, const NutritionHeading& h, const ChemistryReport& report);

}  // namespace reports
