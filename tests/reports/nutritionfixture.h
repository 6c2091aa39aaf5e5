#pragma once
// The nutrition fixture, computed by hand in the tests: five days (4–8 March 2024), two types of
// eaters with different counts, three products — milk in kilograms, eggs in pieces of 40 g with a
// 12 % shell, potatoes losing a quarter between brutto and netto in the dish — executed expenses
// with their menu-requirements on the first four days, a receipt on day 2, and a plan-menu day
// that every day menu was filled from.

#include "stockfixture.h"

namespace nutritiontest {

inline QDate day(int n) { return QDate(2024, 3, 3).addDays(n); }  // day(1) is 4 March

struct NutritionFixture {
    explicit NutritionFixture(stocktest::StockDb& s);
    long long kg = 0, piece = 0, milk = 0, eggs = 0, potato = 0, store = 0, otherStore = 0;
    long long nursery = 0, garden = 0;  // the types of eaters: 10 (8 on day 3) and 20 eaters
    long long menuType = 0, planDay = 0, dish = 0;
};

}  // namespace nutritiontest
