#pragma once
// Where the card editor's fields, panels and lists stand: pure functions of the field tables, in
// twips (15 to a pixel), so that tests check the geometry without a window.

#include "recordeditor/grid.h"
#include "cards/fieldtables.h"

#include <vector>

namespace cards {

using recordeditor::FieldPlace;
using recordeditor::Rect;

inline constexpr int kPanelPageRows = 12;
inline constexpr int kListHeight = 2415;     // both lists keep their designed height
inline constexpr int kPageButtonSize = 375;

// The main fields in Frame1: one place per entry, the index of the last column (MainColumn, from
// 0; columns 6500 apart) and of the lowest row that holds a field (MainRowCount).
struct MainFieldPlacement {
    std::vector<FieldPlace> fields;
    int MainColumn = 0;
    int MainRowCount = 0;
    int fieldTabStops = 0;  // tab positions the main fields took
};
MainFieldPlacement placeMainFields(const FieldLayout& table);

// A composition or loss panel: entry i stands in row i mod 12 of page i div 12; only the first
// page is shown after a build; the page buttons are shown when entry 11 has a box.
struct PanelEntryPlace {
    int page = 0, row = 0;
    bool hasBox = false, hasLabel = false;
    Rect box, label;
};
struct PanelPlacement {
    std::vector<PanelEntryPlace> entries;
    bool pageButtons = false;
    Rect previousButton, nextButton;
};
PanelPlacement placePanel(const FieldLayout& table);

// The page after pressing a page button (0 "<", 1 ">") of a panel of fieldCount fields: never
// below 0, never past the last page that holds a field.
int turnPage(int page, int fieldCount, int button);
// Whether field i is shown on page.
bool fieldOnPage(int i, int page, int fieldCount);

// The window: the three panels side by side under the tool bar of height toolbarHeight, the two
// lists beneath; the size the window takes; Frame5 stands above the composition panel. The panels
// are as wide as designed, or as panelCaptionWidth where their captions need more.
struct CardWindowLayout {
    Rect frame1, frame3, frame4;
    int frame5Left = 0;
    int width = 0, height = 0;
    Rect list2, list3;
};
CardWindowLayout layoutCardWindow(int mainColumn, int mainRowCount, int toolbarHeight, int panelCaptionWidth = 0);

// The product editor's window: the main fields and the composition panel side by side, as high
// as the taller grid, and the buttons OK, Отмена and Помощь under the panel, right-aligned.
struct ProductWindowLayout {
    Rect frame1, frame3;
    int width = 0, height = 0;
    Rect ok, cancel, help;
};
inline constexpr int kButtonWidth = 1215, kButtonHeight = 315;
ProductWindowLayout layoutProductWindow(int mainLastRow, int fieldCount);

// The widths of a list's columns for the list's width.
std::vector<int> columnWidths(const std::vector<listwindow::ColumnSpec>& columns, int listWidth);

}  // namespace cards
