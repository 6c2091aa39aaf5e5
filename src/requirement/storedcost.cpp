// The cost of the day for one eater of a category by a stored menu-requirement, at the price mode
// of its day menu.

#include "requirement/printcommon.h"
#include "requirement/editorcommands.h"
#include "requirement/storedruns.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "database/menutype.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <map>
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

// Each dish line of the day menu takes its own run: under grouping by meal the run of its meal,
// otherwise the k-th run of its dish for the k-th line of that dish.
std::vector<const LineRun*> runsOfDishLines(dao::Database& db, const RequirementPrintContext& ctx,
                                            const std::vector<LineRun>& runs) {
    const bool byMeal = database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus);
    std::map<std::pair<qint64, QString>, int> seen;
    std::vector<const LineRun*> out;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT id_card_recipe, id_eating FROM day_menu_point WHERE id_day_menu = ?1 ORDER BY id"),
             {ctx.dayMenuId});
         !rs->eof(); rs->moveNext()) {
        const qint64 dish = rs->value(0).toLongLong();
        const QVariant meal = rs->value(1);
        const auto key = std::make_pair(dish, byMeal ? dao::valueText(meal) : QString());
        int k = seen[key]++;
        for (const LineRun& run : runs) {
            if (run.dish != dish || (byMeal && dao::valueText(run.meal) != key.second)) continue;
            if (k-- == 0) {
                out.push_back(&run);
                break;
            }
        }
    }
    return out;
}

}  // namespace

double StoredRequirementCost(dao::Database& db, const RequirementPrintContext& ctx, long long category) {
    const bool warehouse = WarehouseAccounting(db);
    // A day menu that is not found prices by the first mode; an empty mode names none.
    const dao::RecordsetPtr dm = db.openRecordset(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {ctx.dayMenuId});
    if (!dm->eof() && dm->value(0).isNull()) return 0;
    const std::optional<calc::PriceMode> mode = calc::priceModeOf(warehouse, dm->eof() ? 0 : dm->value(0).toInt());
    if (!mode) return 0;
    const QDate date = menuDate(db, ctx);
    if (*mode == calc::PriceMode::LastDelivery)
        return calc::DayCostPerEater(
            stock::DishCostsByLastDelivery(db, category, date, ctx.requirementId, /*useWorkingCopy*/ false, ctx.storeId),
            shell::settings().RoundDigits);

    const std::vector<LineRun> runs = StoredLineRuns(db, ctx.requirementId, category);
    std::map<qint64, double> cardCosts;
    if (*mode == calc::PriceMode::PlannedCard)
        for (dao::RecordsetPtr rs = db.openRecordset(
                 QStringLiteral("SELECT id, cost FROM card_recipes WHERE id IN (SELECT id_card FROM menutr_point WHERE IDM = ?1)"),
                 {ctx.requirementId});
             !rs->eof(); rs->moveNext())
            cardCosts[rs->value(0).toLongLong()] = calc::num(rs->value(1));
    std::vector<double> portions;
    for (const LineRun* run : runsOfDishLines(db, ctx, runs)) {
        if (*mode == calc::PriceMode::PlannedCard)
            portions.push_back(double(float(cardCosts[run->dish]) * float(run->output) / 100.0f));
        else
            portions.push_back(calc::PlannedCostOfRows(db, costRows(*run), date, shell::settings().RoundDigits));
    }
    return calc::DayCostPerEater(portions, shell::settings().RoundDigits);
}

}  // namespace requirement
