#include "recordeditor/searchdialog.h"

#include "recordeditor/frmsd1.h"
#include "listwindow/find.h"
#include "listwindow/search.h"
#include "listwindow/services.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

namespace recordeditor {

namespace {

// The list window last searched (FindResult), and what was searched for: the text and the
// options, the column (item data of "Поле"), the direction, "Во всех разделах" and "Только слово
// целиком". "Найти далее..." searches again with them.
struct LastSearch {
    shell::ChildWindow* FindResult = nullptr;
    shell::FindRequest request;
};

LastSearch& lastSearch() {
    static LastSearch last;
    return last;
}

// The first loaded window that shows the caption, null when none does.
shell::ChildWindow* windowWithCaption(const QString& caption) {
    for (shell::ChildWindow* w : shell::LoadedWindows())
        if (shell::windowCaption(w) == caption) return w;
    return nullptr;
}

// The choice of a list into target; false (target kept) when nothing is chosen.
bool takeChoice(const frmSD1& form, int field, int& target) {
    const QComboBox* b = form.combo(field);
    if (!b || b->currentIndex() < 0) return false;
    target = int(form.chosenId(field));
    return true;
}

int checkValue(const frmSD1& form, int field) { return form.check(field) && form.check(field)->isChecked() ? 1 : 0; }

QPointer<frmSD1>& sharedDialog() {
    static QPointer<frmSD1> dialog;
    return dialog;
}

}  // namespace

void ShowSearchDialog() {
    if (!sharedDialog()) {
        // The dialog searches the window that was active when it was first shown.
        const EditorRequest request{.listCode = shell::ListCodeSearch, .FindText = listwindow::searchCycle().FindWindowCaption};
        auto* form = new frmSD1(request, shell::frmMain::instance());
        if (!form->loaded()) {
            delete form;
            return;
        }
        form->setModal(false);
        sharedDialog() = form;
    }
    sharedDialog()->show();
    sharedDialog()->raise();
    sharedDialog()->activateWindow();
}

bool SearchDialogLoaded() { return !sharedDialog().isNull(); }

void UnloadSearchDialog() { delete sharedDialog().data(); }

frmSD1* SearchDialogForm() { return sharedDialog().data(); }

void ConnectSearchDialog() {
    listwindow::SearchDialog search;
    search.loaded = &SearchDialogLoaded;
    search.show = &ShowSearchDialog;
    search.unload = &UnloadSearchDialog;
    search.result = [] { return lastSearch().FindResult; };
    search.searchAgain = [] {
        const LastSearch& last = lastSearch();
        shell::FindRequest request = last.request;  // a fresh one each time: the window may change it
        if (last.FindResult) last.FindResult->поиск(request);
    };
    listwindow::SetSearchDialog(search);
    listwindow::Services().closeSharedRecordEditor = &UnloadSearchDialog;
}

void rememberSearchText(frmSD1& form, const QString& text) {
    QComboBox* history = form.combo(0);
    if (!history) return;
    for (int k = 0; k < history->count(); ++k)
        if (history->itemText(k) == text) return;
    // Adding must not change what the box shows.
    const QSignalBlocker block(history);
    const int current = history->currentIndex();
    history->addItem(text);
    history->setCurrentIndex(current);
    history->setEditText(text);
}

void runSearch(frmSD1& form) {
    const QString text = form.fieldText(0);
    rememberSearchText(form, text);
    shell::ChildWindow* target = windowWithCaption(form.request.FindText);
    LastSearch& last = lastSearch();
    if (target) {
        last.FindResult = target;
        shell::bringForward(target);
    }
    form.hide();
    last.request.text = text;
    const bool column = takeChoice(form, 2, last.request.option1);
    const bool direction = takeChoice(form, 3, last.request.option2);
    last.request.option3 = checkValue(form, 5);
    last.request.option4 = checkValue(form, 4);
    if (!target || !column || !direction) return;
    // The list window keeps the position of its last hit itself.
    shell::FindRequest request = last.request;
    target->поиск(request);
}

}  // namespace recordeditor
