#pragma once
// Where the document editor puts its header fields and how it sizes the lines list: pure
// functions in twips, so that tests check the numbers without a window. The window turns them
// into pixels through recordeditor::toPixels.

#include "recordeditor/grid.h"

#include <QVector>

#include <functional>
#include <vector>

namespace documents {

using recordeditor::Rect;

// One header field's caption label and input control, in the coordinates of the field frame.
struct HeaderFieldPlace {
    int row = 0, column = 0;
    Rect label;
    Rect control;
};

struct HeaderPlacement {
    std::vector<HeaderFieldPlace> fields;
    int MaxRowIndex = -1;  // the last row of the first column
    int ColumnIndex = 0;   // the column of the last field
    int frameHeight = 0;   // the height of the field frame
};

// Places the fields of the kinds and width factors given: up to 19 rows in the first column, the
// rest in the second; a plan-day field takes two rows. captionWidth gives a caption's width in
// twips in the window's font: the labels grow to the widest, the fields and the second column
// move right by as much.
HeaderPlacement placeHeaderFields(const QVector<int>& kinds, const QVector<int>& widths,
                                  const std::function<int(int field)>& captionWidth);

// The widths of the list's columns 1 and on for a list width: the width divided by the column's
// share (halves to even), never under its minimum; 0 for a column without a share or minimum.
// Column 0 keeps its own width and gets no entry (the result's element 0 is unused).
std::vector<int> lineColumnWidths(int listWidth, const QVector<int>& shares, const QVector<int>& minWidths);

// The window's parts for a client area of width by height twips.
struct WindowLayout {
    Rect frame1;  // everything under the tool bar
    Rect lines;   // the lines list, in frame1
    Rect summa;   // the totals label's top-left, in frame1 (its size follows its text)
    Rect comment; // the comment frame, in frame1
    Rect buttons; // the button strip, in frame1
};
inline constexpr int kSummaHeight = 240, kCommentFrameHeight = 500, kCommentBoxHeight = 315;
inline constexpr int kButtonStripWidth = 3855, kButtonStripHeight = 315;

// The norms have no comment and no total, so their list is taller.
WindowLayout layoutWindow(int width, int height, int fieldFrameHeight, bool norms, int summaWidth);

}  // namespace documents
