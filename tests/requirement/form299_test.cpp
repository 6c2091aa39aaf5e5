#include "requirement/form299.h"

#include "platform/excel/printing.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "printfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>

#include <gtest/gtest.h>

using stocktest::day;

namespace {

class Form299 : public printtest::MenuPrintFixture {
protected:
    void SetUp() override {
        MenuPrintFixture::SetUp();
        db().execute(QStringLiteral("UPDATE inf SET naim = 'Детский сад', famdir = 'Иванова', imdir = 'Мария', "
                                    "famk = 'Петров', okpo = '0012345', struktur = 'Пищеблок', vestskl = 0"));
    }
    // Prints and reads the saved workbook back.
    bool print() {
        path = requirement::PrintForm299(db(), ctx);
        at = &app;
        return !path.isEmpty() && app.openWorkbook(path) != nullptr;
    }
    // Fills the sections on a workbook of the template, up to the tidy-up or through it.
    bool fill(bool finish = false) {
        sheet.addWorkbook(excel::templatePath(requirement::kForm299Template));
        at = &sheet;
        run = std::make_unique<requirement::Form299Run>(db(), ctx, sheet);
        run->priceMode = int(db().scalar(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {dayMenu}).toInt());
        requirement::Form299Header(*run);
        if (!requirement::Form299EaterTypes(*run)) return false;
        for (auto section : {requirement::Form299DishColumns, requirement::Form299ChildrenBlock, requirement::Form299StaffBlock,
                             requirement::Form299Products, requirement::Form299Quantities})
            section(*run);
        if (finish) requirement::Form299Finish(*run);
        return true;
    }
    QVariant value(int r, int c) { return at->Cells(r, c).Value(); }
    QString text(int r, int c) { return at->Cells(r, c).Text(); }
    QString formula(int r, int c) { return at->Cells(r, c).Formula(); }
    QString merged(int r, int c) { return at->Cells(r, c).MergeArea().Address(); }
    excel::Application app, sheet;
    excel::Application* at = &app;
    std::unique_ptr<requirement::Form299Run> run;
    QString path;
};

TEST_F(Form299, GoldenHeadByCategories) {
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 10}, {big, 20}, {staff, 5}});
    serve(compote, QVariant(), {{small, 10}, {big, 20}, {staff, 5}});
    ASSERT_TRUE(fill()) << test::messages().lastText().toStdString();
    // Header.
    EXPECT_EQ(text(2, 12), QStringLiteral("Иванова М."));
    EXPECT_EQ(value(3, 17).toString(), QStringLiteral("007"));
    EXPECT_EQ(value(3, 19).toDate(), day(10));
    EXPECT_EQ(value(4, 35).toDate(), day(10));
    EXPECT_EQ(value(5, 35).toString(), QStringLiteral("0012345"));
    EXPECT_EQ(text(6, 29), QStringLiteral("Детский сад"));
    EXPECT_EQ(text(7, 29), QStringLiteral("Пищеблок"));
    EXPECT_EQ(text(10, 32), QStringLiteral("Петров "));
    // Eater types in rows 7 to 9, totals in row 10, right of the product's columns 1 to 8: the
    // type's name over 9 to 11, its code in 12, the eaters over 13 to 15, the costs from 16 and 20.
    EXPECT_EQ(text(7, 9), QStringLiteral("1-3"));
    EXPECT_EQ(at->Cells(7, 9).MergeArea().Address(), QStringLiteral("I7:K7"));
    EXPECT_EQ(text(9, 9), QStringLiteral("Сотр"));
    EXPECT_DOUBLE_EQ(value(8, 13).toDouble(), 20);
    EXPECT_EQ(text(10, 9), QStringLiteral("Всего"));
    EXPECT_EQ(at->Cells(10, 13).Formula(), QStringLiteral("=SUM(M7:M9)"));
    // A per-person cost is weighted by the eaters of its type, never added.
    EXPECT_EQ(at->Cells(10, 16).Formula(), QStringLiteral("=IF(SUM(M7,M8,M9)=0,0,ROUND((P7*M7+P8*M8+P9*M9)/SUM(M7,M8,M9),2))"));
    EXPECT_EQ(at->Cells(10, 20).Formula(), QStringLiteral("=IF(SUM(M7,M8,M9)=0,0,ROUND((T7*M7+T8*M8+T9*M9)/SUM(M7,M8,M9),2))"));
    EXPECT_DOUBLE_EQ(value(10, 13).toDouble(), 35);
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 10; ++r) EXPECT_TRUE(text(r, c).isEmpty()) << r << ", " << c;
    // Dish columns 9 to 12 under two category captions; the staff has none.
    EXPECT_EQ(at->Cells(12, 9).MergeArea().Address(), QStringLiteral("I12:J12"));
    EXPECT_EQ(text(12, 9), QStringLiteral("Каши"));
    EXPECT_EQ(text(12, 11), QStringLiteral("Напитки"));
    EXPECT_EQ(at->Cells(13, 9).MergeArea().Address(), QStringLiteral("I13:J16"));
    EXPECT_EQ(text(13, 11), QStringLiteral("Компот"));
    EXPECT_EQ(text(17, 10), QStringLiteral("3-7"));
    EXPECT_EQ(at->Cells(17, 10).Orientation(), 90);
    const double dayOutputs[] = {1500, 4000, 1500, 3600}, portions[] = {10, 20, 10, 20};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(value(22, 9 + i).toDouble(), dayOutputs[i]) << i;
        EXPECT_DOUBLE_EQ(calc::num(run->columns[size_t(i)].portions), portions[i]) << i;
        EXPECT_DOUBLE_EQ(value(20, 9 + i).toDouble(), 4 + i) << i;  // numbering after the template's 3
    }
    EXPECT_EQ(run->columns[0].dish, porridge);
    EXPECT_EQ(run->columns[1].eaterType, big);
    EXPECT_EQ(text(12, 13), QStringLiteral("Выход на день (дети)"));
    EXPECT_EQ(run->dayOutputColumn, 13);
}

TEST_F(Form299, PlannedCostsAndOutputs) {
    dayMenuOf(2);
    serve(porridge, meal(QStringLiteral("Завтрак")), {{small, 3}});
    for (const auto& [date, cost] : {std::pair{QDate(2024, 1, 1), 100.0}, {day(5), 120.375}, {QDate(2024, 4, 1), 130.0}})
        s.insert(QStringLiteral("INSERT INTO plstoim (id_type_eating, pldate, stoim) VALUES (?1, ?2, ?3)"), {small, date, cost});
    // The day output: the stored portion times the eaters, to two decimals, halves to even.
    const struct {
        double output;
        int eaters;
        double expected;
    } cases[] = {{12.5, 3, 37.5}, {33.333, 3, 100}, {2.625, 1, 2.62}, {2.375, 1, 2.38}};
    for (const auto& c : cases) {
        db().execute(QStringLiteral("UPDATE menutr_point SET output = ?1"), {c.output});
        db().execute(QStringLiteral("UPDATE quantity_eating SET quantity = ?1"), {c.eaters});
        ASSERT_TRUE(fill());
        EXPECT_DOUBLE_EQ(value(22, 9).toDouble(), c.expected) << c.output;
    }
    EXPECT_DOUBLE_EQ(value(7, 16).toDouble(), 120.38);  // the cost of 5 March, not of January or April
}

TEST_F(Form299, ByMealsEveryReturnOfAMealIsAGroup) {
    dayMenuOf(2);
    const long long breakfast = meal(QStringLiteral("Завтрак")), lunch = meal(QStringLiteral("Обед")),
                    lunch2 = meal(QStringLiteral("Обед"));
    serve(porridge, breakfast, {{small, 10}});
    serve(compote, lunch, {{small, 12}});
    serve(compote, breakfast, {{small, 8}});
    serve(porridge, lunch2, {{small, 4}});
    ASSERT_TRUE(fill());
    EXPECT_EQ(text(12, 9), QStringLiteral("Завтрак"));
    EXPECT_EQ(text(12, 10), QStringLiteral("Обед"));
    EXPECT_EQ(text(12, 11), QStringLiteral("Завтрак"));
    EXPECT_EQ(text(12, 12), QStringLiteral("Обед"));
    EXPECT_DOUBLE_EQ(calc::num(run->columns[2].portions), 8);
    EXPECT_DOUBLE_EQ(calc::num(run->columns[3].portions), 4);  // its own meal, though named like another
}

TEST_F(Form299, ADishAtTwoLinesKeepsEachCount) {
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 20}});
    serve(porridge, QVariant(), {{small, 15}});
    ASSERT_TRUE(fill());
    EXPECT_EQ(at->Cells(13, 9).MergeArea().Address(), QStringLiteral("I13:J16"));
    EXPECT_DOUBLE_EQ(calc::num(run->columns[0].portions), 20);
    EXPECT_DOUBLE_EQ(calc::num(run->columns[1].portions), 15);
    EXPECT_DOUBLE_EQ(value(22, 10).toDouble(), 2250);
}

TEST_F(Form299, SixTypesPushTheHeadingsDown) {
    dayMenuOf(1);
    std::vector<std::pair<long long, int>> eaters = {{small, 10}, {big, 20}, {staff, 5}};
    for (int i = 0; i < 3; ++i) eaters.push_back({type(QStringLiteral("Т%1").arg(i), -1), 1});
    serve(porridge, QVariant(), eaters);
    ASSERT_TRUE(fill());
    EXPECT_EQ(text(12, 9), QStringLiteral("Т2"));
    EXPECT_EQ(text(13, 9), QStringLiteral("Всего"));
    EXPECT_EQ(at->Cells(13, 13).Formula(), QStringLiteral("=SUM(M7:M12)"));
    EXPECT_EQ(text(14, 9), QStringLiteral("Каши"));  // the dish headings two rows lower
    EXPECT_EQ(text(15, 9), QStringLiteral("Каша"));
    EXPECT_DOUBLE_EQ(value(24, 9).toDouble(), 10 * 150);  // the day output
    EXPECT_EQ(run->firstProductRow(), 25);
    EXPECT_EQ(text(14, 4), QStringLiteral("Наименование продукта"));
}

TEST_F(Form299, TheRunsChecksAndFileNames) {
    dayMenuOf(1, 2);
    EXPECT_FALSE(print());
    EXPECT_EQ(test::messages().shown.front().text.left(60),
              QStringLiteral("В Меню на день установлен расчет цен по плановым ценам технологических карт").left(60));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Печать невозможна! Нет активных типов довольствующихся!"));
    serve(porridge, QVariant(), {{small, 10}});
    for (const char* name : {"Меню-требование (форма 299) на 10.03.2024.xlsx", "Меню-требование (форма 299) на 10.03.2024 (1).xlsx"}) {
        QFile f(QDir(files::documentsFolder()).filePath(QString::fromUtf8(name)));
        QDir().mkpath(files::documentsFolder());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(print());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Меню-требование (форма 299) на 10.03.2024 (2).xlsx"));
    ctx.requirementId = 0;
    EXPECT_FALSE(print());
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Меню-требование не сохранено. Печать невозможна."));
    ctx.requirementId = requirementId;
    QFile::remove(excel::templatePath(requirement::kForm299Template));
    test::messages().clear();
    EXPECT_FALSE(print());
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("\"Меню-требование№299.xlsx\"")));
}

// A day of 20 dishes on 40 products for 25 eaters of each type spreads the form over pages across,
// and its heading is laid out anew for them after its figures were computed: each formula of the
// form is computed once all the same, for its widths and for the save alike.
TEST_F(Form299, AWideDayComputesEachFormulaOnce) {
    dayMenuOf(1);
    const long long kg = s.unit(QStringLiteral("кг"), 1000);
    std::vector<long long> products;
    for (int i = 1; i <= 40; ++i) products.push_back(s.product(QStringLiteral("Продукт %1").arg(i), kg));
    const long long dishes = category(QStringLiteral("Блюда"));
    for (int d = 0; d < 20; ++d) {
        Grams grams;
        for (const long long t : {small, big, staff})
            for (int k = 0; k < 4; ++k) grams[t].push_back({products[size_t((d * 4 + k) % 40)], 10.5 + k});
        serve(dish(QStringLiteral("Блюдо %1").arg(d + 1), dishes, 200), QVariant(), {{small, 25}, {big, 25}, {staff, 25}}, grams);
    }
    const quint64 before = excel::FormulaValues::computedCount();
    path = requirement::PrintForm299(db(), ctx);
    const quint64 computed = excel::FormulaValues::computedCount() - before;
    const excel::Workbook* book = path.isEmpty() ? nullptr : app.openWorkbook(path);
    ASSERT_NE(book, nullptr) << test::messages().lastText().toStdString();
    const excel::Worksheet& sheet = *book->sheet(0);
    EXPECT_GE(excel::plannedColumnBands(sheet).size(), 2u);
    int formulas = 0;
    for (const auto& [at, cell] : sheet.cells()) formulas += cell.formula.isEmpty() ? 0 : 1;
    EXPECT_GT(formulas, 300);
    EXPECT_LE(computed, quint64(formulas));
}

// A day of many dishes takes the children's and the staff's blocks past
// the template's last column: their captions wrap at their words and stand centred all the same,
// never printed on one line cut by their narrow columns.
TEST_F(Form299, CaptionsPastTheTemplatesColumnsWrapAsTheOthersDo) {
    dayMenuOf(1);
    const long long kg = s.unit(QStringLiteral("кг"), 1000);
    std::vector<long long> products;
    for (int i = 1; i <= 6; ++i) products.push_back(s.product(QStringLiteral("Продукт %1").arg(i), kg));
    const long long types[] = {small, big, staff};
    const long long dishes = category(QStringLiteral("Блюда"));
    for (int d = 0; d < 40; ++d) {
        Grams grams;
        std::vector<std::pair<long long, int>> eaters;
        for (const long long t : types) {
            eaters.push_back({t, 10});
            grams[t].push_back({products[size_t(d % 6)], 12.5});
        }
        serve(dish(QStringLiteral("Блюдо %1").arg(d + 1), dishes, 200), QVariant(), eaters, grams);
    }
    path = requirement::PrintForm299(db(), ctx);
    const excel::Workbook* book = path.isEmpty() ? nullptr : app.openWorkbook(path);
    ASSERT_NE(book, nullptr) << test::messages().lastText().toStdString();
    const excel::Worksheet& sheet = *book->sheet(0);
    const auto repeated = sheet.pageSetup().printTitleRows;
    ASSERT_TRUE(repeated);
    constexpr int kTemplateLastColumn = 80;
    int past = 0;
    sheet.forEachCell({repeated->first, 9, repeated->second, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (cell.value.typeId() != QMetaType::QString || !cell.value.toString().contains(u' ') || cell.style->orientation != 0) return;
        if (column > kTemplateLastColumn) ++past;
        EXPECT_TRUE(cell.style->wrapText) << "R" << row << "C" << column << " " << cell.value.toString().toStdString();
        EXPECT_EQ(cell.style->verticalAlignment, excel::xlCenter) << "R" << row << "C" << column;
    });
    EXPECT_GT(past, 3);
}

// The products of the golden sheet: milk and sugar kept in kilograms with prices 80 and 95.
class Form299Products : public Form299 {
protected:
    void SetUp() override {
        Form299::SetUp();
        kg = s.unit(QStringLiteral("л"), 1000);
        milk = s.product(QStringLiteral("Молоко"), kg);
        sugar = s.product(QStringLiteral("Сахар"), kg);
        db().execute(QStringLiteral("UPDATE products SET plpris = 80 WHERE id = ?1"), {milk});
        db().execute(QStringLiteral("UPDATE products SET plpris = 95 WHERE id = ?1"), {sugar});
    }
    void golden(int filtr = 1) {
        dayMenuOf(1, filtr);
        serve(porridge, QVariant(), {{small, 10}, {big, 20}, {staff, 5}},
              {{small, {{milk, 100}, {sugar, 5}}}, {big, {{milk, 130}, {sugar, 6}}}});
        serve(compote, QVariant(), {{small, 10}, {big, 20}, {staff, 5}}, {{small, {{sugar, 10}}}, {big, {{sugar, 12}}}});
    }
    long long kg = 0, milk = 0, sugar = 0;
};

TEST_F(Form299Products, GoldenSheet) {
    golden();
    ASSERT_TRUE(fill(false));
    // Columns: day outputs 13-14, issue 15, adjustments 16-17, "Всего" 18, price 20, sum 21, staff 22-27.
    EXPECT_EQ(merged(12, 13), QStringLiteral("M12:N16"));
    EXPECT_EQ(text(17, 13), QStringLiteral("1-3"));
    EXPECT_EQ(text(12, 15), QStringLiteral("Отпуск продуктов питания со склада (дети)"));
    EXPECT_EQ(merged(12, 16), QStringLiteral("P12:R16"));
    EXPECT_EQ(text(17, 18), QStringLiteral("Всего"));
    EXPECT_EQ(text(12, 20), QStringLiteral("Цена"));
    EXPECT_EQ(text(12, 21), QStringLiteral("Сумма"));
    EXPECT_EQ(text(12, 22), QStringLiteral("Меню сотрудников"));
    EXPECT_EQ(merged(12, 22), QStringLiteral("V12:AA12"));
    EXPECT_EQ(text(18, 25), QStringLiteral("всего"));
    EXPECT_DOUBLE_EQ(value(20, 27).toDouble(), 22);  // numbering runs on without a gap
    EXPECT_EQ(run->lastColumn, 27);
    // Products from row 23, two rows each: the template's working rows 23 to 25 are gone.
    EXPECT_EQ(text(23, 4), QStringLiteral("Молоко"));
    EXPECT_EQ(text(23, 8), QStringLiteral("л"));
    EXPECT_DOUBLE_EQ(value(23, 3).toDouble(), 1);
    EXPECT_EQ(text(25, 4), QStringLiteral("Сахар"));
    EXPECT_DOUBLE_EQ(value(23, 20).toDouble(), 80);
    EXPECT_DOUBLE_EQ(value(23, 9).toDouble(), 100);
    EXPECT_DOUBLE_EQ(value(24, 9).toDouble(), 1);
    EXPECT_TRUE(at->Cells(24, 9).Font().Bold());
    EXPECT_DOUBLE_EQ(value(26, 12).toDouble(), 0.24);
    EXPECT_EQ(formula(23, 13), QStringLiteral("=I23 +K23"));
    EXPECT_EQ(formula(23, 21), QStringLiteral("=(T23*O23)/1000"));
    EXPECT_EQ(formula(24, 21), QStringLiteral("=T23*O24"));
    EXPECT_EQ(at->Cells(24, 21).NumberFormat(), QStringLiteral("#0.00"));
    // Both rows of a cost print in the general size, not the book's own of a new cell.
    for (int r : {23, 24}) EXPECT_DOUBLE_EQ(at->Cells(r, 21).Font().Size(), 8) << r;

    requirement::Form299Finish(*run);
    EXPECT_DOUBLE_EQ(value(24, 15).toDouble(), 3.6);   // the issue
    EXPECT_DOUBLE_EQ(value(26, 15).toDouble(), 0.51);
    EXPECT_DOUBLE_EQ(value(24, 21).toDouble(), 288);
    EXPECT_DOUBLE_EQ(value(26, 21).toDouble(), 48.45);
    EXPECT_EQ(text(23, 4), QStringLiteral("Молоко"));
    EXPECT_EQ(formula(23, 13), QStringLiteral("=I23 +K23"));
    EXPECT_TRUE(value(23, 1).isNull());
    EXPECT_EQ(text(28, 2), QStringLiteral("Бухгалтер"));

    // The whole run: saved and read back as printed.
    ASSERT_TRUE(print());
    // A day this narrow spreads over pages side by side: the heading's fields go under the eater
    // table (its totals in row 10), into its free row 11 and two rows inserted.
    EXPECT_EQ(text(10, 9), QStringLiteral("Всего"));
    EXPECT_EQ(text(11, 9), QStringLiteral("Учреждение"));
    EXPECT_EQ(text(13, 9), QStringLiteral("Материально ответственное лицо"));
    constexpr int kInserted = 2;
    EXPECT_DOUBLE_EQ(value(24 + kInserted, 15).toDouble(), 3.6);
    EXPECT_TRUE(printtest::rowShows(*at, 28 + kInserted, QStringLiteral("Бухгалтер")));
}

TEST_F(Form299Products, OneValuePerProduct) {
    golden();
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    ASSERT_TRUE(fill(true));
    EXPECT_EQ(merged(23, 9), QStringLiteral("I23:I24"));
    EXPECT_DOUBLE_EQ(value(23, 9).toDouble(), 1);  // kolv only
    EXPECT_TRUE(at->Cells(23, 9).Font().Bold());
    EXPECT_EQ(merged(23, 13), QStringLiteral("M23:M24"));
    EXPECT_EQ(merged(23, 15), QStringLiteral("O23:O24"));
    EXPECT_EQ(merged(23, 27), QStringLiteral("AA23:AA24"));
    EXPECT_EQ(formula(23, 21), QStringLiteral("=(T23*O23)"));
    EXPECT_DOUBLE_EQ(value(23, 21).toDouble(), 288);
}

// A size setting that is no size changes no size: the quantity for all below the grams keeps the
// size its template column gives it, one alone in its product's cell the general size.
TEST_F(Form299Products, ASizeSettingThatIsNoSizeChangesNone) {
    golden();
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif1"), QStringLiteral("крупно"));
    ASSERT_TRUE(fill(true));
    EXPECT_DOUBLE_EQ(at->Cells(23, 9).Font().Size(), 8);
    EXPECT_DOUBLE_EQ(at->Cells(24, 9).Font().Size(), 8);
    EXPECT_TRUE(at->Cells(24, 9).Font().Bold());
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    ASSERT_TRUE(fill(true));
    EXPECT_DOUBLE_EQ(at->Cells(23, 9).Font().Size(), 8);
}

TEST_F(Form299Products, LastDeliveryPrices) {
    const long long store1 = s.store(QStringLiteral("Склад 1")), store2 = s.store(QStringLiteral("Склад 2"));
    const long long gram = s.unit(QStringLiteral("г"), 1);
    s.batch(milk, kg, 5, s.receipt(QDate(2024, 3, 1), true), store2, day(30), 80);
    const long long same = s.receipt(day(5), true);
    s.batch(milk, kg, 5, same, store1, day(30), 90);
    s.batch(milk, gram, 500, same, store1, day(30), 0.095);  // 95 a kilogram, the highest that day
    s.batch(milk, kg, 5, s.receipt(day(6), true), store1, day(30), 100);  // after the menu
    s.batch(milk, kg, 5, s.receipt(day(5), false), store1, day(30), 120);  // a draft
    golden(0);
    db().execute(QStringLiteral("UPDATE day_menu SET ddate = ?1"), {day(5)});
    ASSERT_TRUE(fill());
    EXPECT_DOUBLE_EQ(value(23, 20).toDouble(), 95);
    EXPECT_DOUBLE_EQ(value(25, 20).toDouble(), 0);  // sugar: no batch
    ctx.storeId = store2;
    ASSERT_TRUE(fill());
    EXPECT_DOUBLE_EQ(value(23, 20).toDouble(), 80);
    // A priced batch of that day in a unit without grams: no price, one message naming the product.
    ctx.storeId = 0;
    const long long broken = s.unit(QStringLiteral("уп"), 0);
    s.batch(sugar, broken, 1, same, store1, day(30), 10);
    ASSERT_TRUE(fill());
    EXPECT_TRUE(value(25, 20).isNull());
    ASSERT_TRUE(run->costError.has_value());
    EXPECT_TRUE(run->costError->text().contains(QStringLiteral("Сахар")));
}

TEST_F(Form299Products, PlannedPricesRoundAndMayBeMissing) {
    golden();
    db().execute(QStringLiteral("UPDATE products SET plpris = 0.125 WHERE id = ?1"), {milk});
    db().execute(QStringLiteral("UPDATE products SET plpris = NULL WHERE id = ?1"), {sugar});
    ASSERT_TRUE(fill());
    EXPECT_DOUBLE_EQ(value(23, 20).toDouble(), 0.12);
    EXPECT_TRUE(value(25, 20).isNull());
}

TEST_F(Form299Products, ADishAtTwoLinesCountsEachLineOnce) {
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 20}}, {{small, {{milk, 100}}}});
    serve(porridge, QVariant(), {{small, 15}}, {{small, {{milk, 100}}}});
    ASSERT_TRUE(fill(true));
    EXPECT_DOUBLE_EQ(value(24, 9).toDouble(), 2);
    EXPECT_DOUBLE_EQ(value(24, 10).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(value(24, 11).toDouble(), 3.5);  // the day output: the stored total
}

TEST_F(Form299Products, NoProductsAndAProductWithoutUnit) {
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 10}});
    ASSERT_TRUE(fill(true));
    EXPECT_EQ(text(24, 2), QStringLiteral("Бухгалтер"));
    const long long loose = s.product(QStringLiteral("Соль"), 0);
    db().execute(QStringLiteral("UPDATE menutr_point SET id_product = ?1"), {loose});
    ASSERT_TRUE(fill(true));
    EXPECT_EQ(text(23, 4), QStringLiteral("Соль"));
    EXPECT_EQ(text(23, 8), QString());
}

}  // namespace
