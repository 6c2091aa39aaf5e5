#pragma once
// The plan-menu window's own work done by this subsystem: the analysis panel, the edit lock and the
// planned days of a new menu type. The program installs them into the list window's services.

namespace listwindow {
class frmSprav;
}

namespace planmenu {

// Computes the panel for the window's menu type, chosen day, chosen dish and tab, and shows it.
void AnalysePlanMenu(listwindow::frmSprav& w);

// Applies the option "Запретить изменения в план-меню" to the plan-menu window's commands and caption.
void LockPlanMenuEditing(listwindow::frmSprav& w);

// A menu type without planned days is asked for their number and gets "День 1" … "День n".
// True when it had no planned days (whatever the answer), false when it had some.
bool CreatePlanDays(long long menuType);

void InstallPlanMenuPanel();

inline constexpr const char* kNoDaysEnteredText = "Не введено количество дней!";

}  // namespace planmenu
