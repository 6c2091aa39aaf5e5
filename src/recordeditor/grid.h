#pragma once
// Placing the fields of a layout on the editor's grid of at most two columns: a pure function of
// the field specs and the list code's widths. All sizes are in twips, as the layouts give them.

#include "recordeditor/fieldlayout.h"

#include <functional>
#include <optional>
#include <vector>

namespace recordeditor {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// Design sizes of the controls that keep them.
inline constexpr int kRowHeight = 360, kColumnWidth = 6500, kControlHeight = 315;
inline constexpr int kCheckWidth = 495, kOptionWidth = 1695, kCaptionedCheckWidth = 5800;
inline constexpr int kSpinnerWidth = 255, kMemoHeight = 675, kLabelHeight = 255;
inline constexpr int kWrappedLabelHeight = 435, kWrappedLabelRise = 120;
inline constexpr int kLabelMargins = 225;      // the label column's width beyond the label itself
inline constexpr int kCheckIndicator = 450;    // a check box's indicator and its spacing

// Label column width and unit field width of a list code, and how far a second column stands
// from the first.
struct GridWidths {
    int labelWidth = 2500;   // LW
    int unitWidth = 2200;    // UW
    int columnWidth = kColumnWidth;                  // more when the labels are wider
    int captionedCheckWidth = kCaptionedCheckWidth;  // more when a caption is wider
};
GridWidths gridWidths(int listCode);

struct FieldPlace {
    int row = 0, column = 0;
    std::optional<Rect> control;   // none for headings and password-less kinds without a control
    std::optional<Rect> spinner;   // kind 8: the up-down buttons at the right end
    std::optional<Rect> label;     // none where only headings are labelled (codes 39, 58)
    bool heading = false;          // the label is a bold heading
    int tabIndex = -1;             // -1: no tab stop of its own
};

struct GridPlacement {
    std::vector<FieldPlace> fields;
    int lastRowFirstColumn = 0;
    int columns = 1;
    Rect frame;
    int windowWidth = 0, windowHeight = 0;
    int buttonTop = 0;
    int firstButtonTab = 0;        // Ok, then Cancel and help
};

// The twips a caption's text takes in the editor's font.
using CaptionMeasure = std::function<int(const QString&)>;

// Without a measure the designed widths hold; with one, the label column grows to the widest
// label and a captioned check box to its caption, the frame and the window with them.
GridPlacement placeFields(const FieldLayout& layout, int listCode, const CaptionMeasure& measure = {});

// Whether the list code labels its headings only, each check box carrying its own caption.
bool labelsHeadingsOnly(int listCode);

}  // namespace recordeditor
