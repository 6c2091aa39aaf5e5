#pragma once
// The stock balance of a batch at a date: the one place where the rule lives. Every question
// about "how much is there" (lists, editors, posting, printouts, the automatic order) asks it
// through these functions or composes the SQL they hand out; nothing else restates the rule.
//
// The rule. A batch (a row of storage) counts when it is executed itself (storage.status -1) or
// its receipt is executed; it counts from its own date rddate (1 January 1990 when empty) when
// executed itself, else from its receipt's rdate. Its balance at the end of day D is its quantity
// less the lines of executed expense documents and executed write-offs dated D or earlier; a sum
// of lines that is not above 0 takes nothing away. The balance is in the batch's own unit and
// may be 0 or negative.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <set>
#include <vector>

namespace stock {

// What a balance is asked for.
struct BalanceQuery {
    QDate date;                        // the balance at the end of this day
    long long storeId = 0;             // STORAGES.IDSS; 0 = every store
    long long excludedExpenseId = -1;  // an expense document whose lines are left out; -1 = none
    // Count only batches whose store is a row of STORAGES (the per-store form of the lists).
    bool knownStoresOnly = false;
};

// One counted batch and its balance.
struct BatchBalance {
    long long batchId = 0;
    long long productId = 0;
    long long storeId = 0;
    double quantity = 0;  // as received, in the batch's unit
    double balance = 0;   // at the date, in the batch's unit
};

// The balance of every counted batch, in batch id order: one set-based query.
std::vector<BatchBalance> batchBalances(dao::Database& db, const BalanceQuery& query);

// The balance rule as one SELECT, to compose into larger queries. Its columns: id (the batch),
// id_product, IDSS, id_ed_izmer, quantity, rdate1 (the date the batch counts from), ostatok. It takes its values as the bound parameters
// ?1, ?2 and ?3 (in that order, from balanceParams); a composing query numbers its own values
// from ?4 (kFirstFreeParam) on and appends them to balanceParams.
QString batchBalanceSql(const BalanceQuery& query);
QVariantList balanceParams(const BalanceQuery& query);
inline constexpr int kFirstFreeParam = 4;
// Ids as one bound value, a JSON array that a query reads with json_each.
QString idList(const std::set<qint64>& ids);

// The rule's balance with its money, at the date and, withStart, at the end of an earlier day,
// every counted batch at the date read with its lines in one pass (for the registers, which read
// them all): the columns of batchBalanceSql, then money, the batch's own sum (its quantity times
// its cost rounded to the digits, as its receipt's line is) less the sums of the lines the rule
// takes away, each rounded alike, as their documents add them; then ostatokStart and moneyStart,
// the same at the end of the earlier day (0 for a batch that does not count yet then, and for all
// without the earlier day). Bound values as moneyParams: those of batchBalanceSql, then the digits
// as ?4 and, withStart, the earlier day as ?5 (a composing query numbers its own values after them).
// With productsSql (a SELECT of product ids, its values numbered after those) only those products'
// batches and lines are read.
QString batchMoneySql(const BalanceQuery& query, bool withStart = false, const QString& productsSql = {});
QVariantList moneyParams(const BalanceQuery& query, int digits, const QDate& start = {});  // start: the earlier day

// The product balance in grams: one row per product with a counted batch, columns id_product
// and grams (each batch balance times the grams per unit of the batch's unit; a batch whose unit
// row is missing drops out). Bound values as batchBalanceSql. With productsSql (a SELECT of
// product ids) only those products' batches are read and summed.
QString productGramsSql(const BalanceQuery& query, const QString& productsSql = {});

// (Re)writes, in one transaction, the saved queries that other code reads by name:
// "prihod" + suffix (the counted batches: id_product, id, quantity), "rashod" + suffix (executed
// expense per batch: id_storage, r), "spisano" + suffix (executed write-off per batch:
// id_storage, s) and "ostatokStor" + suffix (id, ostatok). With knownStoresOnly the batch and
// balance queries carry IDSS as their first column. The views hold the query's values as
// literals, since a view cannot take bound values; they are correct until rewritten.
void writeBalanceViews(dao::Database& db, const QString& suffix, const BalanceQuery& query);

// Creates, when missing, the indexes that keep a balance over years of documents fast. Every
// open of the database file does this already.
void ensureStockIndexes(dao::Database& db);

// The batches that count at the date, without their lines: columns IDSS, id_product, id,
// id_ed_izmer, quantity and rdate1 (the date the batch counts from). Bound values as
// batchBalanceSql.
QString countedBatchesSql(const BalanceQuery& query);

// The order of batches to be spent, for a query over batchBalanceSql named b joined with
// storage named s: earliest sell-by date first, then the batch date, then the batch id among
// equals, so that the order never depends on the engine.
inline constexpr const char* kSpendOrderSql = "s.date_realization, b.rdate1, b.id";

}  // namespace stock
