/*
 * Keeps one opener for the whole process and passes requests through it; with none set, the caller
 * gets a message on screen and a default result.
 */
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

DocumentResult OpenDocumentEditor(const DocumentRequest& request) {
    if (!installedOpener()) {
        ShowNotAvailable();
        return {};
    }
    return installedOpener()(request);
}

DocumentResult OpenDocumentEditor(int kind, long long documentId, bool copy, bool hidden, bool fromCode) {
    // Fields not named here keep their struct defaults, so DayMenuTypeStatus goes out as 1.
    return OpenDocumentEditor({.kind = kind, .documentId = documentId, .copy = copy, .hidden = hidden, .fromCode = fromCode});
}

}  // namespace shell
