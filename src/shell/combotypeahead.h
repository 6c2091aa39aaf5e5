#pragma once
// Type-ahead in editable combo boxes: while the user types, the first item that begins with the
// typed text is taken and its untyped rest highlighted, so the next keystroke replaces it;
// Backspace removes that rest together with the last typed character; on leaving the box the
// text must be exactly one of the items, or it is cleared. Nothing happens while TypeAheadOn is
// off.

class QComboBox;

namespace shell {

// The edit text changed.
void ComboTypeAhead(QComboBox* combo);
// Backspace pressed without Shift, Ctrl or Alt, before the box handles it.
void ComboKeyDown(QComboBox* combo);
// The box loses the focus (keyCode 0). With keyCode 8 an unmatched text is kept.
void ComboSelectText(QComboBox* combo, int keyCode);

// Makes an editable combo box call the three procedures from its own notifications, in place
// of Qt's own completion.
void InstallComboTypeAhead(QComboBox* combo);

}  // namespace shell
