#include "platform/excel/evaluation.h"

#include "platform/excel/formula.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"

#include <set>

namespace excel {
namespace {

bool hasFormula(const Worksheet& sheet, int row, int column) {
    const Cell* c = sheet.cell(row, column);
    return c && !c->formula.isEmpty();
}

}  // namespace

// The cells one formula reads: plain cells as they are, formula cells from what the evaluation
// has computed. A formula cell not computed yet is on the walk's own path: a circular reference.
class EvaluationCells : public CellSource {
public:
    EvaluationCells(FormulaValues& values, const Worksheet& sheet) : values_(values), sheet_(sheet) {}

    QVariant value(const QString& sheet, int row, int column) override {
        const Worksheet* target = values_.sheetNamed(sheet_, sheet);
        return target ? cellValue(*target, row, column) : QVariant();
    }

    QVariantList block(const QString& sheet, const Rect& rect) override {
        QVariantList out;
        const Worksheet* target = values_.sheetNamed(sheet_, sheet);
        if (!target) return out;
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
        const auto it = values_.known_.find({&sheet, row, column});
        return it != values_.known_.end() ? it->second : errorValue(kErrorValue);
    }

    FormulaValues& values_;
    const Worksheet& sheet_;
};

const Worksheet* FormulaValues::sheetNamed(const Worksheet& from, const QString& name) const {
    if (name.isEmpty()) return &from;
    const Workbook* book = from.Parent();
    if (!book) return nullptr;
    const auto [it, added] = sheets_.try_emplace({book, name}, nullptr);
    if (added) it->second = book->Worksheets(name);
    return it->second;
}

QVariant FormulaValues::value(const Worksheet& sheet, int row, int column) {
    const Cell* c = sheet.cell(row, column);
    if (!c) return {};
    if (c->formula.isEmpty()) return c->value;
    const Key key{&sheet, row, column};
    if (!known_.count(key)) compute(key);
    return known_.at(key);
}

std::vector<FormulaValues::Key> FormulaValues::formulaCellsNamedBy(const Key& key, const std::vector<FormulaRef>& references) const {
    const Worksheet* sheet = std::get<0>(key);
    std::vector<Key> named;
    for (const FormulaRef& ref : references) {
        const Worksheet* target = sheetNamed(*sheet, ref.sheet);
        if (!target) continue;
        if (ref.rect.singleCell()) {
            if (hasFormula(*target, ref.rect.top, ref.rect.left)) named.emplace_back(target, ref.rect.top, ref.rect.left);
            continue;
        }
        target->forEachCell(ref.rect, [&](int r, int c, const Cell& cell) {
            if (!cell.formula.isEmpty()) named.emplace_back(target, r, c);
        });
    }
    return named;
}

// Depth first over the references, on a stack of our own: a cell is computed once every formula
// cell it names is known, or is an ancestor on the path (a circle, which reads as an error).
void FormulaValues::compute(const Key& root) {
    struct Step {
        Key key;
        LexedFormula formula;  // read once for the cells it names and for its value
        std::vector<Key> named;
        std::size_t next = 0;
    };
    const auto stepAt = [this](const Key& key) {
        const auto& [sheet, row, column] = key;
        LexedFormula formula(sheet->cell(row, column)->formula);
        std::vector<Key> named = formulaCellsNamedBy(key, formula.references());
        return Step{key, std::move(formula), std::move(named)};
    };
    std::vector<Step> path;
    std::set<Key> onPath;
    path.push_back(stepAt(root));
    onPath.insert(root);
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next < step.named.size()) {
            const Key next = step.named[step.next++];
            if (known_.count(next) || onPath.count(next)) continue;
            onPath.insert(next);
            path.push_back(stepAt(next));  // invalidates `step`
            continue;
        }
        known_[step.key] = evaluate(step.key, step.formula);
        onPath.erase(step.key);
        path.pop_back();
    }
}

QVariant FormulaValues::evaluate(const Key& key, const LexedFormula& formula) {
    const auto& [sheet, row, column] = key;
    const Cell* c = sheet->cell(row, column);
    EvaluationCells cells(*this, *sheet);
    const QVariant result = formula.evaluate(cells);
    // A formula the model cannot compute shows what the file last stored for it; one that holds
    // no such value shows an error, never a figure of our own making.
    if (result.isValid()) return result;
    return c->value.isNull() ? errorValue(kErrorName) : c->value;
}

}  // namespace excel
