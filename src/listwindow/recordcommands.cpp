#include "listwindow/recordcommands.h"

#include "database/access.h"
#include "listwindow/detaillist.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "shell/combo.h"
#include "shell/documenteditor.h"
#include "shell/listcodes.h"
#include "shell/state.h"
#include "shell/unavailable.h"
#include "shell/windows.h"

#include <QComboBox>
#include <QTreeWidget>

#include <initializer_list>

namespace listwindow {

QString LineDocNumber;

namespace {

using namespace shell;

struct Prerequisites {
    QList<int> codes;     // the window's list codes
    QList<int> required;  // in the order they are tested
};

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

bool tableHasRows(const QString& table) {
    if (!database::Db) return true;
    try {
        return database::Db->openRecordset(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(table))->value(0).toInt() != 0;
    } catch (const dao::DaoError&) {
        return true;  // a table that cannot be counted does not stop the editor
    }
}

EditorHandOverSink& handOverSink() {
    static EditorHandOverSink sink;
    return sink;
}

RecordEditorOpener& editorOpener() {
    static RecordEditorOpener opener;
    return opener;
}

bool isOneOf(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// The kinds whose documents open in the document editor, through the shell's seam.
bool opensOwnEditor(int kind) { return isOneOf(kind, {ListCodeNorms, ListCodeDayMenu, ListCodeExpense, ListCodeReceipt, ListCodeSpisanie, ListCodeOrders}); }

long long rowKey(QTreeWidget* list, QTreeWidgetItem* row) {
    if (!row) return 0;
    bool ok = false;
    const double v = dao::parseNumber(row->text(list->columnCount() - 1), &ok);
    return ok ? qint64(dao::roundHalfEven(v)) : 0;
}

bool refuseEmpty(QTreeWidget* list, const char* text) {
    if (list->topLevelItemCount() > 0) return false;
    ui::msgBox(QString::fromUtf8(text), ui::OkOnly | ui::Exclamation);
    return true;
}

// The dish window's double click: the dish's card opens in the card editor; afterwards the same
// category stays chosen and the dish is again the only selected row, its composition shown.
void openDishCardAndReturn(frmSprav& w) {
    long long dish = 0;
    if (!MasterRowKey(w, w.Спр->currentItem(), &dish)) return;  // no dish: nothing to open
    CardId = dish;
    if (w.Cm1->currentIndex() >= 0) CardParentId = comboItemData(w.Cm1, w.Cm1->currentIndex());
    CurrentListCode = ListCodeTechCard;
    ShowListWindow(false);
    for (int i = 0; i < w.Cm1->count(); ++i)
        if (comboItemData(w.Cm1, i) == CardParentId) w.Cm1->setCurrentIndex(i);
    w.ref();
    for (int i = 0; i < w.Спр->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = w.Спр->topLevelItem(i);
        long long key = 0;
        if (!MasterRowKey(w, row, &key) || key != CardId) continue;
        w.Спр->clearSelection();
        w.Спр->setCurrentItem(row);
        w.refillDetail();
        return;
    }
}

}  // namespace

const QList<int>* PrerequisiteCodes(int code) {
    for (const Prerequisites& p : kPrerequisites)
        if (p.codes.contains(code)) return &p.required;
    return nullptr;
}

bool ПроверкаСвязей(frmSprav& w) {
    const QList<int>* required = PrerequisiteCodes(w.ListKind());
    if (!required) return true;
    for (int code : *required) {
        if (tableHasRows(ListTable(code))) continue;
        const QString question = QString::fromUtf8(kFillReferenceFirstText).arg(ListWindowCaption(code));
        if (ui::msgBox(question, ui::YesNo | ui::Question) == ui::Yes) {
            CurrentListCode = code;
            ShowListWindow(false);
        }
        return false;
    }
    return true;
}

void SetEditorHandOverSink(EditorHandOverSink sink) { handOverSink() = std::move(sink); }

void HandOverToEditor(const EditorHandOver& values) {
    if (handOverSink()) handOverSink()(values);
}

void SetRecordEditorOpener(RecordEditorOpener opener) { editorOpener() = std::move(opener); }

void OpenEditorOn(frmSprav& w, QTreeWidget* list, bool add, bool copy) {
    if (!ПроверкаСвязей(w)) return;
    const int kind = w.ListKind();
    // The dishes and the cards open the card editor, the products the product editor.
    if (isOneOf(kind, {ListCodeDishes, ListCodeTechCards, ListCodeProducts})) {
        CurrentListCode = kind == ListCodeProducts ? ListCodeProduct : ListCodeTechCard;
        ShowListWindow(false);
        return;
    }
    if (opensOwnEditor(kind)) {
        const bool installed = shell::DocumentEditorAvailable();
        shell::OpenDocumentEditor(kind, add ? 0 : rowKey(list, list->currentItem()), copy);
        if (installed) w.ref();
        return;
    }
    if (!editorOpener()) {
        shell::ShowNotAvailable();
        return;
    }
    // A recipe line belongs to the dish the detail list shows.
    if (kind == ListCodeRecipes) HandOverToEditor({.CurrentDocumentId = RecipeDocumentId});
    const long long id = add ? 0 : rowKey(list, list->currentItem());
    if (editorOpener()(kind, id, copy, &w)) w.ref();
}

void ListCommands::EditRecord(frmSprav& w, QTreeWidget* list) {
    if (!refuseEmpty(list, "Нет строк для редактирования!")) OpenEditorOn(w, list, false, false);
}

void ListCommands::CopyRecord(frmSprav& w, QTreeWidget* list) {
    // Saving a copy of a menu-requirement would overwrite the stored one: it is not copied.
    if (w.ListKind() == ListCodeMenuReqJournal) return;
    if (!refuseEmpty(list, "Нет строк для копирования!")) OpenEditorOn(w, list, false, true);
}

void ListCommands::OpenEditor(frmSprav& w, QTreeWidget* list) { OpenEditorOn(w, list, CurrentRecordId == 0, CopyRecordMode); }

void Спр2_DblClick(frmSprav& w) {
    const int kind = w.ListKind();
    if (kind == ListCodePlanMenu && PlanMenuEditingForbidden()) {
        ui::msgBox(QString::fromUtf8(kPlanMenuLockedText), ui::OkOnly | ui::Information);
        return;
    }
    if (kind == ListCodeDishes) {
        openDishCardAndReturn(w);
        return;
    }
    if (kind == ListCodeNorms) {
        if (w.Спр->topLevelItemCount() > 0) Commands().EditRecord(w, w.Спр);
        else Commands().AddRecord(w);
        return;
    }
    if (w.Спр->topLevelItemCount() == 0) return;
    if (w.Спр2->topLevelItemCount() > 0) Commands().EditRecord(w, w.Спр2);
    else Commands().AddRecord(w);
}

std::optional<long long> SelectedOutputEaterType(const frmSprav& w) {
    QTreeWidgetItem* row = w.Спр2->currentItem();
    if (row && DetailKindOf(row) == DetailRowKind::GroupHeader) row = w.Спр2->itemBelow(row);
    const long long output = DetailIdsOf(row).id;
    if (output == 0 || !database::Db) return std::nullopt;
    try {
        // The output row names its type of eaters; a short name could name another menu's type.
        dao::RecordsetPtr r = database::Db->openRecordset(
            QStringLiteral("SELECT t.id FROM output AS o JOIN type_eating AS t ON t.id = o.id_type_eating "
                           "WHERE o.id = ?1 AND t.status = -1"),
            {output});
        if (r->eof()) return std::nullopt;
        return r->value(0).toLongLong();
    } catch (const dao::DaoError&) {
        return std::nullopt;
    }
}

void ListCommands::Выходы(frmSprav& w) {
    CurrentListCode = ListCodeCategoryOutputs;
    EditorHandOver values;
    values.OutputEaterTypeId = SelectedOutputEaterType(w);
    long long category = 0;
    if (w.filterId(&category)) values.OutputCategoryId = category;
    HandOverToEditor(values);
    if (Services().closeSharedRecordEditor) Services().closeSharedRecordEditor();
    if (editorOpener()) editorOpener()(51, 0, false, &w);
    else shell::ShowNotAvailable();
    w.ref();
}

void CheckRequirementsFound(frmSprav& w) {
    if (w.Спр->topLevelItemCount() == 0) ui::msgBox(QString::fromUtf8(kNoRequirementsText), ui::OkOnly);
}

}  // namespace listwindow
