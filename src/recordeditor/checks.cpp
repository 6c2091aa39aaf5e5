// The generic pass over the layout: required, numeric and unique fields.

#include "recordeditor/checks.h"

#include "database/access.h"
#include "platform/ui/messages.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/numberentry.h"
#include "shell/listcodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTime>

namespace recordeditor {

double fieldNumber(const frmSD1& form, int field) { return commaPointNumber(form.fieldText(field)); }

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

namespace {

enum NumTypeTime : int { TimeOfDay = 3 };

bool ticked(const frmSD1& f, int field) { return f.check(field) && f.check(field)->isChecked(); }

// A recipe line ticked as a comment needs no quantities.
bool commentQuantity(const frmSD1& f, int i) { return f.EditorListCode == shell::ListCodeRecipes && (i == 4 || i == 5) && ticked(f, 7); }

QString valueMessage(const QString& text, const QString& caption, const QString& tail) {
    return QStringLiteral("Значение ") + quoted(text) + QStringLiteral(" поля ") + quoted(caption) + tail;
}

QString invalidValue(const QString& text, const QString& caption) {
    return valueMessage(text, caption, QStringLiteral(" не корректно. Измените введенное значение."));
}

QString takenValue(const QString& text, const QString& caption) {
    return valueMessage(text, caption, QStringLiteral(" уже имеется в другой строке справочника. Измените введенное значение."));
}

// A decimal number as the layout takes it: an empty box reads 0, a sign makes it no number.
std::optional<double> decimalNumber(const QString& text) {
    if (text.isEmpty()) return 0.0;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) return std::nullopt;
    bool ok = false;
    const double v = dao::parseNumber(text, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Whether the text is a valid value of the field's numeric type.
bool validNumber(const frmSD1& f, int i, const QString& text) {
    const int code = f.EditorListCode;
    switch (f.layout[i].numType) {
    case WholeNumber: {
        bool ok = false;
        dao::parseNumber(text, &ok);
        return ok;
    }
    case DecimalNumber: {
        if ((code == shell::ListCodeOutputs && i == 2) || commentQuantity(f, i)) return true;
        const std::optional<double> v = decimalNumber(text);
        if (!v) return false;
        return code == shell::ListCodeDishes ? *v >= 0 : *v != 0;
    }
    case TimeOfDay: return QTime::fromString(text, QStringLiteral("HH:mm")).isValid();
    default: return true;
    }
}

// Whether another row holds the value of a unique field. Text compares as the database
// compares it: without regard to letter case, Cyrillic included.
bool valueTaken(const SaveRun& run, int i, const QString& text) {
    const int code = run.code();
    const QString table = shell::ListTable(code);
    const QString key = shell::ListKeyField(code);
    const QString column = run.form.layout[i].name;
    const QVariant value = run.form.layout[i].numType == WholeNumber ? QVariant(dao::parseNumber(text)) : QVariant(text);
    return database::GetRecordCount(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?1 AND %3 <> ?2").arg(table, column, key),
                                    {value, run.ownId}) > 0;
}

// A taken value: a dish or the third field may keep it after a question, any other field not.
StepResult refuseTaken(const SaveRun& run, int i, const QString& text) {
    const QString caption = run.form.layout[i].caption;
    if (run.code() != 2 && i != 3) return run.refuse(takenValue(text, caption), i);
    const int answer = ui::msgBox(valueMessage(text, caption,
                                               QStringLiteral(" уже имеется в другой строке справочника. Продолжить сохранение?")),
                                  ui::YesNo, ui::appTitle());
    if (answer == ui::Yes) return StepResult::Next;
    run.focus(i);
    return StepResult::Refused;
}

// A second replacement of a product by the same substitute, or a second portion mass of a type
// of eaters at a meal.
bool listPairTaken(const SaveRun& run, int i) {
    const frmSD1& f = run.form;
    if (i != 1) return false;
    if (run.code() == 15)
        return database::GetRecordCount(QStringLiteral("SELECT id FROM replace WHERE id_product_replace = ?1 AND id_product = ?2"),
                                        {f.chosenId(1), f.chosenId(0)}) > 0;
    if (run.code() == 55)
        return database::GetRecordCount(QStringLiteral("SELECT id_type_eating FROM sobblud WHERE id_type_eating = ?1 AND id_eating = ?2"),
                                        {f.chosenId(0), f.chosenId(1)}) > 0;
    return false;
}

StepResult checkListField(const SaveRun& run, int i) {
    const frmSD1& f = run.form;
    const QString caption = f.layout[i].caption;
    if (f.EditorListCode == shell::ListCodeRecipes && f.IsCommentLine) {
        if (i == 3 && f.fieldText(3).isEmpty()) return run.refuse(QStringLiteral("Необходимо обязательно ввести комментарий."), i);
        if (i == 3 || i == 8) return StepResult::Next;
    }
    const QComboBox* b = f.combo(i);
    if (!b || b->currentIndex() < 0 || f.fieldText(i).isEmpty())
        return run.refuse(QStringLiteral("Необходимо обязательно выбрать строку в списке ") + quoted(caption) + QLatin1Char('.'), i);
    if (f.layout[i].required == RequiredUnique && run.isNew && listPairTaken(run, i))
        return run.refuse(takenValue(f.fieldText(i), caption), i);
    return StepResult::Next;
}

StepResult checkTextField(const SaveRun& run, int i) {
    const frmSD1& f = run.form;
    const QString caption = f.layout[i].caption;
    const QString text = f.fieldText(i).trimmed();
    if (text.isEmpty() && !commentQuantity(f, i))
        return run.refuse(QStringLiteral("Необходимо обязательно заполнить поле ") + quoted(caption) + QLatin1Char('.'), i);
    if (!validNumber(f, i, text)) return run.refuse(invalidValue(text, caption), i);
    if (f.layout[i].required == RequiredUnique && valueTaken(run, i, text)) return refuseTaken(run, i, text);
    return StepResult::Next;
}

}  // namespace

StepResult checkLayout(SaveRun& run) {
    const frmSD1& f = run.form;
    for (int i = 0; i < int(f.layout.size()); ++i) {
        const FieldSpec& spec = f.layout[i];
        if (spec.required == Optional) continue;
        StepResult r = StepResult::Next;
        if (spec.kind == KindCombo) r = checkListField(run, i);
        else if (spec.kind == KindText || spec.kind == KindMemo) r = checkTextField(run, i);
        if (r != StepResult::Next) return r;
    }
    return StepResult::Next;
}

}  // namespace recordeditor
