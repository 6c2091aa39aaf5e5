#pragma once
// The plan-menu of a recipe collection: whether a package carries one, and its import as planned
// days, meals and planned dishes.

#include "newdatabase/context.h"
#include "newdatabase/rows.h"

#include <QString>

#include <pugixml.hpp>

#include <optional>

namespace newdatabase {

// True when the recipe-collection document of the package holds an element at
// "entities/plans/planStr". A missing package and a document that does not load are told to
// the user and answer false. Unpacks the package into the work folder; writes nothing else.
bool HasIdealMenu(const QString& packagePath);

// The season number of the text after " Сезон: " of a menu type name: 1 to 7 by the table of
// seasons, 8 for any other text.
int seasonNumber(const QString& seasonText);

// A menu type name of the plan split into its name and, when it carries " Сезон:", its season
// number; nothing when it carries "Сезон:" without the blank before it.
struct PlanMenuTypeName {
    QString name;
    std::optional<int> season;
};
std::optional<PlanMenuTypeName> splitMenuTypeName(const QString& text);

// Imports every entry of the `plans` elements of the loaded collection as a row of plan_menu,
// finding menu types, dish categories and cards already in the database and adding the missing
// days and meals. Runs only when ctx.FillPlanMenuChoice is set. An entry without a dish, a day,
// or both a meal and a dish category is dropped.
void ImportPlansXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc);

}  // namespace newdatabase
