#pragma once
// List views in report mode (QTreeWidget): column headers from a layout, and sorting by a
// column through sort keys written into the hidden key column 0 of every row, so that numbers
// and dates, which the list shows as formatted text, sort by value.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

// Sort kinds of a column layout.
enum ListSortKind { SortText = 0, SortNumber = 1, SortDate = 2 };

// Alignment of a layout: 0 left, 1 right, 2 centred.
Qt::Alignment listAlignment(int alignment);

// Empties the list (columns and rows), hides it and adds one column per caption with its
// alignment. A column without a valid alignment (0, 1 or 2) is left out. The caller sizes the
// columns, loads the rows and shows the list.
void SetupListColumns(QTreeWidget* list, const QStringList& captions, const QList<int>& alignments);

// Keeps a list's captions whole, whoever fills and sizes the list: each caption wraps between its
// words onto further lines of the header, and a shown column is never narrower than its caption's
// longest word. SetupListColumns does this; a list given its captions otherwise calls it itself.
void FitListCaptions(QTreeWidget* list);

// The width a column's caption needs: its longest word with the header's margins, the caption
// wrapping between its words onto further lines of the header.
// A shown column (width above 0) is never narrower, whoever sizes it.
int CaptionWordWidth(const QTreeWidget* list, int column);

// The widths of the shown columns for the room a list gives them (all in pixels): as designed
// where every column then holds its texts (need); otherwise each its need, with the room left
// shared out as the designed widths share it; a list narrower than the needs scrolls. A column
// designed 0 wide stays hidden at 0.
std::vector<int> FitColumnsToNeeds(int room, const std::vector<int>& designed, const std::vector<int>& needs);

// The same for a list that elides rather than scrolls: where the room is short of the needs, a
// column that needs less than its share of the room (the room shared as the designed widths
// share it) gets what it needs, and the others share the rest, their longer texts eliding.
std::vector<int> ShareColumnsByNeeds(int room, const std::vector<int>& designed, const std::vector<int>& needs);

// A cell never shows more than a screen holds: a longer stored text (an address pasted whole,
// a text stored before the import refused long cells) is cut to this many characters and "…", before the list lays
// it out to measure or paint it, so that it costs no more than a short one.
inline constexpr qsizetype kMaxShownCellLength = 1000;
// The text a list cell shows of a stored text.
QString ShownCellText(const QString& text);

// The width a column's cells need to show their texts whole: the widest text in its cell's own
// font with the margins the list draws beside it.
int CellTextWidth(const QTreeWidget* list, int column);
// The same for a table's column, over its shown rows, each text on one line.
int CellTextWidth(const QTableWidget* table, int column);

// A column's width: the list's width divided by the divisor (0 when the divisor is not above 0),
// raised to the minimum.
int ListColumnWidth(int listWidth, int divisor, int minimum);

// Gives the cells of a row the alignments of the list's columns.
void AlignListRow(QTreeWidgetItem* row);

// The sort key of a cell of a column of the kind: texts sort as themselves (in Russian order),
// numbers by value (negative ones too; an empty cell after every value below 100 000 000 000),
// dates by day ("Нед…" week names keep their text and so follow every date).
QString ListSortKey(const QString& cellText, int kind);

// The sort kind that fits what a column's cells hold: numbers when every filled cell is a
// number, dates when every filled cell is a date (dd.MM.yyyy), text otherwise.
int SortKindOfCells(const QTreeWidget* list, int treeColumn);

// Sorts the loaded list by column (1-based; 1 is the key column, column c shows tree column
// c - 1), as the given kind, in the direction asked. Sorting by the key column changes nothing.
void FormatListView(QTreeWidget* list, int column, bool descending, int kind);

// The status line of a list: "Строка: 2. Всего строк: 3. " and, where several rows can be
// chosen, "Выделено строк: 2."; empty when the list has no rows or no current row.
QString StatusLineText(const QTreeWidget* list);
// Writes it into the main window's status bar; an empty text leaves the bar as it was.
void ShowStatusLine(const QTreeWidget* list);

}  // namespace shell
