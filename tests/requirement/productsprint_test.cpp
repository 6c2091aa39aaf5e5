#include "requirement/productsprint.h"

#include "platform/excel/address.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "printfixture.h"
#include "requirement/productslayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using stocktest::day;

namespace {

using namespace requirement::products;

// A column of the form's layout where the saved sheet has it: column 2 was deleted.
constexpr int printed(int column) { return column - 1; }
// The pairs of the eaters block on the saved sheet, the first, second and so on.
constexpr int pair(int k) { return printed(kFirstPairColumn) + 2 * k; }
QString letters(int column) { return excel::columnLetters(column); }

// Two types of eaters, two meals, dishes with their outputs and a stored requirement whose lines
// the test adds. The saved workbook is read back: column 2 is gone by then, so every column a
// test names is the printed one.
class ProductsPrint : public printtest::PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        writeTemplates();
        db().execute(QStringLiteral("UPDATE inf SET naim = ?1, famdir = 'Иванова', imdir = 'мария', otchdir = 'петровна', "
                                    "okpo = '0012345', vestskl = 0"),
                     {QStringLiteral("Детский сад\r\n№ 5")});
        kg = s.unit(QStringLiteral("кг"), 1000);
        milk = productWith(QStringLiteral("Молоко"), kg, QStringLiteral("007"));
        groats = productWith(QStringLiteral(" Крупа "), kg, QStringLiteral("12"));
        sugar = productWith(QStringLiteral("Сахар"), 0, QStringLiteral("3"));  // no unit
        small = type(QStringLiteral("1-3"));
        big = type(QStringLiteral("3-7"));
        breakfast = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Завтрак')"), {});
        lunch = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Обед')"), {});
        porridges = s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Каши')"), {});
        soups = s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Супы')"), {});
        porridge = dish(QStringLiteral("Каша"), porridges);
        soup = dish(QStringLiteral("Суп"), soups);
        requirementId = s.insert(QStringLiteral("INSERT INTO menutr (status, id_ex) VALUES (0, 0)"), {});
    }
    long long productWith(const QString& name, long long unit, const QString& code) {
        const long long p = s.product(name, unit);
        db().execute(QStringLiteral("UPDATE products SET schif = ?1 WHERE id = ?2"), {code, p});
        return p;
    }
    long long type(const QString& name) {
        return s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES (?1, ?1, -1)"), {name});
    }
    long long dish(const QString& name, long long category) {
        const long long c = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, cost) VALUES (?1, ?2, 0)"),
                                     {name, category});
        for (long long t : {small, big})
            s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                     {c, t, t == small ? 150 : 200});
        return c;
    }
    void dayMenuOf(int status) {
        const long long menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', ?1)"), {status});
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu, filtr, sum) "
                                          "VALUES (?1, '05', 0, ?2, 0, 1234.5)"),
                           {day(15), menuType});
        s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {requirementId, dayMenu});
        ctx = {dayMenu, requirementId, status, 0};
    }
    // A dish line of the day menu with its eaters per type, and its stored lines: grams per
    // portion of each product.
    void serve(long long card, const QVariant& meal, const std::vector<std::pair<long long, int>>& eaters,
               const std::vector<std::pair<long long, double>>& grams) {
        const long long line = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) "
                                                       "VALUES (?1, ?2, ?3)"),
                                        {card, dayMenu, meal});
        for (const auto& [t, count] : eaters) {
            s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                     {line, t, count});
            for (const auto& [product, g] : grams)
                s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                         {requirementId, product, t, meal, card, g, g * count / 1000, t == small ? 150 : 200});
        }
    }
    // Two meals × two dishes × two types of eaters, grouped by meal.
    void twoByTwoByTwo() {
        dayMenuOf(2);
        for (long long meal : {breakfast, lunch}) {
            serve(porridge, meal, {{small, 10}, {big, 20}}, {{milk, 100}, {groats, 40}});
            serve(soup, meal, {{small, 10}, {big, 20}}, {{groats, 30}, {sugar, 5}});
        }
    }
    // Prints and reads the saved workbook back.
    bool print() {
        path = requirement::PrintRequirementProducts(db(), ctx);
        if (path.isEmpty()) return false;
        return app.openWorkbook(path) != nullptr;
    }
    QVariant value(int r, int c) { return app.Cells(r, c).Value(); }
    QString text(int r, int c) { return app.Cells(r, c).Text(); }
    excel::Application app;
    QString path;
    requirement::RequirementPrintContext ctx;
    long long kg = 0, milk = 0, groats = 0, sugar = 0, small = 0, big = 0, breakfast = 0, lunch = 0, porridges = 0,
              soups = 0, porridge = 0, soup = 0, requirementId = 0, dayMenu = 0;
};

TEST_F(ProductsPrint, HeaderEatersDishesProductsAndTotals) {
    twoByTwoByTwo();
    ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Меню-требование (по продуктам) на 15.03.2024.xlsx"));
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Печатная форма меню-требования выполнена и сохранена в файле \"Меню-требование (по продуктам) на 15.03.2024.xlsx\"."));
    // Header (one column left of the layout's cells: column 2 was deleted).
    EXPECT_EQ(text(kInstitution.row, printed(kInstitution.column)), QStringLiteral("Детский сад № 5"));
    EXPECT_EQ(text(kDirector.row, printed(kDirector.column)), QStringLiteral("Иванова М.П."));
    EXPECT_EQ(value(kTitleDate.row, printed(kTitleDate.column)).toDate(), day(15));
    EXPECT_EQ(value(kCodesRow + 1, printed(kCodesColumn)).toDate(), day(15));  // the codes box under the approval
    EXPECT_EQ(value(kMenuNumber.row, printed(kMenuNumber.column)).toString(), QStringLiteral("05"));
    EXPECT_EQ(value(kCodesRow + 3, printed(kCodesColumn)).toString(), QStringLiteral("0012345"));
    // Eaters by meals: a pair per type after the labels, then "Всего".
    EXPECT_EQ(text(6, pair(0)), QStringLiteral("1-3"));
    EXPECT_EQ(text(6, pair(1)), QStringLiteral("3-7"));
    EXPECT_EQ(text(6, pair(2)), QStringLiteral("Всего"));
    EXPECT_DOUBLE_EQ(value(8, pair(2)).toDouble(), 30);
    EXPECT_EQ(app.Cells(kFirstEatersRow, printed(kEatersColumn)).MergeArea().Address(),
              QStringLiteral("%1%2:%3%4").arg(letters(printed(kEatersColumn))).arg(kFirstEatersRow).arg(letters(pair(2) + 1)).arg(kFirstEatersRow + 1));
    const excel::Range planned = app.Cells(kPlannedTotal.row, printed(kPlannedTotal.column));
    EXPECT_TRUE(planned.Formula().contains(letters(pair(2)) + QStringLiteral("13"))) << planned.Formula().toStdString();

    // Dish rows from 18, types first within each meal: 1-3 Каша, 1-3 Суп, 3-7 Каша, 3-7 Суп.
    EXPECT_EQ(app.Cells(18, 3).MergeArea().Address(), QStringLiteral("C18:C21"));
    EXPECT_EQ(text(18, 3), QStringLiteral("Завтрак"));
    EXPECT_EQ(app.Cells(18, 3).Orientation(), 90);
    EXPECT_EQ(text(22, 3), QStringLiteral("Обед"));
    EXPECT_EQ(value(18, 2).toLongLong(), breakfast);  // meal ids in column B
    EXPECT_EQ(value(22, 2).toLongLong(), lunch);
    EXPECT_EQ(app.Cells(18, 4).MergeArea().Address(), QStringLiteral("D18:D19"));
    EXPECT_EQ(text(18, 4), QStringLiteral("1-3"));
    EXPECT_EQ(text(20, 4), QStringLiteral("3-7"));
    EXPECT_EQ(text(18, 5), QStringLiteral("Каша"));
    EXPECT_TRUE(app.Cells(18, 5).Font().Bold());
    EXPECT_EQ(text(19, 5), QStringLiteral("Суп"));
    EXPECT_DOUBLE_EQ(value(18, 6).toDouble(), 10);
    EXPECT_DOUBLE_EQ(value(20, 6).toDouble(), 20);
    EXPECT_DOUBLE_EQ(value(20, 7).toDouble(), 200);
    EXPECT_TRUE(value(18, 1).isNull());  // dish ids emptied
    // The narrow columns' headings turned over the three heading rows; the dish's across.
    EXPECT_EQ(text(15, 4), QStringLiteral("Тип довольствующегося"));
    EXPECT_EQ(app.Cells(15, 4).MergeArea().Address(), QStringLiteral("D15:D17"));
    EXPECT_EQ(app.Cells(15, 4).Orientation(), 90);
    EXPECT_EQ(app.Cells(18, 4).Orientation(), 90);
    EXPECT_EQ(text(17, 5), QStringLiteral("Наименование блюда"));

    // Products by trimmed name: Крупа, Молоко, Сахар (without a unit) in columns 8, 10, 12.
    EXPECT_EQ(text(15, 8), QStringLiteral("Крупа"));
    EXPECT_EQ(text(15, 10), QStringLiteral("Молоко"));
    EXPECT_EQ(text(15, 12), QStringLiteral("Сахар"));
    EXPECT_EQ(text(16, 10), QStringLiteral("кг"));
    EXPECT_EQ(text(16, 12), QString());
    const int R = 26;
    EXPECT_EQ(text(R, 3), QStringLiteral("Шифр продукта"));
    EXPECT_EQ(value(R, 10).toString(), QStringLiteral("007"));
    // Каша 1-3 at breakfast: 40 g of groats a portion, 0,4 kg for 10.
    EXPECT_DOUBLE_EQ(value(18, 8).toDouble(), 40);
    EXPECT_DOUBLE_EQ(value(18, 9).toDouble(), 0.4);
    EXPECT_TRUE(app.Cells(18, 9).Font().Bold());
    EXPECT_DOUBLE_EQ(value(19, 13).toDouble(), 0.05);  // sugar of the soup, without a unit
    // Totals: type rows 27 and 28, "Всего" in 29, signatures right below.
    EXPECT_EQ(text(27, 4), QStringLiteral("1-3"));
    EXPECT_EQ(text(29, 4), QStringLiteral("Всего"));
    EXPECT_EQ(text(R + 1, 3), QStringLiteral("Итого"));
    EXPECT_DOUBLE_EQ(value(27, 9).toDouble(), 1.4);   // groats for 1-3: (0,4 + 0,3) × 2 meals
    EXPECT_DOUBLE_EQ(value(28, 9).toDouble(), 2.8);
    EXPECT_DOUBLE_EQ(value(29, 9).toDouble(), 4.2);
    EXPECT_EQ(app.Cells(27, 8).Formula(), QStringLiteral("=H18 +H19 +H22 +H23"));
    EXPECT_TRUE(printtest::rowShows(app, 30, QStringLiteral("Бухгалтер")));
    // On one page across the signatures stand under the narrow leading columns: each role's
    // words stay whole.
    for (int r = 30; r <= 45; ++r)
        for (int c = 1; c <= 10; ++c)
            if (const QString role = text(r, c); role.startsWith(QStringLiteral("Материально")) || role.startsWith(QStringLiteral("Врач"))) {
                const excel::Rect area = app.Cells(r, c).MergeArea().rect();
                const double width = excel::columnsWidth(*app.ActiveSheet(), area.left, area.right);
                EXPECT_GE(width, excel::longestWordWidth(role, app.Cells(r, c).style().font) - 1) << role.toStdString();
            }

    // Printed again: the next free name.
    test::messages().clear();
    ASSERT_TRUE(print());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Меню-требование (по продуктам) на 15.03.2024 (1).xlsx"));
}

TEST_F(ProductsPrint, GroupedByDishesWithOneQuantity) {
    twoByTwoByTwo();
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("GroupMT"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    ASSERT_TRUE(print());
    EXPECT_EQ(text(15, 4), QStringLiteral("Наименование блюда"));
    EXPECT_EQ(text(17, 5), QStringLiteral("Тип довольствующегося"));
    EXPECT_EQ(text(18, 4), QStringLiteral("Каша"));
    EXPECT_TRUE(app.Cells(18, 4).Font().Bold());
    EXPECT_EQ(text(18, 5), QStringLiteral("1-3"));
    EXPECT_EQ(text(19, 5), QStringLiteral("3-7"));
    EXPECT_EQ(app.Cells(18, 8).MergeArea().Address(), QStringLiteral("H18:I18"));
    EXPECT_DOUBLE_EQ(value(18, 8).toDouble(), 0.4);  // only the quantity for all eaters
    EXPECT_EQ(app.Cells(27, 8).MergeArea().Address(), QStringLiteral("H27:I27"));
    EXPECT_DOUBLE_EQ(value(27, 8).toDouble(), 1.4);
}

TEST_F(ProductsPrint, ByCategoriesADishAtTwoMealsKeepsItsOwnCounts) {
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 20}}, {{milk, 100}});
    serve(porridge, QVariant(), {{small, 15}}, {{milk, 100}});
    serve(soup, QVariant(), {{big, 5}}, {{groats, 30}});
    ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
    EXPECT_EQ(text(6, pair(0)), QStringLiteral("Всего"));
    EXPECT_DOUBLE_EQ(value(8, pair(0)).toDouble(), 25);  // the most of each type, summed
    EXPECT_DOUBLE_EQ(value(14, pair(0)).toDouble(), 1234.5);
    EXPECT_EQ(app.Cells(kPlannedTotal.row, printed(kPlannedTotal.column)).Formula(), QStringLiteral("=") + letters(pair(0)) + QStringLiteral("14"));
    EXPECT_EQ(text(18, 3), QStringLiteral("Каши"));
    // A type of one row is written across, a row tall; the category over two rows is turned.
    EXPECT_EQ(text(20, 4), QStringLiteral("3-7"));
    EXPECT_EQ(app.Cells(20, 4).Orientation(), 0);
    EXPECT_EQ(app.Cells(18, 3).Orientation(), 90);
    EXPECT_DOUBLE_EQ(value(18, 6).toDouble(), 20);
    EXPECT_DOUBLE_EQ(value(19, 6).toDouble(), 15);
    EXPECT_DOUBLE_EQ(value(18, 11).toDouble(), 2);  // milk, columns 10-11
    EXPECT_DOUBLE_EQ(value(19, 11).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(value(22, 11).toDouble(), 3.5);  // the type's total equals the stored total
}

// The eaters block's last row stands on the medium line of its frame, which takes more of the row
// than a thin one: the row holds the line of its largest type and that line's room, by meal and by
// category, in the form's type and in a larger one.
TEST_F(ProductsPrint, TheEatersBlocksLastRowClearsItsFrame) {
    twoByTwoByTwo();
    constexpr int foot = 14;
    constexpr double mediumLineRoom = 1.5;
    for (const auto& [status, size] : {std::pair{2, "8"}, {1, "10"}}) {
        SCOPED_TRACE(status);
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString::fromLatin1(size));
        ctx.dayMenuTypeStatus = status;
        ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
        const excel::Worksheet& sheet = *app.ActiveSheet();
        const int labels = printed(kEatersColumn);
        ASSERT_EQ(text(foot, labels), QStringLiteral("Фактическая стоимость на всех"));
        EXPECT_EQ(sheet.styleAt(foot, labels).borders[excel::SideBottom].weight, excel::xlMedium);
        double type = 0;
        for (int c = labels; c <= pair(2) + 1; ++c) type = std::max(type, sheet.styleAt(foot, c).font.size);
        EXPECT_DOUBLE_EQ(type, QByteArray(size).toDouble());
        EXPECT_GE(sheet.rowHeight(foot).value_or(0), excel::lineOfTypePoints(type) + mediumLineRoom);
    }
}

TEST_F(ProductsPrint, ThreeTypesMoveTheHeader) {
    const long long third = type(QStringLiteral("Сотр"));
    dayMenuOf(2);
    serve(porridge, breakfast, {{small, 10}, {big, 20}, {third, 5}}, {{milk, 100}});
    ASSERT_TRUE(print());
    EXPECT_EQ(text(6, pair(3)), QStringLiteral("Всего"));
    EXPECT_EQ(app.Cells(kPlannedTotal.row, printed(kPlannedTotal.column) + 2).Formula(), QStringLiteral("=") + letters(pair(3)) + QStringLiteral("13"));
    EXPECT_EQ(text(kDirector.row, printed(kDirector.column) + 2), QStringLiteral("Иванова М.П."));  // moved by two
}

// A list longer than the columns the template formats: the products past them print in the type
// of the first product's cells, row by row (its name, unit and code, its figures and totals).
TEST_F(ProductsPrint, ProductsPastTheTemplatesColumnsKeepTheFormsType) {
    dayMenuOf(2);
    std::vector<std::pair<long long, double>> grams;
    for (int i = 0; i < 30; ++i)
        grams.emplace_back(productWith(QStringLiteral("Продукт %1").arg(i, 2, 10, QLatin1Char('0')), kg, QString::number(100 + i)), 12.5);
    serve(porridge, breakfast, {{small, 10}}, grams);
    ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
    const int first = 8, last = first + 2 * 29;  // the pairs of the first and the last product
    ASSERT_EQ(text(15, last), QStringLiteral("Продукт 29"));
    ASSERT_GT(last, 60);
    const int codes = 19;  // under the one dish row
    ASSERT_EQ(text(codes, 3), QStringLiteral("Шифр продукта"));
    const struct {
        int row;
        int cells;  // of the pair: the merged headings one, the figures two
    } rows[] = {{15, 1}, {16, 1}, {codes, 1}, {18, 2}, {codes + 1, 2}};
    for (const auto& [row, cells] : rows)
        for (int k = 0; k < cells; ++k) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", cell " << k);
            const excel::FontStyle model = app.Cells(row, first + k).style().font, past = app.Cells(row, last + k).style().font;
            EXPECT_EQ(past.name, model.name);
            EXPECT_EQ(past.size, model.size);
            EXPECT_EQ(past.bold, model.bold);
        }
}

TEST_F(ProductsPrint, RefusalsLeaveNoFile) {
    dayMenuOf(2);
    EXPECT_FALSE(print());
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Печать невозможна! Нет активных типов довольствующихся!"));
    serve(porridge, breakfast, {{small, 10}}, {});
    db().execute(QStringLiteral("DELETE FROM menutr_point"));
    EXPECT_FALSE(print());
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Печать невозможна! В меню-требовании нет блюд."));
    QFile::remove(excel::templatePath(requirement::kProductsTemplate));
    EXPECT_FALSE(print());
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("\"Меню-требованиеПродукты.xlsx\"")));
    ctx.requirementId = 0;
    EXPECT_FALSE(print());
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Меню-требование не сохранено. Печать невозможна."));
    EXPECT_TRUE(QDir(files::documentsFolder()).entryList(QDir::Files).isEmpty());
}

}  // namespace
