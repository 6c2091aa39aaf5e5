#pragma once
// The events of the record editor's fields while the user edits: change marking, the choice
// groups of check boxes, the reshaping of a recipe line, the follow-ups of list fields and the
// activation of the dialog. Nothing here writes to the database.

class QWidget;

namespace recordeditor {

class frmSD1;
enum class FieldEvent;

// While it lives, what the program writes into fields counts as no change of the user's: the
// editor is loading; afterwards the loading state is as before.
class ProgramFill {
public:
    explicit ProgramFill(frmSD1& editor);
    ~ProgramFill();
    ProgramFill(const ProgramFill&) = delete;
    ProgramFill& operator=(const ProgramFill&) = delete;

private:
    frmSD1& editor_;
    bool wasLoading_;
};

// Every event of field index. While the editor is loading only the options of a meal's calorie
// share follow their choice; otherwise the event marks the dialog changed and runs the
// follow-ups of the field's kind and the list code.
void onFieldEvent(frmSD1& editor, int index, FieldEvent event);

// Installs the keyboard, focus and activation handling on the editor's controls and connects
// the help button. The constructor calls it once the fields are built.
void attachFieldEvents(frmSD1& editor);

// --- check boxes, second lists, dates, activation ---

void Ch1_Click(frmSD1& editor, int k);
void Cm2_Click(frmSD1& editor, int k);
void Cm2_Change(frmSD1& editor, int k);
void DT1_Change(frmSD1& editor, int k);
// The dialog became the active window: the focus goes to the field where input starts; a grid
// cell of all types of eaters keeps its shares.
void Form_Activate(frmSD1& editor);

// --- list fields ---

void Cm1_Click(frmSD1& editor, int index);
void Cm1_Change(frmSD1& editor, int index);
void Cm1_KeyDown(frmSD1& editor, int index, int keyCode, int shift);
// withTypedText: the typed text is first matched against the items (it is not when the box's own
// leaving has already done it).
void Cm1_LostFocus(frmSD1& editor, int index, bool withTypedText = true);

// The next search from the search dialog starts anew from the selected row.
void resetSearchState();

// --- recipe line (code 4) ---

// The recipe-line handling of a click on check box k: the exclusions between "Вариант",
// "Комментарий" and "Вложить блюдо", then ОснПродукт and Коммент.
void recipeCheckClick(frmSD1& editor, int k);
// Reshapes field 3 and the weights as a product, nested-dish or comment line.
void Коммент(frmSD1& editor);
// Enables and fills field 8, the line a variant or comment refers to.
void ОснПродукт(frmSD1& editor);

}  // namespace recordeditor
