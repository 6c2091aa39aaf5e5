#include "requirement/printcommon.h"

#include "calc/common.h"
#include "database/dishgroup.h"
#include "platform/excel/constants.h"
#include "platform/settings/settings.h"
#include "printfixture.h"

#include <gtest/gtest.h>

using stocktest::day;

namespace {

// A dish for one type of eaters (a portion of 200 g) with products in kilograms and in grams, a
// nested dish and a day menu on day 10.
class CardRows : public printtest::PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        db().execute(QStringLiteral("UPDATE inf SET vestskl = 0, Sezonnost = 0"));
        kg = s.unit(QStringLiteral("кг"), 1000);
        gram = s.unit(QStringLiteral("г"), 1);
        meat = productWith(QStringLiteral("Мясо"), kg, 1, 80);
        salt = productWith(QStringLiteral("Соль"), gram, 3, 0.5);
        flour = productWith(QStringLiteral("007"), kg, 0, QVariant());
        type = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES ('Я', 'Я', -1)"), {});
        dish = card(QStringLiteral("Гуляш"), 200);
        sauce = card(QStringLiteral("Соус"), 50);
        const long long menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 1)"), {});
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu, filtr) VALUES (?1, '1', 0, ?2, 0)"),
                           {day(10), menuType});
        app.addWorkbook();
    }
    long long productWith(const QString& name, long long unit, const QVariant& rule, const QVariant& price) {
        const long long p = s.product(name, unit);
        db().execute(QStringLiteral("UPDATE products SET rule_okr = ?1, plpris = ?2 WHERE id = ?3"), {rule, price, p});
        return p;
    }
    long long card(const QString& name, const QVariant& output) {
        const long long c = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, cost) VALUES (?1, 0)"), {name});
        if (!output.isNull())
            s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                     {c, type, output});
        return c;
    }
    void line(long long ofCard, long long product, double brutto, bool nested = false) {
        s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, iscard, iscomment, isvariant, netto, brutto) "
                                "VALUES (?1, ?2, ?3, 0, 0, ?4, ?4)"),
                 {ofCard, product, nested ? -1 : 0, brutto});
    }
    int expand(long long ofCard, double portions, bool fromRequirement = false, int status = 1, long long meal = 0) {
        int offset = 0;
        requirement::ExpandTechCardRows(db(), {dayMenu, requirementId, status, 0}, app, 10, offset,
                                        {ofCard, meal, type, portions, fromRequirement});
        return offset;
    }
    QVariant cell(int row, int column) { return app.Cells(row, column).Value(); }
    excel::Application app;
    long long kg = 0, gram = 0, meat = 0, salt = 0, flour = 0, type = 0, dish = 0, sauce = 0, dayMenu = 0, requirementId = 0;
};

TEST_F(CardRows, RecipeWithANestedDish) {
    line(dish, meat, 1005);    // 2010 g a portion: 2,01 kg, rounded up to whole kilograms
    line(dish, salt, 0.002);   // 0,004 g: two decimals would show 0
    line(dish, 0, 10);         // no product: left out
    line(dish, sauce, 50, true);
    line(sauce, flour, 20);    // 20 g of every 100 g of the sauce
    const long long noOutput = card(QStringLiteral("Без выхода"), QVariant());
    line(noOutput, meat, 10);
    line(dish, noOutput, 10, true);

    EXPECT_EQ(expand(dish, 1), 4);
    EXPECT_EQ(cell(10, 1).toString(), QStringLiteral("     Мясо"));
    EXPECT_EQ(cell(10, 2).toString(), QStringLiteral("кг"));
    EXPECT_DOUBLE_EQ(cell(10, 4).toDouble(), 2.01);
    EXPECT_DOUBLE_EQ(cell(10, 5).toDouble(), 3);
    EXPECT_DOUBLE_EQ(cell(10, 6).toDouble(), 80);
    EXPECT_DOUBLE_EQ(cell(10, 7).toDouble(), 240);
    EXPECT_EQ(app.Cells(10, 5).HorizontalAlignment(), excel::xlCenter);
    EXPECT_EQ(app.Cells(10, 1).HorizontalAlignment(), excel::xlLeft);
    EXPECT_DOUBLE_EQ(cell(11, 5).toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(cell(11, 7).toDouble(), 0);
    // The nested sauce: 100 g a portion, its flour in kilograms as the product is kept.
    EXPECT_EQ(cell(12, 1).toString(), QStringLiteral("Соус Вложенное блюдо"));
    EXPECT_EQ(cell(12, 2).toString(), QStringLiteral("кг"));
    EXPECT_DOUBLE_EQ(cell(12, 8).toDouble(), 0.1);
    EXPECT_TRUE(app.Cells(12, 8).Font().Bold());
    EXPECT_TRUE(app.Cells(12, 1).Font().Italic());
    EXPECT_EQ(cell(13, 1).toString(), QStringLiteral("     007"));
    EXPECT_DOUBLE_EQ(cell(13, 4).toDouble(), 0.02);
    EXPECT_DOUBLE_EQ(cell(13, 6).toDouble(), 0);  // no planned price
    EXPECT_TRUE(cell(14, 1).isNull());

    // Ten portions: the totals grow, the amounts of one portion stay.
    app.addWorkbook();
    EXPECT_EQ(expand(dish, 10), 4);
    EXPECT_DOUBLE_EQ(cell(10, 5).toDouble(), 21);  // 20,1 up to whole kilograms
    EXPECT_DOUBLE_EQ(cell(13, 5).toDouble(), 0.2);

    // A dish without a portion for this type of eaters writes nothing.
    app.addWorkbook();
    EXPECT_EQ(expand(noOutput, 1), 0);
}

TEST_F(CardRows, LastDeliveryPriceInTheProductsUnit) {
    db().execute(QStringLiteral("UPDATE inf SET vestskl = -1"));
    line(dish, salt, 50);  // 100 g
    const long long store = s.store(QStringLiteral("Склад"));
    s.batch(salt, kg, 5, s.receipt(day(9), true), store, day(30), 250.456);
    s.batch(salt, kg, 5, s.receipt(day(11), true), store, day(30), 900);  // after the menu date
    EXPECT_EQ(expand(dish, 2), 1);
    EXPECT_DOUBLE_EQ(cell(10, 6).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(cell(10, 7).toDouble(), 50);  // 200 g at 0,25

    db().execute(QStringLiteral("UPDATE day_menu SET filtr = 1"));  // planned prices
    app.addWorkbook();
    expand(dish, 2);
    EXPECT_DOUBLE_EQ(cell(10, 6).toDouble(), 0.5);
}

TEST_F(CardRows, ADishThatContainsItselfStops) {
    line(dish, sauce, 50, true);
    line(sauce, dish, 50, true);
    try {
        expand(dish, 1);
        FAIL() << "no loop reported";
    } catch (const calc::CalcError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("входит само в себя"))) << e.what();
    }
}

TEST_F(CardRows, StoredLines) {
    requirementId = s.insert(QStringLiteral("INSERT INTO menutr (status, id_ex) VALUES (0, 0)"), {});
    const auto stored = [&](const QVariant& meal, long long product, double kol, double kolv) {
        s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 200)"),
                 {requirementId, product, type, meal, dish, kol, kolv});
    };
    const long long breakfast = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Завтрак')"), {});
    const long long lunch = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Обед')"), {});
    stored(breakfast, meat, 150, 1.505);
    stored(breakfast, salt, 2, 20);
    stored(lunch, meat, 100, 1.2);
    // Grouping by category: the dish's lines of all meals summed per product.
    EXPECT_EQ(expand(dish, 10, true, 1), 2);
    EXPECT_EQ(cell(10, 1).toString(), QStringLiteral("     Мясо"));
    EXPECT_DOUBLE_EQ(cell(10, 4).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(cell(10, 5).toDouble(), 3);  // 2,705 up to whole kilograms
    EXPECT_DOUBLE_EQ(cell(10, 7).toDouble(), 240);
    EXPECT_DOUBLE_EQ(cell(11, 4).toDouble(), 2);
    // Grouping by meal: the lines of the meal asked for.
    app.addWorkbook();
    EXPECT_EQ(expand(dish, 10, true, 2, lunch), 1);
    EXPECT_DOUBLE_EQ(cell(10, 4).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(cell(10, 5).toDouble(), 2);
    // The lines of no known meal (none, 0, a meal gone from the book) are those of their own group.
    stored(QVariant(), salt, 3, 30);
    stored(0, salt, 1, 10);
    stored(lunch + 1, salt, 1, 10);
    app.addWorkbook();
    EXPECT_EQ(expand(dish, 10, true, 2, database::kNoGroupId), 3);
    EXPECT_DOUBLE_EQ(cell(10, 5).toDouble() + cell(11, 5).toDouble() + cell(12, 5).toDouble(), 50);
}

TEST_F(CardRows, DishRowWithPortions) {
    requirement::WriteNestedDishRow(app, 5, 2, QStringLiteral("Каша"), 2.5, QStringLiteral("150/200"), 12.35, false);
    EXPECT_EQ(cell(7, 1).toString(), QStringLiteral("Каша"));
    EXPECT_EQ(cell(7, 2).toString(), QStringLiteral("пор"));
    EXPECT_DOUBLE_EQ(cell(7, 3).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(cell(7, 6).toDouble(), 12.35);
    EXPECT_DOUBLE_EQ(cell(7, 7).toDouble(), 30.88);  // 30,875 halves to even
    EXPECT_EQ(cell(7, 8).toString(), QStringLiteral("150/200"));
    EXPECT_TRUE(app.Cells(7, 4).Font().Bold());
}

}  // namespace
