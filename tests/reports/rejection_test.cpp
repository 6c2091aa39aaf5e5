// The rejection journals as printed: the period asked, a landscape sheet one page wide whose
// column heading stands on every page, and an empty period that says so instead of printing.
#include "reports/rejection.h"

#include "calc/common.h"
#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "reports/families.h"
#include "reports/reportsheet.h"
#include "shell/frminput.h"
#include "support/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace reports;
using shell::Report;

namespace {

// Runs the rejection journals over a seeded database and checks what a user would get. Two tests
// write the sheet, save it as a workbook and read it back as a PDF made by LibreOffice, so they
// see page layout as well as text. The third starts the command itself, with the parameter dialog
// answered from a queue, and looks at the messages and the documents folder. The temporary folder
// serves all of them as program folder, settings place and target of the saved workbook, and the
// database is filled before each test.
class RejectionJournal : public ::testing::Test {
protected:
    // The folder, settings path, messages and queued dialogs are shared by the whole process, so
    // each test sets them itself and inherits nothing.
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
        test::messages().clear();
        test::clearDialogs();
        test::fillReferenceBooks(fresh.db());
    }
    // GoogleTest calls this before the fixture's members are destroyed, so the shared paths stop
    // pointing into the temporary folder while it still exists.
    void TearDown() override {
        test::clearDialogs();
        files::setProgramFolder({});
        settings::setFilePath({});
    }
    // A month of day menus of three dishes each, every dish for one type of eaters.
    void fillMonth() {
        dao::Database& db = fresh.db();
        // Dish 1 already comes from the reference books, so only 2 and 3 are added.
        db.execute("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (2, 'Каша молочная пшенная', 1), "
                   "(3, 'Котлета рыбная запеченная с соусом молочным', 1)");
        // Two non-zero outputs print as a pair: dish 3 gives "60 / 30".
        db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2) VALUES (2, 1, 150, 0), (3, 1, 60, 30)");
        for (int day = 1; day <= 30; ++day) {
            const long long menu = 100 + day;
            db.execute("INSERT INTO day_menu (id, ddate, status, id_type_menu) VALUES (?1, ?2, 0, 1)",
                       {menu, QDate(2024, 4, day)});
            for (long long dish : {1, 2, 3}) {
                // One-digit dish numbers keep the ids unique: day 1 with dish 1 gives 1011, day 30
                // with dish 3 gives 1303.
                const long long point = menu * 10 + dish;
                db.execute("INSERT INTO day_menu_point (id, id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3, 1)",
                           {point, dish, menu});
                db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, 1, 20)", {point});
            }
        }
    }
    // The journal of the period written into a workbook saved in the test's folder.
    QString printed(Report report, const QDate& from, const QDate& to, int* rows = nullptr) {
        excel::Workbook book;
        // The row count comes from the writer and is handed over even if saving then fails; a
        // failed save shows as an empty path.
        const int written = WriteRejectionJournal(fresh.db(), report, from, to, *book.sheet(0));
        if (rows) *rows = written;
        const QString path = dir.file(QStringLiteral("journal.xlsx"));
        return book.SaveAs(path) ? path : QString();
    }
    test::TempDir dir;
    test::FreshDatabase fresh;
};

TEST_F(RejectionJournal, FinishedDishesPrintOnePageWideWithTheHeadingOnEveryPage) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    // Page layout can only be judged on a rendered document, so a machine without LibreOffice
    // skips the test and reports the reason.
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    fillMonth();
    int rows = 0;
    const QString file = printed(Report::RejectionFinished, QDate(2024, 4, 1), QDate(2024, 4, 30), &rows);
    // 30 days of 3 dishes make 90 rows; the fixture's own day menu is in March and adds none.
    ASSERT_EQ(rows, 90);
    test::TempDir out;
    const test::RenderedPdf pdf = test::renderPdf(program, file, out.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_TRUE(pdf.landscape);
    // With a single page the repeated heading would prove nothing, so the test stops here.
    ASSERT_GT(pdf.pages, 1);
    EXPECT_TRUE(pdf.pageTexts[0].contains("Журнал бракеража готовой пищевой (кулинарной) продукции"));
    EXPECT_TRUE(pdf.pageTexts[0].contains("за период с 01.04.2024 по 30.04.2024"));
    for (int page = 0; page < pdf.pages; ++page) {
        SCOPED_TRACE(page + 1);
        // The first and the last column on each page: the sheet is one page wide.
        EXPECT_TRUE(pdf.pageTexts[page].contains("Прием пищи"));
        EXPECT_TRUE(pdf.pageTexts[page].contains("Примечание"));
    }
    EXPECT_TRUE(pdf.text().contains("30.04.2024"));
    // Comes from dish 3, the only one with a second output.
    EXPECT_TRUE(pdf.text().contains("Я: 60 / 30"));
}

TEST_F(RejectionJournal, PerishableProductsPrintTheReceiptLines) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    // Both ends belong to the period, so one day given twice still finds that day's receipt.
    const QString file = printed(Report::RejectionProducts, test::kFixtureDay, test::kFixtureDay);
    test::TempDir out;
    const test::RenderedPdf pdf = test::renderPdf(program, file, out.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_TRUE(pdf.landscape);
    EXPECT_EQ(pdf.pages, 1);
    const QString text = pdf.text();
    EXPECT_TRUE(text.contains("Журнал бракеража скоропортящихся пищевых продуктов"));
    for (const char* cell : {"Морковь", "ООО Огород", "№ 15 от 01.03.2024", "Примечание"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(cell))) << cell;
    // The quantity as a number with three decimals, in whatever separator LibreOffice's locale has.
    EXPECT_TRUE(text.contains(QRegularExpression("\\b10[.,]000\\b")));
}

// The command: the period from the dialog; an empty period says so and saves nothing.
TEST_F(RejectionJournal, TheCommandAsksThePeriodAndSaysWhenItIsEmpty) {
    // Queues the answer for one dialog, so it must be called before each run. The dates are
    // captured by value because the inner function runs after this one has returned.
    auto period = [](const QDate& from, const QDate& to) {
        test::onNextDialog([from, to](QDialog& d) {
            auto& f = static_cast<shell::frmInput&>(d);
            EXPECT_EQ(f.windowTitle(), "Журнал бракеража скоропортящихся пищевых продуктов");
            f.DT1->setDate(to);  // backwards: the dialog puts it in order
            f.DT2->setDate(from);
            f.bPrint->click();
            return f.result();
        });
    };
    const QString documents = QDir(files::documentsFolder()).path();
    period(QDate(2024, 1, 1), QDate(2024, 1, 31));
    RunRejectionJournal(Report::RejectionProducts, std::nullopt);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), emptyResultText("Журнал бракеража скоропортящихся пищевых продуктов"));
    // The message alone is not enough: the run must also leave no workbook behind.
    EXPECT_TRUE(QDir(documents).entryList(QDir::Files).isEmpty());

    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    RunRejectionJournal(Report::RejectionProducts, std::nullopt);
    // The name carries the later date although it was typed into the first field, so the swap
    // reached the report. Comparing the whole list also shows that this is the only file.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files),
              QStringList{"Журнал бракеража скоропортящихся пищевых продуктов 31.03.2024.xlsx"});

    test::onNextDialog([](QDialog& d) {
        static_cast<shell::frmInput&>(d).bCancel->click();
        return int(QDialog::Rejected);
    });
    // The message about the empty period is still recorded and would spoil the check that
    // cancelling stays silent.
    test::messages().clear();
    RunRejectionJournal(Report::RejectionFinished, std::nullopt);
    EXPECT_TRUE(test::messages().shown.empty());
}

}  // namespace
