// The number of eaters of a day-menu line and a dish repeated within a meal.

#include "recordeditor/eatercount.h"

#include "database/menutype.h"
#include "recordeditor/checks.h"
#include "recordeditor/duplicates.h"
#include "recordeditor/frmsd1.h"

namespace recordeditor {

namespace {

// Field numbers of the day-menu line editor. The meal field holds a category of dishes when the
// menu type is not grouped by meals.
constexpr int kMealField = 0, kDishField = 1, kEaterTypeField = 2, kQuantityField = 3;

// An empty box, or a text such as "12,5" that is no whole number, counts as 0. storeEaterCount
// treats the same text differently and keeps the stored number.
long long enteredQuantity(const frmSD1& form) {
    bool ok = false;
    const long long n = form.fieldText(kQuantityField).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The meaning of each button is spelled out in this text, so it has to agree with the branches of
// offerEaterCountCopy.
QString copyQuestion(int menuTypeStatus) {
    const QString part = !database::MenuTypeGroupsByMeal(menuTypeStatus) ? QStringLiteral("на всю категорию блюд") : QStringLiteral("на весь прием пищи");
    return QStringLiteral("Скопировать введенное Вами количество на весь день - нажмите \"Да\", ") + part +
           QStringLiteral(" - нажмите \"Нет\", не копировать - нажмите \"Отмена\"?");
}

}  // namespace

// Returns the number of rows changed. The subquery is left open so that the meal condition can
// still join it.
int copyEaterCount(dao::Database& db, long long dayMenuId, long long eaterTypeId, std::optional<long long> mealId,
                   long long quantity) {
    QString sql = QStringLiteral(
        "UPDATE quantity_eating SET quantity = ?1 WHERE id_type_eating = ?2 AND id_day_menu_point IN "
        "(SELECT id FROM day_menu_point WHERE id_day_menu = ?3");
    QVariantList params = {quantity, eaterTypeId, dayMenuId};
    if (mealId) {
        sql += QStringLiteral(" AND id_eating = ?4");
        params << *mealId;
    }
    // Closes the subquery opened above, with or without the meal condition.
    return db.execute(sql + QLatin1Char(')'), params);
}

// MIN over no rows is NULL, which turns into 0 here; with several such lines the one with the
// smallest id is taken.
long long repeatedDishLine(dao::Database& db, long long dayMenuId, long long mealId, long long dishId, long long ownId) {
    return db.scalar(QStringLiteral("SELECT MIN(id) FROM day_menu_point WHERE id_day_menu = ?1 AND id_eating = ?2 "
                                    "AND id_card_recipe = ?3 AND id <> ?4"),
                     {dayMenuId, mealId, dishId, ownId})
        .toLongLong();
}

void storeEaterCount(dao::Database& db, long long lineId, long long eaterTypeId, const QString& quantityText) {
    bool ok = false;
    const long long n = quantityText.trimmed().toLongLong(&ok);
    // The null makes COALESCE below keep the stored number. If a row has to be added instead, it
    // is added with a null quantity.
    const QVariant quantity = ok ? QVariant(n) : QVariant();
    const int changed = db.execute(QStringLiteral("UPDATE quantity_eating SET quantity = COALESCE(?1, quantity) "
                                                  "WHERE id_day_menu_point = ?2 AND id_type_eating = ?3"),
                                   {quantity, lineId, eaterTypeId});
    // No row changed means the line has none for this type yet.
    if (changed == 0)
        db.execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                  "VALUES (?1, ?2, ?3)"),
                   {lineId, eaterTypeId, quantity});
}

// Cancel copies nothing, but the save goes on after every answer.
StepResult offerEaterCountCopy(SaveRun& run) {
    const frmSD1& f = run.form;
    const long long quantity = enteredQuantity(f);
    // Compared with the number that was loaded, so an untouched box raises no question.
    if (quantity == f.LoadedEaterQuantity) return StepResult::Next;
    const int answer = ui::msgBox(copyQuestion(f.DayMenuTypeStatus), ui::YesNoCancel | ui::Question, ui::appTitle());
    // Without a meal the copy reaches the whole day; No limits it to the meal or category of this
    // line.
    if (answer == ui::Yes)
        copyEaterCount(run.db, f.request.CurrentDayMenuId, f.chosenId(kEaterTypeField), std::nullopt, quantity);
    else if (answer == ui::No)
        copyEaterCount(run.db, f.request.CurrentDayMenuId, f.chosenId(kEaterTypeField), f.chosenId(kMealField), quantity);
    return StepResult::Next;
}

StepResult mergeRepeatedDish(SaveRun& run) {
    frmSD1& f = run.form;
    // Only a menu grouped by meals merges repeats; with another grouping the line is saved on its
    // own.
    if (!database::MenuTypeGroupsByMeal(f.DayMenuTypeStatus)) return StepResult::Next;
    const long long other = repeatedDishLine(run.db, f.request.CurrentDayMenuId, f.chosenId(kMealField), f.chosenId(kDishField), run.ownId);
    if (other == 0) return StepResult::Next;
    // The line that holds the dish takes the entry; a dish without outputs or recipe is refused
    // all the same, as it would be on a line of its own.
    if (StepResult r = checkDayMenuDish(run); r != StepResult::Next) return r;
    ui::msgBox(QStringLiteral("Блюдо ") + quoted(f.fieldText(kDishField)) + QStringLiteral(" уже есть в приеме пищи ") +
                   quoted(f.fieldText(kMealField)) +
                   QStringLiteral(". Новая строка не добавлена: количество довольствующихся записано в имеющуюся строку."),
               ui::OkOnly | ui::Information, ui::appTitle());
    storeEaterCount(run.db, other, f.chosenId(kEaterTypeField), f.fieldText(kQuantityField));
    // From here on the editor stands for the line that took the entry, with nothing left to save,
    // so what follows works on that line.
    f.RecordId = other;
    f.EditorChanged = false;
    return StepResult::ToFollowUps;
}

}  // namespace recordeditor
