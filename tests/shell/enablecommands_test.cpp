/*
 * Checks which menu items, toolbar buttons and list windows the main window offers, depending on
 * the settings row and on whether a database is open. A test writes the warehouse and norms
 * switches to INF, builds the main window from them, and then reads the state of its actions by
 * name. Later tests call the switching functions directly on a window that is already built.
 */
#include "shell/enablecommands.h"

#include "shell/listcodes.h"
#include "shell/windows.h"
#include "shellfixture.h"

#include <QAction>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class Enabling : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::setStartedProgramState(folder);
    }
    void TearDown() override { shelltest::closeEveryWindow(); }
    shell::frmMain* load(bool store, bool norms) {
        // The row must be written before the window is constructed, because the tests expect a new
        // window to reflect it at once. On is stored as -1, off as 0.
        db.db().execute("UPDATE INF SET VestSkl = ?1, norms = ?2", {store ? -1 : 0, norms ? -1 : 0});
        return main = new shell::frmMain;
    }
    QAction* item(const char* name) { return main->menuItem(name); }
    QAction* button(const char* key) { return main->toolButton(main->tbToolBar(), key); }

    shelltest::ProgramFolder folder;
    test::FreshDatabase db;
    shell::frmMain* main = nullptr;
};

TEST_F(Enabling, WarehouseAndNormsFollowTheSettingsRow) {
    for (bool store : {false, true}) {
        for (bool norms : {false, true}) {
            load(store, norms);
            for (const char* name : shell::WarehouseMenuItems()) EXPECT_EQ(item(name)->isVisible(), store) << name;
            // isHidden reads the toolbar's own flag, whereas isVisible would also be false while
            // the window around it is not on screen.
            EXPECT_EQ(main->Toolbar11()->isHidden(), !store);
            EXPECT_EQ(button("keyBr")->isVisible(), store);
            // mnuPM appears here and in the next list: it stays visible in all four combinations,
            // but is enabled only with norms on.
            for (const char* name : {"mnuBrakeragGP", "mnuPM", "mnuVedKon", "mnuSostav", "mnuRVitamin", "mnuOtchDetodni", "mnuReports"})
                EXPECT_TRUE(item(name)->isVisible()) << name;
            for (const char* name : {"mnuNorms", "mnuVedKon1", "mnuPM"}) EXPECT_EQ(item(name)->isEnabled(), norms) << name;
            EXPECT_EQ(button("keyVed")->isEnabled(), norms);
            shelltest::closeEveryWindow();
        }
    }
}

TEST_F(Enabling, WithoutADatabaseOnlyTheFileServiceAndHelpCommandsRemain) {
    load(true, true);
    // Both switches were on in load, so whatever is hidden or disabled below comes from the false
    // passed here.
    shell::EnableMainCommands(*main, false);
    for (const char* name : {"mnuEdit", "mnuView", "mnuSpravohnik", "mnuStorage", "mnuReports", "mnuMenu", "mnuWindow", "mnuFilePrint"})
        EXPECT_FALSE(item(name)->isVisible()) << name;
    for (const char* name : {"mnuFileSaveAs", "mnuFileSaveTo", "mnuToolsArh", "keyHASSP", "mnuNevDB", "mnuProverka"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char* name : {"mnuFile", "mnuFileCr", "mnuFileOpen", "mnuFileOpenFrom", "mnuService", "mnuHelp", "mnuToolsOptions"})
        EXPECT_TRUE(item(name)->isVisible() && item(name)->isEnabled()) << name;
    EXPECT_TRUE(item("keyHASSP")->isVisible());
    EXPECT_TRUE(main->Toolbar11()->isHidden());
    for (QAction* a : main->tbToolBar()->actions()) {
        if (a->isSeparator()) continue;
        // Works as an allow list: a button added to this toolbar must be disabled without a
        // database or be named here.
        const bool usable = QStringList{"keyNew", "Open", "keyHelp", "keyMailTP"}.contains(a->objectName());
        EXPECT_EQ(a->isEnabled(), usable) << a->objectName().toStdString();
    }
    // A command that remains keeps its shortcut, while a hidden one loses it.
    EXPECT_TRUE(item("mnuFileOpen")->shortcut() == QKeySequence("Ctrl+O"));
    EXPECT_TRUE(item("mnuFilePrint")->shortcut().isEmpty());
}

TEST_F(Enabling, SwitchingTheStoreOffClosesAllButTheAssistant) {
    load(true, true);
    for (int code : {10, 12}) {
        shell::ShowListWindow(code, false);
    }
    ASSERT_EQ(shell::LoadedWindows().size(), 2u);
    // Both check marks are cleared first, to show which bars and marks switching the store on
    // again brings back.
    item("mnuViewToolbar")->setChecked(false);
    item("mnuOper")->setChecked(false);
    main->ВключениеВыключениеСклада(false);
    // Closed windows are deleted later, so pending deletions must run before the windows are
    // counted.
    shelltest::flushDeletes();
    EXPECT_TRUE(shell::LoadedWindows().empty());
    EXPECT_FALSE(item("mnuStorage")->isVisible());
    main->ВключениеВыключениеСклада(true);
    EXPECT_TRUE(item("mnuStorage")->isVisible());
    EXPECT_FALSE(main->Toolbar11()->isHidden());  // whatever the check mark says
    EXPECT_FALSE(item("mnuOper")->isChecked());
    EXPECT_TRUE(main->tbToolBar()->isHidden());   // follows "&Панель инструментов"
}

}  // namespace
