// The store registers' figures against the fixture's hand-worked ones.

#include "reports/storedata.h"

#include "storefixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace reports;
using reporttest::StoreFixture;
using stocktest::day;

namespace {

// Checks the store register queries for March against figures worked out by hand. The same
// movements are read as turnover, journal lines, batches, book balances, a transfer note and
// supplier documents, so the results must agree with each other: carrots close at 3.5 for 220 in
// the turnover and the journal, and the book balances split that into 180 and 40. The tests take
// their data from one fixture and differ in the query they pass, mostly built by the March helper
// and then narrowed by store, group, product or supplier.
class StoreData : public ::testing::Test {
protected:
    stocktest::StockDb s;
    // Fills the database it is given, so it must be declared after it.
    StoreFixture f{s};

    // Both ends count: the receipt of the 1st and the write-off of the 31st are in the figures.
    // Store 0 means all stores.
    StoreQuery march(long long store = 0) const {
        StoreQuery q;
        q.from = day(1);
        q.to = day(31);
        q.storeId = store;
        return q;
    }
    // Quantity and sum of each product's balance at the end of a day, by the batches.
    std::map<QString, Amount> balancesAt(const QDate& d, long long store = 0) {
        // Only the end date is set, as a balance has no start. A product without remaining batches
        // gets no entry in the map.
        StoreQuery q;
        q.to = d;
        q.storeId = store;
        std::map<QString, Amount> out;
        // A product may have several batches: carrots on 31 March are 3 at 60 and 0.5 at 80,
        // together 3.5 for 220.
        for (const BatchRow& b : BatchesAt(s.db(), q)) out[b.product.name] += b.balance;
        return out;
    }
};

// The figures are sums of doubles, hence a tolerance instead of equality.
void expectAmount(const Amount& got, double quantity, double sum, const QString& what) {
    EXPECT_NEAR(got.quantity, quantity, 1e-9) << what.toStdString();
    EXPECT_NEAR(got.sum, sum, 1e-9) << what.toStdString();
}

TEST_F(StoreData, TurnoverPerProductMatchesTheHandFiguresAndTheBalancesAtBothEnds) {
    struct Expected {
        const char* product;
        double q[4], s[4];  // opening, in, out, closing
    };
    // In each row opening plus in minus out gives closing: for carrots 8 + 4.5 - 9 = 3.5, and in
    // money 400 + 280 - 460 = 220.
    const Expected all[] = {
        {"Картофель", {0, 20, 5, 15}, {0, 600, 150, 450}},
        {"Морковь", {8, 4.5, 9, 3.5}, {400, 280, 460, 220}},
        {"Яйцо", {0, 30, 0, 30}, {0, 300, 0, 300}},
    };
    // Without the second store the potatoes disappear, and carrots lose the 0.5 for 40 received
    // there: 4.5 - 4 and 280 - 240.
    const Expected mainOnly[] = {
        {"Морковь", {8, 4, 9, 3}, {400, 240, 460, 180}},
        {"Яйцо", {0, 30, 0, 30}, {0, 300, 0, 300}},
    };
    const std::pair<long long, std::vector<Expected>> cases[] = {
        {0, {std::begin(all), std::end(all)}}, {f.mainStore, {std::begin(mainOnly), std::end(mainOnly)}}};
    for (const auto& [store, expected] : cases) {
        const std::vector<TurnoverRow> rows = ProductTurnover(s.db(), march(store));
        // The loop below indexes the expected rows by the same number, so a different size must
        // stop the test.
        ASSERT_EQ(rows.size(), expected.size()) << store;
        // The balance at the end of 29 February is the opening of 1 March. It is added up from
        // batches, which gives a second source for the turnover's figures.
        const std::map<QString, Amount> atStart = balancesAt(reporttest::feb(29), store), atEnd = balancesAt(day(31), store);
        for (size_t i = 0; i < rows.size(); ++i) {
            const TurnoverRow& r = rows[i];
            const Expected& e = expected[i];
            ASSERT_EQ(r.product.name, QString::fromUtf8(e.product)) << store;
            // Same order as the expected arrays, so k picks the matching quantity and sum.
            const Amount* parts[] = {&r.opening, &r.in, &r.out, &r.closing};
            for (int k = 0; k < 4; ++k) expectAmount(*parts[k], e.q[k], e.s[k], r.product.name + QString::number(k));
            // Potatoes and eggs have no batch in February and so no entry; they count as zero.
            const Amount start = atStart.count(r.product.name) ? atStart.at(r.product.name) : Amount{};
            const Amount end = atEnd.count(r.product.name) ? atEnd.at(r.product.name) : Amount{};
            expectAmount(r.opening, start.quantity, start.sum, r.product.name + " start");
            expectAmount(r.closing, end.quantity, end.sum, r.product.name + " end");
        }
    }
    // A group and a product narrow the rows.
    StoreQuery q = march();
    q.groupId = f.eggs;
    ASSERT_EQ(ProductTurnover(s.db(), q).size(), 1u);
    // Starts from a new query, otherwise the egg group would still apply and exclude the potatoes.
    q = march();
    q.productIds = {f.potato};
    ASSERT_EQ(ProductTurnover(s.db(), q).size(), 1u);
    EXPECT_EQ(ProductTurnover(s.db(), q).front().product.name, "Картофель");
}

TEST_F(StoreData, GoodsJournalRunsTheBalanceThroughTheLinesInDateOrder) {
    const std::vector<JournalProduct> journal = GoodsJournal(s.db(), march());
    ASSERT_EQ(journal.size(), 3u);
    // Products come in name order, which puts carrots second.
    const JournalProduct& carrot = journal[1];
    ASSERT_EQ(carrot.product.name, "Морковь");
    expectAmount(carrot.opening, 8, 400, "opening");
    struct Line {
        QDate date;
        MoveKind kind;
        const char* number;
        // The balance is the quantity left after the line: 8 + 4.5 = 12.5, then 9.5, 8.5 and 3.5.
        double in, out, balance;
    };
    // The two batches of receipt П-2 (one in grams) make one line.
    const Line expected[] = {
        {day(1), MoveKind::Receipt, "П-2", 4.5, 0, 12.5},
        {day(5), MoveKind::Expense, "Р-1", 0, 3, 9.5},
        {day(10), MoveKind::Expense, "Р-2", 0, 1, 8.5},
        {day(31), MoveKind::WriteOff, "С-1", 0, 5, 3.5},
    };
    ASSERT_EQ(carrot.lines.size(), std::size(expected));
    // Totals of the lines, compared below with the turnover's in and out for the same product.
    Amount in, out;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const JournalLine& l = carrot.lines[i];
        EXPECT_EQ(l.date, expected[i].date) << i;
        EXPECT_EQ(l.kind, expected[i].kind) << i;
        EXPECT_EQ(l.number, QString::fromUtf8(expected[i].number)) << i;
        EXPECT_NEAR(l.in.quantity, expected[i].in, 1e-9) << i;
        EXPECT_NEAR(l.out.quantity, expected[i].out, 1e-9) << i;
        EXPECT_NEAR(l.balance.quantity, expected[i].balance, 1e-9) << i;
        in += l.in;
        out += l.out;
    }
    EXPECT_EQ(carrot.lines.front().partner, "Овощебаза");
    // The running balance ends at the rule's closing balance, and so do the sums.
    expectAmount(carrot.closing, 3.5, 220, "closing");
    EXPECT_NEAR(carrot.lines.back().balance.sum, carrot.closing.sum, 1e-9);
    expectAmount(in, 4.5, 280, "in");
    // The sum follows the batch prices: 3 and 5 from the opening stock at 50 and 1 at 60 give 150
    // + 250 + 60 = 460.
    expectAmount(out, 9, 460, "out");
    // The egg received on the last day is there; the receipts of April and the draft are not.
    const JournalProduct& egg = journal.back();
    ASSERT_EQ(egg.lines.size(), 1u);
    EXPECT_EQ(egg.lines.front().date, day(31));
    expectAmount(egg.closing, 30, 300, "egg");
}

TEST_F(StoreData, BatchesAndBookBalancesAtADate) {
    StoreQuery q;
    q.to = day(31);
    const std::vector<BatchRow> batches = BatchesAt(s.db(), q);
    // M1 is spent to 0 on the last day and drops out.
    std::vector<long long> ids;
    for (const BatchRow& b : batches) ids.push_back(b.batchId);
    // The order is by product, so the indexes below rest on it: 1 is the batch at 60, 2 the one at
    // 80.
    EXPECT_EQ(ids, (std::vector<long long>{f.k1, f.m2, f.m3, f.y1}));
    EXPECT_NEAR(batches[2].price, 80, 1e-9);
    EXPECT_EQ(batches[1].sellBy, day(25));
    EXPECT_EQ(batches[1].store, "Основной");

    struct Book {
        const char* product;
        double price, quantity, sum;
    };
    // Carrots take two rows because the book keeps each price apart; their sums, 180 and 40, add
    // up to the turnover's 220.
    const Book expected[] = {{"Картофель", 30, 15, 450}, {"Морковь", 60, 3, 180}, {"Морковь", 80, 0.5, 40}, {"Яйцо", 10, 30, 300}};
    const std::vector<BookRow> book = BookBalances(s.db(), q);
    ASSERT_EQ(book.size(), std::size(expected));
    for (size_t i = 0; i < book.size(); ++i) {
        EXPECT_EQ(book[i].product.name, QString::fromUtf8(expected[i].product)) << i;
        EXPECT_NEAR(book[i].price, expected[i].price, 1e-9) << i;
        expectAmount(book[i].balance, expected[i].quantity, expected[i].sum, QString::number(i));
    }
}

// The write-off is no expense document and stays out: of the 9 carrots that left the main store,
// only 3 + 1 are listed. They stand in two lines because their prices differ.
TEST_F(StoreData, TransferNoteTakesTheExecutedExpensesOfTheStoreByPrice) {
    const TransferNote note = TransferLines(s.db(), march(f.mainStore));
    EXPECT_EQ(note.numbers, (QStringList{"Р-1", "Р-2"}));
    ASSERT_EQ(note.lines.size(), 2u);
    EXPECT_NEAR(note.lines[0].price, 50, 1e-9);
    expectAmount(note.lines[0].amount, 3, 150, "at 50");
    EXPECT_NEAR(note.lines[1].price, 60, 1e-9);
    expectAmount(note.lines[1].amount, 1, 60, "at 60");
}

TEST_F(StoreData, SupplierReceiptsAndOrdersOfThePeriod) {
    const std::vector<SupplierDocument> receipts = SupplierReceipts(s.db(), march());
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[0].supplier, "Овощебаза");
    EXPECT_EQ(receipts[0].number, "П-2");
    EXPECT_EQ(receipts[0].lines, 3);
    // Potatoes for 600 and carrots for 280 make up the receipt.
    EXPECT_NEAR(receipts[0].sum, 880, 1e-9);
    EXPECT_EQ(receipts[1].supplier, "Птицефабрика");
    EXPECT_NEAR(receipts[1].sum, 300, 1e-9);

    StoreQuery q = march(f.secondStore);
    q.supplierId = f.farm;
    const std::vector<SupplierDocument> second = SupplierReceipts(s.db(), q);
    ASSERT_EQ(second.size(), 1u);
    // The second store's part of the same receipt: potatoes for 600 and carrots for 40.
    EXPECT_NEAR(second[0].sum, 640, 1e-9);

    const std::vector<SupplierDocument> orders = SupplierOrders(s.db(), q);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NEAR(orders[0].sum, 500, 1e-9);
    EXPECT_TRUE(orders[0].executed);
    // The store stays set, so only the supplier changes between the two order queries.
    q.supplierId = f.poultry;
    EXPECT_TRUE(SupplierOrders(s.db(), q).empty());
}

// A unit with zero grams cannot be converted, so the query must throw instead of returning a wrong
// quantity.
TEST_F(StoreData, ABatchInAUnitWithoutGramsStopsWithTheProductNamed) {
    const long long loose = s.unit(QStringLiteral("мешок"), 0);
    s.batch(f.potato, loose, 1, f.r2, f.mainStore, day(30), 100);
    try {
        ProductTurnover(s.db(), march());
        // Reached only if nothing was thrown.
        FAIL() << "no error";
    } catch (const std::exception& e) {
        // The message has to name the product so that the user can find the batch; the rest of its
        // wording is left open.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf("Картофель"), -1) << e.what();
    }
}

}  // namespace
