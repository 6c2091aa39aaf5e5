/*
 * Composes the query for prices by the last delivery and words the refusal for a unit without
 * grams.
 */
#include "stock/prices.h"

namespace stock {

// The inner select fixes each product's latest date before the cost filter applies, so an unpriced
// last delivery yields no row. With two batches on that date, 50 at koef 1000 and 33 at koef 500,
// per_gram is the greater of 0.05 and 0.066.
QString lastDeliveryPriceSql(const BalanceQuery& query, const QString& productsSql) {
    // This text is placed twice in the query; its numbered parameters let both copies read the
    // same bound values.
    const QString counted = countedBatchesSql(query);
    // Whole numbers divide as Jet divides them, with a fraction.
    return QStringLiteral(
               "SELECT b.id_product AS id_product, b.rdate1 AS dd, "
               "max(CASE WHEN e.koef <> 0 THEN s.cost * 1.0 / e.koef END) AS per_gram, "
               "max(CASE WHEN e.koef <> 0 THEN 0 ELSE 1 END) AS unit_unknown FROM (%1) AS b "
               "JOIN (SELECT id_product, max(rdate1) AS dd FROM (%1) WHERE id_product IN (%2) GROUP BY id_product) "
               "AS l ON l.id_product = b.id_product AND l.dd = b.rdate1 "
               "JOIN storage AS s ON s.id = b.id LEFT JOIN ed_izmer AS e ON e.id = b.id_ed_izmer "
               "WHERE s.cost IS NOT NULL GROUP BY b.id_product, b.rdate1")
        .arg(counted, productsSql);
}

QString unknownUnitText(const QString& productName) {
    return QStringLiteral("У единицы измерения продукта \"%1\" не задан коэффициент пересчета в граммы. "
                          "Заполните его в справочнике \"Единицы измерения\".")
        .arg(productName);
}

UnknownUnitError::UnknownUnitError(const QString& productName)
    : std::runtime_error(unknownUnitText(productName).toStdString()) {}

}  // namespace stock
