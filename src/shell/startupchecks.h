#pragma once
// Steps of the main window's start-up that belong to windows built elsewhere in the shell; the
// owner registers its step, and a step not registered does nothing.

#include <functional>

namespace shell {

enum class StartupHook {
    ReplaceUpdater,       // puts a downloaded updater in place
    DisableMainCommands,  // reduces the main window to the commands usable without a database
};

void SetStartupHook(StartupHook hook, std::function<void()> action);
// Runs the step; a step that fails is passed over, as start-up ignores such errors.
void RunStartupHook(StartupHook hook);

}  // namespace shell
