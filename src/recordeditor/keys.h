#pragma once
// The keyboard and focus of the record editor: the control of a field, Enter to the next field,
// Ctrl+Enter to save, Esc to cancel; whole text selected on entering a text field; the help
// button. No button of the dialog is a default button, so Enter never presses OK by itself.

class QWidget;

namespace recordeditor {

class frmSD1;

// Shift states of a key, as bits.
inline constexpr int ShiftMask = 1, CtrlMask = 2, AltMask = 4;
inline constexpr int KeyBackspace = 8, KeyEnter = 13, KeyEscape = 27, KeyDelete = 46;

// The control that shows field i: its input control, or the label of a heading; null when the
// field has none.
QWidget* FieldControl(const frmSD1& editor, int i);
// Enter in field i: the focus moves to the next field, passing over one heading or check box,
// and to OK after the last field. A control that cannot take the focus leaves it where it was.
void FocusNextField(frmSD1& editor, int i);
// The editor's key handling, before the focused control gets the key. focused is the focused
// control. Returns true when the key was used up (the dialog then does not handle it again).
bool Form_KeyDown(frmSD1& editor, QWidget* focused, int keyCode, int shift);

// A text field got the focus: its whole text is selected; the sum with VAT of a receipt line or
// batch is brought up to date as it is entered.
void Text_GotFocus(frmSD1& editor, int i);
// Backspace or Delete in a text field: the change handling of the field, before the key acts.
void Text_KeyDown(frmSD1& editor, int i, int keyCode);
// The help button: the user manual; the dialog stays open.
void Комманда2_Click();

}  // namespace recordeditor
