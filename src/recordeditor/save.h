#pragma once
// The OK command of the record editor: one run checks the fields, applies the rules of the list
// code, adds or changes the row, runs the follow-ups and closes the dialog. Everything one run
// writes is one transaction: the row, the rows of other tables and the follow-ups are stored
// together or not at all, so a refused or failed run leaves the database as it was.
//
// The rules of single list codes are rows of a route table (list code, phase, step), so a rule
// is added by adding a row.

#include "platform/dao/dao.h"
#include "platform/ui/messages.h"

#include <QString>

#include <functional>
#include <vector>

namespace recordeditor {

class frmSD1;

// How a step lets the run go on.
enum class StepResult {
    Next,         // the run goes on
    Refused,      // a message was shown; the run ends with the dialog open and nothing stored
    ToFollowUps,  // the step did its own writing; the run goes on with the follow-ups of the code
};

// The phases at which the rules of single list codes plug in, in the order they run.
enum class SavePhase {
    OwnRoad,        // a code that takes its own road right after the prelude (outputs of a category)
    CodeChecks,     // checks and questions of single codes, before a new row is started
    Duplicates,     // after the new row and its keys: duplicates of lines, the main currency
    AfterFields,    // after the fields are written: calorie share, copies for a new type of eaters
    BeforeCommit,   // right before the row is stored
    FollowUps,      // after the row is stored: rows of other tables that follow it
    CodeFollowUps,  // print parameters, plan-menu, main currency, grid flag
    Closing,        // after the hand-back, before the dialog closes
};

// The state of one run of the OK command.
struct SaveRun {
    SaveRun(frmSD1& f, dao::Database& d);
    frmSD1& form;
    dao::Database& db;
    // A new row or a copy: the run adds a row instead of changing the opened one.
    const bool isNew;
    // The id the checks leave out of their duplicate queries: the row itself when it is changed,
    // none (0) for a new row or a copy, which counts its source as taken.
    const long long ownId;
    bool rowStarted = false;  // a new row was started in RowRs
    bool rowStored = false;   // the pending row was stored
    bool menuTypeStatusChanged = false;  // the grouping of a menu type was changed (code 35)

    int code() const;
    // Shows a refusal (exclamation, OK), puts the focus on field focusField (none when -1).
    StepResult refuse(const QString& text, int focusField = -1) const;
    // Puts the focus on the control of a field.
    void focus(int field) const;
    // Whether a row of the dialog exists in the database after this run: stored now, or an
    // existing row that was opened.
    bool rowExists() const;
};

using SaveStep = std::function<StepResult(SaveRun&)>;

struct RouteStep {
    int code;
    SavePhase phase;
    SaveStep step;
};
using SaveRoute = std::vector<RouteStep>;

// The rules of the list codes, in the order they run within a phase.
const SaveRoute& saveRoute();

// Runs the OK command of the dialog on the route. Returns true when the run reached its end:
// the dialog is then closed (accepted), or hidden for the search.
bool SaveRecord(frmSD1& form, const SaveRoute& route = saveRoute());

// The text of the failed-save message for a database error; place names what was being saved
// ("справочнике", "документе", "норме").
QString saveErrorText(const dao::DaoError& e, const QString& place = QStringLiteral("справочнике"));

// --- phases of the skeleton, each in its own unit ---

// Prelude: completes typed list texts, puts an existing row into edit mode, runs the extra
// checks. False ends the run.
bool savePrelude(SaveRun& run);
// Starts the new row of a new or copied record in its receiving table and sets its document keys.
void startNewRow(SaveRun& run);
// Writes the fields of the layout into the pending row.
StepResult writeFields(SaveRun& run);
// Hand-back of the chosen parents before the commit, and the key of a new row.
void handBackBeforeCommit(SaveRun& run);
// Hand-back at the end of the run.
void handBackAtEnd(SaveRun& run);

// Rules of single codes that the route names.
StepResult outputsOfCategory(SaveRun& run);   // code 51
StepResult clearOtherMainCurrencies(SaveRun& run);  // code 42
StepResult writeCalorieShare(SaveRun& run);  // code 59
StepResult gridEditFlag(SaveRun& run);        // codes 45 and 46

// The receiving table of a new row of a list code.
QString receivingTable(int listCode);

}  // namespace recordeditor
