#pragma once
// The total of an open document: the sum of its lines' amounts as shown, kept in the header's
// sum (and a day menu's price mode in filtr), and the text of the totals label.
//
// The stored sum is written only when it differs from the stored value, so opening a document
// writes nothing unless its total is stale. Documents written by other code get their total from
// stock::DocumentSum by the same rule: the lines' amounts, each rounded, added up.

#include "documents/lines.h"

namespace documents {

// A warehouse document: stores the total rounded to RoundDigits (halves to even) and sets Summa.
// An unstored document shows "Итого: 0 " and the currency and stores nothing.
void DocumentTotals(dao::Database& db, DocumentState& state, const LineModel& lines);

// A day menu: stores the unrounded total and the chosen price mode (0 when none) and sets Summa.
void DayMenuTotals(dao::Database& db, DocumentState& state, const LineModel& lines);

// The totals label: "Итого: " (for a day menu costed by the last delivery "Итого (c учетом
// округлений по каждому блюду): ") with the total in its shortest form and the currency.
QString SummaText(double total, const QString& currency, bool lastDeliveryCaption = false);

// Reloads the lines and the totals, as every change of the lines does. A copy not yet stored
// shows no lines and stores nothing.
LineModel Refresh(dao::Database& db, DocumentState& state);

// Chooses a price mode of a day menu (the first entry when index names none), lays the columns out
// for it, reloads the lines and stores the totals, once.
LineModel SelectPriceMode(dao::Database& db, DocumentState& state, int index);

// A typed beginning of a price mode: the first entry that begins with it (letter case ignored)
// is chosen as SelectPriceMode does; without one nothing changes and no model is returned.
std::optional<LineModel> TypePriceMode(dao::Database& db, DocumentState& state, const QString& typed);

}  // namespace documents
