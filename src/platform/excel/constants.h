#pragma once
// The spreadsheet constants the printouts pass, with the values of the published object model,
// so that a printout reads as it was written against the spreadsheet program.

namespace excel {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Border index (the argument of Borders).
enum XlBordersIndex : int {
    xlDiagonalDown = 5,
    xlDiagonalUp = 6,
    xlEdgeLeft = 7,
    xlEdgeTop = 8,
    xlEdgeBottom = 9,
    xlEdgeRight = 10,
    xlInsideVertical = 11,
    xlInsideHorizontal = 12,
};

// Line style, weight and colour of a border.
constexpr int xlNone = -4142;
constexpr int xlContinuous = 1;
constexpr int xlDash = -4115;
constexpr int xlDot = -4118;
constexpr int xlDouble = -4119;
constexpr int xlHairline = 1;
constexpr int xlThin = 2;
constexpr int xlMedium = -4138;
constexpr int xlThick = 4;
constexpr int xlAutomatic = -4105;

// Alignment.
constexpr int xlGeneral = 1;
constexpr int xlLeft = -4131;
constexpr int xlCenter = -4108;
constexpr int xlRight = -4152;
constexpr int xlJustify = -4130;
constexpr int xlTop = -4160;
constexpr int xlBottom = -4107;

// Font underline.
constexpr int xlUnderlineStyleNone = -4142;
constexpr int xlUnderlineStyleSingle = 2;
constexpr int xlUnderlineStyleDouble = -4119;

// Paste type, insert and delete shift, page orientation.
constexpr int xlPasteAll = -4104;
constexpr int xlShiftDown = -4121;
constexpr int xlShiftToRight = -4161;
constexpr int xlShiftUp = -4162;
constexpr int xlShiftToLeft = -4159;
constexpr int xlPortrait = 1;
constexpr int xlLandscape = 2;

}  // namespace excel
