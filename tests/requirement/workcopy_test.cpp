/*
 * Exercises the life of a menu-requirement's working copy against a test database: built from a
 * day menu, copied from a stored requirement, saved back and deleted. The fixture helpers write
 * dishes, eater counts and stored rows, the requirement calls turn them into rows, and the tests
 * read those rows back through SQL. Working copies live in tables whose names end in 1 (menutr1,
 * menutm1, menutr_point1), stored requirements in the same names without it. Dishes must be served
 * before a copy is made, since the copy takes its lines from the day menu. The clock, the message
 * log and the run state lie outside the fixture, so tests set or clear them before relying on
 * them.
 */
#include "requirement/workcopy.h"

#include "calc/common.h"
#include "requirement/editorgrid.h"
#include "shell/runstate.h"
#include "stockfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using stocktest::day;

namespace {

// A day menu of 1 March 2024 under a menu type, with helpers for dishes, eaters and stored
// menu-requirements.
class Requirement : public ::testing::Test {
protected:
    void SetUp() override {
        test::messages().clear();
        // Pins today to the month of the day menu, so results that depend on the date don't change
        // with the day the tests run.
        calc::setClock([] { return QDate(2024, 3, 15); });
        // The UPDATE below changes existing rows only; on an empty inf it would set nothing and
        // report no error, so a row is put in first.
        if (db().scalar(QStringLiteral("SELECT count(*) FROM inf")).toInt() == 0)
            db().execute(QStringLiteral("INSERT INTO inf (REF) VALUES (0)"));
        db().execute(QStringLiteral("UPDATE inf SET Sezonnost = 0, vestskl = -1"));
        db().execute(QStringLiteral("DELETE FROM sezon"));
        // Status 1 is the starting point for each test; those that need meals kept on the lines
        // switch the menu type to another status before making a copy.
        menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 1)"), {});
        // The number '5' is repeated on purpose by stored requirements and by another year's day
        // menu, so a lookup by number alone finds more than one.
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, sum, status, id_type_menu) VALUES (?1, '5', 40, 0, ?2)"),
                           {day(1), menuType});
        eaters = eaterType(QStringLiteral("Я"), -1);
        meal = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Обед')"), {});
    }
    // The clock is set outside the fixture object and would stay at 15 March for later tests if it
    // were not cleared here.
    void TearDown() override {
        calc::setClock({});
        test::messages().clear();
    }
    dao::Database& db() { return s.db(); }
    // The name goes into both ename and shname, because ?1 is used twice with one bound value.
    // Status -1 marks eaters on allowance and 0 those who are not.
    long long eaterType(const QString& name, int status) {
        return s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES (?1, ?1, ?2)"), {name, status});
    }
    // koef is the number of grams in one unit: 1000 for a kilogram, 0 for a unit that has no
    // weight. rule may be null, which leaves the product without a rounding rule; it is set by a
    // separate UPDATE once the product exists.
    long long product(const QString& name, const QVariant& rule, double koef) {
        const long long unit = s.unit(name + QStringLiteral(" ед."), koef);
        const long long p = s.product(name, unit);
        db().execute(QStringLiteral("UPDATE products SET rule_okr = ?1 WHERE id = ?2"), {rule, p});
        return p;
    }
    // A dish whose portion of 100 g holds grams of the product; output for the type of eaters.
    long long dish(long long productId, double grams, long long eaterTypeId, int output = 100) {
        // Card, recipe line and output row belong together: the recipe line holds the product per
        // 100 g of dish and the output row the portion size. With an output of 200 and 10 g in the
        // portion, brutto is 10 × 100 / 200 = 5.
        const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Блюдо')"), {});
        s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant) "
                                "VALUES (?1, ?2, ?3, ?3, 0, 0, 0)"),
                 {card, productId, grams * 100.0 / output});
        s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                 {card, eaterTypeId, output});
        return card;
    }
    // Puts the dish on the day menu for one type of eaters. Each call adds a menu line of its own,
    // even for a dish already served, and without a meal id_eating is stored as NULL.
    long long serve(long long card, long long eaterTypeId, int count, const QVariant& mealId = QVariant()) {
        const long long line = s.insert(
            QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
            {card, dayMenu, mealId});
        s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                 {line, eaterTypeId, count});
        return line;
    }
    // kol is the amount in one portion, kolv the amount for all eaters in the product's own unit;
    // the two are rounded separately.
    struct Line {
        double kol, kolv;
    };
    // Reads by ascending line id, so tests that look at lines by index can rely on the dish served
    // first coming first.
    std::vector<Line> linesOf(long long copyId) {
        std::vector<Line> out;
        for (dao::RecordsetPtr rs = db().openRecordset(
                 QStringLiteral("SELECT kol, kolv FROM menutr_point1 WHERE IDM1 = ?1 ORDER BY IDMP1"), {copyId});
             !rs->eof(); rs->moveNext())
            out.push_back({rs->value(0).toDouble(), rs->value(1).toDouble()});
        return out;
    }
    long long count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }

    // gtest builds a new fixture object for each test, so this database helper and the ids below
    // are set up anew each time and no id may be carried from one test to another.
    stocktest::StockDb s;
    long long menuType = 0, dayMenu = 0, eaters = 0, meal = 0;
};

TEST_F(Requirement, QuantitiesFollowTheRoundingRuleOfTheProduct) {
    // The grams of a portion give kol. Times the eaters and divided by koef they give kolv: 12.3 ×
    // 25 / 1000 = 0.3075, which rule 1 lifts to 1, while the portion's 12.3 becomes 13.
    struct Case {
        QVariant rule;
        double grams;
        int eaterCount;
        double koef;
        double kol, kolv;
    };
    const Case cases[] = {
        {1, 12.3, 25, 1000, 13, 1},            // 0,3075 kg rounded up to a whole
        {3, 0.4, 10, 1000, 0.4, 0.004},        // 0,004 is 0 at two decimals: the first non-zero rounding
        {0, 1.23456, 1, 1, 1.235, 1.235},      // no rule: three decimals
        {QVariant(), 1.23456, 1, 1, 1.235, 1.235},
        {-2, 1.23456, 1, 1, 1.235, 1.235},     // a negative rule: three decimals
    };
    for (const Case& c : cases) {
        // Leaves the case's own dish as the only one on the day menu; otherwise the second pass
        // would find two lines in its copy. Copies from earlier passes can stay, as lines are read
        // by copy id.
        db().execute(QStringLiteral("DELETE FROM day_menu_point"));
        const long long p = product(QStringLiteral("Крупа"), c.rule, c.koef);
        serve(dish(p, c.grams, eaters), eaters, c.eaterCount);
        const requirement::CopyInfo info = requirement::NewRequirementFromDayMenu(db(), dayMenu, 0);
        const std::vector<Line> lines = linesOf(info.workCopyId);
        // An ASSERT, not an EXPECT: it leaves the test before lines[0] is read from an empty
        // vector.
        ASSERT_EQ(lines.size(), 1u) << c.rule.toString().toStdString();
        EXPECT_DOUBLE_EQ(lines[0].kol, c.kol) << c.rule.toString().toStdString();
        EXPECT_DOUBLE_EQ(lines[0].kolv, c.kolv) << c.rule.toString().toStdString();
    }
}

TEST_F(Requirement, SeasonalLossAndAUnitWithoutGrams) {
    // SetUp switches seasonal losses off and empties sezon, so this test has to provide both the
    // flag and the periods.
    db().execute(QStringLiteral("UPDATE inf SET Sezonnost = -1"));
    const long long potato = product(QStringLiteral("Картофель"), 3, 1000);
    // The two periods cover May to June and February, so March falls in neither. The expected 80 /
    // 70 is (100 - 20) / (100 - 30): the amount grows by the ratio of what is left after each
    // loss, and 114.2857 becomes 114.29 at two decimals.
    db().execute(QStringLiteral("INSERT INTO sezon (id_product, mes_n, mes_o, proz) VALUES (?1, 5, 6, 20), (?1, 2, 2, 30)"), {potato});
    // With koef 0 the grams can't be turned into the unit. The line is still written, with its
    // portion of 5 and a total of 0, and one warning names the product.
    const long long salt = product(QStringLiteral("Соль"), 3, 0);
    serve(dish(potato, 100, eaters), eaters, 1);
    serve(dish(salt, 5, eaters), eaters, 10);
    const requirement::CopyInfo info = requirement::NewRequirementFromDayMenu(db(), dayMenu, 0);
    const std::vector<Line> lines = linesOf(info.workCopyId);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].kol, 114.29);  // 100 × 80 / 70
    EXPECT_DOUBLE_EQ(lines[1].kol, 5);
    EXPECT_DOUBLE_EQ(lines[1].kolv, 0);      // not the grams of one portion
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("Соль")));
    EXPECT_EQ(info.warnings.size(), 1);
}

TEST_F(Requirement, LinesOfEveryDishTypeAndMeal) {
    db().execute(QStringLiteral("UPDATE type_menu SET status = 2"));
    const long long off = eaterType(QStringLiteral("Гости"), 0);  // not on allowance
    const long long flour = product(QStringLiteral("Мука"), 3, 1000);
    const long long butter = product(QStringLiteral("Масло"), 3, 1000);
    const long long inner = dish(butter, 10, eaters);
    const long long outer = dish(flour, 50, eaters);
    s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 100)"), {outer, off});
    // isCard = -1 makes id_product hold the id of another card, so the outer dish takes 20 g of
    // the inner one and its butter with it.
    s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant) "
                            "VALUES (?1, ?2, 20, 20, 0, -1, 0)"),
             {outer, inner});
    const long long breakfast = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Завтрак')"), {});
    serve(outer, eaters, 10, meal);
    serve(outer, eaters, 12, breakfast);
    serve(outer, off, 2, meal);
    serve(outer, eaters, 0, meal);  // no eaters: no lines
    const requirement::CopyInfo info = requirement::NewRequirementFromDayMenu(db(), dayMenu, 0);
    EXPECT_EQ(info.dayMenuTypeStatus, 2);
    // Three servings have eaters, and each gives flour and the nested butter: 3 × 2 = 6 lines.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr_point1 WHERE IDM1 = ?1"), {info.workCopyId}), 6);
    // The butter is filed under the dish that was served, not under the inner card it came from.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr_point1 WHERE IDM1 = ?1 AND id_card <> ?2"), {info.workCopyId, outer}), 0);
    // The inner card has no output row for this type of eaters, yet its butter is counted for
    // them: the outer dish's output is enough.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr_point1 WHERE IDM1 = ?1 AND id_type_eating = ?2"), {info.workCopyId, off}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT id_eating) FROM menutr_point1 WHERE IDM1 = ?1"), {info.workCopyId}), 2);

    // Grouped by dish category, the meal is not kept.
    db().execute(QStringLiteral("UPDATE type_menu SET status = 1"));
    const requirement::CopyInfo byCategory = requirement::NewRequirementFromDayMenu(db(), dayMenu, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr_point1 WHERE IDM1 = ?1 AND id_eating IS NOT NULL"),
                    {byCategory.workCopyId}),
              0);
}

// 0,7 g of egg in 10 g of a nested card is 0,07 g a portion; for 100 eaters exactly 7 eggs, which
// the double carries as 7,000000000000001: that noise is no fraction to round up to an eighth egg.
TEST_F(Requirement, ANestedCardWhoseFiguresAreWholeStaysWhole) {
    const long long egg = product(QStringLiteral("Яйцо"), 1, 1);
    const long long inner = dish(egg, 0.7, eaters);
    // Written out by hand because dish() adds only a product line, while this card's single line
    // is another card.
    const long long outer = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Запеканка')"), {});
    s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant) "
                            "VALUES (?1, ?2, 10, 10, 0, -1, 0)"),
             {outer, inner});
    s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 100)"), {outer, eaters});
    serve(outer, eaters, 100);
    const requirement::CopyInfo info = requirement::NewRequirementFromDayMenu(db(), dayMenu, 0);
    const std::vector<Line> lines = linesOf(info.workCopyId);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].kol, 1);  // 0,07 of an egg a portion is a whole one
    // The total comes from the unrounded portion: 0.07 × 100 = 7. Taken from the rounded kol it
    // would be 1 × 100 = 100 eggs.
    EXPECT_DOUBLE_EQ(lines[0].kolv, 7);
}

// Status 1 groups by dish category; any other status, 0 included, by meal: the working copy, the
// stored lines and the editor's grid all read it the same way.
TEST_F(Requirement, EveryReaderOfTheMenuTypeGivesOneAnswerPerStatus) {
    const long long flour = product(QStringLiteral("Мука"), 3, 1000);
    const long long card = dish(flour, 50, eaters);
    const long long category = s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Выпечка')"), {});
    db().execute(QStringLiteral("UPDATE card_recipes SET id_type_meal = ?1 WHERE id = ?2"), {category, card});
    serve(card, eaters, 10, meal);
    // The same served dish is read under each status. Every pass makes a new working copy and
    // saves it, and the counts are tied to the ids of that pass, so earlier rows don't disturb
    // them.
    for (const int status : {0, 1, 2}) {
        SCOPED_TRACE(status);
        const bool byMeal = status != 1;
        db().execute(QStringLiteral("UPDATE type_menu SET status = ?1"), {status});
        const requirement::CopyInfo info = requirement::NewRequirementFromDayMenu(db(), dayMenu, 0);
        // arg() fills only %1 and %2, the table and its key column, which SQL can't bind; ?1 and
        // ?2 stay in the text for the bound values.
        const QString withMeal = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?1 AND id_eating = ?2");
        EXPECT_EQ(count(withMeal.arg("menutr_point1", "IDM1"), {info.workCopyId, meal}), byMeal ? 1 : 0);
        requirement::SaveArgs save;
        save.dayMenuId = dayMenu;
        save.workCopyId = info.workCopyId;
        requirement::SaveRequirement(db(), save);
        // SaveRequirement writes the id of the stored requirement back into its argument, and this
        // count relies on that.
        EXPECT_EQ(count(withMeal.arg("menutr_point", "IDM"), {save.requirementId, meal}), byMeal ? 1 : 0);
        requirement::GridRequest grid;
        grid.copyId = info.workCopyId;
        grid.dayMenuTypeStatus = info.dayMenuTypeStatus;
        const requirement::GridModel model = requirement::BuildGrid(db(), grid);
        EXPECT_EQ(model.byCategory, !byMeal);
        // The dish has one column of its own under either grouping.
        EXPECT_EQ(std::count(model.columnDishIds.begin(), model.columnDishIds.end(), card), 1);
    }
}

TEST_F(Requirement, BalancesLeaveOutTheExpenseOfTheApprovedRequirementOfThisDayMenu) {
    const long long kg = s.unit(QStringLiteral("кг"), 1000);
    const long long flour = s.product(QStringLiteral("Мука"), kg);
    const long long store = s.store(QStringLiteral("Склад"));
    // The batch starts at 2. The day menu's own expense of 0.3 is left out and the other 0.2 is
    // taken off, so 1.8 remains; counting both would give 1.5, and leaving out the wrong one 1.7.
    const long long batch = s.batch(flour, kg, 2, s.receipt(day(1, 2), true), store, day(1, 6), 1);
    serve(dish(flour, 100, eaters), eaters, 1);
    const long long own = s.expenseDoc(day(1), true);
    s.expenseLine(own, batch, 0.3);
    const long long other = s.expenseDoc(day(1), true);
    s.expenseLine(other, batch, 0.2);
    // Last year's approved requirement with the same day-menu number does not count.
    const long long lastYearMenu = s.insert(
        QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu) VALUES ('2023-03-01', '5', -1, ?1)"), {menuType});
    // Shares number and approved status with the row added next and has the lower id, so only the
    // link through menutm to the day menu tells the two apart.
    const long long lastYear = s.insert(QStringLiteral("INSERT INTO menutr (status, id_ex, nom_m) VALUES (-1, ?1, '5')"), {other});
    s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu) VALUES (?1, ?2)"), {lastYear, lastYearMenu});
    const long long approved = s.insert(QStringLiteral("INSERT INTO menutr (status, id_ex, nom_m) VALUES (-1, ?1, '5')"), {own});
    s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu) VALUES (?1, ?2)"), {approved, dayMenu});

    const requirement::CopyInfo info = requirement::NewRequirementFromDayMenu(db(), dayMenu, 0);
    EXPECT_EQ(info.expenseToExclude, own);
    EXPECT_DOUBLE_EQ(s.numberOf(QStringLiteral("SELECT ost FROM menutr_point1 WHERE IDM1 = ?1"), {info.workCopyId}), 1.8);
}

class Copies : public Requirement {
protected:
    // A stored, unapproved requirement with two lines that differ only in the meal, which is NULL
    // on the second. The amounts have more decimals than the rounding rules tested above leave, so
    // a copy that rounded again would show. Its date differs from the day menu's, which shows
    // whose date a copy takes.
    long long storedRequirement(const QVariant& storeId) {
        const long long idm = s.insert(
            QStringLiteral("INSERT INTO menutr (date, status, id_ex, nom_m, STOIM) VALUES ('2024-02-01', 0, 0, '5', 12.5)"), {});
        s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, ?3)"), {idm, dayMenu, storeId});
        for (int i = 0; i < 2; ++i)
            s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output) "
                                    "VALUES (?1, 7, ?2, ?3, 9, 12.345, 0.1234567, 150)"),
                     {idm, eaters, i == 0 ? QVariant(meal) : QVariant()});
        return idm;
    }
};

TEST_F(Copies, CopyReproducesTheStoredLinesUnderItsOwnCounter) {
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT nk FROM menutr1 WHERE IDM1 = ?1"),
                         {requirement::NewRequirementFromDayMenu(db(), dayMenu, 0).workCopyId}),
              1);
    db().execute(QStringLiteral("DELETE FROM menutr1"));
    // The next counter is the highest plus one, 4. Counting rows would give 3, and filling the gap
    // 2.
    db().execute(QStringLiteral("INSERT INTO menutr1 (nk) VALUES (1), (3)"));
    const long long idm = storedRequirement(QVariant());
    const requirement::CopyInfo first = requirement::CopyRequirementToWork(db(), dayMenu, idm, 0);
    const requirement::CopyInfo second = requirement::CopyRequirementToWork(db(), dayMenu, idm, 0);
    EXPECT_NE(first.workCopyId, second.workCopyId);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT nk FROM menutr1 WHERE IDM1 = ?1"), {first.workCopyId}), 4);
    // A requirement stored without a store gets 0 in the copy, not NULL.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT IDSkl FROM menutm1 WHERE IDM1 = ?1"), {first.workCopyId}), 0);
    EXPECT_EQ(dao::toDate(db().scalar(QStringLiteral("SELECT date FROM menutr1 WHERE IDM1 = ?1"), {first.workCopyId})), day(1));
    // SQLite's IS treats two NULLs as equal; with = the line without a meal would not match and
    // the count would be 1. The amounts are compared exactly, so both lines must be copied
    // unrounded.
    const QString stored = QStringLiteral("SELECT count(*) FROM menutr_point AS p JOIN menutr_point1 AS w ON w.id_product = p.id_product "
                                          "AND w.id_type_eating = p.id_type_eating AND w.id_eating IS p.id_eating AND w.id_card = p.id_card "
                                          "AND w.kol = p.kol AND w.kolv = p.kolv AND w.output = p.output WHERE w.IDM1 = ?1");
    EXPECT_EQ(count(stored, {first.workCopyId}), 2);

    // Deleting goes by copy id through all three working tables; the second copy, made from the
    // same requirement, must keep its rows in each.
    requirement::DeleteRequirementCopy(db(), first.workCopyId);
    for (const char* table : {"menutr1", "menutm1", "menutr_point1"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE IDM1 = ?1").arg(QLatin1String(table)), {first.workCopyId}), 0);
        EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM %1 WHERE IDM1 = ?1").arg(QLatin1String(table)), {second.workCopyId}), 0);
    }
}

class Saving : public Copies {
protected:
    // A requirementId of 0 asks for a new stored requirement, any other id for an edit of that
    // one. The cost of 99 differs from the stored 12.5, so a written header can be told from an
    // untouched one.
    requirement::SaveArgs argsFor(long long copyId, long long requirementId) {
        requirement::SaveArgs a;
        a.dayMenuId = dayMenu;
        a.workCopyId = copyId;
        a.requirementId = requirementId;
        a.cost = 99;
        return a;
    }
    // Table and key column go in as text because SQL binds values only; the id is bound.
    QVariant statusOf(const QString& table, const QString& key, long long id) {
        return db().scalar(QStringLiteral("SELECT status FROM %1 WHERE %2 = ?1").arg(table, key), {id});
    }
};

TEST_F(Saving, FirstSaveCreatesTheRowsAndTheSecondEditsThem) {
    const long long idm = storedRequirement(QVariant());
    const long long copy = requirement::CopyRequirementToWork(db(), dayMenu, idm, 0).workCopyId;
    // The working copy is all that is left: the save makes a new stored requirement of it.
    db().execute(QStringLiteral("DELETE FROM menutr"));
    db().execute(QStringLiteral("DELETE FROM menutm"));
    db().execute(QStringLiteral("DELETE FROM menutr_point"));
    requirement::SaveArgs a = argsFor(copy, 0);
    // A negative store id is stored as 0.
    a.storeId = -1;
    // Cleared first, so that the true read below can only come from the save.
    shell::runState().MenuReqChanged = false;
    requirement::SaveRequirement(db(), a);
    EXPECT_GT(a.requirementId, 0);
    EXPECT_TRUE(shell::runState().MenuReqChanged);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr")), 1);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT IDSkl FROM menutm WHERE IDM = ?1"), {a.requirementId}), 0);
    // Two working lines with one key are both kept.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr_point WHERE IDM = ?1"), {a.requirementId}), 2);
    const long long first = a.requirementId;
    a.cost = 120;
    // The same arguments now carry the id the first save wrote back, so this call edits. The
    // stored lines are replaced, not added to: there are still 2, not 4.
    requirement::SaveRequirement(db(), a);
    EXPECT_EQ(a.requirementId, first);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr")), 1);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT STOIM FROM menutr")), 120);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr_point")), 2);
}

TEST_F(Saving, ApprovalWithdrawsTheOthersAndTheDayMenuFollows) {
    const long long a = storedRequirement(0), b = storedRequirement(0), c = storedRequirement(0);
    // Each rival requirement gets an executed expense of its own, to show that approving another
    // one withdraws the expense together with the requirement.
    const long long expB = s.expenseDoc(day(1), true), expC = s.expenseDoc(day(1), true);
    db().execute(QStringLiteral("UPDATE menutr SET status = -1, id_ex = ?1 WHERE IDM = ?2"), {expB, b});
    db().execute(QStringLiteral("UPDATE menutr SET status = -1, id_ex = ?1 WHERE IDM = ?2"), {expC, c});

    // Keeping statuses writes none.
    requirement::SaveArgs keep = argsFor(requirement::CopyRequirementToWork(db(), dayMenu, a, 0).workCopyId, a);
    keep.approved = true;
    keep.updateDayMenu = true;
    // This flag outranks approved and updateDayMenu: both are set here, yet neither the
    // requirements nor the day menu change status.
    keep.keepStatuses = true;
    requirement::SaveRequirement(db(), keep);
    EXPECT_EQ(statusOf(QStringLiteral("menutr"), QStringLiteral("IDM"), b).toInt(), -1);
    EXPECT_EQ(statusOf(QStringLiteral("day_menu"), QStringLiteral("id"), dayMenu).toInt(), 0);

    // Uses the same working copy again: a save leaves it in place, so it can be saved repeatedly.
    requirement::SaveArgs approve = keep;
    approve.keepStatuses = false;
    requirement::SaveRequirement(db(), approve);
    for (long long other : {b, c}) EXPECT_EQ(statusOf(QStringLiteral("menutr"), QStringLiteral("IDM"), other).toInt(), 0);
    for (long long exp : {expB, expC}) EXPECT_EQ(statusOf(QStringLiteral("expence_docum"), QStringLiteral("id"), exp).toInt(), 0);
    EXPECT_EQ(statusOf(QStringLiteral("menutr"), QStringLiteral("IDM"), a).toInt(), -1);
    EXPECT_EQ(statusOf(QStringLiteral("day_menu"), QStringLiteral("id"), dayMenu).toInt(), -1);

    // One other approved requirement with an executed expense keeps the day menu approved.
    db().execute(QStringLiteral("UPDATE menutr SET status = -1 WHERE IDM = ?1"), {b});
    // The approval above set both the requirement and its expense to 0, so both must be put back
    // before b counts again.
    db().execute(QStringLiteral("UPDATE expence_docum SET status = -1 WHERE id = ?1"), {expB});
    requirement::SaveArgs withdraw = approve;
    withdraw.approved = false;
    requirement::SaveRequirement(db(), withdraw);
    EXPECT_EQ(statusOf(QStringLiteral("menutr"), QStringLiteral("IDM"), a).toInt(), 0);
    EXPECT_EQ(statusOf(QStringLiteral("day_menu"), QStringLiteral("id"), dayMenu).toInt(), -1);
}

TEST_F(Saving, FailedLineWriteChangesNothing) {
    const long long idm = storedRequirement(2);
    const long long copy = requirement::CopyRequirementToWork(db(), dayMenu, idm, 0).workCopyId;
    // Created after storedRequirement, which inserts into this table itself. Filling the working
    // copy writes to menutr_point1 and would not fire the trigger; only the save runs into it.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON menutr_point BEGIN SELECT RAISE(ABORT, 'нет'); END"));
    requirement::SaveArgs a = argsFor(copy, idm);
    a.approved = true;
    a.updateDayMenu = true;
    EXPECT_THROW(requirement::SaveRequirement(db(), a), dao::DaoError);
    // Header, statuses and lines must be written as one unit: the cost is still 12.5 and not 99,
    // and the two old lines are back although the save replaces them.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT STOIM FROM menutr WHERE IDM = ?1"), {idm}), 12.5);
    EXPECT_EQ(statusOf(QStringLiteral("menutr"), QStringLiteral("IDM"), idm).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM menutr_point WHERE IDM = ?1"), {idm}), 2);
    EXPECT_EQ(statusOf(QStringLiteral("day_menu"), QStringLiteral("id"), dayMenu).toInt(), 0);
}

}  // namespace
