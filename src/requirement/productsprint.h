#pragma once
// The products form of a stored menu-requirement: the header, the eaters with their planned and
// stored costs, the dish rows grouped by meal (or dish category) and then by type of eaters or
// by dish, a column pair per product with its quantities, the totals per type and in all, and
// the signatures. Saved as "Меню-требование (по продуктам) на dd.MM.yyyy.xlsx" and shown.

#include "requirement/printcommon.h"

namespace requirement {

inline const QString kProductsTemplate = QStringLiteral("Меню-требованиеПродукты");

// Returns the path of the saved workbook; empty when the printout was refused or not saved.
QString PrintRequirementProducts(dao::Database& db, const RequirementPrintContext& ctx);

}  // namespace requirement
