#pragma once
// Width of a text in the spreadsheet's column unit (widths of the digit "0" of the standard
// font), measured with Qt's font metrics; a count of characters when no GUI is running.

#include "platform/excel/style.h"

#include <QString>

namespace excel {

double textWidthInCharacters(const QString& text, const FontStyle& font);

}  // namespace excel
