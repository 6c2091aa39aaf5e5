// The reshaping of a recipe line (code 4) between a product, a nested dish and a comment, and the
// choice of the line a variant or comment refers to.

#include "recordeditor/events.h"

#include "recordeditor/fieldvalues.h"
#include "recordeditor/frmsd1.h"
#include "shell/combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace recordeditor {

namespace {

// Field indexes of the code 4 layout. applyShape uses them without a bounds check, so they must
// match the order of the layout's rows, and its caller must have tested the size.
constexpr int kDish = 1, kNested = 2, kItem = 3, kBrutto = 4, kNetto = 5, kVariant = 6, kComment = 7, kMainLine = 8;
// Combo codes for shell::FillCombo. kProducts and kDishes also go into the layout entry of field
// 3, where Коммент later reads what the list held.
constexpr int kProducts = 7, kDishes = 28, kMainLines = 23;

bool ticked(const frmSD1& editor, int k) { return editor.check(k) && editor.check(k)->isChecked(); }

void untick(frmSD1& editor, int k) {
    if (QCheckBox* b = editor.check(k)) b->setChecked(false);
}

void setLabel(frmSD1& editor, int i, const QString& caption) {
    if (i < int(editor.labels.size()) && editor.labels[i]) editor.labels[i]->setText(caption);
}

// One shape of field 3 and of the weights.
struct LineShape {
    const char* caption;
    const char* name;
    int list;  // -1: free text
    int bruttoRequired;
    int nettoRequired;
    int bruttoNumType;
};

constexpr LineShape kProductShape{"Продукт", "id_product", kProducts, Required, Required, DecimalNumber};
constexpr LineShape kNestedShape{"Вложенное блюдо", "id_product", kDishes, Optional, Required, PlainText};
constexpr LineShape kCommentShape{"Комментарий", "Comment", -1, Optional, Optional, PlainText};

// Changes the editor's layout together with the visible label, so column name, list code and
// requirements follow the shape on screen. The list code left here tells the next call of Коммент
// whether field 3 held products.
void applyShape(frmSD1& editor, const LineShape& shape) {
    const QString caption = QString::fromUtf8(shape.caption);
    setLabel(editor, kItem, caption);
    FieldLayout& l = editor.layout;
    l[kItem].caption = caption;
    l[kItem].name = QString::fromUtf8(shape.name);
    l[kItem].list = shape.list;
    l[kBrutto].required = shape.bruttoRequired;
    l[kNetto].required = shape.nettoRequired;
    l[kBrutto].numType = shape.bruttoNumType;
}

// Refills field 3 by the program: nothing of it counts as the user's choice.
void refillItems(frmSD1& editor, QComboBox* b, int comboCode) {
    const ProgramFill fill(editor);
    shell::FillCombo(b, comboCode, editor.narrowing());
    editor.clearChoice(kItem);
    b->setEditText(QString());
}

}  // namespace

// The exclusions come first because ОснПродукт reads the boxes themselves. The two flags are set
// before Коммент, which reads only the flags. Ticking "Комментарий" on a nested variant line
// clears both other boxes, while ticking "Вариант" leaves "Вложить блюдо" as it is.
void recipeCheckClick(frmSD1& editor, int k) {
    if (k == kVariant && ticked(editor, kVariant)) untick(editor, kComment);
    if (k == kComment && ticked(editor, kComment)) {
        untick(editor, kVariant);
        untick(editor, kNested);
    }
    if (k == kNested && ticked(editor, kNested)) untick(editor, kComment);
    ОснПродукт(editor);
    editor.IsNestedDishLine = ticked(editor, kNested);
    editor.IsCommentLine = ticked(editor, kComment);
    Коммент(editor);
}

// The comment flag is tested before the nested-dish flag, so it wins if both are set. A layout of
// fewer than nine fields is left alone, since field 8 would not exist.
void Коммент(frmSD1& editor) {
    QComboBox* item = editor.combo(kItem);
    if (!item || editor.layout.size() <= kMainLine) return;
    if (editor.IsCommentLine) {
        setLabel(editor, kMainLine, QStringLiteral("Комментарий к"));
        // The typed text is taken before clear() and put back after it, so what was in the box
        // becomes the start of the comment.
        const QString kept = item->currentText();
        {
            const ProgramFill fill(editor);
            item->clear();
            item->setEditText(kept);
        }
        applyShape(editor, kCommentShape);
        return;
    }
    if (editor.IsNestedDishLine) {
        refillItems(editor, item, kDishes);
        applyShape(editor, kNestedShape);
        return;
    }
    // A product chosen before stays chosen; an id of a dish or a comment names no product.
    const bool heldProducts = editor.layout[kItem].list == kProducts;
    // Must be read before refillItems clears the choice and before applyShape overwrites the list
    // code. The value -100 means that there is nothing to restore.
    const long long noted = heldProducts && item->currentIndex() >= 0 ? editor.chosenId(kItem) : -100;
    refillItems(editor, item, kProducts);
    if (noted != -100) {
        const ProgramFill fill(editor);
        editor.selectId(kItem, noted);
    }
    applyShape(editor, kProductShape);
}

void ОснПродукт(frmSD1& editor) {
    QComboBox* main = editor.combo(kMainLine);
    if (!main) return;
    const bool enabled = ticked(editor, kVariant) || ticked(editor, kComment);
    // A locked row keeps the field disabled even when a variant or comment needs it.
    main->setEnabled(enabled && !editor.RowLocked);
    if (!enabled) {
        {
            const ProgramFill fill(editor);
            editor.clearChoice(kMainLine);
            main->setEditText(QString());
        }
        editor.layout[kMainLine].required = Optional;
        return;
    }
    // Noted before narrowing() is called for the fill below; without a chosen dish the earlier
    // NewRowDishId stays.
    if (editor.combo(kDish) && editor.combo(kDish)->currentIndex() >= 0) editor.NewRowDishId = editor.chosenId(kDish);
    // Filled only while nothing is chosen, so a line picked earlier survives further clicks on the
    // check boxes.
    if (main->currentIndex() < 0) {
        const ProgramFill fill(editor);
        shell::FillCombo(main, kMainLines, editor.narrowing());
        editor.clearChoice(kMainLine);
    }
    QStringList texts;
    for (int k = 0; k < main->count(); ++k) texts << main->itemText(k);
    numberEqualNames(texts);
    // setItemText changes only the shown text; the row ids in the item data and the current choice
    // stay.
    for (int k = 0; k < main->count(); ++k) main->setItemText(k, texts[k]);
    editor.layout[kMainLine].required = Required;
}

}  // namespace recordeditor
