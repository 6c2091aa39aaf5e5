// Duplicate lines of documents and incomplete dishes.

#include "recordeditor/duplicates.h"

#include "database/access.h"
#include "database/menutype.h"
#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"

#include <functional>
#include <map>

namespace recordeditor {

namespace {

// Wraps a bare SELECT in EXISTS, so the inner query must have no closing semicolon. The wrapper
// adds no values of its own, so ?1, ?2 and the rest keep the numbers the caller gave them.
bool exists(dao::Database& db, const QString& sql, const QVariantList& params) {
    return db.scalar(QStringLiteral("SELECT EXISTS (") + sql + QLatin1Char(')'), params).toInt() != 0;
}

// The short name of the main currency, empty when none is marked.
QString mainCurrency(dao::Database& db) {
    // A missing row gives an empty text here, so stockLineMessage then shows the price with no
    // currency after it.
    return db.scalar(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1")).toString();
}

// A document line whose key must be unique within its document: its clash query (values ?1 the
// document, ?2 the line itself, then the key fields in order), the fields of the key, and the
// message of a clash.
struct LineKey {
    // The query returns any row that clashes. The part "id <> ?2" keeps a stored line that is
    // saved again from clashing with itself.
    QString sql;
    // The order here must follow the query: checkDuplicateLine binds the first field to ?3, the
    // next to ?4 and so on. For code 24, {0, 1, 3, 8} binds field 8 to ?6, which is compared with
    // IDSS.
    std::vector<int> keyFields;
    // Runs only after a clash, as its text may cost another query (the currency).
    std::function<QString(SaveRun&)> message;
};

// Messages use the text the user sees in the field, while the clash query works on the value from
// keyValue.
QString shown(const SaveRun& run, int field) { return quoted(run.form.fieldText(field)); }

// Receipt and order lines share fields 0, 1 and 3, but keep the warehouse in different fields (8
// and 5), so that field comes in as a parameter along with the word for the document.
QString stockLineMessage(SaveRun& run, int storeField, const QString& documentWord) {
    return QStringLiteral("Продукт ") + shown(run, 0) + QStringLiteral(" в единицах измерения ") + shown(run, 1) +
           QStringLiteral(" с ценой за единицу измерения ") + run.form.fieldText(3) + QLatin1Char(' ') +
           mainCurrency(run.db) + QStringLiteral(" уже добавлен на склад ") + shown(run, storeField) +
           QStringLiteral(" в текущем ") + documentWord + QStringLiteral(". Измените введенное значение.");
}

// Maps a list code to the key of its lines. A new kind of line needs only an entry here, and a
// code without one passes checkDuplicateLine unchecked. The map is built at the first call and
// kept, so references to its entries stay valid.
const std::map<int, LineKey>& lineKeys() {
    static const std::map<int, LineKey> keys = {
        {24, {QStringLiteral("SELECT id FROM storage WHERE id_receipt = ?1 AND id <> ?2 AND id_product = ?3 "
                             "AND id_ed_izmer = ?4 AND cost = ?5 AND IDSS = ?6"),
              {0, 1, 3, 8},
              [](SaveRun& r) { return stockLineMessage(r, 8, QStringLiteral("приходе")); }}},
        {28, {QStringLiteral("SELECT id FROM order_point WHERE id_orders = ?1 AND id <> ?2 AND id_product = ?3 "
                             "AND id_ed_izmer = ?4 AND cost = ?5 AND IDSS = ?6"),
              {0, 1, 3, 5},
              [](SaveRun& r) { return stockLineMessage(r, 5, QStringLiteral("заказе")); }}},
        {25, {QStringLiteral("SELECT id FROM spisanie_point WHERE id_spisanie = ?1 AND id <> ?2 AND id_storage = ?3"),
              {0},
              [](SaveRun& r) {
                  return QStringLiteral("Продукт ") + shown(r, 0) +
                         QStringLiteral(" уже добавлен в текущем списании. Измените введенное значение.");
              }}},
        {22, {QStringLiteral("SELECT id FROM expense WHERE id_expence_docum = ?1 AND id <> ?2 AND id_storage = ?3 "
                             "AND id_type_eating = ?4"),
              {0, 3},
              [](SaveRun& r) {
                  return QStringLiteral("Продукт ") + shown(r, 0) + QStringLiteral(" для типа довольствующихся ") +
                         shown(r, 3) + QStringLiteral(" уже добавлен в текущем расходе. Измените введенное значение.");
              }}},
    };
    return keys;
}

// The value of a key field: the chosen row of a list, the number typed in a text box.
QVariant keyValue(const frmSD1& form, int field) {
    // The control decides, not the field number: field 3 is a typed price on code 24, but the type
    // of eaters on code 22.
    if (form.combo(field)) return form.chosenId(field);
    return fieldNumber(form, field);
}

// Joins dish and missing without a space between them, so the missing part has to bring its own,
// as kNoOutputs and kNoRecipe do.
QString dishIncompleteText(const QString& dish, const QString& missing, const QString& needed) {
    return QStringLiteral("На блюдо ") + dish + missing + QStringLiteral(". Необходимо ввести ") + needed +
           QStringLiteral(" для корректной работы программы.");
}
const QString kNoOutputs = QStringLiteral(" не введены выходы по типам довольствующихся");
const QString kNoRecipe = QStringLiteral(" не введена рецептура");

}  // namespace

// The number is unique only within one collection; the same number in another collection is no
// clash.
bool cardNumberTaken(dao::Database& db, long long collectionId, const QString& number, long long ownId) {
    return exists(db, QStringLiteral("SELECT id FROM card_recipes WHERE id_receptur = ?1 AND id <> ?2 AND number = ?3"),
                  {collectionId, ownId, number});
}

bool planDishTaken(dao::Database& db, long long dayId, long long dishId, const QVariant& mealId, long long ownId) {
    QString sql = QStringLiteral("SELECT id FROM plan_menu WHERE id_day = ?1 AND id_card_recipes = ?2 AND id <> ?3");
    QVariantList params = {dayId, dishId, ownId};
    // The condition and its value are added together, so the query never names ?4 without a value
    // for it. With an empty mealId the dish may stand only once in the whole day, otherwise once
    // per meal.
    if (!mealId.isNull()) {
        sql += QStringLiteral(" AND id_eating = ?4");
        params << mealId;
    }
    return exists(db, sql, params);
}

// One output for one type of eaters of the menu type is enough; types that still lack an output
// are not reported.
bool dishHasOutputs(dao::Database& db, long long dishId, long long menuTypeId) {
    return exists(db, QStringLiteral("SELECT id FROM output WHERE id_card_recipe = ?1 AND id_type_eating IN "
                                     "(SELECT id FROM type_eating WHERE id_type_menu = ?2)"),
                  {dishId, menuTypeId});
}

bool dishHasRecipe(dao::Database& db, long long dishId) {
    return exists(db, QStringLiteral("SELECT id FROM recipes WHERE id_card_recipes = ?1"), {dishId});
}

// A clash here is a question and not a ban: on Yes the save goes on with the repeated number. With
// any other answer the save stops and the focus goes to the number field.
StepResult checkCardNumber(SaveRun& run) {
    constexpr int kNumberField = 2, kCollectionField = 6;
    const frmSD1& f = run.form;
    const QString number = f.fieldText(kNumberField);
    if (!cardNumberTaken(run.db, f.chosenId(kCollectionField), number, run.ownId)) return StepResult::Next;
    const QString text = QStringLiteral("Технологическая карта с номером ") + quoted(number) +
                         QStringLiteral(" из сборника рецептур ") + quoted(f.fieldText(kCollectionField)) +
                         QStringLiteral(" уже добавлена. Продолжить сохранение?");
    if (ui::msgBox(text, ui::YesNo | ui::NoIcon | ui::DefaultButton1, ui::appTitle()) == ui::Yes) return StepResult::Next;
    run.focus(kNumberField);
    return StepResult::Refused;
}

StepResult checkDuplicateLine(SaveRun& run) {
    // The key is picked by the list code alone, so the step can run for a code that has no key and
    // simply lets it through.
    const auto it = lineKeys().find(run.code());
    if (it == lineKeys().end()) return StepResult::Next;
    const LineKey& key = it->second;
    // These two become ?1 and ?2 of every query in lineKeys; the key fields must be appended after
    // them.
    QVariantList params = {run.form.request.CurrentDocumentId, run.ownId};
    for (int field : key.keyFields) params << keyValue(run.form, field);
    if (!exists(run.db, key.sql, params)) return StepResult::Next;
    return run.refuse(key.message(run), 0);
}

// Refuses a dish already in the day, then warns about an incomplete one. The refusal comes first,
// so a repeated dish brings no warnings as well.
StepResult checkPlanMenuDish(SaveRun& run) {
    constexpr int kDayField = 1, kGroupField = 2, kDishField = 3;
    const frmSD1& f = run.form;
    const long long dish = f.chosenId(kDishField);
    const bool byMeals = database::MenuTypeGroupsByMeal(f.DayMenuTypeStatus);
    // The empty value tells planDishTaken to look at the whole day, as the group field holds no
    // meal for such a menu type.
    const QVariant meal = byMeals ? QVariant(f.chosenId(kGroupField)) : QVariant();
    if (planDishTaken(run.db, f.chosenId(kDayField), dish, meal, run.ownId)) {
        const QString mealPart = byMeals ? QStringLiteral("для ") + f.fieldText(kGroupField) + QStringLiteral("а") : QString();
        // The added letter puts the name of the meal in the genitive: "завтрак" gives "для
        // завтрака".
        return run.refuse(QStringLiteral("Блюдо ") + quoted(f.fieldText(kDishField)) + QLatin1Char(' ') + mealPart +
                              QStringLiteral(" в текущем дне ") + quoted(f.fieldText(kDayField)) +
                              QStringLiteral(" уже добавлено. Измените введенное значение."),
                          kGroupField);
    }
    // A plan-menu row is saved all the same; the user is only told what the dish lacks.
    const QString name = quoted(f.fieldText(kDishField));
    // The two tests do not depend on each other, so a dish that lacks both outputs and recipe
    // brings two messages.
    if (!dishHasOutputs(run.db, dish, f.request.EaterListMenuTypeId))
        ui::msgBox(dishIncompleteText(name, kNoOutputs, QStringLiteral("выходы")), ui::OkOnly | ui::Information, ui::appTitle());
    if (!dishHasRecipe(run.db, dish))
        ui::msgBox(dishIncompleteText(name, kNoRecipe, QStringLiteral("ингредиенты")), ui::OkOnly | ui::Information,
                   ui::appTitle());
    return StepResult::Next;
}

// Stricter than the plan-menu check: an incomplete dish is refused, not just reported. Outputs are
// tested first, so a dish that lacks both is refused for its outputs, and the recipe comes up at
// the next try. mergeRepeatedDish calls this too, before it writes anything.
StepResult checkDayMenuDish(SaveRun& run) {
    constexpr int kDishField = 1;
    const long long dish = run.form.chosenId(kDishField);
    const QString name = quoted(run.form.fieldText(kDishField));
    const QString refused = QStringLiteral("Блюдо не добавлено. ");
    if (!dishHasOutputs(run.db, dish, run.form.request.EaterListMenuTypeId))
        return run.refuse(refused + dishIncompleteText(name, kNoOutputs, QStringLiteral("выходы")), kDishField);
    if (!dishHasRecipe(run.db, dish))
        return run.refuse(refused + dishIncompleteText(name, kNoRecipe, QStringLiteral("ингредиенты")), kDishField);
    return StepResult::Next;
}

}  // namespace recordeditor
