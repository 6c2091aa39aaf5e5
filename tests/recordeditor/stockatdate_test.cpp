/*
 * Checks how much of a batch is left at a date for an expense line and for a write-off line, and
 * what confirmStock makes of that amount. Each test starts from one batch of 10 and adds
 * documents, where status -1 means executed and 0 a draft. The stock is an optional: no value
 * means that the batch does not count at the date, which is not the same as zero.
 */
#include "fixture.h"

#include "recordeditor/stockatdate.h"

namespace {

using recordeditor::expenseLineStock;
using recordeditor::writeOffLineStock;

class StockAtDate : public test::EditorDb {
protected:
    // The batch itself has status 0 and counts through its receipt, executed on 1 March 2024.
    StockAtDate() {
        store_ = insert("STORAGES", {"name"}, {"Основной"});
        const long long receipt = insert("receipt", {"rdate", "status"}, {QDate(2024, 3, 1), -1});
        batch_ = insert("storage", {"id_product", "quantity", "id_receipt", "status", "IDSS"}, {1, 10.0, receipt, 0, store_});
    }
    long long expenseDoc(const QDate& d, int status) { return insert("expence_docum", {"ddate", "status"}, {d, status}); }
    long long expenseLine(long long doc, double q) {
        return insert("expense", {"id_storage", "quantity", "id_expence_docum"}, {batch_, q, doc});
    }
    // Returns the id of the line, not of the document, because that is what writeOffLineStock
    // leaves out.
    long long writeOff(const QDate& d, int status, double q) {
        const long long doc = insert("spisanie", {"wdate", "status"}, {d, status});
        return insert("spisanie_point", {"id_spisanie", "id_storage", "quantity"}, {doc, batch_, q});
    }
    long long store_ = 0, batch_ = 0;
};

TEST_F(StockAtDate, CountsExecutedLinesUpToTheDateOnly) {
    const QDate d(2024, 3, 10);
    expenseLine(expenseDoc(QDate(2024, 3, 5), -1), 2);   // spent
    expenseLine(expenseDoc(QDate(2024, 3, 5), 0), 1);    // draft: nothing
    expenseLine(expenseDoc(QDate(2024, 3, 11), -1), 3);  // later: nothing
    writeOff(QDate(2024, 3, 10), -1, 1.5);               // on the day: counts
    writeOff(QDate(2024, 3, 9), 0, 4);                   // draft: nothing
    // The line being entered belongs to a draft of the same day; the last argument 0 means it has
    // no stored row yet. Left over: 10 - 2 - 1.5 = 6.5.
    const long long doc = expenseDoc(d, 0);
    EXPECT_DOUBLE_EQ(*expenseLineStock(db(), batch_, d, doc, 0), 6.5);
    EXPECT_DOUBLE_EQ(*writeOffLineStock(db(), batch_, d, 0), 6.5);
}

TEST_F(StockAtDate, BatchesThatDoNotCountAtTheDate) {
    const long long draft = insert("receipt", {"rdate", "status"}, {QDate(2024, 3, 1), 0});
    const long long draftBatch = insert("storage", {"quantity", "id_receipt", "status", "IDSS"}, {5.0, draft, 0, store_});
    const long long later = insert("receipt", {"rdate", "status"}, {QDate(2024, 4, 1), -1});
    const long long laterBatch = insert("storage", {"quantity", "id_receipt", "status", "IDSS"}, {5.0, later, 0, store_});
    const long long noStore = insert("storage", {"quantity", "id_receipt", "status", "IDSS"}, {5.0, later, -1, 999});
    // A draft receipt, a receipt dated after the day asked for, and a store id that the fixture
    // does not create.
    for (long long b : {draftBatch, laterBatch, noStore})
        EXPECT_FALSE(expenseLineStock(db(), b, QDate(2024, 3, 10), 0, 0).has_value()) << b;
    // Executed itself without a date of its own: counts from 1 January 1990.
    const long long opening = insert("storage", {"quantity", "status", "IDSS"}, {7.0, -1, store_});
    EXPECT_DOUBLE_EQ(*expenseLineStock(db(), opening, QDate(1995, 1, 1), 0, 0), 7.0);
}

// Naming the edited line gives its own quantity back. With lines of 4 and 1: 10 - 1 = 9 when the 4
// is left out, 10 - 5 = 5 for a copy. The write-off of 4 then gives 5 without itself and 1 with
// it.
TEST_F(StockAtDate, EditedLineOfAnExecutedDocumentIsNotCountedTwice) {
    const QDate d(2024, 3, 10);
    const long long doc = expenseDoc(d, -1);
    const long long own = expenseLine(doc, 4);
    expenseLine(doc, 1);  // another line of the same document takes 1
    EXPECT_DOUBLE_EQ(*expenseLineStock(db(), batch_, d, doc, own), 9.0);
    EXPECT_DOUBLE_EQ(*expenseLineStock(db(), batch_, d, doc, 0), 5.0);  // a copy of the line

    const long long ownWriteOff = writeOff(d, -1, 4);
    EXPECT_DOUBLE_EQ(*writeOffLineStock(db(), batch_, d, ownWriteOff), 5.0);
    EXPECT_DOUBLE_EQ(*writeOffLineStock(db(), batch_, d, 0), 1.0);
}

TEST_F(StockAtDate, ExactQuantityAsksNothingAndMoreAsks) {
    using recordeditor::StockVerdict;
    const QDate d(2024, 3, 10);
    EXPECT_EQ(recordeditor::confirmStock(10.0, 10.0, d), StockVerdict::Enough);
    // A shortfall of 0.0004 passes without a question, so rounding noise in the sums does not
    // bother the user; the 0.5 below does ask.
    EXPECT_EQ(recordeditor::confirmStock(1.9996, 2.0, d), StockVerdict::Enough);
    EXPECT_TRUE(test::messages().shown.empty());
    test::messages().answer(ui::No);
    EXPECT_EQ(recordeditor::confirmStock(10.0, 10.5, d), StockVerdict::Declined);
    EXPECT_TRUE(test::messages().lastText().contains("Доступно: 10 единиц"));
    test::messages().answer(ui::Yes);
    // Yes turns the same shortage into Enough, so callers need not tell a confirmed shortage from
    // real stock.
    EXPECT_EQ(recordeditor::confirmStock(10.0, 10.5, d), StockVerdict::Enough);
    // No value gives a message instead of a question, and a verdict of its own.
    EXPECT_EQ(recordeditor::confirmStock(std::nullopt, 1.0, d), StockVerdict::NotCounted);
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("На складе на 10 марта 2024г. нет данного продукта!"));
}

}  // namespace
