// What the nutrition reports ask through the parameter dialog, and that the answers reach the
// printout saved in "Документы".

#include "nutritionfixture.h"
#include "runnertest.h"
#include "reports/families.h"
#include "reports/reportsheet.h"

#include "calc/common.h"
#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "shell/frminput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>

#include <QGroupBox>

#include <gtest/gtest.h>

#include <functional>

using namespace nutritiontest;
using shell::Report;

namespace {

class NutritionRunner : public reporttest::ReportRunTest {
protected:
    NutritionRunner() : ReportRunTest(day(5)) {}
    // Answers the dialog with the period (and the store, when it asks for one), then OK.
    static void answer(const QDate& from, const QDate& to, const QString& store = QString()) {
        ReportRunTest::answer([=](shell::frmInput& f) {
            f.DT1->setDate(from);
            f.DT2->setDate(to);
            if (!store.isEmpty()) {
                EXPECT_EQ(f.choiceLists.size(), 1u);
                if (!f.choiceLists.empty()) f.choiceLists[0]->setCurrentIndex(f.choiceLists[0]->findText(store));
            }
        });
    }

    stocktest::StockDb s;
    NutritionFixture f{s};
};

TEST_F(NutritionRunner, TheStoreChosenReachesTheStatement) {
    answer(day(1), day(5), QStringLiteral("Основной"));
    reports::RunNutritionReport(Report::Cumulative, true);
    const QStringList paths = saved();
    ASSERT_EQ(paths.size(), 1) << test::messages().lastText().toStdString();
    const QString text = sheetText(paths.front());
    EXPECT_TRUE(text.contains("Склад: Основной"));
    EXPECT_TRUE(text.contains("Молоко"));
    EXPECT_FALSE(text.contains("Картофель"));  // kept in the other store
}

TEST_F(NutritionRunner, AReportWithoutStoreAsksForTheTenDayPeriod) {
    test::onNextDialog([](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        EXPECT_TRUE(f.choiceLists.empty());
        f.DT1->setDate(day(1));  // a new start sets the end at the tenth working day
        EXPECT_EQ(f.DT2->date(), QDate(2024, 3, 14));  // Sunday off
        f.bPrint->click();
        return f.result();
    });
    reports::RunNutritionReport(Report::ChildDays, std::nullopt);
    const QStringList paths = saved();
    ASSERT_EQ(paths.size(), 1) << test::messages().lastText().toStdString();
    EXPECT_TRUE(sheetText(paths.front()).contains("Отчет по детодням"));
}

TEST_F(NutritionRunner, AnEmptyPeriodSaysSoAndSavesNothing) {
    answer(QDate(2023, 1, 1), QDate(2023, 1, 31));
    reports::RunNutritionReport(Report::RationControl, false);
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_EQ(test::messages().lastText(), reports::emptyResultText("Ведомость контроля за рационом питания (нетто)"));
}

// Every report's dialog opens on the first of the month and ends no earlier than today; the
// reports without a store cover at least ten working days, the monthly statements the month.
TEST_F(NutritionRunner, EveryReportPeriodStartsOnTheFirstAndReachesToday) {
    s.db().execute("UPDATE INF SET \"5week\" = 0");  // six working days: 1 March + 10 is 12 March
    struct Case {
        const char* what;
        std::function<void()> run;
        QDate today, from, to;
    };
    const QDate first(2024, 3, 1), tenth(2024, 3, 12), late(2024, 3, 20), last(2024, 3, 31);
    const auto nutrition = [](Report r, std::optional<bool> a) { return [=] { reports::RunNutritionReport(r, a); }; };
    const auto store = [](Report r) { return [=] { reports::RunStoreRegister(r, std::nullopt); }; };
    const Case cases[] = {
        {"child-days before the tenth working day", nutrition(Report::ChildDays, std::nullopt), day(2), first, tenth},
        {"child-days after it", nutrition(Report::ChildDays, std::nullopt), late, first, late},
        {"ration control on the tenth", nutrition(Report::RationControl, false), tenth, first, tenth},
        {"cumulative statement", nutrition(Report::Cumulative, true), late, first, last},
        {"stock register", store(Report::StockRegister), late, first, late},
        {"turnover statement", store(Report::Turnover), late, first, late},
        {"rejection journal", [] { reports::RunRejectionJournal(Report::RejectionProducts, std::nullopt); }, late, first, late},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calc::setClock([today = c.today] { return today; });
        QDate shownFrom, shownTo;
        test::onNextDialog([&](QDialog& d) {
            auto& f = static_cast<shell::frmInput&>(d);
            const bool statement = !f.Frame4->isHidden();  // the turnover's own frame
            shownFrom = (statement ? f.DTP3 : f.DT1)->date();
            shownTo = (statement ? f.DTP1 : f.DT2)->date();
            return int(QDialog::Rejected);
        });
        c.run();
        EXPECT_EQ(shownFrom, c.from);
        EXPECT_EQ(shownTo, c.to);
    }
}

}  // namespace
