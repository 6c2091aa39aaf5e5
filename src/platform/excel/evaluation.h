#pragma once
// The values of the formulas of a workbook. Each cell's value is found once per evaluation and
// remembered; a formula that read formula cells not known yet has them computed first and is
// then computed again, walking with a stack of our own rather than the call stack, so that a
// running total down any number of rows costs no recursion and each cell at most twice. A
// circular reference gives an error value at once.
//
// An evaluation holds the values it computed: use one for a single look (Worksheet::value makes
// its own) or one for a whole pass over a workbook that does not change meanwhile (saving).

#include <QVariant>

#include <QString>

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace excel {

class LexedFormula;
class Workbook;
class Worksheet;

class FormulaValues {
public:
    // The value the cell shows: its formula computed, else its value; null when it is empty.
    QVariant value(const Worksheet& sheet, int row, int column);

private:
    using Key = std::tuple<const Worksheet*, int, int>;
    void compute(const Key& root);
    // Computes the formula of the cell; the formula cells it read that are not known yet, nor
    // being computed further down the walk, go into `missing` (the value is then not final).
    QVariant evaluate(const Key& key, const LexedFormula& formula, std::vector<Key>& missing);
    // The sheet a reference names (its own when it names none), looked up once a name: a
    // workbook of thousands of sheets would be searched for every reference.
    const Worksheet* sheetNamed(const Worksheet& from, const QString& name) const;
    friend class EvaluationCells;

    std::map<Key, QVariant> known_;
    std::set<Key> onPath_;  // the cells being computed, each waiting for the ones above it
    mutable std::map<std::pair<const Workbook*, QString>, const Worksheet*> sheets_;
};

}  // namespace excel
