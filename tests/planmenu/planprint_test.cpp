// The plan-menu printout: sheets, rows, costs and the product selection, read back from the saved
// workbook; the rows worked out in memory are checked where the workbook would hide the value.

#include "planmenu/planprint.h"

#include "calc/common.h"
#include "calc/fixture.h"
#include "platform/excel/printing.h"
#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "shell/frminput.h"
#include "registry.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include "calc/costs.h"
#include "shell/startupsettings.h"

#include <QPushButton>
#include <QRegularExpression>

using calctest::insert;

namespace planmenu {
namespace {

class PlanPrint : public calctest::KitchenTest {
protected:
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
        excel::Workbook templ;
        templates::buildPlanMenu(templ);
        QDir().mkpath(files::templatesFolder());
        ASSERT_TRUE(templ.SaveAs(excel::templatePath(QString::fromUtf8(kPlanMenuTemplate))));
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        calc::setClock([] { return QDate(2024, 3, 12); });
        db.execute("UPDATE vitamin SET ispCard = 0");
        vitA = insert(db, "vitamin", {{"vname", "Витамин A"}, {"shname", "A"}, {"ispCard", -1}});
        vitC = insert(db, "vitamin", {{"vname", "Витамин C"}, {"shname", "C"}, {"ispCard", -1}});
        insert(db, "type_menu", {{"id", 1}, {"tname", "Основное"}, {"status", 1}});
        test::messages().clear();
        test::clearDialogs();
    }
    void TearDown() override {
        test::clearDialogs();
        calc::setClock({});
        files::setProgramFolder({});
        settings::setFilePath({});
    }

    qint64 day(const QString& name) { return insert(db, "days", {{"dname", name}, {"id_type_menu", 1}}); }
    void plan(qint64 day, qint64 card) { insert(db, "plan_menu", {{"id_day", day}, {"id_card_recipes", card}}); }
    void output(qint64 card, qint64 type, double o1, double o2 = 0, double o3 = 0) {
        insert(db, "output", {{"id_card_recipe", card}, {"id_type_eating", type}, {"output1", o1}, {"output2", o2}, {"output3", o3}});
    }

    // Answers the cost-date dialog with the date, or cancels it.
    void answerCostDate(const QDate& date, bool ok = true) {
        test::onNextDialog([=](QDialog& d) {
            auto& f = static_cast<shell::frmInput&>(d);
            f.DTPicker2->setDate(date);
            (ok ? f.bPrint : f.bCancel)->click();
            return f.result();
        });
    }

    QString print(const std::vector<long long>& days = {}, bool withIngredients = true) {
        answerCostDate(calctest::Kitchen::priceDate());
        return ПланМенюПоШаблону(db, 1, days, withIngredients);
    }

    excel::Workbook* read(const QString& path) {
        book = app.openWorkbook(path);
        return book;
    }

    PlanPrintout build(bool withIngredients = true, const std::vector<long long>& days = {}) {
        PlanPrintRequest r;
        r.menuTypeId = 1;
        r.chosenDays = days;
        r.withIngredients = withIngredients;
        r.costDate = calctest::Kitchen::priceDate();
        r.today = calc::today();
        r.roundDigits = 2;
        return BuildPlanPrintout(db, r);
    }

    QStringList documents() const { return QDir(files::documentsFolder()).entryList(QDir::Files); }

    // Days "День 1".. of the same dishes "Блюдо 0".. (the first named firstName when given), each
    // of potatoes and butter (and a nested roux), with outputs for both types and vitamin A.
    void planDays(int days, int dishes, const QString& firstName, bool nestedRoux) {
        std::vector<qint64> cards;
        for (int i = 0; i < dishes; ++i) {
            const qint64 c = k.card(i == 0 && !firstName.isEmpty() ? firstName : QString("Блюдо %1").arg(i));
            k.line(c, k.potato, 100, 80);
            k.line(c, k.butter, 5, 5);
            if (nestedRoux) k.nested(c, k.roux, 20);
            for (qint64 t : {k.small, k.big}) output(c, t, 150);
            insert(db, "card_vitamin", {{"id_card_recipes", c}, {"id_vitamin", vitA}, {"kol", 3}});
            cards.push_back(c);
        }
        for (int d = 0; d < days; ++d) {
            const qint64 id = day(QString("День %1").arg(d + 1));
            for (qint64 c : cards) plan(id, c);
        }
    }

    test::TempDir dir;
    excel::Application app;
    excel::Workbook* book = nullptr;
    qint64 vitA = 0, vitC = 0;
};

TEST(PlanPrintWords, DayWordFollowsRussian) {
    const std::pair<int, const char*> cases[] = {{1, " день"}, {2, " дня"},   {5, " дней"},  {11, " дней"},
                                                 {12, " дней"}, {14, " дней"}, {21, " день"}, {22, " дня"},
                                                 {111, " дней"}, {101, " день"}};
    for (const auto& [n, word] : cases) EXPECT_EQ(DayWord(n), QString::fromUtf8(word)) << n;
}

TEST(PlanPrintWords, SheetNamesAreCleanAndUnique) {
    EXPECT_EQ(PlanSheetName("a/b", {}), "ab");
    EXPECT_EQ(PlanSheetName("a?b", {"ab"}), "ab (2)");
    EXPECT_EQ(PlanSheetName("ab", {"ab", "AB (2)"}), "ab (3)");
    EXPECT_EQ(PlanSheetName("[x]", {}), "x");
    EXPECT_EQ(PlanSheetName("'ясли'", {}), "ясли");
    EXPECT_EQ(PlanSheetName("*?", {}), "");
    EXPECT_EQ(PlanSheetName(QString(40, 'z'), {QString(31, 'z')}).size(), 31);
}

TEST_F(PlanPrint, SheetsHeaderTitleAndDishRows) {
    const qint64 d1 = day("День 1");
    day("День 2");  // without dishes: its title and its total only
    plan(d1, k.soup);
    const qint64 extra = insert(db, "type_eating", {{"id", 7}, {"shname", "Ясли/1"}, {"status", -1}, {"id_type_menu", 1}});
    insert(db, "type_eating", {{"id", 5}, {"shname", "Ясли?1"}, {"status", -1}, {"id_type_menu", 1}});
    db.execute("UPDATE type_eating SET status = 0 WHERE id = ?1", {k.small});
    db.execute("UPDATE card_recipes SET number = '12а', protein = 10, fat = 5 WHERE id = ?1", {k.soup});
    output(k.soup, extra, 150, 50, 0);
    insert(db, "card_vitamin", {{"id_card_recipes", k.soup}, {"id_vitamin", vitC}, {"kol", 12}});

    const QString path = print({}, false);
    ASSERT_FALSE(path.isEmpty()) << test::messages().lastText().toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), "План-меню на 2 дня Основное.xlsx");
    EXPECT_EQ(test::messages().lastText(), "Печатная форма плана-меню выполнена и сохранена в файле \"План-меню на 2 дня Основное.xlsx\".");
    EXPECT_EQ(settings::GetSetting("User", "ddat1"), "2024-03-10");
    ASSERT_NE(read(path), nullptr);
    ASSERT_EQ(book->sheetCount(), 3);
    EXPECT_EQ(book->sheet(0)->Name(), "Ясли1 (2)");  // type 7, named after type 5 took "Ясли1"
    EXPECT_EQ(book->sheet(1)->Name(), "Ясли1");
    EXPECT_EQ(book->sheet(2)->Name(), "3.7");

    const excel::Worksheet& s = *book->sheet(0);  // type 7: outputs 150/50
    EXPECT_EQ(s.text(2, 1), "План-меню на 2 дня: \"Основное\"");
    EXPECT_EQ(s.text(4, 1), "№ рецептуры");
    EXPECT_EQ(s.text(5, 10), "A");
    EXPECT_EQ(s.text(5, 11), "C");
    EXPECT_EQ(s.mergeAt(4, 10), (excel::Rect{4, 10, 4, 11}));
    EXPECT_EQ(s.text(4, 12), "Стоимость");
    EXPECT_EQ(s.mergeAt(4, 12), (excel::Rect{4, 12, 5, 12}));
    EXPECT_TRUE(s.text(1, 10).isEmpty());

    EXPECT_EQ(s.text(6, 1), "ДЕНЬ 1");
    EXPECT_EQ(s.mergeAt(6, 1), (excel::Rect{6, 1, 6, 12}));
    EXPECT_EQ(s.text(7, 1), "12А");
    EXPECT_EQ(s.text(7, 2), "Суп картофельный");
    EXPECT_EQ(s.text(7, 5), "150/50");
    EXPECT_DOUBLE_EQ(s.value(7, 6).toDouble(), 15);   // protein 10 per 100 g in 150 g
    EXPECT_DOUBLE_EQ(s.value(7, 7).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(s.value(7, 11).toDouble(), 18);  // vitamin C 12 per 100 g
    // potato 180 g at 0.06, carrot without a price, butter 15 g at 0.08
    EXPECT_DOUBLE_EQ(s.value(7, 12).toDouble(), 12);  // numbers with their formats
    EXPECT_EQ(s.text(7, 12), "12,00");
    EXPECT_EQ(s.text(7, 11), "18,000");
    EXPECT_EQ(s.text(8, 2), "Всего");
    EXPECT_EQ(s.text(8, 11), "18,000");
    EXPECT_EQ(s.text(9, 1), "ДЕНЬ 2");
    EXPECT_EQ(s.text(10, 2), "Всего");  // a day without dishes: its total under its title
    EXPECT_TRUE(s.text(10, 11).isEmpty());
    EXPECT_TRUE(s.text(1, 11).isEmpty());
    EXPECT_FALSE(s.styleAt(7, 2).font.bold);  // without ingredients nothing is bold
}

// A menu type grouped by meals (status 2), as its print-menu entries print it: each day's dishes
// under their meals in the meals' order, whatever the order they were planned in, each with its
// cost at the date and, with the products, its ingredients under it.
TEST_F(PlanPrint, AMenuTypeByMealsPrintsItsMealsInOrderWithTheirCosts) {
    db.execute("UPDATE type_menu SET status = 2 WHERE id = 1");
    const qint64 porridge = k.card("Каша");
    k.line(porridge, k.butter, 10, 10);
    for (qint64 c : {k.soup, porridge})
        for (qint64 t : {k.small, k.big}) output(c, t, 200);
    for (const char* name : {"День 1", "День 2"}) {
        const qint64 d = day(QString::fromUtf8(name));
        insert(db, "plan_menu", {{"id_day", d}, {"id_card_recipes", k.soup}, {"id_eating", k.lunch}});
        insert(db, "plan_menu", {{"id_day", d}, {"id_card_recipes", porridge}, {"id_eating", k.breakfast}});
    }
    for (bool withProducts : {false, true}) {
        SCOPED_TRACE(withProducts);
        const PlanPrintout p = build(withProducts);
        ASSERT_FALSE(p.sheets.empty());
        ASSERT_EQ(p.sheets[0].days.size(), 2u);
        for (const PlanDay& d : p.sheets[0].days) {
            ASSERT_EQ(d.dishes.size(), 2u);
            EXPECT_EQ(d.dishes[0].name, "Каша");  // breakfast before lunch
            EXPECT_EQ(d.dishes[1].name, "Суп картофельный");
            for (const PlanDish& dish : d.dishes) {
                const qint64 card = dish.name == "Каша" ? porridge : k.soup;
                EXPECT_DOUBLE_EQ(dish.cost, calc::MenuCostByDelivery(db, card, 200, calctest::Kitchen::priceDate(), 2));
                EXPECT_EQ(dish.ingredients.empty(), !withProducts);
            }
        }
    }
}

TEST_F(PlanPrint, DishNumbersKeepTheirTextAndOutputsJoin) {
    const qint64 d = day("Понедельник");
    const qint64 a = k.card("Каша"), b = k.card("Чай"), c = k.card("Хлеб");
    db.execute("UPDATE card_recipes SET number = '012' WHERE id = ?1", {a});
    output(a, k.small, 150, 50, 0);
    output(b, k.small, 200, 15, 10);
    output(c, k.small, 0, 0, 0);
    for (qint64 card : {a, b, c}) plan(d, card);
    const PlanPrintout p = build(false);
    const std::vector<PlanDish>& dishes = p.sheets.front().days.front().dishes;
    ASSERT_EQ(dishes.size(), 3u);
    EXPECT_EQ(dishes[0].number, "012");
    EXPECT_EQ(dishes[0].outputs, "150/50");
    EXPECT_EQ(dishes[1].outputs, "200/15/10");
    EXPECT_TRUE(dishes[2].outputs.isEmpty());
    EXPECT_TRUE(dishes[2].hasOutput);
    EXPECT_EQ(dishes[2].cost, 0);
}

TEST_F(PlanPrint, IngredientRowsProductsFirstWithVitaminsAndCosts) {
    const qint64 d = day("День 1");
    const qint64 porridge = k.card("Каша");
    const qint64 topping = k.card("Подлива");
    db.execute("UPDATE card_recipes SET protein = 4 WHERE id = ?1", {topping});
    k.nested(porridge, topping, 75);
    const qint64 cheap = k.product("Крупа", k.kg, 1);
    k.line(porridge, cheap, 500, 75);  // 1000 g brutto in the portion at 3 per kg
    k.batch(cheap, k.receipt({2024, 3, 1}, true), 3);
    k.line(topping, k.butter, 100, 100);
    insert(db, "vitamin_quantity", {{"id_product", cheap}, {"id_vitamin", vitA}, {"quantity", 12}});
    insert(db, "card_vitamin", {{"id_card_recipes", topping}, {"id_vitamin", vitA}, {"kol", 12}});
    output(porridge, k.small, 200);
    plan(d, porridge);

    const QString path = print();
    ASSERT_FALSE(path.isEmpty()) << test::messages().lastText().toStdString();
    ASSERT_NE(read(path), nullptr);
    const excel::Worksheet& s = *book->Worksheets("1-3");
    EXPECT_TRUE(s.styleAt(7, 2).font.bold);
    // the product line comes first although it was entered after the nested dish
    EXPECT_EQ(s.text(8, 2), "Крупа");
    EXPECT_DOUBLE_EQ(s.value(8, 3).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(s.value(8, 4).toDouble(), 150);
    EXPECT_DOUBLE_EQ(s.value(8, 10).toDouble(), 18);  // 12 per 100 g × 150 g
    EXPECT_DOUBLE_EQ(s.value(8, 12).toDouble(), 3);   // 0.003 per gram is kept unrounded
    EXPECT_EQ(s.text(9, 2), "Подлива");
    EXPECT_FALSE(s.cell(9, 3) && s.cell(9, 3)->hasContent());
    EXPECT_DOUBLE_EQ(s.value(9, 4).toDouble(), 150);
    EXPECT_EQ(s.value(9, 6), QVariant(QString("6")));  // protein as text: 150 g × 4 / 100
    EXPECT_DOUBLE_EQ(s.value(9, 10).toDouble(), 18);
    EXPECT_EQ(s.value(9, 12), QVariant(QString("12")));  // butter 150 g at 0.08
    EXPECT_EQ(s.text(10, 2), "Всего");  // the total follows the last ingredient row

    // the selection: one empty row, the heading, the products by name
    EXPECT_EQ(s.text(12, 2), "Выборка продуктов по меню для категории \"1-3\"");
    EXPECT_EQ(s.text(13, 2), "Крупа");
    EXPECT_DOUBLE_EQ(s.value(13, 1).toDouble(), 1);
    EXPECT_DOUBLE_EQ(s.value(13, 4).toDouble(), 1);     // 1000 g in kilograms
    EXPECT_DOUBLE_EQ(s.value(13, 5).toDouble(), 0.15);
    EXPECT_EQ(s.text(14, 2), "Масло сливочное");
    EXPECT_DOUBLE_EQ(s.value(14, 5).toDouble(), 0.15);  // 150 g of the nested dish, all butter
    EXPECT_DOUBLE_EQ(s.value(14, 1).toDouble(), 2);
}

TEST_F(PlanPrint, SelectionSumsNestedUsesAndMultipliesFactors) {
    // D holds the product directly and A and B; A holds C; every factor is a netto of 50 per 100 g.
    const qint64 D = k.card("D"), A = k.card("A"), B = k.card("B"), C = k.card("C");
    k.nested(D, A, 50);
    k.nested(D, B, 50);
    k.nested(A, C, 50);
    k.line(D, k.onion, 10, 10);
    k.line(C, k.onion, 100, 100);
    k.line(B, k.carrot, 100, 100);
    output(D, k.small, 200);
    plan(day("День 1"), D);
    const std::vector<PlanProduct> products = build().sheets.front().products;
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].name, "Лук");
    // 20 g directly, and C at 50 × (50 × 200 / 100) / 100 = 50 g
    EXPECT_DOUBLE_EQ(products[0].netto, 0.07);
    EXPECT_EQ(products[1].name, "Морковь");
    EXPECT_DOUBLE_EQ(products[1].netto, 0.1);
}

TEST_F(PlanPrint, SelectionBruttoFollowsTheSeasonAtToday) {
    plan(day("День 1"), k.soup);
    k.setSeasonality(true);
    const std::vector<PlanProduct> on = build().sheets.front().products;
    k.setSeasonality(false);
    const std::vector<PlanProduct> off = build().sheets.front().products;
    ASSERT_EQ(on.size(), 3u);
    EXPECT_EQ(on[0].name, "Картофель");
    EXPECT_DOUBLE_EQ(off[0].brutto, 0.24);
    EXPECT_GT(on[0].brutto, off[0].brutto);  // March: a loss above the year's smallest
    EXPECT_DOUBLE_EQ(on[0].netto, off[0].netto);
}

TEST_F(PlanPrint, ADishInsideItselfStopsWithNothingSaved) {
    const qint64 D = k.card("D"), A = k.card("A");
    k.nested(D, A, 50);
    k.nested(A, D, 50);
    output(D, k.small, 200);
    plan(day("День 1"), D);
    EXPECT_TRUE(print().isEmpty());
    EXPECT_TRUE(test::messages().lastText().contains("входит само в себя")) << test::messages().lastText().toStdString();
    EXPECT_TRUE(documents().isEmpty());
}

TEST_F(PlanPrint, ChecksAndCancelSaveNothing) {
    const qint64 d1 = day("День 1"), d2 = day("День 2");
    EXPECT_TRUE(ПланМенюПоШаблону(db, 1, {}, false).isEmpty());
    EXPECT_EQ(test::messages().lastText(), "В данном план-меню нет данных. Печать невозможна. Сначала заполните план-меню.");
    plan(d1, k.soup);
    EXPECT_TRUE(ПланМенюПоШаблону(db, 1, {d2}, false).isEmpty());
    EXPECT_EQ(test::messages().lastText(),
              "В выбранных днях для печати нет данных. Печать невозможна. Сначала заполните план-меню.");

    test::messages().clear();
    answerCostDate({2024, 1, 1}, false);
    EXPECT_TRUE(ПланМенюПоШаблону(db, 1, {}, false).isEmpty());
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_TRUE(settings::GetSetting("User", "ddat1").isEmpty());

    db.execute("UPDATE type_eating SET status = 0");
    EXPECT_TRUE(print().isEmpty());
    EXPECT_EQ(test::messages().lastText(), "Не найдены типы довольствующихся для выбранного плана-меню!");
    EXPECT_TRUE(documents().isEmpty());
}

TEST_F(PlanPrint, ChosenDaysTitleAndFileNames) {
    const qint64 d1 = day("Пн"), d2 = day("Вт"), d3 = day("Ср");
    plan(d1, k.soup);
    plan(d3, k.soup);
    const QString first = print({d3, d2, d1});
    ASSERT_NE(read(first), nullptr);
    EXPECT_EQ(book->sheet(0)->text(2, 1), "Основное на 2 дня");
    EXPECT_EQ(book->sheet(0)->text(6, 1), "ПН");  // the days print in id order
    EXPECT_EQ(QFileInfo(first).fileName(), "Основное на 2 дня.xlsx");
    EXPECT_EQ(QFileInfo(print({d3, d2, d1})).fileName(), "Основное на 2 дня (1).xlsx");
    db.execute("UPDATE type_menu SET tname = 'Меню: \"Зима\" 1/2'");
    EXPECT_EQ(QFileInfo(print({d3})).fileName(), "Меню Зима 1 2 Ср.xlsx");
}

TEST_F(PlanPrint, TwentyDaysOfThirtyDishesForThreeTypesPrintQuickly) {
    insert(db, "type_eating", {{"shname", "Третьи"}, {"status", -1}, {"id_type_menu", 1}});
    planDays(20, 30, QString(), true);
    test::ProcessorTimer timer;  // processor time: a loaded machine does not fail it, a quadratic printout does
    const QString path = print();
    const qint64 ms = timer.elapsed();
    ASSERT_FALSE(path.isEmpty()) << test::messages().lastText().toStdString();
    std::printf("plan-menu printout of 20 days x 30 dishes x 3 types: %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 10000);
}

// The printout as LibreOffice prints it: ten days of a plan-menu of two types, without and with
// the ingredients, each day at most one landscape page a type with every column on it. Skipped
// without LibreOffice.
TEST_F(PlanPrint, LibreOfficeTenDaysPrintAtMostOnePageADayWithEveryColumn) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString longName = QStringLiteral("Суп-пюре из овощей со сливками и гренками из пшеничного хлеба, подаваемый с зеленью");
    planDays(10, 6, longName, false);
    for (const bool withIngredients : {false, true}) {
        SCOPED_TRACE(withIngredients);
        const QString path = print({}, withIngredients);
        ASSERT_FALSE(path.isEmpty()) << test::messages().lastText().toStdString();
        const test::RenderedPdf pdf = test::renderPdf(program, path, dir.file(withIngredients ? "with" : "without"));
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        EXPECT_TRUE(pdf.landscape);
        EXPECT_LE(pdf.pages, 2 * 10);
        EXPECT_FALSE(pdf.anyHashes());
        EXPECT_TRUE(pdf.showsWhole(longName));
        // One page wide: every page holds the dish names and, at the end of their lines, the cost.
        static const QRegularExpression costAtLineEnd(QStringLiteral("\\d[.,]\\d\\d\\s*$"), QRegularExpression::MultilineOption);
        for (const QString& page : pdf.pageTexts) {
            EXPECT_TRUE(page.contains(QStringLiteral("Блюдо"))) << page.toStdString();
            EXPECT_TRUE(page.contains(costAtLineEnd)) << page.toStdString();
        }
        EXPECT_TRUE(pdf.pageTexts.front().contains(QStringLiteral("Стоимость")));
    }
}

}  // namespace
}  // namespace planmenu
