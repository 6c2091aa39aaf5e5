// Whether a dish holds a card among its nested dishes, at any depth.

#include "recordeditor/checks.h"

namespace recordeditor {

bool DishContainsCard(dao::Database& db, long long dish, long long card) {
    // The walk keeps every dish it reached (UNION drops repeats), so a circle already stored in
    // the recipes ends it, and a dish reached along several chains is read once. A walk that
    // cannot run throws: the save then refuses, as "not contained" would let a dish into itself.
    return db.scalar(QStringLiteral("WITH RECURSIVE reached(id) AS ("
                                    "SELECT id_product FROM recipes WHERE id_card_recipes = ?1 AND iscard <> 0 "
                                    "UNION SELECT r.id_product FROM recipes r JOIN reached ON r.id_card_recipes = reached.id "
                                    "WHERE r.iscard <> 0) "
                                    "SELECT count(*) FROM reached WHERE id = ?2"),
                     {dish, card})
               .toLongLong() > 0;
}

}  // namespace recordeditor
