// The rows of the plan-menu printout, worked out in memory: every table is read once for the whole
// run, the dish costs come from the calculation engine's last-delivery costing and the product
// selection walks the nested dishes through its one recipe walker.

#include "planmenu/planprint.h"

#include "calc/costs.h"
#include "calc/season.h"
#include "database/menutype.h"
#include "platform/dao/dao.h"

#include <algorithm>
#include <map>

namespace planmenu {

namespace {

using calc::IdSet;
using calc::num;

struct CardInfo {
    QString number, name;
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;
};

struct Outputs {
    double o1 = 0, o2 = 0, o3 = 0;
};

struct Composition {
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;
};

struct PlanRow {
    qint64 day = 0;
    qint64 card = 0;
};

struct Vitamin {
    qint64 id = 0;
    QString shname;
};

// A value per (card or product, vitamin); the first row of a pair counts.
using VitaminAmounts = std::map<std::pair<qint64, qint64>, double>;

IdSet idsOf(const std::vector<long long>& ids) { return IdSet(ids.begin(), ids.end()); }

// Negative stored values count as 0, so a bad product figure cannot lower an ingredient's
// nutrients.
double positive(const QVariant& v) { return std::max(0.0, num(v)); }

// The grams of a nested dish in the product selection: at the first level its netto in the
// planned portion to 2 decimals, deeper ones unrounded; the factors multiply down the nesting.
double selectionChildGrams(double netto, double factor, int depth) {
    // The line's netto is per 100 g of its card and factor is the grams of that card. With netto
    // 12.345 and factor 150 the result is 18.5175, passed on as 18.52 at the first level and as
    // 18.5175 deeper down.
    const double grams = netto * factor / 100;
    return depth <= 1 ? dao::roundHalfEven(grams, 2) : grams;
}

// The last output above 0 decides how many parts are written, and a zero before it keeps its
// place: 150, 0 and 30 still give three parts, so the position tells which output a number is.
QString outputsText(const Outputs& o) {
    const auto t = [](double v) { return calc::numberText(v); };
    if (o.o3 > 0) return t(o.o1) + u'/' + t(o.o2) + u'/' + t(o.o3);
    if (o.o2 > 0) return t(o.o1) + u'/' + t(o.o2);
    if (o.o1 > 0) return t(o.o1);
    return {};
}

// Holds the tables of one run and turns them into sheets. The read methods fill the members once;
// sheet(), dish(), ingredient() and selection() then work from those members for each type of
// eaters. The request is kept by reference and must outlive the object.
class PlanData {
public:
    PlanData(dao::Database& db, const PlanPrintRequest& request)
        : db_(db), request_(request), costs_(db, request.costDate, request.roundDigits) {}

    // The order of the reads matters. The plan rows need the days and the grouping, the costing is
    // loaded with the cards found in those rows, and the cards, vitamin amounts and products are
    // then looked up by the ids the costing's recipe book holds. The vitamins must be known before
    // their amounts, which are not read without them.
    PlanPrintout build() {
        PlanPrintout out;
        readMenuType();
        readDays();
        readPlanRows();
        readEaterTypes();
        readVitamins();
        const IdSet planCards = planCardIds();
        costs_.load(planCards);
        readCards();
        readOutputs(planCards);
        readVitaminAmounts();
        readProducts();
        out.title = title();
        for (const Vitamin& v : vitamins_) out.vitamins << v.shname;
        for (const auto& [typeId, shname] : types_) out.sheets.push_back(sheet(typeId, shname));
        return out;
    }

private:
    void readMenuType() {
        auto rs = db_.openRecordset(QStringLiteral("SELECT tname, status FROM type_menu WHERE id = ?1"), {request_.menuTypeId});
        // An unknown menu type leaves the name empty and the dishes grouped by meal.
        if (rs->eof()) return;
        menuName_ = rs->value(0).toString();
        byCategory_ = !database::MenuTypeGroupsByMeal(rs->value(1));
    }

    void readDays() {
        // An empty choice means the whole plan-menu. Chosen ids that have no row in days drop out
        // here, so later counts rest on the days found and not on the days asked for.
        const bool whole = request_.chosenDays.empty();
        auto rs = whole ? db_.openRecordset(QStringLiteral("SELECT id, dname FROM days WHERE id_type_menu = ?1 ORDER BY id"),
                                            {request_.menuTypeId})
                        : db_.openRecordset(QStringLiteral("SELECT id, dname FROM days "
                                                           "WHERE id IN (SELECT value FROM json_each(?1)) ORDER BY id"),
                                            {calc::idList(idsOf(request_.chosenDays))});
        // The dish lists stay empty here, because outputs and costs differ by type of eaters;
        // sheet() fills a copy of each day.
        for (; !rs->eof(); rs->moveNext()) days_.push_back({rs->value(0).toLongLong(), rs->value(1).toString(), {}});
        allDays_ = whole ? int(days_.size()) : 0;
    }

    // The dishes of the printed days, by dish category (or meal) in the order of its id, then in
    // the order of the plan-menu rows. A dish without a category or meal comes after the others.
    void readPlanRows() {
        // The LEFT JOIN keeps dishes that have no category or meal. SQLite sorts NULL first, so
        // the query orders by "g.id IS NULL" before g.id: it is 0 for grouped rows and 1 for the
        // others, which puts those last.
        const QString group = byCategory_ ? QStringLiteral("LEFT JOIN type_meal AS g ON g.id = c.id_type_meal")
                                          : QStringLiteral("LEFT JOIN eating AS g ON g.id = p.id_eating");
        IdSet dayIds;
        for (const PlanDay& d : days_) dayIds.insert(d.id);
        auto rs = db_.openRecordset(QStringLiteral("SELECT p.id_day, c.id FROM plan_menu AS p "
                                                   "JOIN card_recipes AS c ON c.id = p.id_card_recipes ") +
                                        group +
                                        QStringLiteral(" WHERE p.id_day IN (SELECT value FROM json_each(?1)) "
                                                       "ORDER BY p.id_day, g.id IS NULL, g.id, p.id, c.id"),
                                    {calc::idList(dayIds)});
        for (; !rs->eof(); rs->moveNext()) planRows_.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong()});
    }

    // Each row read here becomes one sheet, in id order.
    void readEaterTypes() {
        auto rs = db_.openRecordset(
            QStringLiteral("SELECT id, shname FROM type_eating WHERE status = -1 AND id_type_menu = ?1 ORDER BY id"),
            {request_.menuTypeId});
        for (; !rs->eof(); rs->moveNext()) types_.emplace_back(rs->value(0).toLongLong(), rs->value(1).toString());
    }

    // The order of this list is the order of the vitamin columns: the headings and the values from
    // vitaminsOf() both follow it, so they stay aligned.
    void readVitamins() {
        auto rs = db_.openRecordset(QStringLiteral("SELECT id, shname FROM vitamin WHERE ispCard = -1 ORDER BY id"));
        for (; !rs->eof(); rs->moveNext()) vitamins_.push_back({rs->value(0).toLongLong(), rs->value(1).toString()});
    }

    IdSet planCardIds() const {
        IdSet cards;
        for (const PlanRow& r : planRows_) cards.insert(r.card);
        return cards;
    }

    // Every card the recipe book holds: the planned dishes and all dishes nested in them.
    void readCards() {
        auto rs = db_.openRecordset(QStringLiteral("SELECT id, number, cname, protein, fat, carbohyd, calories "
                                                   "FROM card_recipes WHERE id IN (SELECT value FROM json_each(?1))"),
                                    {calc::idList(recipes().cards())});
        for (; !rs->eof(); rs->moveNext())
            cards_[rs->value(0).toLongLong()] = {rs->value(1).toString(), rs->value(2).toString(), num(rs->value(3)),
                                                 num(rs->value(4)), num(rs->value(5)), num(rs->value(6))};
    }

    // One output row per dish and type of eaters: the first by id.
    void readOutputs(const IdSet& cards) {
        auto rs = db_.openRecordset(QStringLiteral("SELECT id_card_recipe, id_type_eating, output1, output2, output3 "
                                                   "FROM output WHERE id_card_recipe IN (SELECT value FROM json_each(?1)) "
                                                   "ORDER BY id"),
                                    {calc::idList(cards)});
        // emplace leaves an existing entry alone, so together with ORDER BY id the lowest id wins.
        // Assigning through operator[] would keep the last row instead.
        for (; !rs->eof(); rs->moveNext())
            outputs_.emplace(std::make_pair(rs->value(0).toLongLong(), rs->value(1).toLongLong()),
                             Outputs{num(rs->value(2)), num(rs->value(3)), num(rs->value(4))});
    }

    void readVitaminAmounts() {
        if (vitamins_.empty()) return;
        // Shared by cards and products, whose tables differ only in names. The amounts are per 100
        // g, as vitaminsOf() divides by 100.
        const auto read = [&](const QString& sql, const IdSet& owners, VitaminAmounts& into) {
            for (auto rs = db_.openRecordset(sql, {calc::idList(owners)}); !rs->eof(); rs->moveNext())
                into.emplace(std::make_pair(rs->value(0).toLongLong(), rs->value(1).toLongLong()), num(rs->value(2)));
        };
        read(QStringLiteral("SELECT id_card_recipes, id_vitamin, kol FROM card_vitamin "
                            "WHERE id_card_recipes IN (SELECT value FROM json_each(?1))"),
             recipes().cards(), cardVitamins_);
        read(QStringLiteral("SELECT id_product, id_vitamin, quantity FROM vitamin_quantity "
                            "WHERE id_product IN (SELECT value FROM json_each(?1))"),
             recipes().productIds(), productVitamins_);
    }

    void readProducts() {
        auto rs = db_.openRecordset(QStringLiteral("SELECT id, protein, fat, carbohyd, calories FROM products "
                                                   "WHERE id IN (SELECT value FROM json_each(?1))"),
                                    {calc::idList(recipes().productIds())});
        // Besides giving the composition, an entry here decides whether ingredients() prints a
        // product line at all.
        for (; !rs->eof(); rs->moveNext())
            products_[rs->value(0).toLongLong()] = {positive(rs->value(1)), positive(rs->value(2)),
                                                    positive(rs->value(3)), positive(rs->value(4))};
    }

    // Three forms: the whole plan-menu gives its number of days and the quoted menu name, a single
    // chosen day gives the menu name and the day's name, and several days give the menu name and
    // their number. The day word and the menu name go into one arg call, so a percent sign in the
    // name is not taken for a placeholder.
    QString title() const {
        if (request_.chosenDays.empty())
            return QStringLiteral("План-меню на %1%2: \"%3\"").arg(allDays_).arg(DayWord(allDays_), menuName_);
        if (days_.size() == 1) return menuName_ + QStringLiteral(": ") + days_.front().name;
        return menuName_ + QStringLiteral(" на ") + QString::number(days_.size()) + DayWord(qint64(days_.size()));
    }

    PlanSheet sheet(qint64 typeId, const QString& shname) {
        PlanSheet s;
        s.typeId = typeId;
        s.shname = shname;
        for (const PlanDay& d : days_) {
            PlanDay day = d;
            // The plan rows are already in printing order and are only filtered by day. A dish
            // planned twice on a day appears twice, and a day without dishes stays as an empty
            // day.
            for (const PlanRow& r : planRows_)
                if (r.day == d.id) day.dishes.push_back(dish(r.card, typeId));
            s.days.push_back(std::move(day));
        }
        if (request_.withIngredients) s.products = selection(typeId);
        return s;
    }

    // Null means that the dish has no output row for this type of eaters. The pointer stays good
    // for the rest of the run, as outputs_ is not changed after it is read.
    const Outputs* outputOf(qint64 card, qint64 typeId) const {
        const auto it = outputs_.find({card, typeId});
        return it == outputs_.end() ? nullptr : &it->second;
    }

    // Gives one value for each vitamin column, 0 where the owner has no amount, so positions match
    // the headings. An amount of 0.456 per 100 g in 150 g gives 0.684.
    std::vector<double> vitaminsOf(const VitaminAmounts& amounts, qint64 owner, double grams) const {
        std::vector<double> values;
        for (const Vitamin& v : vitamins_) {
            const auto it = amounts.find({owner, v.id});
            values.push_back(dao::roundHalfEven((it == amounts.end() ? 0.0 : it->second) * grams / 100, 3));
        }
        return values;
    }

    // Without an output row the vitamins stay an empty list, not a zero per column, so hasOutput
    // has to be tested before they are indexed.
    PlanDish dish(qint64 card, qint64 typeId) {
        const CardInfo& info = cards_[card];
        PlanDish d;
        d.number = info.number.toUpper();
        d.name = info.name;
        const Outputs* o = outputOf(card, typeId);
        if (!o) return d;  // no output for this type of eaters: nothing but the name and a cost of 0
        d.hasOutput = true;
        d.outputs = outputsText(*o);
        // Also true when the first output is 0, in which case the outputs text is empty.
        d.singleOutput = o->o2 <= 0 && o->o3 <= 0;
        d.output1 = o->o1;
        // Only the first output counts as the portion; the second and third are just printed.
        // Halves round to the even digit: 0.25 per 100 g at an output of 50 is 0.125 and becomes
        // 0.12.
        const auto portion = [&](double per100) { return dao::roundHalfEven(per100 * o->o1 / 100, 2); };
        d.protein = portion(info.protein);
        d.fat = portion(info.fat);
        d.carbohyd = portion(info.carbohyd);
        d.calories = portion(info.calories);
        d.vitamins = vitaminsOf(cardVitamins_, card, o->o1);
        d.cost = dao::roundHalfEven(dishCost(card, o->o1), request_.roundDigits);
        if (request_.withIngredients) d.ingredients = ingredients(card, o->o1);
        return d;
    }

    // Remembers costs for the whole run, since the same dish and grams recur across days and
    // sheets. The stored cost is unrounded because dish() and ingredient() round it to different
    // decimals. The right side of the assignment is evaluated first, so an exception from the
    // costing leaves no zero entry behind.
    double dishCost(qint64 card, double grams) {
        const auto key = std::make_pair(card, grams);
        if (const auto it = knownCosts_.find(key); it != knownCosts_.end()) return it->second;
        return knownCosts_[key] = costs_.cost(card, grams);
    }

    // The product lines first, then the nested dishes, each in the order of the recipe.
    std::vector<PlanIngredient> ingredients(qint64 card, double output1) {
        std::vector<PlanIngredient> rows;
        for (const bool nested : {false, true})
            for (const calc::RecipeLine& line : recipes().lines(card)) {
                if (line.nested != nested) continue;
                // A nested dish whose card does not exist and a product that was not read are left
                // out, as they have no name or composition to show.
                if (nested ? !line.nestedExists : !products_.count(line.product)) continue;
                rows.push_back(ingredient(line, output1));
            }
        return rows;
    }

    PlanIngredient ingredient(const calc::RecipeLine& line, double output1) {
        PlanIngredient row;
        row.nested = line.nested;
        // Recipe quantities are per 100 g of the dish: 40 at an output of 150 gives 60 g.
        // Nutrients, vitamins and a nested dish's cost are all worked out from this rounded netto,
        // so they match the printed grams, but the rows need not add up exactly to the dish's own
        // figures.
        row.netto = dao::roundHalfEven(line.netto * output1 / 100, 2);
        // For a nested line the product field holds the id of the nested card, so it must be
        // looked up among the cards.
        const Composition comp = line.nested ? cardComposition(line.product) : products_[line.product];
        const auto share = [&](double per100) { return dao::roundHalfEven(row.netto * per100 / 100, 3); };
        row.protein = share(comp.protein);
        row.fat = share(comp.fat);
        row.carbohyd = share(comp.carbohyd);
        row.calories = share(comp.calories);
        row.vitamins = vitaminsOf(line.nested ? cardVitamins_ : productVitamins_, line.product, row.netto);
        if (line.nested) {
            row.name = cards_[line.product].name;
            row.cost = dao::roundHalfEven(dishCost(line.product, row.netto), request_.roundDigits + 1);
            return row;
        }
        row.name = costs_.expansion().products().find(line.product)->name;
        row.brutto = dao::roundHalfEven(line.brutto * output1 / 100, 2);
        // Without a price the cost stays 0. The cost goes by brutto, not netto, and rounds the
        // grams to the decimals of money rather than to 2: with 0 decimals, 62.5 g is priced as 62
        // g while the row shows 62.5.
        if (const auto price = costs_.perGram(line.product))
            row.cost = dao::roundHalfEven(*price * dao::roundHalfEven(line.brutto * output1 / 100, request_.roundDigits),
                                          request_.roundDigits);
        return row;
    }

    // Applies to nested dishes the same floor of 0 that readProducts() applies to products.
    Composition cardComposition(qint64 card) {
        const CardInfo& c = cards_[card];
        return {std::max(0.0, c.protein), std::max(0.0, c.fat), std::max(0.0, c.carbohyd), std::max(0.0, c.calories)};
    }

    // The products of the printed period for one portion of every planned dish, nested dishes
    // expanded, summed per product in its unit and ordered by name.
    std::vector<PlanProduct> selection(qint64 typeId) {
        struct Sum {
            double brutto = 0, netto = 0;
        };
        std::map<qint64, Sum> sums;
        calc::RecipeWalker walker(recipes(), calc::RecipeWalker::ChildFactor(selectionChildGrams));
        const calc::ProductBook& products = costs_.expansion().products();
        // Goes by plan rows and not by distinct dishes, so a dish planned on three days adds its
        // products three times. A dish without an output for this type adds nothing.
        for (const PlanRow& r : planRows_) {
            const Outputs* o = outputOf(r.card, typeId);
            if (!o) continue;
            walker.newRun();
            // Both starting factors are the first output, and the callback uses only the first
            // factor, for netto and brutto alike.
            walker.walk(r.card, {o->o1, o->o1}, [&](const calc::RecipeLine& line, const calc::WalkStep& step) {
                const calc::ProductInfo* p = products.find(line.product);
                if (!p || !p->hasUnit) return;  // a product without a unit has no quantity to list
                const double koef = calc::gramsPerUnit(p->koef, p->name);
                Sum& s = sums[line.product];
                // Converts grams to the product's unit: 40 per 100 g at a factor of 150 is 60 g,
                // or 0.06 at 1000 grams per unit. The sums stay unrounded until the end, so small
                // quantities do not lose their share.
                s.netto += line.netto * step.factors[0] / 100 / koef;
                s.brutto += line.brutto * step.factors[0] / 100 / koef;
            });
        }
        const bool seasonal = calc::SeasonalityOn(db_);
        IdSet ids;
        for (const auto& [id, s] : sums) ids.insert(id);
        // The default table is never asked for an adjustment, because adjust() is called only when
        // seasonal losses are on.
        const calc::SeasonTable season = seasonal ? calc::SeasonTable(db_, ids) : calc::SeasonTable();
        std::vector<PlanProduct> rows;
        for (const auto& [id, s] : sums) {
            // Every id in sums was found in the product book by the walk above, so the lookup can
            // be dereferenced.
            const calc::ProductInfo& p = *products.find(id);
            const double brutto = seasonal ? season.adjust(request_.today, id, s.brutto) : s.brutto;
            rows.push_back({p.name.trimmed(), p.unitName, dao::roundHalfEven(brutto, 3), dao::roundHalfEven(s.netto, 3)});
        }
        // The rows arrive in id order from the map, and the stable sort keeps that order for
        // products whose names compare equal.
        std::stable_sort(rows.begin(), rows.end(), [](const PlanProduct& a, const PlanProduct& b) {
            return dao::compareRu(a.name, b.name) < 0;
        });
        return rows;
    }

    // The costing owns the recipe book, so costs, ingredient rows and the product selection share
    // the same recipes.
    calc::RecipeBook& recipes() { return costs_.expansion().recipes(); }

    dao::Database& db_;
    const PlanPrintRequest& request_;
    calc::DeliveryCosts costs_;
    QString menuName_;
    bool byCategory_ = false;
    // Set only when the whole plan-menu is printed; title() uses it in that case alone.
    int allDays_ = 0;
    std::vector<PlanDay> days_;
    std::vector<PlanRow> planRows_;
    std::vector<std::pair<qint64, QString>> types_;
    std::vector<Vitamin> vitamins_;
    std::map<qint64, CardInfo> cards_;
    std::map<std::pair<qint64, qint64>, Outputs> outputs_;
    VitaminAmounts cardVitamins_, productVitamins_;
    std::map<qint64, Composition> products_;
    // Keyed by card and exact grams, holding unrounded costs.
    std::map<std::pair<qint64, double>, double> knownCosts_;
};

}  // namespace

// 11 to 14 are tested first because their last digit would mislead: 11 and 111 take " дней", while
// 21 takes " день", 22 " дня" and 25 " дней".
QString DayWord(long long n) {
    const long long tens = n % 100, last = n % 10;
    if (tens >= 11 && tens <= 14) return QStringLiteral(" дней");
    if (last == 1) return QStringLiteral(" день");
    if (last >= 2 && last <= 4) return QStringLiteral(" дня");
    return QStringLiteral(" дней");
}

// Repeated ids collapse into one. An empty result must not be handed on as chosenDays, where empty
// stands for the whole plan-menu.
std::vector<long long> DaysWithDishes(dao::Database& db, const std::vector<long long>& days) {
    std::vector<long long> kept;
    auto rs = db.openRecordset(QStringLiteral("SELECT DISTINCT id_day FROM plan_menu "
                                              "WHERE id_day IN (SELECT value FROM json_each(?1)) ORDER BY id_day"),
                               {calc::idList(idsOf(days))});
    for (; !rs->eof(); rs->moveNext()) kept.push_back(rs->value(0).toLongLong());
    return kept;
}

PlanPrintout BuildPlanPrintout(dao::Database& db, const PlanPrintRequest& request) { return PlanData(db, request).build(); }

}  // namespace planmenu
