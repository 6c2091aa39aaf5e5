/*
 * Opens the editor that fits the kind of a list window and brings the window up to date when it
 * closes. OpenEditorFor reads the window into an EditorContext, PrepareHandOver turns that into
 * the values for the editor, and these are handed over before it opens. Cards, products and menu
 * requirements have calls of their own; other kinds go through openRowEditor, whose answer
 * refreshAfterEditor uses to reload the list, move the filter or the period to the saved row and
 * select it. For stock batches it also reposts expenses and works out the receipt's sum.
 */
#include "listwindow/openeditor.h"

#include "database/access.h"
#include "listwindow/derived.h"
#include "listwindow/detaillist.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "shell/cardeditors.h"
#include "shell/combo.h"
#include "shell/documenteditor.h"
#include "shell/listcodes.h"
#include "shell/unavailable.h"
#include "shell/windows.h"
#include "stock/documents.h"
#include "shell/startupsettings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <initializer_list>

namespace listwindow {

namespace {

using namespace shell;

// The kinds whose documents open in the document editor, through the shell's seam.
bool opensDocumentEditor(int kind) {
    return isOneOf(kind, {ListCodeNorms, ListCodeDayMenu, ListCodeExpense, ListCodeReceipt, ListCodeSpisanie, ListCodeOrders});
}

// One value looked up; none when there is no row or no database. A query that fails throws: the
// command's guard says what failed instead of acting as if the row were missing.
std::optional<QVariant> lookUp(const QString& sql, const QVariantList& params) {
    if (!database::Db) return std::nullopt;
    dao::RecordsetPtr r = database::Db->openRecordset(sql, params);
    if (r->eof() || r->value(0).isNull()) return std::nullopt;
    return r->value(0);
}

// Zero stands for a missing value and for text that is no number; followGroup then leaves the
// filter alone. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
long long wholeNumber(const std::optional<QVariant>& v) {
    if (!v) return 0;
    bool ok = false;
    const double d = dao::parseNumber(v->toString(), &ok);
    return ok ? qint64(dao::roundHalfEven(d)) : 0;
}

std::optional<long long> masterKey(const frmSprav& w, const QTreeWidgetItem* row) {
    long long id = 0;
    if (!row || !MasterRowKey(w, row, &id)) return std::nullopt;
    return id;
}

long long rowId(const frmSprav& w, const QTreeWidget* list, const QTreeWidgetItem* row) {
    if (list == w.Спр) return masterKey(w, row).value_or(0);
    return DetailIdsOf(row).id;
}

// Selects the row as the only selected one of its list.
void selectOnly(QTreeWidget* list, QTreeWidgetItem* row) {
    list->clearSelection();
    list->setCurrentItem(row);
    row->setSelected(true);
}

// Searches by id because a reload fills the list anew, so an item pointer taken before w.ref()
// must not be used after it.
QTreeWidgetItem* findRow(const frmSprav& w, QTreeWidget* list, long long id) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (rowId(w, list, list->topLevelItem(i)) == id) return list->topLevelItem(i);
    return nullptr;
}

// Chooses the filter entry of the id unless it is chosen already; the window reloads for it.
// Whether the window reloaded.
bool followGroup(frmSprav& w, long long group) {
    if (group <= 0) return false;
    for (int i = 0; i < w.Cm1->count(); ++i) {
        if (comboItemData(w.Cm1, i) != group) continue;
        // Setting a combo box to the index it already has sends no change signal in Qt, so no
        // reload would come of it; false tells the caller to reload itself.
        if (i == w.Cm1->currentIndex()) return false;
        w.Cm1->setCurrentIndex(i);
        return true;
    }
    return false;
}

void chooseFilterEntry(frmSprav& w, long long id) {
    for (int i = 0; i < w.Cm1->count(); ++i)
        if (comboItemData(w.Cm1, i) == id) w.Cm1->setCurrentIndex(i);
}

// The card and product editors leave the saved row and its group behind: the window follows.
void returnFromOwnEditor(frmSprav& w, long long group, long long row, bool refillDetail) {
    // The filter goes first because a saved row of another group is not in the list until its
    // group is chosen. The search for the row has to wait for the reload.
    chooseFilterEntry(w, group);
    w.ref();
    if (QTreeWidgetItem* item = findRow(w, w.Спр, row)) {
        selectOnly(w.Спр, item);
        if (refillDetail) w.refillDetail();
    }
}

// Opens the record or document editor; whether it saved, and the record editor's group.
EditorAnswer openRowEditor(frmSprav& w, int kind, long long recordId, bool copy) {
    if (opensDocumentEditor(kind)) {
        const EditorHandOver handed = TakeHandedOverToEditor();
        const DocumentResult document = OpenDocumentEditor({.kind = kind,
                                               .documentId = recordId,
                                               .copy = copy,
                                               .DayMenuPlanDays = handed.DayMenuPlanDays.value_or(QString()),
                                               .DayMenuTypeStatus = handed.DayMenuTypeStatus.value_or(1),
                                               .NewRowOwnerId = handed.NewRowOwnerId.value_or(0),
                                               .LineDocNumber = handed.LineDocNumber.value_or(QString()),
                                               .PlanMenuTypeStatus = handed.PlanMenuTypeStatus.value_or(1)});
        // This answer sets no group or dish, so the group of a saved norm has to be found from the
        // record id, as SavedRowGroup does.
        return {.saved = document.stored, .recordId = document.documentId};
    }
    const RecordEditorOpener& opener = RecordEditorOpenerInstalled();
    if (!opener) {
        ShowNotAvailable();
        return {.recordId = recordId};
    }
    return opener(TakeHandedOverToEditor(), kind, recordId, copy, &w);
}

// The journals of a period, and how the date of one of their documents is read.
struct PeriodJournal {
    int kind;
    const char* dateSql;
};
const PeriodJournal kPeriodJournals[] = {
    {ListCodeDayMenu, "SELECT ddate FROM day_menu WHERE id = ?1"},
    {ListCodeExpense, "SELECT ddate FROM expence_docum WHERE id = ?1"},
    {ListCodeReceipt, "SELECT rdate FROM receipt WHERE id = ?1"},
    {ListCodeSpisanie, "SELECT wdate FROM spisanie WHERE id = ?1"},
    {ListCodeOrders, "SELECT odate FROM orders WHERE id = ?1"},
};

// A document saved with a date outside the journal's period would not be listed: the period
// widens to take its date in, and the list is filled once. Whether it widened.
bool widenPeriodToShow(frmSprav& w, int kind, long long documentId) {
    const PeriodJournal* journal = nullptr;
    for (const PeriodJournal& j : kPeriodJournals)
        if (j.kind == kind) journal = &j;
    if (!journal || documentId <= 0) return false;
    const std::optional<QVariant> stored = lookUp(QString::fromLatin1(journal->dateSql), {documentId});
    // The first ten characters are the date part, yyyy-MM-dd, so a time behind it does no harm. A
    // document that is gone or has no date gives an invalid date, and the period stays as it is.
    const QDate date = stored ? QDate::fromString(stored->toString().left(10), Qt::ISODate) : QDate();
    const QDate from = w.DTPicker2->date(), to = w.DTPicker3->date();
    if (!date.isValid() || (from <= date && date <= to)) return false;
    {
        // Without the blockers each setDate could start a reload of its own, the first with one
        // end still unmoved. A period from the 10th to the 20th becomes 10th to 25th for a
        // document of the 25th, and 3rd to 20th for one of the 3rd.
        const QSignalBlocker blockFrom(w.DTPicker2), blockTo(w.DTPicker3);
        w.DTPicker2->setDate(std::min(from, date));
        w.DTPicker3->setDate(std::max(to, date));
    }
    w.ref();
    return true;
}

// After the record or document editor has closed.
void refreshAfterEditor(frmSprav& w, QTreeWidget* list, const EditorAnswer& answer, const std::optional<QDate>& datedBefore) {
    const int kind = w.ListKind();
    HandOverToEditor({.RowEditorFlag = false});
    if (answer.saved) {
        bool reloaded = false;
        if (kind == ListCodePlanMenu) reloaded = followGroup(w, answer.NewRowGroupId);
        if (kind == ListCodeStorage && Services().RepostExpenses) {
            // Reposting starts at the earlier of the batch's dates before and after editing: for a
            // batch moved from the 5th to the 12th it starts at the 5th, since expenses from that
            // day on could have drawn on it. With no date from before, the new one is used alone.
            std::optional<QDate> from = BatchPostingDate(answer.recordId);
            if (datedBefore && (!from || *datedBefore < *from)) from = datedBefore;
            if (from) Services().RepostExpenses(*from);
        }
        // The old value of reloaded stands on the right of || so that followGroup runs even when
        // the window has reloaded already. The next line does the same for widenPeriodToShow.
        reloaded = followGroup(w, SavedRowGroup(kind, answer.NewRowDishId, answer.recordId, answer.NewRowGroupId)) || reloaded;
        reloaded = widenPeriodToShow(w, kind, answer.recordId) || reloaded;
        if (!reloaded) w.ref();
        // For these kinds the saved record is a row of the detail list. Its master row is selected
        // and the detail refilled first, because the search in Спр2 sees just the rows that are
        // filled in at that moment.
        if (isOneOf(kind, {ListCodeRecipes, ListCodePlanMenu, ListCodeVitaminQuantity, ListCodeStorage})) {
            if (QTreeWidgetItem* dish = findRow(w, w.Спр, answer.NewRowDishId)) {
                selectOnly(w.Спр, dish);
                w.refillDetail();
            }
            if (QTreeWidgetItem* row = findRow(w, w.Спр2, answer.recordId)) {
                selectOnly(w.Спр2, row);
                w.Спр2->setFocus();
            }
        } else if (QTreeWidgetItem* row = findRow(w, list, answer.recordId)) {
            selectOnly(list, row);
        }
    } else {
        list->setFocus();
    }
    if (kind == ListCodePlanMenu) list->setFocus();
    if (kind == ListCodeNorms) w.refillDetail();
    // This runs for an unsaved answer too, as long as it names a batch. A batch with status 0
    // belongs to a receipt, whose sum is then worked out; an error in DocumentSum is shown in a
    // message and goes no further.
    if (kind == ListCodeStorage && answer.recordId != 0 && database::Db) {
        const std::optional<QVariant> receipt =
            lookUp(QStringLiteral("SELECT id_receipt FROM storage WHERE id = ?1 AND status = 0"), {answer.recordId});
        if (receipt) {
            HandOverToEditor({.CurrentDocumentId = receipt->toLongLong()});
            try {
                stock::DocumentSum(*database::Db, ListCodeReceipt, receipt->toLongLong(), shell::settings().RoundDigits);
            } catch (const dao::DaoError& e) {
                ui::msgBox(e.description(), ui::OkOnly | ui::Critical);
            }
        }
    }
}

}  // namespace

std::optional<long long> SelectedRowId(const frmSprav& w, const QTreeWidget* list) {
    const QTreeWidgetItem* row = list->currentItem();
    if (!row) return std::nullopt;
    return rowId(w, list, row);
}

// Works from the context alone and reads neither the window nor the database. Later assignments
// override earlier ones, so their order counts: for outputs NewRowGroupId may first be the
// filter's id and ends as ownerId. A field that is not assigned stays unset, and the code that
// opens the editor falls back to a default.
EditorHandOver PrepareHandOver(const EditorContext& c) {
    EditorHandOver h;
    const long long filter = c.filterId.value_or(0);
    const long long master = c.masterId.value_or(0);
    if (c.kind == ListCodeStorage) {
        if (c.currentRecordId == 0) h.CurrentDocumentId = 0;
        h.StockBatchMode = true;
    }
    if (c.kind == ListCodePlanMenu) {
        h.DayMenuTypeStatus = c.menuTypeStatus.value_or(0);
        h.EaterListMenuTypeId = filter;
        if (c.copy) {
            h.NewRowOwnerId = filter;
            h.NewRowDishId = master;
        }
        // -1 means that no meal is preset. A new dish takes over the meal of the current row if
        // the day has dishes and the row shows its meal: with detailGroupId 3 the preset is 3, but
        // when an existing record is opened it stays -1.
        h.PlanGroupPresetId = -1;
        if (c.planDayHasDishes && c.detailId && c.detailGroupShown && c.currentRecordId == 0) h.PlanGroupPresetId = c.detailGroupId;
    }
    if (isOneOf(c.kind, {ListCodeRecipes, ListCodeReplace})) {
        h.NewRowOwnerId = master;
        h.NewRowDishId = master;
    }
    if (c.filterVisible && c.filterIndex >= 0) h.NewRowGroupId = filter;
    if (c.kind == ListCodeStorage) h.CurrentStorageId = c.filterIndex;
    if (c.filterVisible) h.SavedRowId = filter;
    // The position of the filter entry is passed here, not its id, and it replaces the id set a
    // few lines above.
    if (c.kind == ListCodeTechCards) h.NewRowGroupId = c.filterIndex;
    // What the editor of the kind opens on.
    if (c.kind == ListCodeTechCards && !c.copy) h.CardId = c.currentRecordId;
    if (isOneOf(c.kind, {ListCodeDishes, ListCodeTechCards})) h.CardParentId = filter;
    if (c.kind == ListCodeProducts) {
        h.ProductId = c.currentRecordId;
        h.SelectedProductGroupId = filter;
    }
    // OpenEditorFor prefers this value to the id it was called with; with no current detail row it
    // is 0.
    if (c.kind == ListCodeRecipes && c.copy) h.CurrentRecordId = c.detailId.value_or(0);
    if (c.kind == ListCodeOutputs) {
        h.NewRowGroupId = c.ownerId;
        h.SavedRowId = c.ownerId;
    }
    if (opensDocumentEditor(c.kind)) h.CurrentDocumentId = c.currentRecordId;
    return h;
}

EditorContext ReadEditorContext(const frmSprav& w, long long currentRecordId, bool copy) {
    EditorContext c;
    c.kind = w.ListKind();
    c.currentRecordId = currentRecordId;
    c.copy = copy;
    c.ownerId = HandedOwnerId();
    // isHidden asks whether the filter itself was hidden; isVisible would also be false while its
    // window is not shown.
    c.filterVisible = !w.Cm1->isHidden();
    c.filterIndex = w.Cm1->currentIndex();
    long long filter = 0;
    if (w.filterId(&filter)) c.filterId = filter;
    c.masterId = masterKey(w, w.Спр->currentItem());
    if (const QTreeWidgetItem* detail = w.Спр2->currentItem()) {
        const DetailRow ids = DetailIdsOf(detail);
        c.detailId = ids.id;
        c.detailGroupId = ids.groupId;
        // Element 0 is the empty item column, so text 1 is the first real one, in the plan menu
        // the meal. Blank text means that the row does not show its meal.
        c.detailGroupShown = !detail->text(1).isEmpty();
    }
    if (c.kind == ListCodePlanMenu) {
        if (c.filterId && database::Db) c.menuTypeStatus = ReadMenuTypeStatus(*database::Db, *c.filterId);
        c.planDayHasDishes = wholeNumber(lookUp(QStringLiteral("SELECT count(id) FROM plan_menu WHERE id_day = ?1"),
                                                {c.masterId.value_or(0)})) > 0;
    }
    return c;
}

// Finds the filter group that a saved row belongs to, so that the window can move there. The query
// of a kind is given the dish, the record or the group id as its key; a kind without a query gives
// 0, which followGroup ignores. For ListCodeDays the query returns the id it was given, or nothing
// if that menu type no longer exists.
long long SavedRowGroup(int kind, long long newRowDishId, long long recordId, long long newRowGroupId) {
    struct GroupQuery {
        std::initializer_list<int> kinds;
        const char* sql;
        enum { Dish, Record, Group } key;
    };
    static const GroupQuery queries[] = {
        {{ListCodeRecipes, ListCodeOutputs}, "SELECT id_type_meal FROM card_recipes WHERE id = ?1", GroupQuery::Dish},
        // The product the vitamin contents were saved for.
        {{ListCodeVitaminQuantity}, "SELECT id_product_group FROM products WHERE id = ?1", GroupQuery::Dish},
        {{ListCodeStorage}, "SELECT idss FROM storage WHERE id = ?1", GroupQuery::Record},
        {{ListCodeDays}, "SELECT id FROM type_menu WHERE id = ?1", GroupQuery::Group},
        {{ListCodePortionMass}, "SELECT id_type_eating FROM sobblud WHERE idso = ?1", GroupQuery::Record},
        // The type of eaters of the norm the document editor saved.
        {{ListCodeNorms}, "SELECT id_type_eating FROM norms WHERE id = ?1", GroupQuery::Record},
        {{ListCodeSezon}, "SELECT id_product FROM sezon WHERE idsez = ?1", GroupQuery::Record},
    };
    for (const GroupQuery& q : queries) {
        if (!isOneOf(kind, q.kinds)) continue;
        const long long key = q.key == GroupQuery::Dish ? newRowDishId : q.key == GroupQuery::Record ? recordId : newRowGroupId;
        return wholeNumber(lookUp(QString::fromUtf8(q.sql), {key}));
    }
    return 0;
}

// The date from which a batch counts: for status 0 that of its receipt, otherwise its own rddate.
// A failed query is answered like a missing batch, with no date, whereas lookUp lets the error
// through.
std::optional<QDate> BatchPostingDate(long long batchId) {
    if (!database::Db || batchId == 0) return std::nullopt;
    try {
        dao::RecordsetPtr r = database::Db->openRecordset(
            QStringLiteral("SELECT iif(s.status = 0, r.rdate, s.rddate) FROM storage AS s LEFT JOIN receipt AS r "
                           "ON s.id_receipt = r.id WHERE s.id = ?1"),
            {batchId});
        if (r->eof()) return std::nullopt;
        const QDate d = dao::toDate(r->value(0));
        return d.isValid() ? d : QDate(1990, 1, 1);  // an undated opening batch counts from the start
    } catch (const dao::DaoError&) {
        return std::nullopt;
    }
}

void OpenEditorFor(frmSprav& w, QTreeWidget* list, long long currentRecordId, bool copy) {
    if (!ПроверкаСвязей(w)) return;
    if (Services().closeSharedRecordEditor) Services().closeSharedRecordEditor();
    if (Services().closeSharedDocumentEditor) Services().closeSharedDocumentEditor();
    const int kind = w.ListKind();
    const EditorHandOver values = PrepareHandOver(ReadEditorContext(w, currentRecordId, copy));
    HandOverToEditor(values);
    // A copied recipe line is the detail list's line.
    const long long recordId = values.CurrentRecordId.value_or(currentRecordId);
    const EditorHandOver& handed = HandedOverToEditor();
    if (isOneOf(kind, {ListCodeDishes, ListCodeTechCards})) {
        const CardResult card = OpenCardEditor(
            {.CardId = handed.CardId.value_or(0), .CardParentId = handed.CardParentId.value_or(0), .copy = copy});
        returnFromOwnEditor(w, card.CardParentId, card.CardId, true);
        return;
    }
    if (kind == ListCodeProducts) {
        const ProductResult product = OpenProductEditor({.ProductId = handed.ProductId.value_or(0),
                                                         .SelectedProductGroupId = handed.SelectedProductGroupId.value_or(0),
                                                         .copy = copy});
        returnFromOwnEditor(w, product.SelectedProductGroupId, product.ProductId, false);
        return;
    }
    if (kind == ListCodeMenuReqJournal) {
        // Edit and Copy alike open the stored requirement in its editor.
        const QVariant dayMenu = database::Db ? database::Db->scalar(QStringLiteral("SELECT id_day_menu FROM menutm WHERE idm = ?1"),
                                                                     {recordId})
                                              : QVariant();
        // Without a stored day menu nothing opens and the command ends without a message.
        if (!dayMenu.isNull()) OpenRequirement(dayMenu.toLongLong(), recordId);
        return;
    }
    // Has to be read before the editor opens, because saving may change the date and the old one
    // would then be lost for the reposting.
    const std::optional<QDate> datedBefore = kind == ListCodeStorage ? BatchPostingDate(recordId) : std::nullopt;
    const EditorAnswer answer = openRowEditor(w, kind, recordId, copy);
    refreshAfterEditor(w, list, answer, datedBefore);
}

}  // namespace listwindow
