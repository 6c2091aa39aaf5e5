#pragma once
// What the card editor and the product editor share around their fields: the change mark of the
// caption, moving the focus only where it can go, the main window's menu "Действия", and the
// tag of a list.

#include "shell/mainwindow.h"
#include "shell/windows.h"

#include <QString>
#include <QVariant>

class QComboBox;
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

// The id of the entry chosen in a list, null when none is chosen or its text is blank.
QVariant chosenListValue(const QComboBox* combo);

// Registers an editor dialog as the window of its kind: a factory that loads it, and gives no
// window when the loading refused (the editor has said why).
template <class Editor>
void registerEditor(shell::WindowKind kind) {
    shell::RegisterWindowFactory(kind, []() -> shell::ChildWindow* {
        auto* editor = new Editor(shell::frmMain::instance());
        if (editor->loaded()) return editor;
        delete editor;
        return nullptr;
    });
}

}  // namespace cards
