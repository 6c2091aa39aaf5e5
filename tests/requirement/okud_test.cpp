#include "requirement/okud.h"

#include "platform/excel/printing.h"
#include "platform/settings/settings.h"
#include "printfixture.h"
#include "requirement/printsettingsdialog.h"
#include "stock/prices.h"
#include "support/formpages.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <set>

#include <gtest/gtest.h>

using stocktest::day;

namespace {

using namespace requirement::okud;

// A column of the form's layout where the saved sheet has it: the working column 1 is gone.
constexpr int printed(int column) { return column - 1; }
QString letters(int layoutColumn) { return excel::columnLetters(printed(layoutColumn)); }

void setUser(const QString& key, const QString& value) { settings::SaveSetting(QStringLiteral("User"), key, value); }

// The first printed row with a text starting so (a product's name), 0 where none.
int firstRowStartingWith(const excel::Worksheet& sheet, const QString& start) {
    int found = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (!found && sheet.text(row, column).startsWith(start)) found = row;
    });
    return found;
}

class Okud : public printtest::SheetPrintFixture {
protected:
    void SetUp() override {
        SheetPrintFixture::SetUp();
        db().execute(QStringLiteral("UPDATE inf SET naim = ?1, famdir = 'иванова', imdir = 'мария', otchdir = 'петровна', "
                                    "fammat = 'Петров', okpo = '0012345', struktur = 'Пищеблок', vestskl = 0"),
                     {QStringLiteral("Детский сад\r\nНомер 5")});
        kg = s.unit(QStringLiteral("кг"), 1000);
    }
    // Answers the print settings with OK, prints and reads the saved workbook back.
    bool print() {
        test::onNextDialog([](QDialog& d) {
            static_cast<requirement::FrmParamMT&>(d).Ok->click();
            return d.result();
        });
        return readBack(requirement::PrintRequirementOkud(db(), ctx));
    }
    // Fills the blocks on a workbook of the template, without the finish; the working column 1 has
    // gone with the products, so a template column c stands at c - 1. The printout fills them only
    // for a day with active types of eaters.
    bool fill() {
        if (requirement::ActiveEaterTypes(db(), ctx.dayMenuId).empty()) return false;
        onTemplate(requirement::kOkudTemplate);
        run = std::make_unique<requirement::OkudRun>(db(), ctx, sheet);
        for (auto block : {requirement::OkudHeader, requirement::OkudEaterTypes, requirement::OkudDishColumns, requirement::OkudExpenseHeading, requirement::OkudProducts,
                           requirement::OkudQuantities, requirement::OkudTotals})
            block(*run);
        return true;
    }
    // Whether any cell of the saved sheet shows "#REF!".
    bool anyBrokenReference() {
        const excel::Worksheet& ws = *at->ActiveSheet();
        for (const auto& [rc, cell] : ws.cells())
            if (ws.text(rc.first, rc.second).contains(QStringLiteral("#REF!")) || cell.formula.text().contains(QStringLiteral("#REF!")))
                return true;
        return false;
    }
    long long product(const QString& name) { return s.product(name, kg); }

    std::unique_ptr<requirement::OkudRun> run;
    long long kg = 0;
};

TEST_F(Okud, HeaderInTheSavedForm) {
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 10}});
    ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Меню-требование (ОКУД 0504202) на 10.03.2024.xlsx"));
    // Final coordinates: the working column 1 is gone.
    const auto at_ = [](const Cell& c) { return std::pair{c.row, printed(c.column)}; };
    EXPECT_EQ(value(1, 28), QVariant(QStringLiteral("007")));  // AB1: the day menu's number, as text
    EXPECT_EQ(text(at_(kDirector).first, at_(kDirector).second), QStringLiteral("иванова М.П."));
    EXPECT_EQ(text(at_(kInstitution).first, at_(kInstitution).second), QStringLiteral("Детский сад Номер 5"));
    EXPECT_DOUBLE_EQ(at->Cells(at_(kInstitution).first, at_(kInstitution).second).Font().Size(), 8);
    EXPECT_EQ(text(at_(kResponsible).first, at_(kResponsible).second), QStringLiteral("Петров "));
    EXPECT_EQ(value(7, 31), QVariant(QStringLiteral("0012345")));
    EXPECT_EQ(text(at_(kDepartment).first, at_(kDepartment).second), QStringLiteral("Пищеблок"));
    EXPECT_EQ(value(at_(kTitleDate).first, at_(kTitleDate).second).toDate(), day(10));
    EXPECT_EQ(text(6, 31), QStringLiteral("10.03.2024"));
    EXPECT_FALSE(anyBrokenReference());
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Печатная форма меню-требования выполнена и сохранена в файле \"") + QFileInfo(path).fileName() +
                  QStringLiteral("\"."));

    db().execute(QStringLiteral("UPDATE inf SET imdir = NULL"));
    ASSERT_TRUE(print());
    EXPECT_EQ(text(kDirector.row, printed(kDirector.column)), QStringLiteral("иванова "));
}

TEST_F(Okud, EaterTableGrowsByInsertedRows) {
    const long long third = type(QStringLiteral("7-10"), 0);
    const std::vector<std::vector<long long>> children = {{}, {small}, {small, big}, {small, big, third}};
    for (size_t n = 0; n < children.size(); ++n) {
        SCOPED_TRACE(n);
        db().execute(QStringLiteral("DELETE FROM quantity_eating"));
        dayMenuOf(1);
        std::vector<std::pair<long long, int>> eaters = {{staff, 5}};
        for (long long t : children[n]) eaters.push_back({t, t == small ? 10 : 20});
        serve(porridge, QVariant(), eaters);
        ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
        const int total = 9 + int(n);
        EXPECT_EQ(text(total, printed(kEaterNameColumn)), QStringLiteral("Всего"));
        EXPECT_EQ(value(total, printed(kStaffColumn)).toDouble(), 5);  // the staff
        EXPECT_EQ(formula(total, printed(kEatersColumn)).isEmpty(), n == 0);
        EXPECT_FALSE(anyBrokenReference());
    }
    // Two types: the cost formula per row, the sums over both rows, a frame around them.
    db().execute(QStringLiteral("DELETE FROM quantity_eating"));
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 10}, {big, 20}});
    for (const auto& [date, cost] : {std::pair{day(5), 10.0}, {day(10), 55.125}, {day(12), 99.0}})
        s.insert(QStringLiteral("INSERT INTO plstoim (id_type_eating, pldate, stoim) VALUES (?1, ?2, ?3)"), {small, date, cost});
    ASSERT_TRUE(print());
    const QString planned = letters(kPlannedColumn), eaters = letters(kEatersColumn), stored = letters(kStoredColumn);
    EXPECT_EQ(formula(9, printed(kPlannedAllColumn)), QStringLiteral("=%1%3*%2%3").arg(planned, eaters).arg(9));
    EXPECT_DOUBLE_EQ(value(9, printed(kPlannedColumn)).toDouble(), 55.12);
    EXPECT_DOUBLE_EQ(value(9, printed(kPlannedAllColumn)).toDouble(), 551.2);
    for (int c : {kEatersColumn, kPlannedAllColumn}) {
        const QString col = letters(c);
        EXPECT_EQ(formula(11, printed(c)), QStringLiteral("=SUM(") + col + QStringLiteral("9,") + col + QStringLiteral("10)"));
    }
    // The cost per person of all eaters: weighted by the eaters of each type, never added.
    EXPECT_EQ(formula(11, printed(kStoredColumn)),
              QStringLiteral("=IF(SUM(%1,%2)=0,0,ROUND((%3*%1+%4*%2)/SUM(%1,%2),2))")
                  .arg(eaters + QStringLiteral("9"), eaters + QStringLiteral("10"), stored + QStringLiteral("9"), stored + QStringLiteral("10")));
    EXPECT_DOUBLE_EQ(value(11, printed(kEatersColumn)).toDouble(), 30);
    const excel::Range frame = at->Range(letters(kEaterFirstColumn) + QStringLiteral("9:") + letters(kEaterLastColumn) + QStringLiteral("11"));
    for (int edge : {excel::xlEdgeLeft, excel::xlEdgeTop, excel::xlEdgeBottom, excel::xlEdgeRight})
        EXPECT_EQ(frame.Borders(edge).Weight(), excel::xlMedium) << edge;
}

TEST_F(Okud, DishColumnsByCategoryThenTheStaff) {
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 10}, {big, 20}, {staff, 5}});
    serve(compote, QVariant(), {{small, 11}, {big, 21}, {staff, 6}});
    ASSERT_TRUE(fill());
    EXPECT_EQ(run->r, 12);
    EXPECT_EQ(run->C, 13);
    // Categories over their columns, a type heading per run, numbers going on from 3.
    EXPECT_EQ(merged(14, 8), QStringLiteral("H14:I14"));
    EXPECT_EQ(text(14, 8), QStringLiteral("Каши"));
    EXPECT_EQ(text(14, 10), QStringLiteral("Напитки"));
    const char* types[] = {"1-3", "3-7", "1-3", "3-7"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(text(15, 8 + k), QString::fromUtf8(types[k]));
    EXPECT_EQ(text(16, 8), QStringLiteral("Каша"));
    EXPECT_EQ(text(16, 13), QStringLiteral("Компот"));
    EXPECT_EQ(value(17, 7).toInt(), 3);
    const int portions[] = {10, 20, 11, 21, 5, 6};
    const int outputs[] = {150, 200, 150, 180, 250, 250};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(value(17, 8 + k).toInt(), 4 + k);
        EXPECT_EQ(value(18, 8 + k).toInt(), portions[k]);
        EXPECT_EQ(value(19, 8 + k).toInt(), outputs[k]);
    }
    EXPECT_EQ(text(14, 12), QStringLiteral("Для обслуживающего персонала"));
    EXPECT_EQ(merged(14, 12), QStringLiteral("L14:M15"));
    EXPECT_EQ(merged(13, 8), QStringLiteral("H13:M13"));
}

TEST_F(Okud, DishColumnsByMealAndPortionsPerLine) {
    dayMenuOf(2);
    const long long breakfast = meal(QStringLiteral("Завтрак")), lunch = meal(QStringLiteral("Обед"));
    const long long milk = product(QStringLiteral("Молоко"));
    serve(porridge, breakfast, {{small, 10}}, {{small, {{milk, 100}}}});
    serve(porridge, lunch, {{small, 12}}, {{small, {{milk, 150}}}});
    // A stored line whose dish the day menu does not serve at that meal.
    s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, 5, 0.05, 150)"),
             {requirementId, milk, small, lunch, compote});
    ASSERT_TRUE(fill());
    EXPECT_EQ(run->r, 11);
    EXPECT_EQ(text(13, 8), QStringLiteral("Завтрак"));
    EXPECT_EQ(text(13, 9), QStringLiteral("Обед"));
    EXPECT_EQ(merged(13, 9), QStringLiteral("I13:J13"));
    EXPECT_EQ(value(17, 8).toInt(), 10);
    EXPECT_EQ(value(17, 9).toInt(), 12);
    EXPECT_TRUE(value(17, 10).isNull());
    // Each column takes its own meal's line.
    EXPECT_DOUBLE_EQ(value(19, 8).toDouble(), 100);
    EXPECT_DOUBLE_EQ(value(19, 9).toDouble(), 150);
    EXPECT_DOUBLE_EQ(value(19, 10).toDouble(), 5);

    // Grouped by category, a dish at two lines shows each line's count.
    db().execute(QStringLiteral("DELETE FROM menutr_point"));
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 20}}, {{small, {{milk, 100}}}});
    serve(porridge, QVariant(), {{small, 15}}, {{small, {{milk, 100}}}});
    sheet = excel::Application();
    ASSERT_TRUE(fill());
    EXPECT_EQ(value(17, 8).toInt(), 20);
    EXPECT_EQ(value(17, 9).toInt(), 15);
    EXPECT_DOUBLE_EQ(value(20, 8).toDouble(), 2);
    EXPECT_DOUBLE_EQ(value(20, 9).toDouble(), 1.5);
}

TEST_F(Okud, RunChecks) {
    dayMenuOf(1);
    // Cancel in the settings: nothing, not even a message.
    EXPECT_TRUE(requirement::PrintRequirementOkud(db(), ctx).isEmpty());
    EXPECT_TRUE(test::messages().shown.empty());
    expectRefusals([this] { return print(); }, [this] { serve(porridge, QVariant(), {{small, 10}}); },
                   requirement::kOkudTemplate, QStringLiteral("Меню-требование (ОКУД 0504202).xlsx"));
}

// By the last delivery, a type whose product was last delivered in a unit without grams keeps
// its stored cost empty and the refusal is shown once; the other type keeps its cost.
TEST_F(Okud, ACostRefusedLeavesItsTypeEmpty) {
    db().execute(QStringLiteral("UPDATE inf SET vestskl = -1"));
    dayMenuOf(1, 0);
    const long long box = s.unit(QStringLiteral("упак"), 0);
    const long long tea = s.product(QStringLiteral("Чай"), box), milk = product(QStringLiteral("Молоко"));
    const long long store = s.store(QStringLiteral("Склад"));
    s.batch(tea, box, 5, s.receipt(day(9), true), store, day(30), 40);
    s.batch(milk, kg, 5, s.receipt(day(9), true), store, day(30), 90);
    serve(porridge, QVariant(), {{small, 10}, {big, 20}}, {{small, {{tea, 100}}}, {big, {{milk, 100}}}});
    ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
    EXPECT_EQ(text(9, printed(kStoredColumn)), QString());
    EXPECT_DOUBLE_EQ(value(10, printed(kStoredColumn)).toDouble(), 9);  // 100 g at 90 a kilogram
    const QString refusal = stock::unknownUnitText(QStringLiteral("Чай"));
    EXPECT_EQ(std::count_if(test::messages().shown.begin(), test::messages().shown.end(),
                            [&](const ui::Message& m) { return m.text == refusal; }),
              1);
}

TEST_F(Okud, AFailingQueryStopsTheRun) {
    dayMenuOf(2);
    const long long breakfast = meal(QStringLiteral("Завтрак"));
    serve(porridge, breakfast, {{small, 10}}, {{small, {{product(QStringLiteral("Молоко")), 100}}}});
    db().execute(QStringLiteral("ALTER TABLE products RENAME COLUMN schif TO schif_gone"));
    EXPECT_FALSE(print());
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("schif"))) << test::messages().lastText().toStdString();
    EXPECT_TRUE(QDir(files::documentsFolder()).entryList(QDir::Files).isEmpty());
}

}  // namespace

namespace {

class OkudProducts : public Okud {
protected:
    void SetUp() override {
        Okud::SetUp();
        milk = product(QStringLiteral("Молоко"));
        sugar = product(QStringLiteral("Сахар"));
        apple = product(QStringLiteral("Яблоко"));
        soup = dish(QStringLiteral("Суп"), category(QStringLiteral("Супы")), 220);
        breakfast = meal(QStringLiteral("Завтрак"));
        lunch = meal(QStringLiteral("Обед"));
    }
    // Two children's types and the staff, three dishes, three products, porridge at two meals.
    void consistencyMenu() {
        dayMenuOf(2);
        serve(porridge, breakfast, {{small, 10}, {big, 20}, {staff, 5}},
              {{small, {{milk, 100}, {sugar, 5}}}, {big, {{milk, 130}, {sugar, 6}}}, {staff, {{milk, 150}}}});
        serve(compote, lunch, {{small, 10}, {big, 20}}, {{small, {{sugar, 10}}}, {big, {{sugar, 12}, {apple, 30}}}});
        serve(porridge, lunch, {{small, 12}}, {{small, {{milk, 90}}}});
        serve(soup, lunch, {{big, 20}, {staff, 5}}, {{big, {{apple, 40}}}, {staff, {{apple, 50}}}});
    }
    // Product rows of the sheet by the name in the column given.
    std::map<QString, int> rowsByName(int nameColumn, int first, int last) {
        std::map<QString, int> rows;
        for (int r = first; r <= last; ++r)
            if (db().scalar(QStringLiteral("SELECT count(*) FROM products WHERE pname = ?1"), {text(r, nameColumn)}).toInt() > 0)
                rows[text(r, nameColumn)] = r;
        return rows;
    }
    double stored(const char* field, long long productId, const QString& typeCondition) {
        return s.numberOf(QStringLiteral("SELECT coalesce(sum(m.%1), 0) FROM menutr_point AS m JOIN type_eating AS t ON t.id = "
                                         "m.id_type_eating WHERE m.IDM = ?1 AND m.id_product = ?2 AND ")
                              .arg(QString::fromLatin1(field)) +
                              typeCondition,
                          {requirementId, productId});
    }
    void servePlain(int products) {
        dayMenuOf(1);
        std::vector<std::pair<long long, double>> grams;
        for (int k = 1; k <= products; ++k) grams.push_back({product(QStringLiteral("Продукт %1").arg(k)), 10.0 * k});
        serve(porridge, QVariant(), {{small, 10}, {big, 20}}, {{small, grams}, {big, grams}});
    }
    long long milk = 0, sugar = 0, apple = 0, soup = 0, breakfast = 0, lunch = 0;
};

TEST_F(OkudProducts, ExpenseHeadingByStaffDishesAndChildrensTypes) {
    struct Case {
        int staffDishes, childTypes, r, C, Ns, E, D, L, staffNumber;
    };
    const Case cases[] = {{0, 2, 12, 11, 0, 11, 11, 16, 8}, {1, 2, 12, 11, 1, 12, 11, 17, 9}, {2, 0, 10, 9, 2, 11, 10, 12, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staffDishes * 10 + c.childTypes);
        db().execute(QStringLiteral("DELETE FROM quantity_eating"));
        dayMenuOf(1);
        std::vector<std::pair<long long, int>> eaters;
        if (c.childTypes) eaters = {{small, 10}, {big, 20}};
        if (c.staffDishes) eaters.push_back({staff, 5});
        serve(porridge, QVariant(), eaters);
        if (c.staffDishes == 2) serve(compote, QVariant(), {{staff, 5}});
        sheet = excel::Application();
        ASSERT_TRUE(fill());
        EXPECT_EQ(run->r, c.r);
        EXPECT_EQ(run->C, c.C);
        EXPECT_EQ(run->Ns, c.Ns);
        EXPECT_EQ(run->E, c.E);
        EXPECT_EQ(run->D, c.D);
        EXPECT_EQ(run->L, c.L);
        // The columns where the expense block stands once the working column has gone.
        const int r = c.r, E = c.E - 1, L = c.L - 1;
        EXPECT_EQ(text(r + 1, E), QStringLiteral("Расход продуктов питания (количество)"));
        EXPECT_EQ(merged(r + 1, E), excel::rectAddress({r + 1, E, r + 2, L}));
        EXPECT_EQ(text(r + 3, E), QStringLiteral("операция"));
        EXPECT_EQ(text(r + 4, L - 1), QStringLiteral("на персонал"));
        EXPECT_EQ(merged(r + 4, L - 1), excel::rectAddress({r + 4, L - 1, r + 4, L}));
        EXPECT_EQ(value(r + 5, L - 1).toInt(), c.staffNumber);
        if (c.childTypes) {
            EXPECT_EQ(text(r + 4, E), QStringLiteral("1-3"));
            EXPECT_EQ(text(r + 4, E + 2), QStringLiteral("3-7"));
            EXPECT_EQ(value(r + 5, E + 2).toInt(), c.staffNumber - 1);
        }
    }
}

// The pages break where the paper ends, between two products, with a manual break in the file;
// with the heading repeated, the product table's heading rows start every later page.
TEST_F(OkudProducts, PagesBreakBetweenProductsAndRepeatTheHeadingAtTheBreak) {
    servePlain(40);
    for (const char* dub : {"1", "x", "0"}) {
        SCOPED_TRACE(dub);
        setUser(QStringLiteral("Dub"), QString::fromUtf8(dub));
        ASSERT_TRUE(print());
        const bool repeated = QByteArray(dub) != "0";
        const excel::PageSetup& pages = at->ActiveSheet()->pageSetup();
        ASSERT_GE(pages.rowBreaks.size(), 1u);
        const std::map<QString, int> rows = rowsByName(2, 20, 400);
        ASSERT_EQ(rows.size(), 40u);
        std::set<int> productRows;
        for (const auto& [name, row] : rows) productRows.insert(row);
        ASSERT_EQ(pages.printTitleRows.has_value(), repeated);
        if (repeated) {
            EXPECT_EQ(text(pages.printTitleRows->first, 2), QStringLiteral("Продукты питания: наименование"));
            EXPECT_EQ(productRows.count(pages.printTitleRows->second + 1), 1u);  // the first product under it
        }
        for (const int b : pages.rowBreaks) EXPECT_EQ(productRows.count(b), 1u) << b;
        EXPECT_TRUE(rowShows(*productRows.rbegin() + 2, QStringLiteral("Бухгалтер")));  // the signature under the table
        EXPECT_FALSE(anyBrokenReference());
    }
}

// A heading printed once is still the table's: wherever the table with its signatures takes more than
// the first page, that page holds the heading with a product or more under it, never the title and the
// heading alone with every product moved to the next page.
TEST_F(OkudProducts, TheFirstPageHoldsAProductUnderAHeadingPrintedOnce) {
    setUser(QStringLiteral("Dub"), QStringLiteral("0"));
    setUser(QStringLiteral("Schrif"), QStringLiteral("5"));
    setUser(QStringLiteral("Schrif1"), QStringLiteral("19"));
    setUser(QStringLiteral("Schrif2"), QStringLiteral("10,5"));
    for (const int products : {4, 6, 8, 10, 12, 15}) {
        SCOPED_TRACE(products);
        servePlain(products);
        ASSERT_TRUE(print());
        const std::map<QString, int> rows = rowsByName(2, 10, 200);
        ASSERT_EQ(rows.size(), size_t(products));
        int first = std::numeric_limits<int>::max();
        for (const auto& [name, row] : rows) first = std::min(first, row);
        const std::vector<int> breaks = excel::readerRowBreaks(*at->ActiveSheet());
        if (!breaks.empty()) {
            EXPECT_GT(breaks.front(), first + 1);
        }
    }
}

// At a large type, a dish's long name turned up makes the product table's heading taller than half
// a page: repeated, it would leave each later page a product or none, so it prints once; the same
// day at the default sizes repeats it.
TEST_F(OkudProducts, AHeadingTallerThanHalfAPagePrintsOnce) {
    dayMenuOf(1);
    std::vector<std::pair<long long, double>> grams;
    for (int k = 1; k <= 30; ++k) grams.push_back({product(QStringLiteral("Продукт %1").arg(k)), 10.0 * k});
    const long long longDish = dish(QStringLiteral("Запеканка творожная с изюмом и сметанным соусом по-домашнему витаминизированная"),
                                    category(QStringLiteral("Творожные блюда")), 200);
    serve(longDish, QVariant(), {{small, 10}, {big, 20}}, {{small, grams}, {big, grams}});
    setUser(QStringLiteral("Dub"), QStringLiteral("1"));
    for (const char* size : {"", "24"}) {
        SCOPED_TRACE(size);
        for (const char* key : {"Schrif", "Schrif1", "Schrif2"}) setUser(QString::fromUtf8(key), QString::fromUtf8(size));
        ASSERT_TRUE(print());
        const excel::Worksheet& sheet = *at->ActiveSheet();
        const excel::PageSetup& pages = sheet.pageSetup();
        EXPECT_EQ(pages.printTitleRows.has_value(), std::string(size).empty());
        EXPECT_GE(pages.rowBreaks.size(), 1u);
        // No page holds less than a product: each break lies a product's two rows or more after the one before.
        for (size_t k = 1; k < pages.rowBreaks.size(); ++k) EXPECT_GE(pages.rowBreaks[k] - pages.rowBreaks[k - 1], 2);
    }
}

// At a large type, long dish names turned up on one line make the product heading with its first
// product taller than a page: a page would print heading rows and no product. The names take more
// lines in wider columns, for more pages across, until a page holds the heading with its product.
TEST_F(OkudProducts, AHeadingTallerThanAPageTakesItsNamesOnMoreLines) {
    dayMenuOf(1);
    const std::vector<std::pair<long long, double>> grams{{milk, 150}, {sugar, 10}};
    for (int d = 1; d <= 4; ++d) {
        const long long card = dish(QStringLiteral("Запеканка %1 творожная с изюмом и сметанным соусом").arg(d),
                                    category(QStringLiteral("Творожные блюда")), 200);
        serve(card, QVariant(), {{small, 10}, {big, 20}}, {{small, grams}, {big, grams}});
    }
    setUser(QStringLiteral("Schrif"), QStringLiteral("20"));
    for (const char* key : {"Schrif1", "Schrif2"}) setUser(QString::fromUtf8(key), QStringLiteral("4"));
    ASSERT_TRUE(print());
    const excel::Worksheet& sheet = *at->ActiveSheet();
    int heading = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (!heading && sheet.text(row, column) == QStringLiteral("Продукты питания: наименование")) heading = row;
    });
    ASSERT_GT(heading, 0);
    // From the caption of the names to the first product's lower row.
    const int productLower = heading + kFirstProductRow;
    for (const int b : excel::readerRowBreaks(sheet)) EXPECT_FALSE(heading < b && b <= productLower) << b;
}

// At a large type the names' columns are only as wide as their longest word: a name wraps into
// more lines than its whole width over theirs, each line as tall as its type. Its two rows hold
// them all as the saved file sizes them.
TEST_F(OkudProducts, AProductNameWrappedAtALargeTypeKeepsItsLinesWithinItsRows) {
    dayMenuOf(1);
    const std::vector<std::pair<long long, double>> grams{{product(QStringLiteral("11 витаминизированный из соусе")), 150},
                                                          {product(QStringLiteral("2 блюда пастеризованное яичные")), 10},
                                                          {product(QStringLiteral("1 клецками говядины запеченная Суп и Компот из")), 20}};
    serve(porridge, QVariant(), {{small, 10}, {big, 20}}, {{small, grams}, {big, grams}});
    for (const char* key : {"Schrif", "Schrif1", "Schrif2"}) setUser(QString::fromUtf8(key), QStringLiteral("25"));
    ASSERT_TRUE(print());
    test::expectCaptionsWithinTheirRows(*at->ActiveSheet());
}

// At a large type the eater table of five types, stacked in the first page's columns, makes the
// title and the table taller than a page: the next page would hold their last rows alone, the
// product heading with its first product a page after. The table's blocks then stand side by side
// on the first pages across, each naming the types, and no page starts above the product heading.
TEST_F(OkudProducts, ATitleAndEaterTableTallerThanAPageStandOnOnePage) {
    dayMenuOf(1);
    std::vector<std::pair<long long, int>> eaters{{small, 15}, {big, 30}, {staff, 5}};
    for (const char* name : {"Тип 4", "Тип 5", "Тип 6"}) eaters.emplace_back(type(QString::fromUtf8(name), 0), 5);
    Grams lines;
    for (const auto& [eater, count] : eaters) lines[eater] = {{milk, 150}, {sugar, 10}};
    for (int d = 1; d <= 3; ++d)
        serve(dish(QStringLiteral("Запеканка %1 творожная с изюмом").arg(d), category(QStringLiteral("Каши")), 200), QVariant(), eaters, lines);
    setUser(QStringLiteral("Schrif"), QStringLiteral("25"));
    for (const char* key : {"Schrif1", "Schrif2"}) setUser(QString::fromUtf8(key), QStringLiteral("4"));
    ASSERT_TRUE(print());
    const excel::Worksheet& sheet = *at->ActiveSheet();
    std::vector<int> captions;  // the rows captioning the types' names
    int heading = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        const QString text = sheet.text(row, column);
        if (text.startsWith(QStringLiteral("Категория довольствующихся"))) captions.push_back(row);
        if (!heading && text == QStringLiteral("Продукты питания: наименование")) heading = row;
    });
    ASSERT_GT(heading, 0);
    ASSERT_GE(captions.size(), 2u);
    EXPECT_TRUE(std::all_of(captions.begin(), captions.end(), [&](int row) { return row == captions.front(); }));
    for (const int b : excel::readerRowBreaks(sheet)) EXPECT_GE(b, heading - 1);
}

// At a large type, seven types make the title and the eater table take most of the first page,
// and long dish names turned up, a long first product name and the captions under the names
// wrapped make the heading with its first product taller than the next page at any lines of the
// dish names: a page would print heading rows and no product. The names' columns then widen, the
// first name and those captions taking fewer lines, until every page after the first holds a product.
TEST_F(OkudProducts, AHeadingWithItsFirstProductTallerThanAPageWidensTheNames) {
    dayMenuOf(1);
    std::vector<std::pair<long long, int>> eaters{{small, 15}, {big, 30}, {staff, 5}};
    for (const char* name : {"Тип 4", "Тип 5", "Тип 6", "Тип 7"}) eaters.emplace_back(type(QString::fromUtf8(name), 0), 5);
    const long long first = product(QStringLiteral("1 Суп блюда и блюда Полдник блюда картофельный в яичные сметанном"));
    Grams lines;
    for (const auto& [eater, count] : eaters) lines[eater] = {{first, 150}, {sugar, 10}};
    for (int d = 1; d <= 4; ++d)
        serve(dish(QStringLiteral("Блюдо %1 с Суп витаминизированный в Полдник клецками из").arg(d), category(QStringLiteral("Каши")), 200),
              QVariant(), eaters, lines);
    for (const char* key : {"Schrif", "Schrif1"}) setUser(QString::fromUtf8(key), QStringLiteral("22"));
    setUser(QStringLiteral("Schrif2"), QStringLiteral("5,5"));
    ASSERT_TRUE(print());
    const excel::Worksheet& sheet = *at->ActiveSheet();
    const int named = firstRowStartingWith(sheet, QStringLiteral("1 Суп"));
    ASSERT_GT(named, 0);
    const std::vector<int> breaks = excel::readerRowBreaks(sheet);
    EXPECT_LE(std::count_if(breaks.begin(), breaks.end(), [&](int b) { return b <= named; }), 1);
    test::expectFullPagesDown(sheet);
}

// At a large type a single product under a heading of turned dish names, with the signatures
// under it, takes more than a page: kept with both, the product leaves the last signatures a page
// of their own. The product goes with the signatures instead; no page starts under it.
TEST_F(OkudProducts, ASingleProductTooTallWithHeadingAndSignaturesGoesWithTheSignatures) {
    dayMenuOf(1);
    const long long only = product(QStringLiteral("1 Суп Компот говядины блюда в"));
    serve(dish(QStringLiteral("Блюдо 2 соусе пастеризованное"), category(QStringLiteral("Напитки")), 200), QVariant(),
          {{small, 1}, {big, 30}}, {{small, {{only, 685}}}, {big, {{only, 400}}}});
    serve(dish(QStringLiteral("Блюдо 1 в из Компот соусе"), category(QStringLiteral("Бутерброды")), 200), QVariant(),
          {{small, 1}, {big, 30}}, {{small, {{only, 88}}}, {big, {{only, 160}}}});
    setUser(QStringLiteral("Schrif"), QStringLiteral("18"));
    setUser(QStringLiteral("Schrif1"), QStringLiteral("24"));
    setUser(QStringLiteral("Schrif2"), QStringLiteral("6,5"));
    setUser(QStringLiteral("ChOdin"), QStringLiteral("0"));
    setUser(QStringLiteral("GroupMT"), QStringLiteral("1"));
    db().execute(QStringLiteral("UPDATE inf SET fammat = NULL"));  // the signatures under the table name no one
    ASSERT_TRUE(print());
    const excel::Worksheet& sheet = *at->ActiveSheet();
    const int named = firstRowStartingWith(sheet, QStringLiteral("1 Суп"));
    ASSERT_GT(named, 0);
    for (const int b : excel::readerRowBreaks(sheet)) EXPECT_LE(b, named) << b;
    const QStringList empty = test::pagesWithoutAFigure(sheet, false);
    EXPECT_TRUE(empty.isEmpty()) << empty.join(QStringLiteral("; ")).toStdString();
}

TEST_F(OkudProducts, PairsAgreeWithTheStoredLines) {
    consistencyMenu();
    for (const char* chOdin : {"0", "1"}) {
        SCOPED_TRACE(chOdin);
        setUser(QStringLiteral("ChOdin"), QString::fromUtf8(chOdin));
        ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
        EXPECT_FALSE(anyBrokenReference());
        // The pair captions in the final heading row 16 (r = 12, column 1 gone).
        std::map<QString, int> pairColumn;
        for (int c = 9; c <= 40; ++c)
            for (const QString& caption : {QStringLiteral("1-3"), QStringLiteral("3-7"), QStringLiteral("на персонал")})
                if (text(16, c) == caption) pairColumn[caption] = c;
        ASSERT_EQ(pairColumn.size(), 3u);
        const std::map<QString, int> rows = rowsByName(2, 20, 40);
        ASSERT_EQ(rows.size(), 3u);
        const std::pair<QString, QString> types[] = {{QStringLiteral("1-3"), QStringLiteral("t.id = %1").arg(small)},
                                                     {QStringLiteral("3-7"), QStringLiteral("t.id = %1").arg(big)},
                                                     {QStringLiteral("на персонал"), QStringLiteral("t.pes = -1")}};
        const std::pair<QString, long long> products[] = {
            {QStringLiteral("Молоко"), milk}, {QStringLiteral("Сахар"), sugar}, {QStringLiteral("Яблоко"), apple}};
        for (const auto& [name, id] : products)
            for (const auto& [caption, condition] : types) {
                SCOPED_TRACE((name + QLatin1Char('/') + caption).toStdString());
                const int row = rows.at(name), c = pairColumn.at(caption);
                const double kolv = stored("kolv", id, condition), kol = stored("kol", id, condition);
                if (QByteArray(chOdin) == "0") {
                    EXPECT_NEAR(value(row, c).toDouble(), kolv, 1e-9);
                    continue;
                }
                EXPECT_NEAR(value(row + 1, c).toDouble(), kolv, 1e-9);
                EXPECT_NEAR(value(row, c).toDouble(), kol, 1e-9);
                // A product none of the type's dishes uses leaves the cell empty.
                if (kol == 0) { EXPECT_TRUE(formula(row, c).isEmpty()); }
            }
    }
}

// The grams of a portion show one count of decimals in every dish and expense column of every
// product, as the quantities for all do: "8,0" never stands beside or under "6,667".
TEST_F(OkudProducts, EachRowKindShowsOneCountOfDecimals) {
    dayMenuOf(2);
    serve(porridge, breakfast, {{small, 10}, {big, 20}, {staff, 5}},
          {{small, {{milk, 6.667}, {sugar, 5}}}, {big, {{milk, 8}, {sugar, 6}}}, {staff, {{milk, 150}}}});
    serve(compote, lunch, {{small, 10}, {big, 20}}, {{small, {{sugar, 10.5}}}, {big, {{sugar, 12}, {apple, 30}}}});
    setUser(QStringLiteral("ChOdin"), QStringLiteral("1"));
    ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
    const QRegularExpression figure(QStringLiteral("^-?\\d+(?:[.,](\\d+))?$"));
    std::map<bool, std::set<qsizetype>> decimals;  // the counts shown, by whether the row is the portion's
    const std::map<QString, int> rows = rowsByName(2, 20, 60);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& [name, row] : rows)
        for (const int r : {row, row + 1})
            for (int c = requirement::okud::kFirstDishColumn - 1; c <= 40; ++c) {
                const QRegularExpressionMatch m = figure.match(text(r, c));
                if (m.hasMatch()) decimals[r == row].insert(m.capturedLength(1));
            }
    EXPECT_EQ(decimals[true], std::set<qsizetype>{3});
    EXPECT_EQ(decimals[false], std::set<qsizetype>{3});
}

TEST_F(OkudProducts, EdgeCases) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"no staff dishes: 0 in the staff pair",
         [&] {
             dayMenuOf(2);
             serve(porridge, breakfast, {{small, 10}}, {{small, {{milk, 100}, {sugar, 5}}}});
         },
         [&] {
             const int P = run->pairs.back().column - 1;  // the working column has gone
             for (const auto& [id, row] : run->productRow)
                 for (int r : {row, row + 1}) {
                     EXPECT_EQ(value(r, P), QVariant(0)) << r;
                     EXPECT_EQ(merged(r, P), excel::rectAddress({r, P, r, P + 1}));
                 }
         }},
        {"two staff types: both in the staff pair, nothing right of it",
         [&] {
             const long long cooks = type(QStringLiteral("Повара"), -1);
             dayMenuOf(2);
             serve(porridge, breakfast, {{small, 10}, {staff, 5}, {cooks, 4}},
                   {{small, {{milk, 100}}}, {staff, {{milk, 150}}}, {cooks, {{milk, 200}}}});
         },
         [&] {
             // The working column has gone: the pair stands a column left of its template place.
             const int P = run->pairs.back().column - 1, row = run->productRow.at(milk);
             EXPECT_EQ(run->L, run->pairs.back().column + 1);
             EXPECT_NEAR(value(row + 1, P).toDouble(), 0.75 + 0.8, 1e-9);
             for (int r : {row, row + 1}) EXPECT_FALSE(at->Cells(r, P + 2).Value().isValid() &&
                                                       !at->Cells(r, P + 2).Value().isNull());
         }},
        {"a product without a unit and one named like a formula",
         [&] {
             dayMenuOf(2);
             const long long lost = s.product(QStringLiteral("Без единицы"), 999);
             const long long formulaLike = product(QStringLiteral("=1+1"));
             serve(porridge, breakfast, {{small, 10}}, {{small, {{lost, 100}, {formulaLike, 20}}}});
         },
         [&] {
             const int lost = run->productRow.at(run->products[1]);
             EXPECT_EQ(text(lost, 2), QStringLiteral("Без единицы"));
             EXPECT_DOUBLE_EQ(value(lost + 1, 8).toDouble(), 1);
             const int formulaRow = run->productRow.at(run->products[0]);
             EXPECT_EQ(text(formulaRow, 2), QStringLiteral("=1+1"));
             EXPECT_TRUE(at->ActiveSheet()->cell(formulaRow, 2)->formula.isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute(QStringLiteral("DELETE FROM menutr_point"));
        c.prepare();
        sheet = excel::Application();
        ASSERT_TRUE(fill());
        c.check();
    }
}

}  // namespace

namespace {

// The consistency workbook as LibreOffice renders it; slow, skipped without LibreOffice.
class LibreOfficeOkud : public OkudProducts {
protected:
    void SetUp() override {
        OkudProducts::SetUp();
        QString why;
        program = test::libreOfficeProgram(&why);
        if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    }
    QString program;
};

TEST_F(LibreOfficeOkud, RendersTheConsistencyWorkbook) {
    consistencyMenu();
    ASSERT_TRUE(print());
    EXPECT_TRUE(test::rendersToPdf(program, path, dir.path()));
}

}  // namespace
