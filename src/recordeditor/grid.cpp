/*
 * Turns a layout into rectangles, tab order and window size without touching a widget. placeFields
 * first settles the widths, from the list code and, when a measure is given, from the captions. It
 * then walks the fields once with a running row and column, placing a control and a label at each
 * stop. The frame follows from where that walk ended, and the window and buttons follow from the
 * frame, so a changed row or column rule moves them too. The search dialog's first field is moved
 * last, which leaves the frame as it was.
 */
#include "recordeditor/grid.h"

#include "shell/listcodes.h"

#include <algorithm>

namespace recordeditor {

namespace {

constexpr int kLastRowOfFirstColumn = 17;  // a column breaks once its row passes this

// A password entry is a text box of ours and takes its turn like one.
bool takesTabStop(int kind) { return kind != KindHeading && kind != KindOption; }

// The control of one field at row r, column c.
void placeControl(FieldPlace& p, const FieldSpec& f, int listCode, const GridWidths& w, int r, int c) {
    const int left = w.labelWidth + c * w.columnWidth;
    const int width = f.width * w.unitWidth;
    const int top = r * kRowHeight + 240;
    switch (f.kind) {
    case KindText:
    case KindPassword:
        p.control = Rect{left, top, listCode == shell::ListCodeReceptur ? width - 50 : width, kControlHeight};
        break;
    case KindCombo:
    case KindDate:
    case KindTime:
    case KindTextList:
        p.control = Rect{left, top, width, kControlHeight};
        break;
    case KindMemo:
        // 675 fits into two rows of 360 and leaves the same gap of 45 that a 315 control leaves in
        // one, so the caller has to advance the row once more.
        p.control = Rect{left, top, width, kMemoHeight};
        break;
    case KindSpinText:
        p.control = Rect{left, top, width - kSpinnerWidth, kControlHeight};
        // Box and buttons together keep the field's width: 4400 splits into 4145 and 255.
        p.spinner = Rect{left + width - kSpinnerWidth, top, kSpinnerWidth, kControlHeight};
        break;
    case KindCheck:
    case KindOption: {
        const int designed = f.kind == KindCheck ? kCheckWidth : kOptionWidth;
        p.control = Rect{left, r * kRowHeight + 320, labelsHeadingsOnly(listCode) ? w.captionedCheckWidth : designed,
                         kLabelHeight};
        break;
    }
    default:
        break;  // headings: the label alone
    }
}

std::optional<Rect> placeLabel(const FieldSpec& f, int index, int listCode, const GridWidths& w, int r, int c) {
    if (labelsHeadingsOnly(listCode) && f.kind != KindHeading) return std::nullopt;
    const int top = r * kRowHeight + 340;
    // With the default widths the label runs from 120 to 2395, just short of the control at 2500.
    if (f.kind != KindHeading) return Rect{c * w.columnWidth + 120, top, w.labelWidth - kLabelMargins, kLabelHeight};
    // The headings of the losses and of the organoleptic evaluation of a card stand indented.
    const bool indented = listCode == shell::ListCodeTechCards && (index == 18 || index == 28);
    return Rect{c * w.columnWidth + (indented ? 550 : 120), top, 2 * w.unitWidth + w.labelWidth, kLabelHeight};
}

// The search dialog spreads the text to find over the top of the window.
void placeSearchText(GridPlacement& g) {
    if (g.fields.empty()) return;
    FieldPlace& find = g.fields[0];
    // A default label, 2275 wide, then ends at 625, before the text box at 700.
    if (find.label) find.label->left = -1650;
    find.control = Rect{700, 250, 6300, kControlHeight};
}

}  // namespace

GridWidths gridWidths(int listCode) {
    switch (listCode) {
    case shell::ListCodeOrganisation: return {1500, 2200};
    case shell::ListCodeMenuReqDishCell:
    case shell::ListCodeMenuReqProductCell: return {1500, 1800};
    case shell::ListCodeReceptur: return {2500, 1800};
    case shell::ListCodeUchZhir: return {3000, 2200};
    case shell::ListCodePrintParams:
    case shell::ListCodeCardPrintParams: return {150, 2800};
    default: return {};
    }
}

namespace {

// The widths grown to the captions: the label column to its widest label, a captioned check box
// to its widest caption.
GridWidths widthsForCaptions(const FieldLayout& layout, int listCode, const CaptionMeasure& measure) {
    GridWidths w = gridWidths(listCode);
    if (!measure) return w;
    const int designedLabels = w.labelWidth;
    for (const FieldSpec& f : layout) {
        if (f.kind == KindHeading || f.caption.isEmpty()) continue;
        if (labelsHeadingsOnly(listCode)) {
            if (f.kind == KindCheck || f.kind == KindOption)
                w.captionedCheckWidth = std::max(w.captionedCheckWidth, measure(f.caption) + kCheckIndicator);
        } else
            w.labelWidth = std::max(w.labelWidth, measure(f.caption) + kLabelMargins);
    }
    // The second column moves by what the labels gained, or they would run into the first column's
    // controls: a caption of 2600 makes the label column 2825 and the column step 6825.
    w.columnWidth += w.labelWidth - designedLabels;
    return w;
}

}  // namespace

bool labelsHeadingsOnly(int listCode) { return listCode == shell::ListCodePrintParams || listCode == shell::ListCodeCardPrintParams; }

GridPlacement placeFields(const FieldLayout& layout, int listCode, const CaptionMeasure& measure) {
    const GridWidths w = widthsForCaptions(layout, listCode, measure);
    const int upper = int(layout.size()) - 1;
    GridPlacement g;
    int r = -1, c = 0, t = -1;
    for (int i = 0; i <= upper; ++i) {
        const FieldSpec& f = layout[i];
        FieldPlace p;
        ++r;
        placeControl(p, f, listCode, w, r, c);
        // An option button takes its field index and does not advance t, while the other controls
        // are numbered without gaps.
        if (f.kind == KindOption) p.tabIndex = i;
        else if (takesTabStop(f.kind)) p.tabIndex = ++t;
        if (f.kind == KindMemo) ++r;  // two rows; its label stands beside the second
        p.row = r;
        p.column = c;
        p.label = placeLabel(f, i, listCode, w, r, c);
        p.heading = f.kind == KindHeading;
        g.fields.push_back(p);
        // Tested after the field is placed, so row 18 still belongs to the first column. With
        // single-row fields only, 19 fields fill one column and a 20th opens the second.
        if (r > kLastRowOfFirstColumn && c == 0) {
            g.lastRowFirstColumn = r;
            if (r != upper) {
                r = -1;
                c = 1;
            }
        }
    }
    // The walk never reached the break: the last row used counts, and an empty layout, where r is
    // still -1, counts as row 0.
    if (g.lastRowFirstColumn == 0) g.lastRowFirstColumn = std::max(r, 0);
    g.columns = c + 1;
    g.frame = Rect{0, 0, 2 * w.unitWidth + w.labelWidth + 240 + (c == 1 ? w.columnWidth : 0) +
                             (w.captionedCheckWidth - kCaptionedCheckWidth),
                   kRowHeight * (g.lastRowFirstColumn + 1) + 340};
    g.windowWidth = g.frame.width + 90;
    g.windowHeight = g.frame.height + 910;
    g.buttonTop = g.frame.height + 100;
    // No field's tab index exceeds upper, so the buttons come after them all.
    g.firstButtonTab = upper + 1;
    if (listCode == shell::ListCodeSearch) placeSearchText(g);
    return g;
}

}  // namespace recordeditor
