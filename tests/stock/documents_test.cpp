/*
 * Checks stored document totals, the two date calculations from a storage time, and the header row
 * of a new expense, against figures worked out by hand. The tests that touch the database build
 * their own StockDb, so rows and ids never carry over between them. The total and date tests walk
 * a table of cases, while totals and the header are read back from the stored row, not from a
 * return value.
 */
#include "stock/documents.h"

#include "stockfixture.h"

#include <gtest/gtest.h>

using namespace stocktest;

namespace {

// The table name goes into the text because a bound parameter can't stand for it; the id is bound.
// A QVariant is returned so that a Null sum stays distinct from 0.
QVariant sumOf(StockDb& s, const QString& table, long long id) {
    return s.db().scalar(QStringLiteral("SELECT sum FROM %1 WHERE id = ?1").arg(table), {id});
}

TEST(DocumentSum, TotalsOfTheFourKinds) {
    StockDb s;
    const long long kg = s.unit(QStringLiteral("кг"), 1000);
    const long long p = s.product(QStringLiteral("Мука"), kg);
    const long long store = s.store(QStringLiteral("Склад"));
    const long long rec = s.receipt(day(1), true);
    // The two batches make the receipt total 2.5 * 40 + 0.125 * 1 = 100.125, a tie at two places
    // that goes to the even 100.12.
    const long long b1 = s.batch(p, kg, 2.5, rec, store, day(20), 40);
    const long long b2 = s.batch(p, kg, 0.125, rec, store, day(20), 1);
    const long long writeOff = s.writeOffDoc(day(2), false);
    s.writeOffLine(writeOff, b1, 2.5);  // the price comes from the batch
    const long long expense = s.expenseDoc(day(2), true);
    s.expenseLine(expense, b2, 0.125);
    const long long order = s.insert(QStringLiteral("INSERT INTO orders (odate, status) VALUES ('2024-03-01', 0)"), {});
    // An order line carries its own cost and names no batch: 3 * 0.125 = 0.375, where the even
    // neighbour is 0.38.
    s.insert(QStringLiteral("INSERT INTO order_point (id_orders, id_product, quantity, cost) VALUES (?1, ?2, 3, 0.125)"),
             {order, p});
    const long long empty = s.expenseDoc(day(3), false);

    struct Case {
        int kind;
        const char* table;
        long long id;
        QVariant expected;
    };
    // The write-off is a draft and the expense is executed, yet both get a total: status doesn't
    // matter here.
    const Case cases[] = {
        {stock::kWriteOffKind, "spisanie", writeOff, 100.0},
        {stock::kExpenseKind, "expence_docum", expense, 0.12},  // 0.125 to even
        {stock::kOrderKind, "orders", order, 0.38},             // 0.375 to even
        {stock::kReceiptKind, "receipt", rec, 100.12},
        {stock::kExpenseKind, "expence_docum", empty, QVariant()},  // no lines: Null, not 0
    };
    for (const Case& c : cases) {
        stock::DocumentSum(s.db(), c.kind, c.id, 2);
        const QVariant got = sumOf(s, QLatin1String(c.table), c.id);
        if (c.expected.isNull())
            EXPECT_TRUE(got.isNull()) << c.table;
        else
            EXPECT_NEAR(got.toDouble(), c.expected.toDouble(), 1e-9) << c.table;
    }
    // The day menu and a missing head row are left alone.
    EXPECT_NO_THROW(stock::DocumentSum(s.db(), stock::kDayMenuKind, writeOff, 2));
    EXPECT_NO_THROW(stock::DocumentSum(s.db(), stock::kWriteOffKind, 9999, 2));
    // The day menu call was given the write-off's id, so rereading that row shows its total
    // survived.
    EXPECT_NEAR(sumOf(s, QStringLiteral("spisanie"), writeOff).toDouble(), 100.0, 1e-9);
}

TEST(ExpiryDate, StorageTimeByUnit) {
    StockDb s;
    const long long kg = s.unit(QStringLiteral("кг"), 1000);
    struct Case {
        int time;
        int period;
        QDateTime start;
        QDateTime expected;
    };
    const QDateTime jan31_2024(QDate(2024, 1, 31), QTime(0, 0)), jan31_2023(QDate(2023, 1, 31), QTime(0, 0));
    const QDateTime leapDay(QDate(2024, 2, 29), QTime(0, 0)), morning(QDate(2024, 3, 10), QTime(10, 0));
    // The period selects the unit: 1 hours, 2 days, 3 weeks, 4 months, 5 years. Months and years
    // clamp to the last day of a shorter month, while 36 hours from 10:00 keep the time of day and
    // end at 22:00 the next day.
    const Case cases[] = {
        {1, 4, jan31_2024, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {1, 4, jan31_2023, QDateTime(QDate(2023, 2, 28), QTime(0, 0))},
        {1, 5, leapDay, QDateTime(QDate(2025, 2, 28), QTime(0, 0))},
        {36, 1, morning, QDateTime(QDate(2024, 3, 11), QTime(22, 0))},
        {2, 3, morning, morning.addDays(14)},
        {3, 2, morning, morning.addDays(3)},
        {-2, 2, morning, morning.addDays(-2)},
        {5, 0, morning, morning},  // no storage time
    };
    for (const Case& c : cases) {
        // The storage time is read through the product id, so each case needs a product of its
        // own.
        const long long p = s.product(QStringLiteral("П"), kg, c.time, c.period);
        EXPECT_EQ(stock::ExpiryDate(s.db(), p, c.start), c.expected) << c.time << " " << c.period;
    }
    EXPECT_EQ(stock::ExpiryDate(s.db(), 9999, morning), morning);  // no such product
}

TEST(SellByDate, FromTheDayOfReceiptByUnit) {
    const QDate jan31(2024, 1, 31), jan31_2023(2023, 1, 31), leapDay(2024, 2, 29);
    struct Case {
        QVariant time;
        int period;
        QDate received;
        std::optional<QDate> expected;
    };
    // Same units as for ExpiryDate, but the result is a whole day: 60 hours / 24 = 2.5 gives 2. A
    // zero period, an unknown one or a Null time gives no date at all, where ExpiryDate returns
    // its start for period 0.
    const Case cases[] = {
        {36, 1, jan31, jan31.addDays(2)},  // 1.5 days: a half to the even day
        {12, 1, jan31, jan31},             // 0.5 days
        {60, 1, jan31, jan31.addDays(2)},  // 2.5 days
        {3, 2, jan31, jan31.addDays(3)},
        {2, 3, jan31, jan31.addDays(14)},
        {1, 4, jan31, QDate(2024, 2, 29)},
        {1, 4, jan31_2023, QDate(2023, 2, 28)},
        {1, 5, leapDay, QDate(2025, 2, 28)},
        {5, 0, jan31, std::nullopt},
        {5, 6, jan31, std::nullopt},
        {QVariant(), 2, jan31, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stock::SellByDate(c.time, c.period, c.received), c.expected) << c.time.toInt() << " " << c.period;
}

}  // namespace

TEST(CreateExpenseHeader, StoresADraftWithTheGivenNumber) {
    StockDb s;
    const long long id = stock::createExpenseHeader(s.db(), day(5), QStringLiteral("07"));
    dao::RecordsetPtr rs = s.db().openRecordset(QStringLiteral("SELECT * FROM expence_docum WHERE id = ?1"), {id});
    // ASSERT stops the test here, because the value reads below need a current row.
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(QStringLiteral("№docum")).toString(), QStringLiteral("07"));
    EXPECT_EQ(dao::toDate(rs->value(QStringLiteral("ddate"))), day(5));
    // Status 0 marks a draft; the fixture writes -1 for an executed document.
    EXPECT_EQ(rs->value(QStringLiteral("status")).toInt(), 0);
    EXPECT_EQ(rs->value(QStringLiteral("sum")).toDouble(), 0.0);
}
