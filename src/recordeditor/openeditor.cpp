#include "recordeditor/openeditor.h"

#include "platform/ui/messages.h"
#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"
#include "shell/state.h"

namespace recordeditor {

bool OpenRecordEditor(int listCode, long long recordId, bool copy, QWidget* owner) {
    shell::CurrentListCode = listCode;
    shell::CurrentRecordId = recordId;
    shell::CopyRecordMode = copy;
    frmSD1 editor(owner);
    if (!editor.loaded()) return false;
    ui::execDialog(editor);
    return shell::DialogResult;
}

void ShowInstitutionCard() { OpenRecordEditor(shell::ListCodeOrganisation, shell::CurrentRecordId, false); }

}  // namespace recordeditor
