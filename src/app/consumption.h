#pragma once
// The analysis window's list of a day menu's product need against the stock, and its OK that
// posts the need, as the program connects them: the window is the plan-menu analyses', the need
// and its posting are the menu-requirement's.

namespace planmenu {
class frmRashod;
}

namespace app {

// Fills the window's list for its day menu; a failure is shown and leaves the list empty.
void RefreshDayMenuNeed(planmenu::frmRashod& window);

// Posts the need into a new expense document and opens it; false (after a message, nothing
// stored) when the posting fails.
bool PostDayMenuNeed(planmenu::frmRashod& window);

// Plugs both into the window's mode 33.
void InstallDayMenuNeedWindow();

}  // namespace app
