/*
 * Breaks a card down into its products, following nested cards and scaling grams on the way.
 * RecipeBook and ProductBook read rows in sets and remember them, while RecipeWalker recurses over
 * the loaded rows and hands each product row to a callback with the factors in force.
 * Expansion::collect fixes the order: load recipes, walk, load products; the Expand members only
 * shape its result. The cost walker rounds at each level of nesting and keeps its call count
 * between expansions; the exact walker does neither.
 */
#include "calc/recipes.h"

#include <QStringList>

#include <algorithm>

namespace calc {

namespace {

// Ends inside the WHERE clause so that callers can append an AND or an ORDER BY. A null flag
// counts as no; without COALESCE the comparison would be null and the row lost. The card is joined
// for nested rows only, since a product's id may equal some card's id.
const QString kLineColumns = QStringLiteral(
    "SELECT r.id, r.id_card_recipes, r.id_product, r.brutto, r.netto, "
    "COALESCE(r.isCard, 0) AS iscard, (c.id IS NOT NULL) AS nestedexists "
    "FROM recipes AS r LEFT JOIN card_recipes AS c ON c.id = r.id_product AND COALESCE(r.isCard, 0) = -1 "
    "WHERE COALESCE(r.isComment, 0) <> -1 AND COALESCE(r.isVariant, 0) <> -1");

RecipeLine readLine(const dao::Recordset& rs) {
    RecipeLine l;
    l.id = rs.value(0).toLongLong();
    l.card = rs.value(1).toLongLong();
    l.product = rs.value(2).toLongLong();
    l.brutto = num(rs.value(3));
    l.netto = num(rs.value(4));
    l.nested = rs.value(5).toLongLong() == -1;
    l.nestedExists = rs.value(6).toLongLong() != 0;
    return l;
}

}  // namespace

// Goes breadth first: each round reads all wanted cards in one query and gathers the nested cards
// not yet known. Dish 1 holding 2, which holds 3, takes three queries. Cards loaded earlier are
// skipped, so a repeated call adds no row twice.
void RecipeBook::load(const IdSet& cards) {
    IdSet wanted;
    for (qint64 c : cards)
        if (!loaded_.count(c)) wanted.insert(c);
    while (!wanted.empty()) {
        for (qint64 c : wanted) {
            // Marked before the rows are read, so a card that contains itself is not requested
            // again and the loop ends.
            loaded_.insert(c);
            lines_[c];
        }
        auto rs = db_.openRecordset(kLineColumns + QStringLiteral(
                                        " AND r.id_card_recipes IN (SELECT value FROM json_each(?1)) ORDER BY r.id"),
                                    {idList(wanted)});
        IdSet next;
        for (; !rs->eof(); rs->moveNext()) {
            const RecipeLine l = readLine(*rs);
            lines_[l.card].push_back(l);
            if (l.nested && l.nestedExists && !loaded_.count(l.product)) next.insert(l.product);
        }
        wanted = std::move(next);
    }
}

// Appends without looking at loaded_, so it needs a book that has loaded nothing yet: rows read
// earlier would stand twice and double the grams.
void RecipeBook::loadAll() {
    auto rs = db_.openRecordset(kLineColumns + QStringLiteral(" ORDER BY r.id"));
    for (; !rs->eof(); rs->moveNext()) {
        const RecipeLine l = readLine(*rs);
        lines_[l.card].push_back(l);
    }
    auto cards = db_.openRecordset(QStringLiteral("SELECT id FROM card_recipes"));
    for (; !cards->eof(); cards->moveNext()) loaded_.insert(cards->value(0).toLongLong());
}

const std::vector<RecipeLine>& RecipeBook::lines(qint64 card) const {
    static const std::vector<RecipeLine> none;
    const auto it = lines_.find(card);
    return it == lines_.end() ? none : it->second;
}

IdSet RecipeBook::productIds() const {
    IdSet ids;
    for (const auto& [card, lines] : lines_)
        for (const RecipeLine& l : lines)
            if (!l.nested) ids.insert(l.product);
    return ids;
}

QString RecipeBook::cardName(qint64 card) {
    auto it = names_.find(card);
    if (it == names_.end()) {
        const QVariant v = db_.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?1"), {card});
        it = names_.emplace(card, v.isNull() ? QString::number(card) : v.toString()).first;
    }
    return it->second;
}

void ProductBook::load(const IdSet& products) {
    IdSet wanted;
    for (qint64 p : products)
        if (!loaded_.count(p)) wanted.insert(p);
    if (wanted.empty()) return;
    // Ids the query does not find are marked too, so a deleted product is not looked up again.
    loaded_.insert(wanted.begin(), wanted.end());
    auto rs = db_.openRecordset(
        QStringLiteral("SELECT p.id, p.pname, p.rule_okr, p.plpris, e.id, e.koef, e.ename "
                       "FROM products AS p LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                       "WHERE p.id IN (SELECT value FROM json_each(?1))"),
        {idList(wanted)});
    for (; !rs->eof(); rs->moveNext()) {
        ProductInfo info;
        info.name = rs->value(1).toString();
        info.ruleOkr = rs->value(2);
        info.plannedPrice = optNum(rs->value(3));
        info.hasUnit = !rs->value(4).isNull();
        info.unitId = rs->value(4).toLongLong();
        info.koef = optNum(rs->value(5));
        info.unitName = rs->value(6).toString();
        info_[rs->value(0).toLongLong()] = info;
    }
}

const ProductInfo* ProductBook::find(qint64 product) const {
    const auto it = info_.find(product);
    return it == info_.end() ? nullptr : &it->second;
}

// A missing or zero price is settled first, so gramsPerUnit is asked only about priced products. A
// price of 120 for a unit of 1000 g gives 0.12.
double ProductBook::plannedPerGram(qint64 product) const {
    const ProductInfo* p = find(product);
    if (!p || !p->plannedPrice || *p->plannedPrice == 0) return 0;
    return *p->plannedPrice / gramsPerUnit(p->koef, p->name);
}

// --- the walker ---

RecipeWalker::RecipeWalker(RecipeBook& book, bool roundFactors)
    : RecipeWalker(book, [roundFactors](double netto, double factor, int) {
          const double f = netto * factor / 100;
          return roundFactors ? dao::roundHalfEven(f, 2) : f;
      }) {}

void RecipeWalker::walk(qint64 card, std::array<double, 2> factors, const OnProduct& onProduct) {
    // A walk ended by an exception leaves its cards on the path, where they could pass for a
    // circle in the next one. calls_ stays, because the limit spans all walks until newRun.
    path_.clear();
    visit(WalkStep{card, factors, 0}, onProduct);
}

void RecipeWalker::visit(const WalkStep& step, const OnProduct& onProduct) {
    // Counts visits, not distinct cards: a nested dish used five times counts five. The path is
    // still empty when the starting card itself goes past the limit.
    if (++calls_ > CallLimit)
        throw CalcError(QStringLiteral("Рецептура блюда \"%1\" содержит больше %2 вложенных блюд. Расчет остановлен.")
                            .arg(book_.cardName(path_.empty() ? step.card : path_.front()))
                            .arg(CallLimit));
    path_.push_back(step.card);
    for (const RecipeLine& line : book_.lines(step.card)) {
        if (!line.nested) {
            onProduct(line, step);
            continue;
        }
        if (!line.nestedExists) continue;  // the nested dish was deleted: it adds nothing
        // The path already ends with the current card, so a dish that lists itself is caught too.
        // Cards finished earlier were popped, which is why a dish used twice side by side passes.
        if (std::find(path_.begin(), path_.end(), line.product) != path_.end()) throwCycle(book_, path_, line.product);
        WalkStep child{line.product, {}, step.depth + 1};
        // A nested dish is scaled by its row's netto; brutto plays no part. Factors 200 and 5000
        // with netto 40 give the child 80 and 2000.
        for (size_t i = 0; i < child.factors.size(); ++i) child.factors[i] = childFactor_(line.netto, step.factors[i], child.depth);
        visit(child, onProduct);
    }
    path_.pop_back();
}

// The chain starts where the repeated card first stands: path 1, 2, 3 met by 2 again is shown as
// 2, 3, 2, without 1, which only leads to the circle.
void throwCycle(RecipeBook& book, const std::vector<qint64>& path, qint64 again) {
    QStringList names;
    auto from = std::find(path.begin(), path.end(), again);
    for (auto it = from; it != path.end(); ++it) names << QLatin1Char('"') + book.cardName(*it) + QLatin1Char('"');
    names << QLatin1Char('"') + book.cardName(again) + QLatin1Char('"');
    throw CalcError(QStringLiteral("Блюдо \"%1\" входит само в себя: %2. Исправьте рецептуру; расчет остановлен.")
                        .arg(book.cardName(again), names.join(QStringLiteral(" → "))));
}

// --- the members ---

Expansion::Expansion(dao::Database& db)
    : recipes_(db), products_(db), costWalker_(recipes_, true), exactWalker_(recipes_, false) {}

void Expansion::newRun() {
    costWalker_.newRun();
    exactWalker_.newRun();
}

std::vector<Expansion::Met> Expansion::collect(RecipeWalker& walker, qint64 card, std::array<double, 2> factors) {
    // Only the cost expansion counts its limit over a whole run of several calls.
    if (&walker == &exactWalker_) walker.newRun();
    recipes_.load({card});
    std::vector<Met> met;
    walker.walk(card, factors, [&](const RecipeLine& l, const WalkStep& s) { met.push_back({l, s}); });
    IdSet ids;
    for (const Met& m : met) ids.insert(m.line.product);
    products_.load(ids);
    // After this find succeeds for each remaining row, so the members dereference its result
    // unchecked.
    std::erase_if(met, [&](const Met& m) { return products_.find(m.line.product) == nullptr; });
    return met;
}

// Rounds the row's grams on top of the already rounded nested factors: 83.25 g of a nested card
// with brutto 12.5 gives 10.40625, returned as 10.41.
std::vector<CostRow> Expansion::ExpandRecipe(qint64 card, double factor, qint64 tag) {
    std::vector<CostRow> rows;
    for (const Met& m : collect(costWalker_, card, {factor, factor})) {
        const double f = m.step.factors[0];
        rows.push_back({m.line.id, m.line.product, dao::roundHalfEven(m.line.brutto * f / 100, 2),
                        dao::roundHalfEven(m.line.netto * f / 100, 2), products_.find(m.line.product)->ruleOkr, tag,
                        m.step.card});
    }
    return rows;
}

std::vector<WeightRow> Expansion::ExpandRecipeWeights(qint64 card, double perPortion, double total, bool unitRequired) {
    std::vector<WeightRow> rows;
    for (const Met& m : collect(exactWalker_, card, {perPortion, total})) {
        const ProductInfo& p = *products_.find(m.line.product);
        if (!p.hasUnit) continue;  // a product without a unit has no quantity to issue
        const double perPortionGrams = m.line.brutto * m.step.factors[0] / 100;
        // Must come before gramsPerUnit, so that a unit without grams keeps its row and portion
        // weight instead of stopping the expansion.
        if (!unitRequired && (!p.koef || *p.koef == 0)) {
            rows.push_back({p.name, p.ruleOkr, m.line.product, perPortionGrams, 0});
            continue;
        }
        const double koef = gramsPerUnit(p.koef, p.name);
        rows.push_back({p.name, p.ruleOkr, m.line.product, perPortionGrams, m.line.brutto * m.step.factors[1] / koef / 100});
    }
    return rows;
}

std::vector<NeedRow> Expansion::ExpandRecipePlan(qint64 card, double factor, qint64 category, qint64 eaters) {
    std::vector<NeedRow> rows;
    for (const Met& m : collect(exactWalker_, card, {factor, factor}))
        rows.push_back({m.line.product, m.line.brutto * m.step.factors[0] / 100, category, m.step.card, eaters});
    return rows;
}

std::vector<NeedRow> Expansion::ExpandRecipeDay(qint64 card, double factor, qint64 category, qint64 eaters) {
    // A day menu's dish needs the same product rows as a plan-menu's: the recipe expands alike.
    return ExpandRecipePlan(card, factor, category, eaters);
}

// The second pair omits the division by 100, giving the amount for a hundred outputs of the
// factor's size: brutto 20 with factor 150 yields 30 g and 3000 g.
std::vector<NetRow> Expansion::TechCardProductsNet(qint64 card, double factor) {
    std::vector<NetRow> rows;
    for (const Met& m : collect(exactWalker_, card, {factor, factor})) {
        const double f = m.step.factors[0];
        rows.push_back({m.line.product, products_.find(m.line.product)->name, m.line.brutto * f / 100,
                        m.line.netto * f / 100, m.line.brutto * f, m.line.netto * f});
    }
    return rows;
}

}  // namespace calc
