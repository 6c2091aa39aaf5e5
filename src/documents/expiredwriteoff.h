#pragma once
// The offer of a new write-off document to fill itself with every expired batch still in store.

#include "documents/state.h"
#include "platform/dao/dao.h"
#include "stock/writeoff.h"

namespace documents {

// On a new write-off (DocumentId 0) asks "Выполнить автоматическое списание?" (No by default). On
// Yes, when the listing of expired batches of today holds one that expired before today, stores
// the header and a line per listed batch with its balance and the expiry reason, and the total,
// in one transaction; otherwise shows "Не найдено продуктов на списание." and stores nothing. A
// refused header or a failed write stores nothing either. Returns whether the document was stored.
bool OfferExpiredWriteOff(dao::Database& db, DocumentState& state);

inline constexpr const char* kAutoWriteOffQuestion = "Выполнить автоматическое списание?";
using stock::kNothingToWriteOffText;

}  // namespace documents
