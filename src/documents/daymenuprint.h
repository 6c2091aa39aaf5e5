#pragma once
// The printed menu of a day menu: its dishes by meal or by dish category, each with its output
// for every type of eaters and, with costing, the cost of a portion.

#include "platform/dao/dao.h"

#include <QString>

namespace documents {

// Prints the day menu into the template "Меню на день", saves it in "Документы" and tells the
// user. The rows come from the document editor's lines of the day menu, costed in its stored price
// mode. Returns the saved file, empty when nothing was saved.
QString printDayMenu(dao::Database& db, long long dayMenuId, bool withCost);

inline constexpr const char* kDayMenuPrintName = "Меню на день";

}  // namespace documents
