#pragma once
// Enter on a focused button. A window that walks Enter from field to field keeps its buttons from
// being default buttons, so that Enter in a field never presses OK; the walk ends on OK, and there
// Enter presses the focused button, as Space does.

class QWidget;

namespace ui {

// Enter (without Shift, Ctrl or Alt) on any push button of window that is no default button
// presses that button. Call once the buttons are built.
void enterPressesFocusedButton(QWidget* window);

}  // namespace ui
