// The skeleton of the OK command and the route of the list codes.

#include "recordeditor/save.h"

#include "calc/common.h"
#include "database/access.h"
#include "listwindow/addedcard.h"
#include "platform/ui/messages.h"
#include "recordeditor/checks.h"
#include "recordeditor/duplicates.h"
#include "recordeditor/eatercount.h"
#include "recordeditor/followups.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/gridcells.h"
#include "recordeditor/neweaters.h"
#include "recordeditor/newcard.h"
#include "recordeditor/planmenuconvert.h"
#include "recordeditor/stockatdate.h"
#include "recordeditor/printparams.h"
#include "recordeditor/searchdialog.h"
#include "shell/listcodes.h"

#include <QWidget>

namespace recordeditor {

namespace {

using P = SavePhase;

// The codes that keep no row of their own: print parameters, search, outputs of a category.
bool storesNoRow(int code) { return code == shell::ListCodePrintParams || code == shell::ListCodeSearch || code == shell::ListCodeCategoryOutputs || code == shell::ListCodeCardPrintParams; }

// A technological card is saved under the rules of dishes; the dialog's own events keep seeing
// its own code, so the code goes back whichever way the run ends.
class CardCodeGuard {
public:
    explicit CardCodeGuard(frmSD1& form) : form_(form) {}
    ~CardCodeGuard() {
        if (form_.request.listCode == shell::ListCodeTechCards) form_.EditorListCode = shell::ListCodeTechCards;
    }

private:
    frmSD1& form_;
};

// Runs the steps of a phase for the run's code, in route order; stops at the first that does not
// say Next.
StepResult runPhase(SaveRun& run, const SaveRoute& route, SavePhase phase) {
    for (const RouteStep& s : route) {
        if (s.phase != phase || s.code != run.code()) continue;
        const StepResult r = s.step(run);
        if (r != StepResult::Next) return r;
    }
    return StepResult::Next;
}

// Checks, the new row and the writing of the fields of a changed dialog.
StepResult checkAndWrite(SaveRun& run, const SaveRoute& route) {
    if (StepResult r = checkLayout(run); r != StepResult::Next) return r;
    if (StepResult r = runPhase(run, route, P::CodeChecks); r != StepResult::Next) return r;
    if (!storesNoRow(run.code())) startNewRow(run);
    if (StepResult r = runPhase(run, route, P::Duplicates); r != StepResult::Next) return r;
    if (storesNoRow(run.code())) return StepResult::Next;
    return writeFields(run);
}

// Stores the pending row of the dialog, when there is one and the dialog was changed.
void commitRow(SaveRun& run) {
    frmSD1& f = run.form;
    if (f.EditorListCode == shell::ListCodeSearch || f.EditorListCode == shell::ListCodeCategoryOutputs) f.EditorChanged = false;
    if (!f.EditorChanged || !f.RowRs || !f.RowRs->editing()) return;
    f.RowRs->update();
    run.rowStored = true;
}

// Everything from the prelude to the follow-ups; false when the run ends with the dialog open.
bool runToFollowUps(SaveRun& run, const SaveRoute& route) {
    if (!savePrelude(run)) return false;
    StepResult r = runPhase(run, route, P::OwnRoad);
    if (r == StepResult::Refused) return false;
    if (r == StepResult::Next) {
        if (run.code() != 39 && run.form.EditorChanged) {
            r = checkAndWrite(run, route);
            if (r == StepResult::Refused) return false;
        }
    }
    if (r == StepResult::Next) {
        if (runPhase(run, route, P::AfterFields) == StepResult::Refused) return false;
        handBackBeforeCommit(run);
        if (runPhase(run, route, P::BeforeCommit) == StepResult::Refused) return false;
        commitRow(run);
        // Rows that follow the dialog's row would point at nothing when no row exists.
        if (run.rowExists() && runPhase(run, route, P::FollowUps) == StepResult::Refused) return false;
    }
    return runPhase(run, route, P::CodeFollowUps) != StepResult::Refused;
}

// The end of a run that stored everything: the search goes its own way, every other dialog
// hands back its choices and closes.
void finishRun(SaveRun& run, const SaveRoute& route) {
    frmSD1& f = run.form;
    if (f.EditorListCode == shell::ListCodeSearch) {
        runSearch(f);
        return;
    }
    f.Saved = true;
    handBackAtEnd(run);
    f.EditorChanged = false;
    // A save ends any selection of a card added earlier; the new-card follow-up starts its own.
    listwindow::ForgetAddedCard();
    runPhase(run, route, P::Closing);
    f.accept();
}

}  // namespace

SaveRun::SaveRun(frmSD1& f, dao::Database& d)
    : form(f),
      db(d),
      isNew(f.RecordId == 0 || f.request.copy),
      ownId(f.request.copy ? 0 : f.RecordId) {}

int SaveRun::code() const { return form.EditorListCode; }

void SaveRun::focus(int field) const {
    if (field >= 0 && field < int(form.controls.size()) && form.controls[field]) form.controls[field]->setFocus();
}

StepResult SaveRun::refuse(const QString& text, int focusField) const {
    ui::msgBox(text, ui::OkOnly | ui::Exclamation, ui::appTitle());
    focus(focusField);
    return StepResult::Refused;
}

bool SaveRun::rowExists() const { return rowStored || (form.RecordId != 0 && !form.request.copy); }

QString saveErrorText(const dao::DaoError& e, const QString& place) {
    return QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в ") + place +
           QStringLiteral(". Ошибка: ") + QString::number(e.number()) + QLatin1Char(' ') + e.description();
}

bool SaveRecord(frmSD1& form, const SaveRoute& route) {
    if (!database::Db) return false;
    const CardCodeGuard cardCode(form);
    SaveRun run(form, *database::Db);
    // The key of a new row is handed back before the commit; a run that keeps nothing gives the
    // dialog its own id back, so that the next OK starts the row anew.
    const long long openedId = form.RecordId;
    try {
        dao::Transaction transaction(run.db);
        if (!runToFollowUps(run, route)) {
            form.RecordId = openedId;
            return false;
        }
        transaction.commit();
    } catch (const std::exception& e) {
        // Nothing of the run is kept: the transaction rolled back, whatever failed (the database,
        // a calculation of a follow-up). The dialog stays open with the user's input so that the
        // save can be tried again.
        form.RecordId = openedId;
        if (form.EditorListCode == shell::ListCodeSearch) return false;
        const auto* daoError = dynamic_cast<const dao::DaoError*>(&e);
        ui::msgBox(daoError ? saveErrorText(*daoError) : calc::errorText(e), ui::OkOnly | ui::Exclamation, ui::appTitle());
        return false;
    }
    finishRun(run, route);
    return true;
}

const SaveRoute& saveRoute() {
    using namespace shell;
    static const SaveRoute route = {
        {ListCodeCategoryOutputs, P::OwnRoad, outputsOfCategory},
        // Checks of single codes; the rules of the other issues slot in here in this order.
        {ListCodeExpense, P::CodeChecks, checkExpenseStock},
        {ListCodeEdIzmer, P::CodeChecks, checkUnitCoefficient},
        {ListCodeDayMenu, P::CodeChecks, offerEaterCountCopy},
        {ListCodeDayMenu, P::CodeChecks, mergeRepeatedDish},
        {ListCodeCardPrintParams, P::CodeChecks, checkPrintChoice},
        {ListCodeReplace, P::CodeChecks, checkReplacementSelf},
        {ListCodeDays, P::CodeChecks, checkPlannedDayName},
        {ListCodeVitaminQuantity, P::CodeChecks, checkVitaminDuplicate},
        {ListCodeOutputs, P::CodeChecks, checkOutputDuplicate},
        {ListCodeRecipes, P::CodeChecks, checkNestedDish},
        {ListCodeExpense, P::CodeChecks, checkEaterAllowance},
        {ListCodeMenuReqDishCell, P::CodeChecks, saveGridCell},
        {ListCodeMenuReqProductCell, P::CodeChecks, saveGridCell},
        {ListCodeSezon, P::CodeChecks, checkSeasonPeriod},
        // After the new row.
        {ListCodeDishes, P::Duplicates, checkCardNumber},
        {ListCodeReceipt, P::Duplicates, checkDuplicateLine},
        {ListCodeOrders, P::Duplicates, checkDuplicateLine},
        {ListCodeSpisanie, P::Duplicates, checkDuplicateLine},
        {ListCodeValuta, P::Duplicates, clearOtherMainCurrencies},
        {ListCodeExpense, P::Duplicates, checkDuplicateLine},
        {ListCodePlanMenu, P::Duplicates, checkPlanMenuDish},
        {ListCodeDayMenu, P::Duplicates, checkDayMenuDish},
        // After the fields.
        {ListCodeRaspsCall, P::AfterFields, writeCalorieShare},
        {ListCodeTypeEating, P::AfterFields, copiesForNewEaterType},
        {ListCodeTypeMenu, P::BeforeCommit, noteMenuTypeStatus},
        // Rows of other tables that follow the stored row.
        {ListCodeProducts, P::FollowUps, vitaminFollowUp},
        {ListCodeFnorms, P::FollowUps, vitaminFollowUp},
        {ListCodeDayMenu, P::FollowUps, eaterCountFollowUp},
        {ListCodeExpense, P::FollowUps, documentTotalFollowUp},
        {ListCodeReceipt, P::FollowUps, documentTotalFollowUp},
        {ListCodeSpisanie, P::FollowUps, documentTotalFollowUp},
        {ListCodeOrders, P::FollowUps, documentTotalFollowUp},
        {ListCodeOutputs, P::FollowUps, outputsFollowUp},
        {ListCodeRecipes, P::FollowUps, variantFollowUp},
        {ListCodeRecipes, P::FollowUps, recalculationFollowUp},
        // Follow-ups of single codes.
        {ListCodeMenuReqDishCell, P::CodeFollowUps, gridEditFlag},
        {ListCodeMenuReqProductCell, P::CodeFollowUps, gridEditFlag},
        {ListCodePrintParams, P::CodeFollowUps, storePrintParameters},
        {ListCodeCardPrintParams, P::CodeFollowUps, storePrintParameters},
        {ListCodeValuta, P::CodeFollowUps, keepOneMainCurrency},
        {ListCodeTypeMenu, P::CodeFollowUps, planMenuFollowUp},
        // A card is saved under code 2; the follow-up tests the code it was opened with.
        {ListCodeDishes, P::Closing, newCardFollowUp},
    };
    return route;
}

}  // namespace recordeditor
