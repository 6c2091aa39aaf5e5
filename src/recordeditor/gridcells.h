#pragma once
// The cells of the menu-requirement grid: a dish output (code 45) and the quantity of a product in
// a dish (code 46) are written straight into the lines of the working copy.

#include "platform/dao/dao.h"
#include "recordeditor/request.h"
#include "recordeditor/rowquery.h"
#include "recordeditor/save.h"

#include <vector>

namespace recordeditor {

// The condition that picks the working-copy lines of a product cell, over menutr_point1 named m.
// It always filters by dish, product and copy, by the type of eaters when the cell has one, and by
// the meal only when the menu is grouped by meals (the lines of a menu by categories carry none).
// The load of the cell, its number entry and its save all read the lines through it.
RowQuery productCellCondition(const GridCell& cell);

// The shares, in percent rounded to 5 decimals, of each line of a product cell for all types in
// the cell's total kolv, in key order (the order the spread walks them).
std::vector<double> productCellShares(dao::Database& db, const GridCell& cell);

// Code 45: every line of the dish for the type (and meal) takes the new output; kol and kolv scale
// by the ratio of the new output to the line's own stored one, rounded to 2 decimals. A line whose
// stored output is 0 takes the output and keeps its quantities, which no ratio can scale.
void writeDishOutput(dao::Database& db, const GridCell& cell, double newOutput);

// Code 46 for one type: the first line of the cell takes kol and kolv as typed.
void writeProductQuantity(dao::Database& db, const GridCell& cell, double kol, double kolv);

// Code 46 for all types: the total is spread over the lines by their shares, and each line's kol
// is worked out again from its number of eaters.
void spreadProductTotal(dao::Database& db, const GridCell& cell, double total, const std::vector<double>& shares);

// The step of the OK command for codes 45 and 46.
StepResult saveGridCell(SaveRun& run);

}  // namespace recordeditor
