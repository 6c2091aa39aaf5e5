/*
 * Keeps two program-wide registries, the installed services and the tool-bar commands by key, and
 * registers the list window with the shell. Both are created on first use, so owners may install
 * their parts in any order.
 */
#include "listwindow/services.h"

#include "listwindow/detaillist.h"
#include "listwindow/frmsprav.h"
#include "shell/windows.h"

#include <QMap>

namespace listwindow {

namespace {

QMap<QString, ToolbarCommand>& commands() {
    static QMap<QString, ToolbarCommand> c;
    return c;
}

}  // namespace

ListWindowServices& Services() {
    static ListWindowServices services = [] {
        ListWindowServices s;
        s.now = [] { return QDateTime::currentDateTime(); };
        return s;
    }();
    return services;
}

void run(const WindowAction& action, frmSprav& window) {
    if (action) action(window);
}

void RegisterToolbarCommand(const QString& key, ToolbarCommand command) {
    // An empty command takes the key out, so a command found later can be run without testing it.
    if (command) commands()[key] = std::move(command);
    else commands().remove(key);
}

const ToolbarCommand* FindToolbarCommand(const QString& key) {
    const auto it = commands().constFind(key);
    // Points into the registry: do not keep it past a removal of the key.
    return it == commands().constEnd() ? nullptr : &it.value();
}

void RegisterListWindow() {
    shell::RegisterWindowFactory(shell::WindowKind::ListWindow, [](int code) { return new frmSprav(code); });
    InstallDetailList();
}

}  // namespace listwindow
