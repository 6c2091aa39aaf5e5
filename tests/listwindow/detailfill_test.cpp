/*
 * Checks that the detail list Спр2 follows the row selected in the master list Спр. The tests put
 * rows into the database, open a list by its code, select a row and compare the text of whole
 * columns. Selecting a row refills the details and moves the highlight, while a click on a detail
 * header changes the sort order that later fills keep. Data changed while a window is open shows
 * up only after another selection, ref() or a direct FillDetailList.
 */
#include "listwindow/detaillist.h"

#include "listwindow/detailevents.h"
#include "platform/ui/status.h"
#include "shell/shellfixture.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

namespace {

using namespace listwindow;

class DetailFillTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        // Installed before a list is opened, so that the windows opened by the tests have their
        // detail list at work.
        InstallDetailList();
        test::fillReferenceBooks(db());
        test::messages().clear();
    }
    void exec(const char* sql) { db().execute(QString::fromUtf8(sql)); }
    static QStringList column(const QTreeWidget* list, int c) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
        return out;
    }
    // The highlight is bold and pure red together; a row with just one of the two does not count
    // as marked.
    static bool marked(const QTreeWidgetItem* row, int c) {
        return row->font(c).bold() && row->foreground(c).color() == QColor(255, 0, 0);
    }
    // Changing the current item is what starts the fill, so selecting the row that is already
    // current would not refill the details.
    void select(frmSprav* w, int row) { w->Спр->setCurrentItem(w->Спр->topLevelItem(row)); }
    // Products 1 (Морковь), 2 (Яблоки) and 3 (Брюква) of group 1, with substitutes.
    void substitutes() {
        // Fixed ids let the substitute rows below name their products directly.
        exec("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES (2, 'Яблоки', 1, 1), (3, 'Брюква', 1, 1)");
        exec("INSERT INTO \"replace\" (id, id_product, id_product_replace, pr_weight, repl_weight) VALUES "
             "(1, 1, 2, 100, 120), (2, 1, 3, 50, 90), (3, 2, 1, 10, 20), (4, 2, 3, 30, 40)");
    }
};

// Carrot has turnip and apples as substitutes, apples have carrot and turnip. After the descending
// sort chosen on the first, the second must also come in descending order.
TEST_F(DetailFillTest, TheSelectedRowIsMarkedAndTheUsersSortSurvivesReselection) {
    substitutes();
    frmSprav* w = open(shell::ListCodeReplace);
    ASSERT_EQ(column(w->Спр, 1), (QStringList{"Брюква", "Морковь", "Яблоки"}));
    select(w, 1);
    EXPECT_EQ(column(w->Спр2, 1), (QStringList{"Брюква", "Яблоки"}));
    EXPECT_TRUE(marked(w->Спр->topLevelItem(1), 1));
    for (int row : {0, 2}) {
        EXPECT_FALSE(w->Спр->topLevelItem(row)->font(1).bold());
        EXPECT_EQ(w->Спр->topLevelItem(row)->foreground(1).color(), QColor(0, 0, 0));
    }
    // The sort column starts at 2: the first click on it sorts descending.
    Спр2_ColumnClick(*w, 2);
    EXPECT_EQ(column(w->Спр2, 1), (QStringList{"Яблоки", "Брюква"}));
    select(w, 2);
    EXPECT_EQ(column(w->Спр2, 1), (QStringList{"Морковь", "Брюква"}));
    EXPECT_TRUE(marked(w->Спр->topLevelItem(2), 1));
    EXPECT_FALSE(w->Спр->topLevelItem(1)->font(1).bold());
    // The row keeps its kind and ids for the record commands.
    EXPECT_EQ(DetailIdsOf(w->Спр2->topLevelItem(0)).id, 3);
    // The first detail row is carrot as a substitute for apples: row 3 of the table, pointing at
    // product 1.
    EXPECT_EQ(DetailIdsOf(w->Спр2->topLevelItem(0)).itemId, 1);
}

TEST_F(DetailFillTest, BatchesSortByColumnAndDirection) {
    exec("INSERT INTO storage (id, id_product, quantity, id_receipt, cost, id_ed_izmer, IDSS, status, date_realization) VALUES "
         "(2, 1, 5, 1, 20, 1, 1, 0, '2024-03-09'), (3, 1, 7, 1, 25, 1, 1, 0, '2024-02-10')");
    exec("UPDATE storage SET date_realization = '2024-04-01' WHERE id = 1");
    frmSprav* w = open(shell::ListCodeStorage);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 1);
    select(w, 0);
    ASSERT_EQ(w->Спр2->topLevelItemCount(), 3);
    EXPECT_FALSE(w->Спр->topLevelItem(0)->font(1).bold());  // the balances get no highlight
    // Column numbers in clicks start at 1 and those in text() at 0, so click 4 sorts text column
    // 3. The order 5, 7, 10 is numeric; as text, 10 would come first.
    Спр2_ColumnClick(*w, 4);  // Количество
    EXPECT_EQ(column(w->Спр2, 3), (QStringList{"5", "7", "10"}));
    Спр2_ColumnClick(*w, 4);
    EXPECT_EQ(column(w->Спр2, 3), (QStringList{"10", "7", "5"}));
    // A click on another column keeps the current direction, and only a second click on the same
    // one reverses it.
    Спр2_ColumnClick(*w, 5);  // Остаток, in the direction current
    EXPECT_EQ(column(w->Спр2, 4), (QStringList{"10", "7", "5"}));
    Спр2_ColumnClick(*w, 8);  // Реализовать до: by date, not by text
    // Descending by text would put 10.02.2024 first and 01.04.2024 last, the reverse of the order
    // by date.
    EXPECT_EQ(column(w->Спр2, 7), (QStringList{"01.04.2024", "09.03.2024", "10.02.2024"}));
    Спр2_ColumnClick(*w, 8);
    EXPECT_EQ(column(w->Спр2, 7), (QStringList{"10.02.2024", "09.03.2024", "01.04.2024"}));
    // A click on the first column does nothing.
    Спр2_ColumnClick(*w, 1);
    EXPECT_EQ(w->layout().DetailColumnNo, 8);
}

TEST_F(DetailFillTest, RecipesAreNeverSortedAndAnEmptyProductsBookClosesTheWindow) {
    exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isCard) VALUES (2, 1, 1, 90, 80, 0, 0)");
    frmSprav* w = open(shell::ListCodeRecipes);
    select(w, 0);
    ASSERT_EQ(column(w->Спр2, 3), (QStringList{"50", "90"}));
    Спр2_ColumnClick(*w, 4);
    EXPECT_EQ(column(w->Спр2, 3), (QStringList{"50", "90"}));
    // The window remembers the card whose recipe lines are shown, here card 1.
    EXPECT_EQ(w->RecipeDocumentId, 1);
    EXPECT_TRUE(marked(w->Спр->topLevelItem(0), 3));

    exec("DELETE FROM products");
    test::messages().clear();
    w->ref();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), kFillProductsFirstText);
    EXPECT_TRUE(shell::isLoadedWindow(w));  // not inside the fill
    // The window is closed from the event loop, after the fill has returned. Pending events have
    // to run first and deferred deletions after them before the window is really gone.
    QApplication::processEvents();
    shelltest::flushDeletes();
    EXPECT_FALSE(shell::isLoadedWindow(w));
}

TEST_F(DetailFillTest, AnEmptyMasterListOrAKeylessRowFillsNothing) {
    substitutes();
    frmSprav* w = open(shell::ListCodeReplace);
    select(w, 1);
    ASSERT_GT(w->Спр2->topLevelItemCount(), 0);
    // The key sits in the column after the captions. Blanking it does not change the selection, so
    // the fill is called by hand.
    w->Спр->currentItem()->setText(ArrayUpper(w->layout().MasterCaptions), QString());
    FillDetailList(*w);
    EXPECT_EQ(w->Спр2->topLevelItemCount(), 0);
    EXPECT_TRUE(marked(w->Спр->topLevelItem(1), 1));  // the highlight stays as it was
    // With the list cleared there is no current row at all, and the fill has to cope with that
    // too.
    w->Спр->clear();
    FillDetailList(*w);
    EXPECT_EQ(w->Спр2->topLevelItemCount(), 0);
}

TEST_F(DetailFillTest, NormGroupRowsKeepTheirLook) {
    exec("INSERT INTO eating (id, ename) VALUES (2, 'Завтрак')");
    exec("INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES (5, 1, 40, 1, 'Овощи')");
    exec("INSERT INTO norms_point (idnp, id_norms, id_eating, kol) VALUES (1, 5, 1, 30), (2, 5, 2, 10)");
    frmSprav* w = open(shell::ListCodeNorms);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);  // the norm and its group's closing row
    select(w, 0);
    // Lunch comes before breakfast, so the meals are not sorted by name.
    EXPECT_EQ(column(w->Спр2, 1), (QStringList{"Обед", "Завтрак"}));
    QTreeWidgetItem* group = w->Спр->topLevelItem(1);
    // Taken before the row is selected, to compare with its colour afterwards. The closing row has
    // its own look, which the highlight must not paint over.
    const QBrush groupColour = group->foreground(1);
    select(w, 1);
    EXPECT_EQ(w->Спр2->topLevelItemCount(), 0);
    EXPECT_FALSE(w->Спр->topLevelItem(0)->font(1).bold());  // the other rows lose the highlight
    EXPECT_TRUE(group->font(1).bold());
    EXPECT_EQ(group->foreground(1), groupColour);
}

TEST_F(DetailFillTest, ThePlanMenuShowsTheDayViewWithGalkaOnAndThePlainListOff) {
    exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (2, 'Сад', 'Д.С', -1, 1), (3, 'Гости', 'Г', 0, 1)");
    exec("INSERT INTO days (id, dname, id_type_menu) VALUES (2, 'День 2', 1)");
    // galka at -1 switches on the day view, which has a column for each eater type on allowance.
    exec("UPDATE INF SET galka = -1");
    frmSprav* w = open(shell::ListCodePlanMenu);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
    select(w, 0);
    EXPECT_EQ(w->Спр2->headerItem()->text(1), "Категория блюда");
    EXPECT_EQ(w->Спр2->headerItem()->text(4), "Я");
    // The dot in the short name Д.С becomes an underscore in the heading.
    EXPECT_EQ(w->Спр2->headerItem()->text(5), "Д_С");
    EXPECT_EQ(w->Спр2->columnCount(), 8);
    EXPECT_EQ(column(w->Спр2, 4), (QStringList{"200"}));
    EXPECT_EQ(column(w->Спр2, 7), (QStringList{"1"}));  // the plan-menu row
    EXPECT_TRUE(marked(w->Спр->topLevelItem(0), 1));

    exec("UPDATE INF SET galka = 0");
    // The setting is read when the details are filled, so the selection has to leave the row and
    // return to it before the plain list appears.
    select(w, 1);
    select(w, 0);
    EXPECT_EQ(w->Спр2->columnCount(), 6);
    EXPECT_EQ(w->Спр2->headerItem()->text(1), "Категория блюда");
    EXPECT_EQ(column(w->Спр2, 2), (QStringList{"Суп овощной"}));
    EXPECT_EQ(column(w->Спр2, 3), (QStringList{"7"}));
    EXPECT_TRUE(marked(w->Спр->topLevelItem(0), 1));
    EXPECT_FALSE(w->Спр->topLevelItem(1)->font(1).bold());
}

// A day whose dishes cannot be read says what failed and shows none: the dishes of the day shown
// before do not stay under it.
TEST_F(DetailFillTest, ADayViewThatCannotBeReadIsLeftEmpty) {
    exec("INSERT INTO days (id, dname, id_type_menu) VALUES (2, 'День 2', 1)");
    exec("UPDATE INF SET galka = -1");
    frmSprav* w = open(shell::ListCodePlanMenu);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
    select(w, 0);
    ASSERT_EQ(w->Спр2->topLevelItemCount(), 1);
    // Renamed while the first day's dish is on show, so a list left as it was would still have one
    // row.
    exec("ALTER TABLE plan_menu RENAME TO plan_menu_gone");
    test::messages().clear();
    select(w, 1);
    exec("ALTER TABLE plan_menu_gone RENAME TO plan_menu");
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(w->Спр2->topLevelItemCount(), 0);
}

TEST_F(DetailFillTest, ArrowKeysWriteTheStatusLineAndRightClicksPopUpTheActions) {
    substitutes();
    frmSprav* w = open(shell::ListCodeReplace);
    select(w, 1);
    w->Спр2->setCurrentItem(w->Спр2->topLevelItem(1));
    ui::setStatusText(QString());
    // The key event is sent straight to the list as a release, so it does not move the selection.
    // A letter leaves the status line alone, while an arrow key writes the current row, counted
    // from 1.
    QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(w->Спр2, &other);
    EXPECT_EQ(ui::statusText(), "");
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(w->Спр2, &up);
    EXPECT_TRUE(ui::statusText().startsWith("Строка: 2. Всего строк: 2."));

    EXPECT_TRUE(ShowContextMenu(*w, QPoint(10, 10)));
    // The menu is hidden before its window is closed, so that no popup stays open over the next
    // list.
    main->menuItem("mnuDeySpr")->menu()->hide();
    shell::closeChildWindow(w);
    frmSprav* dishes = open(shell::ListCodeDishes);
    // The dishes list has no such menu, and the return value says that nothing was shown.
    EXPECT_FALSE(ShowContextMenu(*dishes, QPoint(10, 10)));
}

}  // namespace
