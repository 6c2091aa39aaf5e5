#pragma once
// The query that selects the row the record editor edits, by list code. For the journals it is a
// line of the document; for the grid cells of the menu-requirement the working-copy rows of the
// cell. Values are bound; table and key names come from the program's own list-code table.

#include "recordeditor/request.h"

#include <QString>
#include <QVariantList>

namespace recordeditor {

struct RowQuery {
    QString sql;
    QVariantList params;
};

// The query of the edited row of a list code, by its key recordId, or for codes 45 and 46 from
// the grid cell the editor was opened on.
RowQuery RecordSql(int listCode, long long recordId = 0, const GridCell& cell = {});

// The list code whose table and key the editor of a code reads: a receipt line is a stock batch,
// a write-off or order line a row of its line table, a day-menu entry a day-menu line, a dish a
// technological card; code 58 edits the settings row of code 39.
int rowListCode(int listCode);

}  // namespace recordeditor
