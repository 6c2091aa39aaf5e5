/*
 * Computes, in twips, where the header fields, the list columns and the window parts go, keeping
 * no state between calls. One pass over the header fields carries a running row and column and
 * ends in the height of the field frame. The window layout takes such a height as input, so the
 * fields have to be placed first. Column widths depend only on the list width, the shares and the
 * minimums.
 */
#include "documents/geometry.h"

#include "documents/state.h"
#include "platform/dao/dao.h"

#include <algorithm>

namespace documents {

namespace {

constexpr int kControlLeft = 2000, kWidthUnit = 3200, kColumnStep = 4590, kRowStep = 360;
constexpr int kLastRowOfFirstColumn = 17;  // a row past it sends the next field to the second column
constexpr int kLabelLeft = 130, kLabelTop = 340, kLabelWidth = kControlLeft - 225;
constexpr int kControlTop = 240, kCheckTop = 320;

// How much wider than designed the label column is: as wide as its widest caption.
int labelGrowth(int fields, const std::function<int(int field)>& captionWidth) {
    // Starting from the designed width keeps short captions from narrowing the column. A widest
    // caption of 2000 gives a growth of 2000 - 1775 = 225, so controls start at 2225 in the first
    // column and 7040 in the second.
    int widest = kLabelWidth;
    if (captionWidth)
        for (int i = 0; i < fields; ++i) widest = std::max(widest, captionWidth(i));
    return widest - kLabelWidth;
}

Rect controlRect(int kind, int width, int row, int column, int grown) {
    const int left = kControlLeft + grown + (kColumnStep + grown) * column;
    switch (kind) {
    case CheckField: return {left, kCheckTop + kRowStep * row, recordeditor::kCheckWidth, recordeditor::kLabelHeight};
    case PlanDaysField: return {left, kControlTop + kRowStep * row, width * kWidthUnit, recordeditor::kMemoHeight};
    default: return {left, kControlTop + kRowStep * row, width * kWidthUnit, recordeditor::kControlHeight};
    }
}

}  // namespace

HeaderPlacement placeHeaderFields(const QVector<int>& kinds, const QVector<int>& widths,
                                  const std::function<int(int field)>& captionWidth) {
    HeaderPlacement p;
    int row = -1;
    int maxRow = 0;
    int column = 0;
    const int grown = labelGrowth(int(kinds.size()), captionWidth);
    for (int i = 0; i < kinds.size(); ++i) {
        ++row;
        HeaderFieldPlace f;
        f.row = row;
        f.column = column;
        f.control = controlRect(kinds[i], widths.value(i), row, column, grown);
        // Has to come after the control is placed: a plan-day box on row 5 stands at 240 + 5 * 360
        // = 2040, its label on row 6 at 340 + 6 * 360 = 2500. The extra row also counts towards
        // the column switch below.
        if (kinds[i] == PlanDaysField) ++row;  // the box takes two rows; its label stands by the second
        f.label = {kLabelLeft + (kColumnStep + grown) * column, kLabelTop + kRowStep * row, kLabelWidth + grown,
                   recordeditor::kLabelHeight};
        p.fields.push_back(f);
        if (row > kLastRowOfFirstColumn && column == 0) {
            maxRow = row;
            row = -1;
            column = 1;
        }
    }
    p.MaxRowIndex = maxRow == 0 ? row : maxRow;
    // Taken from the last field because column is already 1 when exactly 19 one-row fields fill
    // the first column and none follows.
    p.ColumnIndex = p.fields.empty() ? 0 : p.fields.back().column;
    p.frameHeight = (p.MaxRowIndex + 1) * kRowStep + kControlTop;
    return p;
}

std::vector<int> lineColumnWidths(int listWidth, const QVector<int>& shares, const QVector<int>& minWidths) {
    std::vector<int> widths(size_t(std::max<qsizetype>(shares.size(), 1)), 0);
    for (int i = 1; i < shares.size(); ++i) {
        int w = shares[i] > 0 ? int(dao::roundHalfEven(double(listWidth) / shares[i])) : 0;
        widths[size_t(i)] = std::max(w, minWidths.value(i));
    }
    return widths;
}

WindowLayout layoutWindow(int width, int height, int fieldFrameHeight, bool norms, int summaWidth) {
    WindowLayout l;
    l.frame1 = {0, 370, width - 50, height - 400};
    // With a frame1 height of 5600 and fields of 1000 the list gets 5600 - 1000 - 1715 = 2885, or
    // 3440 for norms. Outside the norms it ends 200 above the total, so these offsets must change
    // together.
    const int below = norms ? 1160 : 1160 + kCommentBoxHeight + kSummaHeight;
    l.lines = {50, fieldFrameHeight + 360, l.frame1.width - 50, std::max(0, l.frame1.height - fieldFrameHeight - below)};
    l.summa = {l.frame1.width - summaWidth - 100, l.frame1.height - kButtonStripHeight - kCommentFrameHeight - 340, summaWidth,
               kSummaHeight};
    const int commentWidth = l.frame1.width - 100;
    l.comment = {l.frame1.width - commentWidth - 50, l.frame1.height - kButtonStripHeight - kCommentFrameHeight - 100,
                 commentWidth, kCommentFrameHeight};
    l.buttons = {l.frame1.width - 3960, l.frame1.height - 440, kButtonStripWidth, kButtonStripHeight};
    return l;
}

}  // namespace documents
