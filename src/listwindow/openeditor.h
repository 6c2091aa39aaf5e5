#pragma once
// Opening the editor of a list window's kind: what the window hands over, read from its selection
// as one window-free function, the editor chosen by the kind, and the refresh and reselection of
// the saved row afterwards.

#include "listwindow/dispatch.h"
#include "listwindow/recordcommands.h"

#include <QString>

#include <optional>

class QTreeWidget;

namespace listwindow {

class frmSprav;

// What the hand-over is worked out from: the window's kind and selection, the callers' state and
// the few values looked up for them.
struct EditorContext {
    int kind = 0;
    long long currentRecordId = 0;      // the row the caller opens, 0 for a new one
    bool copy = false;
    long long ownerId = 0;              // the parent row the caller handed over (NewRowOwnerId)
    bool filterVisible = false;
    int filterIndex = -1;               // position of the chosen filter entry, -1 for none
    std::optional<long long> filterId;  // its id
    std::optional<long long> masterId;  // the selected master row
    std::optional<long long> detailId;  // the selected detail row
    long long detailGroupId = 0;        // plan-menu: the meal or category of the selected dish
    bool detailGroupShown = false;      // … whose column names one
    std::optional<int> menuTypeStatus;  // plan-menu: the status of the filter's menu type
    bool planDayHasDishes = false;      // plan-menu: the selected day holds dishes
};

// The values handed over before the editor opens.
EditorHandOver PrepareHandOver(const EditorContext& c);

// Reads the context from the window; the list is the one the command acts on.
EditorContext ReadEditorContext(const frmSprav& w, long long currentRecordId, bool copy);

// The group of a saved row that the filter follows after the save, 0 for none; by the kind.
long long SavedRowGroup(int kind, long long newRowDishId, long long recordId, long long newRowGroupId);

// The date from which a stock batch's expenses are posted again: the receipt's date for a batch
// of a receipt, else the batch's own; 1 January 1990 for an undated one; none without the row.
std::optional<QDate> BatchPostingDate(long long batchId);

// The id of the selected row of either list of the window, none when no row is selected.
std::optional<long long> SelectedRowId(const frmSprav& w, const QTreeWidget* list);

// The record editor's opening as installed (empty until it is).
const RecordEditorOpener& RecordEditorOpenerInstalled();

// The whole command: check, hand over, open, refresh. currentRecordId 0 opens a new row.
void OpenEditorFor(frmSprav& w, QTreeWidget* list, long long currentRecordId, bool copy);

}  // namespace listwindow
