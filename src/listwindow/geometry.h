#pragma once
// Where the lists of a list window stand and how wide their columns are, in twips, from the size
// of the window's client area and the layout's width divisors and minimum widths.

#include <QList>

#include <vector>

namespace listwindow {

struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    // A rectangle with a negative size cannot be taken: the control keeps its place.
    bool usable() const { return width >= 0 && height >= 0; }
    bool operator==(const TwipsRect&) const = default;
};

// A column's width: the list's width divided by the divisor, halves to the even neighbour, 0 for a
// divisor that is not above 0, raised to the minimum (kNoElement: none).
int ColumnWidth(int listWidth, int divisor, int minimum);

// The widths of columns 0..upper; a column beyond the arrays has share 0 and no minimum.
std::vector<int> ColumnWidths(int listWidth, const QList<int>& divisors, const QList<int>& minWidths, int upper);

struct ListPlacement {
    TwipsRect master;
    bool placeDetail = false;  // the detail list is laid out (else it keeps its place)
    TwipsRect detail;
    bool placePanel = false;   // the analysis panel is laid out
    TwipsRect tabs;            // TS
    TwipsRect panel;           // Frame1
    TwipsRect analysis;        // Справ, inside Frame1
    int checkTop = 0;          // Check1, inside Frame1
};

// The places of the lists for a client area of W × H twips whose tool bar ends at 400. The
// analysis panel takes the right 30 % of the width, more when its list needs panelNeeds twips to
// show its columns whole: up to half the width, or further as long as the lists on the left keep
// the listsNeed twips their columns need.
ListPlacement PlaceLists(int kind, int W, int H, bool tabsVisible, int panelNeeds = 0, int listsNeed = 0);

// The client width in which PlaceLists gives both the lists their listsNeed and the analysis
// panel its panelNeeds (twips).
int PanelledWidth(int listsNeed, int panelNeeds);

// The widths of a list's columns within room: each column first its need (0 keeps a column
// hidden), then the room left over shared by the divisors, a column of divisor d taking a 1/d
// part of it. When the needs pass the room, the columns keep their needs and the list scrolls.
std::vector<int> FitColumns(int room, const std::vector<int>& needs, const QList<int>& divisors);

}  // namespace listwindow
