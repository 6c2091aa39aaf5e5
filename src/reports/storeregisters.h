#pragma once
// The store registers: what each asks, and its printout. The figures come from storedata.h;
// the printouts fill a workbook through reportsheet.h, save it in "Документы" and open it.

#include "reports/storedata.h"
#include "shell/mainmenu.h"

#include "platform/excel/workbook.h"

#include <QString>

namespace reports {

// What a register prints.
struct RegisterRequest {
    shell::Report report = shell::Report::StockRegister;
    StoreQuery query;
    // The turnover statements: which columns ("Сумму", "Количество").
    bool withSum = true, withQuantity = true;
};

// The register's title, as its menu item names it.
QString registerTitle(shell::Report report);

// Fills the register into a new workbook of app. False when it found nothing to print (nothing is
// filled then).
bool FillStoreRegister(dao::Database& db, excel::Application& app, const RegisterRequest& request);

// Fills, saves and opens the register; an empty result is told instead. Returns the saved file,
// empty when nothing was saved.
QString PrintStoreRegister(dao::Database& db, const RegisterRequest& request);

// The stock list's print: the goods journal of the selected products in the store (0 for all), for
// the period the user chooses; and the balances at the list's date.
void RunGoodsJournalFor(long long storeId, const std::set<long long>& productIds);
void PrintBalancesAt(long long storeId, const QDate& date);

}  // namespace reports
