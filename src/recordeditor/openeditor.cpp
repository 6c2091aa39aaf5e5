#include "recordeditor/openeditor.h"

#include "platform/ui/messages.h"
#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"
#include "shell/state.h"

namespace recordeditor {

EditorResult OpenRecordEditor(const EditorRequest& request, QWidget* owner) {
    frmSD1 editor(request, owner);
    if (!editor.loaded()) return {};
    ui::execDialog(editor);
    return {shell::DialogResult, editor.GridEdited};
}

void ShowInstitutionCard() {
    OpenRecordEditor({.listCode = shell::ListCodeOrganisation, .recordId = shell::CurrentRecordId});
}

}  // namespace recordeditor
