/*
 * These tests check how a day menu's product needs become expense lines drawn from stock batches.
 * The first two call AllocateNeeds on plain in-memory values. The Posting fixture then fills a
 * stock database with units, a product, eater categories and a working copy of a requirement, runs
 * postRequirement on it and reads the result back with SQL. Reposting builds on that fixture with
 * approved requirements and runs repostFrom over a span of days. Questions to the user are
 * answered from a queue in test::messages(), so answers have to be queued before the call that
 * asks.
 */
#include "requirement/posting.h"

#include "calc/common.h"
#include "platform/ui/status.h"
#include "stock/balance.h"
#include "stockfixture.h"
#include "shell/startupsettings.h"

#include <gtest/gtest.h>

using requirement::AllocateNeeds;
using requirement::BatchRest;
using requirement::Need;
using stocktest::day;

namespace {

TEST(Allocation, AShortfallLandsOnTheLastBatch) {
    // Масло in kilograms, a need of 450 g; T1 before T2 in spending order.
    struct Case {
        // Here t1 and t2 are batch rests in kilograms while need is in grams; the 1000 in each
        // BatchRest converts between them, so 450 is compared with the rests as 0.45.
        double t1, t2, need;
        double line1, line2;  // 0: no line
    };
    // In the first row 0.2 + 0.1 covers 0.3 of the 0.45, and the missing 0.15 is added to T2's
    // 0.1, giving 0.25. A shortage therefore still yields lines for the whole need.
    const Case cases[] = {
        {0.2, 0.1, 450, 0.2, 0.25},        // both taken whole, the rest onto T2's line
        {0.2, 0, 450, 0.2, 0.25},          // T2 empty: a new line on it
        {-0.05, 0.3, 200, 0, 0.2},         // an overdrawn batch is passed over
        {0.0000004, 0.3, 200, 0, 0.2},     // a rest under half a milligram counts as empty
        {0.5, 0.1, 300, 0.3, 0},           // the first batch covers it
    };
    for (const Case& c : cases) {
        // The batches are built anew for each case because AllocateNeeds lowers the rests in the
        // vector it is given.
        std::vector<BatchRest> batches{{1, 7, 1000, c.t1}, {2, 7, 1000, c.t2}};
        const auto lines = AllocateNeeds({{1, 7, QStringLiteral("Масло"), c.need}}, batches);
        double q1 = 0, q2 = 0;
        // Quantities are summed per batch, so this alone would not notice a batch split over two
        // lines; the line count below does.
        for (const auto& l : lines) (l.batchId == 1 ? q1 : q2) += l.quantity;
        EXPECT_NEAR(q1, c.line1, 1e-9) << c.t1 << " " << c.t2;
        EXPECT_NEAR(q2, c.line2, 1e-9) << c.t1 << " " << c.t2;
        // A skipped batch must give no line at all, not one with zero quantity: the overdrawn case
        // expects exactly one line.
        EXPECT_EQ(lines.size(), size_t((c.line1 > 0) + (c.line2 > 0)));
    }
    // A unit without grams cannot carry a line.
    std::vector<BatchRest> broken{{1, 7, 0, 1}};
    EXPECT_THROW(AllocateNeeds({{1, 7, QStringLiteral("Масло"), 10}}, broken), dao::DaoError);
    // Half a gram per unit posts exactly.
    std::vector<BatchRest> halves{{1, 7, 0.5, 10}};
    // The need is divided by the grams per unit: 2 g / 0.5 g = 4 units.
    EXPECT_NEAR(AllocateNeeds({{1, 7, QStringLiteral("Масло"), 2}}, halves).at(0).quantity, 4, 1e-9);
}

TEST(Allocation, RestsCarryFromOneCategoryToTheNext) {
    std::vector<BatchRest> batches{{1, 7, 1, 100}};
    // Category 1 takes 80 and leaves 20. Category 2 takes those 20, and the uncovered 30 goes onto
    // the same line, making 50. The excess is not subtracted from the batch, so its rest ends at 0
    // and not at -30.
    const auto lines = AllocateNeeds({{1, 7, {}, 80}, {2, 7, {}, 50}}, batches);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].quantity, 80);
    EXPECT_DOUBLE_EQ(lines[1].quantity, 50);
    EXPECT_DOUBLE_EQ(batches[0].rest, 0);  // the batch was taken whole; the excess rides on its line
}

class Posting : public ::testing::Test {
protected:
    // The order matters in places: the product needs its unit's id, and day menus made later need
    // the menu type and both categories.
    void SetUp() override {
        test::messages().clear();
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        calc::setClock([] { return QDate(2024, 3, 15); });
        // The UPDATE below changes nothing in an empty table, so a row is put in first if there is
        // none.
        if (db().scalar(QStringLiteral("SELECT count(*) FROM inf")).toInt() == 0)
            db().execute(QStringLiteral("INSERT INTO inf (REF) VALUES (0)"));
        db().execute(QStringLiteral("UPDATE inf SET vestskl = -1"));
        litre = s.unit(QStringLiteral("л"), 1000);
        ml = s.unit(QStringLiteral("мл"), 1);
        milk = s.product(QStringLiteral("Молоко"), litre);
        store = s.store(QStringLiteral("Склад"));
        menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 1)"), {});
        c1 = eaterType(QStringLiteral("Ясли"));
        c2 = eaterType(QStringLiteral("Сад"));
    }
    // The clock and the message queue live outside the fixture object, so they are reset here;
    // otherwise a fixed date or an unused answer would carry over into the next test.
    void TearDown() override {
        calc::setClock({});
        test::messages().clear();
    }
    dao::Database& db() { return s.db(); }
    // The single bound value fills both name columns, since ?1 appears twice in the statement.
    long long eaterType(const QString& name) {
        return s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES (?1, ?1, -1)"), {name});
    }
    // Builds the whole chain below a day menu: one recipe card, one point that uses it, and a
    // quantity of 10 for each of the two categories. Returns the id of the day_menu row.
    long long dayMenu(const QDate& date, const QString& number = QStringLiteral("1")) {
        const long long dm = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, sum, status, id_type_menu) VALUES (?1, ?2, 0, 0, ?3)"),
                                      {date, number, menuType});
        const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Каша')"), {});
        const long long point = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, dm});
        for (long long c : {c1, c2})
            s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 10)"), {point, c});
        return dm;
    }
    // A working copy of the day menu needing litres of milk per category; id_ex as given.
    long long workCopy(long long dm, const QDate& date, std::initializer_list<std::pair<long long, double>> needs,
                       const QVariant& idEx = -1) {
        const long long copy = s.insert(QStringLiteral("INSERT INTO menutr1 (date, date_m, nom_m, id_ex, status) VALUES (?1, ?1, '1', ?2, 0)"),
                                        {date, idEx});
        s.insert(QStringLiteral("INSERT INTO menutm1 (IDM1, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {copy, dm});
        for (const auto& [category, litres] : needs)
            s.insert(QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, kol, kolv, ost, IDM1) VALUES (?1, ?2, ?3, ?3, 100, ?4)"),
                     {milk, category, litres, copy});
        return copy;
    }
    // SQLite's total() gives 0 when no row matches, where sum() would give NULL, so a missing line
    // reads as 0.
    double lineOf(long long expense, long long category, long long batch) {
        return s.numberOf(QStringLiteral("SELECT total(quantity) FROM expense WHERE id_expence_docum = ?1 AND id_type_eating = ?2 AND id_storage = ?3"),
                          {expense, category, batch});
    }
    stocktest::StockDb s;
    long long litre = 0, ml = 0, milk = 0, store = 0, menuType = 0, c1 = 0, c2 = 0;
};

// At day 4 the usable rests in sell-by order are s2 with 1.0 l (1.5 less the 0.5 issued on day 2),
// s1 with 3 l and s3 with 2000 ml. The first category's 3.2 l takes 1.0 from s2 and 2.2 from s1;
// the second's 2.0 l takes the last 0.8 of s1 and 1.2 l, written as 1200 ml, from s3.
TEST_F(Posting, MilkGoesEarliestSellByFirstAcrossCategories) {
    const long long r1 = s.receipt(day(1), true);
    const long long s1 = s.batch(milk, litre, 3, r1, store, day(10), 80);
    const long long s2 = s.batch(milk, litre, 1.5, r1, store, day(5), 75);
    const long long s3 = s.batch(milk, ml, 2000, r1, store, day(12), 0.09);
    // This batch would come second by sell-by date, but its receipt is created with false, and the
    // expected lines take nothing from it.
    s.batch(milk, litre, 5, s.receipt(day(1), false), store, day(6), 70);
    s.expenseLine(s.expenseDoc(day(2), true), s2, 0.5);
    // An expense dated after the menu does not reduce what the posting may take: s1 still counts
    // as 3 l on day 4.
    const long long later = s.expenseDoc(day(6), true);
    s.expenseLine(later, s1, 1);
    const long long dm = dayMenu(day(4));
    const long long copy = workCopy(dm, day(4), {{c1, 3.2}, {c2, 2.0}});

    requirement::PostCtx ctx;
    ctx.dayMenuId = dm;
    ctx.workCopyId = copy;
    const auto result = requirement::postRequirement(db(), ctx);
    ASSERT_TRUE(result.posted);
    ASSERT_NE(result.expenseId, 0);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_NEAR(lineOf(result.expenseId, c1, s2), 1.0, 1e-6);
    EXPECT_NEAR(lineOf(result.expenseId, c1, s1), 2.2, 1e-6);
    EXPECT_NEAR(lineOf(result.expenseId, c2, s1), 0.8, 1e-6);
    EXPECT_NEAR(lineOf(result.expenseId, c2, s3), 1200, 1e-3);
    // Each line is priced in its batch's own unit: 1.0 × 75 + 2.2 × 80 + 0.8 × 80 + 1200 × 0.09 =
    // 75 + 176 + 64 + 108 = 423.
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT sum FROM expence_docum WHERE id = ?1"), {result.expenseId}), 423.00, 1e-9);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT id_ex FROM menutr1 WHERE IDM1 = ?1"), {copy}), result.expenseId);
    EXPECT_NE(result.requirementId, 0);
    EXPECT_EQ(dao::toDate(db().scalar(QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?1"), {result.expenseId})), day(4));

    // With status -1 the document's lines count in the balances. By day 6, s1 has received 3, lost
    // 2.2 + 0.8 to this posting and 1 to the later expense, which leaves -1: a posting may drive a
    // batch negative on a later day.
    db().execute(QStringLiteral("UPDATE expence_docum SET status = -1 WHERE id = ?1"), {result.expenseId});
    stock::BalanceQuery q;
    q.date = day(6);
    for (const auto& b : stock::batchBalances(db(), q))
        if (b.batchId == s1) {
            EXPECT_NEAR(b.balance, -1.0, 1e-6);
        }

    // Posting again refills the same document instead of adding a second one.
    db().execute(QStringLiteral("UPDATE menutr1 SET id_ex = ?1 WHERE IDM1 = ?2"), {result.expenseId, copy});
    // With the requirement's id in the context the second posting reuses its menutr row, so the
    // count stays at 1. The expense, set to -1 above, is back at status 0 afterwards.
    ctx.requirementId = result.requirementId;
    const auto again = requirement::postRequirement(db(), ctx);
    EXPECT_EQ(again.expenseId, result.expenseId);
    EXPECT_EQ(again.requirementId, result.requirementId);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM menutr")), 1);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?1"), {result.expenseId}), 0);
}

// A requirement of one store takes that store's batches only, even when another store's batch
// would be spent first.
TEST_F(Posting, AChosenStoreGivesItsOwnBatchesOnly) {
    const long long r1 = s.receipt(day(1), true);
    // Its sell-by day 5 comes before day 10 of the chosen store's batch, so without storeId the
    // order of spending would favour it.
    const long long elsewhere = s.batch(milk, litre, 5, r1, s.store(QStringLiteral("Кладовая")), day(5), 80);
    const long long own = s.batch(milk, litre, 5, r1, store, day(10), 80);
    const long long dm = dayMenu(day(4));
    requirement::PostCtx ctx;
    ctx.dayMenuId = dm;
    ctx.workCopyId = workCopy(dm, day(4), {{c1, 2.0}});
    ctx.storeId = store;
    const auto result = requirement::postRequirement(db(), ctx);
    ASSERT_TRUE(result.posted);
    EXPECT_NEAR(lineOf(result.expenseId, c1, own), 2.0, 1e-6);
    EXPECT_EQ(lineOf(result.expenseId, c1, elsewhere), 0);
}

// The question depends on the ost stored in the working copy, compared with a small tolerance. For
// a need of 1.0, an ost of 1.000004 passes silently, while 0.99999, short by 0.00001, asks.
TEST_F(Posting, AShortageAsksFirstAndNoWritesNothing) {
    const long long r1 = s.receipt(day(1), true);
    s.batch(milk, litre, 1, r1, store, day(10), 80);
    const long long dm = dayMenu(day(4));
    struct Case {
        double ost;
        bool asked;
    };
    for (const Case& c : {Case{1.000004, false}, Case{0.99999, true}}) {
        const long long copy = workCopy(dm, day(4), {{c1, 1.0}});
        db().execute(QStringLiteral("UPDATE menutr_point1 SET ost = ?1 WHERE IDM1 = ?2"), {c.ost, copy});
        // SQLite's total_changes() counts the rows changed on this connection since it was opened.
        // An equal value after the call shows that nothing was written, which is stricter than
        // comparing table contents.
        const long long before = db().scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
        // In the first case the queued No is never asked for, so the queue is emptied before each
        // case.
        test::messages().clear();
        test::messages().answer(ui::No);
        requirement::PostCtx ctx;
        ctx.dayMenuId = dm;
        ctx.workCopyId = copy;
        const auto result = requirement::postRequirement(db(), ctx);
        EXPECT_EQ(test::messages().shown.size(), c.asked ? 1u : 0u) << c.ost;
        EXPECT_EQ(result.posted, !c.asked);
        if (c.asked) {
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT total_changes()")).toLongLong(), before);
        }
    }
}

// The working copy points at an existing expense holding 0.7 of s1. When writing the new lines
// fails, the exception reaches the caller and the old line must still be there, so removing and
// inserting lines have to share one transaction.
TEST_F(Posting, AFailureKeepsTheOldLines) {
    const long long r1 = s.receipt(day(1), true);
    const long long s1 = s.batch(milk, litre, 3, r1, store, day(10), 80);
    const long long old = s.expenseDoc(day(4), false);
    s.expenseLine(old, s1, 0.7);
    const long long dm = dayMenu(day(4));
    const long long copy = workCopy(dm, day(4), {{c1, 1.0}}, old);
    // The trigger is created after the old line is stored, because it rejects any insert into
    // expense, including the fixture's own.
    db().execute(QStringLiteral("CREATE TRIGGER no_lines BEFORE INSERT ON expense BEGIN SELECT RAISE(ABORT, 'запрещено'); END"));
    requirement::PostCtx ctx;
    ctx.dayMenuId = dm;
    ctx.workCopyId = copy;
    EXPECT_THROW(requirement::postRequirement(db(), ctx), dao::DaoError);
    EXPECT_NEAR(lineOf(old, 0, s1) + s.numberOf(QStringLiteral("SELECT total(quantity) FROM expense WHERE id_expence_docum = ?1"), {old}),
                0.7, 1e-6);
}

// A line in packs of a product whose unit has no grams stops the posting, naming the product,
// instead of issuing none of it; nothing is written.
TEST_F(Posting, AUnitWithoutGramsStopsThePosting) {
    const long long r1 = s.receipt(day(1), true);
    s.batch(milk, litre, 3, r1, store, day(10), 80);
    // A gram count of 0 means a quantity in this unit cannot be turned into grams. The tea batch
    // has a usable unit, so the error comes from the product's unit and not from the batch.
    const long long pack = s.unit(QStringLiteral("уп"), 0);
    const long long tea = s.product(QStringLiteral("Чай"), pack);
    s.batch(tea, litre, 3, r1, store, day(10), 80);  // the batch itself is in litres
    const long long dm = dayMenu(day(4));
    const long long copy = workCopy(dm, day(4), {{c1, 1.0}});
    s.insert(QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, kol, kolv, ost, IDM1) VALUES (?1, ?2, 2, 2, 100, ?3)"),
             {tea, c1, copy});
    const qint64 before = s.numberOf(QStringLiteral("SELECT count(*) FROM expence_docum"));
    requirement::PostCtx ctx;
    ctx.dayMenuId = dm;
    ctx.workCopyId = copy;
    // The exception is caught by hand because its text is checked too; reaching ADD_FAILURE means
    // that nothing was thrown.
    try {
        requirement::postRequirement(db(), ctx);
        ADD_FAILURE() << "the posting succeeded";
    } catch (const dao::DaoError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("У единицы измерения продукта \"Чай\" не задано количество граммов."));
    }
    // The milk line of the same copy could be posted by itself, so these counts also show that no
    // partial document remains.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM expence_docum")), before);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM expense")), 0);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM menutr")), 0);
}

// Records the progress values shown.
struct ProgressLog : ui::StatusSink {
    std::vector<double> values;
    double max = 0;
    void setStatusText(const QString&) override {}
    void setProgressRange(double, double maximum) override { max = maximum; }
    void setProgressValue(double v) override { values.push_back(v); }
};

// Adds requirements that are already approved, stored in the menutr tables and not as working
// copies in menutr1.
class Reposting : public Posting {
protected:
    // An approved requirement of a new day menu at date, needing a litre for c1, with its expense.
    long long approved(const QDate& date, const QString& number) {
        const long long dm = dayMenu(date, number);
        const long long ex = s.expenseDoc(date, true);
        const long long idm = s.insert(QStringLiteral("INSERT INTO menutr (date, date_m, nom_m, id_ex, status, STOIM) VALUES (?1, ?1, ?2, ?3, -1, 0)"),
                                       {date, number, ex});
        s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {idm, dm});
        s.insert(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, kol, kolv, IDM) VALUES (?1, ?2, 1, 1, ?3)"),
                 {milk, c1, idm});
        expenses[date.day()] = ex;
        dayMenus[date.day()] = dm;
        return idm;
    }
    // The day must be one given to approved() before: operator[] on the map adds an id of 0 for an
    // unknown day, and the sum would then quietly be 0.
    double posted(int d) {
        return s.numberOf(QStringLiteral("SELECT total(quantity) FROM expense WHERE id_expence_docum = ?1"), {expenses[d]});
    }
    std::map<int, long long> expenses, dayMenus;
};

TEST_F(Reposting, ApprovedRequirementsFromTheDateAreRefilledOldestFirst) {
    s.batch(milk, litre, 10, s.receipt(day(1), true), store, day(20), 80);
    // Created out of date order, with day 3 lying before the start date; its expense must stay
    // empty.
    approved(day(3), QStringLiteral("3"));
    approved(day(5), QStringLiteral("5"));
    approved(day(4), QStringLiteral("4"));
    ProgressLog log;
    ui::setStatusSink(&log);
    // The run asks two questions before it starts, so two answers are queued.
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::Yes);
    const auto report = requirement::repostFrom(db(), day(4));
    // The sink is a local object, so it is detached before the test ends and the pointer goes
    // stale.
    ui::setStatusSink(nullptr);
    EXPECT_EQ(report.reposted, 2);
    // Progress moves by one per requirement up to a maximum of 2, so the requirement of day 3 is
    // not counted in the range.
    EXPECT_EQ(log.values, (std::vector<double>{1, 2}));
    EXPECT_EQ(log.max, 2);
    EXPECT_EQ(posted(3), 0);
    EXPECT_NEAR(posted(4), 1, 1e-6);
    EXPECT_NEAR(posted(5), 1, 1e-6);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM menutr1")), 0);  // no working copy left behind
    // The refilled requirements stay approved, along with the untouched one of day 3.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM menutr WHERE status = -1")), 3);

    // The day menu in hand is left out.
    test::messages().clear();
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::Yes);
    // Leaving out the day menu of day 4 leaves day 5 as the single requirement to re-post.
    EXPECT_EQ(requirement::repostFrom(db(), day(4), dayMenus[4]).reposted, 1);
}

TEST_F(Reposting, NoToAQuestionOrAFailureChangesNothing) {
    s.batch(milk, litre, 10, s.receipt(day(1), true), store, day(20), 80);
    approved(day(4), QStringLiteral("4"));
    approved(day(5), QStringLiteral("5"));
    // With 0 the first question gets No; with 1 the first gets Yes and the second No. Either way
    // the run is declined before any line is written.
    for (int declineAt : {0, 1}) {
        test::messages().clear();
        if (declineAt == 1) test::messages().answer(ui::Yes);
        test::messages().answer(ui::No);
        EXPECT_TRUE(requirement::repostFrom(db(), day(4)).declined);
        EXPECT_EQ(posted(4), 0);
    }
    // The second requirement fails: the first one's refill is rolled back too.
    db().execute(QStringLiteral("CREATE TRIGGER no_lines BEFORE INSERT ON expense WHEN new.id_expence_docum = %1 "
                                "BEGIN SELECT RAISE(ABORT, 'запрещено'); END")
                     .arg(expenses[5]));
    test::messages().clear();
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::Yes);
    const auto report = requirement::repostFrom(db(), day(4));
    // Unlike postRequirement, which throws, repostFrom reports the failure in its result and shows
    // a message with the date of the requirement that failed.
    EXPECT_TRUE(report.failed);
    EXPECT_EQ(posted(4), 0);
    EXPECT_TRUE(test::messages().lastText().contains("05.03.2024"));
}

// The re-posting stops at a requirement whose product's unit has no grams: the whole run rolls
// back and the message names the requirement's date and the product.
TEST_F(Reposting, AUnitWithoutGramsRollsTheRunBack) {
    s.batch(milk, litre, 10, s.receipt(day(1), true), store, day(20), 80);
    const long long tea = s.product(QStringLiteral("Чай"), s.unit(QStringLiteral("уп"), 0));
    approved(day(4), QStringLiteral("4"));
    const long long fifth = approved(day(5), QStringLiteral("5"));
    // The tea line joins the milk line of day 5's requirement, so day 4 can be re-posted without
    // trouble and its empty expense afterwards shows the rollback.
    s.insert(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, kol, kolv, IDM) VALUES (?1, ?2, 3, 3, ?3)"),
             {tea, c1, fifth});
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::Yes);
    const auto report = requirement::repostFrom(db(), day(4));
    EXPECT_TRUE(report.failed);
    EXPECT_EQ(posted(4), 0);
    EXPECT_EQ(posted(5), 0);
    EXPECT_TRUE(test::messages().lastText().contains("05.03.2024")) << test::messages().lastText().toStdString();
    EXPECT_TRUE(test::messages().lastText().contains("\"Чай\"")) << test::messages().lastText().toStdString();
}

}  // namespace
