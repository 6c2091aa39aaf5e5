#pragma once
// The layout tables of the six document kinds: the header fields and the list columns, and for
// the day menu the price modes, the cost caption and the grouping of its lines.

#include "calc/common.h"
#include "documents/state.h"
#include "platform/dao/dao.h"

namespace documents {

// The short name of the main currency, read as the list window reads it; empty when none.
QString currencyShortName(dao::Database& db);

// Warehouse accounting on: the settings row's vestskl is -1.
bool warehouseAccounting(dao::Database& db);

// How the chosen price mode costs a dish of a day menu.
using CostSource = calc::PriceMode;

// The cost source of a price mode's item datum; planned product prices for a datum without one.
CostSource costSourceOf(bool warehouse, int datum);

// The entry position that a stored filtr selects: its leading number read after "0", so that an
// empty or negative value gives 0; -1 when that position has no entry.
int storedPriceModePosition(const QVariant& filtr, int entryCount);

// "Стоимость " and the chosen entry's text in lower case; "Стоимость" without an entry.
QString costCaption(const DocumentState& state);

// The grouping of a day menu's lines: 1 by dish category; any other status groups by meal.
bool groupsByCategory(int menuTypeStatus);
// The text of the field "Формируем по:".
QString groupingText(int menuTypeStatus);
// The status of the day menu's menu type, 0 when the day menu or its menu type is missing.
int readMenuTypeStatus(dao::Database& db, long long dayMenuId);

// Fills the header tables and the column tables of state.DocKind. The day menu's columns follow
// its price mode and the state's DayMenuTypeStatus; call again after either changes.
void fillLayoutTables(dao::Database& db, DocumentState& state);
void fillColumnTables(dao::Database& db, DocumentState& state);

}  // namespace documents
