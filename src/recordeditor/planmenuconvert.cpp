// Conversion, filling and copying of a plan-menu.

#include "recordeditor/planmenuconvert.h"

#include "database/menutype.h"
#include "platform/ui/status.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/neweaters.h"
#include "shell/frminput.h"
#include "shell/listcodes.h"
#include "shell/windows.h"

namespace recordeditor {


namespace {

// The grouping of the menu type as stored before this save's commit; -1 when it had none.
int storedStatusBeforeSave = -1;

// A null status reads as -1, the same value that storedStatusBeforeSave uses for no earlier
// status, so planMenuFollowUp converts nothing when the old status was null.
int menuTypeStatus(dao::Database& db, long long menuTypeId) {
    const QVariant v = db.scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {menuTypeId});
    return v.isNull() ? -1 : v.toInt();
}

bool hasDays(dao::Database& db, long long menuTypeId) {
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM days WHERE id_type_menu = ?1)"), {menuTypeId}).toInt() != 0;
}

void copyDay(dao::Database& db, long long sourceDayId, long long targetMenuTypeId) {
    db.execute(QStringLiteral("INSERT INTO days (id_type_menu, dname) SELECT ?1, dname FROM days WHERE id = ?2"),
               {targetMenuTypeId, sourceDayId});
    // The new day's id is read right after its insert and becomes ?1 here. A source day 4 copied
    // as day 20 gets the dishes of day 4 again under id_day 20; a day without dishes is copied
    // empty.
    db.execute(QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) "
                              "SELECT ?1, id_eating, id_card_recipes, id_type_meal FROM plan_menu WHERE id_day = ?2 ORDER BY id"),
               {db.lastInsertId(), sourceDayId});
}

const QString kNoDays = QStringLiteral("У выбранного плана-меню не заполнены плановые дни. Копирование не возможно.");

// After a plan-menu was filled or copied: offers the list of types of eaters, which the new
// plan-menu needs.
void offerEaterTypes(const QString& done) {
    const QString text = done + QStringLiteral(
        " Для корректной работы программы рекомендуется добавить типы довольствующихся для нового плана-меню. "
        "При этом будут также добавлены (скопированы) выходы блюд и нормы питания. Открыть справочник "
        "\"Типы довольствующихся\"? \"Да\" - открыть, \"Нет\" - не открывать.");
    if (ui::msgBox(text, ui::YesNo | ui::Question, ui::appTitle()) != ui::Yes) return;
    shell::ShowListWindow(shell::ListCodeTypeEating);
}

void warn(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Exclamation, ui::appTitle()); }

// Says nothing and changes nothing when no day of the menu type has a dish, so a user with an
// empty plan is not troubled with the messages.
void convertAfterStatusChange(dao::Database& db, long long menuTypeId, int oldStatus) {
    if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM plan_menu WHERE id_day IN "
                                 "(SELECT id FROM days WHERE id_type_menu = ?1))"),
                  {menuTypeId})
            .toInt() == 0)
        return;
    ui::msgBox(QStringLiteral("Вы изменили статус типа меню. Для корректной работы программа автоматически выполнит "
                              "преобразование плана-меню."),
               ui::OkOnly | ui::Information, ui::appTitle());
    // An old grouping that was not by meal means the rows now go to meals, and toMeals can offer
    // just one meal for all of them; hence the warning.
    if (!database::MenuTypeGroupsByMeal(oldStatus))
        warn(QStringLiteral("При данном преобразовании Вам необходимо отредактировать информацию в справочнике "
                            "\"План-меню\", так как все блюда будут внесены в один прием пищи."));
    convertPlanMenu(db, menuTypeId, oldStatus);
    // Reported only once every row was converted: a failure ends the save with its own message.
    ui::setStatusText(QStringLiteral("Преобразование плана-меню успешно выполненно."));
}

// How the rows of one table follow a menu type's new grouping: which rows are the menu type's, and
// what each takes when the menu type comes to group by category and by meal.
struct Regrouping {
    const char* table;
    const char* rowsOfMenuType;  // ?1 is the menu type
    const char* toCategories;
    const char* toMeals;
};

// Categories can be worked out from each dish's card, 0 where there is none, but the meal cannot,
// so the way back puts every row on the lowest id in eating. With meals 2, 3 and 5 all rows get
// id_eating 2; with an empty eating table they get 0.
const Regrouping kPlanMenuRegrouping{
    "plan_menu", "id_day IN (SELECT id FROM days WHERE id_type_menu = ?1)",
    "id_eating = 0, id_type_meal = COALESCE((SELECT c.id_type_meal FROM card_recipes AS c WHERE c.id = plan_menu.id_card_recipes), 0)",
    "id_eating = COALESCE((SELECT MIN(id) FROM eating), 0), id_type_meal = 0"};
// A day-menu line's meal column holds its dish category while the menu type groups by category.
const Regrouping kDayMenuRegrouping{
    "day_menu_point", "id_day_menu IN (SELECT id FROM day_menu WHERE id_type_menu = ?1)",
    "id_eating = COALESCE((SELECT c.id_type_meal FROM card_recipes AS c WHERE c.id = day_menu_point.id_card_recipe), 0)",
    "id_eating = NULL"};

// The old status picks the direction: grouped by meal before means categories now. The caller must
// make sure that the grouping changed, for a call without a change would still overwrite the
// columns. The SQL fragments come from the constants above and the menu type alone is bound.
int regroup(dao::Database& db, const Regrouping& r, long long menuTypeId, int oldStatus) {
    const char* set = database::MenuTypeGroupsByMeal(oldStatus) ? r.toCategories : r.toMeals;
    return db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(QLatin1String(r.table), QLatin1String(set), QLatin1String(r.rowsOfMenuType)),
                      {menuTypeId});
}

}  // namespace

int convertPlanMenu(dao::Database& db, long long menuTypeId, int oldStatus) {
    return regroup(db, kPlanMenuRegrouping, menuTypeId, oldStatus);
}

// The change to categories overwrites the meal in id_eating, and the change back sets it to NULL,
// so switching to and fro does not restore the meals.
int convertDayMenus(dao::Database& db, long long menuTypeId, int oldStatus) {
    return regroup(db, kDayMenuRegrouping, menuTypeId, oldStatus);
}

// With skipExistingNames a day is left out, dishes included, when the target has one of the same
// name: days A and B copied onto a target with A give one new day, and the result is 1.
int copyPlanDays(dao::Database& db, long long sourceMenuTypeId, long long targetMenuTypeId, bool skipExistingNames) {
    QString sql = QStringLiteral("SELECT s.id FROM days AS s WHERE s.id_type_menu = ?1");
    if (skipExistingNames)
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM days AS t WHERE t.id_type_menu = ?2 AND t.dname = s.dname)");
    sql += QStringLiteral(" ORDER BY s.id");
    std::vector<long long> sourceDays;
    const QVariantList params =
        skipExistingNames ? QVariantList{sourceMenuTypeId, targetMenuTypeId} : QVariantList{sourceMenuTypeId};
    for (dao::RecordsetPtr rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext())
        sourceDays.push_back(rs->value(0).toLongLong());
    // The list was complete before the first copy, so the new days neither feed the query nor
    // count as existing names; two source days of one name are both copied.
    for (long long day : sourceDays) copyDay(db, day, targetMenuTypeId);
    return int(sourceDays.size());
}

void FillPlanMenu(dao::Database& db, long long newMenuTypeId) {
    shell::InputRequest request;
    request.narrowing.ExcludeMenuTypeId = menuTypeStatus(db, newMenuTypeId);
    request.narrowing.NewMenuTypeId = newMenuTypeId;
    request.mode = shell::InputListRow;
    request.caption = QStringLiteral("Выбор плана-меню");
    request.listCaption = QString();
    request.comboCode = 61;
    const shell::InputResult chosen = shell::RunInputDialog(request);
    if (!chosen.answered) return;
    if (chosen.chosenId == -1) {
        warn(QStringLiteral("Не был выбран план-меню. Заполнение плана-меню невозможно."));
        return;
    }
    if (!hasDays(db, chosen.chosenId)) {
        warn(kNoDays);
        return;
    }
    copyPlanDays(db, chosen.chosenId, newMenuTypeId, false);
    offerEaterTypes(QStringLiteral("Добавление (копирование) выполнено."));
}

void CopyPlanMenu(dao::Database& db, long long sourceMenuTypeId, long long newMenuTypeId) {
    if (!hasDays(db, sourceMenuTypeId)) {
        warn(kNoDays);
        return;
    }
    copyPlanDays(db, sourceMenuTypeId, newMenuTypeId, true);
    offerEaterTypes(QStringLiteral("Копирование выполнено."));
}

// Has to run before the changed row is written, while the database still gives the old status; the
// value waits in storedStatusBeforeSave for planMenuFollowUp. A new row gets -1, which rules out a
// conversion.
StepResult noteMenuTypeStatus(SaveRun& run) {
    storedStatusBeforeSave = run.isNew ? -1 : menuTypeStatus(run.db, run.form.RecordId);
    return StepResult::Next;
}

StepResult planMenuFollowUp(SaveRun& run) {
    dao::Database& db = run.db;
    const long long menuType = run.form.RecordId;
    const int status = menuTypeStatus(db, menuType);
    // Compares the groupings, not the statuses, so a change between two statuses that group alike
    // converts nothing.
    if (storedStatusBeforeSave != -1 && database::MenuTypeGroupsByMeal(storedStatusBeforeSave) != database::MenuTypeGroupsByMeal(status)) {
        // Day menus are converted on their own, since convertAfterStatusChange stops early when
        // the plan has no dishes.
        convertDayMenus(db, menuType, storedStatusBeforeSave);
        convertAfterStatusChange(db, menuType, storedStatusBeforeSave);
    }
    // Reset so that the old status cannot act on a later save.
    storedStatusBeforeSave = -1;
    const EditorRequest& request = run.form.request;
    if (request.copy) {
        const int sourceStatus = menuTypeStatus(db, request.CopySourceMenuTypeId);
        // Rows of plan_menu fill id_eating or id_type_meal according to the grouping, so rows of a
        // differently grouped source would not fit; the copy is then not offered.
        if (database::MenuTypeGroupsByMeal(sourceStatus) != database::MenuTypeGroupsByMeal(status)) return StepResult::Next;
        const QString sourceName =
            db.scalar(QStringLiteral("SELECT tname FROM type_menu WHERE id = ?1"), {request.CopySourceMenuTypeId}).toString();
        const QString what = database::MenuTypeGroupsByMeal(status) ? QStringLiteral("приемы пищи") : QStringLiteral("категории блюд");
        if (ui::msgBox(QStringLiteral("Скопировать содержимое ") + sourceName + QStringLiteral(" (блюда, ") + what +
                           QStringLiteral(",дни) в новое план-меню?"),
                       ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes) {
            CopyPlanMenu(db, request.CopySourceMenuTypeId, menuType);
        }
        return StepResult::Next;
    }
    // Reached when the row is not a copy, so a copied plan-menu is not offered the filling as
    // well.
    if (!request.FillFromPlan) return StepResult::Next;
    const QString name = db.scalar(QStringLiteral("SELECT tname FROM type_menu WHERE id = ?1"), {menuType}).toString();
    if (ui::msgBox(QStringLiteral("Заполнить новый план-меню \"") + name +
                       QStringLiteral("\" содержимым другого плана-меню?"),
                   ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes) {
        FillPlanMenu(db, menuType);
    }
    return StepResult::Next;
}

}  // namespace recordeditor
