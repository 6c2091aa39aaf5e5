/*
 * Checks the main window against a scratch program folder and a fresh database: which bars, menu
 * items and buttons it shows at start, what it stores or clears on closing, and how its progress
 * bar scales values. A test that depends on INF fields, stored settings or files in the folder
 * writes them before load(), because the window is expected to reflect them as soon as it is
 * constructed. The window is then read through its menu items, tool buttons and status panels.
 */
#include "shell/mainwindow.h"

#include "shell/runstate.h"
#include "shellfixture.h"
#include "shell/startupsettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using shell::frmMain;

class MainWindow : public ::testing::Test {
protected:
    // Runs before any load(): the first-start test expects MainCaption as the window title and
    // OrganolepticJournalTitle as the text of mnuBrakeragGP. HelpPagePath names a page that no
    // test here creates.
    void SetUp() override {
        shell::changeSettings([&](shell::StartupSettings& s) {
            s.MainCaption = "Трапевик";
            s.OrganolepticJournalTitle = "Журнал органолептической оценки";
            s.HelpPagePath = folder.file("Помощник/index.htm");
            s.DbOpened = true;
        });
    }
    // A column name cannot be a bound parameter, so it is joined into the SQL and only the value
    // is bound. There is no WHERE, so the update covers the whole table.
    void setInf(const QString& field, const QVariant& value) {
        db.db().execute("UPDATE INF SET " + field + " = ?1", {value});
    }
    // Overwrites main, so a test that loads again deletes the earlier window first.
    frmMain* load() { return main = new frmMain; }
    QAction* item(const char* name) { return main->menuItem(name); }
    QAction* button(const char* key) { return main->toolButton(main->tbToolBar(), key); }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // database and outlives it.
    shelltest::ProgramFolder folder;
    test::FreshDatabase db;
    frmMain* main = nullptr;
};

TEST_F(MainWindow, FirstStartShowsTheBarsAndLoadsAsTheStatusSink) {
    // -1 turns warehouse accounting on, which Toolbar11 needs to be visible; the next test stores
    // 0 and expects it hidden.
    setInf("VestSkl", -1);
    load();
    EXPECT_TRUE(ui::MainLoaded());
    EXPECT_EQ(shell::runState().LastFindCode, -1);
    for (const char* name : {"mnuViewToolbar", "mnuOper", "mnuViewStatusBar"}) EXPECT_TRUE(item(name)->isChecked()) << name;
    EXPECT_FALSE(main->tbToolBar()->isHidden());
    EXPECT_FALSE(main->Toolbar11()->isHidden());
    EXPECT_FALSE(main->sbStatusBar()->isHidden());
    EXPECT_EQ(main->windowTitle(), "Трапевик");
    EXPECT_EQ(main->statusPanelText(1), "Готово");
    EXPECT_FALSE(main->statusPanelText(2).isEmpty());
    // Sent through the free function, not the window, so its arrival in panel 1 shows that the
    // loaded window receives status texts.
    ui::setStatusText("Удалено строк: 3");
    EXPECT_EQ(main->statusPanelText(1), "Удалено строк: 3");
    EXPECT_EQ(item("mnuObjem")->text(), "Масса порции блюд");
    EXPECT_EQ(item("mnuBrakeragGP")->text(), "Журнал органолептической оценки");
    for (const char* name : {"mnuToolsLock", "mnuSprUsers", "mnuImpSbor", "mnuDiet", "mnuVidZhir"})
        EXPECT_FALSE(item(name)->isVisible()) << name;
    EXPECT_FALSE(item("mnuPoisk")->isEnabled());
}

TEST_F(MainWindow, StoredBarSwitchesAreRestoredAndSavedOnClosing) {
    setInf("VestSkl", 0);
    settings::SaveSetting("Settings", "Tool0", "False");
    // A number here, a word for Tool0: both must read as off, and closing rewrites this one as
    // "False".
    settings::SaveSetting("Settings", "StBar", "0");
    settings::SaveSetting("Settings", "Tool1", "что-то");  // unreadable: the design state
    load();
    EXPECT_FALSE(item("mnuViewToolbar")->isChecked());
    EXPECT_TRUE(main->tbToolBar()->isHidden());
    EXPECT_TRUE(main->Toolbar11()->isHidden());  // no warehouse accounting
    EXPECT_TRUE(main->sbStatusBar()->isHidden());
    EXPECT_FALSE(item("mnuOper")->isChecked());
    main->close();
    EXPECT_EQ(settings::GetSetting("Settings", "Tool0"), "False");
    EXPECT_EQ(settings::GetSetting("Settings", "Tool1"), "False");
    EXPECT_EQ(settings::GetSetting("Settings", "StBar"), "False");
    EXPECT_EQ(settings::GetSetting("Settings", "MainState"), "0");
}

TEST_F(MainWindow, TheNormsFieldEnablesTheNineNormCommands) {
    // Null and 0 both give toInt() == 0, so the commands must be disabled; -1 enables them.
    for (const QVariant& norms : {QVariant(), QVariant(0), QVariant(-1)}) {
        setInf("norms", norms);
        load();
        const bool on = norms.toInt() != 0;
        for (const char* name : {"mnuNorms", "mnuVedKon", "mnuVedKon1", "mnuSostav", "mnuSostav1", "mnuPM"})
            EXPECT_EQ(item(name)->isEnabled(), on) << name;
        for (const char* key : {"keyPl", "keyVedKontr", "keyVed"}) EXPECT_EQ(button(key)->isEnabled(), on) << key;
        delete main;
    }
}

TEST_F(MainWindow, MakesTheWorkingFoldersAndFollowsTheManualAndTheAssistantPage) {
    // A plain file occupies the name of one working folder: loading must leave it a file, still
    // make the other three folders and show no message.
    QFile archive(folder.file("Архив"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.close();
    load();
    EXPECT_TRUE(QFileInfo(folder.file("Архив")).isFile());
    for (const char* name : {"Документы", "Импорт", "Экспорт"}) EXPECT_TRUE(QFileInfo(folder.file(name)).isDir()) << name;
    EXPECT_FALSE(item("mnuHelpManual")->isEnabled());
    EXPECT_FALSE(item("mnuBrowser")->isVisible());
    EXPECT_FALSE(button("keyStart")->isVisible());
    EXPECT_TRUE(test::messages().shown.empty());
    delete main;

    QFile manual(folder.file("Руководство пользователя.pdf"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    load();
    EXPECT_TRUE(item("mnuHelpManual")->isEnabled());
}

TEST_F(MainWindow, ClosingEmptiesTheWorkingCopyOfTheMenuRequirement) {
    // Without these rows the zero counts after closing would prove nothing.
    for (const char* table : {"MENUTR1", "MENUTM1", "MENUTR_POINT1"})
        db.db().execute(QStringLiteral("INSERT INTO %1 (IDM1) VALUES (1)").arg(QString::fromLatin1(table)));
    load();
    main->close();
    for (const char* table : {"menutr1", "menutm1", "menutr_point1"})
        EXPECT_EQ(db.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toInt(), 0) << table;
}

TEST_F(MainWindow, TheProgressBarRefusesWhatItCannotShow) {
    load();
    main->setProgressRange(0, 4);
    main->setProgressValue(2);
    // The bar works in thousandths of the range: 2 within 0..4 is 2 / 4 * 1000 = 500.
    EXPECT_EQ(main->ProgressBar1()->value(), 500);
    main->setProgressValue(9);  // outside the range: refused
    EXPECT_EQ(main->ProgressBar1()->value(), 500);
    main->setProgressRange(3, 3);  // an empty range: refused
    // The range 0..4 still holds after the refusal, so 4 is its top and gives 1000.
    main->setProgressValue(4);
    EXPECT_EQ(main->ProgressBar1()->value(), 1000);
}

}  // namespace
