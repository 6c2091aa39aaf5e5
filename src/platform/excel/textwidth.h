#pragma once
// Width of a text in the spreadsheet's column unit (widths of the digit "0" of the standard
// font), measured with Qt's font metrics; a count of characters when no GUI is running.

#include "platform/excel/style.h"

#include <QString>

namespace excel {

double textWidthInCharacters(const QString& text, const FontStyle& font);
// The widest word of the text (words parted by white space) with one character of room for the
// cell's padding; 0 for a text of no word.
double longestWordWidth(const QString& text, const FontStyle& font);
// The printed length of the text's longest line, and of its widest word, in points: the glyphs
// alone, no padding.
double textPoints(const QString& text, const FontStyle& font);
double longestWordPoints(const QString& text, const FontStyle& font);
// The characters of the standard width a text printed `points` long holds: textPoints' inverse.
double charactersPrintedIn(double points);
// The width of the digit "0" of the standard font in pixels at 96 dots an inch, by the font's
// design: the unit a reader lays the column widths out in. About 7.43 for the standard font,
// Calibri, measured by Carlito (the same metrics); where neither is installed, the font that
// stands in for it on this machine; 7 without a GUI.
double standardDigitPixels();

}  // namespace excel
