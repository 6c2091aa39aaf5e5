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

void OpenDocumentEditor(const DocumentRequest& request) {
    if (!installedOpener()) {
        ShowNotAvailable();
        return;
    }
    installedOpener()(request);
}

void OpenDocumentEditor(int kind, long long documentId, bool copy, bool hidden, bool fromCode) {
    OpenDocumentEditor({.kind = kind, .documentId = documentId, .copy = copy, .hidden = hidden, .fromCode = fromCode});
}

}  // namespace shell
