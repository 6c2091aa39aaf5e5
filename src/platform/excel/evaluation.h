#pragma once
// The values of the formulas of a workbook. Each cell's value is found once per evaluation and
// remembered; a formula that read formula cells not known yet has them computed first and is
// then computed again, walking with a stack of our own rather than the call stack, so that a
// running total down any number of rows costs no recursion and each cell at most twice. A
// circular reference gives an error value at once.
//
// An evaluation holds the values it computed. A workbook keeps one (Workbook::formulaValues) and
// tells it of every change of its cells and sheets: a change that meets what was computed, or
// what the computing read, has all of it computed afresh; a change elsewhere (a heading written,
// a block pasted beside the figures) keeps it. One made apart from a workbook is told of nothing:
// it serves one pass over cells that do not change meanwhile.

#include "platform/excel/address.h"

#include <QVariant>

#include <QString>

#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace excel {

struct Cell;
class LexedFormula;
class Workbook;
class Worksheet;

class FormulaValues {
public:
    // The value the cell shows: its formula computed, else its value; null when it is empty.
    QVariant value(const Worksheet& sheet, int row, int column);
    // The same for a cell of the sheet at hand, not looked up again.
    QVariant value(const Worksheet& sheet, int row, int column, const Cell& cell);

    // The cells of the block changed: what they held, or whether they exist.
    void cellsChanged(const Worksheet& sheet, const Rect& area);
    // A sheet came, went or took another name: what was computed on it, and every reference by
    // a sheet's name, may now read otherwise.
    void sheetChanged(const Worksheet& sheet);
    void forget();
    // What is known of the sheets, for their copies: each copy's pair gives a sheet and its copy.
    // Values that a lookup of a sheet by its name went into are not carried (the copies' names
    // may find other sheets): the copies then start with none.
    FormulaValues copiedFor(const std::vector<std::pair<const Worksheet*, const Worksheet*>>& copies) const;

    // How many formulas the evaluations of this thread have computed, each counted once, when
    // its value became known: a printout that computes each of its formulas once adds as many
    // as it holds.
    static quint64 computedCount();

private:
    using Key = std::tuple<const Worksheet*, int, int>;
    // Widens the sheet's reach to the block.
    void reach(const Worksheet& sheet, const Rect& area);
    void compute(const Key& root);
    // Computes the formula of the cell; the formula cells it read that are not known yet, nor
    // being computed further down the walk, go into `missing` (the value is then not final).
    QVariant evaluate(const Key& key, const LexedFormula& formula, std::vector<Key>& missing);
    // The sheet a reference names (its own when it names none), looked up once a name: a
    // workbook of thousands of sheets would be searched for every reference.
    const Worksheet* sheetNamed(const Worksheet& from, const QString& name) const;
    friend class EvaluationCells;

    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            const auto& [sheet, row, column] = key;
            return std::hash<const void*>()(sheet) ^ (std::size_t(row) * 0x9E3779B97F4A7C15ull) ^ std::size_t(column);
        }
    };
    // Hashed: a printout looks its figures up several times (formats, widths, the save).
    std::unordered_map<Key, QVariant, KeyHash> known_;
    std::set<Key> onPath_;  // the cells being computed, each waiting for the ones above it
    mutable std::map<std::pair<const Workbook*, QString>, const Worksheet*> sheets_;
    // Of each sheet, the cells computed and the cells and blocks read in computing, and the block
    // that holds them all: a caption written beside the figures after they were computed (as the
    // save writes the parts of a caption at a page's edge) does not have them computed again.
    struct Reach {
        Rect bounds;
        std::unordered_set<quint64> cells;  // row << 32 | column
        std::vector<Rect> blocks;
        bool meets(const Rect& area) const;
    };
    std::vector<std::pair<const Worksheet*, Reach>> reach_;
};

}  // namespace excel
