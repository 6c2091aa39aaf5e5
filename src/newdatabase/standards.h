#pragma once
// The standards document: vitamin flags, product replacements, eater types with their menu type
// and norms, meal times with the shares of the day's energy.

#include "newdatabase/context.h"
#include "newdatabase/rows.h"

#include <pugixml.hpp>

namespace newdatabase {

void ImportVitaminFlagsXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc);
void ImportReplacementsXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc);
void ImportEatingTimesXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc);
// Eater types with their menu type, physiological and vitamin norms, dish volume limits and food
// norms split by meal. A short name already taken is numbered "X (n)" with numberDuplicates,
// else the eater type is left out with its norms.
void ImportNormsXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc, bool numberDuplicates);

// Whether name is one of the "/"-separated items of list (exact; an empty list has no item).
bool ListContains(const QString& name, const QString& list);

// The meals a food norm's shares are limited to, for the questionnaire's answers; empty: all.
QString mealFilter(const ImportContext& ctx);

}  // namespace newdatabase
