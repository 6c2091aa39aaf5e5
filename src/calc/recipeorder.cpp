#include "calc/recipeorder.h"

#include "platform/dao/dao.h"

namespace calc {

RecipeOrderKey RecipeLineOrderKey(long long mainId, long long lineId) {
    if (mainId == 0) return {lineId, QString(), lineId};
    QString digits = QString::number(mainId) + QString::number(lineId);
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    return {mainId, digits, lineId};
}

bool DishContainsCard(dao::Database& db, long long dish, long long card) {
    // The walk keeps every dish it reached (UNION drops repeats), so a circle already stored in
    // the recipes ends it, and a dish reached along several chains is read once.
    return db.scalar(QStringLiteral("WITH RECURSIVE reached(id) AS ("
                                    "SELECT id_product FROM recipes WHERE id_card_recipes = ?1 AND iscard <> 0 "
                                    "UNION SELECT r.id_product FROM recipes r JOIN reached ON r.id_card_recipes = reached.id "
                                    "WHERE r.iscard <> 0) "
                                    "SELECT count(*) FROM reached WHERE id = ?2"),
                     {dish, card})
               .toLongLong() > 0;
}

}  // namespace calc
