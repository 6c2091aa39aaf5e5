/*
 * Expands plan-menu lines into grams of products. The lines are read first, then the recipes of
 * all their cards, then the products those recipes name; after that one walk per line reports
 * product rows to a callback. The two public results share this walk and differ in their rounding
 * rules and in what the callback does: one keeps each row, the other adds rows up by meal and
 * product.
 */
#include "planmenu/plannedproducts.h"

#include "calc/recipes.h"
#include "platform/dao/dao.h"

#include <algorithm>
#include <functional>
#include <map>

namespace planmenu {

namespace {

// One plan-menu line for one type of eaters.
struct PlanLine {
    long long card = 0;
    PlannedProduct columns;  // the day, meal, type and menu type of the line
    double output = 0;
};

std::vector<PlanLine> planLines(dao::Database& db, long long menuTypeId) {
    std::vector<PlanLine> lines;
    // The inner joins give one row per plan line and type on allowance that has an output for the
    // card; a line whose card has no output for a type yields nothing for that type.
    auto rs = db.openRecordset(
        QStringLiteral("SELECT pm.id_card_recipes, t.id, d.dname, t.shname, pm.id_eating, tm.tname, d.id, o.output1 "
                       "FROM plan_menu AS pm JOIN days AS d ON d.id = pm.id_day "
                       "JOIN type_menu AS tm ON tm.id = d.id_type_menu "
                       "JOIN type_eating AS t ON t.id_type_menu = tm.id AND t.status = -1 "
                       "JOIN card_recipes AS c ON c.id = pm.id_card_recipes "
                       "JOIN output AS o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id "
                       "WHERE tm.id = ?1 ORDER BY d.id, pm.id_eating, pm.id"),
        {menuTypeId});
    for (; !rs->eof(); rs->moveNext()) {
        PlanLine l;
        l.card = rs->value(0).toLongLong();
        l.columns.typeId = rs->value(1).toLongLong();
        l.columns.dname = rs->value(2).toString();
        l.columns.shname = rs->value(3).toString();
        l.columns.eatingId = rs->value(4).toLongLong();  // Null gives 0
        l.columns.tname = rs->value(5).toString();
        l.columns.dayId = rs->value(6).toLongLong();
        l.output = calc::num(rs->value(7));
        lines.push_back(l);
    }
    return lines;
}

}  // namespace

double NestedCardGrams(double netto, double factor, int depth) {
    // With netto 12.346 and factor 150 the first level gives 18.519. Deeper down 0.12346 is first
    // rounded to 0.1235, which gives 18.525.
    if (depth <= 1) return dao::roundHalfEven(netto * factor / 100, 4);
    return dao::roundHalfEven(dao::roundHalfEven(netto / 100, 4) * factor, 4);
}

double PlannedGrams(double netto, double factor, int depth, int digits) {
    // Here only depth 0 takes the direct formula, whereas NestedCardGrams also uses it at depth 1.
    // With netto 12.346, factor 200 and 2 digits the dish itself gives 24.69 and a nested card
    // 24.70.
    if (depth == 0) return dao::roundHalfEven(netto * factor / 100, digits);
    return dao::roundHalfEven(dao::roundHalfEven(netto / 100, 4) * factor, digits);
}

namespace {

// The rounding of a nested card's grams and of a product row's grams, chosen per expansion.
struct GramsRules {
    calc::RecipeWalker::ChildFactor nestedCard;
    std::function<double(double netto, double factor, int depth, int digits)> product;
};

// Walks every plan-menu line of the menu type for its types on allowance and hands each product
// row, its grams rounded by the rules, to onRow.
void walkPlan(dao::Database& db, long long menuTypeId, const GramsRules& rules, const std::function<void(const PlannedProduct&)>& onRow) {
    const std::vector<PlanLine> lines = planLines(db, menuTypeId);
    // Cards are collected in a set, so a dish planned on several days is requested once. The
    // product ids come from the loaded book, so the book must be loaded before the products.
    calc::IdSet cards;
    for (const PlanLine& l : lines) cards.insert(l.card);
    calc::RecipeBook book(db);
    book.load(cards);
    calc::ProductBook products(db);
    products.load(book.productIds());
    calc::RecipeWalker walker(book, rules.nestedCard);

    for (const PlanLine& l : lines) {
        walker.newRun();
        // The portion output enters as the first factor and is the one read back as factors[0];
        // nested cards replace it with grams from the nestedCard rule. The second factor is not
        // used here.
        walker.walk(l.card, {l.output, 0}, [&](const calc::RecipeLine& line, const calc::WalkStep& step) {
            const calc::ProductInfo* p = products.find(line.product);
            if (!p) return;  // a product that is gone plans nothing
            // The line's day, meal and type are copied into each product row, so the callback can
            // group without knowing the line.
            PlannedProduct row = l.columns;
            row.productId = line.product;
            row.pname = p->name;
            row.plano = rules.product(line.netto, step.factors[0], step.depth, calc::roundingDecimals(p->ruleOkr));
            onRow(row);
        });
    }
}

double round2(double v) { return dao::roundHalfEven(v, 2); }

}  // namespace

std::vector<PlannedProduct> PlannedProducts(dao::Database& db, long long menuTypeId) {
    std::vector<PlannedProduct> rows;
    walkPlan(db, menuTypeId, {&NestedCardGrams, &PlannedGrams}, [&](const PlannedProduct& row) { rows.push_back(row); });
    return rows;
}

std::vector<SummedProduct> ПродПланАнализ(dao::Database& db, long long menuTypeId, long long typeId) {
    // Coarser than the rules above: a nested netto of 12.346 becomes 0.12 per gram, so a factor of
    // 200 gives 24 instead of 24.70, and a nested netto of 0.4 becomes 0.
    const GramsRules rules{
        [](double netto, double factor, int depth) {
            return depth <= 1 ? round2(netto * factor / 100) : round2(round2(netto / 100) * factor);
        },
        [](double netto, double factor, int depth, int digits) {
            return depth == 0 ? dao::roundHalfEven(netto * factor / 100, digits) : dao::roundHalfEven(round2(netto / 100) * factor, digits);
        }};
    std::vector<SummedProduct> rows;
    // Holds positions and not pointers, because rows may move in memory as it grows.
    std::map<std::pair<long long, long long>, size_t> at;  // by meal and product
    walkPlan(db, menuTypeId, rules, [&](const PlannedProduct& p) {
        // The walk covers all types and the others are dropped here, so a recipe loop met for
        // another type still ends the call with an exception.
        if (p.typeId != typeId) return;
        const auto [it, added] = at.try_emplace({p.eatingId, p.productId}, rows.size());
        if (added) rows.push_back({p.typeId, p.productId, p.pname, 0, p.shname, p.eatingId});
        // Adds grams that are already rounded per row; the sum itself is not rounded again.
        rows[it->second].plano += p.plano;
    });
    // Lines without a meal have meal id 0 and so come before those with positive ids.
    std::stable_sort(rows.begin(), rows.end(), [](const SummedProduct& a, const SummedProduct& b) {
        if (a.eatingId != b.eatingId) return a.eatingId < b.eatingId;
        return dao::compareRu(a.pname, b.pname) < 0;
    });
    return rows;
}

}  // namespace planmenu
