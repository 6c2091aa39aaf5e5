#pragma once
// Posting the product expense of a menu-requirement: its working copy's need, category of eaters
// by category, is taken from the batches of its products, earliest sell-by date first, into the
// expense document linked with the requirement; and re-posting every approved requirement from a
// date on, when a change has touched the batch accounts.
//
// The allocation works in memory over one read of the balances and one read of the need, and
// writes the lines with one prepared insert; every run is one transaction.

#include "calc/common.h"
#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace requirement {

struct PostCtx {
    long long dayMenuId = 0;
    long long workCopyId = 0;     // IDM1 of the working copy
    long long requirementId = 0;  // the stored requirement, 0 for a new one
    long long storeId = 0;        // 0 = every store
    bool silent = false;          // no shortage question (re-posting)
    bool keepStatus = false;      // no status is written (re-posting)
    double cost = 0;              // the working copy's cost, stored with the requirement
};

struct PostResult {
    bool posted = false;          // false when the user declined at the shortage question
    long long expenseId = 0;      // the expense document that holds the lines
    long long requirementId = 0;  // the stored requirement, new when ctx had 0
};

// One line of the allocation: quantity in the batch's own unit.
struct ExpenseLine {
    long long typeEating = 0;
    long long batchId = 0;
    double quantity = 0;
};

// A batch as the allocation sees it.
struct BatchRest {
    long long batchId = 0;
    long long productId = 0;
    double koef = 0;  // grams per unit of the batch's unit
    double rest = 0;  // in the batch's unit
};

// One need: grams of a product for a category of eaters.
struct Need {
    long long typeEating = 0;
    long long productId = 0;
    QString productName;
    double grams = 0;
};

// Distributes the needs (in category, then product order) over the batches (in product, then
// spending order), carrying every batch's rest from one category to the next; a need beyond the
// stock lands on the product's last batch. Throws DaoError for a batch whose unit has no grams.
std::vector<ExpenseLine> AllocateNeeds(const std::vector<Need>& needs, std::vector<BatchRest>& batches);

// The counted batches of the products with their balance at the date (storeId 0: every store),
// each product's in spending order: what AllocateNeeds takes from.
std::vector<BatchRest> BatchRestsAt(dao::Database& db, const calc::IdSet& products, long long storeId, const QDate& date);

// Writes the allocated lines into the expense document.
void WriteExpenseLines(dao::Database& db, long long expenseId, const std::vector<ExpenseLine>& lines);

// Posts the working copy: asks (unless silent) when the stock falls short, empties or creates the
// expense document, writes the lines, its total and the stored requirement, in one transaction.
PostResult postRequirement(dao::Database& db, const PostCtx& ctx);

struct RepostReport {
    bool declined = false;  // the user answered No to a question
    int reposted = 0;       // requirements posted again
    bool failed = false;    // rolled back; the user has been told which requirement failed
};

// Posts again every approved requirement dated fromDate or later, oldest first, leaving out those
// of the day menu excludeDayMenuId (0 for none). Asks the two questions first; progress runs from
// 1 to the number of requirements. One transaction with a savepoint per requirement.
RepostReport repostFrom(dao::Database& db, const QDate& fromDate, long long excludeDayMenuId = 0);

// The program's re-posting after a change of the batch accounts: repostFrom on the open database
// (listwindow::Services().RepostExpenses); a failure to read the requirements is reported.
void RepostExpenses(const QDate& from);

}  // namespace requirement
