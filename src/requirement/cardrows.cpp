// A dish unfolded into product rows under it on a printout sheet: from its recipe, nested dishes
// included, or from the lines of the stored menu-requirement.

#include "requirement/printcommon.h"
#include "requirement/editorcommands.h"

#include "calc/prices.h"
#include "calc/recipes.h"
#include "calc/season.h"
#include "database/dishgroup.h"
#include "database/menutype.h"
#include "platform/excel/constants.h"
#include "shell/utilities.h"

#include <optional>

namespace requirement {

namespace {

constexpr int kName = 1, kUnit = 2, kPortions = 3, kOnePortion = 4, kAllPortions = 5, kPrice = 6, kCost = 7, kAmount = 8;

// One product row as it is printed: quantities in the product's own unit.
struct ProductRow {
    QString name;
    QString unit;
    std::optional<double> onePortion;
    std::optional<double> allPortions;
    double price = 0;  // per unit of the product's unit
};

void writeCentred(excel::Application& app, int row, int column, const QVariant& value) {
    const excel::Range cell = app.Cells(row, column);
    cell.setValue(value);
    cell.setHorizontalAlignment(excel::xlCenter);
}

void writeProductRow(excel::Application& app, int row, const ProductRow& p) {
    const excel::Range name = app.Cells(row, kName);
    writeText(name, QStringLiteral("     ") + p.name);
    name.setHorizontalAlignment(excel::xlLeft);
    writeText(app.Cells(row, kUnit), p.unit);
    app.Cells(row, kUnit).setHorizontalAlignment(excel::xlCenter);
    if (p.onePortion) writeCentred(app, row, kOnePortion, *p.onePortion);
    if (p.allPortions) writeCentred(app, row, kAllPortions, *p.allPortions);
    const double price = dao::roundHalfEven(p.price, 2);
    writeCentred(app, row, kPrice, price);
    // The cost is that of the rounded total printed beside it.
    writeCentred(app, row, kCost, dao::roundHalfEven(price * p.allPortions.value_or(0), 2));
}

// Everything one expansion reads once: the price mode, the products with their prices and the
// seasonal losses.
class CardRows {
public:
    CardRows(dao::Database& db, const RequirementPrintContext& ctx, excel::Application& app, int baseRow, int& rowOffset,
             const CardRowsRequest& request)
        : db_(db), ctx_(ctx), app_(app), baseRow_(baseRow), rowOffset_(rowOffset), request_(request), recipes_(db),
          products_(db), date_(menuDate(db, ctx)) {}

    void fromRecipe() {
        const dao::RecordsetPtr out = db_.openRecordset(
            QStringLiteral("SELECT output1 FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2"),
            {request_.cardId, request_.eaterTypeId});
        if (out->eof()) return;  // no portion for this type of eaters: nothing to list
        recipes_.load({request_.cardId});
        prepare(recipes_.productIds());
        std::vector<qint64> path;
        expandCard(request_.cardId, calc::num(out->value(0)), path);
    }

    void fromRequirement() {
        // Under grouping by category the stored lines carry no meal: the dish's lines of all
        // meals are summed per product.
        const bool summed = !database::MenuTypeGroupsByMeal(ctx_.dayMenuTypeStatus);
        const dao::RecordsetPtr rs =
            summed ? db_.openRecordset(QStringLiteral("SELECT id_product, sum(kol), sum(kolv) FROM menutr_point "
                                                      "WHERE IDM = ?1 AND id_card = ?2 AND id_type_eating = ?3 "
                                                      "GROUP BY id_product ORDER BY min(IDMP)"),
                                       {ctx_.requirementId, request_.cardId, request_.eaterTypeId})
                   : db_.openRecordset(QStringLiteral("SELECT id_product, kol, kolv FROM menutr_point "
                                                      "WHERE IDM = ?1 AND id_card = ?2 AND %1 = ?3 "
                                                      "AND id_type_eating = ?4 ORDER BY IDMP")
                                           .arg(database::DishGroupKeyOfSql(database::kByMeal, QStringLiteral("id_eating"))),
                                       {ctx_.requirementId, request_.cardId, request_.mealId, request_.eaterTypeId});
        struct Line {
            qint64 product;
            QVariant kol, kolv;
        };
        std::vector<Line> lines;
        calc::IdSet ids;
        for (; !rs->eof(); rs->moveNext()) {
            lines.push_back({rs->value(0).toLongLong(), rs->value(1), rs->value(2)});
            ids.insert(lines.back().product);
        }
        prepare(ids);
        for (const Line& l : lines) {
            const calc::ProductInfo* info = products_.find(l.product);
            if (!info) continue;  // a product no longer in the book cannot be named
            ProductRow row{info->name, info->unitName, std::nullopt, std::nullopt, priceOf(l.product, *info)};
            if (unitUsable(*info) && !l.kol.isNull())
                row.onePortion = dao::roundHalfEven(calc::num(l.kol) / *info->koef, 3);
            if (!l.kolv.isNull()) row.allPortions = shell::RoundUp(calc::num(l.kolv), calc::roundingDecimals(info->ruleOkr));
            writeRow(row);
        }
    }

private:
    static bool unitUsable(const calc::ProductInfo& info) { return info.koef && *info.koef != 0; }

    void prepare(const calc::IdSet& products) {
        products_.load(products);
        season_ = calc::SeasonalityOn(db_) ? calc::SeasonTable(db_, products) : calc::SeasonTable();
        const bool warehouse = WarehouseAccounting(db_);
        const int filtr = db_.scalar(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {ctx_.dayMenuId}).toInt();
        if (calc::priceModeOf(warehouse, filtr) == calc::PriceMode::LastDelivery)
            delivery_ = calc::LastDeliveryPrices(db_, products, date_);
    }

    // The price per unit of the product's own unit: of the last delivery on or before the day
    // menu's date in that price mode, the planned price otherwise.
    double priceOf(qint64 product, const calc::ProductInfo& info) const {
        if (!delivery_) return dao::roundHalfEven(info.plannedPrice.value_or(0), 2);
        const auto it = delivery_->find(product);
        return it == delivery_->end() || !unitUsable(info) ? 0 : it->second.perGram * *info.koef;
    }

    void writeRow(const ProductRow& row) { writeProductRow(app_, baseRow_ + rowOffset_++, row); }

    // The rows of a card of which one portion holds the given grams; nested dishes follow its
    // own products, each under its heading row.
    void expandCard(qint64 card, double grams, std::vector<qint64>& path) {
        path.push_back(card);
        const std::vector<calc::RecipeLine>& lines = recipes_.lines(card);
        for (const calc::RecipeLine& l : lines) {
            if (l.nested || l.product == 0) continue;
            const calc::ProductInfo* info = products_.find(l.product);
            if (!info) continue;
            ProductRow row{info->name, info->unitName, std::nullopt, std::nullopt, priceOf(l.product, *info)};
            if (unitUsable(*info)) {
                const double perPortion = season_.adjust(date_, l.product, l.brutto * grams / 100) / *info->koef;
                row.onePortion = dao::roundHalfEven(perPortion, 3);
                row.allPortions = shell::RoundUp(perPortion * request_.portions, calc::roundingDecimals(info->ruleOkr));
            }
            writeRow(row);
        }
        for (const calc::RecipeLine& l : lines) {
            if (!l.nested || !l.nestedExists) continue;
            if (std::find(path.begin(), path.end(), l.product) != path.end()) calc::throwCycle(recipes_, path, l.product);
            // A nested dish without any output is left out; its products are listed when it has
            // an output for this type of eaters.
            const dao::RecordsetPtr out = db_.openRecordset(
                QStringLiteral("SELECT count(*), coalesce(sum(id_type_eating = ?2), 0) FROM output WHERE id_card_recipe = ?1"),
                {l.product, request_.eaterTypeId});
            if (out->value(0).toLongLong() == 0) continue;
            const double nestedGrams = l.netto * grams / 100;
            WriteNestedDishRow(app_, baseRow_, rowOffset_++, recipes_.cardName(l.product), nestedGrams / 1000, QString(), 0, true);
            if (out->value(1).toLongLong() > 0) expandCard(l.product, nestedGrams, path);
        }
        path.pop_back();
    }

    dao::Database& db_;
    const RequirementPrintContext& ctx_;
    excel::Application& app_;
    const int baseRow_;
    int& rowOffset_;
    const CardRowsRequest& request_;
    calc::RecipeBook recipes_;
    calc::ProductBook products_;
    calc::SeasonTable season_;
    std::optional<std::map<qint64, calc::DeliveryPrice>> delivery_;
    const QDate date_;
};

}  // namespace

void ExpandTechCardRows(dao::Database& db, const RequirementPrintContext& ctx, excel::Application& app, int baseRow,
                        int& rowOffset, const CardRowsRequest& request) {
    CardRows rows(db, ctx, app, baseRow, rowOffset, request);
    if (request.fromRequirement)
        rows.fromRequirement();
    else
        rows.fromRecipe();
}

void WriteNestedDishRow(excel::Application& app, int baseRow, int rowOffset, const QString& dishName, double amount,
                        const QString& outputText, double price, bool nested) {
    const int row = baseRow + rowOffset;
    writeText(app.Cells(row, kName), nested ? dishName + QStringLiteral(" Вложенное блюдо") : dishName);
    const excel::FontRef font = app.Range(app.Cells(row, kName), app.Cells(row, kAmount)).Font();
    font.setItalic(true);
    font.setBold(true);
    if (nested) {
        writeCentred(app, row, kUnit, QStringLiteral("кг"));
        writeCentred(app, row, kAmount, amount);
        return;
    }
    writeCentred(app, row, kUnit, QStringLiteral("пор"));
    writeCentred(app, row, kPortions, amount);
    writeCentred(app, row, kPrice, price);
    writeCentred(app, row, kCost, dao::roundHalfEven(price * amount, 2));
    writeText(app.Cells(row, kAmount), outputText);
    app.Cells(row, kAmount).setHorizontalAlignment(excel::xlCenter);
}

}  // namespace requirement
