// The plan-menu window's analysis panel: the model of the three scopes, the filler, the edit lock
// and the planned days of a new menu type.
#include "planmenu/planpanel.h"

#include "calc/common.h"
#include "fixture.h"
#include "listwindow/detaillist.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "planmenu/planpanelwindow.h"
#include "platform/settings/settings.h"
#include "platform/ui/status.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/windows.h"
#include "shell/startupsettings.h"
#include "support/textsfit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>

#include <functional>

namespace planmenu {

namespace {

// A menu type of three planned days (the third without dishes): Ясли (1) and Сад (2) on allowance,
// Гости (3) off. Каша (protein 10, fat 5, carbohydrates 20, 150 kcal per 100 g) for both on days 1
// and 2 at breakfast; Суп (4, 2, 6, 50) for Ясли only, on day 2 at lunch. A norm row for Ясли.
class PlanPanelTest : public PlanMenuDb {
protected:
    // The expected figures follow from these portions. Ясли gets 200 g of Каша on two days and 250
    // g of Суп once: protein 20 + 20 + 10 = 50. Сад gets 150 g of Каша twice: 15 + 15 = 30.
    void SetUp() override {
        menuType(1, "Основное");
        eaterType(1, "Ясли", -1);
        eaterType(2, "Сад", -1);
        eaterType(3, "Гости", 0);
        day(1, "День 1");
        day(2, "День 2");
        day(3, "День 3");
        meal(1, "Завтрак");
        // The quotes in the name check that it reaches the panel's caption unchanged.
        meal(2, "Обед \"2\"");
        // The category ids 11 and 12 differ from the meal ids 1 and 2, so a filter on the wrong
        // one of the two finds nothing.
        exec("INSERT INTO type_meal (id, tname) VALUES (11, 'Каши'), (12, 'Супы')");
        dish(1, "Каша", 10, 5, 20, 150, 11);
        dish(2, "Суп", 4, 2, 6, 50, 12);
        output(1, 1, 200);
        output(1, 2, 150);
        // Гости has a portion as well, so its missing column is due to its status and not to a
        // lack of grams.
        output(1, 3, 100);
        output(2, 1, 250);
        planned(1, 1, 1, 11);
        planned(2, 1, 1, 11);
        planned(2, 2, 2, 12);
        exec("INSERT INTO fnorms (idf, id_type_eating, nprotein, nfat, ncarbohyd, ncalories) VALUES (1, 1, 54, 40, 100, 1500)");
        exec("INSERT INTO fnorms (idf, id_type_eating, nprotein) VALUES (2, 1, 99)");  // a second row is not read
    }
    void dish(int id, const QString& name, double protein, double fat, double carbohyd, double calories, int category) {
        exec("INSERT INTO card_recipes (id, cname, protein, fat, carbohyd, calories, id_type_meal) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
             {id, name, protein, fat, carbohyd, calories, category});
    }
    // Each dish is stored with both its meal and its category, because the meal scope filters on
    // one or the other depending on how the menu type is organised.
    void planned(int day, int meal, int card, int dishCategory) {
        exec("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) VALUES (?1, ?2, ?3, ?4)", {day, meal, card, dishCategory});
    }
    void vitamins() {
        // Switches off whatever vitamins are already there, so exactly the two added below get
        // rows.
        exec("UPDATE vitamin SET ispCard = 0");
        exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (101, 'Витамин C', 'C', -1), (102, 'Тиамин', 'B1', -1)");
        exec("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol) VALUES (101, 1, 2)");
        // The norms hang on fnorms row 1, which belongs to Ясли, so Сад has none. The 0 for B1
        // tests a norm that is present but empty.
        exec("INSERT INTO fnorms_vit (idf, id_vitamin, kol) VALUES (1, 101, 0.8), (1, 102, 0)");
    }
    // The group id is a dish category or a meal, depending on the menu type's status. The request
    // claims dishes for any day, so the builder has to find out by itself that day 3 has none. The
    // mass title and the digits are fixed here and do not come from the settings.
    PanelModel build(PanelScope scope, long long day = 2, long long group = 0, bool cost = false) {
        PanelRequest r;
        r.menuType = 1;
        r.scope = scope;
        r.day = day;
        r.hasDishes = true;
        r.groupName = QStringLiteral("Обед \"2\"");
        r.groupId = group;
        r.withCost = cost;
        r.roundDigits = 2;
        r.portionMassTitle = QStringLiteral("Масса порции");
        return buildPlanPanel(db(), r);
    }
    static QStringList column(const PanelModel& m, int c) {
        QStringList cells;
        for (const auto& row : m.rows) cells << row[c].text;
        return cells;
    }
};

TEST_F(PlanPanelTest, TheWholePeriodWithoutVitamins) {
    exec("UPDATE vitamin SET ispCard = 0");
    const PanelModel m = build(PanelScope::Period);
    ASSERT_EQ(m.show, PanelModel::Show::Rows);
    // Сад stands before Ясли although its id is higher, so in these tests column 2 is Сад and
    // column 3 is Ясли.
    EXPECT_EQ(m.captions, (QStringList{"", "Показатель", "Сад", "Ясли"}));
    EXPECT_EQ(m.divisors, (QList<int>{0, 3, 3, 3}));
    EXPECT_EQ(m.minWidths, QList<int>(14, 500));
    // Two blocks of seven rows: a heading, four nutrients, the cost and the mass, first as totals
    // and then as averages.
    ASSERT_EQ(m.rows.size(), 14u);
    // The labels of the two blocks are not identical: the second cost label has a space after the
    // comma, and the second mass label has no unit.
    EXPECT_EQ(column(m, 1), (QStringList{"В целом:", "Белки, г", "Жиры, г", "Углеводы, г", "Калории, ккал",
                                         "Стоимость по факт.(по плановым)ценам|чел,тг.", "Масса порции, г", "В среднем:", "Белки, г",
                                         "Жиры, г", "Углеводы, г", "Калории, ккал", "Стоимость по факт.(по плановым)ценам|чел, тг.",
                                         "Масса порции"}));
    EXPECT_TRUE(m.rows[7][1].bold);
    // Averages over the three days, the day without dishes included; the norm only where there is one.
    EXPECT_EQ(column(m, 3), (QStringList{"", "50", "25", "95", "725", "", "650", "Факт(норма)", "16,67 (54)", "8,33 (40)", "31,67 (100)",
                                         "241,67 (1500)", "", "217"}));
    // Сад has no norm row, so its averages carry no brackets: 30 / 3 = 10. Nutrients keep two
    // decimals, as in 50 / 3 = 16,67 for Ясли, while the average mass is a whole number, 650 / 3 =
    // 217.
    EXPECT_EQ(column(m, 2), (QStringList{"", "30", "15", "60", "450", "", "300", "Факт(норма)", "10", "5", "20", "150", "", "100"}));
    EXPECT_TRUE(m.rows[7][2].bold);
    // The request did not ask for the cost, so its rows are present but blank.
    EXPECT_FALSE(m.costComputed);
}

TEST_F(PlanPanelTest, TheWholePeriodWithTwoVitamins) {
    vitamins();
    const PanelModel m = build(PanelScope::Period);
    // Each vitamin adds a row to both blocks, 14 + 2 × 2 = 18. They stand between the calories and
    // the cost, which moves the cost rows from 5 and 12 to 7 and 16.
    ASSERT_EQ(m.rows.size(), 18u);
    EXPECT_EQ(m.rows[5][1].text, "C, мг");
    EXPECT_EQ(m.rows[6][1].text, "B1, мг");
    EXPECT_EQ(m.rows[7][1].text, "Стоимость по факт.(по плановым)ценам|чел,тг.");
    EXPECT_EQ(m.rows[8][1].text, "Масса порции, г");
    EXPECT_EQ(m.rows[9][1].text, "В среднем:");
    EXPECT_EQ(m.rows[16][1].text, "Стоимость по факт.(по плановым)ценам|чел, тг.");
    EXPECT_EQ(m.rows[17][1].text, "Масса порции");
    // Ясли: 2 × 200 g × 2 mg per 100 g of vitamin C; no dish carries B1, and its norm is 0.
    EXPECT_EQ(m.rows[5][3].text, "8");
    // The average 8 / 3 is shown with four decimals, although the request asks for two, and the
    // norm follows without a space, unlike the nutrients.
    EXPECT_EQ(m.rows[14][3].text, "2,6667(0,8)");
    EXPECT_EQ(m.rows[6][3].text, "0");
    // A vitamin norm of 0 is treated as no norm and gets no brackets.
    EXPECT_EQ(m.rows[15][3].text, "0");
    EXPECT_EQ(m.rows[14][2].text, "2");  // Сад has no vitamin norm
    EXPECT_EQ(m.rows[7][3].text, "");
    EXPECT_EQ(m.rows[16][3].text, "");
    EXPECT_EQ(m.minWidths.size(), 18);
}

TEST_F(PlanPanelTest, ADayAndAMeal) {
    vitamins();
    PanelModel day = build(PanelScope::Day, 2);
    ASSERT_EQ(day.rows.size(), 9u);  // 7 + 2 vitamins
    // Day 2 adds both dishes for Ясли: protein 20 + 10 = 30, calories 300 + 125 = 425, mass 200 +
    // 250 = 450. A day has one block, with the norms beside the amounts and no totals above it.
    EXPECT_EQ(column(day, 3), (QStringList{"Факт(норма)", "30 (54)", "15 (40)", "55 (100)", "425 (1500)", "4(0,8)", "0", "", "450"}));
    EXPECT_EQ(column(day, 2), (QStringList{"Факт(норма)", "15", "7,5", "30", "225", "3", "0", "", "150"}));
    EXPECT_EQ(day.dayCaption, "День 2");
    EXPECT_EQ(day.minWidths.size(), 9);

    // Organised by dish categories: the meal scope filters on the dish category.
    PanelModel meal = build(PanelScope::Meal, 2, 12);
    // Just the 250 g of Суп count: protein 4 × 2.5 = 10, calories 50 × 2.5 = 125. The norm of
    // vitamin C stays visible beside an amount of 0.
    EXPECT_EQ(column(meal, 3), (QStringList{"Факт(норма)", "10 (54)", "5 (40)", "15 (100)", "125 (1500)", "0(0,8)", "0", "", "250"}));
    // A category without a dish in the meal gets a blank column, heading included, rather than
    // zeros.
    EXPECT_EQ(column(meal, 2), QStringList(9, ""));  // Сад has no dish there
    EXPECT_EQ(meal.mealCaption, "Обед \"2\"");
    // One entry fewer than the nine rows of the meal, whereas the day and the period have as many
    // entries as rows.
    EXPECT_EQ(meal.minWidths.size(), 8);

    // Organised by meals: the meal, and the meal's volume limits beside the mass.
    exec("UPDATE type_menu SET status = 2");
    // The upper limit of 0 means no limit is shown, so the mass reads "250 (300)" with the lower
    // one alone.
    exec("INSERT INTO sobblud (id_type_eating, id_eating, objemMin, objemMax) VALUES (1, 2, 300, 0)");
    meal = build(PanelScope::Meal, 2, 2);
    EXPECT_EQ(meal.rows.back()[3].text, "250 (300)");
    // 12 is a dish category, and by now the group id is read as a meal, so nothing matches and the
    // mass is blank.
    EXPECT_EQ(build(PanelScope::Meal, 2, 12).rows.back()[3].text, "");  // no meal 12
}

TEST_F(PlanPanelTest, PanelEdges) {
    eaterType(4, "Сад", -1);  // a second category of the same short name
    output(1, 4, 50);
    PanelModel m = build(PanelScope::Day, 1);
    // Columns are kept apart by the category's id: two of the same short name get a column each,
    // with 150 g and 50 g, not one column of 200 g.
    EXPECT_EQ(m.captions, (QStringList{"", "Показатель", "Сад", "Сад", "Ясли"}));
    EXPECT_EQ(m.rows.back()[2].text, "150");
    EXPECT_EQ(m.rows.back()[3].text, "50");
    EXPECT_EQ(build(PanelScope::Day, 3).show, PanelModel::Show::Hidden);  // a day without dishes
    // A request left at its defaults apart from the menu type gives NoRows, a different outcome
    // from Hidden, which is used for a day without dishes and when no category is on allowance.
    PanelRequest none;
    none.menuType = 1;
    m = buildPlanPanel(db(), none);
    EXPECT_EQ(m.show, PanelModel::Show::NoRows);
    EXPECT_TRUE(m.rows.empty());
    exec("UPDATE type_eating SET status = 0");
    EXPECT_EQ(build(PanelScope::Day, 1).show, PanelModel::Show::Hidden);
}

TEST_F(PlanPanelTest, TheCostAtPlannedPrices) {
    exec("UPDATE vitamin SET ispCard = 0");
    const PanelModel m = build(PanelScope::Period, 2, 0, true);
    EXPECT_TRUE(m.costComputed);
    // The cost row shows two figures, the second in brackets. The test enters no prices, so both
    // are 0, which still differs from the blank cell of a cost that was not asked for.
    EXPECT_EQ(m.rows[5][3].text, "0(0)");
    EXPECT_EQ(m.rows[12][3].text, "0(0)");
}

// The plan-menu window of a started program with the panel installed.
class PlanPanelWindowTest : public PlanPanelTest {
protected:
    void SetUp() override {
        PlanPanelTest::SetUp();
        shell::changeSettings([&](shell::StartupSettings& s) {
            s.PortionMassTitle = "Масса порции";
            s.DbOpened = true;
        });
        main = new shell::frmMain;
        listwindow::RegisterListWindow();
        // This assignment replaces the whole set of services, so the fixed clock has to be set
        // after it or it would be lost.
        listwindow::Services() = listwindow::ListWindowServices{};
        listwindow::Services().now = [] { return QDateTime(QDate(2024, 3, 1), QTime(10, 0)); };
        listwindow::InstallDetailList();
        InstallPlanMenuPanel();
        // Without vitamins the panel has 14 rows for the period and 7 for a day, the counts the
        // window test relies on.
        exec("UPDATE vitamin SET ispCard = 0");
    }
    void TearDown() override {
        shell::RegisterWindowFactory(shell::WindowKind::ListWindow, {});
        // The windows are closed before the services are reset, so they keep the set they were
        // opened with until the end. The system clock is put back last because the reset would
        // wipe it.
        shelltest::closeEveryWindow();
        listwindow::Services() = listwindow::ListWindowServices{};
        listwindow::Services().now = [] { return QDateTime::currentDateTime(); };
    }
    // Gives nullptr if the active child is not a list window, so callers assert on the result
    // before using it.
    listwindow::frmSprav* openPlanMenu() {
        shell::ShowListWindow(shell::ListCodePlanMenu);
        return dynamic_cast<listwindow::frmSprav*>(main->activeChild());
    }
    // The plan-menu opened on a desktop of 1600 × 1000, with the vitamins' norms, and its frame.
    std::pair<listwindow::frmSprav*, QMdiSubWindow*> openPlanMenuOnDesktop() {
        // The vitamins go in before the window opens, so its first layout already has to make room
        // for them.
        vitamins();
        main->resize(1600, 1000);
        main->show();
        listwindow::frmSprav* w = openPlanMenu();
        return {w, w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr};
    }
    shell::frmMain* main = nullptr;
};

TEST_F(PlanPanelWindowTest, TheFillerShowsTheModelAndTheTabsAndTheCostBoxRunIt) {
    listwindow::frmSprav* w = openPlanMenu();
    ASSERT_TRUE(w);
    ASSERT_GT(w->Спр->topLevelItemCount(), 0);
    // The second row is day 2. The panel is then refilled by an explicit call, and the caption of
    // the day tab depends on this choice.
    w->Спр->setCurrentItem(w->Спр->topLevelItem(1));
    w->refillDetail();
    ASSERT_EQ(w->TS->count(), 3);
    EXPECT_EQ(w->TS->tabText(0), "План-меню");
    EXPECT_EQ(w->TS->tabData(2).toString(), "Toolsplanp");
    EXPECT_EQ(w->Справ->topLevelItemCount(), 14);
    EXPECT_EQ(w->Справ->headerItem()->text(3), "Ясли");
    EXPECT_EQ(w->Справ->topLevelItem(8)->text(3), "16,67 (54)");
    EXPECT_TRUE(w->Справ->topLevelItem(7)->font(1).bold());
    // The divisors of the model must arrive in the window's layout, which uses them for the
    // panel's columns.
    EXPECT_EQ(w->layout().AuxWidthDivisors, (QList<int>{0, 3, 3, 3}));
    EXPECT_FALSE(w->TS->isHidden());

    w->TS_Click(1);
    EXPECT_EQ(w->TS->tabText(1), "День 2");
    EXPECT_EQ(w->Справ->topLevelItemCount(), 7);

    // A marker text makes sure that the status found next was written by the handler.
    ui::setStatusText("было");
    w->Check1->setChecked(false);
    // setChecked does not emit clicked, so the tests call the handler themselves after setting the
    // box.
    w->Check1_Click();
    EXPECT_EQ(ui::statusText(), "Идет подсчет стоимости...");  // nothing costed: the text stays
    w->Check1->setChecked(true);
    w->Check1_Click();
    EXPECT_EQ(ui::statusText(), "Стоимость посчитана");
}

// Maximised on a desktop of 1600 × 1000, the panel shows its labels and figures whole, every
// column in view, whatever it shows: another day, the day's tab, the cost; the day list keeps
// the room its columns need.
TEST_F(PlanPanelWindowTest, ThePanelShowsItsTextsWholeAfterEachChange) {
    const auto opened = openPlanMenuOnDesktop();
    listwindow::frmSprav* w = opened.first;
    QMdiSubWindow* frame = opened.second;
    ASSERT_TRUE(w);
    ASSERT_TRUE(frame);
    frame->showMaximized();
    // Lets the pending resize and layout events run, as the measurements below need the final
    // sizes.
    QApplication::processEvents();
    // The steps build on each other: the first day is shown with the day tab and the cost still on
    // from the steps before it. Reordering them changes which states are measured.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the second day", [w] { w->Спр->setCurrentItem(w->Спр->topLevelItem(1)); w->refillDetail(); }},
        {"the day's tab", [w] { w->TS_Click(1); }},
        {"the cost", [w] { w->Check1->setChecked(true); w->Check1_Click(); }},
        {"the first day", [w] { w->Спр->setCurrentItem(w->Спр->topLevelItem(0)); w->refillDetail(); }},
        {"the period's tab", [w] { w->TS_Click(0); }},
    };
    for (const auto& c : changes) {
        c.change();
        QApplication::processEvents();
        // An empty panel has no texts to cut off and would pass the checks below without proving
        // anything.
        ASSERT_GT(w->Справ->topLevelItemCount(), 0) << c.what;
        const QStringList cut = test::textsThatDoNotFit(w->Frame1);
        EXPECT_TRUE(cut.isEmpty()) << c.what << ":\n" << cut.join('\n').toStdString();
        // A scroll range of 0 means the columns fit in the width without scrolling.
        EXPECT_EQ(w->Справ->horizontalScrollBar()->maximum(), 0) << c.what;
        EXPECT_GE(w->Спр->width(), w->listsWidthHint() - 20) << c.what;
        // The scope tabs show beside the frame, each whole.
        EXPECT_FALSE(w->TS->geometry().intersects(w->Frame1->geometry())) << c.what;
        for (int i = 0; i < w->TS->count(); ++i) EXPECT_TRUE(w->TS->rect().contains(w->TS->tabRect(i))) << c.what << " tab " << i;
    }
}

// On a desktop of 1600 × 1000 the plan-menu window opens wide enough for the lists and for every
// column of the panel, all its texts whole, within the document area.
TEST_F(PlanPanelWindowTest, TheWindowOpensWideEnoughForItsPanel) {
    const auto opened = openPlanMenuOnDesktop();
    listwindow::frmSprav* w = opened.first;
    QMdiSubWindow* frame = opened.second;
    ASSERT_TRUE(w);
    ASSERT_TRUE(frame);
    QApplication::processEvents();
    // Together with the column count, this makes sure the panel is really filled before its width
    // is judged: two leading columns and one for each of the two categories.
    ASSERT_FALSE(w->TS->isHidden());
    ASSERT_GT(w->Справ->columnCount(), 3);
    EXPECT_EQ(w->Справ->horizontalScrollBar()->maximum(), 0) << frame->width();
    EXPECT_GE(w->Спр->width(), w->listsWidthHint() - 20);
    // The window may widen for its panel, but not beyond the visible document area.
    EXPECT_LE(frame->width(), main->mdiArea()->viewport()->width());
    // Here the whole frame is searched for cut texts, the day list included, and not the panel
    // alone.
    const QStringList cut = test::textsThatDoNotFit(frame);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// The categories come in their book's order, by full name, whatever their short names.
TEST_F(PlanPanelTest, TheCategoriesComeInTheirBooksOrder) {
    // The full names sort opposite to the short ones: by short name Сад would come first, by full
    // name Ясли does.
    exec("UPDATE type_eating SET ename = 'Дети от 1 до 3 лет' WHERE id = 1");
    exec("UPDATE type_eating SET ename = 'Дети от 3 до 7 лет' WHERE id = 2");
    EXPECT_EQ(build(PanelScope::Day, 1).captions, (QStringList{"", "Показатель", "Ясли", "Сад"}));
}

TEST_F(PlanPanelWindowTest, TheOptionLocksThePlanMenu) {
    listwindow::frmSprav* w = openPlanMenu();
    ASSERT_TRUE(w);
    // Locking comes first and unlocking second, so the second pass proves that the buttons, the
    // menu items and the caption are restored.
    for (const char* value : {"1", "0"}) {
        settings::SaveSetting("User", "zapretPlM", value);
        // The setting alone changes nothing on an open window; this call applies it.
        LockPlanMenuEditing(*w);
        const bool locked = QString(value) == "1";
        for (const char* key : {"keyUp", "keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyDelAll", "keyDown"})
            EXPECT_EQ(w->toolButton(key)->isEnabled(), !locked) << key;
        for (const char* item : {"mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4"}) EXPECT_EQ(main->menuItem(item)->isEnabled(), !locked) << item;
        EXPECT_EQ(w->shownCaption(), locked ? "План-меню - Закрыт доступ для редактирования" : "План-меню");
    }
    settings::SaveSetting("User", "zapretPlM", "1");
    shell::ShowListWindow(shell::ListCodePlanMenu);
    // The same window is brought back instead of a second one being opened, even though the
    // caption can change with the lock.
    EXPECT_EQ(main->activeChild(), w);  // found again by its list code
}

TEST_F(PlanPanelTest, ANewMenuTypeIsAskedForItsPlannedDays) {
    menuType(2, "Летнее");
    // Prepares the reply to the next question, so it must be called before CreatePlanDays. It also
    // checks the wording and the offered 10 each time, then types the text and accepts.
    const auto answer = [](const QString& text) {
        test::onNextDialog([text](QDialog& d) {
            auto& box = dynamic_cast<QInputDialog&>(d);
            EXPECT_EQ(box.labelText(), "Введите количество дней, на которое Вы будете составлять план-меню \"Летнее\" "
                                       "(например, для 10-дневного меню введите 10).");
            EXPECT_EQ(box.textValue(), "10");
            box.setTextValue(text);
            return int(QDialog::Accepted);
        });
    };
    const auto days = [&] { return calc::num(db().scalar("SELECT count(*) FROM days WHERE id_type_menu = 2")); };
    test::messages().clear();
    // A negative number and a text that is no number end quietly, with no days and no message,
    // just like a cancelled question.
    for (const char* text : {"-2", "abc"}) {
        answer(text);
        CreatePlanDays(2);
    }
    test::onNextDialog([](QDialog&) { return int(QDialog::Rejected); });
    CreatePlanDays(2);
    EXPECT_EQ(days(), 0);
    EXPECT_TRUE(test::messages().shown.empty());
    answer("0");
    CreatePlanDays(2);
    // Zero is the one refused answer here that gets a message.
    EXPECT_EQ(test::messages().lastText(), "Не введено количество дней!");
    answer("3");
    // The return value tells whether days were created: true for this answer of 3, false below,
    // where the menu type already has its days.
    EXPECT_TRUE(CreatePlanDays(2));
    auto rs = db().openRecordset("SELECT dname FROM days WHERE id_type_menu = 2 ORDER BY id");
    QStringList names;
    for (; !rs->eof(); rs->moveNext()) names << rs->value(0).toString();
    EXPECT_EQ(names, (QStringList{"День 1", "День 2", "День 3"}));
    test::messages().clear();
    EXPECT_FALSE(CreatePlanDays(2));  // it has days now: no question
    EXPECT_TRUE(test::messages().shown.empty());
}

}  // namespace

}  // namespace planmenu
