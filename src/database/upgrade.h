#pragma once
// The steps of an open that bring a file up to the current structure.

#include "platform/dao/dao.h"

namespace database {

// Writes the first rows of a later table that this open has just created.
void SeedCreatedTable(dao::Database& db, const dao::TableDef& def);

// Adds the fields of later versions; false after its message when the open must fail.
bool RunUpgradeSteps(dao::Database& db);

// Converts fields of an older type; false after its message when the open must fail.
bool RunFieldConversions(dao::Database& db);

}  // namespace database
