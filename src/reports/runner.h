#pragma once
// The reports and registers that the main menu and the tool bars start. Each family of reports
// lives in its own files (store registers, nutrition reports, rejection journals); the runner
// only routes a report to its family.

#include "shell/mainmenu.h"

#include <optional>

namespace reports {

// Makes this runner the main window's report runner.
void InstallReportRunner();

// Starts a report with its argument, under the program's guard.
void RunReport(shell::Report report, std::optional<bool> argument);

}  // namespace reports
