#pragma once
// The plan-menu window's side of the plan-menu printout: the question whole or chosen days, the
// planned days selected in the list, and the checks that need the window.

namespace listwindow {
class frmSprav;
}

namespace app {

void PrintPlanMenuByTemplate(listwindow::frmSprav& w, long long menuTypeId, bool withIngredients);

}  // namespace app
