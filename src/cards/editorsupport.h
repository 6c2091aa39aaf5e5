#pragma once
// What the card editor and the product editor share around their fields: the change mark of the
// caption, moving the focus only where it can go, the main window's menu "Действия", and the
// tag of a list.

#include <QString>

class QWidget;

namespace cards {

// Marks the window changed: " *" once at the end of its caption, and changed set.
void markChanged(QWidget* window, bool& changed);

// Gives control the focus when it is enabled and shown within window; false when it cannot.
bool focusIfPossible(QWidget* window, QWidget* control);

// Shows or hides the main window's menu "Действия"; on showing, the find commands are enabled too.
void showActionsMenu(bool shown);

// A list's tag as a position; an empty tag means that no entry was chosen.
int tagPosition(const QString& tag);

// The text of a window caption without its change mark.
QString withoutMark(const QString& caption);

}  // namespace cards
