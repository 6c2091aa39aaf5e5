// A day menu's product need against the stock, and its posting into a new expense document.
#include "requirement/daymenuneed.h"

#include "calc/common.h"
#include "requirement/posting.h"
#include "stockfixture.h"
#include "shell/startupsettings.h"

#include <gtest/gtest.h>

using stocktest::day;

namespace {

// Fixture for the tests of the need list and of the posting. SetUp lays down units, one store, one
// type of menu, categories of eaters and a day menu dated the 4th; each test then builds up from
// the bottom: product, dish, serving, batch. The need list comes back as rows of ready text, so it
// is checked by its cells, while a posting is checked by reading the expense tables back.
class DayMenuNeed : public ::testing::Test {
protected:
    void SetUp() override {
        test::messages().clear();
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        // The clock stands still at a day later than the receipts and expenses made here, so
        // results don't shift with the real date.
        calc::setClock([] { return QDate(2024, 3, 15); });
        // A row is added to inf only when the table is empty, so the code under test finds one
        // there without a second being made.
        if (s.numberOf(QStringLiteral("SELECT count(*) FROM inf")) == 0) s.insert(QStringLiteral("INSERT INTO inf (Sezonnost) VALUES (0)"), {});
        kg = s.unit(QStringLiteral("кг"), 1000);
        g = s.unit(QStringLiteral("г"), 1);
        litre = s.unit(QStringLiteral("л"), 1000);
        store = s.store(QStringLiteral("Склад"));
        menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 1)"), {});
        // Status -1 makes a category count towards the need and 0 leaves it out. The categories
        // must exist before dish() is called, which writes an output for each of them.
        a = eaterType(QStringLiteral("А"), -1);
        b = eaterType(QStringLiteral("Б"), -1);
        off = eaterType(QStringLiteral("В"), 0);
        menu = dayMenu(day(4));
    }
    void TearDown() override {
        // The clock set in SetUp lives outside the fixture object, so it has to be dropped here or
        // it would carry over to later tests.
        calc::setClock({});
        test::messages().clear();
    }
    dao::Database& db() { return s.db(); }
    // A type of 0 stands for the fixture's own menu type; another id puts the category under a
    // different type of menu.
    long long eaterType(const QString& name, int status, long long type = 0) {
        return s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?1, ?1, ?2, ?3)"),
                        {name, status, type ? type : menuType});
    }
    // The date is a QVariant so that a day menu without a date can be stored as well.
    long long dayMenu(const QVariant& date) {
        return s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu) VALUES (?1, '1', 0, ?2)"), {date, menuType});
    }
    // The rule goes into rule_okr and sets the rounding in the product's own unit. With rule 2 the
    // figures below keep one decimal, so 0,23 кг becomes 0,2. A null rule is allowed too.
    long long product(const QString& name, long long unit, const QVariant& rule) {
        const long long p = s.product(name, unit);
        db().execute(QStringLiteral("UPDATE products SET rule_okr = ?1 WHERE id = ?2"), {rule, p});
        return p;
    }
    // A dish of one product line giving `grams` of it per portion to every category of eaters.
    long long dish(long long productId, double grams) {
        const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Блюдо')"), {});
        s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
                                "VALUES (?1, ?2, ?3, ?3, 0, 0, 0)"),
                 {card, productId, grams});
        // Recipe amounts are per 100 g of output, so an output of 100 makes the need per portion
        // equal to the grams passed in. The category off gets an output as well, so it is its
        // status that keeps it out of the need.
        for (long long t : {a, b, off})
            s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 100)"), {card, t});
        return card;
    }
    // Each call adds a separate line to the day menu, even for a product already served, with one
    // count per category. The tests use this to give one category several lines of the same
    // product.
    void serve(long long dayMenuId, long long card, std::initializer_list<std::pair<long long, int>> eaters) {
        const long long point =
            s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, dayMenuId});
        for (const auto& [type, count] : eaters)
            s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                     {point, type, count});
    }
    // SQLite's total() gives 0 where no row matches, so a missing line and a line of zero look
    // alike here. linesOf() tells the two apart.
    double lineOf(long long expense, long long type, long long batch) {
        return s.numberOf(QStringLiteral("SELECT total(quantity) FROM expense WHERE id_expence_docum = ?1 AND id_type_eating = ?2 AND id_storage = ?3"),
                          {expense, type, batch});
    }
    double linesOf(long long expense, long long batch) {
        return s.numberOf(QStringLiteral("SELECT count(*) FROM expense WHERE id_expence_docum = ?1 AND id_storage = ?2"), {expense, batch});
    }

    stocktest::StockDb s;
    long long kg = 0, g = 0, litre = 0, store = 0, menuType = 0, a = 0, b = 0, off = 0, menu = 0;
};

QStringList cellsOf(const requirement::DayMenuNeedRow& r) { return r.cells; }

// Category А needs 120 g and 230 g of butter: rounded line by line this is 0,1 + 0,2 = 0,3 кг,
// whereas rounding the sum of 350 g first could not give 0,3 by the usual halves-up rule. The
// grams in front of the brackets stay unrounded.
TEST_F(DayMenuNeed, EachLineCountsForItsEatersRoundedInTheProductsUnitBeforeTheSum) {
    const long long butter = product(QStringLiteral("Масло"), kg, 2);
    const long long milk = product(QStringLiteral("Молоко"), litre, 2);
    serve(menu, dish(butter, 120), {{a, 1}});
    serve(menu, dish(butter, 230), {{a, 1}});
    serve(menu, dish(butter, 180), {{b, 1}, {off, 5}});  // a category off allowance counts nowhere
    serve(menu, dish(milk, 50), {{a, 20}});
    s.batch(butter, kg, 0.4, s.receipt(day(1), true), store, day(10));
    s.batch(milk, litre, 5, s.receipt(day(5), true), store, day(10));  // received after the day menu

    const requirement::DayMenuNeedList list = requirement::DayMenuNeedAgainstStock(db(), menu, day(20));
    EXPECT_EQ(list.date, day(4));
    const QString id = QString::number(butter), milkId = QString::number(milk);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(cellsOf(list.rows[0]), (QStringList{"Масло", "А", "350 г (0,3 кг)", " ", " ", id}));
    // The product's name stands only in its first row, its total and stock only in its last. The
    // grand total adds the rounded lines: 0,1 + 0,2 + 0,2 = 0,5 кг.
    EXPECT_EQ(cellsOf(list.rows[1]), (QStringList{" ", "Б", "180 г (0,2 кг)", "530 г (0,5 кг)", "400 г (0 кг)", id}));
    EXPECT_EQ(cellsOf(list.rows[2]), (QStringList{"Молоко", "А", "1000 г (1 л)", "1000 г (1 л)", "0", milkId}));
    // The mark belongs to the product as a whole: А alone needs 350 g of the 400 g in stock, yet
    // its row is marked because both categories together need 530 g.
    for (const auto& r : list.rows) EXPECT_TRUE(r.shortage) << r.cells.join('|').toStdString();
    // The butter has a batch, so this comes from the milk, whose only batch arrived on the 5th, a
    // day after the menu.
    EXPECT_TRUE(list.noStock);
}

TEST_F(DayMenuNeed, AShortageIsMarkedAndOnlyAProductWithoutBatchesAsksForStock) {
    struct Case {
        const char* name;
        double grams;       // need per portion, one eater
        double batch;       // kg in a batch, -1 for none
        double taken;       // kg of it spent before the day menu
        const char* stock;  // the stock column
        bool shortage, noStock;
    };
    const Case cases[] = {
        {"Гречка", 300, 0.3, 0, "300 г (0 кг)", false, false},       // need equal to stock
        {"Рис", 300, 0.5, 0.5, "0 г (0 кг)", true, false},           // batches used up
        {"Соль", 0.4, -1, 0, "0", false, false},                     // under half a gram needs nothing
        {"Сахар", 1, -1, 0, "0", true, true},                        // a gram without any batch
    };
    for (const Case& c : cases) {
        // The previous case's serving is removed so that the list holds only the current product
        // and noStock speaks for it alone.
        s.insert(QStringLiteral("DELETE FROM day_menu_point"), {});
        const long long p = product(QString::fromUtf8(c.name), kg, 2);
        serve(menu, dish(p, c.grams), {{a, 1}});
        if (c.batch >= 0) {
            const long long batch = s.batch(p, kg, c.batch, s.receipt(day(1), true), store, day(10));
            // The expense is dated the 2nd, before the menu on the 4th, so it lowers the stock the
            // menu finds. For the rice, 0,5 кг less 0,5 кг leaves nothing, but the batch still
            // exists: a shortage without a request for stock.
            if (c.taken > 0) s.expenseLine(s.expenseDoc(day(2), true), batch, c.taken);
        }
        const auto list = requirement::DayMenuNeedAgainstStock(db(), menu, day(20));
        ASSERT_EQ(list.rows.size(), 1u) << c.name;
        EXPECT_EQ(list.rows[0].cells[4], QString::fromUtf8(c.stock)) << c.name;
        EXPECT_EQ(list.rows[0].shortage, c.shortage) << c.name;
        EXPECT_EQ(list.noStock, c.noStock) << c.name;
    }
}

// A pinch of a spice counted in кг needs five decimals, written out with the decimal comma.
TEST_F(DayMenuNeed, ATinyNeedIsWrittenOutInFull) {
    const long long vanilla = product(QStringLiteral("Ванилин"), kg, 4);
    serve(menu, dish(vanilla, 0.02), {{a, 1}});
    s.batch(vanilla, kg, 0.3, s.receipt(day(1), true), store, day(10));
    const auto list = requirement::DayMenuNeedAgainstStock(db(), menu, day(20));
    ASSERT_EQ(list.rows.size(), 1u);
    // The two columns round opposite parts. The category's cell keeps 0,02 г and rounds the
    // kilograms to 0, while the total shows whole grams and spells out 0,02 / 1000 = 0,00002 кг.
    EXPECT_EQ(cellsOf(list.rows[0]), (QStringList{"Ванилин", "А", "0,02 г (0 кг)", "0 г (0,00002 кг)", "300 г (0 кг)",
                                                  QString::number(vanilla)}))
        << list.rows[0].cells.join('|').toStdString();
}

TEST_F(DayMenuNeed, ADayMenuWithoutEatersOrDateGivesAnEmptyListAtTheDateHandedOver) {
    const long long undated = dayMenu(QVariant());
    const long long p = product(QStringLiteral("Молоко"), litre, 2);
    // Neither count adds to the need: А has no eaters and the other category is off allowance. The
    // milk has no batch either, but without a need noStock stays false.
    serve(undated, dish(p, 50), {{a, 0}, {off, 3}});
    const auto list = requirement::DayMenuNeedAgainstStock(db(), undated, day(20));
    EXPECT_EQ(list.date, day(20));
    EXPECT_TRUE(list.rows.empty());
    EXPECT_FALSE(list.noStock);
}

TEST_F(DayMenuNeed, PostingANeedOfEightOverTheBatchesInSpendingOrder) {
    struct Case {
        std::vector<double> rests;  // kg, earliest sell-by first
        std::vector<double> lines;  // kg posted on each, 0 for no line
    };
    // Every case needs 8 кг. Batches are used up in order, those with nothing left are passed
    // over, and whatever is still missing goes on the last batch: rests of 5 and 0 give lines of 5
    // and 3.
    const std::vector<Case> cases = {
        {{5, 5}, {5, 3}},
        {{5}, {8}},           // the shortfall rides on the batch's own line
        {{0, 5}, {0, 8}},
        {{5, 0}, {5, 3}},     // an empty last batch gets a line of its own
        {{0, -1}, {0, 8}},    // nothing anywhere: all on the last
        {{10, 4}, {8, 0}},
    };
    std::vector<std::vector<long long>> batches;
    for (size_t i = 0; i < cases.size(); ++i) {
        const long long p = product(QStringLiteral("Продукт %1").arg(i), kg, QVariant());
        // All the products go into the same day menu, so a single posting covers every case and
        // one case must not disturb another.
        serve(menu, dish(p, 8000), {{a, 1}});
        const long long r = s.receipt(day(1), true);
        batches.emplace_back();
        // Sell-by dates rise with k, so the order of the rests in a case is the order of spending.
        // The price of 100 is the same for all batches.
        for (size_t k = 0; k < cases[i].rests.size(); ++k)
            batches.back().push_back(s.batch(p, kg, cases[i].rests[k], r, store, day(10 + int(k)), 100));
    }
    const long long expense = requirement::PostDayMenuExpense(db(), menu, day(4));
    for (size_t i = 0; i < cases.size(); ++i)
        for (size_t k = 0; k < batches[i].size(); ++k) {
            EXPECT_NEAR(lineOf(expense, a, batches[i][k]), cases[i].lines[k], 1e-6) << i << " " << k;
            // A batch that takes nothing must have no line at all, and one that takes both its
            // rest and the shortfall must have a single line, not two.
            EXPECT_EQ(linesOf(expense, batches[i][k]), cases[i].lines[k] > 0 ? 1 : 0) << i << " " << k;
        }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"№docum\" FROM expence_docum WHERE id = ?1"), {expense}).toString(), "1");
    EXPECT_EQ(dao::toDate(db().scalar(QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?1"), {expense})), day(4));
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?1"), {expense}), 0);
    // Six cases of 8 кг at 100 each make 4800, so the shortfall is priced along with the quantity
    // in stock.
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT sum FROM expence_docum WHERE id = ?1"), {expense}), 8 * 100 * 6, 1e-6);
}

// Batches are shared out across categories: А takes 6 of the 10 кг of flour in the first batch, Б
// gets the remaining 4 there and 2 from the second. A category under another type of menu gets no
// lines.
TEST_F(DayMenuNeed, CategoriesTakeWhatTheEarlierOnesLeftAndUnitsMeetInGrams) {
    const long long other = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Другое', 1)"), {});
    const long long stranger = eaterType(QStringLiteral("Чужие"), -1, other);
    const long long single = product(QStringLiteral("Крупа"), kg, 2);
    const long long twice = product(QStringLiteral("Мука"), kg, 2);
    const long long mixed = product(QStringLiteral("Сахар"), kg, 2);
    serve(menu, dish(single, 6000), {{a, 1}, {b, 1}, {stranger, 1}});
    serve(menu, dish(twice, 600), {{a, 10}, {b, 10}});
    serve(menu, dish(mixed, 500), {{b, 1}});
    const long long r = s.receipt(day(1), true);
    const long long one = s.batch(single, kg, 10, r, store, day(10));
    const long long first = s.batch(twice, kg, 10, r, store, day(10));
    const long long second = s.batch(twice, kg, 10, r, store, day(11));
    // The earlier batch is kept in grams and the later one in kilograms. Of the 500 g needed, 300
    // g come from the first and the other 200 g are written as 0,2 in the second batch's unit.
    const long long grams = s.batch(mixed, g, 300, r, store, day(10));
    const long long kilos = s.batch(mixed, kg, 1, r, store, day(11));

    const long long expense = requirement::PostDayMenuExpense(db(), menu, day(4));
    EXPECT_NEAR(lineOf(expense, a, one), 6, 1e-6);
    EXPECT_NEAR(lineOf(expense, b, one), 6, 1e-6);  // 4 left, 2 beyond the stock
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM expense WHERE id_type_eating = ?1"), {stranger}), 0);
    EXPECT_NEAR(lineOf(expense, a, first), 6, 1e-6);
    EXPECT_NEAR(lineOf(expense, b, first), 4, 1e-6);
    EXPECT_NEAR(lineOf(expense, b, second), 2, 1e-6);
    EXPECT_NEAR(lineOf(expense, b, grams), 300, 1e-3);  // in its own grams
    EXPECT_NEAR(lineOf(expense, b, kilos), 0.2, 1e-6);
}

// The milk has a batch and a need of 1 л, so the posting does reach the insert of a line, where
// the trigger makes it fail.
TEST_F(DayMenuNeed, AFailedPostingStoresNothing) {
    const long long p = product(QStringLiteral("Молоко"), litre, 2);
    serve(menu, dish(p, 50), {{a, 20}});
    s.batch(p, litre, 5, s.receipt(day(1), true), store, day(10));
    db().execute(QStringLiteral("CREATE TRIGGER no_lines BEFORE INSERT ON expense BEGIN SELECT RAISE(ABORT, 'запрещено'); END"));
    EXPECT_THROW(requirement::PostDayMenuExpense(db(), menu, day(4)), dao::DaoError);
    // RAISE(ABORT) undoes only the statement that failed, not earlier ones in the same
    // transaction. A count of zero therefore shows that the posting itself leaves no document
    // header behind when its lines can't be stored.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM expence_docum")), 0);
}

}  // namespace
