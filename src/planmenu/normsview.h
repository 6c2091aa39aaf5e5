#pragma once
// The plan-menu against the food norms as lists: per type of eaters and product group the planned
// products, and on each group's row the group's total against the norm, red when the plan is more
// than 5 % off. The upper list shows the whole cycle, the lower one a plan day or every plan day.

#include "planmenu/analysisrows.h"
#include "planmenu/normsanalysis.h"

namespace planmenu {

// One norm line as a list shows it.
struct ComplianceRow {
    std::optional<QString> dd;  // the day's name, in the all-days view only
    QString ss;                 // the type of eaters' short name
    std::optional<QString> pp;  // the product's name; a row without one is not shown
    double plan = 0;
    double norm = 0;
    QString gname;
};

struct AnalysisDay {
    long long id = 0;
    QString name;
};

// The plan days of the menu type in the order of their names.
std::vector<AnalysisDay> AnalysisDays(dao::Database& db, long long menuTypeId);

// The rows a group shows: those with a plan, or every row of a group with nothing planned (per day,
// type of eaters and group).
std::vector<ComplianceRow> ShownRows(const std::vector<ComplianceRow>& rows);

// The list of rows already ordered: a header before each new day (when the rows carry days), each
// new type of eaters and each new group, a header starting the levels below it anew; then the
// empty last row. title, when given, heads the list even when it has no rows.
AnalysisRows ComplianceList(const std::vector<ComplianceRow>& rows, const QString& title = {});

// The upper list: the whole-cycle rows in their order under the title "Итог".
AnalysisRows WholeCycleView(const std::vector<NormRow>& wholeCycle);

// The lower list for a plan day (its id) or, with -1, for every day of days under its header.
AnalysisRows NormsComplianceView(const std::vector<NormRow>& wholeCycle, const std::vector<PlannedProduct>& planned,
                                 long long dayId, const std::vector<AnalysisDay>& days);

inline constexpr long long kAllDays = -1;

}  // namespace planmenu
