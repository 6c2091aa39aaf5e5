#pragma once
// "Найти..." and "Найти далее..." of the main window for the rows of the active list window:
// which list the window shows, whether it can be searched, and whether the search dialog opens
// or the last search goes on. The search dialog belongs to the record editor, which is built on
// the list window; the program connects it at start through SetSearchDialog.

#include "shell/childwindow.h"

#include <QString>

#include <functional>

namespace listwindow {

struct SearchDialog {
    std::function<bool()> loaded;                     // the dialog is loaded (shown or hidden)
    std::function<void()> show;                       // modeless; loads it when it is not
    std::function<void()> unload;
    std::function<shell::ChildWindow*()> result;      // the window of the last search
    std::function<void()> searchAgain;                // the last search in that window, once more
};
void SetSearchDialog(SearchDialog dialog);

// The list code 0..43 whose window caption the caption is exactly, -1 for none.
int FindCodeOfCaption(const QString& caption);

// Whether the list has searchable columns (rows of nametable with its code).
bool HasSearchableColumns(int code);

// The search dialog comes back at the end of a search cycle.
void ShowSearchDialogAgain();

void mnuPoisk_Click();
void mnuPoiskd_Click();

}  // namespace listwindow
