/*
 * Works out which products a day menu or a number of portions consumes, by expanding each dish
 * through an Expansion. DayMenuNeeds keeps one row per expanded line, while TechCardProducts adds
 * the lines up per product and sorts them by name.
 */
#include "calc/needs.h"

#include "calc/recipes.h"

#include <algorithm>
#include <map>

namespace calc {

// Rows are not merged: a product used in two dishes appears twice. The inner joins drop a dish
// that has no output for the category, and a null status counts as 0 and so excludes the category.
std::vector<DayNeedRow> DayMenuNeeds(dao::Database& db, qint64 dayMenu, qint64 category) {
    auto rs = db.openRecordset(
        QStringLiteral("SELECT dmp.id_card_recipe, o.output1, qe.quantity FROM day_menu_point AS dmp "
                       "JOIN quantity_eating AS qe ON qe.id_day_menu_point = dmp.id "
                       "JOIN type_eating AS t ON t.id = qe.id_type_eating "
                       "JOIN output AS o ON o.id_card_recipe = dmp.id_card_recipe AND o.id_type_eating = t.id "
                       "WHERE dmp.id_day_menu = ?1 AND t.id = ?2 AND qe.quantity > 0 AND COALESCE(t.status, 0) <> 0 "
                       "ORDER BY dmp.id"),
        {dayMenu, category});
    Expansion expansion(db);
    std::vector<DayNeedRow> rows;
    for (; !rs->eof(); rs->moveNext()) {
        const qint64 dish = rs->value(0).toLongLong();
        const qint64 eaters = rs->value(2).toLongLong();
        for (const NeedRow& n : expansion.ExpandRecipeDay(dish, num(rs->value(1)), category, eaters)) {
            const bool own = n.card == dish;
            rows.push_back({n.product, n.grams, category, n.card, own ? std::optional<double>(n.grams) : std::nullopt,
                            eaters});
        }
    }
    return rows;
}

std::vector<ProductNeed> TechCardProducts(dao::Database& db, qint64 dish, qint64 category, double portions,
                                          bool unitRequired) {
    Expansion expansion(db);
    return TechCardProducts(expansion, dish, category, portions, unitRequired);
}

// Several outputs for the same dish and category add up. Without an output the result is empty.
std::vector<ProductNeed> TechCardProducts(Expansion& expansion, qint64 dish, qint64 category, double portions,
                                          bool unitRequired) {
    auto rs = expansion.recipes().db().openRecordset(
        QStringLiteral("SELECT output1 FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2 ORDER BY id"),
        {dish, category});
    std::map<qint64, ProductNeed> sums;
    for (; !rs->eof(); rs->moveNext()) {
        const double portion = num(rs->value(0));
        // Passes the weight of one portion and of all portions: 200 g for 30 portions gives 200
        // and 6000.
        for (const WeightRow& w : expansion.ExpandRecipeWeights(dish, portion, portion * portions, unitRequired)) {
            auto [it, fresh] = sums.try_emplace(w.product, ProductNeed{w.pname, w.ruleOkr, w.product, 0, 0});
            it->second.ww += w.w;
            it->second.ww1 += w.w1;
        }
    }
    std::vector<ProductNeed> out;
    for (auto& [id, need] : sums) out.push_back(std::move(need));
    // The map yields products by id and the sort is stable, so products with equal names stay in
    // the order of their ids.
    std::stable_sort(out.begin(), out.end(),
                     [](const ProductNeed& a, const ProductNeed& b) { return dao::compareRu(a.pname, b.pname) < 0; });
    return out;
}

}  // namespace calc
