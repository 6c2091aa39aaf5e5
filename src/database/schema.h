#pragma once
// The table definitions the program carries: 35 base tables and 34 later tables.

#include "platform/dao/dao.h"

#include <optional>

namespace database {

int baseTableCount();
int laterTableCount();

// Base table n (1 to 35), with its "PrimaryKey" index on the first field (none for INF).
dao::TableDef baseTableDef(int n);

// Later table n (1 to 34); no value for any other n.
std::optional<dao::TableDef> DefineTable(int n);

}  // namespace database
