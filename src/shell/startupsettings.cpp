#include "shell/startupsettings.h"

namespace shell {

namespace {

// The one program-wide value; reached only through the functions below.
StartupSettings& current() {
    static StartupSettings value;
    return value;
}

}  // namespace

const StartupSettings& settings() { return current(); }

void changeSettings(const std::function<void(StartupSettings&)>& edit) {
    StartupSettings copy = current();
    edit(copy);
    current() = copy;
}

ScopedSettings::ScopedSettings(const std::function<void(StartupSettings&)>& edit) : saved_(current()) {
    changeSettings(edit);
}

ScopedSettings::~ScopedSettings() { current() = saved_; }

}  // namespace shell
