#pragma once
// The bulk commands of the list window (copying between records, moving rows, deleting all) each
// change the database in one transaction: the change is kept whole or not at all, and a failure
// is shown to the user.

#include <QString>

#include <functional>

namespace dao {
class Database;
}

namespace listwindow {

class frmSprav;

// Runs work in one transaction and commits it. A database error rolls the work back, is shown in
// a message box and gives false.
bool RunBulkChange(dao::Database& db, const std::function<void()>& work);

// The window's chosen filter entry: its id and its text; false when none is chosen.
bool ChosenFilterEntry(const frmSprav& w, long long* id, QString* text = nullptr);

// Selects the filter entry carrying id (its own reaction reloads the list); false when none does.
bool SelectFilterEntry(frmSprav& w, long long id);

// Makes the master row with id the only selected row and fills the detail list for it; false
// when no row has that id.
bool SelectMasterRow(frmSprav& w, long long id);

}  // namespace listwindow
