// Writing the fields of the dialog into the pending row. Every value goes through the
// conversion of the column's type, so "12,5" in a number column is stored as 12.5.

#include "database/menutype.h"
#include "recordeditor/checks.h"
#include "recordeditor/fieldvalues.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>

namespace recordeditor {

namespace {

// A trimmed text, Null when nothing remains.
QVariant textValue(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Writes value into column; false after refusing a value the column cannot take. A column the
// row does not have, and a value shown in a locked field, are left out without a word: the user
// could not have typed them.
bool assign(SaveRun& run, int field, const QString& column, const QVariant& value) {
    try {
        run.form.RowRs->setValue(column, value);
        return true;
    } catch (const dao::DaoError& e) {
        const bool typed = run.form.layout[field].locked != 1;
        if (e.number() == dao::errNotFound || e.number() == dao::errNotUpdatable || !typed) return true;
        run.refuse(QStringLiteral("Значение ") + quoted(run.form.fieldText(field).trimmed()) + QStringLiteral(" поля ") +
                       quoted(run.form.layout[field].caption) + QStringLiteral(" не корректно. Измените введенное значение."),
                   field);
        return false;
    }
}

// The value a field gives by the kind of its control; false for a field that gives none.
bool controlValue(const frmSD1& f, int i, QVariant* value) {
    switch (f.layout[i].kind) {
    case KindText:
    case KindMemo:
    case KindTextList:
    case KindSpinText: *value = textValue(f.fieldText(i)); return true;
    case KindCombo: *value = f.chosenId(i); return true;
    case KindCheck: *value = f.check(i) && f.check(i)->isChecked() ? -1 : 0; return true;
    case KindDate:
        if (!f.dateField(i)) return false;
        *value = f.dateField(i)->date();
        return true;
    case KindTime:
        if (!f.dateField(i)) return false;
        // A time of day is kept on the engine's day zero.
        *value = QDateTime(QDate(1899, 12, 30), f.dateField(i)->time());
        return true;
    default: return false;
    }
}

bool writeGeneric(SaveRun& run, int i) {
    QVariant value;
    if (!controlValue(run.form, i, &value)) return true;
    return assign(run, i, run.form.layout[i].name, value);
}

bool skip(SaveRun&, int) { return true; }

// The ingredient of a recipe line: the comment of a comment line, else the product or dish.
bool writeIngredient(SaveRun& run, int i) {
    const frmSD1& f = run.form;
    if (f.IsCommentLine)
        return assign(run, i, QStringLiteral("comment"), f.fieldText(i)) && assign(run, i, QStringLiteral("id_product"), 0);
    if (!assign(run, i, QStringLiteral("id_product"), f.chosenId(i))) return false;
    return f.combo(i) && f.combo(i)->currentIndex() >= 0 ? assign(run, i, QStringLiteral("comment"), QString()) : true;
}

// Brutto and netto are kept per 100 g of the dish, and as typed for the dish weight.
bool writeRecipeQuantity(SaveRun& run, int i) {
    const frmSD1& f = run.form;
    const QString weight = f.fieldText(0);
    const QVariant typed = textValue(f.fieldText(i));
    const QString column = f.layout[i].name;
    const double dishWeight = dao::val(weight.trimmed());
    QVariant per100 = typed;
    // A weight that is no positive number leaves the quantity as typed rather than dividing by it.
    if (weight != QLatin1String("100") && dishWeight > 0) {
        const double x = dao::parseNumber(typed.toString()) * 100 / dishWeight;
        const double rounded = dao::roundHalfEven(x, 2);
        per100 = rounded != 0 ? rounded : dao::roundHalfEven(x, 4);
    }
    return assign(run, i, column, per100) && assign(run, i, column + QLatin1Char('2'), typed);
}

// On a day menu by dish categories the first field only narrows the dish list.
bool writeDayMenuGroup(SaveRun& run, int i) {
    const QComboBox* b = run.form.combo(i);
    if (!database::MenuTypeGroupsByMeal(run.form.DayMenuTypeStatus) && b && b->currentIndex() >= 0) return true;
    return writeGeneric(run, i);
}

// The ordered quantity is kept twice: ordered and still to come.
bool writeOrderQuantity(SaveRun& run, int i) {
    return writeGeneric(run, i) && assign(run, i, QStringLiteral("quantity1"), textValue(run.form.fieldText(i)));
}

using FieldWriter = bool (*)(SaveRun&, int);

// A field of a list code that is written by its own rule.
struct SpecialField {
    int code;  // -1: every code
    std::function<bool(const FieldSpec&, int)> matches;
    FieldWriter write;
};

std::function<bool(const FieldSpec&, int)> at(int field) {
    return [field](const FieldSpec&, int i) { return i == field; };
}

const std::vector<SpecialField>& specialFields() {
    static const std::vector<SpecialField> fields = {
        {-1, [](const FieldSpec& s, int) { return s.name.isEmpty(); }, skip},
        // Vitamin contents and norms are rows of their own tables, stored after the row.
        {-1, [](const FieldSpec& s, int) { return s.name.startsWith(QLatin1Char('$')); }, skip},
        {4, at(3), writeIngredient},
        {4, at(4), writeRecipeQuantity},
        {4, at(5), writeRecipeQuantity},
        {11, at(0), writeDayMenuGroup},
        // The number of eaters is kept per type of eaters after the row.
        {11, at(3), skip},
        // Sums are shown only.
        {19, [](const FieldSpec& s, int) { return s.kind == KindText && s.name.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0; }, skip},
        {24, at(4), skip},
        {28, at(4), skip},
        {28, at(2), writeOrderQuantity},
    };
    return fields;
}

FieldWriter writerOf(int code, const FieldSpec& spec, int i) {
    for (const SpecialField& s : specialFields())
        if ((s.code == -1 || s.code == code) && s.matches(spec, i)) return s.write;
    return writeGeneric;
}

// A user's password: the two entries must agree; both empty keep the stored password.
bool writePassword(SaveRun& run) {
    std::vector<int> entries;
    for (int i = 0; i < int(run.form.layout.size()); ++i)
        if (run.form.layout[i].kind == KindPassword) entries.push_back(i);
    if (entries.size() != 2) return true;
    const PasswordEntry entry = passwordEntry(run.form.fieldText(entries[0]), run.form.fieldText(entries[1]));
    if (entry.mismatch) {
        run.refuse(QStringLiteral("Пароль и подтверждение пароля не совпадают. Введите пароль еще раз."), entries[0]);
        return false;
    }
    // The hash goes into its own column: PSSW is too short for it.
    return !entry.hash || assign(run, entries[0], QStringLiteral("PSSWH"), *entry.hash);
}

// The text of a field found by caption into column, when the text is not empty.
bool assignByCaption(SaveRun& run, const QString& caption, const QString& column) {
    const int i = run.form.FieldIndexByCaption(caption);
    const QString t = run.form.fieldText(i).trimmed();
    return t.isEmpty() || assign(run, i, column, t);
}

}  // namespace

StepResult writeFields(SaveRun& run) {
    frmSD1& f = run.form;
    if (!f.RowRs || !f.RowRs->editing()) return StepResult::Next;
    for (int i = 0; i < int(f.layout.size()); ++i)
        if (!writerOf(f.EditorListCode, f.layout[i], i)(run, i)) return StepResult::Refused;
    return writePassword(run) ? StepResult::Next : StepResult::Refused;
}

StepResult writeCalorieShare(SaveRun& run) {
    frmSD1& f = run.form;
    if (!f.RowRs || !f.RowRs->editing()) return StepResult::Next;
    const QRadioButton* exact = f.option(f.FieldIndexByCaption(QStringLiteral("Точно")));
    const int status = exact && exact->isChecked() ? 0 : -1;
    const int statusField = f.FieldIndexByCaption(status == 0 ? QStringLiteral("Точно") : QStringLiteral("Интервал"));
    bool ok = assign(run, statusField, QStringLiteral("status"), status);
    if (status == 0) {
        ok = ok && assignByCaption(run, QString(), QStringLiteral("proz1"));
    } else {
        ok = ok && assignByCaption(run, QStringLiteral("От"), QStringLiteral("proz1")) &&
             assignByCaption(run, QStringLiteral("До"), QStringLiteral("proz2"));
    }
    return ok ? StepResult::Next : StepResult::Refused;
}

}  // namespace recordeditor
