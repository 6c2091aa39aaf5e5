/*
 * Computes the rectangles of the card editor and the product editor by plain arithmetic on the
 * field tables, with no state kept between calls. placeMainFields and placePanel give one place
 * per table entry, in table order and without any frame or tool bar offset; the two window layouts
 * then size and place the frames around them. Rows and columns are 0-based indexes, so the window
 * layouts add one to a last row to get a height. turnPage and fieldOnPage repeat the page
 * arithmetic of placePanel, so the three must change together.
 */
#include "cards/cardlayout.h"

#include "shell/listview.h"

#include <algorithm>

namespace cards {

using namespace recordeditor;

namespace {

constexpr int kMainLabelWidth = 2500, kMainUnitWidth = 2200;
constexpr int kPanelFieldLeft = 1500, kPanelUnitWidth = 1200;
constexpr int kTopMargin = 240, kLabelTop = 340, kLabelLeft = 120, kLabelInset = 225;

bool hasInputControl(int kind) { return kind == KindText || kind == KindCombo || kind == KindMemo || kind == KindCheck; }

// A check box keeps its designed size and stands a little lower than a text box.
Rect controlRect(const FieldSpec& spec, int left, int row) {
    if (spec.kind == KindCheck) return Rect{left + kMainLabelWidth, row * kRowHeight + kTopMargin + 80, kCheckWidth, kLabelHeight};
    const int height = spec.kind == KindMemo ? kMemoHeight : kControlHeight;
    return Rect{left + kMainLabelWidth, row * kRowHeight + kTopMargin, spec.width * kMainUnitWidth, height};
}

int panelWidth() { return kPanelFieldLeft + kPanelUnitWidth * 3 / 2; }

}  // namespace

MainFieldPlacement placeMainFields(const FieldLayout& table) {
    MainFieldPlacement out;
    int row = -1, column = 0, maxRow = 0, tab = -1;
    for (const FieldSpec& spec : table) {
        FieldPlace place;
        ++row;
        const int left = column * kColumnWidth;
        if (hasInputControl(spec.kind)) {
            place.tabIndex = ++tab;
            // Taken before a memo moves row on, so the box starts on the first of its two rows
            // while place.row and the label get the second.
            place.control = controlRect(spec, left, row);
            if (spec.kind == KindMemo) ++row;  // two rows high; its caption stands on the second
        }
        place.heading = spec.kind == KindHeading;
        place.row = row;
        place.column = column;
        place.label = Rect{left + kLabelLeft, row * kRowHeight + kLabelTop,
                           place.heading ? 2 * kMainUnitWidth + kMainLabelWidth : kMainLabelWidth - kLabelInset, kLabelHeight};
        out.fields.push_back(place);
        // A column closes once row 12 is used, so it holds rows 0 to 12; a memo that starts on row
        // 12 stretches it to row 13.
        if (row > 11) {
            maxRow = std::max(maxRow, row);
            row = -1;
            ++column;
        }
    }
    if (row == -1) --column;  // the last column opened stayed empty
    // No column was closed, so the only one ends at row. After a closed column maxRow is at least
    // 12, and a shorter last column cannot lower it. An empty table gives -1, which
    // layoutCardWindow turns into zero rows.
    if (maxRow == 0) maxRow = row;
    out.MainColumn = std::max(column, 0);
    out.MainRowCount = maxRow;
    out.fieldTabStops = tab + 1;
    return out;
}

PanelPlacement placePanel(const FieldLayout& table) {
    PanelPlacement out;
    for (int i = 0; i < int(table.size()); ++i) {
        const FieldSpec& spec = table[size_t(i)];
        PanelEntryPlace place;
        place.page = i / kPanelPageRows;
        place.row = i % kPanelPageRows;
        place.hasBox = spec.kind == KindText;
        place.hasLabel = place.hasBox;
        place.box = Rect{kPanelFieldLeft, kTopMargin + kRowHeight * place.row, spec.width * kPanelUnitWidth, kControlHeight};
        place.label = Rect{kLabelLeft, kLabelTop + kRowHeight * place.row, kPanelFieldLeft - kLabelInset, kLabelHeight};
        // Entry 11 fills the last row of the first page; the buttons go in the row beneath, lined
        // up with the left and right edges of its box.
        if (i == kPanelPageRows - 1 && place.hasBox) {
            out.pageButtons = true;
            const int top = kTopMargin + kRowHeight * kPanelPageRows;
            out.previousButton = Rect{kPanelFieldLeft, top, kPageButtonSize, kPageButtonSize};
            out.nextButton = Rect{kPanelFieldLeft + spec.width * kPanelUnitWidth - kPageButtonSize, top, kPageButtonSize,
                                  kPageButtonSize};
        }
        out.entries.push_back(place);
    }
    return out;
}

int turnPage(int page, int fieldCount, int button) {
    // The last page comes from the last index, not from the count: 24 fields give 23 / 12 = 1, 25
    // give 2. The max keeps an empty panel on page 0.
    const int last = std::max(fieldCount - 1, 0) / kPanelPageRows;
    return std::clamp(button == 0 ? page - 1 : page + 1, 0, last);
}

bool fieldOnPage(int i, int page, int fieldCount) {
    const int first = kPanelPageRows * page;
    return i >= first && i <= std::min(first + kPanelPageRows - 1, fieldCount - 1);
}

CardWindowLayout layoutCardWindow(int mainColumn, int mainRowCount, int toolbarHeight, int panelCaptionWidth) {
    CardWindowLayout w;
    const int top = toolbarHeight + 50;
    w.frame1 = Rect{0, top, 2 * kMainUnitWidth + kMainLabelWidth + 240 + kColumnWidth * mainColumn,
                    kRowHeight * (mainRowCount + 1) + kTopMargin + 100};
    const int panel = std::max(panelWidth(), panelCaptionWidth);
    w.frame3 = Rect{w.frame1.width + 50, top, panel, w.frame1.height};
    w.frame4 = Rect{w.frame3.left + w.frame3.width + 50, top, panel, w.frame1.height};
    w.frame5Left = w.frame3.left;
    w.width = w.frame1.width + w.frame3.width + w.frame4.width + 200;
    w.height = w.frame1.height + kListHeight + 360 + 500;
    // For a window 13940 wide, half is 6920: list2 spans 50 to 6970 and list3 7070 to 13925, which
    // leaves 100 between them.
    const int half = (w.width - 100) / 2;
    const int listTop = toolbarHeight + w.frame1.height + 50;
    w.list2 = Rect{50, listTop, half, kListHeight};
    w.list3 = Rect{half + 150, listTop, half - 65, kListHeight};
    return w;
}

ProductWindowLayout layoutProductWindow(int mainLastRow, int fieldCount) {
    ProductWindowLayout w;
    // A panel of several pages keeps a row under its twelve for the page buttons.
    const bool paged = fieldCount >= kPanelPageRows;
    // The paged case counts 13 rows, twelve fields and the button row, and ignores mainLastRow.
    // Its limit of 12 fields must agree with the entry 11 test in placePanel.
    const int height = (paged ? kPanelPageRows - 1 + 2 : mainLastRow + 1) * kRowHeight + kTopMargin + 100;
    w.frame1 = Rect{0, 0, 2 * kMainUnitWidth + kMainLabelWidth + 240, height};
    w.frame3 = Rect{w.frame1.width + 50, 0, panelWidth(), height};
    w.width = w.frame1.width + w.frame3.width + 200;
    w.height = height + 360 + 500;
    // The buttons are chained from the panel's right edge leftwards, so each depends on the one
    // placed before it.
    const int right = w.frame3.left + w.frame3.width, top = w.frame3.top + w.frame3.height + 50;
    w.help = Rect{right - kButtonWidth, top, kButtonWidth, kButtonHeight};
    w.cancel = Rect{w.help.left - kButtonWidth - 50, top, kButtonWidth, kButtonHeight};
    w.ok = Rect{w.cancel.left - kButtonWidth - 50, top, kButtonWidth, kButtonHeight};
    return w;
}

std::vector<int> columnWidths(const std::vector<listwindow::ColumnSpec>& columns, int listWidth) {
    std::vector<int> widths;
    for (const auto& c : columns) widths.push_back(shell::ListColumnWidth(listWidth, c.divisor, c.minWidth));
    return widths;
}

}  // namespace cards
