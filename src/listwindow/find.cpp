#include "listwindow/find.h"

#include "database/access.h"
#include "listwindow/search.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/runstate.h"

namespace listwindow {

namespace {

SearchDialog& dialog() {
    static SearchDialog d;
    return d;
}

constexpr int kLastSearchableCode = 43;

QString activeCaption() {
    shell::frmMain* main = shell::frmMain::instance();
    shell::ChildWindow* active = main ? main->activeChild() : nullptr;
    return active ? shell::windowCaption(active) : QString();
}

bool dialogLoaded() { return dialog().loaded && dialog().loaded(); }

}  // namespace

void SetSearchDialog(SearchDialog d) { dialog() = std::move(d); }

void ShowSearchDialogAgain() {
    if (dialog().show) dialog().show();
}

int FindCodeOfCaption(const QString& caption) {
    for (int code = 0; code <= kLastSearchableCode; ++code)
        if (caption == shell::ListWindowCaption(code)) return code;
    return -1;
}

bool HasSearchableColumns(int code) {
    return database::GetRecordCount(QStringLiteral("select IDNT from nametable where nomTable = ?1"), {code}) > 0;
}

void mnuPoisk_Click() {
    SearchCycle& cycle = searchCycle();
    cycle.FindWindowCaption = activeCaption();
    cycle.FindCode = FindCodeOfCaption(cycle.FindWindowCaption);
    if (!HasSearchableColumns(cycle.FindCode)) return;
    // A dialog built for another list is built anew.
    if (shell::runState().LastFindCode != cycle.FindCode && dialog().unload) dialog().unload();
    if (dialog().show) dialog().show();
}

void mnuPoiskd_Click() {
    // The window searched last must still be open; it is found by the caption noted when the
    // search began, not by the active window, which may be the search dialog itself.
    bool listOpen = false;
    const QString caption = searchCycle().FindWindowCaption;
    for (shell::ChildWindow* w : shell::LoadedWindows())
        if (shell::windowCaption(w) == caption) listOpen = true;
    if (!listOpen || !dialogLoaded()) {
        mnuPoisk_Click();
        return;
    }
    shell::ChildWindow* searched = dialog().result ? dialog().result() : nullptr;
    if (searched && shell::isLoadedWindow(searched) && shell::windowCaption(searched) == activeCaption() &&
        dialog().searchAgain)
        dialog().searchAgain();
}

}  // namespace listwindow
