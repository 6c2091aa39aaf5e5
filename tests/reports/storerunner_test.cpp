// What the store registers ask through the parameter dialog, and that the answers reach the
// printout.

#include "reports/families.h"
#include "reports/reportsheet.h"
#include "reports/storeregisters.h"

#include "calc/common.h"
#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "shell/frminput.h"
#include "shell/runstate.h"
#include "runnertest.h"
#include "storefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace reports;
using reporttest::StoreFixture;
using shell::Report;
using stocktest::day;

namespace {

class StoreRunner : public reporttest::ReportRunTest {
protected:
    // The date given to the base stands for today, which is why the dialog is expected to open at
    // 1 March.
    StoreRunner() : ReportRunTest(day(31)) {}

    stocktest::StockDb s;
    StoreFixture f{s};
};

TEST_F(StoreRunner, TheStoreAndGroupChosenReachTheRegister) {
    // The answer is set up before the run, because the register opens its dialog inside
    // RunStoreRegister.
    answer([](shell::frmInput& d) {
        EXPECT_EQ(d.DT1->date(), day(1));  // this month up to today
        // A failed ASSERT leaves only this lambda, which protects the indexing below; the test
        // body itself goes on.
        ASSERT_EQ(d.choiceLists.size(), 2u);
        const int store = d.choiceLists[0]->findText("Основной");
        // findText gives -1 for a missing name, and 0 is the entry for all stores, so a real store
        // must be above 0.
        ASSERT_GT(store, 0);
        EXPECT_EQ(d.choiceLists[0]->itemText(0), kAllStoresText);
        d.choiceLists[0]->setCurrentIndex(store);
        d.choiceLists[1]->setCurrentIndex(d.choiceLists[1]->findText("Овощи"));
    });
    RunStoreRegister(Report::StockRegister, std::nullopt);
    const QStringList paths = saved();
    // On failure the last message shown is printed, as it may tell why nothing was saved.
    ASSERT_EQ(paths.size(), 1) << test::messages().lastText().toStdString();
    const QString text = sheetText(paths.front());
    EXPECT_TRUE(text.contains("Склад: Основной"));
    EXPECT_TRUE(text.contains("Морковь"));
    // Potatoes share the chosen group, so only the store filter can remove them; the egg is in the
    // chosen store, so only the group filter can.
    EXPECT_FALSE(text.contains("Картофель"));  // only in the other store
    EXPECT_FALSE(text.contains("Яйцо"));       // another group
}

TEST_F(StoreRunner, TheTurnoverStatementTakesItsSettings) {
    shell::runState().ReportCounter = 2;
    answer([](shell::frmInput& d) {
        d.Cmb1->setCurrentIndex(d.Cmb1->findText("Второй"));
        // The two boxes are set opposite ways, so the checks below fail if the sum and quantity
        // settings are swapped or ignored.
        d.Check1->setChecked(true);
        d.Check2->setChecked(false);
    });
    RunStoreRegister(Report::Turnover, std::nullopt);
    const QStringList paths = saved();
    ASSERT_EQ(paths.size(), 1) << test::messages().lastText().toStdString();
    const QString text = sheetText(paths.front());
    EXPECT_TRUE(text.contains("Склад: Второй"));
    EXPECT_TRUE(text.contains("сумма"));
    EXPECT_FALSE(text.contains("количество"));
}

TEST_F(StoreRunner, CancelPrintsNothing) {
    test::onNextDialog([](QDialog&) { return int(QDialog::Rejected); });
    RunStoreRegister(Report::Comparison, std::nullopt);
    EXPECT_TRUE(saved().isEmpty());
    // Cancelling must also stay silent: a message about an empty result would fail here.
    EXPECT_TRUE(test::messages().shown.empty());
}

}  // namespace
