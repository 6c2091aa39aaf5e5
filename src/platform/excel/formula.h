#pragma once
// Formulas. The printouts write them as the spreadsheet program's local text with R1C1
// references (for example "=СУММ(R9C13;R10C13)"); the model translates that once into an A1
// formula ("=SUM(M9,M10)"), keeps its references right when rows or columns move, and can
// compute the few functions the printouts use.

#include "platform/excel/address.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace excel {

// Local R1C1 text into an A1 formula with a leading "=". row and column are the cell that
// holds the formula, for relative references such as R[-1]C[2]. Function names in Russian
// (СУММ, сумм ...) become their English names, ";" between arguments becomes ",", and a
// decimal comma inside a number becomes a point.
QString localFormulaToA1(const QString& local, int row, int column);

// A reference of an A1 formula: its sheet (empty when the formula names none), the block it
// covers and which of top, left, bottom, right are absolute ($).
struct FormulaRef {
    QString sheet;
    Rect rect;
    std::array<bool, 4> absolute{};
};

// Rewrites every reference of an A1 formula; the mapper gives the new block, or nullopt when
// the reference is gone (it becomes #REF!). Text in quotes is left alone.
using RefMapper = std::function<std::optional<Rect>(const FormulaRef&)>;
QString mapFormulaReferences(const QString& formula, const RefMapper& mapper);

// Whether a shift that moves only references to rows first..last (a shift of rows from `first`
// on, or of columns within those rows) surely leaves an A1 formula's text as it is: no number in
// it lies within them, and every reference it may hold is one cell written as a rewrite writes
// it (no range, no lower-case letter, no leading zero). A quick look at the text: it may answer
// false where reading the formula would find nothing to change, never true where it would.
bool shiftKeepsText(const QString& formula, int first, int last);

// The cells a formula reads.
class CellSource {
public:
    virtual ~CellSource() = default;
    // The value of one cell: a null variant when it is empty.
    virtual QVariant value(const QString& sheet, int row, int column) = 0;
    // The values of a block with its empty cells left out, since no function counts them: the
    // top-left cell first (null when it is empty), then the other cells that hold something.
    // A block over whole rows or columns thus costs the cells in use, not the cells it spans.
    virtual QVariantList block(const QString& sheet, const Rect& rect) = 0;
};


// An A1 formula read once into its parts, to be computed maybe more than once: an evaluation
// computes a formula again once the formula cells it read are known.
class LexedFormula {
public:
    explicit LexedFormula(const QString& formula);
    ~LexedFormula();
    LexedFormula(LexedFormula&&) noexcept;
    LexedFormula& operator=(LexedFormula&&) noexcept;
    // Computes the formula: numbers, texts, references, + - * / &, the comparisons = <> < > <= >=
    // (TRUE or FALSE) and parentheses, and the functions SUM, MIN, MAX, AVERAGE, COUNT, ROUND, ABS,
    // IF (only the branch taken gives its error), AND and OR. An error value (numberformat.h) for a
    // reference that left the sheet (#REF!), a division by zero, an error value read from a cell,
    // a nesting deeper than files::kMaxFormulaDepth or a text longer than files::kMaxFormulaLength;
    // a null variant when the model cannot compute the formula (an unknown function, a syntax it
    // does not read).
    QVariant evaluate(CellSource& cells) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace excel
