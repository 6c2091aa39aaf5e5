#pragma once
// The user manual and the assistant page.

#include <QString>

namespace shell {

// The manual: "Руководство пользователя.pdf" in the program folder.
QString UserManualPath();

// Opens the manual with the desktop's program for PDF files, or says where it should be.
void OpenUserManual();

// Whether the setting IsOurHelp switches the assistant on at start; a missing setting is written
// as "1" first.
bool AssistantSwitchedOn();

// Shows the assistant window (the one instance; an open one comes forward) when force is set or
// the user has not switched it off. A missing page is reported only when force is set.
void ShowAssistantPage(bool force);

}  // namespace shell
