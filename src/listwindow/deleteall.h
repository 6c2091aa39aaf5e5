#pragma once
// Emptying a whole list at once: every norm of a type of eaters with its splits by meal, or every
// planned dish of a menu type's days. The type of eaters, the menu type and its days stay.

namespace dao {
class Database;
}

namespace listwindow {

class frmSprav;

// The deletions, each in one transaction; they throw dao::DaoError and then delete nothing.
void DeleteNormsOfEaterType(dao::Database& db, long long eaterType);
void DeletePlanMenuOfMenuType(dao::Database& db, long long menuType);

// The window's commands: the question about the entry chosen in the filter, the progress text,
// the deletion and the refresh. Without a chosen entry they do nothing.
void DeleteAllNorms(frmSprav& w);
void DeleteWholePlanMenu(frmSprav& w);

inline constexpr const char* kDeleteAllWarning =
    " полностью? Внимание: отменить удаление будет невозможно, все данные придется вводить заново. Продолжить?";
inline constexpr const char* kDeletingNormsText = "Идет удаление норм питания...";
inline constexpr const char* kDeletingPlanMenuText = "Идет удаление плана-меню...";

}  // namespace listwindow
