#pragma once
// The products that a day menu, or a number of portions of a dish, consumes.

#include "calc/common.h"

#include <vector>

namespace calc {

// One product line of a day menu for one category of eaters.
struct DayNeedRow {
    qint64 product = 0;
    double kol1 = 0;            // gross grams per portion
    qint64 category = 0;
    qint64 card = 0;            // the dish, or for a product of a nested dish that nested dish
    std::optional<double> brut; // the gross grams again; empty for a product of a nested dish
    qint64 quantity = 0;        // the number of eaters
};

// Every product line of the day menu for the category: dishes with eaters of a category on
// allowance, nested dishes expanded.
std::vector<DayNeedRow> DayMenuNeeds(dao::Database& db, qint64 dayMenu, qint64 category);

// The products of a dish for a category of eaters, summed per product, in the order of names.
struct ProductNeed {
    QString pname;
    QVariant ruleOkr;
    qint64 product = 0;
    double ww = 0;   // gross grams per portion
    double ww1 = 0;  // units of measure for all portions
};
// A product whose unit has no grams stops it, unless unitRequired is false (its ww1 is then 0).
std::vector<ProductNeed> TechCardProducts(dao::Database& db, qint64 dish, qint64 category, double portions,
                                          bool unitRequired = true);
// The same through an expansion that keeps the cards and products it has read, for a caller
// that asks for many dishes at once.
class Expansion;
std::vector<ProductNeed> TechCardProducts(Expansion& expansion, qint64 dish, qint64 category, double portions,
                                          bool unitRequired = true);

}  // namespace calc
