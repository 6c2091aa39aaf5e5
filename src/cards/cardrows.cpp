// The card editor's commands on its rows: the tool bar, the context menu and the keys of the two
// lists add, open, copy and delete ingredient and output rows through the record editor, and the
// memo fields open their own dialog.
#include "cards/editorsupport.h"
#include "cards/frmedittech.h"
#include "cards/frmsprav2.h"
#include "cards/rowdeletion.h"
#include "calc/recalc.h"
#include "database/access.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "recordeditor/followups.h"
#include "recordeditor/openeditor.h"
#include "shell/listcodes.h"
#include "shell/startupsettings.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace cards {

namespace {

constexpr int kNumberField = 2, kCostField = 8;

const QString kUnsavedForDelete = QStringLiteral("Карта не сохранена, сохраните карту и повторите действие удаления.");
const QString kSaveFirst = QStringLiteral("Необходимо сохранить карту.");
const QString kUnsavedData = QStringLiteral("Есть несохраненные данные, необходимо сохранить карту.");
const QString kFillFirst = QStringLiteral("Необходимо сначала заполнить поля для технологической карты.");
const QString kCardBeforeIngredients = QStringLiteral(
    "Сначала заполните данные о технологической карте, после чего можно будет вводить ингредиенты.");
const QString kNothingToCopy = QStringLiteral("Нет строк для копирования!");

int box(const QString& text, int style) { return ui::msgBox(text, style, ui::appTitle()); }

// The column of a list whose caption is caption, -1 when none.
int columnOf(const QTreeWidget* list, const QString& caption) {
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->headerItem()->text(c) == caption) return c;
    return -1;
}

// The id stands in the last column. Rows taken from a nested card and the headings of the output
// list leave it empty, so the commands find no id there. The item must already belong to a tree,
// which supplies the column count.
QString idText(const QTreeWidgetItem* item) { return item->text(item->treeWidget()->columnCount() - 1); }

// The selected row's id as a whole number; 0 when no row is selected or the text is no number.
long long selectedRowId(const QTreeWidget* list) {
    // Qt can keep a current item that is not selected, so both are tested.
    const QTreeWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) return 0;
    bool ok = false;
    const long long id = idText(item).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

// The id a list row begins with, 0 for an empty column.
long long leadingId(const QTreeWidgetItem* item) { return qint64(dao::val(QStringLiteral("0") + idText(item))); }

}  // namespace

// QWidget::focusWidget gives the child of this window that last took the focus, so the answer does
// not depend on the window being active. Null means that neither list has it.
QTreeWidget* FrmSprav2::focusedList() const {
    QWidget* focus = focusWidget();
    return focus == Спр2 ? Спр2 : focus == Спр3 ? Спр3 : nullptr;
}

void FrmSprav2::Toolbar1_ButtonClick(const QString& key) {
    // Outside the ingredient list the commands on a row act on the output list.
    QTreeWidget* list = focusedList() == Спр2 ? Спр2 : Спр3;
    if (key == QLatin1String("keyMemo")) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(focusWidget());
            memo && std::find(mainControls_.begin(), mainControls_.end(), memo) != mainControls_.end())
            editMemo(memo);
    } else if (key == QLatin1String("keyAdd")) {
        // Ignores list: AddRow asks focusedList itself and opens nothing when neither list has the
        // focus, while the commands below fall back to Спр3.
        AddRow();
    } else if (key == QLatin1String("keyEdit")) {
        EditRow(list);
    } else if (key == QLatin1String("keyCopy")) {
        CopyRow(list);
    } else if (key == QLatin1String("keyDel")) {
        // Starts only from a selected current row with an id above 0, so not from a heading or a
        // nested card's row; DeleteRows then takes in the other selected rows too.
        if (QTreeWidgetItem* item = list->currentItem(); item && item->isSelected() && leadingId(item) > 0) DeleteRows(list);
    }
}

bool FrmSprav2::ListKeyCommand(int key, Qt::KeyboardModifiers modifiers, int listIndex) {
    if (modifiers != Qt::NoModifier) return false;
    QTreeWidget* list = listIndex == 1 ? Спр2 : Спр3;
    switch (key) {
    case Qt::Key_Insert:
        AddRow();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditRow(list);
        return true;
    case Qt::Key_F9:
        CopyRow(list);
        return true;
    case Qt::Key_Delete:
        DeleteRows(list);
        return true;
    case Qt::Key_Escape:
        focusIfPossible(this, list == Спр2 ? Спр3 : Спр2);
        return true;
    default:
        return false;
    }
}

// Guards the row commands, which need a stored card for their rows to belong to. A title ending in
// * means unsaved changes: they are saved at once through Ok_Click, and adding, editing or copying
// then goes on. Without the *, a new card or an unstored copy is refused and the user is sent to
// the number field.
bool FrmSprav2::CheckCardSaved(bool deletion) {
    const bool neverStored = EditCardId == 0 || CardCopyMode;
    if (windowTitle().endsWith(QLatin1Char('*'))) {
        box(neverStored ? (deletion ? kUnsavedForDelete : kSaveFirst) : kUnsavedData, ui::OkOnly | ui::Information);
        // Cleared first so that a value left from an earlier save cannot pass for this one; the
        // command goes on only if the flag is set again during Ok_Click.
        CardSaveCompleted = false;
        Ok_Click();
        if (!CardSaveCompleted) return false;
        // The copy is now stored, so later calls must not take it for an unstored card.
        CardCopyMode = false;
        // A deletion is repeated by the user on the card now stored.
        return !deletion;
    }
    if (neverStored) {
        box(kFillFirst, ui::OkOnly | ui::Exclamation);
        focusIfPossible(this, mainControl(kNumberField));
        return false;
    }
    return true;
}

void FrmSprav2::AddRow() {
    if (!CheckCardSaved(false)) return;
    if (QTreeWidget* list = focusedList()) OpenRowEditor(list, 0, false);
}

void FrmSprav2::EditRow(QTreeWidget* list) {
    if (!CheckCardSaved(false)) return;
    const long long row = list->topLevelItemCount() > 0 ? selectedRowId(list) : 0;
    if (row <= 0) return;
    OpenRowEditor(list, row, false);
}

void FrmSprav2::CopyRow(QTreeWidget* list) {
    if (!CheckCardSaved(false)) return;
    if (list == Спр2 && EditCardId == 0) {
        box(kCardBeforeIngredients, ui::OkOnly | ui::Exclamation);
        return;
    }
    if (list->topLevelItemCount() == 0) {
        box(kNothingToCopy, ui::OkOnly | ui::Exclamation);
        return;
    }
    const long long row = selectedRowId(list);
    if (row <= 0) return;
    OpenRowEditor(list, row, true);
}

// A rowId of 0 adds a row; another id is edited or, with copy set, serves as the source of a new
// row. The result is not tested for a cancelled edit: composition, cost and list are shown afresh
// either way.
void FrmSprav2::OpenRowEditor(QTreeWidget* list, long long rowId, bool copy) {
    const bool ingredients = list == Спр2;
    if (listwindow::Services().closeSharedRecordEditor) listwindow::Services().closeSharedRecordEditor();
    recordeditor::EditorRequest request{.listCode = ingredients ? shell::ListCodeRecipes : shell::ListCodeOutputs,
                                        .recordId = rowId,
                                        .copy = copy};
    request.CardRowEdit = true;
    if (ingredients) request.NewRowDishId = EditCardId;
    if (!ingredients) request.NewRowOwnerId = request.SavedRowId = EditCardId;
    LastEditedRowId = recordeditor::OpenRecordEditor(request, this).recordId;
    showStoredComposition();
    // The record editor may have recalculated the cost: the box shows the stored one, which is
    // no change of the card.
    if (QLineEdit* cost = Text1(kCostField)) {
        const QString stored = dao::valueText(
            database::Db->scalar(QStringLiteral("SELECT cost FROM card_recipes WHERE id=?1"), {EditCardId}));
        // CardLoading is up only around this update, and the tag takes the same text as the box so
        // that the two agree.
        CardLoading = true;
        cost->setText(stored);
        mainTags_[size_t(kCostField)] = stored;
        CardLoading = false;
    }
    EditorListCode = shell::ListCodeTechCard;
    if (ingredients) FillIngredientList();
    else FillOutputList();
    // Selected by id and only after the refill, since a new or changed row may stand at another
    // position.
    selectRowById(list, LastEditedRowId);
    LastEditInIngredients = ingredients;
}

// Collects the selected rows, asks, lets planRowDeletion settle which ids go, deletes those and
// refreshes the window. As CheckCardSaved(true) returns false even after a successful save, a card
// with unsaved changes needs the command given twice.
void FrmSprav2::DeleteRows(QTreeWidget* list) {
    if (!CheckCardSaved(true)) return;
    const int count = list->topLevelItemCount();
    if (count == 0) return;
    const bool ingredients = list == Спр2;
    const int nameColumn = columnOf(list, ingredients ? QStringLiteral("Ингредиент") : QStringLiteral("Тип довольствующихся"));
    std::vector<SelectedRow> rows;
    int firstSelected = -1;
    for (int r = 0; r < count; ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        if (!item->isSelected()) continue;
        if (firstSelected < 0) firstSelected = r;
        rows.push_back({leadingId(item), nameColumn >= 0 ? item->text(nameColumn) : QString()});
    }
    // No is the default button, so a stray Enter deletes nothing.
    if (box(deletionQuestion(int(rows.size())), ui::YesNo | ui::Exclamation | ui::DefaultButton2) != ui::Yes) {
        list->setFocus();
        return;
    }
    ui::setStatusText(QStringLiteral("Идет удаление строк..."));
    MarkChanged();
    const DeletionPlan plan = planRowDeletion(*database::Db, EditCardId, ingredients, rows, box);
    if (plan.cancelled) return;
    int deleted = 0;
    try {
        // An empty plan leaves deleted at 0, which also skips the recalculation and the refill
        // below.
        if (!plan.ids.empty()) deleted = deleteCardRows(*database::Db, ingredients, plan.ids);
    } catch (const dao::DaoError&) {
        // Without this the status line would still say that the deletion is running; the error
        // itself goes on to the caller.
        ui::setStatusText(QStringLiteral("Удалено строк: 0"));
        throw;
    }
    list->setFocus();
    if (deleted > 0) {
        if (ingredients) {
            const QString name = database::Db->scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id=?1"), {EditCardId}).toString();
            // Runs before the panels and the list are rebuilt, so that they are filled after the
            // recalculation. Deleting outputs only refills their list.
            calc::RecipeChanged(*database::Db, name, EditCardId, shell::settings().RoundDigits);
            BuildCompositionFields(true);
            BuildLossFields(true);
            FillIngredientList();
        } else {
            FillOutputList();
        }
        // The deleted ids are gone, so the position is used instead: if rows 3 and 4 of a five-row
        // output list go and three remain, min(3, 2) selects row 2, the new last one.
        selectRowAt(list, std::min(firstSelected, list->topLevelItemCount() - 1));
    }
    ui::setStatusText(QStringLiteral("Удалено строк: ") + QString::number(deleted));
}

// The cast gives null for a field that is not a memo, so a double click there does nothing.
void FrmSprav2::Text2_DblClick(int index) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(mainControl(index))) editMemo(memo);
}

void FrmSprav2::editMemo(QPlainTextEdit* memo) {
    // The text goes back through the field's change handling, which marks a real change.
    if (const std::optional<QString> text = EditMemoText(memo->toPlainText(), this)) memo->setPlainText(*text);
}

}  // namespace cards
