#pragma once
// What the card editor and the product editor share around their fields: the change mark of the
// caption, moving the focus only where it can go, the main window's menu "Действия", and the
// tag of a list.

#include "platform/ui/messages.h"
#include "shell/mainwindow.h"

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

// Opens an editor dialog modally on its request and returns what it handed back; an editor whose
// loading refused (it has said why) is not shown and hands back the request's values.
template <class Editor, class Request>
auto openModalEditor(const Request& request) {
    Editor editor(request, shell::frmMain::instance());
    if (editor.loaded()) ui::execDialog(editor);
    return editor.handedBack();
}

}  // namespace cards
