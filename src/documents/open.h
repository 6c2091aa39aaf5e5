#pragma once
// The kind step of the document editor's load, without a window: the layout tables of the kind,
// a day menu's price modes and grouping, and the values of the header fields from the stored row.

#include "documents/state.h"
#include "platform/dao/dao.h"

namespace documents {

// The state of a document of kind (a list code) with header key recordId, 0 for a new one. A
// copy (the opening's copy, kept in CopyRecordMode) and a new document start changed. A day menu's key goes to
// DayMenuId, its grouping is read from its menu type (a new one's is the opening's), and its price mode is
// the stored one (the first entry when that has none); the lines are not loaded yet. An expense
// made from a menu (ExpenseFromMenu) is dated by the opening's ReportDate; a new day menu takes
// the opening's plan days. The state keeps the opening.
DocumentState OpenDocument(dao::Database& db, const shell::DocumentRequest& opening);
// The opening of the document alone.
DocumentState OpenDocument(dao::Database& db, int kind, long long recordId);

// Fills the header fields from the header row (a new document gets today's date).
void LoadHeaderValues(dao::Database& db, DocumentState& state);

// The presets of the load: a new norm takes the opening's type of eaters (NewRowOwnerId) and group
// (LineDocNumber) and looks up the group's norm; a new or copied document gets the next number of
// its kind.
void ApplyPresets(dao::Database& db, DocumentState& state);

}  // namespace documents
