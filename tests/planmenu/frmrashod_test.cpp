// The analysis window: its columns, its day combo, its activation and its windows side by side.
#include "planmenu/frmrashod.h"

#include "fixture.h"
#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "platform/ui/status.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/windows.h"
#include "shell/startupsettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace planmenu {

namespace {

// A column takes the list's width divided by its own divisor, without the fraction, but not less
// than its minimum; the first stays hidden at 0.
TEST(AnalysisColumns, WidthsFollowTheDivisorsAndTheMinimums) {
    const auto& norms = ColumnsOfMode(shell::ListCodeNormsAnalysis).upper;
    // At 3000 each computed share is below the minimum, for example 3000 / 4 = 750 against 2000,
    // so the minimums show.
    EXPECT_EQ(AnalysisColumnWidths(norms, 3000), (std::vector<int>{0, 2000, 1000, 1000, 900, 1000}));
    // At 11900 the divisors decide: 11900 / 4 = 2975, / 5 = 2380 and / 6 = 1983.
    EXPECT_EQ(AnalysisColumnWidths(norms, 11900), (std::vector<int>{0, 2975, 2380, 2380, 1983, 1983}));
    EXPECT_TRUE(ColumnsOfMode(shell::ListCodeProductCalc).lower.empty());
}

// Opens real analysis windows over two plan-menus with one dish each. The activation clock is
// replaced by a field, so a test moves time by hand instead of waiting.
class AnalysisWindowTest : public PlanMenuDb {
protected:
    void SetUp() override {
        shell::changeSettings([&](shell::StartupSettings& s) { s.DbOpened = true; });
        main = new shell::frmMain;
        RegisterAnalysisWindow();
        setActivationClock([this] { return clock; });
        menuType(1, "Основное");
        menuType(2, "Летнее");
        day(1, "Понедельник");
        day(2, "Вторник");
        day(3, "День лета", 2);
        // Written directly because card() sets no dish number; these dishes have no calories.
        exec("INSERT INTO card_recipes (id, cname, number) VALUES (1, ?1, ?2)", {"Суп", "1"});
        exec("INSERT INTO card_recipes (id, cname, number) VALUES (2, ?1, ?2)", {"Окрошка", "2"});
        plan(1, 1, 1);
        // Суп belongs to Основное and Окрошка to Летнее, so the dish in a list tells which
        // plan-menu was computed.
        plan(3, 1, 2);
    }
    void TearDown() override {
        // The fills and the clock are set outside the fixture and may hold references to a test's
        // locals or to the fixture itself, so they are removed before these are gone.
        SetModeFill(shell::ListCodeNormsAnalysis, {});
        setActivationClock({});
        shell::RegisterWindowFactory(shell::WindowKind::Analysis, {});
        shelltest::closeEveryWindow();
    }
    // The newest window is the last one loaded. The cast gives null if that window is of another
    // kind, which callers can assert.
    frmRashod* open(int mode, long long menuTypeId) {
        OpenAnalysisWindow(mode, menuTypeId);
        return dynamic_cast<frmRashod*>(shell::LoadedWindows().back());
    }

    QTime clock{10, 0, 0};
    shell::frmMain* main = nullptr;
};

TEST_F(AnalysisWindowTest, TheDayComboListsThePlanDaysThenAllDaysWithoutComputingTheFirstChoice) {
    int refs = 0, dayViews = 0;
    // The first function fills the window as a whole, the second answers a choice of day; counting
    // them apart shows which one ran.
    SetModeFill(shell::ListCodeNormsAnalysis, {[&](frmRashod&) { ++refs; }, [&](frmRashod&) { ++dayViews; }});
    frmRashod* w = open(shell::ListCodeNormsAnalysis, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Анализ плана-меню \"Основное\" на соответствие нормам питания");
    // Two days of this plan-menu and the entry for all days; "День лета" belongs to the other
    // plan-menu and must not appear.
    ASSERT_EQ(w->Cm1->count(), 3);
    EXPECT_EQ(w->Cm1->itemText(0), "Понедельник");
    EXPECT_EQ(w->Cm1->itemText(1), "Вторник");
    EXPECT_EQ(w->Cm1->itemText(2), "Все дни");
    EXPECT_EQ(w->Cm1->currentIndex(), 0);
    EXPECT_EQ(refs, 1);
    // The combo already stands on the first day, but setting it while the window opens must not
    // count as a choice by the user.
    EXPECT_EQ(dayViews, 0);
    w->Cm1->setCurrentIndex(2);
    EXPECT_EQ(dayViews, 1);
    // -1 stands for all days, as no single day is chosen.
    EXPECT_EQ(w->chosenDay(), -1);
}

// Opening counts as the first computation, at 10:00:00. An activation in that same second is
// skipped; one second later the first activation computes and the one right after it does not.
TEST_F(AnalysisWindowTest, AnActivationWithinTheSameSecondComputesNothing) {
    int refs = 0;
    SetModeFill(shell::ListCodeNormsAnalysis, {[&](frmRashod&) { ++refs; }, {}});
    frmRashod* w = open(shell::ListCodeNormsAnalysis, 1);
    w->Form_Activate();
    EXPECT_EQ(refs, 1);
    clock = clock.addSecs(1);
    w->Form_Activate();
    w->Form_Activate();
    EXPECT_EQ(refs, 2);
}

TEST_F(AnalysisWindowTest, EachWindowRecomputesItsOwnPlanMenu) {
    frmRashod* first = open(shell::ListCodeRepeatAnalysis, 1);
    frmRashod* second = open(shell::ListCodeRepeatAnalysis, 2);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->windowTitle(), "Анализ плана-меню \"Основное\" на повтор блюд в разрезе 3х дней");
    EXPECT_EQ(second->windowTitle(), "Анализ плана-меню \"Летнее\" на повтор блюд в разрезе 3х дней");
    // Moves past the second of opening, or both activations would be skipped and would prove
    // nothing.
    clock = clock.addSecs(5);
    // The first window is activated after the second was opened, so it must use its own menu type,
    // not the latest one.
    first->Form_Activate();
    second->Form_Activate();
    ASSERT_EQ(first->Спр->topLevelItemCount(), 1);
    EXPECT_EQ(first->Спр->topLevelItem(0)->text(2), "Суп");
    EXPECT_EQ(first->Спр2->topLevelItem(0)->text(1), "Понедельник");
    ASSERT_EQ(second->Спр->topLevelItemCount(), 1);
    EXPECT_EQ(second->Спр->topLevelItem(0)->text(2), "Окрошка");
}

// Each analysis window prints its list as a sheet with its caption; the norms analysis asks first.
TEST_F(AnalysisWindowTest, TheWindowsPrintTheirListsTheNormsAnalysisAfterAQuestion) {
    test::TempDir folder;
    files::setProgramFolder(folder.path());
    // No menu type has id 7, so the caption shows an empty name between the quotes and the window
    // still opens.
    frmRashod* w = open(shell::ListCodeCalorieAnalysis, 7);
    EXPECT_EQ(w->windowTitle(), "Анализ распределения калорийности плана-меню \"\"");
    EXPECT_EQ(ui::statusText(), "Анализ плана-меню выполнен.");
    // The computed rows are replaced by known ones; printing takes what the list shows and does
    // not compute it anew.
    w->Спр->clear();
    AnalysisRows rows(2);
    for (AnalysisRow& r : rows) r.cells = QStringList{"Завтрак", "20"};
    FillList(w->Спр, rows);
    test::messages().clear();
    w->bPrint_Click();
    EXPECT_TRUE(test::messages().lastText().startsWith("Печатная форма анализа выполнена и сохранена")) << test::messages().lastText().toStdString();
    const QStringList saved = QDir(files::documentsFolder()).entryList(QDir::Files);
    // Exactly one file must be saved, and its name is read from the folder rather than assumed.
    ASSERT_EQ(saved.size(), 1);
    excel::Application reader;
    excel::Workbook* book = reader.openWorkbook(QDir(files::documentsFolder()).filePath(saved[0]));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->sheet(0)->text(1, 1), w->windowTitle());

    frmRashod* norms = open(shell::ListCodeNormsAnalysis, 1);
    test::messages().clear();
    // With No the question is the only message: nothing is printed and no report of a saved file
    // follows.
    test::messages().answer(ui::No);
    norms->bPrint_Click();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), "Печатать Анализ \"План-меню\"?");
    // Reset while the temporary folder still exists, so later code does not use a path that is
    // gone.
    files::setProgramFolder({});
}

// The norms analysis prints its tree as the window shows it: a group's row bold over its products'
// rows, and under the title the day it shows.
TEST_F(AnalysisWindowTest, TheNormsAnalysisPrintsItsGroupsBoldAndItsDay) {
    test::TempDir folder;
    files::setProgramFolder(folder.path());
    // The group and its product have the same name, so only the bold font tells the two printed
    // rows apart.
    SetModeFill(shell::ListCodeNormsAnalysis, {[](frmRashod& w) {
                                                   AnalysisRow group;
                                                   group.cells = QStringList{"Какао-порошок", "1", "1", "0", "100"};
                                                   group.bold = true;
                                                   AnalysisRow product;
                                                   product.cells = QStringList{"Какао-порошок", "1", "", " ", " "};
                                                   FillList(w.Спр, {group, product});
                                               },
                                               {}});
    frmRashod* w = open(shell::ListCodeNormsAnalysis, 1);
    struct Case {
        int day;  // the combo's index
        QString subtitle;
    };
    // Index 0 is a single day and 2 is the last entry, all days; they give different subtitles.
    // Choosing a day leaves the rows as they are, since no day function is set.
    for (const Case& c : {Case{0, "День плана-меню: Понедельник"}, Case{2, "По всем дням плана-меню"}}) {
        w->Cm1->setCurrentIndex(c.day);
        // Clears the file of the previous pass, so that the single file found below is the one
        // just printed.
        for (const QString& path : QDir(files::documentsFolder()).entryList(QDir::Files))
            QFile::remove(QDir(files::documentsFolder()).filePath(path));
        test::messages().answer(ui::Yes);
        w->bPrint_Click();
        const QStringList saved = QDir(files::documentsFolder()).entryList(QDir::Files);
        ASSERT_EQ(saved.size(), 1);
        excel::Application reader;
        excel::Workbook* book = reader.openWorkbook(QDir(files::documentsFolder()).filePath(saved[0]));
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& s = *book->sheet(0);
        // Row 1 holds the title and row 2 the day; the list's rows begin at row 5, so the group is
        // in row 5 and its product in row 6.
        EXPECT_EQ(s.text(2, 1), c.subtitle);
        EXPECT_EQ(s.text(5, 1), "Какао-порошок");
        EXPECT_TRUE(s.styleAt(5, 1).font.bold);
        EXPECT_FALSE(s.styleAt(6, 1).font.bold);
    }
    files::setProgramFolder({});
}

// The analyses of a plan-menu of a long name, printed from their windows as LibreOffice prints
// them: the sheets take the captions' first 31 letters, and both files open; the norms analysis,
// pages of products, repeats its column heads on every page. Skipped without LibreOffice.
TEST_F(AnalysisWindowTest, LibreOfficePrintsTheAnalysesOfALongMenuNameWithTheirHeadsOnEveryPage) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    menuType(5, "Основное меню");
    day(5, "День 1", 5);
    // 150 rows are enough to run over at least three pages, which a test of repeated heads needs.
    AnalysisRows products(150);
    for (int i = 0; i < int(products.size()); ++i)
        products[size_t(i)].cells = QStringList{QStringLiteral("Морковь свежая %1").arg(i + 1), "10,5", "12", "-1,5", "87,5"};
    SetModeFill(shell::ListCodeNormsAnalysis, {[&](frmRashod& w) { FillList(w.Спр, products); }, {}});
    const struct {
        int mode;
        const char* head;  // a column head, printed on every page
        int leastPages;
    } cases[] = {
        {shell::ListCodeCalorieAnalysis, "Прием", 1},
        {shell::ListCodeNormsAnalysis, "Отклонение", 3},
    };
    const QDir documents(files::documentsFolder());
    for (const auto& c : cases) {
        // Adds the mode to each failure message, since both analyses run through the same checks.
        SCOPED_TRACE(c.mode);
        frmRashod* w = open(c.mode, 5);
        ASSERT_TRUE(w);
        // This plan-menu has no dishes, so the calorie list is filled by hand after opening; the
        // norms list gets its rows from the function set above.
        if (c.mode == shell::ListCodeCalorieAnalysis) {
            AnalysisRows meals(4);
            for (AnalysisRow& r : meals) r.cells = QStringList{"Завтрак", "20", "25"};
            FillList(w->Спр, meals);
        }
        for (const QString& name : documents.entryList(QDir::Files)) QFile::remove(documents.filePath(name));
        test::messages().clear();
        test::messages().answer(ui::Yes);  // the norms analysis asks first
        w->bPrint_Click();
        const QStringList saved = documents.entryList(QDir::Files);
        ASSERT_EQ(saved.size(), 1) << test::messages().lastText().toStdString();
        test::TempDir out;
        const test::RenderedPdf pdf = test::renderPdf(program, documents.filePath(saved[0]), out.path());
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        // Checked before the loop over the pages, which would pass without a single check if the
        // PDF had none.
        EXPECT_GE(pdf.pages, c.leastPages);
        for (int page = 0; page < pdf.pages; ++page)
            EXPECT_TRUE(pdf.pageTexts.value(page).contains(QString::fromUtf8(c.head))) << page + 1 << "\n" << pdf.pageTexts.value(page).toStdString();
    }
}

TEST_F(AnalysisWindowTest, AClickOnTheUpperListShowsThePosition) {
    frmRashod* w = open(shell::ListCodeRepeatAnalysis, 1);
    AnalysisRows rows(10);
    for (AnalysisRow& r : rows) r.cells << "x";
    FillList(w->Спр, rows);
    // Index 2 is the third row, and the status text counts from 1.
    w->Спр->setCurrentItem(w->Спр->topLevelItem(2));
    // Emptied before each action, so that the text read afterwards can only come from that action.
    ui::setStatusText({});
    w->Спр_Click();
    EXPECT_EQ(ui::statusText(), "Строка: 3. Всего строк: 10. ");
    ui::setStatusText({});
    // Page Down leaves the status text untouched, unlike the click.
    w->Спр_KeyUp(Qt::Key_PageDown);
    EXPECT_EQ(ui::statusText(), "");
}

}  // namespace

}  // namespace planmenu
