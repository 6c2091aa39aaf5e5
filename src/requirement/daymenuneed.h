#pragma once
// What a day menu's dishes need of each product against the stock at the day menu's date, and
// the posting of that need as a new expense document.
//
// Every dish line counts for all the dish's eaters, and each line is rounded in the product's
// own unit by the product's rounding rule before the lines are added up, in the list and in the
// posting alike.

#include "platform/dao/dao.h"

#include <QDate>
#include <QStringList>

#include <vector>

namespace requirement {

// One row of the list: a product for a category of eaters. cells are the columns "Продукт",
// "Тип довольствующихся", "Необходимое количество по типу", "Необходимое количество, всего",
// "Остаток на складе" and "id"; within a product's rows the name stands on the first only, the
// total and the stock on the last only (the others hold one blank).
struct DayMenuNeedRow {
    QStringList cells;
    long long productId = 0;
    bool shortage = false;  // the whole need in grams exceeds the stock: drawn bold and red
};

struct DayMenuNeedList {
    QDate date;  // the day menu's date, or the date asked with when it has none
    std::vector<DayMenuNeedRow> rows;
    // A product needed in a whole gram or more has no counted batch at the date: the store must
    // be filled before the need can be posted.
    bool noStock = false;
};

// The list for the day menu: one row per product and category of eaters on allowance, by product
// name, then the category's short name. The stock is the product's balance in all stores at the
// day menu's date (fallbackDate when the day menu has no date). Throws calc::CalcError for a
// needed product whose unit has no grams.
DayMenuNeedList DayMenuNeedAgainstStock(dao::Database& db, long long dayMenuId, const QDate& fallbackDate);

// Posts the need of every category on allowance of the day menu's menu type, in category id
// order, over the batches of all stores at the date, earliest sell-by date first, each category
// taking what the earlier ones left; a need beyond the stock lands on the product's last batch,
// and a product without any batch gets no line. Everything goes into a new draft expense document
// dated `date` with the next number, totalled; all in one transaction. Returns the document.
long long PostDayMenuExpense(dao::Database& db, long long dayMenuId, const QDate& date);

}  // namespace requirement
