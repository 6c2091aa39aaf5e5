/*
 * Keeps one action per StartupHook and runs it on request, passing over a std::exception it
 * throws.
 */
#include "shell/startupchecks.h"

#include <exception>
#include <map>

namespace shell {

namespace {

std::map<StartupHook, std::function<void()>>& hooks() {
    static std::map<StartupHook, std::function<void()>> h;
    return h;
}

}  // namespace

// Registering a hook again replaces its action; an empty function turns the step off.
void SetStartupHook(StartupHook hook, std::function<void()> action) { hooks()[hook] = std::move(action); }

void RunStartupHook(StartupHook hook) {
    const auto it = hooks().find(hook);
    if (it == hooks().end() || !it->second) return;
    try {
        it->second();
    } catch (const std::exception&) {
        // Start-up goes on with its next step.
    }
}

}  // namespace shell
