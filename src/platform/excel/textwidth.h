#pragma once
// Width of a text in the spreadsheet's column unit (widths of the digit "0" of the standard
// font), measured with Qt's font metrics; a count of characters when no GUI is running.

#include "platform/excel/style.h"

#include <QString>

namespace excel {

double textWidthInCharacters(const QString& text, const FontStyle& font);
// The width of the digit "0" of the standard font in pixels at 96 dots an inch: the unit a reader
// lays the column widths out in. 7 for the standard font itself; where it is missing, the font
// that stands in for it on this machine (the one a reader here prints with); 7 without a GUI.
double standardDigitPixels();

}  // namespace excel
