#pragma once
// The launch of the three plan-menu analyses: the plan-menu chosen in the parameter dialog (from
// the main menu) or handed over (from the plan-menu window), the checks that its data exist, then
// the analysis window of its own.

#include <optional>

namespace planmenu {

enum class AnalysisKind { Repeat, Norms, Calorie };

// Without a menu type the user chooses one (the last choice, setting "an", offered first) and the
// choice is remembered.
void PrepareAnalysis(AnalysisKind kind, std::optional<long long> menuTypeId = std::nullopt);

// Makes the main menu's three analysis items start the analyses.
void InstallAnalysisLaunch();

inline constexpr const char* kNoMenuTypesText = "Не заполнен справочник \"Типы меню\". Анализ меню невозможен.";
inline constexpr const char* kEmptyPlanMenuText = "Невозможно выполнить анализ, так как выбранное Вами план-меню не заполнено.";

}  // namespace planmenu
