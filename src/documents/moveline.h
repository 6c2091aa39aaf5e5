#pragma once
// Moving a dish of a day menu one place up or down. The lines list shows a dish as a block of
// consecutive rows, one per type of eaters, all carrying the dish's day-menu line key; a move
// exchanges the dish, meal and day menu of two neighbouring lines and takes their numbers of
// eaters along, so that every dish keeps its own counts.

#include "documents/lines.h"

#include <optional>

namespace documents {

enum class MoveDirection { Up, Down };

// Moves the dish of row selected (0-based) of lines. Returns the row that shows the same place in
// the neighbouring block, which the window selects after reloading; none when the dish is already
// first (up) or last (down). One transaction; a failure throws and changes nothing.
std::optional<int> MoveDayMenuLine(dao::Database& db, const LineModel& lines, int selected, MoveDirection direction);

// The sum of a norm's per-meal norms (0 when it has none).
double NormsPointSum(dao::Database& db, long long normId);

}  // namespace documents
