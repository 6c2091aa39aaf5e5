#pragma once
// The format of one cell: number format, font, alignment, wrap, turn, fill and borders, with
// the values the printouts pass (see constants.h).

#include "platform/excel/constants.h"

#include <QString>

#include <array>
#include <cstdint>

namespace excel {

struct Border {
    int lineStyle = xlNone;
    int weight = xlThin;
    int colorIndex = xlAutomatic;
    bool operator==(const Border&) const = default;
    bool drawn() const { return lineStyle != xlNone; }
};

// The sides a cell keeps; the inside borders of a range land on these.
enum Side : int { SideLeft, SideTop, SideBottom, SideRight, SideDiagonalDown, SideDiagonalUp, SideCount };

struct FontStyle {
    QString name = QStringLiteral("Calibri");
    double size = 11;
    bool bold = false;
    bool italic = false;
    int underline = xlUnderlineStyleNone;
    int colorIndex = xlAutomatic;
    bool operator==(const FontStyle&) const = default;
};

struct Style {
    QString numberFormat = QStringLiteral("General");
    FontStyle font;
    int horizontalAlignment = xlGeneral;
    int verticalAlignment = xlBottom;
    int orientation = 0;  // degrees, 90 reads upwards
    bool wrapText = false;
    int fillColorIndex = xlNone;
    std::array<Border, SideCount> borders{};
    bool operator==(const Style&) const = default;
};

// One setting of a format changed on its own, as Range's setters change it: what it sets and to
// what (a number, or a text). A change named so is worked out once for each format it meets.
struct StyleSetting {
    enum Field { NumberFormat, HorizontalAlignment, VerticalAlignment, Orientation, WrapText, FillColor,
                 FontSize, FontBold, FontItalic, FontUnderline, FontName, FontColor };
    StyleSetting(Field f, double value) : field(f), number(value) {}
    StyleSetting(Field f, const QString& value) : field(f), text(value) {}
    Field field;
    double number = 0;
    QString text;
    bool operator==(const StyleSetting&) const = default;
};

// A cell's format held once for every cell that has it: a sheet of a million framed cells keeps
// a few formats and a pointer per cell, not a million copies. The format held never changes;
// assigning a Style (or modify) points the cell at the stored copy equal to the new one. Two
// shared formats are equal exactly when they point at the same copy.
class SharedStyle {
public:
    SharedStyle();  // the default format
    SharedStyle(const Style& style);  // NOLINT: a Style stands wherever a cell's format is asked for
    SharedStyle& operator=(const Style& style);
    const Style& operator*() const { return *style_; }
    const Style* operator->() const { return style_; }
    operator const Style&() const { return *style_; }  // NOLINT: read as a plain Style
    // Applies the change to a copy and holds the result.
    template <typename Change>
    void modify(Change&& change) {
        Style s = *style_;
        change(s);
        *this = s;
    }
    bool operator==(const SharedStyle& other) const { return style_ == other.style_; }
    bool operator==(const Style& other) const { return *style_ == other; }

private:
    const Style* style_;
};

// The 56 colours of the spreadsheet palette, by colour index (1..56), as 0xRRGGBB.
std::uint32_t paletteColor(int colorIndex);
// The colour index of an RGB colour of the palette; xlAutomatic when it is not in the palette.
int paletteIndex(std::uint32_t rgb);

// Whether a number format shows dates or times (d, m, y, h, s outside quotes and brackets).
bool isDateFormat(const QString& numberFormat);

}  // namespace excel

namespace excel {

// The line of a border as the file keeps it: 0 none, 1 thin, 2 medium, 3 dashed, 4 dotted,
// 5 thick, 6 double, 7 hair, 8 medium dashed (the order of the .xlsx style names).
int borderCode(const Border& border);
QString borderCodeName(int code);
// The file's style name back into line style and weight (colour left automatic).
Border borderFromName(const QString& name);

}  // namespace excel
