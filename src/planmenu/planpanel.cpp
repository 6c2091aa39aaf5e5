/*
 * Builds the table of nutrients, vitamins, cost and portion mass for a period, a day or a meal,
 * with one column per category on allowance. The layout is made first as labels with string keys;
 * sums and norms are then queried for all categories at once, and a fill function walks the layout
 * and picks each cell's value by its key. Costs are the exception: they are requested per day and
 * category while the cells are filled, through a cache that stops after the first failure. Layout
 * and fill functions must therefore agree on the keys.
 */
#include "planmenu/planpanel.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "calc/dishlist.h"
#include "database/menutype.h"
#include "platform/dao/dao.h"
#include "shell/vitamins.h"

#include <map>

namespace planmenu {

namespace {

constexpr int kMinWidth = 500;
constexpr const char* kFactNorm = "Факт(норма)";

// The nutrients of the rows, in their order, with the norm field that goes with each.
struct Nutrient {
    const char* label;
    const char* key;         // the total's key
    const char* averageKey;  // the daily average's key
};
// The position in this table is also the index into the nutrient arrays, so it must match the
// column order of the queries in nutrientSums and normsOf. Reordering only one of them would put
// values under the wrong label.
constexpr Nutrient kNutrients[] = {
    {"Белки, г", "pp", "ppp"},
    {"Жиры, г", "ff", "fff"},
    {"Углеводы, г", "car", "carr"},
    {"Калории, ккал", "cal", "call"},
};
// The nutrient sums of a category: protein, fat, carbohydrates, calories (none when no dish gives
// a value), then the portion mass.
struct Sums {
    std::optional<double> nutrient[4];
    double mass = 0;
};
struct Norms {
    std::optional<double> nutrient[4];
    std::map<QString, double> vitamin;  // by short name
};

struct Category {
    long long id;
    QString shname;
};

// A row of the layout: its label, its key (empty for a heading), whether the label is bold.
struct LayoutRow {
    QString label;
    QString key;
    bool bold = false;
};

QString round(double v, int digits) { return calc::numberText(dao::roundHalfEven(v, digits)); }

// Starts with a space, unlike vitaminNormText. A norm of zero is still shown; only an absent one
// gives no text.
QString bracketed(const std::optional<double>& norm) { return norm ? QStringLiteral(" (") + calc::numberText(*norm) + QLatin1Char(')') : QString(); }

// Of several currencies with this status, the one with the lowest idval is used.
QString currencyText(dao::Database& db) {
    return db.scalar(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1 ORDER BY idval LIMIT 1")).toString();
}

std::vector<LayoutRow> layoutOf(PanelScope scope, const QStringList& vitamins, const QString& currency, const QString& massTitle) {
    const QString cost1 = QStringLiteral("Стоимость по факт.(по плановым)ценам|чел,") + currency;
    const QString cost2 = QStringLiteral("Стоимость по факт.(по плановым)ценам|чел, ") + currency;
    std::vector<LayoutRow> rows;
    // Adds a heading, the nutrients and the vitamins. The heading's empty key is what makes the
    // fill functions write the fact and norm caption there, even when its label is empty too.
    const auto block = [&](const QString& heading, bool average) {
        rows.push_back({heading, QString(), true});
        for (const Nutrient& n : kNutrients) rows.push_back({QString::fromUtf8(n.label), QString::fromUtf8(average ? n.averageKey : n.key)});
        // The prefix separates totals from averages and keeps a vitamin's short name from
        // colliding with a fixed key: one called cal gets the key $cal.
        for (const QString& v : vitamins) rows.push_back({v + QStringLiteral(", мг"), (average ? QStringLiteral("#") : QStringLiteral("$")) + v});
    };
    // Only a period has averages, so it gets two blocks with distinct keys; a day or a meal gets a
    // single block of totals.
    if (scope == PanelScope::Period) {
        block(QStringLiteral("В целом:"), false);
        rows.push_back({cost1, QStringLiteral("stoim")});
        rows.push_back({massTitle + QStringLiteral(", г"), QStringLiteral("sumOutBlud")});
        block(QStringLiteral("В среднем:"), true);
        rows.push_back({cost2, QStringLiteral("stoimm")});
        rows.push_back({massTitle, QStringLiteral("sumOutBludd")});
    } else {
        block(QString(), false);
        rows.push_back({cost2, QStringLiteral("stoim")});
        rows.push_back({massTitle + QStringLiteral(", г"), QStringLiteral("sumOutBlud")});
    }
    return rows;
}

// The minimum widths, applied by column position: the period, the day and the meal each have
// their own count of entries.
QList<int> minWidthsOf(PanelScope scope, int vitamins) {
    const int head = scope == PanelScope::Meal ? 4 : 5;
    int count = head + vitamins + 2;
    // Replaces the count for a period. With 3 vitamins a meal gets 4 + 3 + 2 = 9 entries, a day
    // 10, and a period 5 + 3 + 7 + 3 + 2 = 20.
    if (scope == PanelScope::Period) count = 5 + vitamins + 7 + vitamins + 2;
    return QList<int>(count, kMinWidth);
}

// The categories on allowance in their book's order, by full name, as the list of types of eaters
// shows them ("Дети от 1 до 3 лет" before "Дети от 3 до 7 лет").
std::vector<Category> categoriesOf(dao::Database& db, long long menuType) {
    std::vector<Category> categories;
    auto rs = db.openRecordset(QStringLiteral("SELECT id, shname FROM type_eating WHERE id_type_menu = ?1 AND status <> 0 ORDER BY ename, id"),
                               {menuType});
    for (; !rs->eof(); rs->moveNext()) categories.push_back({rs->value(0).toLongLong(), rs->value(1).toString()});
    return categories;
}

// Gives one row per plan line and category with an output, so a dish planned twice counts twice.
// The text ends in a space because further joins or the condition are appended directly.
constexpr const char* kScopeTables =
    "FROM plan_menu AS pl JOIN days AS d ON d.id = pl.id_day "
    "JOIN card_recipes AS c ON c.id = pl.id_card_recipes "
    "JOIN output AS o ON o.id_card_recipe = c.id "
    "JOIN type_eating AS t ON t.id = o.id_type_eating AND t.id_type_menu = d.id_type_menu AND t.status <> 0 ";

// The dishes of the scope with their outputs for the categories on allowance: kScopeTables, then
// the condition on ?1 the menu type, ?2 the day, ?3 the meal or dish category.
QString scopeWhere(const PanelRequest& r, int menuStatus) {
    // Each placeholder added here needs its value in scopeValues, under the same scope condition
    // and in the same order.
    QString where = QStringLiteral("WHERE d.id_type_menu = ?1 ");
    if (r.scope != PanelScope::Period) where += QStringLiteral("AND d.id = ?2 ");
    // The menu type's status decides whether the group id is compared with the meal or with the
    // dish category.
    if (r.scope == PanelScope::Meal) where += database::MenuTypeGroupsByMeal(menuStatus) ? QStringLiteral("AND pl.id_eating = ?3 ") : QStringLiteral("AND pl.id_type_meal = ?3 ");
    return where;
}

QVariantList scopeValues(const PanelRequest& r) {
    QVariantList values{r.menuType};
    // The day is set whenever buildPlanPanel gets this far; 0 is only a fallback.
    if (r.scope != PanelScope::Period) values << r.day.value_or(0);
    if (r.scope == PanelScope::Meal) values << r.groupId;
    return values;
}

std::map<long long, Sums> nutrientSums(dao::Database& db, const PanelRequest& r, int menuStatus) {
    std::map<long long, Sums> sums;
    // Card values are per 100 grams and are scaled by the portion: 4 of protein with an output of
    // 250 gives 10. SQL sum skips nulls and is null only when every dish lacks the value, which
    // keeps an unknown nutrient apart from zero.
    auto rs = db.openRecordset(QStringLiteral("SELECT t.id, sum(o.output1 * c.protein / 100), sum(o.output1 * c.fat / 100), "
                                              "sum(o.output1 * c.carbohyd / 100), sum(o.output1 * c.calories / 100), sum(o.output1) ") +
                                   QString::fromUtf8(kScopeTables) + scopeWhere(r, menuStatus) + QStringLiteral("GROUP BY t.id"),
                               scopeValues(r));
    for (; !rs->eof(); rs->moveNext()) {
        Sums& s = sums[rs->value(0).toLongLong()];
        // Column 0 is the category, so nutrient n is read from column n + 1.
        for (int n = 0; n < 4; ++n) s.nutrient[n] = calc::optNum(rs->value(n + 1));
        s.mass = calc::num(rs->value(5));
    }
    return sums;
}

// The vitamin sums by category and vitamin short name, over the dishes that carry the vitamin.
std::map<long long, std::map<QString, double>> vitaminSums(dao::Database& db, const PanelRequest& r, int menuStatus) {
    std::map<long long, std::map<QString, double>> sums;
    auto rs = db.openRecordset(QStringLiteral("SELECT t.id, v.shname, sum(o.output1 * cv.kol / 100) ") + QString::fromUtf8(kScopeTables) +
                                   QStringLiteral("JOIN card_vitamin AS cv ON cv.id_card_recipes = c.id "
                                                  "JOIN vitamin AS v ON v.id = cv.id_vitamin AND v.ispCard = -1 ") +
                                   scopeWhere(r, menuStatus) + QStringLiteral("GROUP BY t.id, v.id"),
                               scopeValues(r));
    // The query groups by vitamin id but the map is keyed by short name, so two vitamins with the
    // same short name are added together, not overwritten.
    for (; !rs->eof(); rs->moveNext()) sums[rs->value(0).toLongLong()][rs->value(1).toString()] += calc::num(rs->value(2));
    return sums;
}

// The norms of each category: its first norm row (by IDF) and that row's vitamin norms.
std::map<long long, Norms> normsOf(dao::Database& db, long long menuType) {
    std::map<long long, Norms> norms;
    std::map<long long, long long> firstRow;  // by category
    // A norm row repeats once for each of its vitamin norms, and the left joins keep it when it
    // has none. The order by idf is what makes the first row seen for a category the one with the
    // lowest idf.
    auto rs = db.openRecordset(QStringLiteral("SELECT f.id_type_eating, f.idf, f.nprotein, f.nfat, f.ncarbohyd, f.ncalories, v.shname, fv.kol "
                                              "FROM fnorms AS f JOIN type_eating AS t ON t.id = f.id_type_eating "
                                              "LEFT JOIN fnorms_vit AS fv ON fv.idf = f.idf "
                                              "LEFT JOIN vitamin AS v ON v.id = fv.id_vitamin "
                                              "WHERE t.id_type_menu = ?1 ORDER BY f.idf, fv.idfv"),
                               {menuType});
    for (; !rs->eof(); rs->moveNext()) {
        const long long category = rs->value(0).toLongLong(), row = rs->value(1).toLongLong();
        const auto [first, added] = firstRow.try_emplace(category, row);
        // If a category has idf 4 with two vitamins and also idf 9, both rows of 4 are used and
        // those of 9 are skipped.
        if (first->second != row) continue;
        Norms& n = norms[category];
        // The nutrient norms are the same on each repeat of the row, so they are read once.
        if (added)
            for (int k = 0; k < 4; ++k) n.nutrient[k] = calc::optNum(rs->value(k + 2));
        // The vitamin name is null when the norm row has no vitamins. For a repeated short name
        // the first entry by idfv wins.
        if (!rs->value(6).isNull()) n.vitamin.try_emplace(rs->value(6).toString(), dao::roundHalfEven(calc::num(rs->value(7)), 4));
    }
    return norms;
}

QString vitaminNormText(const Norms* norms, const QString& vitamin) {
    if (!norms) return {};
    const auto it = norms->vitamin.find(vitamin);
    // A missing or zero norm adds nothing, so the cell shows the bare amount.
    return it != norms->vitamin.end() && it->second > 0 ? QLatin1Char('(') + calc::numberText(it->second) + QLatin1Char(')') : QString();
}

// The costs of the run, one engine call per day and category; a failure is shown once and leaves
// every cost cell empty.
class CostCache {
public:
    CostCache(dao::Database& db, int digits) : db_(db), digits_(digits) {}
    std::optional<calc::PlanDayCost> cost(long long day, long long category, int mode, long long id) {
        // After a failure nothing more is returned, not even costs already cached, and the engine
        // is not called again, so the message is not repeated for each remaining day and category.
        if (failed_) return std::nullopt;
        // The mode and id are part of the key, since a whole day and a single meal of the same day
        // cost different amounts.
        const auto key = std::make_tuple(day, category, mode, id);
        if (const auto it = costs_.find(key); it != costs_.end()) return it->second;
        try {
            return costs_[key] = calc::MenuCostByPlan(db_, day, category, mode, id, digits_);
        } catch (const std::exception& e) {
            failed_ = true;
            calc::ReportCalcError(e);
            return std::nullopt;
        }
    }

private:
    dao::Database& db_;
    int digits_;
    bool failed_ = false;
    std::map<std::tuple<long long, long long, int, long long>, calc::PlanDayCost> costs_;
};

// Shared by the column fills of one build. It mostly holds references, so the objects behind them
// must outlive it; costComputed becomes true once a cost cell is written.
struct Context {
    dao::Database& db;
    const PanelRequest& r;
    int menuStatus;
    const std::vector<long long>& days;
    CostCache& costs;
    bool costComputed = false;
};

// The cells of one category's column over the whole period.
void fillPeriodColumn(Context& ctx, const std::vector<LayoutRow>& layout, std::vector<std::vector<PanelCell>>& rows, int column,
                      const Category& cat, const Sums& s, const std::map<QString, double>* vitamins, const Norms* norms) {
    const int N = ctx.r.roundDigits;
    // Counts all days of the menu type, including those without dishes, so they lower the
    // averages. It is at least 1 here: a category reaches this function only with sums, and these
    // come from dishes joined to a day of the same menu type.
    const double D = double(ctx.days.size());
    std::optional<std::pair<double, double>> cost;  // by the last deliveries and by planned prices
    if (ctx.r.withCost) {
        double fact = 0, planned = 0;
        bool whole = true;
        for (long long day : ctx.days) {
            // Mode 2 with id 0 asks for the whole day, as the day view does; a meal uses mode 3
            // with its group id.
            const auto c = ctx.costs.cost(day, cat.id, 2, 0);
            if (!c) {
                // One day without a cost drops the whole amount, so a partial sum is never shown
                // as the period's cost.
                whole = false;
                break;
            }
            // Rounding at each step makes the total agree with the day figures as shown: with 2
            // digits, 1.234 on two days gives 1.23 + 1.23 = 2.46, where rounding only the sum
            // would give 2.47.
            fact = dao::roundHalfEven(fact + dao::roundHalfEven(c->cost, N), N);
            planned = dao::roundHalfEven(planned + c->planned, N);
        }
        if (whole) cost = {fact, planned};
    }
    // Starts below the first heading, whose category cells stay empty; the caption is written only
    // at the heading of the averages.
    for (size_t r = 1; r < layout.size(); ++r) {
        const QString& key = layout[r].key;
        PanelCell& cell = rows[r][column];
        if (key.isEmpty()) {
            cell = {QString::fromUtf8(kFactNorm), true};
        } else if (key == QLatin1String("stoim") || key == QLatin1String("stoimm")) {
            if (!cost) continue;
            // The total and the average come from the same rounded sums; only the divisor differs.
            const double divisor = key == QLatin1String("stoim") ? 1 : D;
            cell.text = round(cost->first / divisor, N) + QLatin1Char('(') + round(cost->second / divisor, N) + QLatin1Char(')');
            ctx.costComputed = true;
        } else if (key == QLatin1String("sumOutBlud")) {
            cell.text = round(s.mass, 0);
        } else if (key == QLatin1String("sumOutBludd")) {
            cell.text = round(s.mass / D, 0);
        } else if (key.startsWith(QLatin1Char('$')) || key.startsWith(QLatin1Char('#'))) {
            const QString v = key.mid(1);
            // A vitamin that no dish carries shows as 0, whereas a nutrient without a value leaves
            // its cell empty.
            const double sum = vitamins && vitamins->count(v) ? vitamins->at(v) : 0;
            // The plus binds tighter than the conditional, so the norm is attached to the daily
            // average only and the period total stands alone.
            cell.text = key.startsWith(QLatin1Char('$')) ? round(sum, 4) : round(sum / D, 4) + vitaminNormText(norms, v);
        } else {
            for (int n = 0; n < 4; ++n) {
                // A key matches at most one of these two tests: totals are shown plain, averages
                // are divided by the days and followed by the norm.
                if (key == QLatin1String(kNutrients[n].key) && s.nutrient[n]) cell.text = round(*s.nutrient[n], N);
                if (key == QLatin1String(kNutrients[n].averageKey) && s.nutrient[n])
                    cell.text = round(*s.nutrient[n] / D, N) + bracketed(norms ? norms->nutrient[n] : std::nullopt);
            }
        }
    }
}

// The cells of one category's column for a day or a meal.
void fillDayColumn(Context& ctx, const std::vector<LayoutRow>& layout, std::vector<std::vector<PanelCell>>& rows, int column,
                   const Category& cat, const Sums& s, const std::map<QString, double>* vitamins, const Norms* norms) {
    const int N = ctx.r.roundDigits;
    const bool meal = ctx.r.scope == PanelScope::Meal;
    // Starts at row 0, unlike the period fill, because the only heading here also carries the
    // caption.
    for (size_t r = 0; r < layout.size(); ++r) {
        const QString& key = layout[r].key;
        PanelCell& cell = rows[r][column];
        if (key.isEmpty()) {
            cell = {QString::fromUtf8(kFactNorm), true};
        } else if (key == QLatin1String("stoim")) {
            if (!ctx.r.withCost) continue;
            // The day can be dereferenced because buildPlanPanel returns early without one. A meal
            // is costed by its group id, a day as a whole with id 0.
            const auto c = ctx.costs.cost(*ctx.r.day, cat.id, meal ? 3 : 2, meal ? ctx.r.groupId : 0);
            if (!c) continue;
            cell.text = round(c->cost, N) + QLatin1Char('(') + round(c->planned, N) + QLatin1Char(')');
            ctx.costComputed = true;
        } else if (key == QLatin1String("sumOutBlud")) {
            // The volume limits are looked up by category and meal, so they are added only when
            // the group id really is a meal id. In the other cases the mass is shown without
            // rounding.
            cell.text = meal && database::MenuTypeGroupsByMeal(ctx.menuStatus) ? round(s.mass, 3) + calc::DishVolumeLimits(ctx.db, cat.id, ctx.r.groupId)
                                                    : calc::numberText(s.mass);
        } else if (key.startsWith(QLatin1Char('$'))) {
            const QString v = key.mid(1);
            cell.text = round(vitamins && vitamins->count(v) ? vitamins->at(v) : 0, 4) + vitaminNormText(norms, v);
        } else {
            for (int n = 0; n < 4; ++n)
                if (key == QLatin1String(kNutrients[n].key) && s.nutrient[n])
                    cell.text = round(*s.nutrient[n], N) + bracketed(norms ? norms->nutrient[n] : std::nullopt);
        }
    }
}

std::vector<long long> daysOf(dao::Database& db, long long menuType) {
    std::vector<long long> days;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id FROM days WHERE id_type_menu = ?1 ORDER BY id"), {menuType}); !rs->eof(); rs->moveNext())
        days.push_back(rs->value(0).toLongLong());
    return days;
}

}  // namespace

PanelModel buildPlanPanel(dao::Database& db, const PanelRequest& r) {
    PanelModel m;
    // Each early return leaves the model in a different state: here it keeps its default show
    // value, while the returns after the captions are set leave it hidden.
    if (!r.day || !r.hasDishes) return m;
    m.dayCaption = db.scalar(QStringLiteral("SELECT dname FROM days WHERE id = ?1"), {*r.day}).toString();
    m.mealCaption = r.groupName;
    m.show = PanelModel::Show::Hidden;
    // Tests the chosen day even when the whole period is requested, so an empty day hides the
    // period table as well.
    if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM plan_menu WHERE id_day = ?1)"), {*r.day}).toInt() == 0) return m;
    const std::vector<Category> categories = categoriesOf(db, r.menuType);
    if (categories.empty()) return m;
    m.show = PanelModel::Show::Rows;

    // The first two columns are a blank one and the label; categories follow from index 2.
    // Captions, alignments and divisors grow together and must stay the same length.
    m.captions = QStringList{QString(), QStringLiteral("Показатель")};
    m.alignments = {0, 1};
    m.divisors = {0, 3};
    for (const Category& c : categories) {
        m.captions << c.shname;
        m.alignments << 2;
        m.divisors << 3;
    }
    const QStringList vitamins = shell::VitaminShortNames(false);
    const std::vector<LayoutRow> layout = layoutOf(r.scope, vitamins, currencyText(db), r.portionMassTitle);
    m.minWidths = minWidthsOf(r.scope, int(vitamins.size()));
    for (const LayoutRow& row : layout) {
        // Sized from the captions, so all categories must have been added before the rows are
        // made.
        std::vector<PanelCell> cells(m.captions.size());
        cells[1] = {row.label, row.bold};
        m.rows.push_back(std::move(cells));
    }

    const int menuStatus = calc::num(db.scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {r.menuType}));
    // Only the period fill needs the days, for its cost loop and its averages.
    const std::vector<long long> days = r.scope == PanelScope::Period ? daysOf(db, r.menuType) : std::vector<long long>{};
    const std::map<long long, Sums> sums = nutrientSums(db, r, menuStatus);
    // Without vitamins the layout has no rows for them, so the query is skipped.
    const auto vitaminTotals = vitamins.isEmpty() ? std::map<long long, std::map<QString, double>>{} : vitaminSums(db, r, menuStatus);
    const std::map<long long, Norms> norms = normsOf(db, r.menuType);
    CostCache costs(db, r.roundDigits);
    Context ctx{db, r, menuStatus, days, costs};
    for (size_t k = 0; k < categories.size(); ++k) {
        const Category& cat = categories[k];
        const auto s = sums.find(cat.id);
        if (s == sums.end()) continue;  // no dish of the scope has an output for it: the column stays empty
        const auto v = vitaminTotals.find(cat.id);
        const auto n = norms.find(cat.id);
        // A null pointer stands for a category without vitamin sums or norms; the fill functions
        // then show 0 for the vitamins and leave out the norms.
        const auto* vit = v == vitaminTotals.end() ? nullptr : &v->second;
        const Norms* norm = n == norms.end() ? nullptr : &n->second;
        // The offset of 2 skips the blank and label columns, so category k lands under its own
        // caption.
        if (r.scope == PanelScope::Period) fillPeriodColumn(ctx, layout, m.rows, int(k) + 2, cat, s->second, vit, norm);
        else fillDayColumn(ctx, layout, m.rows, int(k) + 2, cat, s->second, vit, norm);
    }
    m.costComputed = ctx.costComputed;
    return m;
}

}  // namespace planmenu
