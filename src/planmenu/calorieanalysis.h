#pragma once
// How the calories of a plan-menu are spread over the meals against the norm shares: the upper
// list for the whole cycle per meal and type of eaters, the lower list day by day.

#include "planmenu/analysisrows.h"

namespace dao {
class Database;
}

namespace planmenu {

struct CalorieAnalysis {
    AnalysisRows upper, lower;
};

// Reads the plan-menu lines of the menu type once and computes both lists. The columns are the
// meal, the planned share and the norm share.
CalorieAnalysis CalorieDistributionAnalysis(dao::Database& db, long long menuTypeId);

inline constexpr const char* kAnalysisDoneText = "Анализ плана-меню выполнен.";

}  // namespace planmenu
