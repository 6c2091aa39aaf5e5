#pragma once
// Copying a document while the editor opens on it: the copy's header is stored as a new row and,
// when asked, every line of the source under it (a day menu's lines with their numbers of
// eaters), all in one transaction.

#include "documents/state.h"
#include "platform/dao/dao.h"

namespace documents {

// Stores header (the opened source's fields, in copy mode) as a new header row of the kind and,
// with withLines, the source's lines under it: one INSERT … SELECT per line table. Receipt batches
// are copied as drafts (status 0); a field the copy does not carry takes its column's default.
// Returns the new key. 0 when the header save refused or a write failed: nothing is stored, the
// failure has been shown, and header is as it was (still a copy of sourceId).
long long copyDocument(dao::Database& db, int kind, long long sourceId, bool withLines, DocumentState& header);

// Whether the document has at least one line.
bool documentHasLines(dao::Database& db, int kind, long long documentId);

// The copy step of the opening on a copy of sourceId: asks whether to copy the lines when the
// source has any, stores the copy and leaves copy mode, the unconfirmed-copy mark, the changed mark
// and the editor's answer (Saved) as each kind and path requires. A day menu without lines is stored only at its
// first save. A copy whose header was refused stays in copy mode and is never taken for the source.
void CopyStep(dao::Database& db, DocumentState& state, long long sourceId);

inline constexpr const char* kCopyDocumentLinesQuestion =
    "У копируемого документа уже был заполнен список продуктов. Копировать список продуктов?";
inline constexpr const char* kCopyNormLinesQuestion =
    "У копируемой нормы уже был заполнен список норм по приемам пищи. Копировать список?";
inline constexpr const char* kCopyDayMenuLinesQuestion =
    "Копируемое меню на день уже составлено. Копировать строки меню?";

}  // namespace documents
