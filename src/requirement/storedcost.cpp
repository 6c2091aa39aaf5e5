// The cost of the day for one eater of each category by a stored menu-requirement, at the price
// mode of its day menu.

#include "requirement/printcommon.h"
#include "requirement/editorcommands.h"
#include "requirement/storedruns.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace requirement {

namespace {

// One portion of a dish for a type of eaters as the stored lines hold it: its output and products.
struct Serving {
    double output = 0;
    std::vector<calc::CostRow> rows;
};

// The portions of each dish of a type of eaters, by type and dish.
using ServingsByType = std::map<qint64, std::map<qint64, std::vector<Serving>>>;

// The portions the stored lines hold, whatever their order, their meals or the day menu's grouping
// since they were stored: a portion holds each product once, so the lines of a dish, type and
// output are as many portions as their most frequent product has lines, the k-th line of a product
// going to the k-th portion. A product put in by a replacement joins the first portion that lacks
// it, wherever it was stored; a dish served at two meals has its products twice: two portions.
ServingsByType servingsOf(const StoredLineRows& rows) {
    struct Group {
        std::map<qint64, size_t> seen;  // lines of each product so far
        std::vector<Serving> servings;
    };
    std::map<std::tuple<qint64, qint64, double>, Group> groups;
    for (const StoredLineRow& row : rows) {
        const qint64 dish = row.dish.toLongLong();
        const double output = calc::num(row.output);
        calc::CostRow line;
        line.product = row.product.toLongLong();
        line.bruttto = calc::num(row.kol);
        line.tag = line.card = dish;
        Group& group = groups[{row.eaterType.toLongLong(), dish, output}];
        const size_t k = group.seen[line.product]++;
        if (k == group.servings.size()) group.servings.push_back({output, {}});
        group.servings[k].rows.push_back(line);
    }
    ServingsByType byType;
    for (auto& [key, group] : groups) {
        std::vector<Serving>& servings = byType[std::get<0>(key)][std::get<1>(key)];
        servings.insert(servings.end(), std::make_move_iterator(group.servings.begin()),
                        std::make_move_iterator(group.servings.end()));
    }
    return byType;
}

calc::IdSet productsOf(const StoredLineRows& rows) {
    calc::IdSet products;
    for (const StoredLineRow& row : rows) products.insert(row.product.toLongLong());
    return products;
}

// The dishes of the day menu, each once however many meals serve it.
std::set<qint64> dishesOf(dao::Database& db, const RequirementPrintContext& ctx) {
    std::set<qint64> dishes;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT DISTINCT id_card_recipe FROM day_menu_point WHERE id_day_menu = ?1"), {ctx.dayMenuId});
         !rs->eof(); rs->moveNext())
        dishes.insert(rs->value(0).toLongLong());
    return dishes;
}

}  // namespace

// What the costs of every category read: the price mode (none: every cost is 0) and date of the
// day menu; by the last delivery, every category's dish costs; else the portions the stored lines
// hold of the day menu's dishes by category and, at planned product prices, the products' prices,
// at planned dish prices, the dishes' costs.
struct StoredRequirementCosts::Day {
    std::optional<calc::PriceMode> mode;
    QDate date;
    std::map<long long, stock::DishCosts> lastDelivery;
    ServingsByType servings;
    std::set<qint64> dishes;
    std::optional<calc::PlannedRowCosts> plannedPrices;
    std::map<qint64, double> cardCosts;

    Day(dao::Database& db, const RequirementPrintContext& ctx);
    double cost(long long category) const;
    double portionCost(qint64 dish, const Serving& serving) const;
};

StoredRequirementCosts::Day::Day(dao::Database& db, const RequirementPrintContext& ctx) {
    const bool warehouse = WarehouseAccounting(db);
    // A day menu that is not found prices by the first mode; an empty mode names none.
    const dao::RecordsetPtr dm = db.openRecordset(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {ctx.dayMenuId});
    if (!dm->eof() && dm->value(0).isNull()) return;
    mode = calc::priceModeOf(warehouse, dm->eof() ? 0 : dm->value(0).toInt());
    if (!mode) return;
    date = menuDate(db, ctx);
    const std::shared_ptr<const StoredLineRows> read = ReadStoredLines(db, ctx.requirementId);
    const int digits = shell::settings().RoundDigits;
    if (*mode == calc::PriceMode::LastDelivery) {
        std::vector<stock::CostLine> lines;
        for (const StoredLineRow& row : *read)
            lines.push_back({row.eaterType, row.dish, row.product, row.kol});
        lastDelivery = stock::DishCostsByLastDelivery(db, date, ctx.requirementId, /*useWorkingCopy*/ false, ctx.storeId, lines);
        return;
    }
    servings = servingsOf(*read);
    dishes = dishesOf(db, ctx);
    if (*mode == calc::PriceMode::PlannedProducts) {
        plannedPrices.emplace(db, productsOf(*read), date, digits);
        return;
    }
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT id, cost FROM card_recipes WHERE id IN (SELECT id_card FROM menutr_point WHERE IDM = ?1)"),
             {ctx.requirementId});
         !rs->eof(); rs->moveNext())
        cardCosts[rs->value(0).toLongLong()] = calc::num(rs->value(1));
}

double StoredRequirementCosts::Day::portionCost(qint64 dish, const Serving& serving) const {
    if (plannedPrices) return plannedPrices->cost(serving.rows);
    const auto card = cardCosts.find(dish);
    // In single precision, as the card's cost and the output are kept.
    return double(float(card == cardCosts.end() ? 0 : card->second) * float(serving.output) / 100.0f);
}

// Every portion the stored lines hold of each dish of the day menu, each priced once.
double StoredRequirementCosts::Day::cost(long long category) const {
    if (!mode) return 0;
    const int digits = shell::settings().RoundDigits;
    if (*mode == calc::PriceMode::LastDelivery) {
        const auto it = lastDelivery.find(category);
        if (it == lastDelivery.end()) return 0;
        if (it->second.refused) calc::throwUnknownUnit(*it->second.refused);
        return calc::DayCostPerEater(it->second.dishes, digits);
    }
    const auto ofCategory = servings.find(category);
    if (ofCategory == servings.end()) return 0;
    std::vector<double> portions;
    for (const auto& [dish, dishServings] : ofCategory->second) {
        if (!dishes.count(dish)) continue;
        for (const Serving& serving : dishServings) portions.push_back(portionCost(dish, serving));
    }
    return calc::DayCostPerEater(portions, digits);
}

StoredRequirementCosts::StoredRequirementCosts(dao::Database& db, const RequirementPrintContext& ctx) : db_(db), ctx_(ctx) {}

StoredRequirementCosts::~StoredRequirementCosts() = default;

double StoredRequirementCosts::of(long long category) {
    if (!day_) day_ = std::make_unique<Day>(db_, ctx_);
    return day_->cost(category);
}

}  // namespace requirement
