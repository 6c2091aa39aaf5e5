#pragma once
// Opening the record editor from another window.

#include "recordeditor/request.h"

class QWidget;

namespace listwindow {
struct EditorHandOver;
struct EditorAnswer;
}

namespace recordeditor {

// Opens the record editor modally on the request: recordId 0 for a new row, copy to save the
// loaded row as a new one. saved is true when the editor was closed by saving, false when
// cancelled or the row was not found; recordId is the row saved, else the one opened.
EditorResult OpenRecordEditor(const EditorRequest& request, QWidget* owner = nullptr);

// The list window's opening: the request of its list code, row and copy mode carries what the
// window has handed over for the editor. Answers whether the row was saved, and its group.
listwindow::EditorAnswer OpenFromListWindow(const listwindow::EditorHandOver& handedOver, int listCode, long long recordId,
                                            bool copy, QWidget* owner);

// The institution's card (Справочники → Учреждение): the record editor, modal, with list code 34
// on the institution's row the menu command has read, never as a copy.
void ShowInstitutionCard(long long institutionId);

}  // namespace recordeditor
