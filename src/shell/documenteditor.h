#pragma once
// Opening a document in the document editor from any subsystem below it. The document editor is
// built above the shell, so it installs its opener here at start-up; until then the command is
// answered as not available.

#include <functional>

namespace shell {

// kind is the list code of the document's journal (8, 11, 22, 24, 25, 28); documentId 0 opens a
// new document. copy opens a copy of the document, hidden loads the editor without showing it,
// fromCode says the program (not the user) opens it.
using DocumentEditorOpener = std::function<void(int kind, long long documentId, bool copy, bool hidden, bool fromCode)>;

// Replaces the opener; an empty one goes back to the not-available message.
void SetDocumentEditorOpener(DocumentEditorOpener opener);

void OpenDocumentEditor(int kind, long long documentId, bool copy = false, bool hidden = false, bool fromCode = false);

// Whether a real opener is installed.
bool DocumentEditorAvailable();

}  // namespace shell
