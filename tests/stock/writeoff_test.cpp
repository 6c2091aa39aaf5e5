#include "stock/writeoff.h"

#include "stock/balance.h"
#include "stockfixture.h"

#include <gtest/gtest.h>

using namespace stocktest;

namespace {

const QDate kToday = day(12);

QString number() { return QStringLiteral("7"); }

class WriteOffTest : public ::testing::Test {
protected:
    WriteOffTest() { test::messages().clear(); }
    std::optional<long long> run() { return stock::WriteOffExpiredBatches(s.db(), kToday, number, 2); }
    double count(const QString& table) { return s.numberOf(QStringLiteral("SELECT count(*) FROM %1").arg(table)); }

    StockDb s;
    long long kg = s.unit(QStringLiteral("кг"), 1000);
    long long store = s.store(QStringLiteral("Склад"));
    long long rec = s.receipt(day(1), true);
    long long milk = s.product(QStringLiteral("Молоко"), kg);
    long long butter = s.product(QStringLiteral("Масло"), kg);
};

TEST_F(WriteOffTest, YesWritesOffEveryExpiredBalanceInOneExecutedDocument) {
    const long long old = s.batch(milk, kg, 3.5, rec, store, kToday.addDays(-1), 80);
    const long long today = s.batch(butter, kg, 2.3456, rec, store, kToday, 500);  // expires today
    s.batch(butter, kg, 4, rec, store, kToday.addDays(1), 500);                    // not yet
    const long long used = s.expenseDoc(day(2), true);
    s.expenseLine(used, old, 1);
    test::messages().answer(ui::Yes);

    const auto id = run();
    ASSERT_TRUE(id.has_value());
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().shown[0].buttons, ui::YesNo);
    EXPECT_EQ(test::messages().shown[0].icon, ui::Question);
    auto head = s.db().openRecordset(QStringLiteral("SELECT * FROM spisanie WHERE id = ?1"), {*id});
    EXPECT_EQ(head->value(QStringLiteral("status")).toInt(), -1);
    EXPECT_EQ(dao::toDate(head->value(QStringLiteral("wdate"))), kToday);
    EXPECT_EQ(head->value(QStringLiteral("№docum")).toString(), QStringLiteral("7"));
    EXPECT_NEAR(head->value(QStringLiteral("sum")).toDouble(), 2.5 * 80 + 2.346 * 500, 1e-6);

    // In product-name order, with three decimals and the reason.
    auto lines = s.db().openRecordset(
        QStringLiteral("SELECT id_storage, quantity, why FROM spisanie_point WHERE id_spisanie = ?1 ORDER BY id"), {*id});
    ASSERT_EQ(lines->recordCount(), 2);
    EXPECT_EQ(lines->value(0).toLongLong(), today);
    EXPECT_NEAR(lines->value(1).toDouble(), 2.346, 1e-6);
    EXPECT_EQ(lines->value(2).toString(), stock::kExpiredReason);
    lines->moveNext();
    EXPECT_EQ(lines->value(0).toLongLong(), old);
    EXPECT_NEAR(lines->value(1).toDouble(), 2.5, 1e-6);

    // Nothing is left to write off, so a second run asks nothing.
    test::messages().clear();
    EXPECT_FALSE(run().has_value());
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(WriteOffTest, NoChangesNothing) {
    s.batch(milk, kg, 3.5, rec, store, kToday.addDays(-1), 80);
    test::messages().answer(ui::No);
    EXPECT_FALSE(run().has_value());
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(count(QStringLiteral("spisanie")), 0);
    EXPECT_EQ(count(QStringLiteral("spisanie_point")), 0);
}

// Cases that never call for the question.
TEST_F(WriteOffTest, NothingDue) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"expires only today", [&] { s.batch(milk, kg, 1, rec, store, kToday); }},
        {"balance rounds to 0", [&] {
             const long long b = s.batch(milk, kg, 1.0004, rec, store, kToday.addDays(-3));
             s.expenseLine(s.expenseDoc(day(2), true), b, 1);
         }},
        {"used up", [&] {
             const long long b = s.batch(milk, kg, 1, rec, store, kToday.addDays(-3));
             s.writeOffLine(s.writeOffDoc(day(3), true), b, 1);
         }},
        {"received after today", [&] { s.batch(milk, kg, 1, s.receipt(kToday.addDays(1), true), store, day(1)); }},
        {"receipt not executed", [&] { s.batch(milk, kg, 1, s.receipt(day(1), false), store, day(2)); }},
        // Its store is gone from the book: it could not get a line, so it asks nothing either.
        {"store missing", [&] { s.batch(milk, kg, 1, rec, 99, day(2)); }},
    };
    for (const Case& c : cases) {
        s.db().execute(QStringLiteral("DELETE FROM storage"));
        c.make();
        test::messages().clear();
        EXPECT_FALSE(run().has_value()) << c.what;
        EXPECT_TRUE(test::messages().shown.empty()) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("spisanie")), 1);  // only the one the "used up" case made
}

TEST_F(WriteOffTest, PendingWriteOffIsNotListedTwice) {
    const long long whole = s.batch(milk, kg, 2, rec, store, day(5));
    const long long part = s.batch(butter, kg, 2, rec, store, day(5));
    const long long draft = s.writeOffDoc(day(6), false);
    s.writeOffLine(draft, whole, 2);
    s.writeOffLine(draft, part, 0.5);
    const long long later = s.writeOffDoc(kToday.addDays(2), true);  // executed, but after today
    s.writeOffLine(later, part, 0.5);
    const auto listing = stock::expiredBatches(s.db(), kToday);
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].batchId, part);
    EXPECT_NEAR(listing[0].quantity, 1.0, 1e-9);
}

}  // namespace

namespace {

// The stock listed as due is spent by someone else after the question, before the lines are
// written (here while the number is taken): no executed document without lines is kept, and the
// user hears why nothing came of the Yes.
TEST_F(WriteOffTest, StockSpentAfterTheQuestionLeavesNoDocumentWithoutLinesAndSaysSo) {
    const long long old = s.batch(milk, kg, 3.5, rec, store, kToday.addDays(-1), 80);
    test::messages().answer(ui::Yes);
    const auto spendAll = [&] {
        s.expenseLine(s.expenseDoc(day(2), true), old, 3.5);
        return QStringLiteral("8");
    };
    EXPECT_FALSE(stock::WriteOffExpiredBatches(s.db(), kToday, spendAll, 2).has_value());
    ASSERT_EQ(test::messages().shown.size(), 2u);  // the user who said Yes is told that nothing was written
    EXPECT_EQ(test::messages().lastText(), stock::kNothingToWriteOffText);
    EXPECT_EQ(count(QStringLiteral("spisanie")), 0);
    EXPECT_EQ(count(QStringLiteral("spisanie_point")), 0);
    EXPECT_FALSE(s.db().inTransaction());
}

}  // namespace
