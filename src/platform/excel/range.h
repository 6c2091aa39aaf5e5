#pragma once
// A block of cells of one worksheet, with the properties and methods the printouts use of the
// spreadsheet's range object. A Range is a light handle: copying it copies the address, and
// every change goes to the worksheet at once. A Range without a worksheet ignores every
// change and reads empty, as a failed step of a printout is skipped.

#include "platform/excel/address.h"
#include "platform/excel/constants.h"
#include "platform/excel/style.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

namespace excel {

class Worksheet;
class FontRef;
class BorderRef;

class Range {
public:
    Range() = default;
    Range(Worksheet* sheet, const Rect& rect);

    bool isValid() const { return sheet_ != nullptr; }
    Worksheet* Parent() const { return sheet_; }
    const Rect& rect() const { return rect_; }
    QString Address() const { return rectAddress(rect_); }
    int Row() const { return rect_.top; }
    int Column() const { return rect_.left; }
    bool wholeRows() const { return rect_.left == 1 && rect_.right == kMaxColumns; }
    bool wholeColumns() const { return rect_.top == 1 && rect_.bottom == kMaxRows; }

    // A cell counted from this block's top-left, as Range.Cells does.
    Range Cells(int row, int column) const;
    Range EntireRow() const;
    Range EntireColumn() const;
    Range MergeArea() const;
    bool MergeCells() const;

    // Content of the top-left cell; writing fills every cell of the block.
    QVariant Value() const;
    void setValue(const QVariant& value) const;
    QString Text() const;
    QString Formula() const;
    void setFormula(const QString& a1) const;
    // Local text with R1C1 references ("=СУММ(R9C13;R10C13)"); an empty formula empties the cell.
    void setFormulaLocal(const QString& local) const;
    void ClearContents() const;

    QString NumberFormat() const;
    void setNumberFormat(const QString& format) const;
    FontRef Font() const;
    int HorizontalAlignment() const;
    void setHorizontalAlignment(int alignment) const;
    int VerticalAlignment() const;
    void setVerticalAlignment(int alignment) const;
    int Orientation() const;
    void setOrientation(int degrees) const;
    bool WrapText() const;
    void setWrapText(bool on) const;
    int InteriorColorIndex() const;
    void setInteriorColorIndex(int index) const;
    BorderRef Borders(int index) const;

    double RowHeight() const;
    void setRowHeight(double points) const;
    double ColumnWidth() const;
    void setColumnWidth(double width) const;
    void AutoFit() const;

    void Merge() const;
    void UnMerge() const;
    // Whole rows and columns move down or right; a block of cells moves by its shape (a block
    // taller than wide to the right, else down) unless the shift is given.
    void Insert(int shift = 0) const;
    void Delete(int shift = 0) const;

    void Select() const;
    void Copy() const;
    void PasteSpecial(int paste = xlPasteAll) const;

    // The format of the top-left cell, and a change of format applied to the whole block.
    Style style() const;
    void changeStyle(const std::function<void(Style&)>& change) const;
    // The same for a change of one setting, named (Worksheet::applySetting).
    void changeSetting(const StyleSetting& setting, const std::function<void(Style&)>& change) const;

private:
    Worksheet* sheet_ = nullptr;
    Rect rect_;
};

// A font size as the printouts keep it in their settings (a number text, comma or point), in
// points; nullopt when it is not a size a font can take.
std::optional<double> fontSizeOf(const QString& points);

class FontRef {
public:
    explicit FontRef(Range range) : range_(std::move(range)) {}
    double Size() const;
    void setSize(double points) const;
    // The size as the printouts keep it in their settings: a number text, comma or point.
    void setSize(const QString& points) const;
    bool Bold() const;
    void setBold(bool on) const;
    bool Italic() const;
    void setItalic(bool on) const;
    int Underline() const;
    void setUnderline(int style) const;  // xlUnderlineStyleSingle, xlUnderlineStyleNone ...
    QString Name() const;
    void setName(const QString& name) const;
    int ColorIndex() const;
    void setColorIndex(int index) const;

private:
    Range range_;
};

class BorderRef {
public:
    BorderRef(Range range, int index) : range_(std::move(range)), index_(index) {}
    int LineStyle() const;
    void setLineStyle(int style) const;
    int Weight() const;
    void setWeight(int weight) const;
    int ColorIndex() const;
    void setColorIndex(int index) const;

private:
    Range range_;
    int index_;
};

}  // namespace excel
