/*
 * Reads everything first, then builds the rows: the covered share, the types of eaters, the meals
 * with norms and the calorie sums come from the database, and two functions that see only those
 * maps turn them into the upper and the lower list. Meals are matched by id between the norm map
 * and the sums. The upper list is led by the meals with norms, so a planned meal without one is
 * missing there; the lower list is led by what is planned, so such a meal shows up with an empty
 * norm.
 */
#include "planmenu/calorieanalysis.h"

#include "calc/common.h"
#include "platform/dao/dao.h"

#include <map>
#include <optional>
#include <tuple>

namespace planmenu {

namespace {

// Header rows are padded to this width, so it must match the three cells that dataRow writes.
constexpr int kColumns = 3;
// A line whose meal is gone sorts before every meal, as a missing key does.
constexpr long long kNoMeal = std::numeric_limits<long long>::min();

struct EaterType {
    long long id;
    QString shname;
};

struct Meal {
    QString name;
    QStringList norms;  // the different norm texts of the meal, none when it has no norm row
};

// Calories per type, per type and meal, per day and type, per day, type and meal.
struct Sums {
    // The sums stay unrounded here; rounding is left to share().
    std::map<long long, double> type;
    std::map<std::pair<long long, long long>, double> typeMeal;
    std::map<std::pair<long long, long long>, double> dayType;
    std::map<std::tuple<long long, long long, long long>, double> dayTypeMeal;
    // Filled from the plan lines that count, so a day without any such line gets no header in the
    // lower list.
    std::map<long long, QString> days;  // by id
    std::map<long long, Meal> meals;    // by id
};

// A missing value stays blank instead of turning into a 0.
QString valueText(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : calc::numberText(calc::num(v)); }

QString normText(const dao::Recordset& rs) {
    // A status other than 0 means a range: proz1 20 and proz2 25 give "20 - 25", while status 0
    // gives "20".
    if (calc::num(rs.value(QStringLiteral("status"))) != 0)
        return valueText(rs.value(QStringLiteral("proz1"))) + QStringLiteral(" - ") + valueText(rs.value(QStringLiteral("proz2")));
    return valueText(rs.value(QStringLiteral("proz1")));
}

// The share of the daily need that the menu type covers; 100 when it is missing or 0.
double coveredShare(dao::Database& db, long long menuTypeId) {
    const double s = calc::num(db.scalar(QStringLiteral("SELECT sumdolpotr FROM type_menu WHERE id = ?1"), {menuTypeId}));
    // A factor of 0 would turn every planned share into 0.
    return s == 0 ? 100 : s;
}

// The id in the sort order keeps types of equal name in a fixed sequence. As typeHeader compares
// names, such types then share one header.
std::vector<EaterType> eaterTypes(dao::Database& db, long long menuTypeId) {
    std::vector<EaterType> types;
    auto rs = db.openRecordset(QStringLiteral("SELECT id, shname FROM type_eating WHERE id_type_menu = ?1 AND status <> 0 "
                                              "ORDER BY shname, id"),
                               {menuTypeId});
    for (; !rs->eof(); rs->moveNext()) types.push_back({rs->value(0).toLongLong(), rs->value(1).toString()});
    return types;
}

// The meals with a norm row, by id, each with its different norm texts.
std::map<long long, Meal> normedMeals(dao::Database& db) {
    std::map<long long, Meal> meals;
    auto rs = db.openRecordset(QStringLiteral("SELECT e.id, e.ename, w.status, w.proz1, w.proz2 FROM rasps_call AS w "
                                              "JOIN eating AS e ON e.id = w.id_eating ORDER BY e.id, w.idrc"));
    for (; !rs->eof(); rs->moveNext()) {
        // A meal may have several norm rows; they are gathered in its one entry.
        Meal& meal = meals[rs->value(0).toLongLong()];
        meal.name = rs->value(1).toString();
        const QString norm = normText(*rs);
        // Each text kept here makes a row of its own in both lists, so a repeated norm would
        // double the rows. The texts stay in the order of idrc.
        if (!meal.norms.contains(norm)) meal.norms << norm;
    }
    return meals;
}

// One pass over the plan lines fills all the sums. A line counts once for each output of its card
// whose type of eaters belongs to this menu type and has a status other than 0. The meal is joined
// loosely, so a line without one still adds to the totals of its type and day.
Sums readSums(dao::Database& db, long long menuTypeId) {
    Sums s;
    auto rs = db.openRecordset(
        QStringLiteral("SELECT d.id, d.dname, e.id, e.ename, t.id, o.output1 * c.calories / 100 "
                       "FROM plan_menu AS pl JOIN days AS d ON d.id = pl.id_day "
                       "JOIN card_recipes AS c ON c.id = pl.id_card_recipes "
                       "JOIN output AS o ON o.id_card_recipe = c.id "
                       "JOIN type_eating AS t ON t.id = o.id_type_eating "
                       "LEFT JOIN eating AS e ON e.id = pl.id_eating "
                       "WHERE d.id_type_menu = ?1 AND t.id_type_menu = ?1 AND t.status <> 0"),
        {menuTypeId});
    for (; !rs->eof(); rs->moveNext()) {
        const long long day = rs->value(0).toLongLong();
        const long long meal = rs->value(2).isNull() ? kNoMeal : rs->value(2).toLongLong();
        const long long type = rs->value(4).toLongLong();
        const double kcal = calc::num(rs->value(5));
        s.days[day] = rs->value(1).toString();
        s.meals[meal].name = rs->value(3).toString();
        s.type[type] += kcal;
        // The parts of these keys are all plain numbers, so the compiler does not notice a swapped
        // order. The lookups in the row builders must name them in the same order as here.
        s.typeMeal[{type, meal}] += kcal;
        s.dayType[{day, type}] += kcal;
        s.dayTypeMeal[{day, type, meal}] += kcal;
    }
    return s;
}

double round1(double v) { return dao::roundHalfEven(v, 1); }

// The planned share of cal in total, scaled by the covered share; none when the total is 0.
std::optional<double> share(double cal, double total, double S) {
    // The total is tested after rounding, so 0.04 counts as 0 and gives no share. With cal 450.04,
    // a total of 2000.02 and S 80 the result is 450.0 / 2000.0 * 80 = 18.
    const double calf = round1(total);
    if (calf == 0) return std::nullopt;
    return dao::roundHalfEven(round1(cal) / calf * S, 1);
}

AnalysisRow dataRow(const QString& meal, std::optional<double> planned, const QString& norm) {
    AnalysisRow row;
    row.cells << OneLine(meal) << (planned ? calc::numberText(*planned) : QString()) << OneLine(norm);
    // Red marks a line without a share: nobody has the meal planned, or the total it is measured
    // against rounds to 0.
    if (!planned) row.colour = RowColour::Red;
    return row;
}

// Adds a type header where the type differs from the one before (an empty name never does).
void typeHeader(AnalysisRows& rows, QString& previous, const QString& shname) {
    if (shname.isEmpty() || shname == previous) return;
    previous = shname;
    rows.push_back(HeaderRow(RowKind::TypeHeader, shname, kColumns, RowColour::TypeHeader));
}

AnalysisRows upperRows(const std::map<long long, Meal>& normed, const std::vector<EaterType>& types, const Sums& s, double S) {
    AnalysisRows rows;
    QString previous;
    for (const auto& [mealId, meal] : normed) {
        // The name of the last header is carried across norms and meals. With types A and B both
        // planned for two meals of one norm each, the headers run A, B, A, B; with A alone there
        // is one.
        for (const QString& norm : meal.norms) {
            bool any = false;
            for (const EaterType& t : types) {
                const auto it = s.typeMeal.find({t.id, mealId});
                if (it == s.typeMeal.end()) continue;
                any = true;
                typeHeader(rows, previous, t.shname);
                // The at() cannot fail, because readSums adds to the type's total whenever it adds
                // to a type and meal.
                rows.push_back(dataRow(meal.name, share(it->second, s.type.at(t.id), S), norm));
            }
            // A meal with a norm that no listed type has planned keeps its line, so the gap is
            // visible.
            if (!any) rows.push_back(dataRow(meal.name, std::nullopt, norm));
        }
    }
    return rows;
}

AnalysisRows lowerRows(const std::map<long long, Meal>& normed, const std::vector<EaterType>& types, const Sums& s, double S) {
    AnalysisRows rows;
    QString previousType;
    for (const auto& [dayId, dname] : s.days) {
        rows.push_back(HeaderRow(RowKind::DayHeader, dname, kColumns, RowColour::Red));
        for (const EaterType& t : types) {
            const auto dayTotal = s.dayType.find({dayId, t.id});
            if (dayTotal == s.dayType.end()) continue;
            for (const auto& [mealId, meal] : s.meals) {
                const auto it = s.dayTypeMeal.find({dayId, t.id, mealId});
                if (it == s.dayTypeMeal.end()) continue;
                const auto normedMeal = normed.find(mealId);
                // The one empty text makes the loop below run once, so a meal without a norm still
                // gets its row.
                const QStringList norms = normedMeal == normed.end() ? QStringList{QString()} : normedMeal->second.norms;
                for (const QString& norm : norms) {
                    typeHeader(rows, previousType, t.shname);
                    // The share is measured against the type's total of this day, not of the whole
                    // cycle as in the upper list.
                    rows.push_back(dataRow(meal.name, share(it->second, dayTotal->second, S), norm));
                }
            }
        }
    }
    return rows;
}

}  // namespace

CalorieAnalysis CalorieDistributionAnalysis(dao::Database& db, long long menuTypeId) {
    const double S = coveredShare(db, menuTypeId);
    const std::vector<EaterType> types = eaterTypes(db, menuTypeId);
    const std::map<long long, Meal> normed = normedMeals(db);
    const Sums sums = readSums(db, menuTypeId);
    return {upperRows(normed, types, sums, S), lowerRows(normed, types, sums, S)};
}

}  // namespace planmenu
