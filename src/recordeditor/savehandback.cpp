// What the run leaves for the window that opened the dialog: the chosen parents, the key of a
// new row and the grid flag.

#include "recordeditor/frmsd1.h"
#include "recordeditor/handover.h"
#include "recordeditor/rowquery.h"
#include "recordeditor/save.h"
#include "shell/listcodes.h"
#include "shell/state.h"

#include <QComboBox>

namespace recordeditor {

namespace {

// The choice of a list field handed back in a shared variable.
struct HandBack {
    int code;
    int field;
    long long* target;
};

const std::vector<HandBack>& beforeCommit() {
    static const std::vector<HandBack> rows = {
        {19, 8, &NewRowOwnerId}, {19, 0, &shell::NewRowDishId}, {11, 2, &NewRowOwnerId},
    };
    return rows;
}

// After the key of a new row.
const std::vector<HandBack>& afterKey() {
    static const std::vector<HandBack> rows = {
        {6, 1, &shell::NewRowDishId}, {4, 1, &shell::NewRowDishId}, {5, 0, &shell::NewRowDishId},
        {14, 0, &shell::NewRowDishId}, {14, 1, &NewRowOwnerId},
    };
    return rows;
}

const std::vector<HandBack>& atEnd() {
    static const std::vector<HandBack> rows = {
        {6, 0, &NewRowGroupId}, {12, 0, &NewRowGroupId}, {5, 0, &NewRowGroupId}, {31, 0, &NewRowGroupId},
    };
    return rows;
}

// A list without a chosen entry leaves its variable as it was.
void handBack(const frmSD1& f, const std::vector<HandBack>& rows) {
    for (const HandBack& h : rows) {
        if (h.code != f.EditorListCode) continue;
        const QComboBox* b = f.combo(h.field);
        if (b && b->currentIndex() >= 0) *h.target = f.chosenId(h.field);
    }
}

// The key of the started row, which the database gave when the row was started.
void handBackNewKey(SaveRun& run) {
    frmSD1& f = run.form;
    if (!run.rowStarted || !f.RowRs) return;
    if (f.EditorListCode == shell::ListCodeDayMenu && !f.EditorChanged) return;
    const QVariant key = f.RowRs->value(shell::ListKeyField(rowListCode(f.EditorListCode)));
    if (!key.isNull()) shell::CurrentRecordId = key.toLongLong();
}

}  // namespace

void handBackBeforeCommit(SaveRun& run) {
    handBack(run.form, beforeCommit());
    handBackNewKey(run);
    handBack(run.form, afterKey());
}

void handBackAtEnd(SaveRun& run) { handBack(run.form, atEnd()); }

StepResult gridEditFlag(SaveRun& run) {
    run.form.GridEdited = run.form.windowTitle().endsWith(QLatin1Char('*'));
    return StepResult::Next;
}

}  // namespace recordeditor
