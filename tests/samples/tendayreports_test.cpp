// The ten-day reports of a new sample database, started as the user starts them: the period dialog
// confirmed with Enter in its start date prints the documents of the day the database was made.
#include "calc/common.h"
#include "database/access.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "reports/families.h"
#include "reports/reportsheet.h"
#include "samples.h"
#include "shell/frminput.h"
#include "support/firststart.h"
#include "support/savedbooks.h"
#include "support/testsupport.h"

#include <QDateEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TenDayReport {
    shell::Report report;
    std::optional<bool> argument;
    const char* title;
};

const TenDayReport kReports[] = {
    {shell::Report::ChildDays, std::nullopt, "Отчет по детодням"},
    {shell::Report::CostDeviation, std::nullopt, "Анализ отклонения фактической себестоимости детодня от плана"},
    {shell::Report::RationControl, std::nullopt, "Ведомость контроля за рационом питания (брутто)"},
    {shell::Report::RationControl, false, "Ведомость контроля за рационом питания (нетто)"},
    {shell::Report::ChemistryNetto, std::nullopt, "Отчет о химическом составе (нетто)"},
    {shell::Report::ChemistryBrutto, std::nullopt, "Отчет о химическом составе (брутто)"},
};

std::string iso(const QDate& d) { return d.toString(Qt::ISODate).toStdString(); }

// The period the dialog showed when it opened and when Enter had confirmed it.
struct Confirmed {
    QDate shownFrom, shownTo, from, to;
    bool accepted = false;
};

// Answers the next period dialog as a user does who accepts the offered period: the focus in the
// start date, Enter.
void confirmWithEnter(Confirmed& seen) {
    test::onNextDialog([&seen](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.DT1->setFocus();
        seen.shownFrom = f.DT1->date();
        seen.shownTo = f.DT2->date();
        QTest::keyClick(f.DT1, Qt::Key_Return);
        seen.from = f.DT1->date();
        seen.to = f.DT2->date();
        seen.accepted = f.result() == QDialog::Accepted;
        return f.result();
    });
}

class TenDayReports : public ::testing::TestWithParam<QDate> {
protected:
    void SetUp() override {
        calc::setClock([d = GetParam()] { return d; });
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
        test::messages().clear();
        ASSERT_TRUE(samples::writeSamples(files::samplesFolder()));
        bool documents = false;
        ASSERT_TRUE(test::MakeFirstStartDatabase(dir.file("trapevik.mdb"), documents)) << test::messages().lastText().toStdString();
        ASSERT_TRUE(documents);
    }
    void TearDown() override {
        test::clearDialogs();
        database::CloseDatabase();
        settings::setFilePath({});
        files::setProgramFolder({});
        calc::setClock({});
    }

    test::TempDir dir;
};

TEST_P(TenDayReports, PrintTodaysDocumentsOnTheDefaultPeriod) {
    const QDate today = GetParam();
    for (const TenDayReport& r : kReports) {
        SCOPED_TRACE(r.title);
        test::removeSavedWorkbooks();
        test::messages().clear();
        Confirmed seen;
        confirmWithEnter(seen);
        reports::RunNutritionReport(r.report, r.argument);
        EXPECT_TRUE(seen.accepted);
        EXPECT_EQ(iso(seen.from), iso(seen.shownFrom));
        EXPECT_EQ(iso(seen.to), iso(seen.shownTo));
        EXPECT_EQ(iso(seen.from), iso(QDate(today.year(), today.month(), 1)));
        EXPECT_GE(seen.to, today) << iso(seen.to);
        EXPECT_NE(test::messages().lastText().toStdString(), reports::emptyResultText(r.title).toStdString());
        EXPECT_EQ(test::savedWorkbooks().size(), 1);
    }
}

// The first of a month, a day within its first ten working days, the day past them that first
// showed the fault, a Monday, a Saturday and the last days of a short and a long month.
INSTANTIATE_TEST_SUITE_P(DaysOfTheMonth, TenDayReports,
                         ::testing::Values(QDate(2026, 12, 1), QDate(2026, 12, 9), QDate(2026, 12, 16), QDate(2027, 3, 15),
                                           QDate(2027, 3, 20), QDate(2027, 2, 28), QDate(2026, 12, 31)),
                         [](const ::testing::TestParamInfo<QDate>& day) { return day.param.toString(QStringLiteral("yyyyMMdd")).toStdString(); });

}  // namespace
