#pragma once
// What the import of workbook rows takes for each list that offers it: the columns looked for in
// the sheet, the field each one fills, the reference book a name is looked up in, and the rule
// that rejects a row. One table row per column; the field facts come from the table definition.

#include <QString>

#include <vector>

namespace dao {
class Database;
}

namespace listwindow {

// The rule of an import column.
enum ImportRule { ImportOptional = 0, ImportRequired = 1, ImportUnique = 2 };

struct ImportColumn {
    QString caption;        // the header shown and looked for in the sheet
    double widthDivisor = 0;
    int align = 0;          // 0 left, 1 right, 2 centred
    QString field;          // the field of the list's table
    QString lookupTable;    // empty: the text is written itself
    QString lookupField;
    int rule = ImportOptional;
    bool numeric = false;   // the stock's numbers, read as numbers when the sheet is read
    int type = 0;           // the field's type and size as the table defines them
    int size = 0;
    bool isLookup() const { return !lookupField.isEmpty(); }
};

struct ImportLayout {
    int listCode = -1;
    QString table;
    std::vector<ImportColumn> columns;
    bool empty() const { return columns.empty(); }
};

// The layout of a list code, with the field facts of its table read from db; empty for a code
// that imports nothing. The stock's price caption names the current currency.
ImportLayout ImportLayoutFor(dao::Database& db, int listCode);

// "Цена, " and the short name of the current currency.
QString ImportPriceCaption();

}  // namespace listwindow
