// The prelude of every run of the OK command, and the own road of the outputs of a dish category.

#include "database/access.h"
#include "database/menutype.h"
#include "platform/ui/messages.h"
#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"
#include "shell/combotypeahead.h"
#include "shell/listcodes.h"

#include <QComboBox>

namespace recordeditor {

namespace {

// An opening-balance batch entered without its delivery date is saved again in full, so that
// its date is stored.
void markUndatedOpeningBatch(frmSD1& f) {
    if (f.EditorListCode != shell::ListCodeStorage || f.EditorChanged) return;
    if (database::GetRecordCount(QStringLiteral("SELECT id FROM storage WHERE id = ?1 AND status <> 0 AND rddate IS NULL"),
                                 {f.RecordId}) > 0)
        f.MarkChanged();
}

// A list whose shown text is not its chosen entry has no choice: the typed text then chooses the
// first entry it begins with, before any check reads the list.
void completeTypedChoice(QComboBox* b) {
    const QString typed = b->currentText();
    if (b->currentIndex() >= 0 && b->itemText(b->currentIndex()) == typed) return;
    if (typed.isEmpty() && b->currentIndex() < 0) return;
    {
        // The typing was marked as a change already; dropping the stale entry is no new one.
        const QSignalBlocker block(b);
        b->setCurrentIndex(-1);
        b->setEditText(typed);
    }
    if (!typed.isEmpty()) shell::ComboTypeAhead(b);
}

// Lists whose value is the typed text itself: the search text, and the comment of a recipe
// line, which type-ahead would replace by an older comment.
bool keepsTypedText(const frmSD1& f, int i) {
    return f.layout[i].list == -1 || (f.EditorListCode == shell::ListCodeRecipes && f.IsCommentLine && i == 3);
}

void completeTypedChoices(frmSD1& f) {
    for (int i = 0; i < int(f.layout.size()); ++i)
        if (f.layout[i].kind == KindCombo && f.combo(i) && !keepsTypedText(f, i)) completeTypedChoice(f.combo(i));
}

// The row opened for a change is put into edit mode; false when it cannot be.
bool enterEditMode(SaveRun& run) {
    frmSD1& f = run.form;
    const int code = f.EditorListCode;
    if (code == shell::ListCodeSearch || code == shell::ListCodeMenuReqProductCell || code == shell::ListCodeCategoryOutputs || run.isNew) return true;
    try {
        if (!f.RowRs) throw dao::DaoError(dao::errNoCurrentRecord, QStringLiteral("Нет текущей записи"));
        f.RowRs->edit();
        return true;
    } catch (const dao::DaoError&) {
        ui::msgBox(QStringLiteral("Извините, но эта строка (или соседняя строка) данного справочника редактируется другим "
                                  "пользователем. Одновременное внесение изменений несколькими пользователями в одну строку "
                                  "может привести к порче данных. Попробуйте отредактировать строку в другое время. Сейчас "
                                  "возможен только просмотр."),
                   ui::OkOnly | ui::Exclamation, ui::appTitle());
        f.RowLocked = true;
        return false;
    }
}

// A changed grouping of a menu type converts its plan-menu after the save.
void noteMenuTypeGrouping(SaveRun& run) {
    if (run.code() != 35 || run.isNew) return;
    const QVariant stored = database::GetFieldValue(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"),
                                                    QStringLiteral("status"), {run.form.RecordId});
    run.menuTypeStatusChanged = database::MenuTypeGroupsByMeal(int(dao::val(stored.toString()))) !=
                                database::MenuTypeGroupsByMeal(int(run.form.chosenId(2)));
}

// An output typed into a box of the outputs of a category: 0 when empty.
QVariant outputValue(const frmSD1& f, int field, const dao::FieldDef& def) {
    return dao::convertForField(def, fieldNumber(f, field));
}

}  // namespace

bool savePrelude(SaveRun& run) {
    frmSD1& f = run.form;
    markUndatedOpeningBatch(f);
    completeTypedChoices(f);
    if (!enterEditMode(run)) return false;
    if (!ValidateExtra(run)) return false;
    noteMenuTypeGrouping(run);
    return true;
}

StepResult outputsOfCategory(SaveRun& run) {
    const frmSD1& f = run.form;
    if (f.fieldText(0).isEmpty()) return run.refuse(QStringLiteral("Необходимо обязательно заполнить категорию блюда."), 0);
    if (f.fieldText(1).isEmpty())
        return run.refuse(QStringLiteral("Необходимо обязательно заполнить тип довольствующихся."), 1);
    const int answer = ui::msgBox(QStringLiteral("Внимание! Будут изменены выходы для всех блюд категории ") + quoted(f.fieldText(0)) +
                                      QStringLiteral(" для типа довольствующегося ") + quoted(f.fieldText(1)) +
                                      QStringLiteral(". Отменить изменения невозможно! Продолжить?"),
                                  ui::YesNo | ui::Exclamation, ui::appTitle());
    if (answer != ui::Yes) return StepResult::ToFollowUps;
    const dao::TableDef def = run.db.tableDef(QStringLiteral("output"));
    const auto field = [&def](const char* name) { return def.fields[def.fieldIndex(QString::fromLatin1(name))]; };
    const QVariantList values = {outputValue(f, 2, field("output1")), outputValue(f, 3, field("output2")),
                                 outputValue(f, 4, field("output3")), f.chosenId(0), f.chosenId(1)};
    // The first output row of each dish of the category, then a row for each dish that has none.
    run.db.execute(QStringLiteral("UPDATE output SET output1 = ?1, output2 = ?2, output3 = ?3 WHERE id IN ("
                                  "SELECT min(o.id) FROM output o JOIN card_recipes c ON c.id = o.id_card_recipe "
                                  "WHERE c.id_type_meal = ?4 AND o.id_type_eating = ?5 GROUP BY o.id_card_recipe)"),
                   values);
    run.db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                  "SELECT c.id, ?5, ?1, ?2, ?3 FROM card_recipes c WHERE c.id_type_meal = ?4 AND NOT EXISTS "
                                  "(SELECT 1 FROM output o WHERE o.id_card_recipe = c.id AND o.id_type_eating = ?5)"),
                   values);
    return StepResult::ToFollowUps;
}

}  // namespace recordeditor
