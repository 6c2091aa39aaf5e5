#pragma once
// The reference package of a new database: unpacking it, choosing its documents and handing each
// to its loader.

#include "newdatabase/context.h"
#include "newdatabase/rows.h"

#include <QString>

#include <pugixml.hpp>

#include <functional>

namespace newdatabase {

// Unpacks the package and imports its products, standards and recipe-collection documents in
// this order. The standards document is the one for the legal act (any when empty) and the stay
// of ctx.ChildStayMode; numberDuplicates renames eater types whose short name is taken.
void FillReferenceBooksFromXml(ImportContext& ctx, const QString& packagePath, const QString& legalAct,
                               bool numberDuplicates);

// The stay-time text of the questionnaire's answer: "9", "12" or "24".
QString stayTimeText(int childStayMode);

// The loaders of the three documents. Each parses its file, checks the root `entities`, imports
// its sections in one transaction and advances the progress once per section.
void ImportProductsXml(ImportContext& ctx, const QString& path);
void ImportSanPinXml(ImportContext& ctx, const QString& path, bool numberDuplicates);
void ImportRecipeCollectionXml(ImportContext& ctx, const QString& path);

// Loads a package document; on a parse error shows the format message and returns false.
bool loadPackageDocument(pugi::xml_document& doc, const QString& path);

// Runs the import of one document in one transaction. A failure that ends it rolls the whole
// document back and is shown once, naming the document.
bool runDocumentImport(ImportContext& ctx, const QString& path, const std::function<void()>& work);

}  // namespace newdatabase
