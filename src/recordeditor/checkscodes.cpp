// The rules of single list codes: units, replacements, print choice, planned days, outputs,
// nested dishes, vitamin contents, the allowance of an expense line and seasonal periods.

#include "calc/recipeorder.h"
#include "database/access.h"
#include "platform/ui/messages.h"
#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"

#include <QCheckBox>
#include <QComboBox>

namespace recordeditor {

namespace {

// A field without a check box counts as not ticked, so callers need no null test of their own.
bool ticked(const frmSD1& f, int field) { return f.check(field) && f.check(field)->isChecked(); }

// The text of the chosen entry of a list, as the list shows it.
QString shownText(const frmSD1& f, int field) {
    const QComboBox* b = f.combo(field);
    // Index -1 means that nothing is chosen; the text is then empty.
    return b && b->currentIndex() >= 0 ? b->itemText(b->currentIndex()) : QString();
}

bool exists(const QString& sql, const QVariantList& params) { return database::GetRecordCount(sql, params) > 0; }

// The values must come in the member order of SeasonPeriod: start day, start month, end day, end
// month. The texts 15, 10, 20 and 1 give 15 November to 20 February, since months count from 0.
SeasonPeriod periodOf(const QVariant& dn, const QVariant& mn, const QVariant& d0, const QVariant& m0) {
    return {int(dao::val(dn.toString())), int(dao::val(mn.toString())), int(dao::val(d0.toString())),
            int(dao::val(m0.toString()))};
}

}  // namespace

StepResult checkUnitCoefficient(SaveRun& run) {
    if (fieldNumber(run.form, 1) != 0) return StepResult::Next;
    return run.refuse(QStringLiteral("Внимание! Введите ненулевой коэффициент пересчета!"), 1);
}

StepResult checkReplacementSelf(SaveRun& run) {
    // Ids are compared, not names: product 12 as its own substitute is refused, while two products
    // that merely share a name pass.
    if (run.form.chosenId(0) != run.form.chosenId(1)) return StepResult::Next;
    return run.refuse(QStringLiteral("Продукт и продукт-заменитель совпадают. Измените выбранные значения."), 1);
}

StepResult checkPrintChoice(SaveRun& run) {
    const frmSD1& f = run.form;
    // One tick among the three boxes is enough. The refusal passes no field, since it concerns
    // them together.
    if (ticked(f, 1) || ticked(f, 2) || ticked(f, 3)) return StepResult::Next;
    return run.refuse(QStringLiteral("Необходимо выбрать параметр печати в разделе \"Печатать:\"!"));
}

// A day name has to be unique only within its menu type, so two types may each have a day of the
// same name. Leaving out the own id lets a stored day be saved again under its unchanged name.
StepResult checkPlannedDayName(SaveRun& run) {
    const frmSD1& f = run.form;
    // The name is stored trimmed, so it is compared trimmed.
    if (!exists(QStringLiteral("SELECT id FROM days WHERE id_type_menu = ?1 AND dname = ?2 AND id <> ?3"),
                {f.chosenId(0), f.fieldText(1).trimmed(), run.ownId}))
        return StepResult::Next;
    return run.refuse(QStringLiteral("Для типа меню ") + quoted(f.fieldText(0)) + QStringLiteral(" уже добавлен день ") +
                          quoted(f.fieldText(1)) + QStringLiteral(". Измените выбранные значения."),
                      1);
}

// With an output stored for card 7 and type 2, another row for that pair is refused, while card 7
// with type 3 passes.
StepResult checkOutputDuplicate(SaveRun& run) {
    const frmSD1& f = run.form;
    if (!exists(QStringLiteral("SELECT id FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2 AND id <> ?3"),
                {f.chosenId(0), f.chosenId(1), run.ownId}))
        return StepResult::Next;
    return run.refuse(QStringLiteral("На блюдо ") + quoted(shownText(f, 0)) + QStringLiteral(" для типа ") + quoted(shownText(f, 1)) +
                      QStringLiteral(" уже добавлен выход."));
}

StepResult checkNestedDish(SaveRun& run) {
    const frmSD1& f = run.form;
    // In a copy the IsCommentLine flag is disregarded, so only the tick in field 7 can make the
    // line a comment. Comment lines and lines without the tick in field 2 nest no dish and pass.
    const bool commentLine = (f.IsCommentLine && !f.request.copy) || ticked(f, 7);
    if (commentLine || !ticked(f, 2)) return StepResult::Next;
    const long long nested = f.chosenId(3);
    const long long dish = f.chosenId(1);
    const QString message = QStringLiteral("Нельзя вложить блюдо в себя!");
    if (nested == dish) return run.refuse(message, 3);
    // The chosen dish is searched for the current one, not the reverse. If dish 9 already contains
    // dish 5, putting 9 into 5 would close a circle, and a walk down the nested dishes would come
    // back to its start.
    if (calc::DishContainsCard(run.db, nested, dish)) return run.refuse(message);
    return StepResult::Next;
}

// The rule covers the pair: a product may have many vitamins, but each of them once. The row being
// saved is left out, so that its amount can be edited.
StepResult checkVitaminDuplicate(SaveRun& run) {
    const frmSD1& f = run.form;
    if (!exists(QStringLiteral("SELECT id FROM vitamin_quantity WHERE id_product = ?1 AND id_vitamin = ?2 AND id <> ?3"),
                {f.chosenId(0), f.chosenId(1), run.ownId}))
        return StepResult::Next;
    return run.refuse(QStringLiteral("На продукт ") + quoted(shownText(f, 0)) + QStringLiteral(" уже добавлен витамин ") +
                      quoted(shownText(f, 1)) + QLatin1Char('.'));
}

StepResult checkEaterAllowance(SaveRun& run) {
    const frmSD1& f = run.form;
    const QVariant status = database::GetFieldValue(QStringLiteral("SELECT status FROM type_eating WHERE id = ?1"),
                                                    QStringLiteral("status"), {f.chosenId(3)});
    // Only a stored status that reads as 0 leads to the question; a null or empty status counts as
    // unknown and passes without one.
    if (status.isNull() || status.toString().isEmpty() || dao::val(status.toString()) != 0) return StepResult::Next;
    const int answer = ui::msgBox(QStringLiteral("Выбранный тип ") + quoted(shownText(f, 3)) +
                                      QStringLiteral(" не стоит на довольствии! Продолжить?"),
                                  ui::YesNo | ui::Exclamation | ui::DefaultButton1, ui::appTitle());
    // The question has already told the user the reason, so a No ends the run without a further
    // message from refuse.
    return answer == ui::Yes ? StepResult::Next : StepResult::Refused;
}

StepResult checkSeasonPeriod(SaveRun& run) {
    const frmSD1& f = run.form;
    const SeasonPeriod entered{int(f.chosenId(2)), int(f.chosenId(3)), int(f.chosenId(5)), int(f.chosenId(6))};
    // The columns are selected in the order periodOf expects. Only periods of the same product
    // matter, and the row being edited is left out, as it would clash with its own stored period.
    dao::RecordsetPtr others = run.db.openRecordset(
        QStringLiteral("SELECT day_n, mes_n, day_o, mes_o FROM sezon WHERE id_product = ?1 AND idsez <> ?2"), {f.chosenId(0), run.ownId});
    for (; !others->eof(); others->moveNext()) {
        const SeasonPeriod stored = periodOf(others->value(0), others->value(1), others->value(2), others->value(3));
        // One shared day is enough: 1 November to 28 February clashes with a stored 15 January to
        // 15 March. Otherwise two loss percentages would apply to the same day. The first clash
        // ends the search.
        if (seasonPeriodsClash(entered, stored))
            return run.refuse(QStringLiteral("Для продукта ") + quoted(f.fieldText(0)) +
                                  QStringLiteral(" в выбранный период уже введено значение процента потерь. Выберите другой период."),
                              2);
    }
    return StepResult::Next;
}

}  // namespace recordeditor
