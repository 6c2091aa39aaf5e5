#include "shell/documenteditor.h"

#include "shell/unavailable.h"

namespace shell {

namespace {

DocumentEditorOpener& installedOpener() {
    static DocumentEditorOpener opener;
    return opener;
}

}  // namespace

void SetDocumentEditorOpener(DocumentEditorOpener opener) { installedOpener() = std::move(opener); }

bool DocumentEditorAvailable() { return bool(installedOpener()); }

void OpenDocumentEditor(int kind, long long documentId, bool copy, bool hidden, bool fromCode) {
    if (!installedOpener()) {
        ShowNotAvailable();
        return;
    }
    installedOpener()(kind, documentId, copy, hidden, fromCode);
}

}  // namespace shell
