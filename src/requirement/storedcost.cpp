// The cost of the day for one eater of each category by a stored menu-requirement, at the price
// mode of its day menu.

#include "requirement/printcommon.h"
#include "requirement/editorcommands.h"
#include "requirement/storedruns.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "database/menutype.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <map>
#include <optional>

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

// A dish line of the day menu: its dish and, under grouping by meal, its meal.
struct DishLine {
    qint64 dish = 0;
    QString meal;
};

std::vector<DishLine> dishLinesOf(dao::Database& db, const RequirementPrintContext& ctx, bool byMeal) {
    std::vector<DishLine> lines;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT id_card_recipe, id_eating FROM day_menu_point WHERE id_day_menu = ?1 ORDER BY id"),
             {ctx.dayMenuId});
         !rs->eof(); rs->moveNext())
        lines.push_back({rs->value(0).toLongLong(), byMeal ? dao::valueText(rs->value(1)) : QString()});
    return lines;
}

// Each dish line of the day menu takes its own run of the category: under grouping by meal the run
// of its meal, otherwise the k-th run of its dish for the k-th line of that dish.
std::vector<const LineRun*> runsOfDishLines(const std::vector<DishLine>& dishLines, const std::vector<LineRun>& runs,
                                            bool byMeal) {
    std::map<std::pair<qint64, QString>, int> seen;
    std::vector<const LineRun*> out;
    for (const DishLine& line : dishLines) {
        int k = seen[{line.dish, line.meal}]++;
        for (const LineRun& run : runs) {
            if (run.dish != line.dish || (byMeal && dao::valueText(run.meal) != line.meal)) continue;
            if (k-- == 0) {
                out.push_back(&run);
                break;
            }
        }
    }
    return out;
}

}  // namespace

// What the costs of every category read: the price mode (none: every cost is 0) and date of the
// day menu; by the last delivery, every category's dish costs; else the stored runs by category,
// the day menu's dish lines and, at planned dish prices, the dishes' costs.
struct StoredRequirementCosts::Day {
    std::optional<calc::PriceMode> mode;
    QDate date;
    bool byMeal = false;
    std::map<long long, stock::DishCosts> lastDelivery;
    std::map<qint64, std::vector<LineRun>> runs;
    std::vector<DishLine> dishLines;
    std::map<qint64, double> cardCosts;

    Day(dao::Database& db, const RequirementPrintContext& ctx);
    double cost(dao::Database& db, long long category) const;
};

StoredRequirementCosts::Day::Day(dao::Database& db, const RequirementPrintContext& ctx) {
    const bool warehouse = WarehouseAccounting(db);
    // A day menu that is not found prices by the first mode; an empty mode names none.
    const dao::RecordsetPtr dm = db.openRecordset(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {ctx.dayMenuId});
    if (!dm->eof() && dm->value(0).isNull()) return;
    mode = calc::priceModeOf(warehouse, dm->eof() ? 0 : dm->value(0).toInt());
    if (!mode) return;
    date = menuDate(db, ctx);
    byMeal = database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus);
    if (*mode == calc::PriceMode::LastDelivery) {
        std::vector<stock::CostLine> lines;
        const std::shared_ptr<const StoredLineRows> read = ReadStoredLines(db, ctx.requirementId);
        for (const StoredLineRow& row : *read)
            lines.push_back({row.eaterType, row.dish, row.product, row.kol});
        lastDelivery = stock::DishCostsByLastDelivery(db, date, ctx.requirementId, /*useWorkingCopy*/ false, ctx.storeId, lines);
        return;
    }
    runs = StoredLineRunsByType(db, ctx.requirementId);
    dishLines = dishLinesOf(db, ctx, byMeal);
    if (*mode == calc::PriceMode::PlannedCard)
        for (dao::RecordsetPtr rs = db.openRecordset(
                 QStringLiteral("SELECT id, cost FROM card_recipes WHERE id IN (SELECT id_card FROM menutr_point WHERE IDM = ?1)"),
                 {ctx.requirementId});
             !rs->eof(); rs->moveNext())
            cardCosts[rs->value(0).toLongLong()] = calc::num(rs->value(1));
}

double StoredRequirementCosts::Day::cost(dao::Database& db, long long category) const {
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
    for (const LineRun* run : runsOfDishLines(dishLines, ofCategory->second, byMeal)) {
        if (*mode == calc::PriceMode::PlannedCard) {
            const auto card = cardCosts.find(run->dish);
            portions.push_back(double(float(card == cardCosts.end() ? 0 : card->second) * float(run->output) / 100.0f));
        } else {
            portions.push_back(calc::PlannedCostOfRows(db, costRows(*run), date, digits));
        }
    }
    return calc::DayCostPerEater(portions, digits);
}

StoredRequirementCosts::StoredRequirementCosts(dao::Database& db, const RequirementPrintContext& ctx) : db_(db), ctx_(ctx) {}

StoredRequirementCosts::~StoredRequirementCosts() = default;

double StoredRequirementCosts::of(long long category) {
    if (!day_) day_ = std::make_unique<Day>(db_, ctx_);
    return day_->cost(db_, category);
}

}  // namespace requirement
