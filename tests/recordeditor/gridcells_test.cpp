/*
 * Checks how a value typed into a cell of the menu grid is written back to the lines of
 * menutr_point1 behind it. A GridCell names those lines by type of eaters, dish, meal or group,
 * product and menu, and its last number tells the grouping, 2 being by meals. Each test inserts
 * lines with line(), writes through one cell and reads them back with row(), including lines that
 * must stay as they were.
 */
#include "fixture.h"

#include "database/dishgroup.h"
#include "recordeditor/gridcells.h"

namespace {

using recordeditor::GridCell;

class GridCells : public test::EditorDb {
protected:
    GridCells() {
        // With koef 1000, kol * eaters / 1000 gives kolv: 100 for 30 eaters is 3.
        const long long unit = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000.0});
        product_ = insert("products", {"id_ed_izmer", "rule_okr"}, {unit, 3});
        // The meals 3 and 4 of the lines by meal.
        for (long long meal : {3, 4}) db().execute("INSERT OR IGNORE INTO eating (id, ename) VALUES (?1, ?2)", {meal, QString::number(meal)});
    }
    // A product of 0 stands for the fixture's own; dish 7 and menu 1 are fixed, so cells must name
    // them to match.
    long long line(long long type, long long meal, double kol, double kolv, double output, long long product = 0) {
        return insert("MENUTR_POINT1", {"id_product", "id_type_eating", "id_eating", "id_card", "kol", "kolv", "output", "IDM1"},
                      {product ? product : product_, type, meal, 7, kol, kolv, output, 1});
    }
    // The order is kol, kolv, output, which the tests index as 0, 1 and 2.
    QVariantList row(long long id) {
        dao::RecordsetPtr rs = db().openRecordset("SELECT kol, kolv, output FROM menutr_point1 WHERE IDMP1 = ?1", {id});
        return {rs->value(0).toDouble(), rs->value(1).toDouble(), rs->value(2).toDouble()};
    }
    long long product_ = 0;
};

// An output going from 100 to 150 gives the ratio 1.5, so 20 becomes 30 and 0.4 becomes 0.6. The
// line of type 2 is outside the cell.
TEST_F(GridCells, DishOutputScalesEachLineByItsOwnRatio) {
    const long long a = line(1, 0, 20, 0.4, 100);
    const long long zero = line(1, 0, 5, 0.1, 0);
    const long long other = line(2, 0, 20, 0.4, 100);
    recordeditor::writeDishOutput(db(), GridCell{1, 7, 0, 0, 1, 1}, 150);
    EXPECT_DOUBLE_EQ(row(a)[0].toDouble(), 30.0);
    EXPECT_NEAR(row(a)[1].toDouble(), 0.6, 1e-9);
    EXPECT_EQ(row(a)[2].toDouble(), 150.0);
    EXPECT_EQ(row(zero), (QVariantList{5.0, 0.1, 150.0}));  // a stored output of 0 keeps its quantities
    EXPECT_EQ(row(other)[2].toDouble(), 100.0);
}

TEST_F(GridCells, ProductQuantityForOneTypeFiltersByDishAndMealOnlyWhenByMeals) {
    const long long meal3 = line(1, 3, 150, 3, 200);
    const long long meal4 = line(1, 4, 150, 3, 200);
    recordeditor::writeProductQuantity(db(), GridCell{1, 7, 4, product_, 1, 2}, 200, 4);
    EXPECT_EQ(row(meal3)[0].toDouble(), 150.0);
    EXPECT_EQ(row(meal4), (QVariantList{200.0, 4.0, 200.0}));
    // A line of no known meal is the cell of the group of its own.
    const long long none = line(1, 0, 150, 3, 200);
    recordeditor::writeProductQuantity(db(), GridCell{1, 7, database::kNoGroupId, product_, 1, 2}, 50, 1);
    EXPECT_EQ(row(none), (QVariantList{50.0, 1.0, 200.0}));
    EXPECT_EQ(row(meal3)[0].toDouble(), 150.0);
    // By categories the lines carry no meal worth filtering: the dish finds the first line.
    recordeditor::writeProductQuantity(db(), GridCell{1, 7, 9, product_, 1, 1}, 100, 2);
    EXPECT_EQ(row(meal3)[0].toDouble(), 100.0);
}

TEST_F(GridCells, TotalForAllTypesIsSpreadByShares) {
    const long long a = line(1, 0, 100, 3, 200);  // 30 eaters
    const long long b = line(2, 0, 50, 1, 200);   // 20 eaters
    const GridCell cell{0, 7, 0, product_, 1, 1};
    const std::vector<double> shares = recordeditor::productCellShares(db(), cell);
    // The kolv of 3 and 1 out of 4 give 75 and 25 percent.
    EXPECT_EQ(shares, (std::vector<double>{75, 25}));
    // The total 8 splits into 6 and 2. Each kol then follows from the line's own eaters: 6 * 1000
    // / 30 = 200 and 2 * 1000 / 20 = 100.
    recordeditor::spreadProductTotal(db(), cell, 8, shares);
    EXPECT_EQ(row(a)[1].toDouble(), 6.0);
    EXPECT_EQ(row(a)[0].toDouble(), 200.0);
    EXPECT_EQ(row(b)[1].toDouble(), 2.0);
    EXPECT_EQ(row(b)[0].toDouble(), 100.0);
}

TEST_F(GridCells, ConditionAddsTheMealOnlyWhenGroupedByMeals) {
    EXPECT_FALSE(recordeditor::productCellCondition(GridCell{1, 7, 3, 5, 1, 1}).sql.contains("id_eating"));
    EXPECT_TRUE(recordeditor::productCellCondition(GridCell{1, 7, 3, 5, 1, 2}).sql.contains("id_eating"));
    // Type 0 means all types and the meal is 0 too, yet the condition is there: the grouping alone
    // decides.
    EXPECT_TRUE(recordeditor::productCellCondition(GridCell{0, 7, 0, 5, 1, 2}).sql.contains("id_eating"));
}

}  // namespace
