#pragma once
// The keyboard of the two lists of a list window: Insert adds, Enter edits (or first steps from
// the master list into the detail list), F9 copies, Delete deletes and Esc steps the focus back
// towards the filter combo, each per kind from one table. Up and Down keep the status line and
// the search position with the row reached.

#include <optional>

namespace listwindow {

class frmSprav;

// What a key does.
enum class KeyAction { Add, FocusDetail, EditDetail, EditMaster, Copy, DeleteMaster, DeleteDetail, FocusFilter, FocusMaster };

// The action of a key (Qt key code) pressed without Shift, Ctrl or Alt in the list of the number
// (0 the master list, 1 the detail list) of a window of the kind; none for a key without one.
std::optional<KeyAction> ListKeyAction(int qtKey, int kind, int listNumber);

// Runs the key in the window: nothing when a modifier is held. Returns whether it had an action.
bool HandleListKeys(frmSprav& w, int qtKey, bool modifiers, int listNumber);

// The key-up of the master list after Up or Down moved it.
void Спр_KeyUp(frmSprav& w, int qtKey);

// Routes the key events of both lists of the window.
void InstallListKeys(frmSprav& w);

}  // namespace listwindow
