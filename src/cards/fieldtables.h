#pragma once
// The field and column tables of the card editor: one entry per field or column, built as lists
// so that a "/" in a vitamin's short name never shifts an entry. The product editor builds its
// own tables from the same entry types.

#include "listwindow/layout.h"
#include "recordeditor/fieldlayout.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace cards {

using recordeditor::FieldLayout;
using recordeditor::FieldSpec;

// The main fields of a card (MainCaptions … MainWidths): eleven entries; the cost caption ends
// with the short name of the current currency.
FieldLayout MainFieldTable(const QString& currency);

// The short name of the current currency, empty when none is marked.
QString CurrentCurrency();

// The composition table (CompCaptions …): protein, fat, carbohydrates, calories, one entry per
// vitamin taking part in card calculations (in id order), then one empty closing entry.
FieldLayout CompositionFieldTable(const QStringList& vitamins);

// Whether an entry of the composition table names a vitamin ("$" and its short name).
bool isVitaminEntry(const FieldSpec& spec);
QString vitaminShortName(const FieldSpec& spec);

// The number of entries of a panel table that are fields (every entry but the closing one).
int panelFieldCount(const FieldLayout& table);

// The columns of the ingredient list Спр2 and of the output list Спр3; the last holds the row id.
const std::vector<listwindow::ColumnSpec>& IngredientColumns();
const std::vector<listwindow::ColumnSpec>& OutputColumns();

QStringList columnCaptions(const std::vector<listwindow::ColumnSpec>& columns);
QList<int> columnAlignments(const std::vector<listwindow::ColumnSpec>& columns);

}  // namespace cards
