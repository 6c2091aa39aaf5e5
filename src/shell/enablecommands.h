#pragma once
// Switching whole groups of the main window's commands at once: the commands that need a
// database, and everything that belongs to the store.

#include <span>

namespace shell {

class frmMain;

// Shows or enables the commands that make sense only with a database (false: without one);
// the four buttons that create or open a database or give help stay usable either way.
void EnableMainCommands(frmMain& main, bool enable);

// Shows or hides the store's menu items, the operations tool bar and the button "keyBr"; off
// also closes every child window except the assistant. Last, the main tool bar follows the
// check mark of "&Панель инструментов". Enables nothing and leaves the check marks alone.
void SwitchWarehouse(frmMain& main, bool on);

// The control names of the store's menu items.
std::span<const char* const> WarehouseMenuItems();

}  // namespace shell
