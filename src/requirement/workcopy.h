#pragma once
// The working copy of a menu-requirement: the editor never changes a stored menu-requirement
// (MENUTR, MENUTM, MENUTR_POINT) in place; it works on a copy in MENUTR1, MENUTM1 and
// MENUTR_POINT1 under the copy's key IDM1, built from a day menu or from the stored document and
// written back when saved. Every operation takes what it works on and returns what it made, so
// two editor windows never share a copy's key.

#include "platform/dao/dao.h"

#include <QStringList>

namespace requirement {

// What a builder made.
struct CopyInfo {
    long long workCopyId = 0;         // IDM1 of the new copy
    long long expenseToExclude = -1;  // the expense document the balances leave out, -1 for none
    int dayMenuTypeStatus = 0;        // the status of the day menu's menu type (database::MenuTypeGroupsByMeal)
    QStringList warnings{};           // shown to the user once the copy is built
};

// Whether a builder says in the status bar that it is filling the menu-requirement; the sample
// data of a new database is built without it.
enum class ProgressText { Shown, Hidden };

// A new copy from the day menu: one line per product of every dish and type of eaters with
// eaters, its grams per portion and its amount for all those eaters in the product's unit, and
// the product's balance at the day menu's date in the store (0 = all).
CopyInfo NewRequirementFromDayMenu(dao::Database& db, long long dayMenuId, long long storeId,
                                   ProgressText progress = ProgressText::Shown);

// A copy of the stored menu-requirement requirementId of the day menu, its lines as stored. The
// balances count the store of the stored link; storeId when the stored requirement has no link.
CopyInfo CopyRequirementToWork(dao::Database& db, long long dayMenuId, long long requirementId, long long storeId);

// Removes the working copy from the three working tables.
void DeleteRequirementCopy(dao::Database& db, long long workCopyId);

struct SaveArgs {
    long long dayMenuId = 0;
    long long workCopyId = 0;
    long long requirementId = 0;  // the stored requirement, 0 for a new one; the new key on return
    double cost = 0;
    bool approved = false;
    bool updateDayMenu = false;   // the day menu's status follows the requirement
    bool keepStatuses = false;    // no status is written anywhere
    long long storeId = 0;        // the warehouse chosen; a negative one is stored as 0
};

// Writes the working copy back into the stored menu-requirement, in one transaction, and keeps
// the statuses of the other requirements of the day menu, of their expense documents and of the
// day menu in step. Marks the run's MenuReqChanged so that the journal reloads.
void SaveRequirement(dao::Database& db, SaveArgs& args);

}  // namespace requirement
