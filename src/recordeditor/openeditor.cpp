/*
 * Runs the record editor as a modal dialog and hands back its outcome as plain values. A list
 * window's call is first turned into an EditorRequest, with the values it handed over laid on top
 * of the defaults, and then takes the same path as a direct call. The results are read after the
 * dialog has closed, while the editor object still exists on the stack.
 */
#include "recordeditor/openeditor.h"

#include "listwindow/dispatch.h"
#include "listwindow/recordcommands.h"
#include "platform/ui/messages.h"
#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"

namespace recordeditor {

EditorResult OpenRecordEditor(const EditorRequest& request, QWidget* owner) {
    frmSD1 editor(request, owner);
    // Nothing is shown when loading failed; the answer carries the requested id and leaves the
    // other members at their defaults.
    if (!editor.loaded()) return {.recordId = request.recordId};
    ui::execDialog(editor);
    // Filled by position, so the order must follow the members of EditorResult.
    return {editor.Saved, editor.GridEdited, editor.NewRowGroupId, editor.NewRowDishId, editor.RecordId};
}

listwindow::EditorAnswer OpenFromListWindow(const listwindow::EditorHandOver& v, int listCode, long long recordId, bool copy,
                                            QWidget* owner) {
    EditorRequest request{.listCode = listCode, .recordId = recordId, .copy = copy};
    // An empty optional keeps the default already in the request, while a handed-over 0 replaces
    // it.
    request.OutputCategoryId = v.OutputCategoryId.value_or(request.OutputCategoryId);
    request.OutputEaterTypeId = v.OutputEaterTypeId.value_or(request.OutputEaterTypeId);
    request.PlanGroupPresetId = v.PlanGroupPresetId.value_or(request.PlanGroupPresetId);
    request.RowEditorFlag = v.RowEditorFlag.value_or(request.RowEditorFlag);
    request.StockBatchMode = v.StockBatchMode.value_or(request.StockBatchMode);
    request.ReportDate2 = v.ReportDate2.value_or(request.ReportDate2);
    request.FillFromPlan = v.FillFromPlan.value_or(request.FillFromPlan);
    request.CopySourceMenuTypeId = v.CopySourceMenuTypeId.value_or(request.CopySourceMenuTypeId);
    request.CurrentStorageId = v.CurrentStorageId.value_or(request.CurrentStorageId);
    request.SavedRowId = v.SavedRowId.value_or(request.SavedRowId);
    request.NewRowOwnerId = v.NewRowOwnerId.value_or(request.NewRowOwnerId);
    request.NewRowGroupId = v.NewRowGroupId.value_or(request.NewRowGroupId);
    request.NewRowDishId = v.NewRowDishId.value_or(request.NewRowDishId);
    request.CurrentDocumentId = v.CurrentDocumentId.value_or(request.CurrentDocumentId);
    request.DayMenuTypeStatus = v.DayMenuTypeStatus.value_or(request.DayMenuTypeStatus);
    request.EaterListMenuTypeId = v.EaterListMenuTypeId.value_or(request.EaterListMenuTypeId);
    const EditorResult result = OpenRecordEditor(request, owner);
    return {.saved = result.saved,
            .NewRowGroupId = result.NewRowGroupId,
            .NewRowDishId = result.NewRowDishId,
            .recordId = result.recordId};
}

void ShowInstitutionCard(long long institutionId) {
    OpenRecordEditor({.listCode = shell::ListCodeOrganisation, .recordId = institutionId});
}

}  // namespace recordeditor
