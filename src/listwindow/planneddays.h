#pragma once
// The menu command "Плановые дни": opens the list of planned days, and while there are none yet
// first asks how many days the plan-menu cycle has and creates them for the first menu type.

#include <QString>

#include <optional>

namespace listwindow {

inline constexpr const char* kPlannedDaysPrompt =
    "Введите количество дней, на которое Вы будете составлять план-меню (например, для 10-дневного меню введите 10).";
inline constexpr const char* kNoDaysQuestion = "Не введено количество дней! Открыть справочник плановых дней?";

// Asks for the number of days in an input box with the program's title, "10" offered; the empty
// text when cancelled.
QString AskNumberOfDays(const QString& prompt);

// The number of days typed: a decimal fraction rounds to the nearest whole number (halves to the
// even one); none for a text that is no number or lies outside -32768..32767.
std::optional<int> PlannedDaysNumber(const QString& answer);

// Creates the days "День 1" to "День n" of the menu type in one transaction.
void CreateNumberedDays(int count, long long menuType);

void mnuDays_Click();

}  // namespace listwindow
