#pragma once
// Moving a row one place up or down among the meals, the planned days, or the dishes of a
// planned day. Ids never change: the two records exchange their contents, and two meals also
// exchange every reference to them, so that dishes, menu lines, norm splits, portion masses and
// calorie shares follow the meal's name and time.

namespace dao {
class Database;
}

namespace listwindow {

class frmSprav;

// The exchanges, each in one transaction; they throw dao::DaoError and then change nothing.
void SwapMeals(dao::Database& db, long long a, long long b);
void SwapPlannedDays(dao::Database& db, long long a, long long b);
void SwapPlanMenuRows(dao::Database& db, long long a, long long b);

// The window's command: direction 0 up, 1 down.
void MoveRow(frmSprav& w, int direction);

inline constexpr const char* kNoRowToMoveText =
    "Не выделена строка. Сначала выделите строку, которую нужно переместить.";

}  // namespace listwindow
