#pragma once
// The rows of an analysis list as data: the fills compute them, the window paints them. So the
// analyses are tested without a window, and a window keeps its own results.

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

class QTreeWidget;

namespace planmenu {

enum class RowKind { Data, DayHeader, TypeHeader, GroupHeader, GroupTotal, Last };
enum class RowColour { Plain, Red, TypeHeader };

struct AnalysisRow {
    RowKind kind = RowKind::Data;
    QStringList cells;  // the visible columns, from column 1
    bool bold = false;
    RowColour colour = RowColour::Plain;
    long long id = 0;
};

using AnalysisRows = std::vector<AnalysisRow>;

// A failed check is pure red; a type of eaters' header takes the active title colour.
inline const QColor kRed{255, 0, 0};

// A header row: the name in column 1, one blank in each of the other columns.
AnalysisRow HeaderRow(RowKind kind, const QString& name, int columns, RowColour colour);

// Every carriage-return-line-feed pair of a text becomes one blank.
QString OneLine(QString text);

// Replaces the list's rows by the model's (the hidden key column 0 stays empty), then selects the
// first row.
void FillList(QTreeWidget* list, const AnalysisRows& rows);

}  // namespace planmenu
