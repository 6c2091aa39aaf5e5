// What the run leaves for the window that opened the dialog: the chosen parents, the key of a
// new row and the grid flag.

#include "recordeditor/frmsd1.h"
#include "recordeditor/rowquery.h"
#include "recordeditor/save.h"
#include "shell/listcodes.h"

#include <QComboBox>

namespace recordeditor {

namespace {

// The choice of a list field handed back: the dish in hand (shared), or the editor's group, which
// its result carries.
struct HandBack {
    int code;
    int field;
    enum { Dish, Group } target;
};

const std::vector<HandBack>& beforeCommit() {
    static const std::vector<HandBack> rows = {{19, 0, HandBack::Dish}};
    return rows;
}

// After the key of a new row.
const std::vector<HandBack>& afterKey() {
    static const std::vector<HandBack> rows = {
        {6, 1, HandBack::Dish}, {4, 1, HandBack::Dish}, {5, 0, HandBack::Dish}, {14, 0, HandBack::Dish},
    };
    return rows;
}

const std::vector<HandBack>& atEnd() {
    static const std::vector<HandBack> rows = {
        {6, 0, HandBack::Group}, {12, 0, HandBack::Group}, {5, 0, HandBack::Group}, {31, 0, HandBack::Group},
    };
    return rows;
}

// A list without a chosen entry leaves its value as it was.
void handBack(frmSD1& f, const std::vector<HandBack>& rows) {
    for (const HandBack& h : rows) {
        if (h.code != f.EditorListCode) continue;
        const QComboBox* b = f.combo(h.field);
        if (!b || b->currentIndex() < 0) continue;
        (h.target == HandBack::Dish ? f.NewRowDishId : f.NewRowGroupId) = f.chosenId(h.field);
    }
}

// The key of the started row, which the database gave when the row was started.
void handBackNewKey(SaveRun& run) {
    frmSD1& f = run.form;
    if (!run.rowStarted || !f.RowRs) return;
    if (f.EditorListCode == shell::ListCodeDayMenu && !f.EditorChanged) return;
    const QVariant key = f.RowRs->value(shell::ListKeyField(rowListCode(f.EditorListCode)));
    if (!key.isNull()) f.RecordId = key.toLongLong();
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
