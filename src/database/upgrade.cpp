#include "database/upgrade.h"

namespace database {

// Filled in with the seed rows, upgrade steps and conversions of later versions.
void SeedCreatedTable(dao::Database&, const dao::TableDef&) {}
bool RunUpgradeSteps(dao::Database&) { return true; }
bool RunFieldConversions(dao::Database&) { return true; }

}  // namespace database
