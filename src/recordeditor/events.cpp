/*
 * Turns events of the editor's fields into their consequences: marking the record as changed,
 * filling dependent fields and refilling lists. onFieldEvent picks a handler by the kind of field,
 * and list events end in runFollowUps, which walks the table kFollowUps for the list code, field
 * and event. The order of its rows matters, as one row may leave a result for a later one. The
 * editor carries the shared state: EditorLoading silences most handlers while a program fills
 * fields, and ProgramFill sets it for a scope. For the search dialog the list handlers bypass all
 * this and at most reset the search state.
 */
#include "recordeditor/events.h"

#include "calc/common.h"
#include "database/access.h"
#include "database/menutype.h"
#include "listwindow/services.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/keys.h"
#include "recordeditor/lookups.h"
#include "recordeditor/numberentry.h"
#include "shell/combo.h"
#include "shell/combotypeahead.h"
#include "shell/listcodes.h"
#include "listwindow/search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>

namespace recordeditor {

namespace {

// A copy counts as new whatever its RecordId is.
bool isNewOrCopy(const frmSD1& editor) { return editor.RecordId == 0 || editor.request.copy; }

// Does nothing when the field is missing, disabled, hidden or takes no focus, so callers may name
// a field that the current layout does not show.
void focusField(frmSD1& editor, int i) {
    if (QWidget* w = FieldControl(editor, i); w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus(Qt::OtherFocusReason);
}

// Check boxes that act as one choice: ticking one clears the others of its group.
struct ChoiceGroup {
    // List codes of the editors in which the group applies.
    std::initializer_list<int> codes;
    std::initializer_list<int> boxes;
};

// On code 39 ticking box 1 clears 2 and 3 but leaves 5 and 6 alone; on code 58 only the first
// group exists.
const ChoiceGroup kChoiceGroups[] = {
    {{39, 58}, {1, 2, 3}},  // what is printed
    {{39}, {5, 6}},         // per 100 g of output or per outputs of the types of eaters
};

void applyChoiceGroups(frmSD1& editor, int k) {
    QCheckBox* box = editor.check(k);
    // Clearing a box does nothing to its group, so all of them may end up empty. It also ends the
    // chain should clearing the others below lead back here.
    if (!box || !box->isChecked()) return;
    for (const ChoiceGroup& g : kChoiceGroups) {
        if (std::find(g.codes.begin(), g.codes.end(), editor.EditorListCode) == g.codes.end()) continue;
        if (std::find(g.boxes.begin(), g.boxes.end(), k) == g.boxes.end()) continue;
        for (int other : g.boxes)
            if (other != k)
                if (QCheckBox* b = editor.check(other)) b->setChecked(false);
    }
}

// --- the follow-ups of list fields, as a table ---

// Events of a list field as bits.
enum : unsigned { OnClick = 1, OnChange = 2, OnKeyDown = 4, OnLostFocus = 8, OnAll = 15 };

// An event without a bit, such as GotFocus, gives 0 and so matches no row of the table.
unsigned eventBit(FieldEvent e) {
    switch (e) {
    case FieldEvent::Click: return OnClick;
    case FieldEvent::Change: return OnChange;
    case FieldEvent::KeyDown: return OnKeyDown;
    case FieldEvent::LostFocus: return OnLostFocus;
    default: return 0;
    }
}

// One run of the follow-ups of a list event.
struct FollowUpRun {
    // One object is handed to every matching row, which is how a row passes a result to a later
    // one.
    frmSD1& editor;
    int field;
    FieldEvent event;
    // Set by menuTypeStatus and read by setDishCategoryOnNewStatus in the same run; each new event
    // starts again from false.
    bool newMenuTypeStatus = false;  // the menu type chosen has another grouping
};

using FollowUpFn = void (*)(FollowUpRun&);

struct FollowUp {
    // The editors this row applies to, by list code.
    std::initializer_list<int> codes;
    int field;  // -1: whichever list field changed
    FollowUpFn run;
    // Event bits joined with "|"; the row runs when the bit of the event is among them.
    unsigned on;
};

// The dish of a recipe line reshapes the line for that dish.
void recipeLineDish(FollowUpRun& r) {
    // The three values are taken from the fields before the two calls below, so these find the
    // editor's state already matching the new dish. A box that the layout lacks counts as not
    // ticked.
    frmSD1& e = r.editor;
    e.NewRowDishId = e.chosenId(1);
    e.IsNestedDishLine = e.check(2) && e.check(2)->isChecked();
    e.IsCommentLine = e.check(7) && e.check(7)->isChecked();
    ОснПродукт(e);
    Коммент(e);
}

// The category (or meal) of a menu line: choosing the one in hand again drops the filter.
void categoryToggle(FollowUpRun& r) {
    // With 5 in hand, choosing 7 gives 7, while choosing 5 gives -1 and choosing 5 once more gives
    // 5. refillPlanDishes acts only on a value above 0.
    const long long chosen = r.editor.chosenId(r.editor.EditorListCode == shell::ListCodePlanMenu ? 2 : 0);
    r.editor.DishListCategoryId = r.editor.DishListCategoryId != chosen ? chosen : -1;
}

// The grouping of the menu type chosen in a plan-menu line.
void menuTypeStatus(FollowUpRun& r) {
    frmSD1& e = r.editor;
    const QVariant status = database::GetFieldValue(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"),
                                                    QStringLiteral("status"), {e.chosenId(0)});
    // A menu type without a status leaves the grouping in hand as it is.
    if (status.isNull() || status.toString().isEmpty()) return;
    const int s = int(dao::val(status.toString()));
    if (s != e.DayMenuTypeStatus) {
        // Stored at once, since the rows that run after this one ask for the grouping through the
        // editor.
        e.DayMenuTypeStatus = s;
        r.newMenuTypeStatus = true;
    } else if (r.event == FieldEvent::Click && r.field == 0) {
        // The same grouping: only the days follow the menu type.
        if (QComboBox* days = e.combo(1)) {
            // Filling the list and clearing its choice would otherwise arrive as changes by the
            // user, marking the record and running the follow-ups again.
            const ProgramFill fill(e);
            shell::FillCombo(days, 13, false, e.chosenId(0));
            e.clearChoice(1);
        }
    }
}

void setDishCategoryOnNewStatus(FollowUpRun& r) {
    // Relies on the row of menuTypeStatus standing before this one in the table.
    if (r.newMenuTypeStatus) SetDishCategory(r.editor);
}
void refillPlanDishes(FollowUpRun& r) {
    // A menu grouped by meals needs no refill, as its group field holds a meal and not a category
    // of dishes.
    if (r.editor.DishListCategoryId > 0 && !database::MenuTypeGroupsByMeal(r.editor.DayMenuTypeStatus)) RefillDishList(r.editor);
}
void refillDayMenuDishes(FollowUpRun& r) {
    if (!database::MenuTypeGroupsByMeal(r.editor.DayMenuTypeStatus)) RefillDishList(r.editor);
}
// This and the next four only give functions that take an editor the signature the table needs.
void batchUnit(FollowUpRun& r) { ShowBatchUnit(r.editor); }
void batchStore(FollowUpRun& r) { ShowBatchStore(r.editor); }
void productUnit(FollowUpRun& r) { SelectProductUnit(r.editor); }
void sellByDate(FollowUpRun& r) { NoteSellByProduct(r.editor); }
void eaterCount(FollowUpRun& r) { LoadEaterCount(r.editor); }

// Which follow-ups run for which list code, field and event, in the order they run.
const FollowUp kFollowUps[] = {
    {{22, 25}, -1, batchUnit, OnAll},
    {{22, 25}, -1, batchStore, OnClick},
    {{4}, 1, recipeLineDish, OnClick | OnChange},
    {{6, 11}, -1, categoryToggle, OnClick | OnChange | OnKeyDown},
    {{6}, -1, menuTypeStatus, OnAll},
    {{6}, 0, setDishCategoryOnNewStatus, OnAll},
    {{6}, 2, refillPlanDishes, OnAll},
    {{11}, 0, refillDayMenuDishes, OnClick | OnChange | OnKeyDown},
    {{24, 28}, 0, productUnit, OnAll},
    {{24}, 0, sellByDate, OnLostFocus},
    {{19}, 0, sellByDate, OnLostFocus},
    {{11}, 2, eaterCount, OnAll},
};

// Runs every matching row and does not stop at the first. A click in field 0 on code 6 runs
// categoryToggle, menuTypeStatus and setDishCategoryOnNewStatus in that order, while
// refillPlanDishes waits for field 2.
void runFollowUps(frmSD1& editor, int field, FieldEvent event) {
    FollowUpRun run{editor, field, event};
    for (const FollowUp& f : kFollowUps) {
        // The cheap tests of event and field come first; -1 lets every list field through.
        if (!(f.on & eventBit(event)) || (f.field != -1 && f.field != field)) continue;
        if (std::find(f.codes.begin(), f.codes.end(), editor.EditorListCode) == f.codes.end()) continue;
        f.run(run);
    }
}

// What a choice in a list fills at once, before anything else of the click.
void fillOnChoice(frmSD1& editor, int index) {
    const int code = editor.EditorListCode;
    if (code == shell::ListCodeRoomJur && index == 1) {
        const QVariant brand = database::GetFieldValue(QStringLiteral("SELECT Marka FROM OBORUDOV WHERE idObor = ?1"),
                                                       QStringLiteral("Marka"), {editor.chosenId(1)});
        // Equipment without a brand empties the box, so the brand of the previous choice does not
        // linger.
        if (QLineEdit* e = editor.text(2)) e->setText(brand.toString());
    }
    if ((code == shell::ListCodeReceipt || code == shell::ListCodeOrders) && index == 0) {
        // The planned price of the product; "0" when it has none.
        const QVariant price = database::GetFieldValue(QStringLiteral("SELECT plpris FROM products WHERE id = ?1"),
                                                       QStringLiteral("plpris"), {editor.chosenId(0)});
        // Each click on the product writes the planned price anew, over a price typed before.
        if (QLineEdit* e = editor.text(3))
            e->setText(price.isNull() || price.toString().isEmpty() ? QStringLiteral("0")
                                                                    : calc::numberText(calc::num(price)));
    }
}

void textEvent(frmSD1& editor, int index, FieldEvent event) {
    switch (event) {
    case FieldEvent::Change:
        // Typing the loaded value back does not mark the record, but it does not take an earlier
        // mark away either.
        if (editor.valueDiffersFromTag(index)) editor.MarkChanged();
        break;
    case FieldEvent::GotFocus: Text_GotFocus(editor, index); break;
    case FieldEvent::LostFocus:
        // Other kinds of field reach this function through the default branch of onFieldEvent, so
        // the kind is tested again.
        if (editor.layout[index].kind == KindText) Text1_LostFocus(editor, index);
        break;
    default: break;
    }
}

// A key press is not passed on from here; Cm1_KeyDown runs the follow-ups for it. Leaving the
// field is passed on with false, so the typed text is not matched to a row on this path.
void listEvent(frmSD1& editor, int index, FieldEvent event) {
    switch (event) {
    case FieldEvent::Click: Cm1_Click(editor, index); break;
    case FieldEvent::Change: Cm1_Change(editor, index); break;
    case FieldEvent::LostFocus: Cm1_LostFocus(editor, index, false); break;
    default: break;
    }
}

}  // namespace

// The previous value is read before the flag is set. With one guard inside another, the inner one
// therefore puts back true, and the editor stays silent until the outer one ends.
ProgramFill::ProgramFill(frmSD1& editor) : editor_(editor), wasLoading_(editor.EditorLoading) {
    editor.EditorLoading = true;
}
// Restoring in the destructor covers an early return or an exception during the fill as well.
ProgramFill::~ProgramFill() { editor_.EditorLoading = wasLoading_; }

// The state belongs to the search cycle of the list window, not to the editor, so it outlives this
// dialog's fields. ListSelId is taken from ListSelIndex; the others get fixed values.
void resetSearchState() {
    listwindow::SearchCycle& c = listwindow::searchCycle();
    c.ListSyncFlag3 = -1;
    c.ListSelId = c.ListSelIndex;
    c.ListSyncFlag = false;
    c.ListSelChanged = 0;
    c.ListSyncFlag2 = true;
}

void onFieldEvent(frmSD1& editor, int index, FieldEvent event) {
    const int kind = editor.layout[index].kind;
    // The options of a meal's calorie share follow their choice also while the dialog is filled.
    if (kind == KindOption && event == FieldEvent::Click) {
        QRadioButton* o = editor.option(index);
        // Only the option that is now ticked acts, so the one that loses the choice cannot apply
        // the opposite setting.
        if (editor.EditorListCode != shell::ListCodeRaspsCall || !o || !o->isChecked()) return;
        // True when the ticked option is the one captioned "Интервал", false for any other.
        editor.applyExactOrInterval(index == editor.FieldIndexByCaption(QStringLiteral("Интервал")));
        if (!editor.EditorLoading) editor.MarkChanged();
        return;
    }
    // Stands after the branch for options on purpose: every other kind of field ignores events
    // while the dialog is filled.
    if (editor.EditorLoading) return;
    switch (kind) {
    case KindCombo: listEvent(editor, index, event); break;
    case KindTextList:
        if (event == FieldEvent::Click) Cm2_Click(editor, index);
        if (event == FieldEvent::Change) Cm2_Change(editor, index);
        break;
    case KindCheck:
        if (event == FieldEvent::Click) Ch1_Click(editor, index);
        break;
    case KindDate:
    case KindTime:
        if (event == FieldEvent::Change) DT1_Change(editor, index);
        break;
    default: textEvent(editor, index, event);
    }
}

// --- check boxes, second lists, dates ---

void Ch1_Click(frmSD1& editor, int k) {
    // Tested again because the handler can also be called directly, without onFieldEvent.
    if (editor.EditorLoading) return;
    if (editor.valueDiffersFromTag(k)) editor.MarkChanged();
    // The group is settled before the recipe handling below, which then finds the boxes in their
    // final state.
    applyChoiceGroups(editor, k);
    if (editor.EditorListCode == shell::ListCodeRecipes) recipeCheckClick(editor, k);
    if (editor.EditorListCode == shell::ListCodeSearch) resetSearchState();
}

void Cm2_Click(frmSD1& editor, int k) {
    // Choosing the loaded text again is no change, unlike in Cm2_Change, where typing counts
    // whatever the text.
    if (!editor.EditorLoading && editor.fieldText(k) != editor.tags[k]) editor.MarkChanged();
}

void Cm2_Change(frmSD1& editor, int) {
    if (!editor.EditorLoading) editor.MarkChanged();
}

void DT1_Change(frmSD1& editor, int k) {
    if (editor.EditorLoading) return;
    if (editor.valueDiffersFromTag(k)) editor.MarkChanged();
    // Only a new stock line gets its sell-by date worked out from field 7; on a stored one a new
    // date leaves it alone.
    if (editor.EditorListCode == shell::ListCodeStorage && k == 7 && editor.RecordId == 0) CalcSellByDate(editor);
}

void Form_Activate(frmSD1& editor) {
    switch (editor.EditorListCode) {
    case shell::ListCodeSearch:
        // The search dialog edits no record, so it must not start out as changed.
        editor.EditorChanged = false;
        focusField(editor, 0);
        break;
    case shell::ListCodePlanMenu: focusField(editor, 3); break;
    case shell::ListCodeRecipes:
        // A new or copied line starts at field 3; a stored one at field 5 for a nested dish or a
        // comment, and at field 4 for a plain product.
        focusField(editor, isNewOrCopy(editor) ? 3 : (editor.IsNestedDishLine || editor.IsCommentLine) ? 5 : 4);
        break;
    case shell::ListCodeVitaminQuantity: focusField(editor, isNewOrCopy(editor) ? 1 : 2); break;
    case shell::ListCodeMenuReqProductCell:
        if (editor.request.grid.eaterTypeId == 0) keepCellShares(editor);
        break;
    case shell::ListCodeDayMenu:
        // A new line keeps the focus where it is; a stored one goes to the number of eaters.
        if (editor.RecordId > 0) focusField(editor, 3);
        break;
    default: break;
    }
}

// --- list fields ---

void Cm1_Click(frmSD1& editor, int index) {
    // Comes before the loading test, so a direct call resets the search even during a fill.
    if (editor.EditorListCode == shell::ListCodeSearch) return resetSearchState();
    if (editor.EditorLoading) return;
    // Dependent boxes are filled first, so the follow-ups already find the new price or brand.
    fillOnChoice(editor, index);
    if (editor.valueDiffersFromTag(index)) editor.MarkChanged();
    runFollowUps(editor, index, FieldEvent::Click);
}

void Cm1_Change(frmSD1& editor, int index) {
    if (editor.EditorListCode == shell::ListCodeSearch) return resetSearchState();
    if (editor.EditorLoading) return;
    // Typing into a list counts as a change even when the text ends as it was.
    editor.MarkChanged();
    // Runs after the mark, so the record counts as changed whatever the follow-ups do.
    runFollowUps(editor, index, FieldEvent::Change);
}

// Backspace itself goes to the completion that the list carries (shell::ComboKeyDown).
void Cm1_KeyDown(frmSD1& editor, int index, int, int) {
    // A key press alone does not mark the record; the change of text it causes does that through
    // Cm1_Change.
    if (editor.EditorListCode == shell::ListCodeSearch) return resetSearchState();
    runFollowUps(editor, index, FieldEvent::KeyDown);
}

void Cm1_LostFocus(frmSD1& editor, int index, bool withTypedText) {
    if (editor.EditorListCode == shell::ListCodeSearch) return;
    if (editor.EditorListCode == shell::ListCodeRoomJur && index == 1) fillOnChoice(editor, index);
    // Has to come before the follow-ups, as they read the chosen row and not the typed text. A
    // comment line keeps its text as typed.
    if (withTypedText && !editor.IsCommentLine) shell::ComboSelectText(editor.combo(index), 0);
    runFollowUps(editor, index, FieldEvent::LostFocus);
}

}  // namespace recordeditor
