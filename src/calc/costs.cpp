/*
 * Turns dishes into product rows and prices the rows in two ways: by the last delivery on or
 * before a date, or by the planned price kept with the product. DeliveryCosts and PlannedRowCosts
 * price rows that an expansion or a stored requirement supplies, while CardCostCalculator walks
 * the recipes itself and carries the cost of nested cards upward. Prices and seasonal tables have
 * to be loaded before rows are priced, because the pricing methods look up what is already in
 * memory. In row pricing a product without a price adds 0 and does not stop the sum.
 */
#include "calc/costs.h"

#include "calc/prices.h"

#include <algorithm>

namespace calc {

namespace {

IdSet productsOf(const std::vector<CostRow>& rows) {
    IdSet ids;
    for (const CostRow& r : rows) ids.insert(r.product);
    return ids;
}

}  // namespace

// Collects the rows of all chosen dishes first and prices them afterwards, so the day needs one
// price query. Each row is rounded before it is added, and the totals are not rounded again.
PlanDayCost MenuCostByPlan(dao::Database& db, qint64 day, qint64 category, int mode, qint64 id, int roundDigits,
                           const QDate& priceDate) {
    QString sql = QStringLiteral("SELECT p.id_card_recipes, o.output1 FROM plan_menu AS p "
                                 "JOIN output AS o ON o.id_card_recipe = p.id_card_recipes AND o.id_type_eating = ?2 "
                                 "WHERE p.id_day = ?1");
    QVariantList params{day, category};
    // ?3 appears in the SQL only in this branch, so the id is bound together with the condition
    // that uses it.
    if (mode != 2) {
        sql += QStringLiteral(" AND (p.id_eating = ?3 OR p.id_type_meal = ?3)");
        params << id;
    }
    DeliveryCosts pricing(db, priceDate.isValid() ? priceDate : today(), roundDigits);
    Expansion& expansion = pricing.expansion();
    expansion.newRun();  // the size limit counts over the whole day
    std::vector<CostRow> rows;
    for (auto rs = db.openRecordset(sql + QStringLiteral(" ORDER BY p.id"), params); !rs->eof(); rs->moveNext()) {
        const qint64 dish = rs->value(0).toLongLong();
        const auto part = expansion.ExpandRecipe(dish, num(rs->value(1)), dish);
        rows.insert(rows.end(), part.begin(), part.end());
    }
    pricing.loadPrices(productsOf(rows));
    ProductBook& products = expansion.products();
    PlanDayCost total;
    for (const CostRow& r : rows) {
        total.cost += pricing.lineCost(r);
        // Takes the same seasonally adjusted grams as the delivery cost, so the two totals differ
        // by price alone.
        total.planned += dao::roundHalfEven(products.plannedPerGram(r.product) * pricing.grams(r), roundDigits);
    }
    return total;
}

// Rounding before adding matters: with 2 decimals, two portions of 10.125 become 10.12 each and
// give 20.24, while rounding only the sum would give 20.25. The last rounding removes the binary
// residue of the additions.
double DayCostPerEater(const std::vector<double>& portionCosts, int roundDigits) {
    double sum = 0;
    for (double cost : portionCosts) sum += dao::roundHalfEven(cost, roundDigits);
    return dao::roundHalfEven(sum, roundDigits);
}

double MenuCostByDelivery(dao::Database& db, qint64 dish, double portion, const QDate& date, int roundDigits) {
    return DeliveryCosts(db, date, roundDigits).cost(dish, portion);
}

DeliveryCosts::DeliveryCosts(dao::Database& db, const QDate& date, int roundDigits)
    : db_(db), expansion_(db), seasonal_(SeasonalityOn(db)), date_(date), roundDigits_(roundDigits) {}

// The order is fixed: the product ids are known only after the recipes are read. A later cost()
// for these dishes finds their products in priced_ and asks for no prices.
void DeliveryCosts::load(const IdSet& dishes) {
    RecipeBook& recipes = expansion_.recipes();
    recipes.load(dishes);
    const IdSet products = recipes.productIds();
    expansion_.products().load(products);
    loadPrices(products);
}

// priced_ records every product asked for, including those that turned out to have no delivery, so
// that they are not queried again. If the price query throws, priced_ stays as it was and the next
// call asks again.
void DeliveryCosts::loadPrices(const IdSet& products) {
    IdSet missing;
    for (qint64 p : products)
        if (!priced_.count(p)) missing.insert(p);
    if (missing.empty()) return;
    prices_.merge(LastDeliveryPrices(db_, missing, date_));
    priced_.insert(missing.begin(), missing.end());
    // The table is replaced, not extended, so it is built from all products priced so far and not
    // just from the missing ones.
    if (seasonal_) season_ = SeasonTable(db_, priced_);
}

double DeliveryCosts::grams(const CostRow& r) const {
    return seasonal_ ? season_.adjust(date_, r.product, r.bruttto) : r.bruttto;
}

// A product never passed to loadPrices also costs 0 here, just like one without a delivery, so
// load the prices of all rows first.
double DeliveryCosts::lineCost(const CostRow& r) const {
    const auto it = prices_.find(r.product);
    return it == prices_.end() ? 0.0 : dao::roundHalfEven(it->second.perGram * grams(r), roundDigits_);
}

double DeliveryCosts::cost(qint64 dish, double portion) {
    expansion_.newRun();
    const auto rows = expansion_.ExpandRecipe(dish, portion, dish);
    loadPrices(productsOf(rows));
    double cost = 0;
    for (const CostRow& r : rows) cost += lineCost(r);
    return cost;
}

// Reads only what loadPrices has stored: an empty result means either no price at the date or a
// product not loaded yet.
std::optional<double> DeliveryCosts::perGram(qint64 product) const {
    const auto it = prices_.find(product);
    if (it == prices_.end()) return std::nullopt;
    return it->second.perGram;
}

namespace {

// The distinct lines of a dish and category in a menu-requirement, their quantity as grams.
std::vector<CostRow> requirementLines(dao::Database& db, PlannedSource source, qint64 requirement, qint64 dish,
                                      qint64 category) {
    // The table and its key column change together, so both are chosen as one piece of SQL.
    // DISTINCT then counts lines that agree in all five selected columns once.
    const QString table = source == PlannedSource::WorkingCopy ? QStringLiteral("menutr_point1 WHERE idm1")
                                                               : QStringLiteral("menutr_point WHERE idm");
    auto rs = db.openRecordset(QStringLiteral("SELECT DISTINCT id_product, id_type_eating, id_card, output, kol FROM ") +
                                   table + QStringLiteral(" = ?1 AND id_card = ?2 AND id_type_eating = ?3"),
                               {requirement, dish, category});
    std::vector<CostRow> rows;
    for (; !rs->eof(); rs->moveNext()) {
        CostRow r;
        r.product = rs->value(0).toLongLong();
        r.bruttto = num(rs->value(4));
        r.tag = r.card = dish;
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

// portion matters only when the recipe is expanded; requirement and category matter only for the
// stored lines, whose quantities are taken as they are.
double RequirementCostPlanned(dao::Database& db, qint64 dish, double portion, const QDate& date, PlannedSource source,
                              qint64 requirement, qint64 category, int roundDigits) {
    Expansion expansion(db);
    const std::vector<CostRow> rows = source == PlannedSource::Recipe
                                          ? expansion.ExpandRecipe(dish, portion, dish)
                                          : requirementLines(db, source, requirement, dish, category);
    return PlannedCostOfRows(db, rows, date, roundDigits);
}

double PlannedCostOfRows(dao::Database& db, const std::vector<CostRow>& rows, const QDate& date, int roundDigits) {
    return PlannedRowCosts(db, productsOf(rows), date, roundDigits).cost(rows);
}

// season_ is initialised from seasonal_, which works because the class declares seasonal_ first;
// keep that order.
PlannedRowCosts::PlannedRowCosts(dao::Database& db, const IdSet& products, const QDate& date, int roundDigits)
    : products_(db), seasonal_(SeasonalityOn(db)), season_(seasonal_ ? SeasonTable(db, products) : SeasonTable()), date_(date), roundDigits_(roundDigits) {
    products_.load(products);
}

double PlannedRowCosts::cost(const std::vector<CostRow>& rows) const {
    double cost = 0;
    for (const CostRow& r : rows) {
        const ProductInfo* p = products_.find(r.product);
        // A line counts with a product that has a unit; without a planned price it costs 0.
        if (!p || !p->hasUnit || !p->plannedPrice) continue;
        // Planned prices are per unit, so grams are converted first: 150 g at 1000 g per unit is
        // 0.15 units, and at a price of 80 the line costs 12. Products without a price have been
        // skipped before this division.
        const double units = r.bruttto / gramsPerUnit(p->koef, p->name);
        // With seasonal losses each line is adjusted for its season and the sum stays exact;
        // without them each line and the sum are rounded to the decimals of money.
        cost += seasonal_ ? *p->plannedPrice * season_.adjust(date_, r.product, units)
                          : dao::roundHalfEven(*p->plannedPrice * units, roundDigits_);
    }
    return seasonal_ ? cost : dao::roundHalfEven(cost, roundDigits_);
}

// --- the card cost ---

CardCostCalculator::CardCostCalculator(dao::Database& db, const IdSet& cards, int roundDigits)
    : recipes_(db), products_(db), seasonal_(SeasonalityOn(db)), today_(today()), roundDigits_(roundDigits) {
    recipes_.load(cards);
    loadProducts(db);
}

CardCostCalculator::CardCostCalculator(dao::Database& db, int roundDigits)
    : recipes_(db), products_(db), seasonal_(SeasonalityOn(db)), today_(today()), roundDigits_(roundDigits) {
    recipes_.loadAll();
    loadProducts(db);
}

void CardCostCalculator::loadProducts(dao::Database& db) {
    const IdSet ids = recipes_.productIds();
    products_.load(ids);
    if (seasonal_) season_ = SeasonTable(db, ids);
}

// A calculation that threw leaves its cards in path_, so the path is cleared before each new one;
// otherwise the next card could be reported as a false cycle. known_ is kept, since it holds only
// finished results.
double CardCostCalculator::cost(qint64 card) {
    path_.clear();
    return compute(card);
}

// Works depth first: path_ holds the cards being computed at the moment, known_ the finished ones.
// A card enters known_ only after all its lines are added, so looking there first can't hide a
// cycle.
double CardCostCalculator::compute(qint64 card) {
    if (const auto it = known_.find(card); it != known_.end()) return it->second;
    path_.push_back(card);
    double total = 0;
    for (const RecipeLine& line : recipes_.lines(card)) {
        if (line.nested) {
            if (!line.nestedExists) continue;
            if (std::find(path_.begin(), path_.end(), line.product) != path_.end())
                throwCycle(recipes_, path_, line.product);
            // A card's cost is for 100 g, hence the division: a nested card costing 12.50 used
            // with 40 g net adds 5.00.
            total += compute(line.product) * line.netto / 100;  // the nested cost enters rounded
            continue;
        }
        if (!products_.find(line.product)) continue;
        // today_ is set when the calculator is made, so one run uses a single date for all cards.
        const double grams = seasonal_ ? season_.adjust(today_, line.product, line.brutto) : line.brutto;
        total += grams * products_.plannedPerGram(line.product);
    }
    path_.pop_back();
    return known_[card] = dao::roundHalfEven(total, roundDigits_);
}

double TechCardCost(dao::Database& db, qint64 card, int roundDigits) {
    return CardCostCalculator(db, {card}, roundDigits).cost(card);
}

}  // namespace calc
