// Saving a day-menu line: the offer to copy a changed number of eaters, and a dish entered twice
// at one meal going into the line that holds it.

#include "fixture.h"

#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"

#include <QLineEdit>

using namespace recordeditor;

namespace {

// A day menu grouped by meals: porridge and soup at breakfast, soup at lunch. Every line has 10
// children; the porridge line also has 7 adults.
class DayMenuLine : public test::EditorDb {
protected:
    DayMenuLine() {
        menuType_ = insert("type_menu", {"tname", "status"}, {"Основное", 2});
        children_ = eaterType("Дети");
        adults_ = eaterType("Взрослые");
        breakfast_ = insert("eating", {"ename"}, {"Завтрак"});
        lunch_ = insert("eating", {"ename"}, {"Обед"});
        porridge_ = dish("Каша");
        soup_ = dish("Суп");
        dayMenu_ = insert("day_menu", {"ddate", "id_type_menu"}, {QDate(2024, 3, 1), menuType_});
        porridgeAtBreakfast_ = line(breakfast_, porridge_);
        soupAtBreakfast_ = line(breakfast_, soup_);
        soupAtLunch_ = line(lunch_, soup_);
        insert("quantity_eating", {"id_day_menu_point", "id_type_eating", "quantity"}, {porridgeAtBreakfast_, adults_, 7});
    }

    long long eaterType(const QString& name) {
        return insert("type_eating", {"ename", "shname", "status", "id_type_menu"}, {name, name, -1, menuType_});
    }
    // A dish with an output for children and one recipe line, as a day menu needs.
    long long dish(const QString& name) {
        const long long id = insert("card_recipes", {"cname"}, {name});
        insert("output", {"id_card_recipe", "id_type_eating", "output1"}, {id, children_, 200});
        insert("recipes", {"id_card_recipes", "brutto"}, {id, 10});
        return id;
    }
    long long line(long long meal, long long dishId) {
        const long long id = insert("day_menu_point", {"id_day_menu", "id_eating", "id_card_recipe"},
                                    {dayMenu_, meal, dishId});
        insert("quantity_eating", {"id_day_menu_point", "id_type_eating", "quantity"}, {id, children_, 10});
        return id;
    }

    // Opens a line (0: a new one) and enters the meal, the dish and the children's number.
    std::unique_ptr<frmSD1> enter(long long id, long long meal, long long dishId, const char* quantity, bool copy = false) {
        auto editor = std::make_unique<frmSD1>(recordeditor::EditorRequest{
            .listCode = 11, .recordId = id, .copy = copy, .CurrentDayMenuId = dayMenu_, .DayMenuTypeStatus = menuTypeStatus_,
            .EaterListMenuTypeId = eaterMenuType_ ? eaterMenuType_ : menuType_});
        editor->selectId(0, meal);
        editor->selectId(1, dishId);
        editor->selectId(2, children_);
        editor->text(3)->setText(QString::fromUtf8(quantity));
        test::messages().clear();
        return editor;
    }

    long long quantity(long long lineId, long long type) {
        return db().scalar("SELECT quantity FROM quantity_eating WHERE id_day_menu_point = ?1 AND id_type_eating = ?2",
                           {lineId, type})
            .toLongLong();
    }
    long long lines() { return db().scalar("SELECT count(*) FROM day_menu_point").toLongLong(); }

    long long menuType_ = 0, children_ = 0, adults_ = 0, breakfast_ = 0, lunch_ = 0, porridge_ = 0, soup_ = 0;
    long long porridgeAtBreakfast_ = 0, soupAtBreakfast_ = 0, soupAtLunch_ = 0;
    long long dayMenu_ = 0;
    int menuTypeStatus_ = 2;  // the day menu is grouped by meals
    long long eaterMenuType_ = 0;  // the menu type the opening names for the dish's outputs; 0: the day menu's
};

const QString kCopyByMeals = QStringLiteral(
    "Скопировать введенное Вами количество на весь день - нажмите \"Да\", на весь прием пищи - нажмите \"Нет\", "
    "не копировать - нажмите \"Отмена\"?");

// The dish must have outputs for the types of eaters of the menu type the opening names.
TEST_F(DayMenuLine, EachOpeningChecksTheDishAgainstTheMenuTypeOfItsOwnRequest) {
    const long long other = insert("type_menu", {"tname", "status"}, {"Летнее", 2});
    struct Case {
        const char* name;
        long long menuType;
        bool saved;
    };
    const Case cases[] = {{"a menu type without outputs", other, false}, {"the day menu's menu type", menuType_, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eaterMenuType_ = c.menuType;
        auto editor = enter(porridgeAtBreakfast_, breakfast_, porridge_, "10");
        EXPECT_EQ(SaveRecord(*editor), c.saved);
        EXPECT_EQ(test::messages().lastText().startsWith(QStringLiteral("Блюдо не добавлено.")), !c.saved);
    }
}

TEST_F(DayMenuLine, ChangedNumberOfEatersIsCopiedByTheAnswer) {
    struct Case {
        const char* name;
        int answer;
        long long soupAtBreakfast, soupAtLunch;
    };
    const Case cases[] = {
        {"Да: the whole day", ui::Yes, 25, 25},
        {"Нет: the same meal", ui::No, 25, 10},
        {"Отмена: nothing copied", ui::Cancel, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute("UPDATE quantity_eating SET quantity = 10 WHERE id_type_eating = ?1", {children_});
        auto editor = enter(porridgeAtBreakfast_, breakfast_, porridge_, "25");
        ASSERT_EQ(editor->LoadedEaterQuantity, 10);
        test::messages().answer(c.answer);
        ASSERT_TRUE(SaveRecord(*editor)) << test::messages().lastText().toStdString();
        ASSERT_EQ(test::messages().shown.size(), 1u);
        EXPECT_EQ(test::messages().shown[0].text, kCopyByMeals);
        EXPECT_EQ(test::messages().shown[0].icon, ui::Question);
        EXPECT_EQ(quantity(porridgeAtBreakfast_, children_), 25);  // the line itself, by its follow-up
        EXPECT_EQ(quantity(soupAtBreakfast_, children_), c.soupAtBreakfast);
        EXPECT_EQ(quantity(soupAtLunch_, children_), c.soupAtLunch);
        EXPECT_EQ(quantity(porridgeAtBreakfast_, adults_), 7);  // other types keep theirs
    }
}

TEST_F(DayMenuLine, MenuByCategoriesAsksForTheCategoryAndKeepsARepeatedDish) {
    // The breakfast lines stand under the category of their dishes; the lunch line under another.
    const long long porridges = insert("type_meal", {"tname"}, {"Каши"});
    const long long soups = insert("type_meal", {"tname"}, {"Супы"});
    db().execute("UPDATE card_recipes SET id_type_meal = ?1", {porridges});
    db().execute("UPDATE day_menu_point SET id_eating = ?1", {porridges});
    db().execute("UPDATE day_menu_point SET id_eating = ?1 WHERE id = ?2", {soups, soupAtLunch_});
    menuTypeStatus_ = 1;
    auto editor = enter(porridgeAtBreakfast_, porridges, porridge_, "12");
    test::messages().answer(ui::No);
    ASSERT_TRUE(SaveRecord(*editor)) << test::messages().lastText().toStdString();
    ASSERT_FALSE(test::messages().shown.empty());
    EXPECT_TRUE(test::messages().shown.front().text.contains(QStringLiteral("на всю категорию блюд - нажмите \"Нет\"")));
    EXPECT_EQ(quantity(soupAtBreakfast_, children_), 12);
    EXPECT_EQ(quantity(soupAtLunch_, children_), 10);

    // The same dish twice in one category is a line of its own: a copy saved as it is adds one.
    auto copy = enter(porridgeAtBreakfast_, porridges, porridge_, "12", true);
    ASSERT_TRUE(SaveRecord(*copy)) << test::messages().lastText().toStdString();
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(lines(), 4);
}

TEST_F(DayMenuLine, UnchangedNumberAsksNothing) {
    struct Case {
        const char* name;
        long long id, meal;
        const char* quantity;
    };
    const Case cases[] = {{"a stored line keeps its 10", porridgeAtBreakfast_, breakfast_, "10"},
                          {"a new line counts from 0", 0, lunch_, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = enter(c.id, c.meal, porridge_, c.quantity);
        editor->EditorChanged = true;
        ASSERT_TRUE(SaveRecord(*editor)) << test::messages().lastText().toStdString();
        EXPECT_TRUE(test::messages().shown.empty());
    }
    EXPECT_EQ(lines(), 4);
}

TEST_F(DayMenuLine, DishRepeatedAtAMealGoesIntoTheLineThatHoldsItAndTheUserIsTold) {
    struct Case {
        const char* name;
        long long openedId;
        bool copy;
    };
    const Case cases[] = {{"a new line", 0, false}, {"a copy of the line", porridgeAtBreakfast_, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute("UPDATE quantity_eating SET quantity = 7 WHERE id_type_eating = ?1", {adults_});
        auto editor = enter(c.openedId, breakfast_, porridge_, "10", c.copy);
        editor->selectId(2, adults_);
        editor->text(3)->setText(QStringLiteral("9"));
        test::messages().answer(ui::Cancel);  // not copied to the other lines
        ASSERT_TRUE(SaveRecord(*editor)) << test::messages().lastText().toStdString();
        EXPECT_EQ(lines(), 3);
        EXPECT_EQ(editor->RecordId, porridgeAtBreakfast_);
        EXPECT_EQ(quantity(porridgeAtBreakfast_, adults_), 9);
        EXPECT_EQ(quantity(porridgeAtBreakfast_, children_), 10);
        ASSERT_EQ(test::messages().shown.size(), 2u);
        const ui::Message& told = test::messages().shown.back();
        EXPECT_EQ(told.text.toStdString(),
                  (QStringLiteral("Блюдо \"") + editor->fieldText(1) +
                   QStringLiteral("\" уже есть в приеме пищи \"Завтрак\". Новая строка не добавлена: количество "
                                  "довольствующихся записано в имеющуюся строку."))
                      .toStdString());
        EXPECT_EQ(told.icon, ui::Information);
    }
}

TEST_F(DayMenuLine, RefusedRepeatedDishStoresNothingNotEvenTheCopiedNumbers) {
    db().execute("DELETE FROM recipes WHERE id_card_recipes = ?1", {porridge_});
    auto editor = enter(0, breakfast_, porridge_, "25");
    test::messages().answer(ui::Yes);
    EXPECT_FALSE(SaveRecord(*editor));
    EXPECT_EQ(test::messages().lastText().toStdString(),
              (QStringLiteral("Блюдо не добавлено. На блюдо \"") + editor->fieldText(1) +
               QStringLiteral("\" не введена рецептура. Необходимо ввести ингредиенты для корректной работы программы."))
                  .toStdString());
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(editor->RecordId, 0);
    // The copy belongs to the refused save: one transaction takes it back.
    EXPECT_EQ(quantity(soupAtLunch_, children_), 10);
}

}  // namespace
