#pragma once
// The search dialog: the record editor of list code 40, shown modeless over a list window. Its OK
// remembers the text, hands the search to the list window and hides the dialog, which keeps its
// history and options for the next search and for "Найти далее...".

#include "shell/childwindow.h"

#include <QString>

namespace recordeditor {

class frmSD1;

// The one search dialog: loaded by its first showing, modeless, kept loaded while hidden so that
// "Найти далее..." goes on with its choices; shown again at the end of a search cycle.
void ShowSearchDialog();
bool SearchDialogLoaded();
void UnloadSearchDialog();
frmSD1* SearchDialogForm();

// Makes this dialog the one of the list window's "Найти..." and "Найти далее...", and closes it
// with the shared record editor.
void ConnectSearchDialog();

// Adds text to the history of the search list unless an entry is exactly equal.
void rememberSearchText(frmSD1& form, const QString& text);

// The search of the dialog's OK.
void runSearch(frmSD1& form);

}  // namespace recordeditor
