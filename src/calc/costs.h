#pragma once
// The costs of dishes and days: by the prices of the last deliveries, and by planned prices.
//
// Every function throws CalcError (or dao::DaoError) when it cannot give a true cost; a caller
// shows it with ReportCalcError. Sums are kept in double precision and each line is rounded to
// the decimals of money where the rule says so, halves to the even digit.

#include "calc/prices.h"
#include "calc/recipes.h"
#include "calc/season.h"

namespace calc {

// The cost of one category of eaters on a planned day, by the last deliveries up to today, and
// the same rows by planned prices.
struct PlanDayCost {
    double cost = 0;     // by last-delivery prices
    double planned = 0;  // by planned prices (the analysis calls it CalcTotal)
};

// mode 2: every dish of the day; any other mode: the dishes whose meal or dish category is id.
// The last deliveries count up to priceDate (today when it is not given).
PlanDayCost MenuCostByPlan(dao::Database& db, qint64 day, qint64 category, int mode, qint64 id, int roundDigits,
                           const QDate& priceDate = QDate());

// The cost of a portion of a dish at the prices of the last deliveries on or before the date.
double MenuCostByDelivery(dao::Database& db, qint64 dish, double portion, const QDate& date, int roundDigits);

// Last-delivery costs at one date for many dishes: the recipes, the prices and the seasonal
// periods are read once for all of them, and every cost is MenuCostByDelivery's. A product
// without a delivery on or before the date adds nothing; with seasonal losses on, its grams are
// first scaled to the loss in force at the date.
class DeliveryCosts {
public:
    DeliveryCosts(dao::Database& db, const QDate& date, int roundDigits);
    Expansion& expansion() { return expansion_; }
    // The recipes of the dishes down to the last nested dish, and the prices of their products.
    void load(const IdSet& dishes);
    // The prices and seasonal periods of products not read yet.
    void loadPrices(const IdSet& products);
    double grams(const CostRow& row) const;
    double lineCost(const CostRow& row) const;
    // The cost of portion grams of the dish; its call limit counts from 0.
    double cost(qint64 dish, double portion);
    // The price per gram at the date, none for a product without one.
    std::optional<double> perGram(qint64 product) const;

private:
    dao::Database& db_;
    Expansion expansion_;
    std::map<qint64, DeliveryPrice> prices_;
    IdSet priced_;
    SeasonTable season_;
    bool seasonal_;
    QDate date_;
    int roundDigits_;
};

// Where RequirementCostPlanned takes the products of a dish from.
enum class PlannedSource {
    Recipe,          // the recipe expanded for one portion
    Requirement,     // the lines of a stored menu-requirement (menutr_point, by idm)
    WorkingCopy,     // the lines of the working copy (menutr_point1, by idm1)
};

// The cost of a dish at the planned prices of its products.
double RequirementCostPlanned(dao::Database& db, qint64 dish, double portion, const QDate& date, PlannedSource source,
                              qint64 requirement, qint64 category, int roundDigits);

// The cost of 100 g of a dish by planned prices, rounded to the decimals of money; seasonal
// losses at today's date when the settings switch them on.
double TechCardCost(dao::Database& db, qint64 card, int roundDigits);

}  // namespace calc

#include "calc/recipes.h"
#include "calc/season.h"

namespace calc {

// The cost of a day for one eater: each dish's portion cost rounded to roundDigits (halves to even),
// as the day menu shows it, then added, so that the day menu and the requirement forms agree.
double DayCostPerEater(const std::vector<double>& portionCosts, int roundDigits);

// The planned cost of product rows (product and grams in bruttto): each line at the planned price
// per gram, rounded to the decimals of money, and the sum rounded; with seasonal losses on, each
// line corrected at the date and the sum left unrounded.
double PlannedCostOfRows(dao::Database& db, const std::vector<CostRow>& rows, const QDate& date, int roundDigits);

// PlannedCostOfRows for many groups of rows at one date: the products and their seasonal periods
// are read once, when the calculator is made, for every product the groups may name.
class PlannedRowCosts {
public:
    PlannedRowCosts(dao::Database& db, const IdSet& products, const QDate& date, int roundDigits);
    double cost(const std::vector<CostRow>& rows) const;

private:
    ProductBook products_;
    bool seasonal_;
    SeasonTable season_;
    QDate date_;
    int roundDigits_;
};

// Card costs for many cards at once: the recipes, products and seasonal periods are read once,
// and a nested dish's cost is computed once however often it is used.
class CardCostCalculator {
public:
    CardCostCalculator(dao::Database& db, const IdSet& cards, int roundDigits);
    CardCostCalculator(dao::Database& db, int roundDigits);  // every card of the database
    double cost(qint64 card);

private:
    void loadProducts(dao::Database& db);
    double compute(qint64 card);

    RecipeBook recipes_;
    ProductBook products_;
    SeasonTable season_;
    bool seasonal_;
    QDate today_;
    int roundDigits_;
    std::map<qint64, double> known_;
    std::vector<qint64> path_;
};

}  // namespace calc
