#pragma once
// The analysis window's lists of the plan-menu against the food norms (mode 51).

namespace planmenu {

class frmRashod;

// Recomputes the analysis and fills both lists, then says so in the status bar. A failure shows
// its message and leaves the lists as they were.
void RefreshNormsAnalysis(frmRashod& window);

// Refills the lower list for the day combo's choice from the rows of the last refresh.
void NormsComplianceView(frmRashod& window);

// Plugs both into the window's mode 51.
void RegisterNormsAnalysisFill();

}  // namespace planmenu
