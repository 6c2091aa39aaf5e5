#pragma once
// Stock figures of a menu-requirement working copy: the balance of each of its products and its
// cost at the prices of the last delivery. The window passes its own working copy, store and
// left-out expense document, so two editor windows never use each other's values.

#include "platform/dao/dao.h"

#include <QDate>

#include <map>
#include <optional>
#include <vector>

namespace stock {

// The date of a day menu; whenUndated when it has none or is missing (by default the zero date,
// 30 December 1899, before any batch).
QDate dayMenuDate(dao::Database& db, long long dayMenuId, const QDate& whenUndated = QDate(1899, 12, 30));

// Writes into ost of every line of the working copy copyId the balance of its product at the
// date, in the store (0 = all) and without the lines of the expense document excludedExpenseId
// (-1 = none): the batches' balances in grams, rounded to whole grams (halves to even), divided
// by the grams per unit of the product's own unit. A product without a counted batch or without
// a unit gets 0. One balance computation and one update per call, in one transaction.
void WorkCopyBalances(dao::Database& db, long long copyId, const QDate& date, long long storeId,
                      long long excludedExpenseId);

// The cost per eater of one category of eaters of a menu-requirement (the working copy idm1 when
// useWorkingCopy, else the stored requirement idm): for each product of its lines, the grams per
// eater times the price per gram of the product's last delivery up to menuDate (in the store,
// 0 = all; the greatest price among the batches of that day; batches without a price take no
// part). A product without a price adds nothing. A product whose last priced delivery has a unit
// without grams refuses the costing: UnknownUnitError naming it (the message of the price rule).
double CostByLastDelivery(dao::Database& db, long long eaterTypeId, const QDate& menuDate, long long requirementId,
                          bool useWorkingCopy, long long storeId);

// The same cost per eater, one figure per dish (the lines of one card), in no set order, so that
// the caller can round each dish's portion as the day menu shows it; for every category of eaters
// with lines, from one query. A category whose costing is refused names the first product refused
// (by name) instead of its figures; the others are costed all the same.
struct DishCosts {
    std::vector<double> dishes;
    std::optional<QString> refused;
};
std::map<long long, DishCosts> DishCostsByLastDelivery(dao::Database& db, const QDate& menuDate, long long requirementId,
                                                       bool useWorkingCopy, long long storeId);
// The same from the requirement's lines as its caller has read them already, in their stored
// order: each line's category and dish as stored (either may be Null), its product and grams.
struct CostLine {
    QVariant eaterType, dish, product, kol;
};
std::map<long long, DishCosts> DishCostsByLastDelivery(dao::Database& db, const QDate& menuDate, long long requirementId,
                                                       bool useWorkingCopy, long long storeId,
                                                       const std::vector<CostLine>& lines);

// The total of the working copy of a day menu: for each category of eaters of the day menu, its
// cost per eater times its greatest number of eaters on any dish of the day, summed and rounded
// to roundDigits decimals (halves to even). Refuses as CostByLastDelivery does.
double RequirementCost(dao::Database& db, long long dayMenuId, long long copyId, long long storeId, int roundDigits);

}  // namespace stock
