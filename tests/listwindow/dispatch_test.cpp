/*
 * Drives the toolbar buttons and keys of list windows and checks which record command runs, on
 * which list and with which id. Fake command objects are installed through SetListCommands and
 * write a line to the fixture's log instead of doing the work, so a test presses a button and then
 * compares the log. Messages to the user, the status line and the selected record id are checked
 * the same way. The fakes point into the fixture, so they are removed in TearDown before the
 * window fixture is torn down.
 */
#include "listwindow/dispatch.h"

#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/keys.h"
#include "listwindow/recordcommands.h"
#include "listwindow/services.h"
#include "platform/ui/status.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/shellfixture.h"
#include "shell/windows.h"
#include "support/testsupport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

// Records which command ran with which list.
struct FakeCommands : ListCommands {
    // Not owned: the log belongs to the fixture and must outlive this object.
    QStringList* log;
    explicit FakeCommands(QStringList* l) : log(l) {}
    // Anything other than Спр2 is reported as "Спр", a null list included.
    QString name(frmSprav& w, QTreeWidget* list) { return list == w.Спр2 ? "Спр2" : "Спр"; }
    void EditRecord(frmSprav& w, QTreeWidget* l) override { *log << "edit " + name(w, l); }
    void CopyRecord(frmSprav& w, QTreeWidget* l) override { *log << "copy " + name(w, l); }
    void DeleteRows(frmSprav& w, QTreeWidget* l) override { *log << "delete " + name(w, l); }
    void AddRecord(frmSprav&) override { *log << "add"; }
    void CopyNorms(frmSprav&, long long id) override { *log << QString("norms %1").arg(id); }
    void PrepareMenuRepeatAnalysis(long long id) override { *log << QString("repeat %1").arg(id); }
};

class DispatchTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        SetListCommands(std::make_unique<FakeCommands>(&log));
        // Cleared after the main window has opened, so that messages from opening it cannot
        // satisfy a later check.
        test::messages().clear();
        fresh.db().execute("DELETE FROM product_group");
        fresh.db().execute("DELETE FROM products");
        fresh.db().execute("INSERT INTO product_group (id, pname) VALUES (1, 'Овощи')");
        fresh.db().execute("DELETE FROM ed_izmer");
        fresh.db().execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)");
        // Ids run against the alphabet: sorted by name the rows are 2, 3, 1, which tells the first
        // row shown from the first one stored.
        fresh.db().execute("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES "
                           "(1, 'Свёкла', 1, 1), (2, 'Капуста', 1, 1), (3, 'Морковь', 1, 1)");
    }
    void TearDown() override {
        SetListCommands(nullptr);
        ListWindowFixture::TearDown();
    }
    QStringList log;
};

TEST_F(DispatchTest, RecordCommandsActOnTheDetailListWhereItsRowsAreTheRecords) {
    frmSprav* w = open(14);  // vitamin contents: the products choose, the contents are the records
    w->Toolbar1_ButtonClick("keyEdit");
    EXPECT_EQ(TakeHandedOverToEditor().SavedRowId, 2);  // the first row after sorting: Капуста
    w->Toolbar1_ButtonClick("keyCopy");
    w->Toolbar1_ButtonClick("keyDel");
    // Plain F9 does the same as the copy button, which accounts for the second "copy" entry in the
    // log.
    HandleListKeys(*w, Qt::Key_F9, false, 0);
    EXPECT_FALSE(HandleListKeys(*w, Qt::Key_F9, true, 0));  // with a modifier: nothing
    EXPECT_EQ(log, (QStringList{"edit Спр2", "copy Спр2", "delete Спр2", "copy Спр2"}));
    log.clear();
    // The contrast to list 14: here the main list holds the records, so the same button and key
    // act on Спр.
    frmSprav* groups = open(10);
    groups->Toolbar1_ButtonClick("keyEdit");
    HandleListKeys(*groups, Qt::Key_F9, false, 1);
    EXPECT_EQ(log, (QStringList{"edit Спр", "copy Спр"}));
}

TEST_F(DispatchTest, ACommandThatNeedsAFilterEntrySaysSoWithoutOne) {
    fresh.db().execute("INSERT INTO type_eating (id, ename, shname, status) VALUES (5, 'Ясли', 'Я', -1)");
    frmSprav* w = open(8);
    // Removes any entry the window chose on opening, so the command has no id to work with.
    w->Cm1->setCurrentIndex(-1);
    w->Toolbar1_ButtonClick("keyCopy1");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(test::messages().lastText(), NoFilterEntryText(8));
    ASSERT_GE(w->Cm1->count(), 1);
    w->Cm1->setCurrentIndex(w->Cm1->findText("Я"));
    w->Toolbar1_ButtonClick("keyCopy1");
    // The id passed on is that of the chosen type of eaters, 5, not its position in the combo box.
    EXPECT_EQ(log, QStringList{"norms 5"});
}

TEST_F(DispatchTest, PrintingAnEmptyListSaysSoAndPrintsNothing) {
    int printed = 0;
    // The handler captures a local counter by reference, so it must not be called once this test
    // has returned.
    Services().bPrint_Click = [&](frmSprav&) { ++printed; };
    frmSprav* w = open(22);
    w->Toolbar1_ButtonClick("PrintV1");
    EXPECT_EQ(w->SelectedRecordId, -1);
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kEmptyListText));
    EXPECT_EQ(printed, 0);
    // The counterpart with rows: the same button now prints once, which shows that the zero above
    // came from the empty list and not from an unconnected handler.
    frmSprav* products = open(12);
    products->Toolbar1_ButtonClick("PrintV1");
    EXPECT_EQ(printed, 1);
}

TEST_F(DispatchTest, TheStatusLineTellsTheRowAmongHowMany) {
    frmSprav* w = open(12);
    w->Спр->setSelectionMode(QAbstractItemView::ExtendedSelection);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(1));
    // Extended selection keeps row index 1 selected while index 2 is added. The text counts from
    // 1, so the current row reads as 2, with 2 of 3 rows selected.
    w->Спр->topLevelItem(2)->setSelected(true);
    EXPECT_EQ(StatusLineText(w->Спр), "Строка: 2. Всего строк: 3. Выделено строк: 2.");
    // In single selection mode the count of selected rows is left out, but the space after the
    // total remains.
    w->Спр->setSelectionMode(QAbstractItemView::SingleSelection);
    EXPECT_EQ(StatusLineText(w->Спр), "Строка: 2. Всего строк: 3. ");
    // A known text is set first, so the check can tell an untouched status line from one that was
    // overwritten or cleared.
    ui::setStatusText("прежний");
    w->Спр->clear();
    ShowStatusLine(w->Спр);
    EXPECT_EQ(ui::statusText(), "прежний");
    // With no current row the window's record id must fall back to -1, not keep the id of a row
    // that is gone.
    SetIds(*w);
    EXPECT_EQ(w->SelectedRecordId, -1);
}

}  // namespace

namespace {

using namespace listwindow;

struct PlanMenuCommands : ListCommands {
    QStringList* log;
    explicit PlanMenuCommands(QStringList* l) : log(l) {}
    void ПланМенюСанпин(frmSprav&, long long id) override { *log << QString("по блюдам %1").arg(id); }
    void ПланМенюСанпинПродукт(frmSprav&, long long id) override { *log << QString("по продуктам %1").arg(id); }
    // The flag is written as 0 or 1, which gives the last figure in entries such as "план-меню 7
    // 1".
    void ПланМеню(frmSprav&, long long id, bool byProducts) override { *log << QString("план-меню %1 %2").arg(id).arg(byProducts); }
};

class PlanMenuPrintTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        SetListCommands(std::make_unique<PlanMenuCommands>(&log));
        test::messages().clear();
        fresh.db().execute("DELETE FROM type_menu");
        // The names begin with А and Б so that combo entry 0 is menu type 7 and entry 1 is type 8.
        // Their statuses 1 and 2 lead to different printouts.
        fresh.db().execute("INSERT INTO type_menu (id, tname, status, sezon) VALUES (7, 'А по категориям', 1, 0), "
                           "(8, 'Б по приемам', 2, 0)");
        fresh.db().execute("DELETE FROM days");
        // Each menu type gets a day, so the main list has a first row to select whichever entry is
        // chosen.
        fresh.db().execute("INSERT INTO days (id, id_type_menu, dname) VALUES (1, 7, 'День 1'), (2, 8, 'День 1')");
    }
    void TearDown() override {
        SetListCommands(nullptr);
        ListWindowFixture::TearDown();
    }
    QStringList log;
};

// The menu type goes to the printout as its argument; the status the detail list reads stays.
TEST_F(PlanMenuPrintTest, ThePrintButtonHandsTheChosenMenuTypeToThePlanMenuPrintout) {
    frmSprav* w = open(6);
    // Yes prints by dishes and No by products. Type 7, with status 1, goes to ПланМеню with the
    // choice as a flag; type 8, with status 2, goes to one of the two Санпин commands. Cancel must
    // start nothing, which the null marks.
    const struct {
        int entry;
        int answer;
        const char* started;
    } cases[] = {
        {0, ui::Yes, "план-меню 7 0"},
        {0, ui::No, "план-меню 7 1"},
        {1, ui::Yes, "по блюдам 8"},
        {1, ui::No, "по продуктам 8"},
        {1, ui::Cancel, nullptr},
    };
    for (const auto& c : cases) {
        log.clear();
        w->Cm1->setCurrentIndex(c.entry);
        w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
        // The answer has to be in place before the click, because the question is asked while the
        // click is being handled.
        test::messages().answer(c.answer);
        w->Toolbar1_ButtonClick("PrintV");
        EXPECT_EQ(log, c.started ? QStringList{c.started} : QStringList{}) << c.entry << " " << c.answer;
    }
}

}  // namespace
