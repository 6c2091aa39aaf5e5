// The first rows of later tables created in this open (Part 1.105).
#include "database/upgrade.h"

namespace database {

void SeedCreatedTable(dao::Database&, const dao::TableDef&) {}

}  // namespace database
