#include "requirement/printcommon.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "database/access.h"
#include "platform/excel/constants.h"
#include "platform/settings/settings.h"
#include "printfixture.h"
#include "stock/prices.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using stocktest::day;

namespace {

TEST(RequirementPrint, NameWithInitials) {
    const QVariant null;
    struct Case {
        QVariant surname, given, patronymic;
        const char* expected;
    };
    const Case cases[] = {
        {"Петров", "иван", "сергеевич", "Петров И.С."},
        {"Петров", null, "Сергеевич", "Петров "},
        {"Петров", "Иван", null, "Петров И."},
        {"Петров", "", "Сергеевич", "Петров .С."},
        {null, "Иван", "Сергеевич", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(requirement::NameWithInitials(c.surname, c.given, c.patronymic), QString::fromUtf8(c.expected)) << c.expected;
}

// The grams of a portion take one count of decimals a sheet: a form's portion cells stand in rows
// across dishes and types as well as in columns, so "8,0" beside "6,667" would read as another kind
// of figure. A formula's value counts; a sheet of whole grams keeps one decimal; other formats stay.
TEST(RequirementPrint, PortionFiguresShowOneCountOfDecimalsOnTheSheet) {
    struct Case {
        const char* what;
        double small, big;
        const char* sum;  // the third portion cell
        const char* format;
    };
    const Case cases[] = {
        {"a third of a gram beside whole grams", 6.667, 8, "=A1+B1", "0.000"},
        {"tenths beside whole grams", 12.5, 15, "=A1+B1", "0.0"},
        {"whole grams", 45, 60, "=A1+B1", "0.0"},
        {"a formula's value", 45, 60, "=A1/8", "0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        const auto portion = [&](int row, int column, const QVariant& value) {
            sheet.Cells(row, column).setNumberFormat(requirement::kPortionFormat);
            sheet.Cells(row, column).setValue(value);
        };
        // Two dish columns of one product row, their quantities for all under them, a sum beside.
        portion(1, 1, c.small);
        portion(1, 2, c.big);
        sheet.Cells(1, 3).setNumberFormat(requirement::kPortionFormat);
        sheet.setFormula(1, 3, QString::fromLatin1(c.sum));
        for (int column = 1; column <= 2; ++column) {
            sheet.Cells(2, column).setNumberFormat(requirement::kQuantityFormat);
            sheet.Cells(2, column).setValue(1.5);
        }
        requirement::SettlePortionFormats(sheet, book.formulaValues());
        for (int column = 1; column <= 3; ++column) EXPECT_EQ(sheet.styleAt(1, column).numberFormat.toStdString(), c.format) << column;
        for (int column = 1; column <= 2; ++column) EXPECT_EQ(sheet.styleAt(2, column).numberFormat.toStdString(), requirement::kQuantityFormat.toStdString());
    }
}

using printtest::PrintFixture;

TEST_F(PrintFixture, SignatureBlockAtRow40) {
    db().execute(QStringLiteral("UPDATE inf SET famB = 'Иванова', ImB = 'анна', OtchB = 'петровна', famP = 'Сидоров', "
                                "ImP = NULL, famK = NULL, ImK = 'Олег'"));
    excel::Application app;
    app.addWorkbook();
    requirement::WriteSignatureBlock(app, 40, requirement::PrintSettings::read());
    struct Cell {
        int row, column;
        const char* text;
    };
    const Cell cells[] = {
        {40, 2, "Бухгалтер"}, {43, 2, "Врач (диетсестра)"}, {46, 2, "Материально ответственное лицо"},
        {40, 15, "Повар"},    {43, 15, "Кладовщик"},         {40, 9, "Иванова А.П."},
        {40, 22, "Сидоров "}, {43, 22, ""},                  {42, 6, "(подпись)"},
        {42, 10, "(расшифровка подписи)"}, {45, 19, "(подпись)"}, {49, 6, "(подпись)"}, {49, 10, "(расшифровка подписи)"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(app.Cells(c.row, c.column).Value().toString(), QString::fromUtf8(c.text)) << c.row << "," << c.column;
    EXPECT_EQ(app.Cells(46, 5).MergeArea().Address(), QStringLiteral("E46:H48"));
    EXPECT_EQ(app.Cells(40, 22).MergeArea().Address(), QStringLiteral("V40:Z41"));
    EXPECT_EQ(app.Cells(42, 6).MergeArea().Address(), QStringLiteral("F42:G42"));
    EXPECT_FALSE(app.Cells(42, 10).MergeCells());
    EXPECT_EQ(app.Range(QStringLiteral("E40:H41")).Borders(excel::xlEdgeBottom).LineStyle(), excel::xlContinuous);
    EXPECT_EQ(app.Range(QStringLiteral("I46:M48")).Borders(excel::xlEdgeBottom).Weight(), excel::xlThin);
    EXPECT_DOUBLE_EQ(app.Cells(40, 2).Font().Size(), 8);  // no Schrif setting
    EXPECT_EQ(app.Cells(40, 2).HorizontalAlignment(), excel::xlRight);

    // An empty settings row gives no names.
    db().execute(QStringLiteral("DELETE FROM inf"));
    excel::Application empty;
    empty.addWorkbook();
    requirement::WriteSignatureBlock(empty, 40, requirement::PrintSettings::read());
    EXPECT_EQ(empty.Cells(40, 9).Value().toString(), QString());
    EXPECT_EQ(empty.Cells(40, 2).Value().toString(), QStringLiteral("Бухгалтер"));
}

TEST_F(PrintFixture, AnUnstoredRequirementIsNotPrinted) {
    EXPECT_FALSE(requirement::requireStored({1, 0, 1, 0}));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Меню-требование не сохранено. Печать невозможна."));
    EXPECT_TRUE(requirement::requireStored({1, 5, 1, 0}));
}

TEST_F(PrintFixture, APrintoutThatCannotBeSavedSaysSo) {
    // A program folder under a plain file: no folder can be made and no file written.
    QFile plain(dir.file(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    files::setProgramFolder(dir.file(QStringLiteral("plain/inside")));
    excel::Workbook book;
    EXPECT_TRUE(requirement::savePrintout(book, QStringLiteral("Меню-требование на"), day(15)).isEmpty());
    // The reason on a line of its own.
    const QString folder = QDir::toNativeSeparators(dir.file(QStringLiteral("plain/inside")));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Печатная форма меню-требования выполнена, но не сохранена в файле.\n"
                                                          "Не удалось записать файл %1/Меню-требование на %2.xlsx: папки %1 нет.")
                                               .arg(folder, day(15).toString(QStringLiteral("dd.MM.yyyy"))));
}

// Card cost 60 per 100 g, output 150, one stored line of 150 g of a product kept in kilograms
// with a planned price of 80.
class StoredCost : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        kg = s.unit(QStringLiteral("кг"), 1000);
        product = s.product(QStringLiteral("Мясо"), kg);
        db().execute(QStringLiteral("UPDATE products SET plpris = 80 WHERE id = ?1"), {product});
        card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, cost) VALUES ('Гуляш', 60)"), {});
        category = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES ('Я', 'Я', -1)"), {});
        const long long menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 1)"), {});
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu) VALUES (?1, '1', 0, ?2)"),
                           {day(10), menuType});
        requirementId = s.insert(QStringLiteral("INSERT INTO menutr (status, id_ex) VALUES (0, 0)"), {});
        s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {requirementId, dayMenu});
        const long long receipt = s.receipt(day(10), true);
        s.batch(product, kg, 5, receipt, s.store(QStringLiteral("Склад")), day(30), 90);
        const long long later = s.receipt(day(11), true);
        s.batch(product, kg, 5, later, s.store(QStringLiteral("Склад 2")), day(30), 500);  // after the menu date
    }
    void serve(double output, const QVariant& meal = QVariant()) { serveDish(card, output, meal); }
    void serveDish(long long dish, double output, const QVariant& meal = QVariant()) {
        s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
                 {dish, dayMenu, meal});
        s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, ?6)"),
                 {requirementId, product, category, meal, dish, output});
    }
    double cost(bool warehouse, int filtr) {
        db().execute(QStringLiteral("UPDATE inf SET vestskl = ?1"), {warehouse ? -1 : 0});
        db().execute(QStringLiteral("UPDATE day_menu SET filtr = ?1"), {filtr});
        return requirement::StoredRequirementCosts(db(), {dayMenu, requirementId, 1, 0}).of(category);
    }
    long long kg = 0, product = 0, card = 0, category = 0, dayMenu = 0, requirementId = 0;
};

TEST_F(StoredCost, PriceModes) {
    serve(150);
    const struct {
        bool warehouse;
        int filtr;
        double expected;
    } cases[] = {{true, 0, 13.5}, {true, 1, 12}, {true, 2, 90}, {false, 0, 12}, {false, 2, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(cost(c.warehouse, c.filtr), c.expected) << c.warehouse << c.filtr;
}

TEST_F(StoredCost, EachDishLinePricesItsOwnPortion) {
    serve(150);
    serve(150);
    EXPECT_DOUBLE_EQ(cost(true, 2), 180);
    db().execute(QStringLiteral("DELETE FROM day_menu_point"));
    db().execute(QStringLiteral("DELETE FROM menutr_point"));
    serve(150);
    serve(200);
    EXPECT_DOUBLE_EQ(cost(true, 2), 210);
    EXPECT_DOUBLE_EQ(cost(true, 1), 28);  // 150 g and 200 g at 80 per kilogram
    // The type has no eaters on the dish's first line, so the builder stored no portion for it:
    // the one portion stored is priced once.
    db().execute(QStringLiteral("DELETE FROM day_menu_point"));
    db().execute(QStringLiteral("DELETE FROM menutr_point"));
    s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, dayMenu});
    serve(200);
    EXPECT_DOUBLE_EQ(cost(true, 2), 120);
    EXPECT_DOUBLE_EQ(cost(true, 1), 16);
}

// Every category is costed from one reading of the prices: one whose last delivery is in a unit
// without grams is refused, naming the product, and the others keep their figures.
TEST_F(StoredCost, ARefusedCategoryLeavesTheOthersCosted) {
    serve(150);
    const long long box = s.unit(QStringLiteral("упак"), 0), tea = s.product(QStringLiteral("Чай"), box);
    s.batch(tea, box, 5, s.receipt(day(9), true), s.store(QStringLiteral("Склад 3")), day(30), 40);
    const long long staff = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES ('С', 'С', -1)"), {});
    s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_card, kol, kolv, output) "
                            "VALUES (?1, ?2, ?3, ?4, 10, 1, 10)"),
             {requirementId, tea, staff, card});
    db().execute(QStringLiteral("UPDATE inf SET vestskl = -1"));
    db().execute(QStringLiteral("UPDATE day_menu SET filtr = 0"));
    requirement::StoredRequirementCosts costs(db(), {dayMenu, requirementId, 1, 0});
    try {
        costs.of(staff);
        ADD_FAILURE() << "the cost was given";
    } catch (const calc::CalcError& e) {
        EXPECT_EQ(e.text(), stock::unknownUnitText(QStringLiteral("Чай")));
    }
    EXPECT_DOUBLE_EQ(costs.of(category), 13.5);
    EXPECT_EQ(costs.of(staff + 1), 0);  // no lines
}

// Each dish's portion is rounded to kopecks before the day is added up, as the day menu shows it:
// two dishes of 1,557 each cost 3,12 a day in every price mode, not 3,11.
TEST_F(StoredCost, EachDishIsRoundedAsTheDayMenuShowsIt) {
    db().execute(QStringLiteral("UPDATE card_recipes SET cost = 9"));
    db().execute(QStringLiteral("UPDATE products SET plpris = 90"));
    const long long second = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, cost) VALUES ('Рагу', 9)"), {});
    serveDish(card, 17.3);
    serveDish(second, 17.3);
    for (int filtr : {0, 1, 2}) EXPECT_DOUBLE_EQ(cost(true, filtr), 3.12) << filtr;
    EXPECT_DOUBLE_EQ(calc::DayCostPerEater({1.557, 1.557}, 2), 3.12);
}

}  // namespace
