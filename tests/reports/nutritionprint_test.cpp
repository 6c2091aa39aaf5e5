// Every nutrition report printed from the fixture and rendered by LibreOffice: readable, no cell
// too narrow for its number, the title and the totals on the page.

#include "nutritionfixture.h"
#include "platform/excel/printing.h"
#include "platform/files/folders.h"
#include "reports/nutritionprint.h"
#include "reports/nutritionreports.h"
#include "support/formpages.h"

#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

using namespace nutritiontest;
using reports::NutritionKind;

namespace {

struct PrintCase {
    NutritionKind kind;
    int days;               // the period from day 1
    int pages;              // sheets of an official form print on pages of their own, and 31 days on two across
    const char* mustShow;   // a text of the table
};

// More products than a ten days' sheet's page holds, by a few.
constexpr int kOkudProducts = 30;

const PrintCase kCases[] = {
    {NutritionKind::CumulativeExpense, 31, 2, "Картофель"},
    {NutritionKind::CumulativeReceipt, 5, 1, "Молоко"},
    {NutritionKind::RunningExpense, 31, 2, "нарастающим итогом"},
    {NutritionKind::RunningReceipt, 5, 1, "Молоко"},
    {NutritionKind::OkudExpense, 12, 2, "0504038"},
    {NutritionKind::OkudReceipt, 5, 1, "0504037"},
    {NutritionKind::ChildDays, 5, 1, "Итого по типу"},
    {NutritionKind::CostDeviation, 5, 1, "Среднее за период"},
    {NutritionKind::RationBrutto, 25, 1, "Картофель"},
    {NutritionKind::RationNetto, 5, 1, "Яйцо"},
    {NutritionKind::ChemistryNetto, 5, 1, "Выполнение нормы"},
    {NutritionKind::ChemistryBrutto, 5, 1, "Белки"},
};

// The book saved as the program saves a report, in the folder's "Документы", and rendered.
test::RenderedPdf saveAndRender(excel::Workbook& book, const QString& program, const test::TempDir& dir) {
    files::setProgramFolder(dir.path());
    const QString path = excel::saveDocument(book, QStringLiteral("report"));
    files::setProgramFolder(QString());
    if (path.isEmpty()) {
        test::RenderedPdf notSaved;
        notSaved.error = QStringLiteral("not saved: ") + book.saveError();
        return notSaved;
    }
    return test::renderPdf(program, path, dir.file(QStringLiteral("pdf")));
}

// No page across cuts a text of the saved book: its title stays whole on one page.
void expectNoTextCut(excel::Workbook& book) {
    for (int i = 0; i < book.sheetCount(); ++i) {
        const QStringList cut = test::textsCutAcrossPages(*book.sheet(i));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

class NutritionPrint : public ::testing::TestWithParam<PrintCase> {
protected:
    void SetUp() override {
        QString why;
        program = test::libreOfficeProgram(&why);
        if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    }
    QString program;
    stocktest::StockDb s;
    NutritionFixture f{s};
    test::TempDir dir;
};

// Saved as the program saves a report; every page readable (type of 6 points or more, a word box
// of 7), and where a wide statement spreads its days over pages, each shows the products.
TEST_P(NutritionPrint, PrintsReadablyWithTheProductsOnEachPage) {
    const PrintCase& c = GetParam();
    excel::Workbook book;
    const reports::NutritionPeriod period{day(1), day(c.days)};
    reports::Institution institution;
    institution.name = QStringLiteral("МБДОУ Детский сад № 1");
    ASSERT_TRUE(reports::MakeNutritionReport(book, s.db(), c.kind, period, institution, 2));
    const test::RenderedPdf pdf = saveAndRender(book, program, dir);
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pages, c.pages);
    expectNoTextCut(book);
    ASSERT_EQ(pdf.medianWordHeights.size(), size_t(pdf.pages));
    for (int page = 0; page < pdf.pages; ++page) {
        EXPECT_GE(pdf.medianWordHeights[size_t(page)], 7) << page + 1;
        if (c.kind == NutritionKind::CumulativeExpense || c.kind == NutritionKind::RunningExpense) {
            EXPECT_TRUE(pdf.pageTexts[page].contains(QStringLiteral("Картофель"))) << page + 1;
        }
    }
    EXPECT_FALSE(pdf.text().contains(QStringLiteral("###")));
    const QString title = QString::fromUtf8(reports::NutritionReportInfoOf(c.kind).title);
    const bool okud = c.kind == NutritionKind::OkudExpense || c.kind == NutritionKind::OkudReceipt;
    if (!okud) {
        EXPECT_TRUE(pdf.text().contains(title)) << title.toStdString();
    }
    EXPECT_TRUE(pdf.text().contains(QString::fromUtf8(c.mustShow))) << c.mustShow;
    // The total stands on the last page, under the lines.
    if (pdf.pages > 1) {
        EXPECT_TRUE(pdf.pageTexts.back().contains(QStringLiteral("Итого")));
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, NutritionPrint, ::testing::ValuesIn(kCases));

// A month's statement on the official form, a few products longer than a ten days' sheet's page:
// no page holds only the last few of them. Each page holds a third of the products the fullest
// one does (a sheet fitted to its page holds them all), in type of 6 points or more.
TEST(NutritionOkud, AMonthPrintsNoPageOfAFewProducts) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    reports::CumulativeStatement st;
    for (int d = 1; d <= 31; ++d) st.days.push_back(QDate(2024, 3, d));
    for (int p = 1; p <= kOkudProducts; ++p) {
        reports::CumulativeRow row;
        row.name = QStringLiteral("Продукт %1").arg(p);
        row.unit = QStringLiteral("кг");
        row.code = QStringLiteral("%1").arg(p, 3, 10, QLatin1Char('0'));
        row.perDay.assign(st.days.size(), 1.5);
        row.total = 1.5 * double(st.days.size());
        row.price = 100;
        row.sum = row.total * row.price;
        st.sum += row.sum;
        st.rows.push_back(row);
    }
    reports::NutritionHeading h;
    h.institution.name = QStringLiteral("МБДОУ Детский сад № 1");
    h.institution.responsible = QStringLiteral("Иванова А.А.");
    h.title = QStringLiteral("Накопительная ведомость");
    h.period = {st.days.front(), st.days.back()};
    excel::Workbook book;
    reports::PrintCumulativeOkud(book, h, st, reports::Flow::Expense);
    test::TempDir dir;
    const test::RenderedPdf pdf = saveAndRender(book, program, dir);
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    expectNoTextCut(book);
    ASSERT_EQ(pdf.medianWordHeights.size(), size_t(pdf.pages));
    std::vector<qsizetype> products;
    for (const QString& page : pdf.pageTexts) products.push_back(page.count(QRegularExpression(QStringLiteral("Продукт \\d+"))));
    const qsizetype fullest = *std::max_element(products.begin(), products.end());
    for (int page = 0; page < pdf.pages; ++page) {
        EXPECT_GE(products[size_t(page)] * 3, fullest) << page + 1 << "\n" << pdf.pageTexts[page].toStdString();
        EXPECT_GE(pdf.medianWordHeights[size_t(page)], 7) << page + 1;
    }
}

// Whether some text cell of the workbook holds the text (is it, when format is asked for, and
// gives its number format).
bool holds(excel::Workbook& book, const QString& text, QString* format = nullptr) {
    for (int i = 0; i < book.sheetCount(); ++i) {
        const excel::Worksheet& ws = *book.sheet(i);
        for (const auto& [key, cell] : ws.cells()) {
            if (cell.value.typeId() != QMetaType::QString) continue;
            const QString value = cell.value.toString();
            if (format ? value == text : value.contains(text)) {
                if (format) *format = cell.style->numberFormat;
                return true;
            }
        }
    }
    return false;
}

// The day columns of the statements are captioned "dd.mm" as text; a caption that names money
// names the currency of the currency book, and only a report of sums says "Суммы в валюте".
TEST(NutritionCaptions, DayCaptionsAreTextAndMoneyIsInTheCurrencyInUse) {
    stocktest::StockDb s;
    NutritionFixture f{s};
    struct Case {
        NutritionKind kind;
        bool days, money;
    };
    const Case cases[] = {
        {NutritionKind::CumulativeExpense, true, true}, {NutritionKind::CumulativeReceipt, true, true},
        {NutritionKind::RunningExpense, true, true},    {NutritionKind::RunningReceipt, true, true},
        {NutritionKind::OkudExpense, true, true},       {NutritionKind::OkudReceipt, true, true},
        {NutritionKind::ChildDays, false, true},        {NutritionKind::CostDeviation, false, true},
        {NutritionKind::RationBrutto, false, false},    {NutritionKind::ChemistryNetto, false, false},
    };
    for (const char* currency : {"руб.", "тг."}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(currency) + " " + reports::NutritionReportInfoOf(c.kind).title);
            excel::Workbook book;
            reports::Institution institution;
            institution.currency = QString::fromUtf8(currency);
            ASSERT_TRUE(reports::MakeNutritionReport(book, s.db(), c.kind, {day(1), day(5)}, institution, 2));
            QString format;
            EXPECT_EQ(holds(book, "04.03", &format), c.days);
            if (c.days) {
                EXPECT_EQ(format, "@");
            }
            EXPECT_EQ(holds(book, "Суммы в валюте: " + institution.currency), c.money);
            if (c.money) {
                EXPECT_TRUE(holds(book, ", " + institution.currency));
            }
            if (institution.currency != "руб.") {
                EXPECT_FALSE(holds(book, "руб."));
            }
        }
    }
}

TEST(NutritionReports, EveryMenuCommandHasItsReport) {
    using shell::Report;
    struct Case {
        Report report;
        std::optional<bool> argument;
        NutritionKind kind;
    };
    const Case cases[] = {
        {Report::Cumulative, true, NutritionKind::CumulativeExpense},
        {Report::Cumulative, false, NutritionKind::CumulativeReceipt},
        {Report::CumulativeRunning, true, NutritionKind::RunningExpense},
        {Report::CumulativeRunning, false, NutritionKind::RunningReceipt},
        {Report::RationControl, true, NutritionKind::RationBrutto},
        {Report::RationControl, false, NutritionKind::RationNetto},
        {Report::ChemistryNetto, std::nullopt, NutritionKind::ChemistryNetto},
    };
    for (const Case& c : cases) {
        const auto info = reports::NutritionReportOf(c.report, c.argument);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->kind, c.kind);
    }
    EXPECT_FALSE(reports::NutritionReportOf(Report::GoodsJournal, std::nullopt));
}

TEST(NutritionReports, AnEmptyPeriodPrintsNothing) {
    stocktest::StockDb s;
    NutritionFixture f{s};
    excel::Workbook book;
    const reports::NutritionPeriod before{QDate(2023, 1, 1), QDate(2023, 1, 31)};
    for (const PrintCase& c : kCases) EXPECT_FALSE(reports::MakeNutritionReport(book, s.db(), c.kind, before, {}, 2));
    EXPECT_EQ(book.sheet(0)->cells().size(), 0u);
}

}  // namespace
