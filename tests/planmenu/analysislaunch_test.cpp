// The launch of the plan-menu analyses from the main menu and from the plan-menu window.
#include "planmenu/analysislaunch.h"

#include "fixture.h"
#include "planmenu/frmrashod.h"
#include "platform/settings/settings.h"
#include "shell/frminput.h"
#include "shell/listcodes.h"
#include "shell/mainmenu.h"
#include "shell/windows.h"
#include "shell/startupsettings.h"

#include <QComboBox>
#include <QPushButton>

namespace planmenu {

namespace {

// Two plan-menus: Основное (1, by dish categories) with a dish and a norm, Летнее (2, by meals)
// without dishes.
class AnalysisLaunchTest : public PlanMenuDb {
protected:
    void SetUp() override {
        shell::changeSettings([&](shell::StartupSettings& s) { s.DbOpened = true; });
        main = new shell::frmMain;
        RegisterAnalysisWindow();
        InstallAnalysisLaunch();
        menuType(1, "Основное");
        menuType(2, "Летнее");
        exec("UPDATE type_menu SET status = 2 WHERE id = 2");
        eaterType(1, "Ясли", -1);
        eaterType(2, "Сад", -1, 2);
        day(1, "День 1");
        day(2, "День 1", 2);
        card(1, "Каша", 100);
        plan(1, 1, 1);
        exec("INSERT INTO products (id, pname) VALUES (1, 'Молоко')");
        exec("INSERT INTO norms (id_type_eating, id_product, norm, gname) VALUES (1, 1, 100, 'Молочные')");
        test::messages().clear();
    }
    void TearDown() override {
        test::clearDialogs();
        shell::RegisterWindowFactory(shell::WindowKind::Analysis, {});
        shelltest::closeEveryWindow();
    }
    // Answers the next choice dialog: remembers what it offers and chooses the row (OK), or cancels.
    void answer(std::optional<int> row) {
        test::onNextDialog([this, row](QDialog& d) {
            auto& f = static_cast<shell::frmInput&>(d);
            offered.clear();
            for (int i = 0; i < f.Cm1->count(); ++i) offered << f.Cm1->itemText(i);
            preselected = f.Cm1->currentIndex();
            if (row) f.Cm1->setCurrentIndex(*row);
            (row ? f.bPrint : f.bCancel)->click();
            return f.result();
        });
    }
    int windows() const { return int(shell::LoadedWindows().size()); }
    frmRashod* last() const { return dynamic_cast<frmRashod*>(shell::LoadedWindows().back()); }
    QString an() const { return settings::GetSetting("User", "an"); }

    shell::frmMain* main = nullptr;
    QStringList offered;
    int preselected = -2;
};

TEST_F(AnalysisLaunchTest, TheMainMenuAsksForThePlanMenuAndRemembersTheChoice) {
    answer(1);  // Основное, after Летнее by name
    shell::mainCommandHooks().prepareMenuNormsAnalysis();
    EXPECT_EQ(preselected, 0);  // nothing remembered: the first
    ASSERT_EQ(windows(), 1);
    EXPECT_EQ(last()->windowMode(), shell::ListCodeNormsAnalysis);
    EXPECT_EQ(last()->menuTypeId(), 1);
    EXPECT_EQ(an(), "1");

    answer(std::nullopt);
    shell::mainCommandHooks().prepareMenuRepeatAnalysis();
    EXPECT_EQ(preselected, 1);  // the choice of the other analysis
    EXPECT_EQ(windows(), 1);

    settings::SaveSetting("User", "an", "77");
    answer(std::nullopt);
    shell::mainCommandHooks().prepareMenuRepeatAnalysis();
    EXPECT_EQ(preselected, -1);
}

TEST_F(AnalysisLaunchTest, TheCalorieAnalysisOffersPlanMenusByMealsOnly) {
    answer(0);
    shell::mainCommandHooks().prepareCalorieAnalysis();
    EXPECT_EQ(offered, QStringList{"Летнее"});
    // Летнее has no dish: the empty plan-menu is said first, though the calorie split is missing too.
    EXPECT_EQ(test::messages().lastText(), kEmptyPlanMenuText);
    EXPECT_EQ(windows(), 0);
    EXPECT_EQ(an(), "2");

    exec("UPDATE type_menu SET status = 1");
    test::messages().clear();
    shell::mainCommandHooks().prepareCalorieAnalysis();
    EXPECT_EQ(test::messages().lastText(), kNoMenuTypesText);
}

TEST_F(AnalysisLaunchTest, ThePlanMenuWindowHandsItsMenuTypeOverWithoutADialog) {
    PrepareAnalysis(AnalysisKind::Repeat, 1);
    EXPECT_EQ(windows(), 1);
    EXPECT_EQ(an(), "");
    EXPECT_TRUE(test::messages().shown.empty());

    exec("DELETE FROM norms");
    PrepareAnalysis(AnalysisKind::Norms, 1);
    EXPECT_EQ(test::messages().lastText(),
              "Невозможно выполнить анализ плана-меню, так как на выбранный Вами тип меню не введены нормы питания.");
    PrepareAnalysis(AnalysisKind::Calorie, 1);
    EXPECT_EQ(test::messages().lastText(),
              "Невозможно выполнить анализ распределения калорийности плана-меню, так как справочник распределения калорийности не заполнен.");
    EXPECT_EQ(windows(), 1);
}

}  // namespace

}  // namespace planmenu
