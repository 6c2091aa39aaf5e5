/*
 * Tests the rules by which the record editor refuses a save, and the arithmetic behind its VAT
 * boxes. Period clashes and VAT sums are plain functions run over tables of cases. The other tests
 * need a database: they insert rows, and those that save open an editor by list code, fill its
 * fields by index and call SaveRecord. The outcome is read from the last message shown and from
 * the stored rows.
 */
#include "fixture.h"

#include "calc/recipeorder.h"
#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace recordeditor;

// Both ends belong to a period, so 01.01–31.03 and 31.03–30.06 clash on one day. A period that
// ends before it starts runs over the new year: {20, 10, 10, 1} is 20 November to 10 February. Its
// exact complement, 11 February to 19 November, must not clash, which catches a bound that is off
// by a day.
TEST(SeasonPeriods, ClashOnDaysOfTheYear) {
    struct Case {
        SeasonPeriod stored, entered;
        bool clash;
    };
    // Months count from 0 (January).
    const std::vector<Case> cases = {
        {{1, 0, 31, 2}, {15, 1, 28, 1}, true},     // 15.02–28.02 lies inside 01.01–31.03
        {{10, 2, 20, 4}, {1, 2, 31, 4}, true},     // 10.03–20.05 inside 01.03–31.05
        {{1, 0, 31, 2}, {1, 3, 30, 5}, false},     // next quarter
        {{1, 0, 31, 2}, {31, 2, 30, 5}, true},     // one shared day
        {{20, 10, 10, 1}, {1, 0, 31, 0}, true},    // winter over the new year holds January
        {{20, 10, 10, 1}, {11, 1, 19, 10}, false}, // the rest of the year
        {{20, 10, 10, 1}, {1, 11, 5, 0}, true},    // both wrap
        {{1, 5, 31, 7}, {20, 10, 10, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seasonPeriodsClash(c.stored, c.entered), c.clash)
            << c.entered.startDay << "." << c.entered.startMonth << "-" << c.entered.endDay << "." << c.entered.endMonth;
        // A clash has no direction. Swapping the first case puts the stored period inside the
        // entered one, where a check of the entered ends alone would find nothing.
        EXPECT_EQ(seasonPeriodsClash(c.entered, c.stored), c.clash);
    }
}

// A product rate of 0 gives way to the default rate: 37,5 at 12% is 42, and at 0 with a default of
// 10% it is 41,25. The rate is in percent, so 0.5 turns 100 into 100,5. An empty or zero price
// returns "" for the sum but "0" with VAT; an empty quantity returns "0" for both.
TEST(VatSums, SumAndSumWithVat) {
    struct Case {
        const char *quantity, *price;
        bool vatOn;
        double productRate, defaultRate;
        const char *sum, *withVat;  // "" keeps the box
    };
    const std::vector<Case> cases = {
        {"3", "12,5", false, 12, 10, "37,5", ""},
        {"3", "12.5", false, 12, 10, "37,5", ""},
        {"3", "12,5", true, 12, 10, "37,5", "42"},
        {"3", "12,5", true, 0, 10, "37,5", "41,25"},
        {"1", "100", true, 0.5, 10, "100", "100,5"},
        {"3", "", true, 12, 10, "", "0"},
        {"3", "0", true, 12, 10, "", "0"},
        {"", "12,5", true, 12, 10, "0", "0"},
        {"2", "7", true, 0, 0, "14", "14"},
    };
    for (const Case& c : cases) {
        const VatSums s = computeVatSums(QString::fromUtf8(c.quantity), QString::fromUtf8(c.price), c.vatOn, c.productRate,
                                         c.defaultRate);
        EXPECT_EQ(s.sum, QString::fromUtf8(c.sum)) << c.quantity << " x " << c.price;
        EXPECT_EQ(s.sumWithVat, QString::fromUtf8(c.withVat)) << c.quantity << " x " << c.price;
    }
}

class Checks : public test::EditorDb {
protected:
    long long dish(const char* name) { return insert("card_recipes", {"cname"}, {QString::fromUtf8(name)}); }
    // The nested dish's id goes into id_product; isCard = -1 is what marks that number as a dish
    // and not a product.
    void nest(long long into, long long nested) {
        insert("recipes", {"id_card_recipes", "id_product", "isCard", "isComment"}, {into, nested, -1, 0});
    }
    std::unique_ptr<frmSD1> open(int code, long long id, long long dishInHand = 0) {
        auto editor = std::make_unique<frmSD1>(
            recordeditor::EditorRequest{.listCode = code, .recordId = id, .copy = false, .NewRowDishId = dishInHand});
        // Drops whatever opening the editor may have shown, so that lastText() in a test speaks of
        // the save.
        test::messages().clear();
        return editor;
    }
};

TEST_F(Checks, ContainmentFollowsNestingToAnyDepthAndEndsOnStoredCircles) {
    const long long a = dish("А"), b = dish("Б"), c = dish("В"), d = dish("Г");
    nest(a, b);
    nest(b, c);
    // Stores the id of dish D with isCard 0, so only the flag keeps the search for D below from
    // finding a nested dish.
    insert("recipes", {"id_card_recipes", "id_product", "isCard", "isComment"}, {c, d, 0, 0});  // a product line
    EXPECT_TRUE(calc::DishContainsCard(db(), a, b));
    EXPECT_TRUE(calc::DishContainsCard(db(), a, c));   // depth 2
    EXPECT_FALSE(calc::DishContainsCard(db(), c, a));  // nesting C into... A→B→C holds no A below C
    EXPECT_FALSE(calc::DishContainsCard(db(), a, d));  // a product, not a nested dish
    // A circle already stored (B ↔ C) that does not pass through the dish sought.
    nest(c, b);
    // The walk from B reaches C, which leads back to B; without a stop for repeats it would never
    // end.
    EXPECT_FALSE(calc::DishContainsCard(db(), b, d));
    EXPECT_TRUE(calc::DishContainsCard(db(), c, c));
    // A walk that cannot run does not answer "not contained".
    db().execute("DROP TABLE recipes");
    EXPECT_THROW(calc::DishContainsCard(db(), b, d), dao::DaoError);
}

// B already holds A, so a line of A may name neither A itself nor B, which would close the circle
// A → B → A.
TEST_F(Checks, NestingADishIntoItselfIsRefused) {
    const long long a = dish("Суп"), b = dish("Бульон");
    nest(b, a);
    auto line = open(4, 0, a);
    line->text(0)->setText(QStringLiteral("100"));
    line->check(2)->setChecked(true);
    for (long long nested : {a, b}) {
        line->selectId(3, nested);
        line->text(4)->setText(QStringLiteral("10"));
        line->text(5)->setText(QStringLiteral("10"));
        EXPECT_FALSE(SaveRecord(*line));
        EXPECT_EQ(test::messages().lastText(), QStringLiteral("Нельзя вложить блюдо в себя!"));
    }
    // The row made by nest(b, a) belongs to B, so 0 here means that neither refused line of A was
    // written.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = ?1"), {a}).toInt(), 0);
}

TEST_F(Checks, SeasonalPeriodClashIsRefusedWithFocusOnTheStartDay) {
    const long long product = insert("products", {"pname"}, {"Картофель"});
    insert("sezon", {"id_product", "day_n", "mes_n", "day_o", "mes_o", "proz"}, {product, 1, 8, 28, 1, 25});  // 01.09–28.02
    auto period = open(57, 0);
    period->selectId(0, product);
    period->selectId(2, 10);
    period->selectId(3, 0);  // 10 January
    period->selectId(5, 20);
    period->selectId(6, 0);
    period->text(7)->setText(QStringLiteral("20"));
    EXPECT_FALSE(SaveRecord(*period));
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Для продукта \"Картофель\" в выбранный период уже введено значение процента потерь. Выберите другой период."));
    // Only the months change and the days 10 and 20 stay: 10–20 May lies outside September to
    // February, so the same editor can now save.
    period->selectId(3, 4);  // May
    period->selectId(6, 4);
    EXPECT_TRUE(SaveRecord(*period)) << test::messages().lastText().toStdString();
}

TEST_F(Checks, ExtraChecksOfQuantityDishWeightAndShortName) {
    // Empty text and letters are refused just like a zero, with the same message.
    for (const char* quantity : {"0", "0,0", "", "абв"}) {
        auto line = open(28, 0);
        line->text(2)->setText(QString::fromUtf8(quantity));
        EXPECT_FALSE(SaveRecord(*line));
        EXPECT_EQ(test::messages().lastText(), QStringLiteral("Введите количество отличное от нуля.")) << quantity;
    }
    for (const auto& [weight, message] : std::vector<std::pair<const char*, const char*>>{
             {"", "Обязательно введите вес блюда для песчета весов продуктов!"},
             {"0", "Вес блюда для песчета весов продуктов должен быть больше нуля!"},
             {"-5", "Вес блюда для песчета весов продуктов должен быть больше нуля!"}}) {
        auto line = open(4, 0);
        line->text(0)->setText(QString::fromUtf8(weight));
        EXPECT_FALSE(SaveRecord(*line));
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(message));
    }
    // A full stop in the short name does not refuse the save; it is stored as an underscore, "B.1"
    // as "B_1".
    auto vitamin = open(13, 0);
    vitamin->text(0)->setText(QStringLiteral("Тиамин"));
    vitamin->text(1)->setText(QStringLiteral("B.1"));
    ASSERT_TRUE(SaveRecord(*vitamin)) << test::messages().lastText().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT shname FROM vitamin WHERE id = ?1"), {vitamin->RecordId}).toString(),
              QStringLiteral("B_1"));
}

// A check whose query fails does not pass for one that found nothing: the save is refused with
// the database's message and nothing is written. Here the day menus' counts, which keep a type
// of eaters on its menu type, cannot be read.
TEST_F(Checks, ACheckWhoseTableCannotBeReadRefusesTheSave) {
    const long long school = insert("type_menu", {"tname"}, {"Школа"});
    const long long nursery = insert("type_menu", {"tname"}, {"Ясли"});
    const long long eaters = insert("type_eating", {"ename", "shname", "id_type_menu", "status"}, {"Дети", "Д", school, -1});
    auto editor = open(3, eaters);
    ASSERT_GE(editor->selectId(3, nursery), 0);
    // Renamed only once the editor is open, so that the failure falls into the save and not into
    // filling the form.
    db().execute(QStringLiteral("ALTER TABLE quantity_eating RENAME TO quantity_eating_hidden"));
    EXPECT_FALSE(SaveRecord(*editor));
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("quantity_eating"))) << test::messages().lastText().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT id_type_menu FROM type_eating WHERE id = ?1"), {eaters}).toLongLong(), school);
}
