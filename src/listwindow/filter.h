#pragma once
// The filter of a list window: which reference book fills its filter combo, the combo's prompt,
// which period pickers show, and the filter entry remembered per list code.

#include <QString>

namespace listwindow {

struct FilterSpec {
    int kind;
    int comboCode;        // combo code of FillCombo
    const char* tooltip;  // the combo's only prompt
};

// The filter of a kind, or none when the kind has no filter combo.
const FilterSpec* FilterFor(int kind);

// Which filter controls show once the window has been activated for the first time.
struct FilterControls {
    bool combo = false;
    bool periodStart = false;  // DTPicker2; the balance date in the stock list
    bool periodEnd = false;    // DTPicker3
};
FilterControls FilterControlsFor(int kind);

// The stock list shows its balances at one date, which starts as today.
bool ShowsBalanceDate(int kind);

// The settings key of the remembered entry ("DG" and the list code) in section "User".
QString RememberedFilterKey(int kind);

// The entry to select from the stored text: its leading number (an empty, negative or
// non-numeric text gives the first entry), kept within the entries; -1 for an empty combo.
int RememberedFilterPosition(const QString& stored, int entryCount);

}  // namespace listwindow
