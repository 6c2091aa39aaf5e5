#include "planmenu/plannedproducts.h"

#include "calc/recipes.h"
#include "platform/dao/dao.h"

namespace planmenu {

namespace {

// One plan-menu line for one type of eaters.
struct PlanLine {
    long long card = 0;
    PlannedProduct columns;  // the day, meal, type and menu type of the line
    double output = 0;
};

std::vector<PlanLine> planLines(dao::Database& db, long long menuTypeId) {
    std::vector<PlanLine> lines;
    auto rs = db.openRecordset(
        QStringLiteral("SELECT pm.id_card_recipes, t.id, d.dname, t.shname, pm.id_eating, tm.tname, d.id, o.output1 "
                       "FROM plan_menu AS pm JOIN days AS d ON d.id = pm.id_day "
                       "JOIN type_menu AS tm ON tm.id = d.id_type_menu "
                       "JOIN type_eating AS t ON t.id_type_menu = tm.id AND t.status = -1 "
                       "JOIN card_recipes AS c ON c.id = pm.id_card_recipes "
                       "JOIN output AS o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id "
                       "WHERE tm.id = ?1 ORDER BY d.id, pm.id_eating, pm.id"),
        {menuTypeId});
    for (; !rs->eof(); rs->moveNext()) {
        PlanLine l;
        l.card = rs->value(0).toLongLong();
        l.columns.typeId = rs->value(1).toLongLong();
        l.columns.dname = rs->value(2).toString();
        l.columns.shname = rs->value(3).toString();
        l.columns.eatingId = rs->value(4).toLongLong();  // Null gives 0
        l.columns.tname = rs->value(5).toString();
        l.columns.dayId = rs->value(6).toLongLong();
        l.output = calc::num(rs->value(7));
        lines.push_back(l);
    }
    return lines;
}

}  // namespace

double NestedCardGrams(double netto, double factor, int depth) {
    if (depth <= 1) return dao::roundHalfEven(netto * factor / 100, 4);
    return dao::roundHalfEven(dao::roundHalfEven(netto / 100, 4) * factor, 4);
}

double PlannedGrams(double netto, double factor, int depth, int digits) {
    if (depth == 0) return dao::roundHalfEven(netto * factor / 100, digits);
    return dao::roundHalfEven(dao::roundHalfEven(netto / 100, 4) * factor, digits);
}

std::vector<PlannedProduct> PlannedProducts(dao::Database& db, long long menuTypeId) {
    const std::vector<PlanLine> lines = planLines(db, menuTypeId);
    calc::IdSet cards;
    for (const PlanLine& l : lines) cards.insert(l.card);
    calc::RecipeBook book(db);
    book.load(cards);
    calc::ProductBook products(db);
    products.load(book.productIds());
    calc::RecipeWalker walker(book, &NestedCardGrams);

    std::vector<PlannedProduct> rows;
    for (const PlanLine& l : lines) {
        walker.newRun();
        walker.walk(l.card, {l.output, 0}, [&](const calc::RecipeLine& line, const calc::WalkStep& step) {
            const calc::ProductInfo* p = products.find(line.product);
            if (!p) return;  // a product that is gone plans nothing
            PlannedProduct row = l.columns;
            row.productId = line.product;
            row.pname = p->name;
            row.plano = PlannedGrams(line.netto, step.factors[0], step.depth, calc::roundingDecimals(p->ruleOkr));
            rows.push_back(row);
        });
    }
    return rows;
}

}  // namespace planmenu
