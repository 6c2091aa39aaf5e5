#pragma once
// The values of the formulas of a workbook. Each cell is computed once per evaluation and
// remembered; the cells a formula names are computed before it, walking the references with a
// stack of our own rather than the call stack, so that a running total down any number of rows
// costs one pass and no recursion. A circular reference gives an error value at once.
//
// An evaluation holds the values it computed: use one for a single look (Worksheet::value makes
// its own) or one for a whole pass over a workbook that does not change meanwhile (saving).

#include <QVariant>

#include <QString>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace excel {

class LexedFormula;
class Workbook;
class Worksheet;
struct FormulaRef;

class FormulaValues {
public:
    // The value the cell shows: its formula computed, else its value; null when it is empty.
    QVariant value(const Worksheet& sheet, int row, int column);

private:
    using Key = std::tuple<const Worksheet*, int, int>;
    void compute(const Key& root);
    std::vector<Key> formulaCellsNamedBy(const Key& key, const std::vector<FormulaRef>& references) const;
    QVariant evaluate(const Key& key, const LexedFormula& formula);
    // The sheet a reference names (its own when it names none), looked up once a name: a
    // workbook of thousands of sheets would be searched for every reference.
    const Worksheet* sheetNamed(const Worksheet& from, const QString& name) const;
    friend class EvaluationCells;

    std::map<Key, QVariant> known_;
    mutable std::map<std::pair<const Workbook*, QString>, const Worksheet*> sheets_;
};

}  // namespace excel
