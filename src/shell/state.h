#pragma once
// The program-wide state that windows pass to each other, one name per concept. A value that
// belongs to one window (a selected row's kind, a filter) is kept in that window instead.

#include <QString>
#include <QStringList>
#include <QVector>

namespace shell {

// The row an editor opens, 0 for a new row; after saving, the saved row's id.
extern long long CurrentRecordId;

}  // namespace shell
