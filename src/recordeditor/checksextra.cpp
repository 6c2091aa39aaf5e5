// The extra checks that a layout cannot express: pairs that identify a row, a change that would
// break rows elsewhere, percentages, derived totals, a dish weight and a quantity.

#include "calc/common.h"
#include "database/access.h"
#include "platform/ui/messages.h"
#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/stockatdate.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>

namespace recordeditor {

namespace {

// Fields are found by caption and not by position, so one check can serve several layouts. The
// text has to match the layout's caption, so a caption renamed there must be renamed here too.
int field(const SaveRun& run, const char* caption) { return run.form.FieldIndexByCaption(QString::fromUtf8(caption)); }

QString shownText(const frmSD1& f, int i) {
    const QComboBox* b = f.combo(i);
    return b && b->currentIndex() >= 0 ? b->itemText(b->currentIndex()) : QString();
}

bool counts(const QString& sql, const QVariantList& params) { return database::GetRecordCount(sql, params) > 0; }

// Turns a refusal into the false that ValidateExtra expects, so that a check can report and stop
// in one return statement.
bool refused(const SaveRun& run, const QString& text, int focus) {
    run.refuse(text, focus);
    return false;
}

// 35: one menu type of a name per season.
bool menuTypeNameInSeason(SaveRun& run) {
    const frmSD1& f = run.form;
    const int season = field(run, "Сезон");
    const int name = field(run, "Наименование");
    // Only new rows are tested; an edited menu type passes whatever its name. Without a chosen
    // season there is no pair to look up, so the check lets the run go on.
    if (!run.isNew || !f.combo(season) || f.combo(season)->currentIndex() < 0) return true;
    // Outer blanks are cut before the comparison, so a name typed with a trailing blank still
    // meets the stored one.
    if (!counts(QStringLiteral("SELECT id FROM type_menu WHERE sezon = ?1 AND tname = ?2"),
                {f.chosenId(season), f.fieldText(name).trimmed()}))
        return true;
    return refused(run, QStringLiteral("Тип меню с наименованием ") + quoted(f.fieldText(name)) + QStringLiteral(" для сезона ") +
                            quoted(shownText(f, season)) + QStringLiteral(" уже добавлен в справочник."),
                   name);
}

// Lines of stock documents move a quantity.
bool quantityNotZero(SaveRun& run) {
    // Five list codes share this check, which is why the quantity is looked up by its caption.
    const int quantity = field(run, "Количество");
    if (fieldNumber(run.form, quantity) != 0) return true;
    return refused(run, QStringLiteral("Введите количество отличное от нуля."), quantity);
}

// 67: one norm per meal within a group of norms.
bool normPerMeal(SaveRun& run) {
    const frmSD1& f = run.form;
    const int meal = field(run, "Прием пищи");
    // For this code CurrentDocumentId is the id of the group of norms, as the query for the
    // group's name below shows. Existing rows pass untested.
    if (!run.isNew || !counts(QStringLiteral("SELECT IDNP FROM norms_point WHERE id_eating = ?1 AND id_norms = ?2"),
                              {f.chosenId(meal), f.request.CurrentDocumentId}))
        return true;
    // Read only after a duplicate has been found, since the name serves the message alone.
    const QString group = database::GetFieldValue(QStringLiteral("SELECT gname FROM norms WHERE id = ?1"), QStringLiteral("gname"),
                                                  {f.request.CurrentDocumentId})
                              .toString();
    return refused(run, QStringLiteral("Норма на прием пищи ") + quoted(shownText(f, meal)) + QStringLiteral(" уже добавлена в группу ") +
                            quoted(group) + QLatin1Char('.'),
                   meal);
}

// 13: a vitamin's short name becomes a column name, which a point would break.
bool vitaminShortName(SaveRun& run) {
    // This check corrects instead of refusing: it informs the user and lets the run go on.
    QLineEdit* e = run.form.text(field(run, "Краткое наименование"));
    if (!e || !e->text().contains(QLatin1Char('.'))) return true;
    ui::msgBox(QStringLiteral("В кратком наименовании витамина обнаружены недопустимые символы. Программа автоматически заменит их на символ \"_\"."),
               ui::OkOnly | ui::Exclamation, ui::appTitle());
    // The box itself is rewritten, so later steps that read the field get the corrected name.
    // Every point is replaced: "B.1.2" becomes "B_1_2".
    e->setText(e->text().replace(QLatin1Char('.'), QLatin1Char('_')));
    return true;
}

// 8: one norm per product and type of eaters.
bool normPerProduct(SaveRun& run) {
    const frmSD1& f = run.form;
    const int product = field(run, "Продукт");
    const int eaters = field(run, "Тип довольствующихся");
    const QVariantList pair = {f.chosenId(product), f.chosenId(eaters)};
    const QString sql = QStringLiteral("SELECT gname FROM norms WHERE id_product = ?1 AND id_type_eating = ?2");
    // The added condition leaves out the row being saved, so an edited norm doesn't count as its
    // own duplicate. It takes ?3, which leaves ?1 and ?2 bound to the product and the type of
    // eaters.
    if (!counts(sql + QStringLiteral(" AND id <> ?3"), pair + QVariantList{run.ownId})) return true;
    const QString group = database::GetFieldValue(sql, QStringLiteral("gname"), pair).toString();
    QString text = QStringLiteral("Продукт ") + quoted(shownText(f, product)) + QStringLiteral(" уже добавлен в нормы в группу ") + quoted(group);
    if (!run.isNew) text += QStringLiteral(" для типа довольствующихся ") + quoted(shownText(f, eaters));
    return refused(run, text + QLatin1Char('.'), product);
}

// 16: the total amount of vitamin follows the eaters and the amount per eater.
bool vitaminJournalTotal(SaveRun& run) {
    QLineEdit* total = run.form.text(field(run, "Общее количество, г"));
    const double eaters = fieldNumber(run.form, field(run, "Количество питающихся"));
    const double perEater = fieldNumber(run.form, field(run, "Количество витамина, г"));
    // Whatever stood in the total box is overwritten, so the total can't disagree with its
    // factors: 30 eaters at 0.0754 g give 2.262 g, kept to three decimals. Nothing is refused
    // here.
    if (total) total->setText(calc::numberText(dao::roundHalfEven(eaters * perEater, 3)));
    return true;
}

// A percentage of the calorie share: neither 0 nor above 100.
bool percentInRange(const SaveRun& run, int i, const QString& zero, const QString& above) {
    // The caller passes both messages, because the exact share and the two ends of the interval
    // are worded differently. Exactly 100 passes, 100.5 doesn't.
    const double v = fieldNumber(run.form, i);
    if (v == 0) return refused(run, zero, i);
    if (v > 100) return refused(run, above, i);
    return true;
}

// 59: the calorie share of a meal, one row per meal.
bool calorieShare(SaveRun& run) {
    const frmSD1& f = run.form;
    const QRadioButton* exact = f.option(field(run, "Точно"));
    const QString share = QStringLiteral("распределения энергетической ценности");
    // The option decides which boxes count: one percentage when the share is exact, otherwise the
    // two ends of an interval. The boxes of the other choice aren't tested.
    if (exact && exact->isChecked()) {
        if (!percentInRange(run, field(run, ""), QStringLiteral("Введите процент ") + share + QLatin1Char('.'),
                            QStringLiteral("Введите процент ") + share + QStringLiteral(" менее 100%.")))
            return false;
    } else {
        // The || stops at the first refusal, so the user gets one message at a time and the focus
        // stays on the start of the interval when both ends are wrong.
        if (!percentInRange(run, field(run, "от"), QStringLiteral("Введите процент начала интервала ") + share + QLatin1Char('.'),
                            QStringLiteral("Введите процент начала интервала ") + share + QStringLiteral(" менее 100%.")) ||
            !percentInRange(run, field(run, "до"), QStringLiteral("Введите процент окончания интервала ") + share + QLatin1Char('.'),
                            QStringLiteral("Введите процент окончания интервала ") + share + QStringLiteral(" менее 100%.")))
            return false;
    }
    const int meal = field(run, "Прием пищи");
    // Edited rows are tested too, unlike in the checks that pass them at once: moving a stored
    // share to a meal that already has one is refused, while keeping its own meal is not.
    if (!counts(QStringLiteral("SELECT id_eating FROM rasps_call WHERE id_eating = ?1 AND idrc <> ?2"), {f.chosenId(meal), run.ownId}))
        return true;
    return refused(run, QStringLiteral("Распределение энергетической ценности для приема пищи ") + quoted(shownText(f, meal)) +
                            QStringLiteral(" уже введено. Выберите другой прием пищи."),
                   meal);
}

// 52: one planned cost per type of eaters and date.
bool plannedCostPerDate(SaveRun& run) {
    const frmSD1& f = run.form;
    const int date = field(run, "Дата");
    const QDateTimeEdit* picker = f.dateField(date);
    // An edited row passes, and so does a layout without a date box, whose picker would be null in
    // the query below.
    if (!run.isNew || !picker) return true;
    // The date is bound as ISO text, so this form has to agree with the one in which pldate is
    // stored; the message shows day, month and year instead.
    if (!counts(QStringLiteral("SELECT pldate FROM PLSTOIM WHERE id_type_eating = ?1 AND pldate = ?2"),
                {f.chosenId(field(run, "Тип довольствующегося")), dao::toIsoText(picker->date())}))
        return true;
    return refused(run, QStringLiteral("Плановая стоимость на дату ") + picker->date().toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" уже введена. Измените значение даты."),
                   date);
}

// 38: one physiological norm per type of eaters.
bool physiologicalNormPerType(SaveRun& run) {
    const frmSD1& f = run.form;
    const int eaters = field(run, "Тип довольствующихся");
    // The test holds for new and edited rows alike. Excluding the own idf lets the norms of a type
    // be changed, but not handed to a type that already has some.
    if (!counts(QStringLiteral("SELECT id_type_eating FROM fnorms WHERE id_type_eating = ?1 AND idf <> ?2"),
                {f.chosenId(eaters), run.ownId}))
        return true;
    return refused(run, QStringLiteral("Физиологические нормы для типа довольствующегося ") + quoted(shownText(f, eaters)) +
                            QStringLiteral(" уже введены. Выберите другой тип довольствующегося."),
                   eaters);
}

// 3: a type of eaters counted in day menus keeps its menu type.
bool eaterTypeMenuType(SaveRun& run) {
    const frmSD1& f = run.form;
    // The rule protects day menus that already refer to the stored row, so a new one has nothing
    // to protect.
    if (run.isNew) return true;
    const int menuType = field(run, "Тип меню");
    const QVariant stored = database::GetFieldValue(QStringLiteral("SELECT id_type_menu FROM type_eating WHERE id = ?1"),
                                                    QStringLiteral("id_type_menu"), {run.form.RecordId});
    // The stored value is compared with the chosen one, so only a real change goes further. A type
    // stored without a menu type may be given one even when day menus use it.
    if (stored.isNull() || stored.toString().isEmpty() || stored.toLongLong() == f.chosenId(menuType)) return true;
    // A single row in quantity_eating is enough to block the change; a type that no day menu
    // counts may move to another menu type.
    if (!counts(QStringLiteral("SELECT id_type_eating FROM quantity_eating WHERE id_type_eating = ?1"), {run.form.RecordId}))
        return true;
    return refused(run, QStringLiteral("Невозможно изменить поле \"Тип меню\", так как тип довольствующихся ") +
                            quoted(f.fieldText(field(run, "Краткое наименование"))) +
                            QStringLiteral(" используется в документах меню на день."),
                   menuType);
}

// 4: the dish weight the quantities of a recipe line refer to.
bool recipeDishWeight(SaveRun& run) {
    const QString text = run.form.fieldText(0).trimmed();
    // An empty box gets its own message, which asks for the weight, before the text is read as a
    // number.
    if (text.isEmpty()) return refused(run, QStringLiteral("Обязательно введите вес блюда для песчета весов продуктов!"), 0);
    bool ok = false;
    const double weight = dao::parseNumber(text, &ok);
    // Both conditions are needed: ok rejects text that is no number, and the comparison rejects 0
    // and negative weights. So 250 passes, while "abc" and 0 get the same refusal.
    if (ok && weight > 0) return true;
    return refused(run, QStringLiteral("Вес блюда для песчета весов продуктов должен быть больше нуля!"), 0);
}

}  // namespace

const std::vector<ExtraCheckRow>& extraChecks() {
    // The table is built at the first call and lives until the program ends, so the returned
    // reference stays valid. Code 25 has two rows: a zero quantity is refused by the first, and
    // the stock is then not checked at all.
    static const std::vector<ExtraCheckRow> rows = {
        {35, menuTypeNameInSeason}, {22, quantityNotZero}, {25, quantityNotZero}, {19, quantityNotZero},
        {28, quantityNotZero},      {24, quantityNotZero}, {67, normPerMeal},     {13, vitaminShortName},
        {8, normPerProduct},        {16, vitaminJournalTotal}, {59, calorieShare}, {52, plannedCostPerDate},
        {38, physiologicalNormPerType}, {3, eaterTypeMenuType}, {4, recipeDishWeight},
        // The stock check of a write-off line comes last.
        {25, checkWriteOffStock},
    };
    return rows;
}

// The rows run in table order and the first false ends the run, so at most one refusal is
// reported. The switch to the dish code stands after the loop: a refused card keeps its own
// EditorListCode, and the checks that follow a passed one work by the rules of dishes.
bool ValidateExtra(SaveRun& run, const std::vector<ExtraCheckRow>& checks) {
    for (const ExtraCheckRow& row : checks)
        if ((row.code == -1 || row.code == run.code()) && !row.check(run)) return false;
    // A technological card is saved under the rules of dishes for the rest of the run.
    if (run.form.request.listCode == shell::ListCodeTechCards) run.form.EditorListCode = shell::ListCodeDishes;
    return true;
}

}  // namespace recordeditor
