#include "platform/excel/evaluation.h"

#include "platform/excel/formula.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"

#include <algorithm>
#include <set>

namespace excel {

// The cells one formula reads: plain cells as they are, formula cells from what the evaluation
// has computed. A formula cell not computed yet is noted as missing, unless it is on the walk's
// own path: a circular reference. Either reads as an error.
class EvaluationCells : public CellSource {
public:
    using Key = std::tuple<const Worksheet*, int, int>;
    EvaluationCells(FormulaValues& values, const Worksheet& sheet, std::vector<Key>& missing)
        : values_(values), sheet_(sheet), missing_(missing) {}

    QVariant value(const QString& sheet, int row, int column) override {
        const Worksheet* target = values_.sheetNamed(sheet_, sheet);
        if (!target) return {};
        values_.reach(*target, {row, column, row, column});
        return cellValue(*target, row, column);
    }

    QVariantList block(const QString& sheet, const Rect& rect) override {
        QVariantList out;
        const Worksheet* target = values_.sheetNamed(sheet_, sheet);
        if (!target) return out;
        values_.reach(*target, rect);
        out.push_back(cellValue(*target, rect.top, rect.left));
        target->forEachCell(rect, [&](int row, int column, const Cell&) {
            if (row != rect.top || column != rect.left) out.push_back(cellValue(*target, row, column));
        });
        return out;
    }

private:
    QVariant cellValue(const Worksheet& sheet, int row, int column) {
        const Cell* c = sheet.cell(row, column);
        if (!c) return {};
        if (c->formula.isEmpty()) return c->value;
        const Key key{&sheet, row, column};
        const auto it = values_.known_.find(key);
        if (it != values_.known_.end()) return it->second;
        if (!values_.onPath_.count(key)) missing_.push_back(key);
        return errorValue(kErrorValue);
    }

    FormulaValues& values_;
    const Worksheet& sheet_;
    std::vector<Key>& missing_;
};

const Worksheet* FormulaValues::sheetNamed(const Worksheet& from, const QString& name) const {
    if (name.isEmpty()) return &from;
    const Workbook* book = from.Parent();
    if (!book) return nullptr;
    const auto [it, added] = sheets_.try_emplace({book, name}, nullptr);
    if (added) it->second = book->Worksheets(name);
    return it->second;
}

namespace {

thread_local quint64 computed = 0;

quint64 cellKey(int row, int column) { return quint64(quint32(row)) << 32 | quint32(column); }

}  // namespace

void FormulaValues::reach(const Worksheet& sheet, const Rect& area) {
    const auto it = std::find_if(reach_.begin(), reach_.end(), [&](const auto& r) { return r.first == &sheet; });
    Reach& r = it != reach_.end() ? it->second : reach_.emplace_back(&sheet, Reach{area, {}, {}}).second;
    r.bounds = {std::min(r.bounds.top, area.top), std::min(r.bounds.left, area.left), std::max(r.bounds.bottom, area.bottom),
                std::max(r.bounds.right, area.right)};
    if (area.singleCell()) r.cells.insert(cellKey(area.top, area.left));
    else if (r.blocks.empty() || !(r.blocks.back() == area)) r.blocks.push_back(area);
}

bool FormulaValues::Reach::meets(const Rect& area) const {
    if (!bounds.intersects(area)) return false;
    for (const Rect& b : blocks)
        if (b.intersects(area)) return true;
    // Only the part within the bounds can hold a cell read: a shift of a heading's row to the
    // sheet's edge, or a block cleared beside the figures, then keeps what was computed.
    const Rect within{std::max(area.top, bounds.top), std::max(area.left, bounds.left), std::min(area.bottom, bounds.bottom),
                      std::min(area.right, bounds.right)};
    if (qint64(within.rows()) * within.columns() > qint64(cells.size())) {
        for (const quint64 key : cells)
            if (within.contains(int(key >> 32), int(quint32(key)))) return true;
        return false;
    }
    for (int row = within.top; row <= within.bottom; ++row)
        for (int column = within.left; column <= within.right; ++column)
            if (cells.count(cellKey(row, column))) return true;
    return false;
}

void FormulaValues::cellsChanged(const Worksheet& sheet, const Rect& area) {
    for (const auto& [reached, r] : reach_)
        if (reached == &sheet && r.meets(area)) {
            forget();
            return;
        }
}

void FormulaValues::sheetChanged(const Worksheet& sheet) {
    if (!sheets_.empty()) {  // a name looked up may now find another sheet, or one at last
        forget();
        return;
    }
    for (const auto& [reached, block] : reach_)
        if (reached == &sheet) {
            forget();
            return;
        }
}

quint64 FormulaValues::computedCount() { return computed; }

void FormulaValues::forget() {
    known_.clear();
    sheets_.clear();
    reach_.clear();
}

FormulaValues FormulaValues::copiedFor(const std::vector<std::pair<const Worksheet*, const Worksheet*>>& copies) const {
    FormulaValues copy;
    if (!sheets_.empty() || !onPath_.empty()) return copy;
    const auto copyOf = [&](const Worksheet* sheet) -> const Worksheet* {
        for (const auto& [from, to] : copies)
            if (from == sheet) return to;
        return nullptr;
    };
    for (const auto& [reached, r] : reach_)
        if (const Worksheet* to = copyOf(reached)) copy.reach_.emplace_back(to, r);
    copy.known_.reserve(known_.size());
    for (const auto& [key, value] : known_)
        if (const Worksheet* to = copyOf(std::get<0>(key))) copy.known_.emplace(Key{to, std::get<1>(key), std::get<2>(key)}, value);
    return copy;
}

QVariant FormulaValues::value(const Worksheet& sheet, int row, int column) {
    const Cell* c = sheet.cell(row, column);
    return c ? value(sheet, row, column, *c) : QVariant();
}

QVariant FormulaValues::value(const Worksheet& sheet, int row, int column, const Cell& cell) {
    if (cell.formula.isEmpty()) return cell.value;
    const Key key{&sheet, row, column};
    if (const auto it = known_.find(key); it != known_.end()) return it->second;
    compute(key);
    return known_.at(key);
}

// Depth first on a stack of our own: a formula is computed, and when it read a formula cell not
// known yet, that cell is computed first and the formula again. A cell read while it is itself
// being computed, further down the path, is a circle, which reads as an error. Most formulas
// read plain cells or cells already known, and are read and computed once.
void FormulaValues::compute(const Key& root) {
    struct Step {
        Key key;
        LexedFormula formula;  // read once, however often it is computed
    };
    const auto stepAt = [](const Key& key) {
        const auto& [sheet, row, column] = key;
        return Step{key, LexedFormula(sheet->cell(row, column)->formula)};
    };
    std::vector<Step> path;
    path.push_back(stepAt(root));
    std::vector<Key> missing;
    while (!path.empty()) {
        Step& step = path.back();
        if (known_.count(step.key)) {  // asked twice on the way and computed meanwhile
            path.pop_back();
            continue;
        }
        onPath_.insert(step.key);
        missing.clear();
        const QVariant result = evaluate(step.key, step.formula, missing);
        if (missing.empty()) {
            const auto& [sheet, row, column] = step.key;
            reach(*sheet, {row, column, row, column});
            known_[step.key] = result;
            ++computed;
            onPath_.erase(step.key);
            path.pop_back();
            continue;
        }
        for (const Key& next : missing) path.push_back(stepAt(next));  // invalidates `step`
    }
}

QVariant FormulaValues::evaluate(const Key& key, const LexedFormula& formula, std::vector<Key>& missing) {
    const auto& [sheet, row, column] = key;
    const Cell* c = sheet->cell(row, column);
    EvaluationCells cells(*this, *sheet, missing);
    const QVariant result = formula.evaluate(cells);
    // A formula the model cannot compute shows what the file last stored for it; one that holds
    // no such value shows an error, never a figure of our own making.
    if (result.isValid()) return result;
    return c->value.isNull() ? errorValue(kErrorName) : c->value;
}

}  // namespace excel
