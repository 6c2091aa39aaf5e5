/*
 * Checks how stored records become the rows of the master list, first without a window and then in
 * an open one. RefreshTest runs the loading chain through load() and compares cells, among them
 * group totals, vitamin columns and the days of a menu. RefreshWindowTest opens the list window
 * and puts a recorder in place of the service that fills the detail list, so a test can see for
 * which record it was called. The recorder lives in the shared Services(), so it has to be set
 * after the main window is opened.
 */
#include "listwindow/refresh.h"

#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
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

class RefreshTest : public ::testing::Test {
protected:
    dao::Database& db() { return fresh.db(); }
    // The period is the whole of 2024 for every kind, so records dated in that year are found.
    // What the group means depends on the kind: an eating type for the norms, a meal type for the
    // cards.
    std::vector<MasterRow> load(int kind, long long group = 0) {
        const ListLayout layout = BuildListLayout(kind, ReadLayoutContext(kind));
        SourceInputs in;
        in.kind = kind;
        in.group = group;
        in.periodStart = QDate(2024, 1, 1);
        in.periodEnd = QDate(2024, 12, 31);
        return LoadMasterRows(db(), layout, PrepareRecordSource(db(), in, layout.RecordSource));
    }
    // Columns count from 1 here while cells count from 0. A row with too few cells gives an empty
    // text, so it shows as a difference in the comparison and does not stop the test.
    static QStringList column(const std::vector<MasterRow>& rows, int c) {
        QStringList out;
        for (const MasterRow& r : rows) out << r.cells.value(c - 1);
        return out;
    }
    test::FreshDatabase fresh;
};

TEST_F(RefreshTest, NormsShowEachGroupOnceAndCloseItWithItsNorm) {
    db().execute("DELETE FROM norms");
    db().execute("DELETE FROM products");
    db().execute("DELETE FROM type_eating");
    db().execute("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Ясли', 'Я', -1)");
    db().execute("INSERT INTO products (id, pname) VALUES (1, 'Гречка'), (2, 'Рис'), (3, 'Морковь')");
    // Two groups named alike with different norms, then a group of its own.
    db().execute("INSERT INTO norms (id, id_type_eating, id_product, gname, norm) VALUES "
                 "(1, 1, 1, 'Крупы', 40), (2, 1, 3, 'Крупы', 40), (3, 1, 2, 'Крупы', 30), (4, 1, 2, 'Овощи', 100)");
    const std::vector<MasterRow> rows = load(8, 1);
    const QString total = QString::fromUtf8(kNormGroupTotal);
    // A group ends when the name or the norm changes. The first two records share "Крупы" and 40,
    // so the name shows once and one total closes them. The third has the same name but 30, so it
    // starts anew. Four norms and three totals make seven rows.
    EXPECT_EQ(column(rows, 1), (QStringList{"Крупы", "", total, "Крупы", total, "Овощи", total}));
    EXPECT_EQ(column(rows, 2), (QStringList{"Гречка", "Морковь", "40", "Рис", "30", "Рис", "100"}));
    // The flag marks the closing row itself, at index 2, and not the last product of the group
    // before it.
    EXPECT_TRUE(rows[2].groupTotal);
    EXPECT_FALSE(rows[1].groupTotal);
}

TEST_F(RefreshTest, CardVitaminCellsShowTheContentAndLossOrZero) {
    db().execute("DELETE FROM vitamin");
    db().execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1), (2, 'Витамин A', 'A', -1)");
    db().execute("DELETE FROM card_recipes");
    db().execute("INSERT INTO type_culinary (id, cname) VALUES (50, 'Варка')");
    db().execute("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES (5, 'Суп', 3, 50, 1)");
    db().execute("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol, kolpr) VALUES (1, 5, 2.5, 60)");
    // The layout is read after the vitamins are stored, because its $ and # columns carry the
    // short names given above.
    const ListLayout layout = BuildListLayout(32, ReadLayoutContext(32));
    const std::vector<MasterRow> rows = load(32, 3);
    ASSERT_EQ(rows.size(), 1u);
    // The $ column shows kol and the # column kolpr, with a decimal comma. Vitamin A has no
    // card_vitamin row for this card, and both its cells show 0 where they might have been left
    // empty.
    EXPECT_EQ(rows[0].cells[layout.MasterFields.indexOf("$C") - 1], "2,5");
    EXPECT_EQ(rows[0].cells[layout.MasterFields.indexOf("#C") - 1], "60");
    EXPECT_EQ(rows[0].cells[layout.MasterFields.indexOf("$A") - 1], "0");
    EXPECT_EQ(rows[0].cells[layout.MasterFields.indexOf("#A") - 1], "0");
}

TEST_F(RefreshTest, DayMenusShowTheirPlannedDays) {
    db().execute("DELETE FROM type_menu");
    db().execute("DELETE FROM days");
    db().execute("DELETE FROM day_menu");
    db().execute("INSERT INTO type_menu (id, tname, status, sezon) VALUES (3, 'Основное', 1, 1)");
    db().execute("INSERT INTO days (id, dname, id_type_menu) VALUES (12, 'День 1', 3), (13, 'День 2', 3)");
    // The stored text is a row of "menu*day" entries parted by "/". NULL falls back to the name of
    // the record's own menu type, while an empty text shows nothing. An entry without "*" is left
    // out. An unknown menu leaves the name empty and an unknown day leaves empty brackets, so
    // "x*12/3*99" still shows both entries.
    struct Case {
        QVariant stored;
        const char* shown;
    } cases[] = {
        {QVariant(), "Основное (осенне-зимний)"},
        {"", ""},
        {"3*12/3*13", "Основное (осенне-зимний) (День 1) Основное (осенне-зимний) (День 2)"},
        {"3*12/без звездочки", "Основное (осенне-зимний) (День 1)"},
        {"x*12/3*99", " (День 1) Основное (осенне-зимний) ()"},
    };
    // The ids count up with the cases and the dates are all the same, so row i of the list can be
    // compared with case i.
    int id = 0;
    for (const Case& c : cases)
        db().execute("INSERT INTO day_menu (id, ddate, status, id_type_menu, idd_tm, sum) VALUES (?1, '2024-03-01', 0, 3, ?2, NULL)",
                     {++id, c.stored});
    const std::vector<MasterRow> rows = load(11);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].cells[1], QString::fromUtf8(cases[i].shown)) << i;
        EXPECT_EQ(rows[i].cells[4], "0");  // a sum without a value
        EXPECT_EQ(rows[i].cells[0], "Не выполнен расход");
    }
}

class RefreshWindowTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        // Set after openMainWindow(), which replaces all services and would remove it. The lambda
        // holds this fixture; TearDown resets the services before the fixture goes away.
        Services().FillDetailList = [this](frmSprav& w) {
            // The last column of the tree holds the record id as text. Calls made while no row is
            // current are not recorded.
            if (w.Спр->currentItem()) filledFor << w.Спр->currentItem()->text(w.Спр->columnCount() - 1);
        };
        fresh.db().execute("DELETE FROM product_group");
        fresh.db().execute("DELETE FROM products");
        fresh.db().execute("INSERT INTO product_group (id, pname) VALUES (1, 'Овощи')");
        fresh.db().execute("INSERT INTO products (id, pname, id_product_group) VALUES (1, 'Свёкла', 1), (2, 'Капуста', 1), (3, 'Морковь', 1)");
    }
    QStringList filledFor;
};

TEST_F(RefreshWindowTest, TheFirstRowIsSelectedAndTheDetailListFollowsTheRowReached) {
    frmSprav* w = open(14);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 3);
    EXPECT_EQ(w->Спр->topLevelItem(0)->text(1), "Капуста");  // sorted by name
    EXPECT_EQ(w->Спр->currentItem(), w->Спр->topLevelItem(0));
    ASSERT_FALSE(filledFor.isEmpty());
    // "2" is the id of "Капуста", not a row number. Only the last entry counts here, as opening
    // the window may fill the detail list more than once.
    EXPECT_EQ(filledFor.last(), "2");
    // Cleared so that the next check proves exactly one fill for one move. Sorted by name the
    // third row is "Свёкла", whose id is 1.
    filledFor.clear();
    w->Спр->setCurrentItem(w->Спр->topLevelItem(2));  // as the arrow keys move it
    EXPECT_EQ(filledFor, QStringList{"1"});
    w->ref();
    // The refresh starts again from the first row even though the third was current, and the
    // detail list goes back with it.
    EXPECT_EQ(w->Спр->currentItem(), w->Спр->topLevelItem(0));
    EXPECT_EQ(filledFor.last(), "2");
}

// A text of a million characters already in the file shows as its first characters and
// "…": the list lays out, measures and paints no more of it than of a short one.
TEST_F(RefreshWindowTest, AVeryLongStoredTextShowsCutBeforeTheListLaysItOut) {
    const QString address(1'000'000, u'д');
    fresh.db().execute("INSERT INTO supplier (sname, address) VALUES ('Ромашка', ?1)", {address});
    // Started before the window opens, so the limit covers loading, layout and painting together.
    test::ProcessorTimer clock;
    frmSprav* w = open(shell::ListCodeSuppliers);
    ASSERT_TRUE(w);
    w->show();
    // grab() paints the widget into a picture at once, so the cost of painting is measured without
    // waiting for the event loop.
    w->Спр->grab();  // painted once
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 1);
    const QString shown = w->Спр->topLevelItem(0)->text(4);
    EXPECT_EQ(shown.size(), shell::kMaxShownCellLength);
    // The ellipsis counts towards the limit, which leaves room for one character less of the
    // stored text.
    EXPECT_EQ(shown, address.left(shell::kMaxShownCellLength - 1) + QChar(0x2026));
    EXPECT_EQ(w->Спр->topLevelItem(0)->text(1), "Ромашка");
}

}  // namespace
