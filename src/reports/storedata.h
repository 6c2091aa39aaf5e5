#pragma once
// What the store registers compute, without a window: the movement and balances of the store's
// products over a period, the batches at a date, the book balances of an inventory, the receipts
// and orders of suppliers and the expense of a period for a transfer note. Every balance comes from
// the one balance rule of the stock (stock::batchMoneySql); quantities are given in the product's
// own unit (a batch kept in another unit is converted through the grams of both units). Every sum
// is what the documents add up: their lines' sums each rounded to money, as a document's own total
// does. A movement is its documents' lines; a balance is the lines of the receipts less those of
// the expenses and write-offs up to its date, so that a balance and the movements that lead to
// the next one always agree to the kopeck.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <set>
#include <vector>

namespace reports {

// What a register is asked for.
struct StoreQuery {
    QDate from, to;                  // the period, both days included; a register at a date uses to
    long long storeId = 0;           // STORAGES.IDSS, 0 = every store
    long long groupId = 0;           // product_group.id, 0 = every group
    std::set<long long> productIds;  // empty = every product
    long long supplierId = 0;        // supplier.id, 0 = every supplier
};

// A quantity in the product's unit and its sum.
struct Amount {
    double quantity = 0;
    double sum = 0;
    Amount& operator+=(const Amount& a) {
        quantity += a.quantity;
        sum += a.sum;
        return *this;
    }
    Amount& operator-=(const Amount& a) {
        quantity -= a.quantity;
        sum -= a.sum;
        return *this;
    }
    bool zero() const;  // both round to 0, the sum to money
};

struct ProductInfo {
    long long id = 0;
    QString code;  // the product's own code (its "шифр"), what the forms print as its number
    QString name;
    long long groupId = 0;
    QString group;
    QString unit;
    int decimals = 3;  // of the product's rounding rule
};

// One product of the turnover: balance at the start (the end of the day before from), what came
// in and went out in the period, balance at the end of to.
struct TurnoverRow {
    ProductInfo product;
    Amount opening, in, out, closing;
};
// Products with a balance or a movement, by group name then product name.
std::vector<TurnoverRow> ProductTurnover(dao::Database& db, const StoreQuery& query);

enum class MoveKind { Receipt, Expense, WriteOff };
// The caption of a kind of document: "Приход", "Расход", "Списание".
QString moveKindText(MoveKind kind);

// One line of the goods journal: a receipt of a batch, an expense line or a write-off line.
struct JournalLine {
    QDate date;
    MoveKind kind = MoveKind::Receipt;
    long long documentId = 0;  // receipt, expence_docum or spisanie; 0 for a batch entered directly
    QString number;
    QString partner;  // the supplier of a receipt
    Amount in, out;
    Amount balance;   // running, after this line
};

struct JournalProduct {
    ProductInfo product;
    Amount opening;
    std::vector<JournalLine> lines;  // in date order, receipts of a day before its expenses
    Amount closing;                  // the balance rule's, at the end of the period
};
// The products with a balance or a movement, in the order of ProductTurnover.
std::vector<JournalProduct> GoodsJournal(dao::Database& db, const StoreQuery& query);

// A batch with its balance at the end of query.to (balances of 0 are left out).
struct BatchRow {
    ProductInfo product;
    long long batchId = 0;
    QDate received;
    QString number;  // its receipt's number
    QString store;
    Amount balance;
    double price = 0;  // per unit of the product
    QDate sellBy;
};
// By group, product, date received and batch.
std::vector<BatchRow> BatchesAt(dao::Database& db, const StoreQuery& query);

// The book balance of a product at one price, for the inventory and comparison statements.
struct BookRow {
    ProductInfo product;
    double price = 0;
    Amount balance;
};
std::vector<BookRow> BookBalances(dao::Database& db, const StoreQuery& query);

// A document of a supplier: an executed receipt (its batches in the store) or an order.
struct SupplierDocument {
    long long supplierId = 0;
    QString supplier;
    long long documentId = 0;
    QDate date;
    QString number;
    int lines = 0;
    double sum = 0;
    bool executed = true;  // an order: approved
};
// Executed receipts of the period, by supplier name, date and number.
std::vector<SupplierDocument> SupplierReceipts(dao::Database& db, const StoreQuery& query);
// Orders of the period, by supplier name, date and number.
std::vector<SupplierDocument> SupplierOrders(dao::Database& db, const StoreQuery& query);

// What the executed expense documents of the period took from the store, per product and price.
struct TransferLine {
    ProductInfo product;
    double price = 0;
    Amount amount;
};
struct TransferNote {
    QStringList numbers;  // the expense documents, in date order
    std::vector<TransferLine> lines;
};
TransferNote TransferLines(dao::Database& db, const StoreQuery& query);

}  // namespace reports
