#include "recordeditor/lookups.h"

#include "calc/common.h"
#include "database/access.h"
#include "database/menutype.h"
#include "platform/ui/messages.h"
#include "recordeditor/events.h"
#include "recordeditor/frmsd1.h"
#include "shell/combo.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace recordeditor {

namespace {

// Selects in the unit list the item of unit and keeps it as the list's tag; false when the list
// has no such item.
bool selectUnit(frmSD1& editor, const QVariant& unit) {
    if (unit.isNull() || !unit.isValid()) return false;
    return editor.selectId(1, qint64(calc::num(unit))) >= 0;
}

// The first value of a query; found is false when it gives no row. A query that fails throws, so
// that the field event's guard shows what failed instead of treating it as no row.
QVariant firstValue(const QString& sql, const QVariantList& params, bool* found) {
    dao::RecordsetPtr rs = database::Db->openRecordset(sql, params);
    *found = !rs->eof();
    return *found ? rs->value(0) : QVariant();
}

// Shows in text field i the first value of a query about the chosen batch; leaves it without one.
void showBatchValue(frmSD1& editor, int i, const QString& sql) {
    bool found = false;
    const QVariant v = firstValue(sql, {editor.chosenId(0)}, &found);
    if (QLineEdit* e = editor.text(i); e && found) e->setText(v.toString());
}

// Refills list i, cleared first, with a combo code; the program's own filling marks nothing.
void refill(frmSD1& editor, int i, int comboCode, qint64 filterId = 0) {
    QComboBox* b = editor.combo(i);
    if (!b) return;
    const ProgramFill fill(editor);
    shell::FillCombo(b, comboCode, false, filterId, false, 0, {}, editor.narrowing());
    editor.clearChoice(i);
    b->setEditText(QString());
}

}  // namespace

void SelectProductUnit(frmSD1& editor) {
    const long long product = editor.chosenId(0);
    if (product <= 0) return;
    bool found = false;
    const QVariant newest = firstValue(
        QStringLiteral("SELECT id_ed_izmer FROM storage WHERE id_product = ?1 ORDER BY id DESC"), {product}, &found);
    // A product received before takes the unit of its newest batch; the card's unit is tried only
    // for a product never received.
    if (found) {
        selectUnit(editor, newest);
        return;
    }
    const QVariant own = firstValue(QStringLiteral("SELECT id_ed_izmer FROM products WHERE id = ?1"), {product}, &found);
    if (found) selectUnit(editor, own);
}

void CalcSellByDate(frmSD1& editor) {
    const int code = editor.EditorListCode;
    if (code != shell::ListCodeStorage && code != shell::ListCodeReceipt) return;
    const QString product = editor.fieldText(0);
    if (!product.isEmpty()) {
        if (product == editor.SellByProductText) return;
        editor.SellByProductText = product;
        const int answer = ui::msgBox(
            QStringLiteral("Пересчитать дату реализации с учетом даты поставки и сроком хранения? "
                           "\"Да\" - пересчитать, \"Нет\" - оставить прежней."),
            ui::YesNo | ui::Question, ui::appTitle());
        if (answer != ui::Yes) return;
    }
    editor.computeSellByDate();
}

void NoteSellByProduct(frmSD1& editor) {
    const int code = editor.EditorListCode;
    if (code != shell::ListCodeStorage && code != shell::ListCodeReceipt) return;
    const QString product = editor.fieldText(0);
    editor.sellByQuestionPending = !product.isEmpty() && product != editor.SellByProductText;
    if (product.isEmpty()) editor.computeSellByDate();
}

void AskPendingSellByQuestion(frmSD1& editor) {
    if (!std::exchange(editor.sellByQuestionPending, false)) return;
    CalcSellByDate(editor);
}

void LoadEaterCount(frmSD1& editor) { editor.LoadEaterCount(); }

void RefillDishList(frmSD1& editor) {
    const int code = editor.EditorListCode;
    const int c = code == shell::ListCodePlanMenu ? 2 : 0;
    const int d = code == shell::ListCodePlanMenu ? 3 : 1;
    QComboBox* category = editor.combo(c);
    if (!category) return;
    if (category->currentIndex() < 0) {
        editor.DishListCategoryId = 0;
        return;
    }
    if (int(dao::val(editor.tags[c])) != category->currentIndex()) {
        editor.DishListCategoryId = editor.chosenId(c);
        editor.tags[c] = QString::number(category->currentIndex());
    } else {
        editor.DishListCategoryId = -1;
    }
    if (editor.DishListCategoryId != -1) refill(editor, d, database::MenuTypeGroupsByMeal(editor.DayMenuTypeStatus) ? 10 : 21);
}

void SetDishCategory(frmSD1& editor) {
    if (!editor.combo(0) || editor.combo(0)->currentIndex() < 0) editor.DayMenuTypeStatus = 0;
    const long long selectedDishId = editor.chosenId(3);
    const auto regroup = [&editor](const QString& caption, const QString& name, int comboCode) {
        if (QLabel* l = editor.labels[2]) l->setText(caption);
        editor.layout[2].caption = caption;
        editor.layout[2].name = name;
        editor.layout[2].list = comboCode;
        refill(editor, 2, comboCode);
    };
    if (!database::MenuTypeGroupsByMeal(editor.DayMenuTypeStatus)) {
        regroup(QStringLiteral("Категория блюда"), QStringLiteral("id_type_meal"), 0);
        editor.DishListCategoryId = qint64(calc::num(database::GetFieldValue(
            QStringLiteral("SELECT id_type_meal FROM card_recipes WHERE id = ?1"), QStringLiteral("id_type_meal"),
            {selectedDishId})));
        const ProgramFill fill(editor);
        editor.selectId(2, editor.DishListCategoryId);
        refill(editor, 3, 21);
        editor.selectId(3, selectedDishId);
    } else {
        regroup(QStringLiteral("Прием пищи"), QStringLiteral("id_eating"), 9);
    }
    refill(editor, 1, 13, editor.chosenId(0));
}

void ShowBatchStore(frmSD1& editor) { editor.ShowBatchStore(); }

void ShowBatchUnit(frmSD1& editor) {
    showBatchValue(editor, 1,
                   QStringLiteral("SELECT ed.ename FROM ed_izmer AS ed, storage AS s WHERE s.id_ed_izmer = ed.id AND s.id = ?1"));
}

}  // namespace recordeditor
