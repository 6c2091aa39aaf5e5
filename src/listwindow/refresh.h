#pragma once
// The refresh of a list window's master list (its `ref`): the record source of the kind is
// prepared, its rows are read into a row model cell by cell (vitamin cells, the planned days of a
// day menu and the group rows of the norms have rules of their own), the list is filled and
// sorted, its first row selected and the detail list refilled for it.

#include "listwindow/layout.h"
#include "listwindow/recordsource.h"

#include <QStringList>

#include <vector>

namespace listwindow {

class frmSprav;

// The closing row of a group of norms.
inline constexpr const char* kNormGroupTotal = "Норма по группе продуктов, г";

// One row of a master list: the texts of its columns 1..n, and whether it closes a group of
// norms (shown bold in the colour of an active window's caption).
struct MasterRow {
    QStringList cells;
    bool groupTotal = false;
};

// A stored value as a list cell shows it: numbers with the decimal comma, dates as dd.MM.yyyy,
// Null as the empty text, on one line.
QString CellText(const QVariant& value);

// What the window's filter, period pickers and the user's settings give the record source.
SourceInputs ReadSourceInputs(const frmSprav& window);

// The record source of the refresh, with its preparations: the norms' group names are tidied,
// and the stock list writes its balance queries. `loaded` is the record source the window holds
// (what its load set), used for the kinds whose source is fixed.
RecordSource PrepareRecordSource(dao::Database& db, const SourceInputs& in, const QString& loaded);

// The rows of the master list read from the record source by the layout's fields. A source that
// cannot be opened throws dao::DaoError; a field the source lacks gives empty cells.
std::vector<MasterRow> LoadMasterRows(dao::Database& db, const ListLayout& layout, const RecordSource& source);

// The whole refresh of the window.
void RefreshList(frmSprav& window);

}  // namespace listwindow
