/*
 * Turns what the user does in the window's two lists into calls on the window, the shared services
 * and the installed commands, mostly chosen by the window's list kind. A master row carries its
 * key as text in its last column, and the handlers that need a record read it there through one
 * function. Sorting keeps its column and direction in the window's layout, while the search
 * position lives in a cycle shared outside the window. Columns are counted from 1 here, as against
 * Qt's 0, and ConnectListEvents makes that shift when it attaches the handlers.
 */
#include "listwindow/events.h"

#include "listwindow/dispatch.h"
#include "listwindow/filter.h"
#include "listwindow/frmsprav.h"
#include "listwindow/recordcommands.h"
#include "listwindow/services.h"
#include "platform/dao/dao.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/combo.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/windows.h"
#include "listwindow/search.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>

namespace listwindow {

namespace {

// Asks whether to open the reference book of the code and opens it with the same filter entry.
void offerReferenceBook(frmSprav& w, const char* question, int code) {
    // "No" is the default button, so Enter leaves the user in the present list.
    if (ui::msgBox(QString::fromUtf8(question), ui::YesNo | ui::Exclamation | ui::DefaultButton2) != ui::Yes) return;
    // Stored before the other window opens. The value is a combo position and not an entry's id,
    // so the same entry comes up only where both combos list the same entries in the same order.
    settings::SaveSetting(QStringLiteral("User"), RememberedFilterKey(code), QString::number(w.Cm1->currentIndex()));
    shell::ShowListWindow(code, false);
}

// The id stays 0 without a selected row or a readable key, and OpenEditor then starts a new row.
// Both hand-overs must precede OpenEditor, because the editor's opener receives what was handed
// over by then.
void openDishCard(frmSprav& w) {
    long long id = 0;
    if (w.Спр->currentItem() && MasterRowKey(w, w.Спр->currentItem(), &id)) HandOverToEditor({.CardId = id});
    const int index = w.Cm1->currentIndex();
    if (index >= 0) HandOverToEditor({.CardParentId = shell::comboItemData(w.Cm1, index)});
    Commands().OpenEditor(w, w.Спр, id);
}

// Tells in which kinds reaching a master row refills the detail list; a new kind with a dependent
// detail list has to be added here.
bool hasRowList(int kind) {
    for (int k : {shell::ListCodeDishes, shell::ListCodeRecipes, shell::ListCodeOutputs, shell::ListCodeNorms, shell::ListCodeVitaminQuantity, shell::ListCodeReplace, shell::ListCodeStorage, shell::ListCodePlanMenu})
        if (k == kind) return true;
    return false;
}

}  // namespace

// The setting is text: only a value that parses to exactly 1 forbids changes, so a missing or
// unreadable setting leaves editing allowed.
bool PlanMenuEditingForbidden() {
    bool ok = false;
    const double v = dao::parseNumber(settings::GetSetting(QStringLiteral("User"), QStringLiteral("zapretPlM"),
                                                           QStringLiteral("0")), &ok);
    return ok && v == 1;
}

// Returns false for a null row or an unreadable cell and leaves *id untouched, so callers set
// their fallback first. Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
bool MasterRowKey(const frmSprav& w, const QTreeWidgetItem* row, long long* id) {
    if (!row) return false;
    bool ok = false;
    const double value = dao::parseNumber(row->text(ArrayUpper(w.layout().MasterCaptions)), &ok);
    if (ok) *id = qint64(dao::roundHalfEven(value));
    return ok;
}

void SetIds(frmSprav& w) {
    if (w.Спр->topLevelItemCount() == 0) {
        w.SelectedRecordId = -1;
        return;
    }
    long long id = 0;
    if (MasterRowKey(w, w.Спр->currentItem(), &id)) w.SelectedRecordId = id;
}

void ResetSearchToSelectedRow(const frmSprav& w) {
    SearchCycle& c = searchCycle();
    // The position counts from 1, so the top row gives 1. Without a current row the former
    // ListSelId stays and is copied to ListSelIndex below. The const_cast only serves Qt's
    // parameter type.
    if (const QTreeWidgetItem* row = w.Спр->currentItem()) c.ListSelId = w.Спр->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) + 1;
    c.ListSelChanged = 0;
    c.ListSyncFlag = false;
    c.ListSyncFlag3 = -1;
    c.ListSelIndex = c.ListSelId;
}

void Спр_Click(frmSprav& w) {
    ShowStatusLine(w.Спр);
    if (w.ListKind() == shell::ListCodePlanMenu) run(Services().LockPlanMenuEditing, w);
    else ResetSearchToSelectedRow(w);
}

void SortMasterList(frmSprav& w) {
    const ListLayout& layout = w.layout();
    const int column = layout.MasterColumnNo;
    // Covers both the first column, which is not sorted, and the state before a column is chosen.
    if (column < 2) return;
    // Column 3 takes its sort kind from MasterNumeric[2]; if the layout lists only two kinds, the
    // cells decide.
    const int kind = column - 1 < layout.MasterNumeric.size() ? layout.MasterNumeric[column - 1]
                                                               : shell::SortKindOfCells(w.Спр, column - 1);
    shell::FormatListView(w.Спр, column, layout.MasterSortDescending, kind);
}

// A second click on the same column turns the direction round, while another column takes over the
// current one: after column 3 descending, a click on 4 sorts descending too. Three kinds keep
// their order whatever is clicked.
void Спр_ColumnClick(frmSprav& w, int column) {
    const int kind = w.ListKind();
    if (kind == shell::ListCodeEating || kind == shell::ListCodeNorms || kind == shell::ListCodeDays || column < 2) return;
    ListLayout& layout = w.layout();
    if (column == layout.MasterColumnNo) layout.MasterSortDescending = !layout.MasterSortDescending;
    layout.MasterColumnNo = column;
    SortMasterList(w);
}

void Спр_DblClick(frmSprav& w) {
    switch (w.ListKind()) {
    case shell::ListCodePlanMenu:
        if (PlanMenuEditingForbidden()) ui::msgBox(QString::fromUtf8(kPlanMenuLockedText), ui::OkOnly | ui::Information);
        else offerReferenceBook(w, kOpenPlanDaysText, shell::ListCodeDays);
        return;
    case shell::ListCodeDishes: openDishCard(w); return;
    case shell::ListCodeReplace: offerReferenceBook(w, kOpenProductsText, shell::ListCodeProducts); return;
    case shell::ListCodeStorage:
    case shell::ListCodeVitaminQuantity: return;
    case shell::ListCodeRecipes:
    case shell::ListCodeOutputs: offerReferenceBook(w, kOpenCardsText, shell::ListCodeTechCards); return;
    // The remaining kinds edit the row in place, and an empty list starts a new record instead.
    default:
        if (w.Спр->topLevelItemCount() > 0) Commands().EditRecord(w, w.Спр);
        else Commands().AddRecord(w);
    }
}

void Спр_ItemClick(frmSprav& w) {
    if (hasRowList(w.ListKind())) w.refillDetail();
}

// For the plan-menu the steps run in a fixed order: analysis, if there are master rows, then the
// recipe buttons, and the editing lock last.
void Спр2_Click(frmSprav& w) {
    const int kind = w.ListKind();
    ShowStatusLine(w.Спр2);
    if (kind == shell::ListCodePlanMenu && w.Спр->topLevelItemCount() > 0) run(Services().AnalysePlanMenu, w);
    if (kind == shell::ListCodeDishes || kind == shell::ListCodeRecipes || kind == shell::ListCodePlanMenu) Commands().UpdateRecipeRowButtons(w);
    if (kind == shell::ListCodePlanMenu) run(Services().LockPlanMenuEditing, w);
}

void ConnectListEvents(frmSprav& w) {
    frmSprav* window = &w;
    // The detail list follows the row reached, by a click or by the arrow keys.
    QObject::connect(w.Спр, &QTreeWidget::currentItemChanged, &w, shell::Guarded([window](QTreeWidgetItem* current) {
        if (current) Спр_ItemClick(*window);
    }));
    QObject::connect(w.Спр, &QTreeWidget::itemDoubleClicked, &w, shell::Guarded([window] { Спр_DblClick(*window); }));
    // The header emits sectionClicked only while its sections are clickable, which a tree view
    // does not set by itself.
    w.Спр->header()->setSectionsClickable(true);
    QObject::connect(w.Спр->header(), &QHeaderView::sectionClicked, &w,
                     shell::Guarded([window](int section) { Спр_ColumnClick(*window, section + 1); }));
    QObject::connect(w.Спр2, &QTreeWidget::itemClicked, &w, shell::Guarded([window] { Спр2_Click(*window); }));
}

}  // namespace listwindow
