#pragma once
// The add command of the list window, by the window's list code: the checks of what must be chosen
// or present first, the offers to open the list to fill first, the preset parents of the new row,
// and the editor opened on a new row.

#include <QString>

#include <optional>

namespace listwindow {

class frmSprav;

void AddRecordCommand(frmSprav& w);

// The offer to open another list first, with the exclamation icon and No as the default; on Yes
// that list opens on this window's filter entry.
void OfferListFirst(frmSprav& w, const QString& question, int target);

// The norms: the product group of the selected norm, that of the nearest row above it that shows
// one; an empty text when none above shows one, none when no row is selected.
std::optional<QString> NormGroupAbove(const frmSprav& w);

}  // namespace listwindow
