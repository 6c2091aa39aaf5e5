#pragma once
// The five reference books of the products document: vitamins, units, meals, culinary kinds and
// products with their groups, vitamin contents and seasonal losses.

#include "newdatabase/context.h"
#include "newdatabase/rows.h"

#include <QStringList>

#include <pugixml.hpp>

#include <functional>
#include <vector>

namespace newdatabase {

// How a field element of a row is used.
enum class FieldMode {
    Own,        // the element's text goes into the column of the same name
    Reference,  // a name looked up in another table; its key goes into the reference column
    Created,    // a name looked up in another table, added there when missing
};

struct KindField {
    const char* element;
    FieldMode mode = FieldMode::Own;
    const char* refField = "";     // the column that receives a key
    const char* refTable = "";     // the table looked up
    const char* lookupField = "";  // Created: the column compared with a child's text
    bool key = false;              // a row whose key is taken is not saved
};

struct ProductBookKind {
    QString kind;   // the container element
    QString table;  // KindTable
    std::vector<KindField> fields;
};

// The products' storage-time unit, which the import takes only as a code the program knows.
inline constexpr const char* kStoragePeriodField = "time_period";

// The five kinds in the order they are imported.
const std::vector<ProductBookKind>& productBookKinds();
QStringList productBookKindNames();

// Runs the writes of one package row in a savepoint: a row the database refuses is dropped with
// whatever it wrote, and the import goes on; a failure that ended the whole transaction is thrown.
bool inRowSavepoint(dao::Database& db, ImportTables& tables, const std::function<void()>& work);

// The element children of a node: the rows a container hands to the import.
qsizetype elementChildren(pugi::xml_node node);

// Imports the rows of one kind; an unknown kind imports nothing. A row without its name is
// counted in ctx.tally and skipped; a container past the document's row cap throws
// ImportRefused, and a cancelled filling FillCancelled.
void ImportProductBooksXml(ImportContext& ctx, ImportTables& tables, pugi::xml_document& doc, const QString& kind);

}  // namespace newdatabase
