#pragma once
// The record commands of the list window that come before and around the record editor: the check
// that the reference books a row draws on hold rows, what the window hands over to the editor, the
// double click of the detail list, the outputs for a dish category and the requirement check.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QTreeWidget;

namespace listwindow {

class frmSprav;

// Whether the reference books that rows of the window's kind draw on hold rows. At the first
// empty one the user is told and offered to open it; the answer is then false.
bool ПроверкаСвязей(frmSprav& w);

// The list codes whose tables must hold rows before a row of the code is entered, in test order.
const QList<int>* PrerequisiteCodes(int code);

// What the window hands over to the record editor beside the shared state: each value set is
// copied into the editor's variable of that name; a value not set leaves that variable as it is.
struct EditorHandOver {
    std::optional<long long> CurrentDocumentId;
    std::optional<long long> OutputCategoryId;
    std::optional<long long> OutputEaterTypeId;
    std::optional<long long> NewRowOwnerId;
    std::optional<QDate> ReportDate2;
    std::optional<bool> FillFromPlan;
};
using EditorHandOverSink = std::function<void(const EditorHandOver&)>;
// The record editor, built on the list window, installs where the values go.
void SetEditorHandOverSink(EditorHandOverSink sink);
void HandOverToEditor(const EditorHandOver& values);

// Opens the editor of the window's kind on a new row (add) or on the selected row of the list,
// after the prerequisite check; the list is refreshed after a save.
void OpenEditorOn(frmSprav& w, QTreeWidget* list, bool add, bool copy);

// The product group handed to the editor of a new norm, read by the document editor.
extern QString LineDocNumber;

// The double click of the detail list.
void Спр2_DblClick(frmSprav& w);

// The outputs window: the type of eaters of the selected output row (or, on a heading, of the
// row below it), by the output row's id; none when there is none.
std::optional<long long> SelectedOutputEaterType(const frmSprav& w);

// The journal of menu-requirements says when it is empty.
void CheckRequirementsFound(frmSprav& w);

inline constexpr const char* kFillReferenceFirstText = "Сначала необходимо заполнить данные в справочнике \"%1\". Открыть справочник?";
inline constexpr const char* kNoRequirementsText = "Не найдены меню-требования";

}  // namespace listwindow
