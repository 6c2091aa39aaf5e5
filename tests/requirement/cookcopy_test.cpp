#include "requirement/cookcopy.h"

#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/settings/settings.h"
#include "printfixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

using stocktest::day;

namespace {

class CookCopy : public printtest::SheetPrintFixture {
protected:
    void SetUp() override {
        SheetPrintFixture::SetUp();
        kg = s.unit(QStringLiteral("кг"), 1000);
        tea = dish(QStringLiteral("Чай"), category(QStringLiteral("Напитки")), 200);
        soup = dish(QStringLiteral("Суп"), category(QStringLiteral("Супы")), 250);
        breakfast = meal(QStringLiteral("Завтрак"));
        lunch = meal(QStringLiteral("Обед"));
    }
    bool print() {
        return readBack(requirement::PrintCookCopy(db(), ctx));
    }
    // Builds the table on the working sheet up to the stage given (1 dish columns … 5 sums).
    void fill(int stages) {
        onTemplate(requirement::kCookCopyTemplate);
        sheet.Worksheets(QStringLiteral("Лист1"))->Select();
        run = std::make_unique<requirement::CookCopyRun>(db(), ctx, sheet);
        run->date = day(10);
        run->types = requirement::ActiveEaterTypes(db(), dayMenu);
        run->N = int(run->types.size());
        const auto all = {requirement::CookCopyDishColumns, requirement::CookCopySumColumns, requirement::CookCopyProducts,
                          requirement::CookCopyQuantities, requirement::CookCopySums};
        int k = 0;
        for (auto stage : all)
            if (k++ < stages) stage(*run);
    }
    // The sum the run writes in a cell of the document; empty when none.
    QString sumAt(int row, int column) const {
        for (const requirement::CookCopyRun::Sum& sum : run->sums)
            if (sum.row == row && sum.column == column) return sum.formula;
        return {};
    }
    long long product(const QString& name, const QString& code = QString()) {
        const long long id = s.product(name, kg);
        db().execute(QStringLiteral("UPDATE products SET schif = ?1 WHERE id = ?2"), {code, id});
        return id;
    }
    // Two dishes at breakfast for both children's types: columns 10, 11, "Итого" 12, 13, 14, 15.
    void twoDishes(const Grams& porridgeGrams = {}, const Grams& teaGrams = {}) {
        dayMenuOf(2);
        serve(porridge, breakfast, {{small, 21}, {big, 26}}, porridgeGrams);
        serve(tea, breakfast, {{small, 21}, {big, 26}}, teaGrams);
    }

    std::unique_ptr<requirement::CookCopyRun> run;
    long long kg = 0, tea = 0, soup = 0, breakfast = 0, lunch = 0;
};

TEST_F(CookCopy, DishesGroupedByMealWithTotals) {
    dayMenuOf(2);
    serve(porridge, breakfast, {{small, 10}, {big, 20}});
    serve(tea, breakfast, {{small, 10}, {big, 20}});
    serve(soup, lunch, {{small, 12}});
    fill(2);
    const char* captions[] = {"1-3", "3-7", "Итого", "1-3", "3-7", "Итого", "1-3", "Итого"};
    const int portions[] = {10, 20, 30, 10, 20, 30, 12, 12};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(text(20, 10 + k), QString::fromUtf8(captions[k])) << k;
        EXPECT_EQ(value(24, 10 + k).toInt(), portions[k]) << k;
    }
    EXPECT_TRUE(at->Cells(23, 12).Font().Bold());
    EXPECT_FALSE(at->Cells(23, 15).Font().Bold());
    EXPECT_TRUE(at->Cells(23, 17).Font().Bold());
    EXPECT_EQ(merged(16, 10), QStringLiteral("J16:O16"));
    EXPECT_EQ(text(16, 10), QStringLiteral("Завтрак"));
    EXPECT_EQ(merged(16, 16), QStringLiteral("P16:Q16"));
    EXPECT_EQ(merged(17, 10), QStringLiteral("J17:L19"));
    EXPECT_EQ(text(17, 13), QStringLiteral("Чай"));
    EXPECT_EQ(run->P, 18);
    EXPECT_EQ(text(15, 18), QStringLiteral("Шифр продукта"));
    EXPECT_EQ(text(16, 19), QStringLiteral("1-3"));
    EXPECT_EQ(text(16, 20), QStringLiteral("3-7"));
    EXPECT_EQ(text(16, 21), QStringLiteral("Всего"));
    EXPECT_EQ(merged(15, 19), QStringLiteral("S15:U15"));
    EXPECT_EQ(run->L, 21);
    for (int c = 10; c <= 21; ++c) EXPECT_EQ(value(23, c).toInt(), c - 7) << c;
}

TEST_F(CookCopy, QuantitiesAndTheirTotals) {
    const long long p = product(QStringLiteral("Крупа"));
    twoDishes({{small, {{p, 30}}}, {big, {{p, 45}}}});
    fill(4);
    EXPECT_DOUBLE_EQ(value(26, 10).toDouble(), 30);
    EXPECT_DOUBLE_EQ(value(26, 11).toDouble(), 45);
    EXPECT_DOUBLE_EQ(value(27, 10).toDouble(), 0.63);
    EXPECT_TRUE(at->Cells(27, 10).Font().Bold());
    EXPECT_DOUBLE_EQ(at->Cells(27, 10).Font().Size(), 11);
    EXPECT_DOUBLE_EQ(at->Cells(26, 10).Font().Size(), 8);
    EXPECT_DOUBLE_EQ(value(26, 12).toDouble(), 75);
    EXPECT_DOUBLE_EQ(value(27, 12).toDouble(), 1.8);
    // The tea uses no product: its "Итого" stays empty.
    EXPECT_TRUE(value(26, 15).isNull());

    // One value per product: the quantity for all, merged over both rows.
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    sheet = excel::Application();
    fill(4);
    EXPECT_DOUBLE_EQ(value(26, 10).toDouble(), 0.63);
    EXPECT_EQ(merged(26, 10), QStringLiteral("J26:J27"));
    EXPECT_DOUBLE_EQ(value(26, 12).toDouble(), 0.63 + 1.17);
}

TEST_F(CookCopy, TypeSumsAndTheirTotalAsFormulas) {
    const long long p = product(QStringLiteral("Крупа"));
    twoDishes({{small, {{p, 30}}}, {big, {{p, 45}}}}, {{small, {{p, 10}}}, {big, {{p, 12}}}});
    fill(5);
    EXPECT_EQ(run->P, 16);
    // The first product stands in rows 26 and 27, right under the outputs: rows 16 and 17 of the
    // document, where its sums are written.
    EXPECT_EQ(sumAt(16, 17), QStringLiteral("=J16 +M16"));
    EXPECT_EQ(sumAt(16, 18), QStringLiteral("=K16 +N16"));
    EXPECT_EQ(sumAt(16, 19), QStringLiteral("=SUM(Q16+R16)"));
    EXPECT_EQ(sumAt(17, 17), QStringLiteral("=J17 +M17"));
    ASSERT_TRUE(print());
    EXPECT_EQ(formula(16, 17), QStringLiteral("=J16 +M16"));
    EXPECT_DOUBLE_EQ(value(16, 17).toDouble(), 40);
    EXPECT_DOUBLE_EQ(value(16, 19).toDouble(), 40 + 57);
    EXPECT_TRUE(value(16, 1).isNull());
}

TEST_F(CookCopy, EndToEnd) {
    const long long a = product(QStringLiteral("Крупа")), b = product(QStringLiteral("Масло")),
                    c = product(QStringLiteral("Сахар"));
    twoDishes({{small, {{a, 30}, {b, 5}}}, {big, {{a, 45}, {b, 6}}}}, {{small, {{c, 10}}}, {big, {{c, 12}}}});
    ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Меню-требование для повара на 10.03.2024.xlsx"));
    const excel::Workbook& book = *app.ActiveWorkbook();
    ASSERT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(book.sheet(0)->Name(), QStringLiteral("Лист2"));
    // The title over the repeated name and unit columns: on the first page of every band across.
    EXPECT_EQ(merged(2, 1), QStringLiteral("A2:I3"));
    EXPECT_EQ(text(2, 1), QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ №007 на 10.03.2024"));
    EXPECT_TRUE(at->Cells(2, 1).Font().Bold());
    const char* names[] = {"Крупа", "Масло", "Сахар"};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(text(16 + 2 * k, 2), QString::fromUtf8(names[k]));
    EXPECT_EQ(text(5, 10), QString());  // the head rows moved up by ten
    EXPECT_EQ(text(6, 10), QStringLiteral("Завтрак"));
    EXPECT_EQ(text(7, 10), QStringLiteral("Каша"));
    EXPECT_EQ(formula(16, 17), QStringLiteral("=J16 +M16"));
    EXPECT_DOUBLE_EQ(value(16, 19).toDouble(), 30 + 45);
    EXPECT_TRUE(rowShows(23, QStringLiteral("Бухгалтер")));  // one empty row under the table
    // The dish column keeps the form's width, widened only as far as its widest figure needs.
    EXPECT_GE(at->Cells(16, 10).ColumnWidth(), 5.5);
    EXPECT_LT(at->Cells(16, 10).ColumnWidth(), 6.5);
}

// A product's quantity alone, merged down its two rows, takes no more width than its figures: the
// dish columns (and the dishes' "Итого") narrower than the form's 5.5, each as wide as its widest
// figure as the file keeps widths; with a portion's grams above it they keep 5.5.
TEST_F(CookCopy, QuantitiesAloneTakeTheWidthOfTheirFigures) {
    const long long a = product(QStringLiteral("Крупа")), c = product(QStringLiteral("Сахар"));
    twoDishes({{small, {{a, 30}}}, {big, {{a, 45}}}}, {{small, {{c, 10}}}, {big, {{c, 12}}}});
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
    for (int column = 10; column <= 15; ++column) {
        const double width = at->Cells(16, column).ColumnWidth();
        EXPECT_LT(width, 5.5) << column;
        double widest = 0;
        for (const int row : {13, 14, 15, 16, 18})
            widest = std::max(widest, excel::textWidthInCharacters(text(row, column), at->ActiveSheet()->styleAt(row, column).font));
        EXPECT_GT(widest, 0) << column;
        EXPECT_GE(width, excel::savedColumnWidth(widest)) << column;  // in the file's whole pixels
    }
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("1"));
    ASSERT_TRUE(print());
    for (int column = 10; column <= 15; ++column) EXPECT_GE(at->Cells(16, column).ColumnWidth(), 5.5) << column;
}

// Shown alone over a product's two rows, the quantities leave its lower row empty: that row takes
// a line of the name's type, the standard row at most, and the pair still holds the name's lines
// and the figures' line. At 5 points the standard row made each product a third taller than
// its lines, and a day of 34 products took a page down more.
TEST_F(CookCopy, QuantitiesAloneLeaveTheLowerRowALineOfTheNamesType) {
    const long long a = product(QStringLiteral("Крупа манная пшеничная высшего сорта для детского питания")),
                    c = product(QStringLiteral("Сахар"));
    twoDishes({{small, {{a, 30}}}, {big, {{a, 45}}}}, {{small, {{c, 10}}}, {big, {{c, 12}}}});
    const auto setUser = [](const char* key, const char* value) {
        settings::SaveSetting(QStringLiteral("User"), QString::fromUtf8(key), QString::fromUtf8(value));
    };
    setUser("ChOdin", "0");
    setUser("Schrif1", "11");
    for (const char* size : {"5", "8", "14"}) {
        SCOPED_TRACE(size);
        setUser("Schrif", size);
        ASSERT_TRUE(print()) << test::messages().lastText().toStdString();
        const excel::Worksheet& document = *at->ActiveSheet();
        const double general = document.styleAt(16, 2).font.size, line = excel::lineOfTypePoints(general);
        // The sugar's name takes a line; the grain's long one may grow its rows for more.
        EXPECT_DOUBLE_EQ(document.rowHeight(19).value_or(excel::Worksheet::kDefaultRowHeight), line);
        for (const int row : {16, 18}) {
            SCOPED_TRACE(row);
            const double pair = excel::rowsPoints(document, row, row + 1);
            EXPECT_GE(pair, excel::lineOfTypePoints(11) + line);
            const int lines = excel::wordWrappedLines(text(row, 2), document.styleAt(row, 2).font, excel::columnsWidth(document, 2, 7));
            EXPECT_GE(pair, lines * general * 1.1);
        }
    }
}

TEST_F(CookCopy, OneEaterTypeHasNoTotals) {
    const long long p = product(QStringLiteral("Крупа"));
    dayMenuOf(2);
    serve(porridge, breakfast, {{small, 10}}, {{small, {{p, 30}}}});
    serve(tea, breakfast, {{small, 10}}, {{small, {{p, 10}}}});
    fill(5);
    EXPECT_EQ(run->P, 12);
    EXPECT_EQ(run->L, 13);
    EXPECT_EQ(text(15, 13), QStringLiteral("1-3"));
    EXPECT_EQ(merged(15, 13), QStringLiteral("M15:M22"));
    for (int c = 10; c <= 14; ++c) EXPECT_NE(text(20, c), QStringLiteral("Итого"));
    EXPECT_TRUE(text(16, 14).isEmpty());
    EXPECT_EQ(sumAt(16, 13), QStringLiteral("=J16 +K16"));
}

TEST_F(CookCopy, ProductOrderByNameOrCode) {
    struct Product {
        const char* name;
        const char* code;
    };
    const Product products[] = {{"Жир", "9"}, {"ёрш", "007"}, {"Ежевика", "10"}};
    Grams grams;
    for (const Product& p : products) grams[small].push_back({product(QString::fromUtf8(p.name), QString::fromUtf8(p.code)), 10});
    dayMenuOf(2);
    serve(porridge, breakfast, {{small, 10}}, grams);
    for (const auto& [sortShif, expected] :
         {std::pair{"0", std::vector<const char*>{"Ежевика", "ёрш", "Жир"}}, {"1", {"ёрш", "Ежевика", "Жир"}}}) {
        SCOPED_TRACE(sortShif);
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("SortShif"), QString::fromUtf8(sortShif));
        sheet = excel::Application();
        fill(3);
        for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(text(26 + 2 * int(k), 2), QString::fromUtf8(expected[k]));
    }
    ASSERT_TRUE(print());
    EXPECT_EQ(value(16, 11), QVariant(QStringLiteral("007")));
}

TEST_F(CookCopy, ByCategoryEachLineKeepsItsCount) {
    const long long p = product(QStringLiteral("Крупа"));
    dayMenuOf(1);
    serve(porridge, QVariant(), {{small, 20}}, {{small, {{p, 100}}}});
    serve(porridge, QVariant(), {{small, 15}}, {{small, {{p, 100}}}});
    fill(5);
    EXPECT_EQ(value(24, 10).toInt(), 20);
    EXPECT_EQ(value(24, 11).toInt(), 15);
    ASSERT_TRUE(print());
    EXPECT_DOUBLE_EQ(value(17, 13).toDouble(),
                     s.numberOf(QStringLiteral("SELECT sum(kolv) FROM menutr_point WHERE IDM = ?1"), {requirementId}));
}

TEST_F(CookCopy, RunChecks) {
    dayMenuOf(2);
    expectRefusals([this] { return print(); }, [this] { serve(porridge, breakfast, {{small, 10}}); },
                   requirement::kCookCopyTemplate, QStringLiteral("Меню-требование.xlsx"));
}

}  // namespace

namespace {

// The end-to-end copy as LibreOffice renders it; slow, skipped without LibreOffice.
class LibreOfficeCookCopy : public CookCopy {
protected:
    void SetUp() override {
        CookCopy::SetUp();
        QString why;
        program = test::libreOfficeProgram(&why);
        if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    }
    QString program;
};

TEST_F(LibreOfficeCookCopy, RendersTheEndToEndCopy) {
    const long long a = product(QStringLiteral("Крупа")), b = product(QStringLiteral("Сахар"));
    twoDishes({{small, {{a, 30}}}, {big, {{a, 45}}}}, {{small, {{b, 10}}}, {big, {{b, 12}}}});
    ASSERT_TRUE(print());
    EXPECT_TRUE(test::rendersToPdf(program, path, dir.path()));
}

}  // namespace
