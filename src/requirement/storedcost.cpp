// The cost of the day for one eater of each category by a stored menu-requirement, at the price
// mode of its day menu.

#include "requirement/printcommon.h"
#include "requirement/editorcommands.h"
#include "requirement/storedruns.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <map>
#include <optional>
#include <set>

namespace requirement {

namespace {

std::vector<calc::CostRow> costRows(const LineRun& run) {
    std::vector<calc::CostRow> rows;
    for (const StoredLine& l : run.lines) {
        calc::CostRow row;
        row.product = l.product;
        row.bruttto = calc::num(l.kol);
        row.tag = row.card = run.dish;
        rows.push_back(row);
    }
    return rows;
}

calc::IdSet productsOf(const std::map<qint64, std::vector<LineRun>>& runsByType) {
    calc::IdSet products;
    for (const auto& [type, runs] : runsByType)
        for (const LineRun& run : runs)
            for (const StoredLine& l : run.lines) products.insert(l.product);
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
    std::map<qint64, std::vector<LineRun>> runs;
    std::set<qint64> dishes;
    std::optional<calc::PlannedRowCosts> plannedPrices;
    std::map<qint64, double> cardCosts;

    Day(dao::Database& db, const RequirementPrintContext& ctx);
    double cost(long long category) const;
    double portionCost(const LineRun& run) const;
};

StoredRequirementCosts::Day::Day(dao::Database& db, const RequirementPrintContext& ctx) {
    const bool warehouse = WarehouseAccounting(db);
    // A day menu that is not found prices by the first mode; an empty mode names none.
    const dao::RecordsetPtr dm = db.openRecordset(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {ctx.dayMenuId});
    if (!dm->eof() && dm->value(0).isNull()) return;
    mode = calc::priceModeOf(warehouse, dm->eof() ? 0 : dm->value(0).toInt());
    if (!mode) return;
    date = menuDate(db, ctx);
    if (*mode == calc::PriceMode::LastDelivery) {
        std::vector<stock::CostLine> lines;
        const std::shared_ptr<const StoredLineRows> read = ReadStoredLines(db, ctx.requirementId);
        for (const StoredLineRow& row : *read)
            lines.push_back({row.eaterType, row.dish, row.product, row.kol});
        lastDelivery = stock::DishCostsByLastDelivery(db, date, ctx.requirementId, /*useWorkingCopy*/ false, ctx.storeId, lines);
        return;
    }
    runs = StoredLineRunsByType(db, ctx.dayMenuId, ctx.requirementId);
    dishes = dishesOf(db, ctx);
    if (*mode == calc::PriceMode::PlannedProducts) {
        plannedPrices.emplace(db, productsOf(runs), date, shell::settings().RoundDigits);
        return;
    }
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT id, cost FROM card_recipes WHERE id IN (SELECT id_card FROM menutr_point WHERE IDM = ?1)"),
             {ctx.requirementId});
         !rs->eof(); rs->moveNext())
        cardCosts[rs->value(0).toLongLong()] = calc::num(rs->value(1));
}

double StoredRequirementCosts::Day::portionCost(const LineRun& run) const {
    if (plannedPrices) return plannedPrices->cost(costRows(run));
    const auto card = cardCosts.find(run.dish);
    // In single precision, as the card's cost and the output are kept.
    return double(float(card == cardCosts.end() ? 0 : card->second) * float(run.output) / 100.0f);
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
    const auto ofCategory = runs.find(category);
    if (ofCategory == runs.end()) return 0;
    std::vector<double> portions;
    for (const LineRun& run : ofCategory->second)
        if (dishes.count(run.dish)) portions.push_back(portionCost(run));
    return calc::DayCostPerEater(portions, digits);
}

StoredRequirementCosts::StoredRequirementCosts(dao::Database& db, const RequirementPrintContext& ctx) : db_(db), ctx_(ctx) {}

StoredRequirementCosts::~StoredRequirementCosts() = default;

double StoredRequirementCosts::of(long long category) {
    if (!day_) day_ = std::make_unique<Day>(db_, ctx_);
    return day_->cost(category);
}

}  // namespace requirement
