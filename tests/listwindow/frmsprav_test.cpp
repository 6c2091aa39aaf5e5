/*
 * Opens real list windows inside the main window and checks what they show, what they load and
 * what they remember. The fixture replaces two services: the clock, which stands still until
 * tick(), and the source of the master rows, which counts its calls in loads. A test therefore
 * prepares the tables, settings and rows first, calls open() with a list code, and then compares
 * the widgets, the stored settings and the number of loads. Windows that are closed and reopened
 * within a test get flushDeletes() and often a tick() in between.
 */
#include "listwindow/frmsprav.h"

#include "listwindow/events.h"
#include "listwindow/filter.h"
#include "listwindow/layouttables.h"
#include "listwindow/services.h"
#include "shell/listcodes.h"
#include "shell/windows.h"
#include "shell/shellfixture.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

// rows and loads belong to the test object and the service lambdas hold this, so a change to rows
// shows at the next load of a window that is already open.
class ListWindowTest : public ListWindowFixture {
protected:
    // The hook returns a copy of rows and counts the call even when rows is empty. Tests that care
    // only about the number of refreshes leave rows alone.
    void SetUp() override {
        openMainWindow();
        Services().now = [this] { return clock; };
        Services().masterRows = [this](frmSprav&) {
            ++loads;
            return rows;
        };
    }

    // Activations within one second leave the filter entries as they are, so a test that wants the
    // filter refilled has to move the clock itself.
    void tick() { clock = clock.addSecs(1); }
    // Replaces the whole table, so ids run from 1 to count and the combo of list 12 gets exactly
    // count entries.
    void groups(int count) {
        fresh.db().execute("DELETE FROM product_group");
        for (int i = 1; i <= count; ++i)
            fresh.db().execute("INSERT INTO product_group (id, pname) VALUES (?1, ?2)", {i, QStringLiteral("Группа %1").arg(i)});
    }
    // Builds the key with the window's own function, for example DG12 for kind 12, and so reads
    // the setting the window wrote.
    QString remembered(int kind) { return settings::GetSetting("User", RememberedFilterKey(kind)); }

    QDateTime clock{QDate(2024, 3, 1), QTime(10, 0, 0)};
    std::vector<ListRowTexts> rows;
    int loads = 0;
};

// The keys come in the order of ToolbarButtons(), so comparing them with visibleKeys() checks the
// order as well as the set.
QStringList visibleButtons(const frmSprav& w) {
    QStringList keys;
    for (const ToolButtonSpec& spec : ToolbarButtons())
        if (w.toolButton(QString::fromLatin1(spec.key))->isVisible()) keys << QString::fromLatin1(spec.key);
    return keys;
}

TEST_F(ListWindowTest, EveryListCodeOpensWithItsCaptionColumnsAndToolbar) {
    QList<int> codes{62, 63, 68};
    for (const KindLayout& k : KindLayouts()) codes << k.kind;
    for (int code : codes) {
        frmSprav* w = open(code);
        ASSERT_NE(w, nullptr) << code;
        EXPECT_EQ(w->ListKind(), code);
        EXPECT_EQ(w->windowTitle(), shell::ListWindowCaption(code)) << code;
        EXPECT_EQ(w->Спр->columnCount(), w->layout().MasterCaptions.size()) << code;
        if (HasDetailList(code)) {
            EXPECT_EQ(w->Спр2->columnCount(), w->layout().DetailCaptions.size()) << code;
        }
        EXPECT_EQ(visibleButtons(*w), ToolbarFor(code).visibleKeys()) << code;
        shell::closeChildWindow(w);
    }
    shelltest::flushDeletes();
    EXPECT_TRUE(shell::LoadedWindows().empty());
}

TEST_F(ListWindowTest, LoadsWithTheDefaultPeriodAndOneLoadOfTheRowsWhenShown) {
    frmSprav* w = open(22);
    // The default period runs from seven days before the clock's date up to that date: 1 March
    // 2024 less 7 days is 23 February, as that February has 29 days.
    EXPECT_EQ(w->DTPicker2->date(), QDate(2024, 2, 23));
    EXPECT_EQ(w->DTPicker3->date(), QDate(2024, 3, 1));
    EXPECT_FALSE(w->DTPicker2->isHidden());
    EXPECT_TRUE(w->Cm1->isHidden());
    EXPECT_EQ(loads, 1);  // the load's own activation leaves the rows to the first real one
    EXPECT_TRUE(main->menuItem("mnuDeySpr")->isVisible());
}

// The window's own set-up (its filter entry, its dates) used to refresh the list on every
// change, and the document area's activation after the load once more: the batches list loaded
// its rows three times, the products list twice.
TEST_F(ListWindowTest, AWindowOpensWithOneRefreshAndEachChangeOfTheUserRefreshesOnce) {
    groups(3);
    settings::SaveSetting("User", "DG12", "1");
    fresh.db().execute("INSERT INTO STORAGES (name) VALUES ('Второй склад')");
    for (int code : {int(shell::ListCodeStorage), int(shell::ListCodeProducts), int(shell::ListCodeReceipt), 0}) {
        SCOPED_TRACE(code);
        loads = 0;
        frmSprav* w = open(code);
        ASSERT_TRUE(w);
        EXPECT_EQ(loads, 1);
        if (!w->Cm1->isHidden()) {
            ASSERT_GT(w->Cm1->count(), 1);
            // Setting the index a combo already has sends no change signal in Qt, so the test
            // picks an entry that differs from the current one; otherwise no refresh would follow.
            w->Cm1->setCurrentIndex(w->Cm1->currentIndex() == 0 ? 1 : 0);
            EXPECT_EQ(loads, 2);
        }
        if (!w->DTPicker2->isHidden()) {
            // The combo step above is skipped for lists without a combo, so the count is taken
            // afresh here and not assumed to be 2.
            const int before = loads;
            w->DTPicker2->setDate(w->DTPicker2->date().addDays(-1));
            EXPECT_EQ(loads, before + 1);
        }
        shell::closeChildWindow(w);
        shelltest::flushDeletes();
        tick();
    }
}

TEST_F(ListWindowTest, RefFillsTheRowsFromTheRecordSourceAndSortsThem) {
    // The strings of a row fill the tree from column 1 on, leaving column 0 apart. A line break
    // inside a name becomes a space, and Каши moves ahead of Супы although it comes second here.
    rows = {{"Супы\nи борщи", "3"}, {"Каши", "1"}};
    frmSprav* w = open(0);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
    EXPECT_EQ(w->Спр->topLevelItem(0)->text(1), "Каши");
    EXPECT_EQ(w->Спр->topLevelItem(1)->text(1), "Супы и борщи");
    EXPECT_EQ(w->Спр->topLevelItem(1)->text(2), "3");
    // Sorted by name, Завтрак would come first; finding Обед on top shows that kind 7 keeps the
    // order it was given.
    rows = {{"Обед", "08:00", "2"}, {"Завтрак", "12:00", "1"}};
    frmSprav* meals = open(7);  // not sorted: the order of the record source
    EXPECT_EQ(meals->Спр->topLevelItem(0)->text(1), "Обед");
}

TEST_F(ListWindowTest, ActivationSelectsTheRememberedFilterEntry) {
    groups(3);
    // The case without a stored key has to stay first: opening the window writes DG12, and nothing
    // in the loop removes it again.
    struct Case {
        const char* stored;  // nullptr: no key stored
        int selected;
    } cases[] = {{nullptr, 0}, {"-1", 0}, {"9", 2}, {"abc", 0}, {"1", 1}, {"2", 2}};
    for (const Case& c : cases) {
        if (c.stored) settings::SaveSetting("User", "DG12", QString::fromUtf8(c.stored));
        frmSprav* w = open(12);
        EXPECT_EQ(w->Cm1->currentIndex(), c.selected) << (c.stored ? c.stored : "missing");
        // The window stores the position it really selected, not the text it found: with three
        // groups a stored 9 selects entry 2 and is written back as 2.
        EXPECT_EQ(remembered(12), QString::number(c.selected));
        shell::closeChildWindow(w);
        shelltest::flushDeletes();
        tick();
    }
}

TEST_F(ListWindowTest, RefillingTheFilterKeepsTheRememberedEntry) {
    groups(3);
    settings::SaveSetting("User", "DG12", "2");
    frmSprav* w = open(12);
    // Without this step the activation would fall in the same second, the filter would not be
    // refilled, and the test would prove nothing.
    tick();
    w->Form_Activate();
    EXPECT_EQ(w->Cm1->currentIndex(), 2);
    EXPECT_EQ(remembered(12), "2");
    EXPECT_EQ(w->Cm1->toolTip(), "Выберите группу продуктов");
}

TEST_F(ListWindowTest, ActivationsWithinOneSecondReloadTheRowsButNotTheFilter) {
    groups(2);
    frmSprav* w = open(12);
    // The table changes behind the open window. The combo goes on showing two entries until an
    // activation in a later second, while the rows are loaded again at once.
    groups(3);
    const int before = loads;
    w->Form_Activate();
    EXPECT_EQ(w->Cm1->count(), 2);
    EXPECT_EQ(loads, before + 1);
    tick();
    w->Form_Activate();
    EXPECT_EQ(w->Cm1->count(), 3);
}

TEST_F(ListWindowTest, PlannedDaysAreCheckedOnceWhenTheWindowOpens) {
    fresh.db().execute("DELETE FROM type_menu");
    fresh.db().execute("INSERT INTO type_menu (id, tname, status, sezon) VALUES (7, 'Основное', 1, 0)");
    std::vector<long long> asked;
    // The hook notes the id it is called with, so a second check during the opening would leave
    // two 7s in the list and fail the comparison.
    Services().CreatePlanDays = [&](long long menuType) {
        asked.push_back(menuType);
        return false;
    };
    open(31);
    EXPECT_EQ(asked, (std::vector<long long>{7}));
}

TEST_F(ListWindowTest, ReopeningACodeBringsTheSameWindowForwardAlsoWhenThePlanMenuIsLocked) {
    const QString locked = "План-меню - Закрыт доступ для редактирования";
    // The lock changes the shown caption, so opening code 6 again has to find its window by
    // something other than that caption.
    Services().LockPlanMenuEditing = [&](frmSprav& w) { w.setShownCaption(locked); };
    frmSprav* plan = open(6);
    EXPECT_EQ(plan->shownCaption(), locked);
    frmSprav* groupsWindow = open(10);
    EXPECT_NE(groupsWindow, plan);
    EXPECT_EQ(open(6), plan);
    EXPECT_EQ(open(10), groupsWindow);
    EXPECT_EQ(shell::LoadedWindows().size(), 2u);
}

TEST_F(ListWindowTest, ChoosingAMenuTypeRegroupsThePlanMenuAndIsRemembered) {
    fresh.db().execute("DELETE FROM type_menu");
    // The names start with А, Б and В in the order of the ids, so the combo positions 0, 1 and 2
    // are the same whether it sorts by name or by id. Status 1 groups the details by dish
    // category; 2 and NULL group them by meal.
    fresh.db().execute("INSERT INTO type_menu (id, tname, status, sezon) VALUES (1, 'А по категориям', 1, 0), "
                    "(2, 'Б по приемам', 2, 0), (3, 'В без признака', NULL, 0)");
    frmSprav* w = open(6);
    w->Cm1->setCurrentIndex(0);
    EXPECT_EQ(w->layout().DetailCaptions[1], "Категория блюда");
    EXPECT_EQ(w->layout().DetailFields[1], "tname");
    EXPECT_EQ(w->Спр2->headerItem()->text(1), "Категория блюда");
    w->Cm1->setCurrentIndex(1);
    EXPECT_EQ(w->layout().DetailCaptions[1], "Прием пищи");
    EXPECT_EQ(w->layout().DetailFields[1], "ename");
    w->Cm1->setCurrentIndex(2);  // no status: grouped by meal
    EXPECT_EQ(w->layout().DetailFields[1], "ename");
    EXPECT_EQ(remembered(6), "2");
    EXPECT_EQ(w->Справ->columnCount(), 0);
    EXPECT_EQ(w->Справ->topLevelItemCount(), 0);
}

TEST_F(ListWindowTest, TheStockListRemembersTheWarehousePosition) {
    fresh.db().execute("DELETE FROM STORAGES");
    // The ids 40 and 41 are far from the positions 0 and 1, so the stored value 1 below can only
    // be a position.
    fresh.db().execute("INSERT INTO STORAGES (IDSS, name) VALUES (40, 'Основной'), (41, 'Овощной')");
    frmSprav* w = open(19);
    EXPECT_EQ(w->Cm1->currentIndex(), 0);
    // This list starts its date at the clock's own day, not a week earlier, and has no end date.
    EXPECT_EQ(w->DTPicker2->date(), QDate(2024, 3, 1));
    EXPECT_TRUE(w->DTPicker3->isHidden());
    w->Cm1->setCurrentIndex(1);
    EXPECT_EQ(remembered(19), "1");
}

TEST_F(ListWindowTest, ClosingWithdrawsTheListCommandsAndClosesTheSharedEditorsInOrder) {
    QStringList closed;
    // Both hooks append to the same list, so the comparison at the end covers the order of the two
    // calls and not just that they happened.
    Services().closeSharedRecordEditor = [&] { closed << "frmSD1"; };
    Services().closeSharedDocumentEditor = [&] { closed << "frmPFSch"; };
    frmSprav* w = open(10);
    EXPECT_TRUE(main->menuItem("mnuPoisk")->isEnabled());
    shell::closeChildWindow(w);
    EXPECT_FALSE(main->menuItem("mnuDeySpr")->isVisible());
    EXPECT_FALSE(main->menuItem("mnuPoisk")->isEnabled());
    EXPECT_FALSE(main->menuItem("mnuPoiskd")->isEnabled());
    EXPECT_EQ(closed, (QStringList{"frmSD1", "frmPFSch"}));
}

TEST_F(ListWindowTest, ToolbarKeysReachTheirRegisteredCommands) {
    QStringList ran;
    RegisterToolbarCommand("keyAdd", [&](frmSprav& w) { ran << QString::number(w.ListKind()); });
    frmSprav* w = open(10);
    w->toolButton("keyAdd")->trigger();
    w->Toolbar1_ButtonClick("keyEdit");  // no command yet: nothing happens
    EXPECT_EQ(ran, QStringList{"10"});
    // The command refers to the local variable ran and stays registered after the window, so an
    // empty one replaces it before ran goes out of scope.
    RegisterToolbarCommand("keyAdd", {});
}

TEST_F(ListWindowTest, ResizeGivesTheColumnsTheirWidths) {
    frmSprav* w = open(0);
    w->resize(800, 600);
    w->Form_Resize();
    EXPECT_FALSE(w->Спр->isHidden());
    EXPECT_EQ(w->Спр->columnWidth(0), 0);
    EXPECT_EQ(w->Спр->columnWidth(2), 0);
    // A twip is 1/1440 inch. At 96 dpi the 10000 twips come to 666.67 pixels, and the tolerance of
    // one pixel absorbs the rounding.
    const double pxPerTwip = w->logicalDpiX() / 1440.0;
    EXPECT_NEAR(w->Спр->columnWidth(1), 10000 * pxPerTwip, 1.0);  // the minimum is above a fifth
}

}  // namespace

// A header click sorts a column that has no sort kind in its layout by what its cells hold, shows
// the arrow, and a second click reverses; the lists of kinds 7, 8 and 31 and the first column stay.
TEST_F(ListWindowTest, AHeaderClickSortsAColumnWithoutASortKindByItsCells) {
    rows = {{"Каши", "10"}, {"Супы", "9"}, {"Ёрш", "100"}};
    frmSprav* w = open(0);
    // Without the layout's sort kinds the click has to judge the column by its cells.
    w->layout().MasterNumeric.clear();
    const auto shown = [w](int c) {
        QStringList out;
        for (int r = 0; r < w->Спр->topLevelItemCount(); ++r) out << w->Спр->topLevelItem(r)->text(c);
        return out;
    };
    // Спр_ColumnClick counts columns from 1, so 3 means tree column 2. Compared as numbers the
    // cells give 9, 10, 100; compared as text they would give 10, 100, 9.
    Спр_ColumnClick(*w, 3);
    EXPECT_EQ(shown(2), (QStringList{"9", "10", "100"}));
    EXPECT_TRUE(w->Спр->header()->isSortIndicatorShown());
    EXPECT_EQ(w->Спр->header()->sortIndicatorSection(), 2);
    Спр_ColumnClick(*w, 3);
    EXPECT_EQ(shown(2), (QStringList{"100", "10", "9"}));
    Спр_ColumnClick(*w, 2);
    EXPECT_EQ(shown(1), (QStringList{"Супы", "Каши", "Ёрш"}));  // the direction kept, in Russian order
    const QStringList before = shown(1);
    Спр_ColumnClick(*w, 1);
    EXPECT_EQ(shown(1), before);
}

// The headers stay clickable after the list is filled and sorted: each mouse click on a caption
// reorders the rows and shows the arrow in the order they are in.
TEST_F(ListWindowTest, AMouseClickOnAHeaderSortsTheRowsAfterEveryFill) {
    rows = {{"Каши"}, {"Супы"}, {"Ёрш"}};
    frmSprav* w = open(0);
    // The click goes to a pixel position, so the header has to be laid out with real section
    // widths first.
    main->show();
    QHeaderView* header = w->Спр->header();
    const int name = 1;  // "Наименование"
    ASSERT_GT(header->sectionSize(name), 0);
    // Aims at the middle of the caption, because near a section's border Qt takes the mouse for
    // resizing the column.
    const auto clickCaption = [header, name] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(name) + header->sectionSize(name) / 2, header->height() / 2));
    };
    const auto shown = [w, name] {
        QStringList out;
        for (int r = 0; r < w->Спр->topLevelItemCount(); ++r) out << w->Спр->topLevelItem(r)->text(name);
        return out;
    };
    const QStringList ascending{"Ёрш", "Каши", "Супы"}, descending{"Супы", "Каши", "Ёрш"};
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        const QStringList before = shown();
        clickCaption();
        const QStringList after = shown();
        // The starting order is left open: rows already ascending turn descending, and other
        // orders turn ascending. Two clicks thus cover both directions.
        EXPECT_EQ(after, before == ascending ? descending : ascending);
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), name);
        EXPECT_EQ(header->sortIndicatorOrder(), after == ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}
