#pragma once
// What the program keeps for the length of one run beside its settings (startupsettings.h): a
// few marks and counts that outlive the windows that set them. It starts afresh with every run;
// the main window's start-up resets the counts. Values one window hands to the next are not kept
// here: they travel in the opened window's request or come back in its result.

namespace shell {

struct RunState {
    // Turnover-statement reports started in this run (the main menu counts them); it stays at its
    // 16-bit top once there. The first statement of a run opens with both choices unticked.
    int ReportCounter = 0;
    // The last confirmed choices of the turnover statement, shown again at its next opening.
    bool StatementWithSum = false;
    bool StatementWithQuantity = false;
    // The list code of the window searched when the record editor last loaded, -1 for none: a
    // search dialog built for another list is built anew.
    int LastFindCode = -1;
    // A menu-requirement was saved since the journal of menu-requirements was last shown: closing
    // an expense document then shows the journal.
    bool MenuReqChanged = false;
};

RunState& runState();

}  // namespace shell
