#pragma once
// The steps of an open that bring a file up to the current structure.

#include "platform/dao/dao.h"

#include <functional>

namespace database {

// Writes the first rows of a later table that this open has just created.
void SeedCreatedTable(dao::Database& db, const dao::TableDef& def);

// Adds the fields of later versions and gives the values this version never leaves unset (an eater
// type's children/staff mark) to the rows that lack them; false after its message when the open
// must fail.
bool RunUpgradeSteps(dao::Database& db);

// Converts fields of an older type; false after its message when the open must fail.
// Each rebuild of a column runs in one transaction, so a failure leaves the old column as it was.
bool RunFieldConversions(dao::Database& db);

// A table's definition as the upgrade steps and the conversions leave it: what a new file's
// tables are made with, so that its first open finds every field there.
dao::TableDef CurrentDefinition(dao::TableDef def);
// The conversions' part of it.
void ConvertDefinition(dao::TableDef& def);

// Writes the steps' first values into the rows of a new file made with the current definitions
// (its settings row), as the steps would when adding their fields. Throws upgrade::Failed after
// its message when the open must fail.
void WriteStepValues(dao::Database& db);

// Test seam: called during a column rebuild after each of its statements, with the number of the
// rebuild statement (1 to 7). A dao::DaoError it throws fails the rebuild there.
extern std::function<void(int)> ConversionStepHook;

}  // namespace database
