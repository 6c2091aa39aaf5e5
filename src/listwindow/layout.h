#pragma once
// The layout record of a list window: its kind, the record source of its master list, the six
// column arrays of each of its lists and their sort state. The layouts of the kinds are data
// tables (layouttables.cpp), one column spec per entry; BuildListLayout turns a kind's table into
// the arrays, one element per column, so that a name holding "/" never shifts the columns.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace listwindow {

// The array has no element for this column (some layouts give the sort kinds or the minimum
// widths fewer elements than columns; only trailing columns lack one).
inline constexpr int kNoElement = -1;

// How a column's caption and field are completed when the window loads.
enum class ColumnText {
    Fixed,          // caption and field as written
    Currency,       // the caption is followed by the short name of the main currency
    PortionMass,    // the caption is the portion-mass title followed by the text
    Vitamins,       // one column per vitamin taking part in calculations: its content
    VitaminLosses,  // the same, for its loss percentage (technological cards)
};

struct ColumnSpec {
    const char* caption;
    const char* field;
    int divisor;
    int minWidth;  // twips, or kNoElement
    int alignment; // 0 left, 1 right, 2 centred
    int numeric;   // sort kind 0 text, 1 number, 2 date, 3 weekday, or kNoElement
    ColumnText text = ColumnText::Fixed;
};

// The six parallel arrays of one list; element e describes column e + 1, element 0 the hidden
// item column that carries the sort keys, the last element the hidden key column.
struct ColumnArrays {
    QStringList captions;
    QList<int> widthDivisors;
    QList<int> minWidths;
    QList<int> alignments;
    QStringList fields;
    QList<int> numeric;
};

struct ListLayout {
    int ListKind = -1;
    QString RecordSource;
    int MasterColumnNo = 1;  // sort column counted from 1 at the item column; below 2: unsorted
    bool MasterSortDescending = false;
    int DetailColumnNo = 0;
    bool DetailSortDescending = false;
    bool InitialActivationPending = true;
    bool SkipActivationRefresh = true;

    QStringList MasterCaptions;
    QList<int> MasterWidthDivisors;
    QList<int> MasterMinWidths;
    QList<int> MasterAlignments;
    QStringList MasterFields;
    QList<int> MasterNumeric;

    QStringList DetailCaptions;
    QList<int> DetailWidthDivisors;
    QList<int> DetailMinWidths;
    QList<int> DetailAlignments;
    QStringList DetailFields;
    QList<int> DetailNumeric;

    // The plan-menu analysis list, filled by the analysis.
    QStringList AuxCaptions;
    QList<int> AuxWidthDivisors;
    QList<int> AuxMinWidths;
    QList<int> AuxAlignments;

    // Only one master row can be selected at a time.
    bool MasterSingleSelection = false;

    ColumnArrays master() const;
    ColumnArrays detail() const;
    void setMaster(const ColumnArrays& a);
    void setDetail(const ColumnArrays& a);
};

// What a layout takes from the database when the window loads.
struct LayoutContext {
    QString currencyShortName;   // of the main currency, empty when there is none
    QStringList vitamins;        // short names of the vitamins taking part, in id order
    QString portionMassTitle;
};

// Whether the kind has a layout of its own (39 kinds) and whether it has a detail list.
bool HasListLayout(int kind);
bool HasDetailList(int kind);

// The layout of a kind as the load leaves it; a kind without a layout gives an empty one.
ListLayout BuildListLayout(int kind, const LayoutContext& context);

// Reads what the kind's layout needs: the currency's short name and the vitamins only for the
// kinds that show them.
LayoutContext ReadLayoutContext(int kind);
// The short name of the current currency (the valuta row with status -1).
QString CurrentCurrencyShortName();

// The record source the load sets for the kinds whose rows do not depend on the filter or the
// period; empty for the others, whose record source is composed before every load.
QString FixedRecordSource(int kind);

// The upper bound of an array, -1 when it holds nothing.
template <typename List>
int ArrayUpper(const List& list) { return int(list.size()) - 1; }

}  // namespace listwindow
