#pragma once
// The composition of a dish in the dish list's detail list, computed without a window: for every
// type of eaters on allowance with an output of the dish, a heading, the dish's lines scaled to
// that output (nutrients, vitamins, the cost at the last delivery), each nested dish followed by
// its own lines one level deep, and the output row that closes the block.

#include "listwindow/detaillist.h"

#include <QDate>
#include <QStringList>

namespace listwindow {

struct DishCompositionInputs {
    long long dish = 0;
    QStringList fields;    // the layout's detail fields; index 0 is the item text's column
    QDate date;            // prices and the season on this day
    int roundDigits = 2;   // decimals of money
};

std::vector<DetailRow> DishCompositionRows(dao::Database& db, const DishCompositionInputs& in);

}  // namespace listwindow
