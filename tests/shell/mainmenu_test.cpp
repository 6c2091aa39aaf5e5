/*
 * Tests the main window by running its commands and comparing a short text of what each one
 * caused. The fixture puts recorders in place of the report runner and the card editor and makes a
 * fake child window active; run() then joins the recorded reports, the calls the child received,
 * the codes of newly opened list windows and a mark for a changed report counter. Windows and
 * records pile up from command to command, so reset() has to come before each measured one. One
 * table of cases drives the commands and also serves to prove that the buttons and menu entries
 * are covered. The other tests look at wiring, shortcuts, captions, the counter's limit, started
 * programs and the pictures of the buttons.
 */
#include "shell/mainmenu.h"

#include "platform/ui/icons.h"

#include "shell/assistant_links.h"
#include "shell/cardeditors.h"
#include "shell/listcodes.h"
#include "shell/runstate.h"
#include "shell/windows.h"
#include "shellfixture.h"
#include "shell/startupsettings.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace {

using shell::ChildWindow;
using shell::Report;
using shell::WindowKind;

// A child window that records which of its members the main window called.
class FakeChild : public QWidget, public ChildWindow {
public:
    // The fake has list code 2, the same as the window that mnuCards1 opens. That does no harm,
    // since run() leaves the fake out by its pointer and not by its code: "list 2" in an outcome
    // means a second window.
    FakeChild() : ChildWindow(WindowKind::ListWindow, 2) { setWindowTitle("Окно для проверки"); }
    QWidget* widget() override { return this; }
    void Toolbar1_ButtonClick(const QString& key) override { calls << "child " + key; }
    void bPrint_Click() override { calls << "print"; }
    void ref() override { calls << "ref"; }
    QStringList calls;
};

// A child window that offers none of the members.
class BareChild : public QWidget, public ChildWindow {
public:
    // Overrides nothing but widget(), so the commands sent to it end in the default members of
    // ChildWindow.
    BareChild() : ChildWindow(WindowKind::DocumentEditor, 22) { setWindowTitle("Документ"); }
    QWidget* widget() override { return this; }
};

// A row of the command table. The key of a menu item is written without "_Click", which run()
// adds. The outcome is the text run() builds, its parts joined by "; ", and an empty one states
// that the command causes nothing that is recorded.
struct Case {
    const char* bar;  // "" for a menu item, "menu:<bar>" for a button-menu entry
    const char* key;
    const char* outcome;
};

// The enum value is the index into the array, so the names must stand in the order in which Report
// declares its values. A value added in the middle would shift the names after it, and one added
// at the end without a name would read past the array.
QString reportName(Report r) {
    static const char* const names[] = {"RejectionFinished", "RejectionProducts", "ChemistryNetto", "ChemistryBrutto",
                                        "ChildDays", "CostDeviation", "RationControl", "Cumulative", "CumulativeRunning",
                                        "ReceiptOkud", "ExpenseOkud", "Turnover", "TurnoverOkud", "TurnoverBySupplier",
                                        "SupplierCard", "GoodsJournal", "MaterialBook", "StockRegister", "BalancesAtDate",
                                        "TransferNote", "Comparison", "Inventory"};
    return names[int(r)];
}

class MainMenu : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::setStartedProgramState(folder);
        db.db().execute("UPDATE INF SET norms = -1, VestSkl = -1");
        // The optional is tested twice: first for whether an argument was given, then for its
        // value. A report without one is recorded by name alone, so "report Turnover" and "report
        // Cumulative false" are different kinds of call.
        shell::SetReportRunner([this](Report r, std::optional<bool> arg) {
            QString text = "report " + reportName(r);
            if (arg) text += *arg ? " true" : " false";
            outcomes << text;
        });
        // Records the requested id and returns an empty result at once, so no editor opens and the
        // command goes on as after a finished one.
        shell::SetCardEditorOpener([this](const shell::CardRequest& r) {
            outcomes << QStringLiteral("card editor %1").arg(r.CardId);
            return shell::CardResult{};
        });
        main = new shell::frmMain;
        child = new FakeChild;
        shell::AttachChildWindow(child);
    }
    // The recorders capture this fixture or the locals of a test, and they are stored outside
    // both. They are cleared before the windows are closed and the fixture is destroyed, so no
    // later call can reach objects that are gone. The program starter is cleared here too, though
    // only single tests set it.
    void TearDown() override {
        shell::SetReportRunner({});
        shell::SetCardEditorOpener({});
        shell::SetProgramStarter({});
        shelltest::closeEveryWindow();
    }

    // Closes every window the last command opened and makes the fake child active again.
    void reset() {
        // The predicate picks the windows to close: all but the fake child, which lives through
        // the whole table.
        shell::CloseWindows([this](ChildWindow* w) { return w != child; }, false);
        shelltest::flushDeletes();
        // A list window opened by the last command may have become the active one, and commands
        // such as print and refresh go to the active child.
        shell::bringForward(child);
        // Cleared last, so that calls made while windows close or come forward are not counted for
        // the next command.
        child->calls.clear();
        outcomes.clear();
    }

    QString run(const Case& c) {
        reset();
        // Taken after the reset and before the command, so that a difference below comes from this
        // command alone.
        const int counter = shell::runState().ReportCounter;
        const QString bar = QString::fromLatin1(c.bar);
        // For a menu item the return value is checked as well: mnuReturn has an empty outcome but
        // must still be a known command. For a button menu, mid(5) cuts off "menu:", so
        // "menu:tbToolBar" names the bar "tbToolBar".
        if (bar.isEmpty()) EXPECT_TRUE(shell::RunMainCommand(QString::fromLatin1(c.key) + "_Click")) << c.key;
        else if (bar.startsWith("menu:")) shell::ButtonMenuClick(bar.mid(5), c.key);
        else shell::ToolBarButtonClick(bar, c.key);
        // The order of the parts is fixed and the table relies on it: reports and card editors,
        // then calls to the child, then list windows, then the counter. mnuObr records "report
        // Turnover" and moves the counter, which gives "report Turnover; +1".
        QStringList result = outcomes + child->calls;
        for (ChildWindow* w : shell::LoadedWindows())
            if (w != child) result << "list " + QString::number(w->listCode());
        // Marks any change of the counter; by how much it moves is checked in
        // TheCounterStopsAtItsTop.
        if (shell::runState().ReportCounter != counter) result << "+1";
        return result.join("; ");
    }

    // Declared before the database and therefore built first and destroyed after it.
    shelltest::ProgramFolder folder;
    test::FreshDatabase db;
    shell::frmMain* main = nullptr;
    FakeChild* child = nullptr;
    QStringList outcomes;
};

// The spelling of the keys is part of the test and must not be tidied: "kyePlan" opens list 6,
// while "kyeplan" and "keyPlan" do nothing. A key also counts only together with its bar: "keySkl"
// opens list 37 on Toolbar11 and does nothing on tbToolBar. Rows with an empty outcome pin down
// such cases.
const Case kCases[] = {
    // Menu items.
    {"", "mnuSprUsers", "list 36"}, {"", "mnuCards1", "list 2"}, {"", "mnuCards2", "list 32"}, {"", "mnuOutput", "list 5"},
    {"", "mnuRecipes", "list 4"}, {"", "mnuNovCard", "card editor 0"}, {"", "mnuDiet", "list 43"}, {"", "mnuTMeal", "list 0"},
    {"", "mnuCType", "list 1"}, {"", "mnuReceptur", "list 43"}, {"", "mnuProducts1", "list 12"}, {"", "mnuVitaKol", "list 14"},
    {"", "mnuReplace", "list 15"}, {"", "mnuSSezon", "list 57"}, {"", "mnuPGroup", "list 10"}, {"", "mnuEdIzmer", "list 30"},
    {"", "mnuVitamin", "list 13"}, {"", "mnuEating", "list 7"}, {"", "mnuTEating", "list 3"}, {"", "mnuFPLS", "list 52"},
    {"", "mnuNorms", "list 8"}, {"", "mnuFnorms", "list 38"}, {"", "mnuObjem", "list 55"}, {"", "mnuRaspred", "list 59"},
    {"", "mnuVal", "list 42"}, {"", "mnuVidZhir", "list 62"}, {"", "mnuTipZhar", "list 63"}, {"", "mnuPlan", "list 6"},
    {"", "mnuDayMenu", "list 11"}, {"", "mnuM", "list 44"}, {"", "mnuTypeMenu", "list 35"}, {"", "mnuDays", "list 31"},
    {"", "mnuStorage1", "list 37"}, {"", "mnuOstatok", "list 19"}, {"", "mnuReceip", "list 24"}, {"", "mnuExpense", "list 22"},
    {"", "mnuReturn", ""}, {"", "mnuSpisanie", "list 25"}, {"", "mnuOrder", "list 28"}, {"", "mnuSupplier1", "list 29"},
    {"", "mnuUchetZhirov", "list 68"}, {"", "mnuRVitamin", "list 16"}, {"", "mnuKeyVitHassp", "list 16"},
    {"", "mnuRoom", "list 64"}, {"", "mnuOborud", "list 66"}, {"", "mnuUchr", "list 34"},
    {"", "mnuPM", "list 51"}, {"", "mnuPMPovtor", "list 61"}, {"", "mnuAnKall", "list 60"},
    {"", "mnuOtBr", "report RejectionProducts"}, {"", "mnuOtV", "report StockRegister"},
    {"", "mnuStr1", "report BalancesAtDate"}, {"", "mnuSSS", "report TransferNote"}, {"", "mnuSlVedSkl", "report Comparison"},
    {"", "mnuOtN1", "report CumulativeRunning true"}, {"", "mnuOtN2", "report Cumulative true"},
    {"", "mnuVedROKUD1", "report ExpenseOkud"}, {"", "mnuOtN3", "report CumulativeRunning false"},
    {"", "mnuOtN4", "report Cumulative false"}, {"", "mnuVedNacopOKUD", "report ReceiptOkud"},
    {"", "mnuOtJ", "report GoodsJournal"}, {"", "MnuBookUsch", "report MaterialBook"},
    {"", "mnuObrOkud", "report TurnoverOkud; +1"}, {"", "mnuObr", "report Turnover; +1"},
    {"", "mnuCardPost", "report SupplierCard"}, {"", "mnuVedPos", "report TurnoverBySupplier"},
    {"", "mnuBrakeragGP", "report RejectionFinished"}, {"", "mnuBrakerajProd", "report RejectionProducts"},
    {"", "mnuAnDD", "report CostDeviation"}, {"", "mnuVedKon", "report RationControl true"},
    {"", "mnuVedKon1", "report RationControl false"}, {"", "mnuSostav", "report ChemistryNetto"},
    {"", "mnuSostav1", "report ChemistryBrutto"}, {"", "mnuOtchDetodni", "report ChildDays"},
    {"", "mnuVedost", "report StockRegister"}, {"", "mnuStr", "report BalancesAtDate"}, {"", "mnuNaklSkl", "report TransferNote"},
    {"", "mnuSlVed", "report Comparison"}, {"", "mnuInVed", "report Inventory"},
    {"", "mnuVed", "report CumulativeRunning true"}, {"", "mnuVed1", "report Cumulative true"},
    {"", "mnuVedROKUD", "report ExpenseOkud"}, {"", "mnuVed2", "report CumulativeRunning false"},
    {"", "mnuVed3", "report Cumulative false"}, {"", "mnuVedPOKUD", "report ReceiptOkud"},
    {"", "mnuJur", "report GoodsJournal"}, {"", "MnuBookUschOtch", "report MaterialBook"},
    {"", "mnuObr2", "report TurnoverOkud; +1"}, {"", "mnuObr1", "report Turnover; +1"},
    {"", "mnuObrPos", "report TurnoverBySupplier"}, {"", "mnuKeyBrSkorProd", "report RejectionProducts"},
    {"", "mnuKeyBrGotHassp", "report RejectionFinished"},
    {"", "mnuDS0", "child keyFind"}, {"", "mnuDS1", "child keyAdd"}, {"", "mnuDS2", "child keyEdit"},
    {"", "mnuDS3", "child keyCopy"}, {"", "mnuDS4", "child keyDel"}, {"", "mnuFilePrint", "print"},
    {"", "mnuViewRefresh", "ref"}, {"", "mnuImpSbor", ""}, {"", "mnuViewOptions", ""},
    // The main tool bar.
    {"tbToolBar", "keyUch", "list 34"}, {"tbToolBar", "keyTip", "list 3"}, {"tbToolBar", "Print", "print"},
    {"tbToolBar", "keyDiet", "list 35"}, {"tbToolBar", "kyePlan", "list 6"}, {"tbToolBar", "keyPl", "list 51"},
    {"tbToolBar", "keyPlAn", "list 60"}, {"tbToolBar", "keyPlAnPov", "list 61"}, {"tbToolBar", "keyMenuDay", "list 11"},
    {"tbToolBar", "keyMT", "list 44"}, {"tbToolBar", "keyVedKontr", "report RationControl false"}, {"tbToolBar", "keyVed", ""},
    {"tbToolBar", "SpravProducts", "list 12"}, {"tbToolBar", "keySod", "list 14"}, {"tbToolBar", "keyNorm", "list 8"},
    {"tbToolBar", "keyBlu", "card editor 0"}, {"tbToolBar", "SpravCards", "list 2"},
    {"tbToolBar", "keyBrakeraj", "report RejectionFinished"}, {"tbToolBar", "keyBr", "report RejectionProducts"},
    {"tbToolBar", "keyVitamin", "list 16"},
    {"tbToolBar", "kyeplan", ""}, {"tbToolBar", "keyPlan", ""}, {"tbToolBar", "keySkl", ""},
    // The operations tool bar.
    {"Toolbar11", "keySkl", "list 37"}, {"Toolbar11", "keyPost", "list 29"}, {"Toolbar11", "keySklad", "list 19"},
    {"Toolbar11", "keyZak", "list 28"}, {"Toolbar11", "keyPrih", "list 24"}, {"Toolbar11", "keyRasch", "list 22"},
    {"Toolbar11", "keySps", "list 25"}, {"Toolbar11", "keyJur", "report GoodsJournal"},
    {"Toolbar11", "kyeObr", "report Turnover; +1"}, {"Toolbar11", "kyeVedUch", "report StockRegister"},
    {"Toolbar11", "keyNak", ""}, {"Toolbar11", "keyObr", ""},
    // The button menus.
    {"menu:tbToolBar", "keyVedBr", "report RationControl true"}, {"menu:tbToolBar", "keyVedNt", "report RationControl false"},
    {"menu:tbToolBar", "keyNet", "report ChemistryNetto"}, {"menu:tbToolBar", "keyBru", "report ChemistryBrutto"},
    {"menu:tbToolBar", "keyBl", "list 2"}, {"menu:tbToolBar", "keySep", ""}, {"menu:tbToolBar", "keyTex", "list 32"},
    {"menu:tbToolBar", "keyVih", "list 5"}, {"menu:tbToolBar", "keyRez", "list 4"},
    {"menu:Toolbar11", "keyNakprNar", "report CumulativeRunning false"}, {"menu:Toolbar11", "keyNakpr", "report Cumulative false"},
    {"menu:Toolbar11", "keyOKUD_Ved", "report ReceiptOkud"}, {"menu:Toolbar11", "keyNakrasNar", "report CumulativeRunning true"},
    {"menu:Toolbar11", "keyNakras", "report Cumulative true"}, {"menu:Toolbar11", "keyOKUD_Ved1", "report ExpenseOkud"},
};

TEST_F(MainMenu, EveryItemButtonAndEntryRunsItsCommand) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the rows that differ,
    // each with its bar and key.
    for (const Case& c : kCases) EXPECT_EQ(run(c), c.outcome) << c.bar << " " << c.key;
    // An empty outcome would hide a message box, since run() does not record those; this shows
    // that no row raised one.
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(MainMenu, TheTablesHoldEveryRowOfTheCases) {
    // Every button and entry of the tables has a case above, so none is left untested; the
    // buttons that open a dialog or a file chooser are tested with their commands.
    QStringList keys = {"tbToolBar/keyNew", "tbToolBar/Open", "tbToolBar/Save", "tbToolBar/keyStart", "tbToolBar/keyHelp",
                        "tbToolBar/keyMailTP"};
    // Brings the cases to the form "bar/key": "menu:tbToolBar" with "keyNet" becomes
    // "tbToolBar/keyNet". Menu items get an empty bar, as in "/mnuCards1", and so match no button.
    for (const Case& c : kCases) keys << QString(c.bar).remove("menu:") + "/" + c.key;
    // Rows with a null key are passed over, as there is nothing to look up for them.
    for (const shell::ToolButtonRow& row : shell::ToolBarButtons())
        if (row.key) {
            EXPECT_TRUE(keys.contains(QString(row.bar) + "/" + row.key)) << row.key;
        }
    for (const shell::ButtonMenuRow& row : shell::ButtonMenuEntries())
        EXPECT_TRUE(keys.contains(QString(row.bar) + "/" + row.key)) << row.key;
}

TEST_F(MainMenu, ChildCommandsWithoutAChildOrItsMemberDoNothing) {
    // This closes the fake child too, so the fixture's child pointer must not be used from here
    // on, and neither may reset() or run(), which bring that window forward.
    shell::CloseWindows([](ChildWindow*) { return true; }, false);
    shelltest::flushDeletes();
    // With no child open the names are still known, so the call returns true and simply has no
    // effect.
    for (const char* name : {"mnuFilePrint_Click", "mnuViewRefresh_Click", "mnuFileClose_Click", "mnuDS1_Click", "mnuDS0_Click"})
        EXPECT_TRUE(shell::RunMainCommand(name));
    // Now a child is active but offers none of the members, which is a different path from having
    // no child at all.
    auto* bare = new BareChild;
    shell::AttachChildWindow(bare);
    shell::bringForward(bare);
    for (const char* name : {"mnuFilePrint_Click", "mnuViewRefresh_Click", "mnuDS1_Click"}) shell::RunMainCommand(name);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_TRUE(shell::isLoadedWindow(bare));
    // Closing needs no member of the child's own, so it works even on the bare window. The deletes
    // are flushed before the window is looked up again.
    shell::RunMainCommand("mnuFileClose_Click");
    shelltest::flushDeletes();
    EXPECT_FALSE(shell::isLoadedWindow(bare));
    EXPECT_FALSE(shell::RunMainCommand("mnuStorage_Click"));  // a submenu has no command
    // A name that matches no command returns false, unlike a known command with nothing to do.
    EXPECT_FALSE(shell::RunMainCommand("mnuНет_Click"));
}

TEST_F(MainMenu, TheCounterStopsAtItsTop) {
    // One below the top, so the first report takes the last free step, 32766 + 1 = 32767, the
    // largest signed 16-bit value, and the second finds the counter full.
    shell::runState().ReportCounter = 32766;
    shell::RunMainCommand("mnuObr1_Click");
    EXPECT_EQ(shell::runState().ReportCounter, 32767);
    shell::RunMainCommand("mnuObr2_Click");
    EXPECT_EQ(shell::runState().ReportCounter, 32767);
    // Only the counting stops at the top; both reports were still run.
    EXPECT_EQ(outcomes.size(), 2);
    shell::RunMainCommand("mnuVedPos_Click");
    EXPECT_EQ(shell::runState().ReportCounter, 32767);
}

TEST_F(MainMenu, MenusAndButtonsAreWiredToTheirCommands) {
    reset();
    // Triggers the action itself instead of calling RunMainCommand, so a missing connection
    // between menu and command would show here.
    main->menuItem("mnuVedKon1")->trigger();
    EXPECT_EQ(outcomes, QStringList{"report RationControl false"});
    // The face and the entries of a drop-down button.
    QToolBar* bar = main->tbToolBar();
    // widgetForAction returns a plain QWidget, and the cast gives null for anything but a tool
    // button; the assertion below stops the test before such a null is used.
    auto* face = qobject_cast<QToolButton*>(bar->widgetForAction(main->toolButton(bar, "keyVed")));
    ASSERT_TRUE(face && face->menu());
    // In this mode the arrow opens the menu while the face remains a button with a click of its
    // own.
    EXPECT_EQ(face->popupMode(), QToolButton::MenuButtonPopup);
    outcomes.clear();
    // The face of this button runs nothing, as its row in the case table says; only the entries
    // below it have commands.
    main->toolButton(bar, "keyVed")->trigger();
    EXPECT_TRUE(outcomes.isEmpty());
    QStringList entries;
    // The entries are triggered without opening the menu, which would wait for the user. Their
    // object names carry the keys of the table.
    for (QAction* a : face->menu()->actions()) {
        entries << a->objectName();
        a->trigger();
    }
    EXPECT_EQ(entries, (QStringList{"keyNet", "keyBru"}));
    EXPECT_EQ(outcomes, (QStringList{"report ChemistryNetto", "report ChemistryBrutto"}));
    auto* cards = qobject_cast<QToolButton*>(bar->widgetForAction(main->toolButton(bar, "SpravCards")));
    ASSERT_TRUE(cards && cards->menu());
    EXPECT_TRUE(cards->menu()->actions().at(1)->isSeparator());
    // The blank at the end belongs to the expected text.
    EXPECT_EQ(main->toolButton(bar, "SpravCards")->toolTip(), "Блюда ");
}

TEST_F(MainMenu, CaptionsAndShortcutsAsDesigned) {
    // The whole caption is compared, with the & that marks the access key. The escapes are UTF-8
    // bytes, hence fromUtf8.
    EXPECT_EQ(main->menuItem("mnuFileOpenFrom")->text(), QString::fromUtf8("Восстановить c\xD0\xBE съем&ного диск") + "a");
    EXPECT_EQ(main->menuItem("mnuGen")->text(), "Общие ");
    EXPECT_EQ(main->menuItem("mnuFileCr")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(main->menuItem("mnuFilePrint")->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_TRUE(main->menuItem("mnuBrowser")->shortcut().isEmpty());  // hidden: no assistant page
    // Hidden items, and items under a hidden or disabled menu, keep no shortcut.
    EXPECT_TRUE(main->menuItem("mnuEditCopy")->shortcut().isEmpty());
    EXPECT_TRUE(main->menuItem("mnuPoisk")->shortcut().isEmpty());  // disabled until a list window opens
    main->enableFindCommands();
    EXPECT_EQ(main->menuItem("mnuPoisk")->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(main->menuItem("mnuPoiskd")->shortcut(), QKeySequence("F3"));
    // The shortcut follows the state of the menu above the item, not only its own: hiding mnuEdit
    // takes Ctrl+F away from mnuPoisk, and showing it again brings the key back, though the action
    // held none in between.
    main->menuItem("mnuEdit")->setVisible(false);
    EXPECT_TRUE(main->menuItem("mnuPoisk")->shortcut().isEmpty());
    main->menuItem("mnuEdit")->setVisible(true);
    EXPECT_EQ(main->menuItem("mnuPoisk")->shortcut(), QKeySequence("Ctrl+F"));
}

TEST_F(MainMenu, BarSwitchesFollowTheirCheckMark) {
    QAction* status = main->menuItem("mnuViewStatusBar");
    ASSERT_TRUE(status->isChecked());
    // Triggering a checkable action flips its mark before the command runs, so the command has to
    // bring the bar in line with the mark.
    status->trigger();
    EXPECT_FALSE(status->isChecked());
    // isHidden() tells the bar's own state, whereas isVisible() would also depend on the main
    // window being shown.
    EXPECT_TRUE(main->sbStatusBar()->isHidden());
    // Called by name there is no click to flip the mark, yet mark and bar must both change and
    // still agree.
    shell::RunMainCommand("mnuViewStatusBar_Click");
    EXPECT_TRUE(status->isChecked());
    EXPECT_FALSE(main->sbStatusBar()->isHidden());
}

TEST_F(MainMenu, InstitutionCardKeepsTheIdWhenTheSettingsRowHasNone) {
    std::vector<long long> opened;
    // TearDown does not restore this hook, and the replacement refers to a local vector, so the
    // old one is put back by hand before the test ends.
    const auto previous = shell::mainCommandHooks().institutionCard;
    shell::mainCommandHooks().institutionCard = [&opened](long long id) { opened.push_back(id); };
    db.db().execute("UPDATE INF SET IDLU = 7");
    shell::RunMainCommand("mnuUchr_Click");
    // With the row gone there is no id to read, and the command must pass on the one it had
    // before: 7 from the first call, 7 again from the second.
    db.db().execute("DELETE FROM INF");
    shell::RunMainCommand("mnuUchr_Click");
    shell::mainCommandHooks().institutionCard = previous;
    EXPECT_EQ(opened, (std::vector<long long>{7, 7}));
}

TEST_F(MainMenu, RemoteSupportToolStartsOnlyWhenPresent) {
    QStringList started;
    // Stands in for starting a process: it notes the program and reports success, so nothing is
    // launched.
    shell::SetProgramStarter([&](const QString& program, const QStringList&) {
        started << program;
        return true;
    });
    shell::RunMainCommand("mnuTeamViewer_Click");
    // The file is absent from the program folder at first, so the starter must not be reached at
    // all; the user is told the full path that was looked for.
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(test::messages().lastText(),
              "К сожалению, файл: " + folder.path() + "/TeamViewerQS_ru.exe не найден. Удаленный доступ невозможен.");
    // An empty file will do, because the command only needs to find it before handing its path to
    // the starter.
    QFile tool(folder.file("TeamViewerQS_ru.exe"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    shell::RunMainCommand("mnuTeamViewer_Click");
    EXPECT_EQ(started, QStringList{folder.path() + "/TeamViewerQS_ru.exe"});
}

TEST_F(MainMenu, TheDatabaseFileIsShownThroughAnArgumentList) {
    // The name holds blanks and a semicolon that a shell would split into several commands. Handed
    // over in an argument list it has to stay one piece.
    shell::changeSettings([&](shell::StartupSettings& s) { s.DbPath = folder.file("a b; rm -rf ~.mdb"); });
    QStringList arguments;
    shell::SetProgramStarter([&](const QString&, const QStringList& args) {
        arguments = args;
        return true;
    });
    shell::RunMainCommand("mnuFileOpenR_Click");
    ASSERT_FALSE(arguments.isEmpty());
    // The path is expected as a fully encoded file URL within a single argument, so "a b" appears
    // there as "a%20b".
    EXPECT_TRUE(arguments.contains("array:string:" + QUrl::fromLocalFile(shell::settings().DbPath).toString(QUrl::FullyEncoded)));
}

TEST_F(MainMenu, SiblingJournalsAndReportsWithoutRunnerSayWhy) {
    shell::RunMainCommand("mnuSkladHassp_Click");
    // An assertion and not an expectation, since back() below needs at least one message.
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith("Данный журнал формируется в программе \"Мелиндор\". По вопросам"));
    EXPECT_EQ(test::messages().shown.back().icon, ui::Information);
    // Takes out the fixture's recorder, so the report command finds no runner and must answer with
    // a message instead of doing nothing.
    shell::SetReportRunner({});
    shell::RunMainCommand("mnuInVed_Click");
    EXPECT_EQ(test::messages().lastText(), "Эта возможность недоступна в данной версии программы.");
}

TEST_F(MainMenu, AssistantLinksRunTheMenuCommands) {
    for (const shell::AssistantLink& link : shell::AssistantLinks()) {
        if (QString(link.procedure) == "mnuTypeMenu_Click") {
            // Leaves only the fake child loaded, so the last loaded window afterwards is the one
            // the link opened. It has code 35, the same as for mnuTypeMenu in the case table.
            reset();
            EXPECT_TRUE(shell::RunAssistantCommand(link.procedure));
            ASSERT_FALSE(shell::LoadedWindows().empty());
            EXPECT_EQ(shell::LoadedWindows().back()->listCode(), 35);
        }
    }
    reset();
    // Goes by the full name with "_Click" and must give the same report and argument as the menu
    // item mnuVed2.
    EXPECT_TRUE(shell::RunAssistantCommand("mnuVed2_Click"));
    EXPECT_EQ(outcomes, QStringList{"report CumulativeRunning false"});
}

}  // namespace

// Every button of the main tool bars has a picture of its own: no two buttons look alike.
TEST(MainToolBars, EveryButtonHasItsOwnPicture) {
    // Maps a picture to the first button that uses it. One map serves all the bars, so pictures
    // must differ between bars as well as within one.
    std::map<QString, QString> keyOfIcon;
    for (const shell::ToolButtonRow& row : shell::ToolBarButtons()) {
        // Separators show no picture and are left out before their key is read.
        if (row.style == shell::ButtonStyle::Separator) continue;
        const QString key = QString::fromLatin1(row.key);
        const QString icon = QString::fromLatin1(shell::ToolButtonIconName(key));
        EXPECT_FALSE(ui::commandIcon(icon).isNull()) << row.key;
        // emplace keeps the first entry and returns false when the picture is already taken, so
        // the message can still name the earlier button beside the later one.
        EXPECT_TRUE(keyOfIcon.emplace(icon, key).second) << row.key << " looks like " << keyOfIcon[icon].toStdString();
    }
}
