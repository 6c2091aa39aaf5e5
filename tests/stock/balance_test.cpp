#include "stock/balance.h"

#include "stockfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

using namespace stocktest;

namespace {

std::map<long long, double> byBatch(const std::vector<stock::BatchBalance>& rows) {
    std::map<long long, double> m;
    for (const auto& r : rows) m[r.batchId] = r.balance;
    return m;
}

double grams(StockDb& s, const stock::BalanceQuery& q) {
    QVariantList params = stock::balanceParams(q);
    return s.numberOf(QStringLiteral("SELECT sum(grams) FROM (%1)").arg(stock::productGramsSql(q)), params);
}

class BalanceTest : public ::testing::Test {
protected:
    StockDb s;
    HandFixture f{s};
};

TEST_F(BalanceTest, HandComputedGramsByDateAndStore) {
    struct Case {
        QDate date;
        long long store;
        double grams;
    };
    const Case cases[] = {
        {day(4), 0, 2500}, {day(6), 0, 3000}, {day(9), 0, 2800}, {day(9), f.store1, 2300}, {day(9), f.store2, 500},
        {day(29, 2), 0, 500},  // only the batch entered directly, counted from 1990
        {day(1, 1, 1990), 0, 500}, {day(31, 12, 1989), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(grams(s, {c.date, c.store}), c.grams) << c.date.toString(Qt::ISODate).toStdString() << " " << c.store;
}

TEST_F(BalanceTest, BatchBalancesOnTheNinth) {
    const auto rows = stock::batchBalances(s.db(), {day(9)});
    const auto m = byBatch(rows);
    ASSERT_EQ(m.size(), 3u);  // the batch of the receipt not executed never counts
    EXPECT_NEAR(m.at(f.b1), 1.5, 1e-6);
    EXPECT_NEAR(m.at(f.b2), 0.8, 1e-6);
    EXPECT_NEAR(m.at(f.b4), 500, 1e-6);
    EXPECT_EQ(rows.front().storeId, f.store1);
}

TEST_F(BalanceTest, LeftOutExpenseDocumentIsAddedBack) {
    stock::BalanceQuery q{day(9)};
    q.excludedExpenseId = f.executedExpense;
    EXPECT_NEAR(byBatch(stock::batchBalances(s.db(), q)).at(f.b1), 2.0, 1e-6);
    q.excludedExpenseId = f.draftExpense;  // a draft never counted, so leaving it out changes nothing
    EXPECT_NEAR(byBatch(stock::batchBalances(s.db(), q)).at(f.b1), 1.5, 1e-6);
}

TEST_F(BalanceTest, StoreMissingFromTheBook) {
    s.db().execute(QStringLiteral("DELETE FROM STORAGES WHERE IDSS = ?1"), {f.store2});
    stock::BalanceQuery q{day(9)};
    EXPECT_EQ(byBatch(stock::batchBalances(s.db(), q)).count(f.b4), 1u);  // the plain form counts it
    q.knownStoresOnly = true;
    EXPECT_EQ(byBatch(stock::batchBalances(s.db(), q)).count(f.b4), 0u);
    EXPECT_EQ(byBatch(stock::batchBalances(s.db(), {day(9), 99})).size(), 0u);  // a store with no batches
}

TEST_F(BalanceTest, NegativeSumsTakeNothingAndOverIssueGoesBelowZero) {
    const long long e = s.expenseDoc(day(7), true);
    s.expenseLine(e, f.b2, -3);  // a negative sum of lines counts as 0
    s.expenseLine(e, f.b1, 4);   // more than the batch held
    const auto m = byBatch(stock::batchBalances(s.db(), {day(9)}));
    EXPECT_NEAR(m.at(f.b2), 0.8, 1e-6);
    EXPECT_NEAR(m.at(f.b1), -2.5, 1e-6);
}

// Money is what the documents' lines say, each line rounded: 1 kg of B1 left at 0,125 is 0,25
// less two lines of 0,06, not 0,12; a negative sum of lines takes no money either.
TEST_F(BalanceTest, MoneyIsTheBatchsLineLessTheLinesTakenEachRounded) {
    s.db().execute(QStringLiteral("UPDATE storage SET cost = 0.125 WHERE id IN (?1, ?2)"), {f.b1, f.b2});
    const long long e = s.expenseDoc(day(7), true);
    s.expenseLine(e, f.b1, 0.5);
    s.expenseLine(e, f.b2, -3);
    const stock::BalanceQuery q{day(9)};
    std::map<long long, std::pair<double, double>> m;
    dao::RecordsetPtr rs =
        s.db().openRecordset(QStringLiteral("SELECT id, ostatok, money FROM (%1)").arg(stock::batchMoneySql(q)), stock::moneyParams(q, 2));
    for (; !rs->eof(); rs->moveNext()) m[rs->value(0).toLongLong()] = {rs->value(1).toDouble(), rs->value(2).toDouble()};
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NEAR(m.at(f.b1).first, 1.0, 1e-9);
    EXPECT_NEAR(m.at(f.b1).second, 0.13, 1e-9);
    EXPECT_NEAR(m.at(f.b2).first, 0.8, 1e-9);
    EXPECT_NEAR(m.at(f.b2).second, 0.10, 1e-9);  // 0,12 less the write-off's 0,025 rounded to even
}

// The balances at the start of a period are read with those at its end, in one pass over the
// lines; they are what the rule gives at the day before, for every day of the month: returns that
// leave a negative sum before the start, a document with a time of day on the boundary, a
// write-off, a batch received after the start and one without lines, a store and a left-out
// expense.
TEST_F(BalanceTest, TheStartOfAPeriodIsTheBalanceOfTheDayBefore) {
    s.db().execute(QStringLiteral("UPDATE storage SET cost = 0.125 WHERE id = ?1"), {f.b2});
    const long long returned = s.expenseDoc(day(3), true);
    s.expenseLine(returned, f.b1, -0.25);
    const long long evening = s.expenseDoc({}, true);
    s.db().execute(QStringLiteral("UPDATE expence_docum SET ddate = '2024-03-12 18:30:00' WHERE id = ?1"), {evening});
    s.expenseLine(evening, f.b2, 0.3);
    s.expenseLine(evening, f.b1, 0.35);
    s.writeOffLine(s.writeOffDoc(day(12), true), f.b4, 100);
    const long long late = s.batch(f.productA, f.kg, 3, s.receipt(day(15), true), f.store1, day(30), 33.3);
    s.expenseLine(s.expenseDoc(day(20), true), late, 1.1);

    using Figures = std::map<long long, std::array<double, 4>>;  // balance and money at the end, then at the start
    auto read = [&](const stock::BalanceQuery& q, const QDate& start) {
        Figures m;
        dao::RecordsetPtr rs = s.db().openRecordset(
            QStringLiteral("SELECT id, ostatok, money, ostatokStart, moneyStart FROM (%1)").arg(stock::batchMoneySql(q, start.isValid())),
            stock::moneyParams(q, 2, start));
        for (; !rs->eof(); rs->moveNext())
            m[rs->value(0).toLongLong()] = {rs->value(1).toDouble(), rs->value(2).toDouble(), rs->value(3).toDouble(),
                                            rs->value(4).toDouble()};
        return m;
    };
    struct Case {
        long long store, excluded;
    };
    for (const Case& c : {Case{0, -1}, Case{f.store1, -1}, Case{f.store2, -1}, Case{0, f.executedExpense}}) {
        const stock::BalanceQuery end{day(31), c.store, c.excluded};
        for (QDate d = day(29, 2); d <= day(31); d = d.addDays(1)) {
            const std::string what = d.toString(Qt::ISODate).toStdString() + " store " + std::to_string(c.store) +
                                     " left out " + std::to_string(c.excluded);
            const stock::BalanceQuery atDay{d, c.store, c.excluded};
            const Figures period = read(end, d), before = read(atDay, {});
            const std::map<long long, double> rule = byBatch(stock::batchBalances(s.db(), atDay));
            ASSERT_EQ(period.size(), read(end, {}).size()) << what;
            for (const auto& [id, v] : period) {
                const auto it = before.find(id);
                EXPECT_EQ(it != before.end(), rule.count(id) == 1) << what;
                // Not counted yet at the start: nothing then.
                const double balance = it == before.end() ? 0 : it->second[0], money = it == before.end() ? 0 : it->second[1];
                EXPECT_NEAR(v[2], balance, 1e-12) << what << " batch " << id;
                EXPECT_NEAR(v[3], money, 1e-12) << what << " batch " << id;
                if (it != before.end()) {
                    EXPECT_NEAR(balance, rule.at(id), 1e-12) << what << " batch " << id;
                }
            }
        }
    }
    // The hand figures at the ends of 5 and 12 March. B1 (2 kg at 120): by the 5th only the return,
    // a negative sum that takes nothing; by the 12th -0,25 + 0,5 + 0,35, that is 0,6 kg and 72,00.
    // B2 (1 kg at 0,125, 0,12 rounded to even) less the write-off's 0,02 and the evening's 0,04
    // (0,0375 rounded). B4: the write-off of 100 g.
    const Figures week = read({day(12)}, day(5));
    const std::pair<long long, std::array<double, 4>> expected[] = {
        {f.b1, {1.4, 168, 2, 240}}, {f.b2, {0.5, 0.06, 1, 0.12}}, {f.b4, {400, 80, 500, 100}}};
    ASSERT_EQ(week.size(), std::size(expected));
    for (const auto& [id, v] : expected)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(week.at(id)[k], v[k], 1e-9) << id << " " << k;
    EXPECT_EQ(week.count(late), 0u);
}

TEST_F(BalanceTest, DocumentWithTimeOfDayCountsOnItsDay) {
    const long long e = s.expenseDoc({}, true);
    s.db().execute(QStringLiteral("UPDATE expence_docum SET ddate = '2024-03-09 18:30:00' WHERE id = ?1"), {e});
    s.expenseLine(e, f.b1, 1);
    EXPECT_NEAR(byBatch(stock::batchBalances(s.db(), {day(9)})).at(f.b1), 0.5, 1e-6);
    EXPECT_NEAR(byBatch(stock::batchBalances(s.db(), {day(8)})).at(f.b1), 1.5, 1e-6);
}

// What went out of the counted batches equals the executed lines up to the date.
TEST_F(BalanceTest, OutflowEqualsExecutedLines) {
    for (const QDate& d : {day(5), day(6), day(9), day(31)}) {
        double out = 0;
        for (const auto& b : stock::batchBalances(s.db(), {d})) out += b.quantity - b.balance;
        const double lines =
            s.numberOf(QStringLiteral("SELECT (SELECT coalesce(sum(e.quantity), 0) FROM expense e JOIN expence_docum d "
                                      "ON d.id = e.id_expence_docum WHERE d.status = -1 AND d.ddate <= ?1) + "
                                      "(SELECT coalesce(sum(w.quantity), 0) FROM spisanie_point w JOIN spisanie d "
                                      "ON d.id = w.id_spisanie WHERE d.status = -1 AND d.wdate <= ?1)"),
                       {d.toString(Qt::ISODate)});
        EXPECT_NEAR(out, lines, 1e-6) << d.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(BalanceTest, ViewsHoldTheSameBalances) {
    stock::BalanceQuery q{day(9)};
    q.knownStoresOnly = true;
    stock::writeBalanceViews(s.db(), QStringLiteral("Ost"), q);
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT sum(ostatok) FROM ostatokStorOst WHERE IDSS = ?1"), {f.store1}), 2.3, 1e-6);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM prihodOst")), 3);
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT r FROM rashodOst WHERE id_storage = ?1"), {f.b1}), 0.5, 1e-6);
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT s FROM spisanoOst WHERE id_storage = ?1"), {f.b2}), 0.2, 1e-6);
    stock::writeBalanceViews(s.db(), QStringLiteral("Ost"), {day(4)});  // rewritten in place, plain form
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM ostatokStorOst")), 2);
}

TEST_F(BalanceTest, IndexesAreMadeOnce) {
    stock::ensureStockIndexes(s.db());
    stock::ensureStockIndexes(s.db());
    EXPECT_GE(s.numberOf(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'expense#%'")), 2);
}

}  // namespace
