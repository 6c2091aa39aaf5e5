#pragma once
// Opening a document in the document editor from any subsystem below it. The document editor is
// built above the shell, so it installs its opener here at start-up; until then the command is
// answered as not available.

#include <QDate>
#include <QString>

#include <functional>

namespace shell {

// What the document editor is opened with.
struct DocumentRequest {
    int kind = 0;              // the list code of the document's journal (8, 11, 22, 24, 25, 28)
    long long documentId = 0;  // 0 opens a new document
    bool copy = false;         // opens a copy of the document
    bool hidden = false;       // loads the editor without showing it
    bool fromCode = false;     // the program, not the user, opens it (OpenDocFromCode): a total may be stale
    bool ExpenseFromMenu = false;  // a new expense made from a menu: stored at once, dated ReportDate
    QDate ReportDate{};
    QString DayMenuPlanDays{};  // a new day menu: the plan days it is made for, "menu type*day" joined by "/"
    int DayMenuTypeStatus = 1;    // a new day menu: the grouping of its menu type (1 by dish categories, 2 by meals)
    long long NewRowOwnerId = 0;  // a new norm: the type of eaters it starts with
    QString LineDocNumber{};      // a new norm: the product group it starts with
    long long PlanMenuTypeStatus = 1;  // a new or copied day menu without plan days: the menu type it takes
};

// What the document editor answers.
struct DocumentResult {
    bool stored = false;       // the document was stored: the window that opened it refreshes
    long long documentId = 0;  // the document in hand when the editor closed (a new one's key once stored)
};

using DocumentEditorOpener = std::function<DocumentResult(const DocumentRequest& request)>;

// Replaces the opener; an empty one goes back to the not-available message.
void SetDocumentEditorOpener(DocumentEditorOpener opener);

// Nothing stored when no editor is installed.
DocumentResult OpenDocumentEditor(const DocumentRequest& request);
// The request of these fields alone.
DocumentResult OpenDocumentEditor(int kind, long long documentId, bool copy = false, bool hidden = false, bool fromCode = false);

// Whether a real opener is installed.
bool DocumentEditorAvailable();

}  // namespace shell
