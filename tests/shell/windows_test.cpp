/*
 * Checks how list, editor and analysis windows are opened, found again, placed and closed in the
 * main window's document area. Most tests go through ShowListWindow with a numeric code, which
 * either brings an open window forward or makes a new one, and then look at LoadedWindows and the
 * active child. The window factories and the list of loaded windows are shared by the whole
 * program, so the fixture resets the list factory and closes the windows after each test.
 */
#include "shell/windows.h"

#include "shell/listcodes.h"
#include "shell/runstate.h"
#include "shellfixture.h"
#include "shell/startupsettings.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

using shell::ChildWindow;
using shell::WindowKind;

// A list window that counts its reloads.
class CountingListWindow : public QWidget, public ChildWindow {
public:
    explicit CountingListWindow(int code) : ChildWindow(WindowKind::ListWindow, code) {
        // Open windows are sought by their caption, so without the one that belongs to its code
        // this window would not be found the second time.
        setWindowTitle(shell::ListWindowCaption(code));
    }
    QWidget* widget() override { return this; }
    void Form_Activate() override { ++activations; }
    int activations = 0;
};

class OpeningWindows : public ::testing::Test {
protected:
    void SetUp() override {
        shell::changeSettings([&](shell::StartupSettings& s) {
            s.PortionMassTitle = "Масса порции";
            s.MainCaption = "Трапевик";
            s.DbOpened = true;
        });
        main = new shell::frmMain;
    }
    void TearDown() override {
        // A factory registered by a test may refer to that test's local variables, so it must not
        // stay in place after the test.
        shell::RegisterWindowFactory(WindowKind::ListWindow, {});
        shelltest::closeEveryWindow();
    }

    // Returns the last loaded window, which is the new one only if the call made one and it is
    // still open. After a modal opening that window has already closed, so the result is another
    // window or null.
    ChildWindow* open(int code, bool hidden = false, bool modal = false) {
        shell::ShowListWindow(code, hidden, modal);
        return shell::LoadedWindows().empty() ? nullptr : shell::LoadedWindows().back();
    }
    ChildWindow* active() const { return main->activeChild(); }
    size_t count() const { return shell::LoadedWindows().size(); }
    // Shown in its frame (the main window itself stays hidden in the tests).
    static bool shown(ChildWindow* w) { return !w->widget()->isHidden() && !w->widget()->parentWidget()->isHidden(); }

    // Folder and database are made before SetUp runs, and they are destroyed only after TearDown
    // has closed the windows that may use them.
    shelltest::ProgramFolder folder;
    test::FreshDatabase db;
    shell::frmMain* main = nullptr;
};

TEST_F(OpeningWindows, TheSameCodeTwiceBringsTheFirstWindowForward) {
    ChildWindow* groups = open(10);
    ChildWindow* products = open(12);
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(active(), products);
    EXPECT_EQ(shell::windowCaption(groups), "Группы продуктов");
    open(10);
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(active(), groups);
    EXPECT_TRUE(main->menuItem("mnuPoisk")->isEnabled());
    EXPECT_TRUE(main->menuItem("mnuPoiskd")->isEnabled());
}

TEST_F(OpeningWindows, NormsAndNormLinesShareTheirCaptionButOpenTwoWindows) {
    ChildWindow* norms = open(8);
    ChildWindow* lines = open(67);
    ASSERT_EQ(count(), 2u);
    // With equal captions the caption alone cannot tell the two apart, so code 8 must lead back to
    // norms although lines was opened later.
    EXPECT_EQ(shell::windowCaption(norms), shell::windowCaption(lines));
    open(8);
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(active(), norms);
}

TEST_F(OpeningWindows, AWindowThatChangedItsCaptionIsNotFoundAgain) {
    ChildWindow* plan = open(6);
    // The new title no longer matches the caption sought for code 6, so the second call opens
    // another window.
    plan->widget()->setWindowTitle("План-меню - Закрыт доступ для редактирования");
    open(6);
    EXPECT_EQ(count(), 2u);
}

TEST_F(OpeningWindows, EachSpecialCodeGetsItsOwnKindOfWindow) {
    struct Case {
        int code;
        WindowKind kind;
        bool modal;
    } cases[] = {{33, WindowKind::Analysis, true},       {51, WindowKind::Analysis, false},
                 {60, WindowKind::Analysis, false},      {61, WindowKind::Analysis, false},
                 {50, WindowKind::MenuReqEditor, false}, {54, WindowKind::CardEditor, true},
                 {56, WindowKind::ProductEditor, true},  {10, WindowKind::ListWindow, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(shell::WindowKindForListCode(c.code), c.kind) << c.code;
        // Stays empty if no dialog appears, so a window that should be modal but opens as an
        // ordinary child fails the comparison.
        std::optional<WindowKind> shownModally;
        QString modalCaption;
        if (c.modal) {
            // A modal window is among the loaded ones only while it is open, so its kind and
            // caption have to be taken inside the callback.
            test::onNextDialog([&](QDialog& d) {
                shownModally = shell::LoadedWindows().back()->kind();
                modalCaption = d.windowTitle();
                return int(QDialog::Accepted);
            });
        }
        const size_t before = count();
        open(c.code);
        open(c.code);  // a modal window has closed; analyses and menu-requirements open anew
        if (c.modal) {
            EXPECT_EQ(shownModally, c.kind) << c.code;
            EXPECT_EQ(count(), before) << c.code;
        } else {
            EXPECT_EQ(shell::LoadedWindows().back()->kind(), c.kind) << c.code;
            // Code 10 adds one window, because the second call finds the first; codes 51, 60, 61
            // and 50 add two.
            EXPECT_EQ(count(), before + (c.kind == WindowKind::ListWindow ? 1 : 2)) << c.code;
        }
        // No card was named, so nothing follows the colon.
        if (c.code == 54) {
            EXPECT_EQ(modalCaption, "Технологическая карта: ");
        }
    }
}

TEST_F(OpeningWindows, TheCardEditorIsSoughtByTheCardsName) {
    db.db().execute("INSERT INTO card_recipes (id, cname) VALUES (7, 'Каша')");
    // The name is read from card_recipes by the id in the second argument; without an id only the
    // fixed part of the caption is left.
    EXPECT_EQ(shell::SoughtWindowCaption(54, 7), "Технологическая карта: Каша");
    EXPECT_EQ(shell::SoughtWindowCaption(54), "Технологическая карта: ");
}

TEST_F(OpeningWindows, StockAndReceiptOpenModallyOnlyWhenAsked) {
    bool modal = false;
    open(19);
    EXPECT_EQ(count(), 1u);
    EXPECT_TRUE(shown(shell::LoadedWindows().back()));
    test::onNextDialog([&](QDialog&) { return modal = true, int(QDialog::Accepted); });
    open(24, false, true);
    EXPECT_TRUE(modal);
    // The window of code 19 is still open and the modal one has gone again, hence one.
    EXPECT_EQ(count(), 1u);
}

TEST_F(OpeningWindows, AHiddenMenuRequirementIsLoadedButNotShownAndClosedWithTheDocuments) {
    ChildWindow* hidden = open(50, true);
    EXPECT_EQ(hidden->kind(), WindowKind::MenuReqEditor);
    EXPECT_FALSE(shown(hidden));
    // This opens another window and does not bring out the hidden one, so three are loaded
    // together with the list.
    open(50);
    ChildWindow* list = open(11);
    ASSERT_EQ(count(), 3u);
    shell::CloseDocumentWindows();
    // Closed windows are deleted only when their deferred deletion is processed, so they have to
    // be flushed before counting.
    shelltest::flushDeletes();
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(shell::LoadedWindows().front(), list);
    shell::CloseDocumentWindows();  // none left: nothing happens
    EXPECT_EQ(count(), 1u);
}

TEST_F(OpeningWindows, ABroughtForwardWindowIsReloadedOnlyDuringAJump) {
    shell::RegisterWindowFactory(WindowKind::ListWindow, [](int code) { return new CountingListWindow(code); });
    auto* dishes = dynamic_cast<CountingListWindow*>(open(2));
    ASSERT_NE(dishes, nullptr);
    open(2);
    EXPECT_EQ(dishes->activations, 0);
    // Neither the first opening nor the plain second one called Form_Activate; the jump to row 5
    // of group 1 does so once. The window must not keep the jump afterwards, or a later activation
    // could repeat it.
    shell::ShowListWindow(2, false, false, shell::RowJump{.id = 5, .group = 1});
    EXPECT_EQ(dishes->activations, 1);
    EXPECT_FALSE(dishes->jump());
}

TEST_F(OpeningWindows, TheMenuRequirementJournalClearsItsChangeMark) {
    shell::runState().MenuReqChanged = true;
    open(44);
    EXPECT_FALSE(shell::runState().MenuReqChanged);
    // Set a second time because there are two ways through the opening, a new window and one found
    // again, and both must clear the mark.
    shell::runState().MenuReqChanged = true;
    open(44);  // found this time
    EXPECT_FALSE(shell::runState().MenuReqChanged);
}

TEST_F(OpeningWindows, ClosingOtherWindowsKeepsTheAssistant) {
    open(10);
    open(12);
    ChildWindow* assistant = shell::CreateChildWindow(WindowKind::Assistant, -1);
    shell::AttachChildWindow(assistant);
    // Of the three open windows the lists 10 and 12 go and the assistant stays.
    main->CloseOtherChildWindows();
    shelltest::flushDeletes();
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(shell::LoadedWindows().front(), assistant);
}

}  // namespace

namespace {

TEST(ChildFramePlace, CascadesInsideTheAreaAndShrinksToIt) {
    const QSize area(1000, 700);
    struct Case {
        QSize frame;
        std::optional<QPoint> last;
        QRect expected;
    };
    // The step is 26 on both axes. After (590, 100) x would be 616, and 616 + 400 = 1016 is more
    // than 1000, so x returns to 0 while y goes on to 126. After (100, 390) y would be 416, and
    // 416 + 300 = 716 is more than 700, so only y returns to 0. From (-500, -80) the step still
    // ends at negative values, which become 0.
    const Case cases[] = {
        {{400, 300}, std::nullopt, {0, 0, 400, 300}},                  // the first window: the corner
        {{400, 300}, QPoint(0, 0), {26, 26, 400, 300}},                // the next one a title bar down
        {{2000, 1500}, std::nullopt, {0, 0, 1000, 700}},               // larger than the area: shrunk to it
        {{400, 300}, QPoint(590, 100), {0, 126, 400, 300}},            // would leave at the right: back to the left
        {{400, 300}, QPoint(100, 390), {126, 0, 400, 300}},            // would leave at the bottom: back to the top
        {{400, 300}, QPoint(-500, -80), {0, 0, 400, 300}},             // a last window dragged off the area
    };
    for (const Case& c : cases) EXPECT_EQ(shell::PlaceChildFrame(c.frame, area, c.last), c.expected) << c.frame.width();
}

// A window larger than the document area, and the next ones, open wholly inside its visible part.
TEST_F(OpeningWindows, ChildWindowsOpenInsideTheVisibleArea) {
    // The factory captures this by reference, so the new size assigned below applies to the
    // windows opened after it.
    QSize designed(2400, 1600);
    shell::RegisterWindowFactory(WindowKind::ListWindow, [&designed](int code) -> ChildWindow* {
        auto* w = new CountingListWindow(code);
        w->resize(designed);
        return w;
    });
    main->resize(1000, 700);
    // Shown before measuring, so that the layout has given the viewport its real size.
    main->show();
    const QRect visible = main->mdiArea()->viewport()->rect();
    ChildWindow* big = open(10);
    designed = QSize(500, 350);
    ChildWindow* small = open(12);
    ChildWindow* next = open(3);
    for (ChildWindow* w : {big, small, next})
        EXPECT_TRUE(visible.contains(w->widget()->parentWidget()->geometry())) << shell::windowCaption(w).toStdString();
    // The shrunk first window sits in the corner, so the next two follow at 26 and 52 on both
    // axes; at 500 by 350 they have room enough not to be sent back to an edge.
    EXPECT_EQ(next->widget()->parentWidget()->pos() - small->widget()->parentWidget()->pos(), QPoint(26, 26));
}

}  // namespace
