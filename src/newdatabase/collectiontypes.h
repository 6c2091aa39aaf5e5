#pragma once
// The eater types of a recipe collection with their menu types, and the technological cards.

#include "newdatabase/context.h"
#include "newdatabase/rows.h"

#include <pugixml.hpp>

namespace newdatabase {

// Reads every `type_eating` child of the root into ctx.ImportedEaterTypes, finding or adding its
// menu type, then adds the eater types whose short name the database lacks.
void ImportMenuTypesXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc);

// The yes/no value of a package text: a number is yes unless 0, and the words true and false in
// any letter case; nothing for any other text.
std::optional<bool> yesNoValue(const QString& text);

}  // namespace newdatabase
