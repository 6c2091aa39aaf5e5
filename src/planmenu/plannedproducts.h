#pragma once
// The plan-menu turned into the planned net grams of products per portion, for every type of
// eaters on allowance of one menu type: one row per plan-menu line and product, nested cards
// expanded through the calculation engine's one walker (its cycle stop and call limit included).

#include <QString>

#include <vector>

namespace dao {
class Database;
}

namespace planmenu {

struct PlannedProduct {
    long long typeId = 0;
    long long productId = 0;
    QString pname;
    double plano = 0;  // net grams per portion, rounded to the product's digits
    QString dname;
    QString shname;
    long long eatingId = 0;  // 0 for a line without a meal
    QString tname;
    long long dayId = 0;
};

// Reads the plan-menu lines, the cards and the products once. A dish that contains itself throws
// calc::CalcError naming the loop.
std::vector<PlannedProduct> PlannedProducts(dao::Database& db, long long menuTypeId);

// The plan-menu summed per meal and product for one type of eaters on allowance: the same walk,
// with a nested card's grams and a nested product's per-gram value rounded to 2 decimals.
struct SummedProduct {
    long long typeId = 0;
    long long productId = 0;
    QString pname;
    double plano = 0;  // net grams per portion summed over the days
    QString shname;
    long long eatingId = 0;
};
std::vector<SummedProduct> ПродПланАнализ(dao::Database& db, long long menuTypeId, long long typeId);

// The grams of a nested card at its depth: the first level round(netto × output / 100, 4),
// deeper ones round(round(netto / 100, 4) × factor, 4).
double NestedCardGrams(double netto, double factor, int depth);

// The grams of a product row: at the dish itself round(netto × output / 100, d); in a nested card
// round(round(netto / 100, 4) × factor, d). The per-gram value keeps 4 decimals, so that a
// product with few digits does not drop out.
double PlannedGrams(double netto, double factor, int depth, int digits);

}  // namespace planmenu
