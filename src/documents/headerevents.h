#pragma once
// What the header fields do when the user changes them, the number of a new or copied document,
// and the sell-by dates of a receipt whose date changed. The window connects its controls to the
// event table and runs the actions it lists.

#include "documents/state.h"
#include "platform/dao/dao.h"

namespace documents {

// The header events of the window.
enum class HeaderEvent {
    CheckClicked,   // a check box was clicked
    ListClicked,    // an entry of a list was chosen
    ListTyped,      // the text of a list was typed
    ListBackspace,  // Backspace in a list
    ListLeft,       // a list lost the focus
    DateChanged,    // a date was changed
    DateLeft,       // a date field lost the focus
};

// What an event does, in the order listed.
enum class EventAction {
    MarkChangedIfTagDiffers,  // the value differs from the one loaded: MarkChanged
    MarkChanged,
    TypeAhead,                // complete the typed text to the first entry that begins with it
    BackspaceTypeAhead,
    CommitListText,           // choose the entry equal to the text, or empty it
    KeepTypedGroup,           // the norms' group list keeps a typed new group name
    GroupNormLookup,
    RecalcSellByDatesAndRefresh,  // only when the date differs from its tag, which then takes it
};

struct HeaderEventRule {
    HeaderEvent event;
    int kind;   // the document kind it applies to, 0 for every kind
    int field;  // the field index it applies to, -1 for every field
    std::vector<EventAction> actions;
    bool whileLoading;  // it also acts while the window is loading
};

const std::vector<HeaderEventRule>& headerEventRules();

// The actions of an event on field of the state's kind, none while the state is loading unless
// the rule says so.
std::vector<EventAction> actionsFor(const DocumentState& state, HeaderEvent event, int field);

// Appends " *" to the caption and sets Changed, unless both are already so.
void MarkChanged(DocumentState& state);

// The index of the first field whose caption equals caption (letter case ignored), 0 for none.
int FieldIndexByCaption(const DocumentState& state, const QString& caption);

// A copied document, or one whose number is blank, gets the next free number of its kind in
// today's year. A kind without a "Номер" field gets nothing.
void AssignDocumentNumber(DocumentState& state);

// Norms: the norm already stored for the chosen group and type of eaters goes into the norm field.
void GroupNormLookup(dao::Database& db, DocumentState& state);

// A receipt whose date changed: asks "Пересчитать даты реализации продуктов?" when it has
// batches, and on Yes computes each batch's sell-by date from the new date. The dates are kept
// in PendingSellByDates, which the lines show and the header save writes; leaving without saving
// keeps the stored dates.
void RecalcBatchSellByDates(dao::Database& db, DocumentState& state);

}  // namespace documents
