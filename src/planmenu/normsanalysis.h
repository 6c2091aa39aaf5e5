#pragma once
// The plan-menu against the food norms over the whole cycle: per type of eaters on allowance and
// norm line, the average planned grams per day against the norm.

#include "planmenu/plannedproducts.h"

#include <optional>

namespace planmenu {

struct NormRow {
    long long menuTypeId = 0;
    long long productId = 0;
    long long typeId = 0;
    QString tt;                 // the type's short name
    std::optional<QString> pp;  // the product's name; none when the product is gone and not planned
    double plan = 0;            // average planned grams per day
    double norm = 0;
    double otkl = 0;      // plan to norm, percent
    double otklRazn = 0;  // plan minus norm, grams
    QString gname;
};

// The whole-cycle rows from the planned products, ordered by type id, group, short name and product.
// With no planned day of the menu type the result is empty.
std::vector<NormRow> WholeCycleRows(dao::Database& db, long long menuTypeId, const std::vector<PlannedProduct>& planned);

// Expands the plan-menu, refills the work table VREMTABLANALIZ in one transaction and computes
// the whole-cycle rows into rows. A dish that contains itself shows the engine's message, any
// other failure "Извините, невозможно создать "Анализ", сообщите разработчику!"; both return
// false and leave rows empty.
bool BuildPlanAnalysisTable(dao::Database& db, long long menuTypeId, std::vector<PlannedProduct>& planned, std::vector<NormRow>& rows);

inline constexpr const char* kAnalysisFailedText = "Извините, невозможно создать \"Анализ\", сообщите разработчику!";

}  // namespace planmenu
