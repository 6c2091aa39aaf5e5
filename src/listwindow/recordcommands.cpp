/*
 * Takes the edit, copy and double-click commands of the list windows from the selected row to the
 * record editor. A command first checks that its row may be opened, then passes ids through
 * HandOverToEditor and calls OpenEditorFor; Выходы calls the installed opener itself. Handed-over
 * values gather in one static store shared by the windows, so they must be set before the editor
 * opens, and values from an earlier command stay until replaced. A separate check, ПроверкаСвязей,
 * makes sure the reference tables a window depends on hold rows.
 */
#include "listwindow/recordcommands.h"

#include "database/access.h"
#include "listwindow/addrecord.h"
#include "listwindow/detaillist.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/openeditor.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "shell/combo.h"
#include "shell/documenteditor.h"
#include "shell/listcodes.h"
#include "shell/unavailable.h"
#include "shell/windows.h"

#include <QComboBox>
#include <QTreeWidget>


namespace listwindow {

namespace {

using namespace shell;

struct Prerequisites {
    QList<int> codes;     // the window's list codes
    QList<int> required;  // in the order they are tested
};

// The order within a required list decides which empty table the user hears of first.
// PrerequisiteCodes stops at the first entry containing a code, so a second entry for the same
// code would have no effect.
const Prerequisites kPrerequisites[] = {
    {{ListCodeDishes, ListCodeTechCards}, {ListCodeTypeMeal, ListCodeTypeCulinary, ListCodeReceptur}},
    {{ListCodeTypeEating}, {ListCodeTypeMenu}},
    {{ListCodeRecipes}, {ListCodeProducts}},
    {{ListCodeOutputs}, {ListCodeTypeEating}},
    {{ListCodePlanMenu}, {ListCodeTypeMenu, ListCodeDays, ListCodeEating, ListCodeTechCards}},
    {{ListCodeNorms}, {ListCodeTypeEating, ListCodeProducts}},
    {{ListCodeProducts}, {ListCodeEdIzmer, ListCodeProductGroup}},
    {{ListCodeVitaminQuantity}, {ListCodeProducts, ListCodeVitamins}},
    {{ListCodeReplace}, {ListCodeProducts}},
    {{ListCodeStorage}, {ListCodeStorages, ListCodeProducts}},
    {{ListCodeDays}, {ListCodeEating}},
    {{ListCodeFnorms}, {ListCodeTypeEating}},
    {{ListCodePlstoim}, {ListCodeTypeEating}},
    {{ListCodePortionMass}, {ListCodeTypeEating, ListCodeEating}},
};

// Without an open database the table counts as filled, so no question about filling it appears.
// The name is put into the SQL text because a table name cannot be a bound parameter.
bool tableHasRows(const QString& table) {
    if (!database::Db) return true;
    return database::Db->openRecordset(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(table))->value(0).toInt() != 0;
}

// A static inside the function is built on first use, so installing the sink does not depend on
// the initialisation order of other source files.
EditorHandOverSink& handOverSink() {
    static EditorHandOverSink sink;
    return sink;
}

RecordEditorOpener& editorOpener() {
    static RecordEditorOpener opener;
    return opener;
}

void refuseEmptyText(const char* text) { ui::msgBox(QString::fromUtf8(text), ui::OkOnly | ui::Exclamation); }

// 0 stands for no chosen filter entry.
long long filterEntry(const frmSprav& w) {
    long long id = 0;
    return w.filterId(&id) ? id : 0;
}

// The name the refusals quote: the row's first data column (the list's sub-item 1).
QString rowName(QTreeWidget* list) { return list->currentItem() ? list->currentItem()->text(1) : QString(); }

// A stored value read by id; 0 when there is none. A failing read goes to the command's guard
// rather than passing for 0.
long long lookUpId(const char* sql, long long id) {
    if (!database::Db) return 0;
    const QVariant v = database::Db->scalar(QString::fromUtf8(sql), {id});
    return v.isNull() ? 0 : v.toLongLong();
}

// The outputs window: a heading row (or no row) cannot be edited or copied.
bool refuseAuxiliaryOutput(frmSprav& w, QTreeWidget* list, const char* text) {
    if (w.ListKind() != ListCodeOutputs || SelectedRowId(w, list).value_or(0) != 0) return false;
    ui::msgBox(QString::fromUtf8(text), ui::OkOnly | ui::Information);
    return true;
}

// The dish and card lists open the card editor on the selected card; no card selected opens nothing.
void openSelectedCard(frmSprav& w, QTreeWidget* list, bool copy) {
    // The card travels in CardId, which is why OpenEditorFor gets record id 0 even for an existing
    // card. The hand-over has to come first, or the editor would open on the card kept from
    // before.
    const std::optional<long long> card = SelectedRowId(w, list);
    if (!card) return;
    HandOverToEditor({.CardId = *card, .CardParentId = filterEntry(w)});
    OpenEditorFor(w, list, 0, copy);
}

// What the recipes and outputs windows ask or say when no dish is chosen to copy under.
void noDishToCopyUnder(frmSprav& w, QTreeWidget* list, const char* question, const char* message) {
    // With no dishes at all the user is offered the card list to fill; with dishes present but
    // none selected, a message is enough.
    if (list->topLevelItemCount() == 0) OfferListFirst(w, QString::fromUtf8(question), ListCodeTechCards);
    else refuseEmptyText(message);
}

}  // namespace

// The pointer leads into the static table and stays valid while the program runs. Null means the
// window depends on no other list.
const QList<int>* PrerequisiteCodes(int code) {
    for (const Prerequisites& p : kPrerequisites)
        if (p.codes.contains(code)) return &p.required;
    return nullptr;
}

// True lets the caller go on. The first empty table ends the check with false, whether or not the
// user agrees to open its list, so the command has to be given again. With menu types filled but
// no days, the plan-menu asks about days and does not look at the later tables.
bool ПроверкаСвязей(frmSprav& w) {
    const QList<int>* required = PrerequisiteCodes(w.ListKind());
    if (!required) return true;
    for (int code : *required) {
        if (tableHasRows(ListTable(code))) continue;
        const QString question = QString::fromUtf8(kFillReferenceFirstText).arg(ListWindowCaption(code));
        if (ui::msgBox(question, ui::YesNo | ui::Question) == ui::Yes) {
            ShowListWindow(code, false);
        }
        return false;
    }
    return true;
}

void SetEditorHandOverSink(EditorHandOverSink sink) { handOverSink() = std::move(sink); }

namespace {

EditorHandOver& handedOver() {
    static EditorHandOver values;
    return values;
}

// Each value set in v replaces the one kept.
void keepHandedOver(const EditorHandOver& v) {
    EditorHandOver& kept = handedOver();
    // An unset value leaves the slot alone, while a set 0 or false overwrites it. Clearing a kept
    // id therefore takes an explicit 0. A field added to EditorHandOver needs its own line below,
    // or it reaches the sink but not the store.
    auto keep = [](const auto& value, auto& slot) {
        if (value) slot = value;
    };
    keep(v.CurrentDocumentId, kept.CurrentDocumentId);
    keep(v.OutputCategoryId, kept.OutputCategoryId);
    keep(v.OutputEaterTypeId, kept.OutputEaterTypeId);
    keep(v.NewRowOwnerId, kept.NewRowOwnerId);
    keep(v.NewRowGroupId, kept.NewRowGroupId);
    keep(v.PlanGroupPresetId, kept.PlanGroupPresetId);
    keep(v.CopySourceMenuTypeId, kept.CopySourceMenuTypeId);
    keep(v.DayMenuTypeStatus, kept.DayMenuTypeStatus);
    keep(v.DayMenuPlanDays, kept.DayMenuPlanDays);
    keep(v.ReportDate2, kept.ReportDate2);
    keep(v.FillFromPlan, kept.FillFromPlan);
    keep(v.StockBatchMode, kept.StockBatchMode);
    keep(v.RowEditorFlag, kept.RowEditorFlag);
    keep(v.CurrentStorageId, kept.CurrentStorageId);
    keep(v.PlanMenuTypeStatus, kept.PlanMenuTypeStatus);
    keep(v.EaterListMenuTypeId, kept.EaterListMenuTypeId);
    keep(v.NewRowDishId, kept.NewRowDishId);
    keep(v.SavedRowId, kept.SavedRowId);
    keep(v.LineDocNumber, kept.LineDocNumber);
    keep(v.CardId, kept.CardId);
    keep(v.CardParentId, kept.CardParentId);
    keep(v.ProductId, kept.ProductId);
    keep(v.SelectedProductGroupId, kept.SelectedProductGroupId);
}

}  // namespace

// The store is updated before the sink runs, so a sink that reads HandedOverToEditor sees the new
// values. The sink itself receives just the values of this call, not the merged set.
void HandOverToEditor(const EditorHandOver& v) {
    keepHandedOver(v);
    if (handOverSink()) handOverSink()(v);
}

long long HandedOwnerId() { return handedOver().NewRowOwnerId.value_or(0); }

const EditorHandOver& HandedOverToEditor() { return handedOver(); }

// The copy is made before the reset, so the caller still receives FillFromPlan while the next
// opening does not inherit it. The other values remain in the store.
EditorHandOver TakeHandedOverToEditor() {
    const EditorHandOver values = handedOver();
    handedOver().FillFromPlan.reset();
    return values;
}

void SetRecordEditorOpener(RecordEditorOpener opener) { editorOpener() = std::move(opener); }

const RecordEditorOpener& RecordEditorOpenerInstalled() { return editorOpener(); }

// Record id 0 means a new row to OpenEditorFor; a list without a selected row yields the same 0.
void OpenEditorOn(frmSprav& w, QTreeWidget* list, bool add, bool copy) {
    // A recipe line belongs to the dish the detail list shows.
    if (w.ListKind() == ListCodeRecipes) HandOverToEditor({.CurrentDocumentId = w.RecipeDocumentId});
    OpenEditorFor(w, list, add ? 0 : SelectedRowId(w, list).value_or(0), copy);
}

void ListCommands::EditRecord(frmSprav& w, QTreeWidget* list) {
    const int kind = w.ListKind();
    // Explicit zeros, since unset fields would leave the ids of an earlier command in the store.
    // The branches below put back those their kind needs, so this has to stay first.
    HandOverToEditor({.NewRowOwnerId = 0, .NewRowGroupId = 0, .NewRowDishId = 0});
    if (kind == ListCodeDishes) {
        openSelectedCard(w, list, false);
        return;
    }
    if (refuseAuxiliaryOutput(w, list, kEditAuxiliaryText)) return;
    if (list->topLevelItemCount() == 0) return;
    long long id = SelectedRowId(w, list).value_or(0);
    // The units with ids 1 and 2 are refused outright, unlike the vitamins below, where the
    // message is followed by the editor.
    if (kind == ListCodeEdIzmer && (id == 1 || id == 2)) {
        ui::msgBox(QString::fromUtf8(kBaseUnitText).arg(rowName(list)), ui::OkOnly | ui::Exclamation);
        return;
    }
    // Vitamins 1 to 6 still open, but with RowEditorFlag set for the editor; the flag is lowered
    // again at the end of the method.
    if (kind == ListCodeVitamins && id >= 1 && id <= 6) {
        ui::msgBox(QString::fromUtf8(kBaseVitaminText).arg(rowName(list)), ui::OkOnly | ui::Exclamation);
        HandOverToEditor({.RowEditorFlag = true});
    }
    // The vitamin contents belong to the product of the master list.
    if (kind == ListCodeVitaminQuantity) HandOverToEditor({.NewRowDishId = SelectedRowId(w, w.Спр).value_or(0)});
    // The plan-menu edits the row selected in the detail list, whichever list the command came
    // with, so the id read above is replaced. The chosen filter entry becomes the owner.
    if (kind == ListCodePlanMenu) {
        HandOverToEditor({.NewRowOwnerId = filterEntry(w)});
        if (w.Спр2->topLevelItemCount() == 0) {
            refuseEmptyText(kNoRowsToEditText);
            return;
        }
        id = SelectedRowId(w, w.Спр2).value_or(0);
    }
    if (id > 0) {
        // The menu type is read before opening, so a failing read leaves the method without
        // showing the editor.
        if (kind == ListCodeDayMenu)
            HandOverToEditor({.PlanMenuTypeStatus = int(lookUpId("SELECT id_type_menu FROM day_menu WHERE id = ?1", id))});
        OpenEditorFor(w, list, id, false);
    }
    // The store outlives this command, so a raised flag would otherwise carry over to the next row
    // edited.
    HandOverToEditor({.RowEditorFlag = false});
}

void ListCommands::CopyRecord(frmSprav& w, QTreeWidget* list) {
    const int kind = w.ListKind();
    // Saving a copy of a menu-requirement would overwrite the stored one: it is not copied.
    if (kind == ListCodeMenuReqJournal) return;
    if (kind == ListCodeDishes || kind == ListCodeTechCards) {
        openSelectedCard(w, list, true);
        return;
    }
    if (refuseAuxiliaryOutput(w, list, kCopyAuxiliaryText)) return;
    // The reset of the owner, group and dish ids further down does not name this field, so the
    // source menu type survives until the editor opens.
    if (kind == ListCodeTypeMenu) HandOverToEditor({.CopySourceMenuTypeId = SelectedRowId(w, list).value_or(0)});
    // The recipes and outputs copy a line of the dish chosen in the master list.
    if (kind == ListCodeRecipes || kind == ListCodeOutputs) {
        const long long dish = SelectedRowId(w, w.Спр).value_or(0);
        if (dish == 0) {
            if (kind == ListCodeRecipes) noDishToCopyUnder(w, w.Спр, kNoDishesForRecipesText, kChooseDishForRecipeText);
            else noDishToCopyUnder(w, w.Спр, kNoDishesForOutputsText, kChooseDishForOutputText);
            return;
        }
        // For outputs the dish becomes the owner. For recipes the owner already kept is handed
        // over again, so the sink receives it along with the dish.
        HandOverToEditor({.NewRowOwnerId = kind == ListCodeOutputs ? dish : HandedOwnerId(), .NewRowDishId = dish});
        OpenEditorFor(w, w.Спр2, SelectedRowId(w, w.Спр2).value_or(0), true);
        return;
    }
    // This reset stands after the recipes and outputs branch because that branch still reads the
    // kept owner; moved above it, recipes would be copied with owner 0.
    HandOverToEditor({.NewRowOwnerId = 0, .NewRowGroupId = 0, .NewRowDishId = 0});
    QTreeWidget* source = kind == ListCodePlanMenu ? w.Спр2 : list;
    if (source->topLevelItemCount() == 0) {
        refuseEmptyText(kNoRowsToCopyText);
        return;
    }
    const long long id = SelectedRowId(w, source).value_or(0);
    // A missing selection gives 0 here and ends the command, since passing 0 on would open a new
    // row instead of a copy.
    if (id <= 0) return;
    if (kind == ListCodeDayMenu)
        HandOverToEditor({.PlanMenuTypeStatus = int(lookUpId("SELECT id_type_menu FROM day_menu WHERE id = ?1", id))});
    OpenEditorFor(w, source, id, true);
}

void ListCommands::OpenEditor(frmSprav& w, QTreeWidget* list, long long recordId) { OpenEditorFor(w, list, recordId, false); }

// Double-clicking a detail row does not always edit that row: the dish list opens the card
// selected in the master list, and the norms window edits the master row. Other kinds edit in the
// detail list, or add a row when it is empty.
void Спр2_DblClick(frmSprav& w) {
    const int kind = w.ListKind();
    if (kind == ListCodePlanMenu && PlanMenuEditingForbidden()) {
        ui::msgBox(QString::fromUtf8(kPlanMenuLockedText), ui::OkOnly | ui::Information);
        return;
    }
    if (kind == ListCodeDishes) {
        openSelectedCard(w, w.Спр, false);
        return;
    }
    if (kind == ListCodeNorms) {
        if (w.Спр->topLevelItemCount() > 0) Commands().EditRecord(w, w.Спр);
        else Commands().AddRecord(w);
        return;
    }
    // With an empty master list there is nothing a detail row could belong to, so neither editing
    // nor adding starts. The norms window is handled before this test because it adds a row in
    // that case.
    if (w.Спр->topLevelItemCount() == 0) return;
    if (w.Спр2->topLevelItemCount() > 0) Commands().EditRecord(w, w.Спр2);
    else Commands().AddRecord(w);
}

std::optional<long long> SelectedOutputEaterType(const frmSprav& w) {
    QTreeWidgetItem* row = w.Спр2->currentItem();
    // A group heading carries no output of its own, so the row displayed just below it is used in
    // its place.
    if (row && DetailKindOf(row) == DetailRowKind::GroupHeader) row = w.Спр2->itemBelow(row);
    const long long output = DetailIdsOf(row).id;
    if (output == 0 || !database::Db) return std::nullopt;
    try {
        // The output row names its type of eaters; a short name could name another menu's type.
        dao::RecordsetPtr r = database::Db->openRecordset(
            QStringLiteral("SELECT t.id FROM output AS o JOIN type_eating AS t ON t.id = o.id_type_eating "
                           "WHERE o.id = ?1 AND t.status = -1"),
            {output});
        // None also covers an output whose type of eaters fails the status condition of the join.
        if (r->eof()) return std::nullopt;
        return r->value(0).toLongLong();
    } catch (const dao::DaoError&) {
        return std::nullopt;
    }
}

void ListCommands::Выходы(frmSprav& w) {
    EditorHandOver values;
    values.OutputEaterTypeId = SelectedOutputEaterType(w);
    long long category = 0;
    // OutputCategoryId stays unset when the filter has no chosen entry.
    if (w.filterId(&category)) values.OutputCategoryId = category;
    HandOverToEditor(values);
    // The shared record editor is closed before the opener runs, provided that service is
    // installed. The list is refreshed afterwards even if no opener is installed.
    if (Services().closeSharedRecordEditor) Services().closeSharedRecordEditor();
    if (editorOpener()) editorOpener()(TakeHandedOverToEditor(), 51, 0, false, &w);
    else shell::ShowNotAvailable();
    w.ref();
}

// Judges by the rows now in the master list, so it has to be called after the list has been
// filled.
void CheckRequirementsFound(frmSprav& w) {
    if (w.Спр->topLevelItemCount() == 0) ui::msgBox(QString::fromUtf8(kNoRequirementsText), ui::OkOnly);
}

}  // namespace listwindow
