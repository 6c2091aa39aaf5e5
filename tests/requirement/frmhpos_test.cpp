/*
 * Drives the requirement editor window against a real database and checks both what the window
 * shows and what the tables hold afterwards. Each editor works on a copy in the menutr1 and
 * menutr_point1 tables, while saving writes to menutr and menutr_point, so the tests follow a
 * change from copy to stored requirement and check that the copy is removed on closing. Questions
 * are answered from a queue filled before the action that asks them, and the messages shown are
 * counted afterwards. Posters, printers and window factories are global hooks: a test that sets
 * one has to clear it, because many of the lambdas refer to the test's own locals.
 */
#include "editorfixture.h"
#include "requirement/fromdaymenu.h"
#include "requirement/frmhpos.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/windows.h"
#include "support/gridview.h"
#include "support/textsfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace requirement;

namespace {

// Gives each test one served dish, porridge at lunch for one eater type, and a working copy `work`
// with a single flour line of quantity 20. Tests that need more add lines or copies of their own.
class Editor : public editortest::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        type = eaterType(QStringLiteral("Ясли"));
        lunch = meal(QStringLiteral("Обед"));
        flour = product(QStringLiteral("Мука"));
        porridge = dish(QStringLiteral("Каша"), 50);
        serve(porridge, lunch, type, 10);
        work = copy();
        line(work, flour, type, lunch, porridge, 20, 0.2, 200);
    }
    // The windows go before the base fixture is torn down, since they work on its database. A
    // window that closed itself has already nulled its QPointer, and deleting null does nothing.
    // The poster is dropped because a test's lambda refers to locals that are gone by now.
    void TearDown() override {
        for (QPointer<frmHPos>& w : windows) delete w.data();
        SetRequirementPoster({});
        EditorFixture::TearDown();
    }
    // Makes the editor directly, without the registered window factory, and does not show it. The
    // fixture keeps a guarded pointer for the cleanup, but the returned pointer is plain: a test
    // whose action may destroy the window must hold it in a QPointer. A requirementId of 0 means
    // the copy belongs to no stored requirement yet.
    frmHPos* open(long long copyId, bool isNew = false, long long requirementId = 0) {
        EditorOpening o;
        o.dayMenuId = dayMenu;
        o.requirementId = requirementId;
        o.copy.workCopyId = copyId;
        o.copy.dayMenuTypeStatus = 2;
        o.copyIsNew = isNew;
        auto* w = new frmHPos(o);
        windows.emplace_back(w);
        return w;
    }
    // Counts the product lines of one copy; 0 is how the tests see that a copy was dropped. The
    // copy's own header row is in menutr1 and is checked separately where it matters.
    long long copyLines(long long copyId) { return qint64(number(QStringLiteral("SELECT count(*) FROM menutr_point1 WHERE idm1 = ?1"), {copyId})); }
    // Counts the whole table, not one window's requirements, so a test that repeats cases must
    // empty menutr between them.
    long long stored() { return qint64(number(QStringLiteral("SELECT count(*) FROM menutr"))); }

    long long type = 0, lunch = 0, flour = 0, porridge = 0, work = 0;
    std::vector<QPointer<frmHPos>> windows;
};

// The trailing asterisk in the title is the mark of unsaved changes: a new copy opens with it, a
// copy that is not new opens without it.
TEST_F(Editor, LoadMarksNewCopyOnceSwitchesAllDishesOnAndRefreshesOnce) {
    frmHPos* w = open(work, true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Меню-требование № 12 от 05.09.2023 (3)*"));
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("bludo_prod")), QStringLiteral("1"));
    // Loading ticks the check box and fills the lists, and none of that may cost a refresh of its
    // own: the whole load ends with a count of 1.
    EXPECT_EQ(w->refreshCount, 1);
    EXPECT_EQ(w->SummText->text(), QStringLiteral("0"));  // last delivery: nothing delivered yet
    EXPECT_EQ(w->Cm1->count(), 3);

    // The first window left the setting at 1. Turned to 0, it must be respected by a copy that is
    // not new, so only a new copy forces all dishes on.
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("bludo_prod"), QStringLiteral("0"));
    frmHPos* stored = open(copy(4));
    EXPECT_FALSE(stored->Check1->isChecked());
    EXPECT_FALSE(stored->windowTitle().endsWith(QLatin1Char('*')));
}

// Flour has 3 in the first store and 2 in the second, so the balance is 5 over both and 2 once the
// second is chosen. The other copy carries a planted balance of 9, which would change if an update
// missed its condition on the copy.
TEST_F(Editor, ChoosingAStoreRewritesOnlyThisWindowsBalances) {
    const long long store1 = s.store(QStringLiteral("Первый")), store2 = s.store(QStringLiteral("Второй"));
    s.batch(flour, kg, 3, 0, store1, QDate(2024, 1, 1));
    s.batch(flour, kg, 2, 0, store2, QDate(2024, 1, 1));
    const long long other = copy(4);
    line(other, flour, type, lunch, porridge, 20, 0.2, 200, 9.0);
    frmHPos* w = open(work);
    open(other);
    // The window is not shown in this test, so its activation is run by hand before the balances
    // are read.
    w->Form_Activate();
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ost FROM menutr_point1 WHERE idm1 = ?1"), {work}), 5);
    w->CmdS->setCurrentIndex(w->CmdS->findData(store2));
    EXPECT_EQ(w->StoreId, store2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ost FROM menutr_point1 WHERE idm1 = ?1"), {work}), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ost FROM menutr_point1 WHERE idm1 = ?1"), {other}), 9);
}

// Closing by the decision table: what is stored, what the day menu shows and that the copy goes.
TEST_F(Editor, ClosingStoresByTheAnswerAndAlwaysDropsTheCopy) {
    // One row of the decision table: the warehouse option, whether the copy opens as changed, the
    // button pressed, then the expected results. storedStatus is compared only where a row is
    // stored, so in the other rows its 0 means nothing.
    struct Case {
        bool warehouse;
        bool changed;
        int answer;
        long long storedRows;
        int storedStatus;
        int dayMenuStatus;
    };
    const Case cases[] = {
        {false, true, ui::Yes, 1, -1, -1},  // M4 Yes: stored approved, the day menu too
        {false, true, ui::No, 1, 0, 0},     // M4 No: stored not approved
        {false, true, ui::Cancel, 0, 0, 0}, // M4 Cancel: nothing stored
        {true, true, ui::No, 1, 0, 0},      // M3 No: stored, the day menu left alone
        {true, false, ui::No, 0, 0, 0},     // M5 No: nothing
        {false, false, ui::Yes, 1, -1, -1}, // M6 Yes: approved
    };
    for (const Case& k : cases) {
        // Each case starts from no stored requirement and a day menu of status 0. Without this
        // reset an approval in the first case would leave -1 in the day menu and a row in menutr
        // for the cases after it.
        db().execute(QStringLiteral("DELETE FROM menutr"));
        db().execute(QStringLiteral("UPDATE day_menu SET status = 0"));
        db().execute(QStringLiteral("UPDATE inf SET vestskl = ?1"), {k.warehouse ? -1 : 0});
        const long long c = copy();
        line(c, flour, type, lunch, porridge, 20, 0.2, 200);
        frmHPos* w = open(c, k.changed);
        test::messages().clear();
        // The answer is queued first because close() asks its question and acts on the reply
        // before it returns.
        test::messages().answer(k.answer);
        w->close();
        ASSERT_EQ(test::messages().shown.size(), 1u);
        EXPECT_EQ(stored(), k.storedRows) << k.warehouse << k.changed << k.answer;
        if (k.storedRows) {
            EXPECT_EQ(int(number(QStringLiteral("SELECT status FROM menutr"))), k.storedStatus) << k.warehouse << k.changed << k.answer;
        }
        EXPECT_EQ(int(number(QStringLiteral("SELECT status FROM day_menu WHERE id = ?1"), {dayMenu})), k.dayMenuStatus);
        // Checked for every case, the cancelled ones too: whatever the answer, a closing that goes
        // through leaves no lines of the copy behind.
        EXPECT_EQ(copyLines(c), 0);
    }
}

// The second save must update the row the first one made, so the window has to remember its
// requirement's id after storing. The second window has a different quantity, 30 against 20, so
// lines written under the wrong requirement would show in the sums.
TEST_F(Editor, SaveTwiceStoresOneRequirementAndTwoWindowsKeepTheirOwn) {
    priceMode(false, 1);
    frmHPos* w = open(work, true);
    EXPECT_EQ(w->SummText->text(), QStringLiteral("1000"));
    // One answer for each of the two saves below, taken in order.
    test::messages().answer(ui::No);
    test::messages().answer(ui::No);
    w->Toolbar1_ButtonClick(QStringLiteral("keySav"));
    w->Toolbar1_ButtonClick(QStringLiteral("keySav"));
    EXPECT_EQ(stored(), 1);
    EXPECT_FALSE(w->windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT STOIM FROM menutr")), 1000);

    const long long second = copy(5);
    line(second, flour, type, lunch, porridge, 30, 0.3, 200);
    frmHPos* other = open(second);
    test::messages().answer(ui::No);
    other->Toolbar1_ButtonClick(QStringLiteral("keySav"));
    EXPECT_EQ(stored(), 2);
    EXPECT_NE(other->EditorRequirementId, w->EditorRequirementId);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sum(kol) FROM menutr_point WHERE IDM = ?1"), {w->EditorRequirementId}), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sum(kol) FROM menutr_point WHERE IDM = ?1"), {other->EditorRequirementId}), 30);
}

TEST_F(Editor, PostingDeclinedKeepsTheMarkAndCompletedClosesToTheExpense) {
    bool answer = false;
    int posts = 0;
    // Stands in for the posting. It holds `answer` by reference, so flipping that variable turns
    // the next attempt from declined to completed; a completed one also has to give the
    // requirement's id back in the request.
    SetRequirementPoster([&](dao::Database&, PostRequest& r) {
        ++posts;
        EXPECT_EQ(r.copyId, work);
        if (answer) r.requirementId = 77;
        return answer;
    });
    // Held in a QPointer because the second click destroys the window; a plain pointer would
    // dangle at the check that it is gone.
    QPointer<frmHPos> w = open(work, true);
    test::messages().answer(ui::Yes);
    w->Command1_Click();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().endsWith(QLatin1Char('*')));
    // Nothing is stored after the refusal, and the window stays open with its mark, so the user
    // can try again.
    EXPECT_EQ(stored(), 0);

    answer = true;
    test::messages().clear();
    test::messages().answer(ui::Yes);
    w->Command1_Click();
    // The pointer is null right after the click, with no events processed by the test in between:
    // the window is destroyed within the click, not merely hidden.
    EXPECT_FALSE(w);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(test::messages().shown.size(), 1u);  // no question on the closing
    EXPECT_EQ(copyLines(work), 0);
}

// A save that fails stored nothing: the window keeps its mark, so the closing still asks and the
// edits can be saved once the fault is gone.
TEST_F(Editor, AFailedSaveKeepsTheMarkAndTheClosingStillAsks) {
    priceMode(false, 0);
    // Makes any insert into menutr abort, so the save fails in the database itself, after the user
    // has answered the question.
    db().execute(QStringLiteral("CREATE TRIGGER fail_save BEFORE INSERT ON menutr BEGIN SELECT RAISE(ABORT, 'диск полон'); END"));
    // Both ways of saving are tried, the button that saves and closes and the tool bar's plain
    // save, since either could clear the mark too early.
    for (const bool saveAndClose : {true, false}) {
        test::messages().clear();
        const long long c = copy();
        line(c, flour, type, lunch, porridge, 20, 0.2, 200);
        QPointer<frmHPos> w = open(c, true);
        test::messages().answer(ui::No);  // not approved: just save
        shell::RunGuarded([&] {
            if (saveAndClose) w->Command1_Click();
            else w->Toolbar1_ButtonClick(QStringLiteral("keySav"));
        });
        ASSERT_TRUE(w) << saveAndClose;
        EXPECT_EQ(test::messages().shown.size(), 2u) << saveAndClose;  // the question, then what failed
        EXPECT_TRUE(w->windowTitle().endsWith(QLatin1Char('*'))) << saveAndClose;
        EXPECT_EQ(stored(), 0);
        test::messages().clear();
        // Cancel leaves without storing, so the window of this round closes even though the
        // trigger is still in place.
        test::messages().answer(ui::Cancel);
        w->close();
        ASSERT_EQ(test::messages().shown.size(), 1u) << saveAndClose;  // the closing asks about the changes
    }
}

// Closing has to be refused when its save fails: if the window or its copy went anyway, the user's
// edits would be lost with nothing stored. The test then removes the fault and closes without
// saving, which does drop the copy.
TEST_F(Editor, AClosingWhoseSaveFailsKeepsTheWindowAndItsCopy) {
    priceMode(false, 0);
    db().execute(QStringLiteral("CREATE TRIGGER fail_save BEFORE INSERT ON menutr BEGIN SELECT RAISE(ABORT, 'диск полон'); END"));
    const long long c = copy();
    line(c, flour, type, lunch, porridge, 20, 0.2, 200);
    // With the warehouse option off and the copy changed, the closing asks the question whose Yes
    // saves as approved.
    db().execute(QStringLiteral("UPDATE inf SET vestskl = 0"));
    QPointer<frmHPos> w = open(c, true);
    test::messages().clear();
    test::messages().answer(ui::Yes);  // save the changes
    w->close();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_EQ(test::messages().shown.size(), 2u);  // the closing question, then what failed
    // Looks at the copy's header in menutr1, which must outlive the failed closing together with
    // its lines.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM menutr1 WHERE IDM1 = ?1"), {c}).toInt(), 1);

    db().execute(QStringLiteral("DROP TRIGGER fail_save"));
    test::messages().clear();
    test::messages().answer(ui::Cancel);  // leave without saving: the copy goes
    w->close();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM menutr1 WHERE IDM1 = ?1"), {c}).toInt(), 0);
}

// Replaces every printout with a recorder, then checks which one each command reaches. The
// requirement id 5 is only passed through to the print context; no such requirement is stored.
TEST_F(Editor, PrintMenuDispatchesByKeyAndOption) {
    std::vector<RequirementPrintout> printed;
    for (RequirementPrintout p : {RequirementPrintout::Products, RequirementPrintout::Form299, RequirementPrintout::Okud,
                                  RequirementPrintout::Cook})
        SetRequirementPrinter(p, [&printed, p](dao::Database&, const RequirementPrintContext& c) {
            EXPECT_EQ(c.requirementId, 5);
            printed.push_back(p);
        });
    std::vector<DayMenuPrintRequest> menus;
    SetDayMenuPrinter([&](dao::Database&, const DayMenuPrintRequest& r) { menus.push_back(r); });
    frmHPos* w = open(work, false, 5);
    using P = RequirementPrintout;
    // The printout follows the schab option, and a value with no form of its own, such as 7, falls
    // back to the products' printout.
    const std::pair<int, P> byOption[] = {{0, P::Products}, {1, P::Form299}, {2, P::Okud}, {7, P::Products}};
    for (const auto& [schab, expected] : byOption) {
        db().execute(QStringLiteral("UPDATE inf SET schab = ?1"), {schab});
        printed.clear();
        // The menu's entry and the button itself must print the same form, hence two equal records
        // for each option.
        w->Toolbar1_ButtonMenuClick(QStringLiteral("keyDen"));
        w->Toolbar1_ButtonClick(QStringLiteral("Den"));
        EXPECT_EQ(printed, (std::vector<P>{expected, expected})) << schab;
    }
    printed.clear();
    w->Toolbar1_ButtonMenuClick(QStringLiteral("keyPrintPovar"));
    EXPECT_EQ(printed, std::vector<P>{P::Cook});
    // One answer is queued for the two commands. The requests are recorded in the order of the
    // calls, so menus[0] belongs to keyRodM1, without cost, and menus[1] to keyRodM, with it.
    test::messages().answer(ui::No);
    w->Toolbar1_ButtonMenuClick(QStringLiteral("keyRodM1"));
    w->Toolbar1_ButtonMenuClick(QStringLiteral("keyRodM"));
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(test::messages().shown.at(0).text, kMenuCostQuestion);
    EXPECT_FALSE(menus[0].withCost);
    EXPECT_TRUE(menus[0].withoutCosting);
    EXPECT_TRUE(menus[1].withCost);
    EXPECT_EQ(menus[1].dayMenuId, dayMenu);
    EXPECT_EQ(menus[1].copyId, work);

    // Clearing the printers drops the references to this test's locals and also sets up the last
    // check: with no printer registered the command tells the user so instead of silently doing
    // nothing.
    for (P p : {P::Products, P::Form299, P::Okud, P::Cook}) SetRequirementPrinter(p, {});
    SetDayMenuPrinter({});
    test::messages().clear();
    w->Toolbar1_ButtonMenuClick(QStringLiteral("keyRodM"));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].text, QStringLiteral("Эта возможность недоступна в данной версии программы."));
}

// Every command of the tool bar shows whole at the designed size, none under the strip beside it, and
// the print menu's four printouts are there to choose.
// At the size it takes on a desktop of 1600 × 1000, the editor shows its texts whole in every
// layout: all eaters, by type (the panel below the grid) and one type (the products' list beside).
// Long names of products and dishes, a dish's numbers in its heading: the editor has room for
// them all, so none is cut.
TEST_F(Editor, ShowsItsTextsWholeInEveryLayout) {
    db().execute(QStringLiteral("UPDATE products SET pname = 'Кофейный напиток злаковый растворимый' WHERE id = ?1"), {flour});
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = 'Запеканка из творога со сгущённым молоком', number = 223, "
                                "numrec = 2011 WHERE id = ?1"),
                 {porridge});
    const long long soup = dish(QStringLiteral("Суп картофельный с крупой и зеленью на курином бульоне"), 30, 0, 12);
    serve(soup, lunch, type, 10);
    line(work, flour, type, lunch, soup, 15, 0.015, 250);
    frmHPos* w = open(work);
    w->resize(1500, 800);
    w->show();
    ASSERT_EQ(w->Cm1->count(), 3);
    // Index 0 is the layout for all eaters, the only one without Frame1; the other two show it.
    // Events are processed after each switch so that the texts are measured in the settled layout.
    for (int layout = 0; layout < w->Cm1->count(); ++layout) {
        w->Cm1->setCurrentIndex(layout);
        QApplication::processEvents();
        SCOPED_TRACE(w->Cm1->currentText().toStdString());
        EXPECT_EQ(w->Frame1->isVisible(), layout > 0);
        const QStringList cut = test::textsThatDoNotFit(w);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    }
}

// With more dishes than the grid shows, the editor opens on the first dish beside the products'
// names; scrolled to the totals, the names and the meals' and dishes' headings are still in view.
TEST_F(Editor, TheNamesAndHeadingsStayInViewWhileTheFiguresScroll) {
    const long long milk = product(QStringLiteral("Молоко"));
    // Twelve dishes join the fixture's porridge, making 13, and the lines alternate between milk
    // and flour so that the grid has more than one product row.
    for (int i = 1; i <= 12; ++i) {
        const long long d = dish(QStringLiteral("Блюдо %1").arg(i));
        serve(d, lunch, type, 10);
        line(work, i % 2 ? milk : flour, type, lunch, d, 20, 0.2, 200);
    }
    frmHPos* w = open(work);
    w->resize(900, 500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    const GridModel& g = w->grid;
    // Two leading columns, two for each of the 13 dishes and one total give 2 + 26 + 1 = 29.
    // Dishes therefore start at column 2, the last one at 26, which is g.cols - 3, and the total
    // is column 28.
    ASSERT_EQ(g.cols, 3 + 2 * 13);
    EXPECT_EQ(w->HF1->currentColumn(), 2);
    EXPECT_EQ(w->HF1->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(w->HF1->viewport()->rect().contains(w->HF1->visualItemRect(w->HF1->item(2, 2))));

    // Products start below the three heading rows. The bound is tested before the row is read, and
    // the assertion after the loop catches a product that was not found.
    int milkRow = 3;
    while (milkRow < g.rows && g.rowProduct(milkRow) != milk) ++milkRow;
    ASSERT_LT(milkRow, g.rows);
    // Making the last cell current scrolls the grid to it. The scroll bar is then checked to have
    // moved, since otherwise the names would be in view without proving anything.
    w->HF1->setCurrentCell(milkRow, g.cols - 1);
    QApplication::processEvents();
    const QRect total = w->HF1->visualItemRect(w->HF1->item(milkRow, g.cols - 1));
    ASSERT_TRUE(w->HF1->viewport()->rect().contains(total));
    ASSERT_GT(w->HF1->horizontalScrollBar()->value(), 0);
    // Reads the text at a point of the viewport rather than from a known cell, so it tells what
    // the user sees there after the scrolling. An x of 2 is just inside the left edge, where the
    // product's name must still stand.
    const auto shown = [w](int x, int y) { return test::cellShownAt(w->HF1, QPoint(x, y)).data().toString(); };
    EXPECT_EQ(shown(2, total.center().y()), QStringLiteral("Молоко"));
    const int lastDish = g.cols - 3;
    const int x = w->HF1->visualItemRect(w->HF1->item(2, lastDish)).center().x();
    EXPECT_EQ(shown(x, w->HF1->rowViewportPosition(1) + 2), QStringLiteral("Обед"));
    EXPECT_EQ(shown(x, w->HF1->rowViewportPosition(2) + 2), g.text(2, lastDish));
    // Two empty texts would also compare equal above, so the heading is required to say something.
    EXPECT_FALSE(g.text(2, lastDish).trimmed().isEmpty());
}

TEST_F(Editor, EveryToolBarCommandIsVisibleBesideTheStrip) {
    frmHPos* w = open(work);
    w->show();
    const QWidget* strip = w->findChild<QWidget*>(QStringLiteral("Рамка4"));
    ASSERT_TRUE(strip);
    const QRect bar = w->Toolbar1->geometry();
    // Both positions are relative to the parent widget, so the comparison means something only
    // while the bar and the strip share one.
    EXPECT_LE(bar.right(), strip->x());
    for (QAction* a : w->Toolbar1->actions()) {
        if (a->isSeparator()) continue;
        QWidget* button = w->Toolbar1->widgetForAction(a);
        ASSERT_TRUE(button) << a->toolTip().toStdString();
        // A tool bar hides the buttons it has no room for, so visibility proves that none was
        // pushed into the overflow; the next check proves that none is cut at the bar's edge.
        EXPECT_TRUE(button->isVisible()) << a->toolTip().toStdString();
        EXPECT_TRUE(w->Toolbar1->rect().contains(button->geometry())) << a->toolTip().toStdString();
        const auto* tool = qobject_cast<QToolButton*>(button);
        EXPECT_FALSE(tool->icon().isNull()) << a->toolTip().toStdString();
    }
    EXPECT_EQ(w->Den->icon().isNull(), false);
    QStringList entries;
    for (QAction* a : w->Den->menu()->actions()) entries << a->objectName();
    // The order matters as well as the names: the entry triggered below by index 1 is
    // keyPrintPovar, the cook's printout.
    EXPECT_EQ(entries, (QStringList{"keyDen", "keyPrintPovar", "keyRodM", "keyRodM1"}));

    std::vector<RequirementPrintout> printed;
    SetRequirementPrinter(RequirementPrintout::Cook,
                          [&printed](dao::Database&, const RequirementPrintContext&) { printed.push_back(RequirementPrintout::Cook); });
    w->Den->menu()->actions().at(1)->trigger();
    EXPECT_EQ(printed.size(), 1u);
    SetRequirementPrinter(RequirementPrintout::Cook, {});
    const auto* save = w->Toolbar1->findChild<QAction*>(QStringLiteral("keySav"));
    // A missing action yields an empty key sequence, so the test fails on the comparison instead
    // of reading through a null pointer.
    EXPECT_EQ(save ? save->shortcut() : QKeySequence(), QKeySequence(Qt::CTRL | Qt::Key_S));
    const auto* printMenu = w->findChild<QAction*>(QStringLiteral("openPrintMenu"));
    EXPECT_EQ(printMenu ? printMenu->shortcut() : QKeySequence(), QKeySequence(Qt::ALT | Qt::Key_P));
}

}  // namespace

namespace {

// "Печать" prints from the bar as the user presses it: its button at every width the editor
// takes, from narrow to a whole screen, and, on a bar narrower than its buttons, the entry of the
// bar's overflow "»", which is the command itself and not a submenu that runs nothing.
TEST_F(Editor, ThePrintButtonPrintsAtAnyWidth) {
    int printed = 0;
    SetRequirementPrinter(RequirementPrintout::Products, [&printed](dao::Database&, const RequirementPrintContext&) { ++printed; });
    frmHPos* w = open(work, false, 5);
    w->show();
    for (int width : {300, 800, 1280, 1600}) {
        w->resize(width, 600);
        QApplication::processEvents();
        ASSERT_TRUE(w->Den->isVisible()) << width;
        QTest::mouseClick(w->Den, Qt::LeftButton, {}, QPoint(4, w->Den->height() / 2));  // the button's part, left of its arrow
        EXPECT_EQ(printed, 1) << width;
        // Reset for each width, so a click that prints twice or not at all is reported at the
        // width where it happened.
        printed = 0;
    }
    // Twice the print button's own width is too little for the bar's commands, which sends the
    // button into the overflow. The bar is resized by itself, the window keeping its size.
    w->Toolbar1->resize(w->Den->width() * 2, w->Toolbar1->height());
    QApplication::processEvents();
    ASSERT_FALSE(w->Den->isVisible());
    // This is the name Qt gives the tool bar's extension button internally; there is no public
    // accessor for it.
    auto* overflow = w->Toolbar1->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(overflow && overflow->isVisible() && overflow->menu());
    QMetaObject::invokeMethod(overflow->menu(), "aboutToShow");  // the bar fills the menu as it opens
    QAction* entry = nullptr;
    for (QAction* a : overflow->menu()->actions())
        if (a->text() == QStringLiteral("Печать")) entry = a;
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->menu(), nullptr);
    entry->trigger();
    EXPECT_EQ(printed, 1);
    SetRequirementPrinter(RequirementPrintout::Products, {});
}

// Reopening a stored requirement must build a fresh copy of its lines, leaving the stored ones and
// the first window's copy alone. It opens without the asterisk, since nothing has been changed
// yet.
TEST_F(Editor, JournalOpensAStoredRequirementOnACopyOfItsLines) {
    frmHPos* w = open(work, true);
    test::messages().answer(ui::No);
    w->Toolbar1_ButtonClick(QStringLiteral("keySav"));
    const long long stored = w->EditorRequirementId;
    RegisterRequirementEditor();
    db().execute(QStringLiteral("UPDATE inf SET AvtSpis = -1"));
    ASSERT_TRUE(RequirementFromDayMenu(db(), dayMenu, stored));
    frmHPos* opened = nullptr;
    // The first window is still open, so it is passed over while looking for the new one.
    for (shell::ChildWindow* c : shell::LoadedWindows())
        if (auto* e = dynamic_cast<frmHPos*>(c); e && e != w) opened = e;
    ASSERT_NE(opened, nullptr);
    // This window was made by the factory and not by open(), so it is handed to the fixture here
    // to be deleted in TearDown.
    windows.emplace_back(opened);
    EXPECT_EQ(opened->EditorRequirementId, stored);
    EXPECT_EQ(opened->EditorDayMenuId, dayMenu);
    EXPECT_NE(opened->EditorWorkCopyId, work);
    EXPECT_EQ(copyLines(opened->EditorWorkCopyId), 1);
    EXPECT_FALSE(opened->windowTitle().endsWith(QLatin1Char('*')));
    shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, {});
}

}  // namespace

namespace {

// The editor posts through the program's posting: the expense is written and stored with the
// requirement, and the window closes without a question.
TEST_F(Editor, SaveAndCloseWithStockPostsTheExpense) {
    s.batch(flour, kg, 5, 0, 0, QDate(2023, 1, 1));
    QPointer<frmHPos> w = open(work, true);
    test::messages().answer(ui::Yes);
    w->Command1_Click();
    EXPECT_FALSE(w);
    ASSERT_EQ(stored(), 1);
    // The stored requirement keeps the id of its expense document in id_ex, and the expense rows
    // are found by that same id.
    const long long expense = qint64(number(QStringLiteral("SELECT id_ex FROM menutr")));
    EXPECT_GT(expense, 0);
    EXPECT_GT(number(QStringLiteral("SELECT count(*) FROM expense WHERE id_expence_docum = ?1"), {expense}), 0);
    EXPECT_EQ(copyLines(work), 0);
}

// The day menu's hand-over opens the editor on the new copy it built; the editor opened with no
// copy handed to it is not made at all.
TEST_F(Editor, TheDayMenusHandOverOpensTheEditorOnItsCopy) {
    RegisterRequirementEditor();
    db().execute(QStringLiteral("UPDATE inf SET AvtSpis = -1"));
    const long long copiesBefore = qint64(number(QStringLiteral("SELECT count(*) FROM menutr1")));
    ASSERT_TRUE(OpenRequirementOfDayMenu(db(), dayMenu, 0));
    // Searches the loaded windows anew at each call, so the same check can be repeated after the
    // second attempt to open.
    auto editors = [] {
        std::vector<frmHPos*> found;
        for (shell::ChildWindow* c : shell::LoadedWindows())
            if (auto* e = dynamic_cast<frmHPos*>(c)) found.push_back(e);
        return found;
    };
    ASSERT_EQ(editors().size(), 1u);
    frmHPos* opened = editors().front();
    windows.emplace_back(opened);
    EXPECT_EQ(opened->EditorDayMenuId, dayMenu);
    EXPECT_NE(opened->EditorWorkCopyId, work);
    EXPECT_EQ(opened->EditorRequirementId, 0);
    EXPECT_TRUE(opened->windowTitle().endsWith(QLatin1Char('*')));
    // Exactly one copy was built for the hand-over; a second would stay in the working tables with
    // no window to remove it.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM menutr1")), copiesBefore + 1);

    // Opening by list code hands over no copy, so the number of editors and of copies must both
    // stay as they were.
    shell::ShowListWindow(shell::ListCodeMenuReq, false);
    EXPECT_EQ(editors().size(), 1u);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM menutr1")), copiesBefore + 1);
    shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, {});
}

// A copy given to an editor that cannot open is handed back, with the failure shown: the opening
// then removes it and says that nothing opened, rather than leaving it in the working tables or
// for the next opening.
TEST_F(Editor, ACopyGivenToAnEditorThatCannotOpenIsRemoved) {
    RegisterRequirementEditor();
    // With the table renamed the editor cannot load. The name is restored right after the attempt,
    // before any check, so that the fixture finds its table whole again.
    db().execute(QStringLiteral("ALTER TABLE menutr RENAME TO menutr_gone"));
    test::messages().clear();
    const bool opened = OpenRequirementEditor({.dayMenuId = dayMenu, .copy = {.workCopyId = work}, .copyIsNew = true, .fromDayMenu = true});
    db().execute(QStringLiteral("ALTER TABLE menutr_gone RENAME TO menutr"));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(test::messages().shown.empty());
    for (shell::ChildWindow* c : shell::LoadedWindows()) EXPECT_EQ(dynamic_cast<frmHPos*>(c), nullptr);
    EXPECT_EQ(copyLines(work), 0);
    // Taking the pending opening must yield an empty one; a copy id still waiting there would be
    // picked up by the next editor, although its lines are gone.
    EXPECT_EQ(TakeRequirementOpening().copy.workCopyId, 0);
    shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, {});
}

}  // namespace
