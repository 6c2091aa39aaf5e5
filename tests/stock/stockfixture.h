#pragma once
// Small stock fixtures written row by row into a fresh database file.

#include "database/access.h"
#include "support/testsupport.h"

#include <QDate>

namespace stocktest {

inline QDate day(int d, int m = 3, int y = 2024) { return QDate(y, m, d); }

// A fresh database file with helpers that add reference rows, batches and documents.
class StockDb {
public:
    StockDb();
    dao::Database& db() { return fresh_.db(); }

    long long unit(const QString& name, double koef);
    long long product(const QString& name, long long unitId, int timeStorage = 0, int timePeriod = 0);
    long long store(const QString& name);
    long long receipt(const QDate& date, bool executed, const QString& number = QStringLiteral("1"));
    // A batch of a receipt (receiptId > 0), or one entered directly (receiptId 0, status -1).
    long long batch(long long productId, long long unitId, double quantity, long long receiptId, long long storeId,
                    const QDate& sellBy, double cost = 0, const QDate& ownDate = {});
    long long expenseDoc(const QDate& date, bool executed);
    long long expenseLine(long long docId, long long batchId, double quantity);
    long long writeOffDoc(const QDate& date, bool executed);
    long long writeOffLine(long long docId, long long batchId, double quantity);

    double numberOf(const QString& sql, const QVariantList& params = {});
    long long insert(const QString& sql, const QVariantList& params);

private:
    long long document(const char* table, const char* dateField, const QDate& date, bool executed);
    long long line(const char* table, const char* linkField, long long docId, long long batchId, double quantity);
    test::FreshDatabase fresh_;
};

// The fixture the balance is checked against by hand. Product A is kept in kilograms.
// Store 1: B1 (executed receipt of 1 March, 2 kg, sell-by 10 March), B2 (executed receipt of
// 5 March, 1 kg, sell-by 8 March), B3 (receipt not executed). Store 2: B4, entered directly
// without a date, 500 g in a unit of 1 g, sell-by 20 March. An executed expense of 6 March takes
// 0.5 kg of B1, a draft expense 1 kg of B2, an executed write-off of 9 March 0.2 kg of B2.
struct HandFixture {
    explicit HandFixture(StockDb& s);
    long long kg, g, productA, store1, store2, b1, b2, b3, b4, executedExpense, draftExpense, writeOff;
};

}  // namespace stocktest
