/*
 * Two steps of the save route: one writes the ticked boxes of the print dialogs into the settings
 * row, the other makes sure a main currency remains. Both write inside the run's transaction and
 * return Next in every case, so neither refuses a save.
 */
#include "recordeditor/printparams.h"

#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"

#include <QCheckBox>

namespace recordeditor {

namespace {

// A field without a check box counts as unticked.
int ticked(const frmSD1& form, int field) { return form.check(field) && form.check(field)->isChecked() ? 1 : 0; }

}  // namespace

// The first box wins: with both ticked the result is 1, with neither 3.
int printChoice(bool selected, bool category) { return selected ? 1 : category ? 2 : 3; }

StepResult storePrintParameters(SaveRun& run) {
    const frmSD1& f = run.form;
    dao::RecordsetPtr inf = run.db.openRecordset(QStringLiteral("SELECT * FROM INF WHERE idlu = 1"));
    if (inf->eof()) return StepResult::Next;
    inf->edit();
    inf->setValue(QStringLiteral("allPrint"), printChoice(ticked(f, 1), ticked(f, 2)));
    // Only the full dialog has the boxes of what to compute and what to add.
    if (f.EditorListCode == shell::ListCodePrintParams) {
        inf->setValue(QStringLiteral("vloj"), ticked(f, 8));
        inf->setValue(QStringLiteral("genVloj"), ticked(f, 9));
        // Unticked is stored as 2 here, not 0 as in the two fields above.
        inf->setValue(QStringLiteral("out"), ticked(f, 5) ? 1 : 2);
    }
    inf->update();
    return StepResult::Next;
}

StepResult keepOneMainCurrency(SaveRun& run) {
    run.db.execute(QStringLiteral("UPDATE valuta SET status = -1 WHERE IDVAL = 1 "
                                  "AND NOT EXISTS (SELECT 1 FROM valuta WHERE status = -1)"));
    return StepResult::Next;
}

}  // namespace recordeditor
