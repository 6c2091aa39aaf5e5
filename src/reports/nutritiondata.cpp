/*
 * Turns stock movements, day-menu eater counts and norm tables into the rows of the nutrition
 * reports. Expense and receipt queries both end in StockLine records, which hold a quantity in the
 * product's unit, grams and an unrounded sum; each report then groups them by product, type of
 * eaters and day. Eater counts come separately from the day menus and serve as the divisor of the
 * per-eater figures. Averages are taken from totals, not from the daily averages, and money is
 * rounded line by line before it is added. The helpers in the unnamed namespace pass data only
 * through arguments and results, so each report can be called alone.
 */
#include "reports/nutritiondata.h"

#include "calc/common.h"
#include "calc/composition.h"
#include "calc/costs.h"
#include "stock/balance.h"

#include <algorithm>
#include <set>

namespace reports {

namespace {

// ISO text sorts in date order, which is what lets the queries compare dates as strings.
QString isoDay(const QDate& d) { return d.toString(Qt::ISODate); }
// Dates are ISO text with or without a time of day: a date of day D sorts before the next day.
QVariantList rangeParams(const NutritionPeriod& p) { return {isoDay(p.from), isoDay(p.to.addDays(1))}; }

// Half-even rounding sends an exact tie to the even digit, so 2.5 to no digits gives 2. The
// caller's digit count must be the same for all steps of one report, or its totals stop matching
// its rows.
double money(double v, int digits) { return dao::roundHalfEven(v, digits); }
double grams2(double v) { return dao::roundHalfEven(v, 2); }
// A zero count gives 0 instead of a division by zero, so days without eaters can go through the
// same arithmetic as the others.
double perOne(double total, double count) { return count > 0 ? total / count : 0; }

// A quantity in a batch's unit, in its product's unit: through the units' grams when the two
// differ and both know their grams, else as it is.
double inProductUnit(double quantity, long long batchUnit, double batchKoef, long long productUnit, double productKoef) {
    // A missing koef arrives here as 0 because the query coalesces it, and then the quantity
    // passes unconverted.
    if (batchUnit == productUnit || batchKoef <= 0 || productKoef <= 0) return quantity;
    // With a batch koef of 1000 and a product koef of 1, a quantity of 2 becomes 2 * 1000 / 1 =
    // 2000.
    return quantity * batchKoef / productKoef;
}

// One line of stock moved: an executed expense line, or a received batch.
struct StockLine {
    QDate day;
    long long product = 0;
    long long type = 0;       // the type of eaters of an expense line, 0 when it has none
    long long document = 0;   // the expense document
    double quantity = 0;      // in the product's unit
    double grams = 0;         // none when the batch's unit has no grams
    double sum = 0;           // price times quantity, unrounded
};

// The order of these seven columns is a contract with stockLineOf, which reads them by offset from
// 0 to 6. The %1 is the quantity expression, which each query fills in before the text goes into
// its own SQL.
constexpr const char* kLineColumns =
    "s.id_product, %1, s.cost, s.id_ed_izmer, coalesce(bu.koef, 0), p.id_ed_izmer, coalesce(pu.koef, 0)";
// Expects the query to have named the storage table s. The unit joins are left joins so that a
// batch or product without a unit still yields a line; an inner join would drop it from the
// totals.
constexpr const char* kLineJoins =
    "JOIN products AS p ON p.id = s.id_product LEFT JOIN ed_izmer AS bu ON bu.id = s.id_ed_izmer "
    "LEFT JOIN ed_izmer AS pu ON pu.id = p.id_ed_izmer";

// Reads the common columns from position first on: product, quantity, price, units.
StockLine stockLineOf(const dao::Recordset& rs, int first) {
    StockLine l;
    l.product = rs.value(first).toLongLong();
    const double quantity = calc::num(rs.value(first + 1));
    const double batchKoef = calc::num(rs.value(first + 4));
    l.quantity = inProductUnit(quantity, rs.value(first + 3).toLongLong(), batchKoef, rs.value(first + 5).toLongLong(),
                               calc::num(rs.value(first + 6)));
    // Grams come from the original quantity and the batch's koef, not from l.quantity, which may
    // already be in another unit.
    l.grams = quantity * batchKoef;
    // The cost is multiplied by the quantity before conversion. For 2 units at 50 with koefs 1000
    // and 1, the line holds quantity 2000, grams 2000 and sum 100; using the converted quantity
    // would give 100000.
    l.sum = quantity * calc::num(rs.value(first + 2));
    return l;
}

// Reads one StockLine per expense row of the documents with status -1. A row without a type of
// eaters gets type 0, which the reports by type leave out but the cumulative statement still
// counts.
std::vector<StockLine> expenseLines(dao::Database& db, const NutritionPeriod& period) {
    QVariantList params = rangeParams(period);
    // The inner arg fills the quantity column first, then the outer call puts both fragments in at
    // once. The ?1 and ?2 markers are bound from rangeParams, so the upper bound is exclusive.
    QString sql = QStringLiteral("SELECT d.ddate, coalesce(e.id_type_eating, 0), d.id, %1 FROM expence_docum AS d "
                                 "JOIN expense AS e ON e.id_expence_docum = d.id JOIN storage AS s ON s.id = e.id_storage %2 "
                                 "WHERE d.status = -1 AND d.ddate >= ?1 AND d.ddate < ?2")
                      .arg(QString::fromLatin1(kLineColumns).arg(QStringLiteral("e.quantity")), QLatin1String(kLineJoins));
    // The store filter takes the third parameter, so it has to be appended after the two range
    // bounds. Store 0 adds neither the condition nor the parameter.
    if (period.storeId != 0) {
        params << period.storeId;
        sql += QStringLiteral(" AND s.IDSS = ?3");
    }
    std::vector<StockLine> lines;
    for (auto rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext()) {
        // The common columns start at 3, after the date, the type and the document id.
        StockLine l = stockLineOf(*rs, 3);
        l.day = dao::toDate(rs->value(0));
        l.type = rs->value(1).toLongLong();
        l.document = rs->value(2).toLongLong();
        lines.push_back(l);
    }
    return lines;
}

// The batches the balance rule counts as received within the period.
std::vector<StockLine> receivedLines(dao::Database& db, const NutritionPeriod& period) {
    // The balance query carries the end of the period and the store; only the start of the period
    // is added here, as a condition on the batch's rdate1.
    stock::BalanceQuery query;
    query.date = period.to;
    query.storeId = period.storeId;
    QVariantList params = stock::balanceParams(query);
    // Must come right after the balance parameters, since its marker is numbered
    // stock::kFirstFreeParam.
    params << isoDay(period.from);
    // Two arg calls are needed: the first replaces %1 to %3 together, the second puts the
    // parameter number into the remaining %4. Text inserted by the first call must not contain
    // such markers itself, or the second would replace them.
    const QString sql = QStringLiteral("SELECT b.rdate1, %1 FROM (%2) AS b JOIN storage AS s ON s.id = b.id %3 "
                                       "WHERE b.rdate1 >= ?%4")
                            .arg(QString::fromLatin1(kLineColumns).arg(QStringLiteral("b.quantity")),
                                 stock::countedBatchesSql(query), QLatin1String(kLineJoins))
                            .arg(stock::kFirstFreeParam);
    std::vector<StockLine> lines;
    for (auto rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext()) {
        // Type and document keep their 0 here, as a received batch has neither.
        StockLine l = stockLineOf(*rs, 1);
        l.day = dao::toDate(rs->value(0));
        lines.push_back(l);
    }
    return lines;
}

struct ProductName {
    QString name, unit, code;
    int decimals = 3;
};

// Looks up the display data of the given products in one query. The ids travel as a single JSON
// parameter, so the SQL text stays the same for any number of them; an id without a product row is
// absent from the result.
std::map<long long, ProductName> productNames(dao::Database& db, const calc::IdSet& ids) {
    std::map<long long, ProductName> names;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT p.id, p.pname, u.ename, p.schif, p.rule_okr FROM products AS p "
                                                   "LEFT JOIN ed_izmer AS u ON u.id = p.id_ed_izmer "
                                                   "WHERE p.id IN (SELECT value FROM json_each(?1))"),
                                    {calc::idList(ids)});
         !rs->eof(); rs->moveNext())
        names[rs->value(0).toLongLong()] = {rs->value(1).toString(), rs->value(2).toString(), rs->value(3).toString(),
                                            calc::roundingDecimals(rs->value(4))};
    return names;
}

// ---- Eaters ----

// The eaters of each type on each day: per day menu the largest count of the type on any of its
// dishes, summed over the day's menus.
using DayCounts = std::map<QDate, double>;
using EaterCounts = std::map<long long, DayCounts>;  // by type

struct MenuEaters {
    long long dayMenu = 0;
    QDate day;
    long long type = 0;
    double eaters = 0;
    QString planDays;  // the stored "menu type*plan day" list
};

// Gives one row per day menu and type. Where a type has 20 eaters on one dish and 22 on another,
// the row says 22, because the same people eat several dishes and a sum would count them twice.
std::vector<MenuEaters> menuEaters(dao::Database& db, const NutritionPeriod& period) {
    std::vector<MenuEaters> rows;
    for (auto rs = db.openRecordset(
             QStringLiteral("SELECT dm.id, dm.ddate, q.id_type_eating, max(q.quantity), dm.idd_tm FROM day_menu AS dm "
                            "JOIN day_menu_point AS d ON d.id_day_menu = dm.id "
                            "JOIN quantity_eating AS q ON q.id_day_menu_point = d.id "
                            "WHERE dm.ddate >= ?1 AND dm.ddate < ?2 GROUP BY dm.id, q.id_type_eating "
                            "HAVING max(q.quantity) > 0 ORDER BY dm.id"),
             rangeParams(period));
         !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(0).toLongLong(), dao::toDate(rs->value(1)), rs->value(2).toLongLong(),
                        std::round(calc::num(rs->value(3))), rs->value(4).toString()});
    return rows;
}

EaterCounts eaterCounts(const std::vector<MenuEaters>& rows) {
    EaterCounts counts;
    // Different menus of one day add up: 22 eaters in one and 10 in another make 32 for the type.
    for (const MenuEaters& r : rows) counts[r.type][r.day] += r.eaters;
    return counts;
}

struct TypeInfo {
    QString name;
    // With 0, PlanCosts::portion takes plan days of every menu type.
    long long menuType = 0;
};

std::map<long long, TypeInfo> eaterTypes(dao::Database& db) {
    std::map<long long, TypeInfo> types;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, ename, shname, id_type_menu FROM type_eating"));
         !rs->eof(); rs->moveNext()) {
        // A blank ename, including one of spaces alone, falls back to shname.
        const QString full = rs->value(1).toString();
        types[rs->value(0).toLongLong()] = {full.trimmed().isEmpty() ? rs->value(2).toString() : full,
                                            rs->value(3).toLongLong()};
    }
    return types;
}

EaterType typeOf(const std::map<long long, TypeInfo>& types, long long id) {
    // An id missing from type_eating still gets a block in the report, with its id and an empty
    // name.
    const auto it = types.find(id);
    return {id, it == types.end() ? QString() : it->second.name};
}

// Sums the counts from one date to another, both included, relying on the map being ordered by
// date. Days without an entry add nothing.
double countIn(const DayCounts& counts, const QDate& from, const QDate& to) {
    double sum = 0;
    for (auto it = counts.lower_bound(from); it != counts.end() && it->first <= to; ++it) sum += it->second;
    return sum;
}

// The executed expense of each type on each day: its lines' sums, each rounded to money as its
// document adds it.
std::map<long long, DayCounts> expenseByTypeAndDay(const std::vector<StockLine>& lines, int roundDigits) {
    // Rounding each line first can change the total: two lines of 10.004 give 10.00 + 10.00 =
    // 20.00 at two digits, while rounding their sum would give 20.01. Lines without a type are
    // skipped.
    std::map<long long, DayCounts> sums;
    for (const StockLine& l : lines)
        if (l.type != 0) sums[l.type][l.day] += money(l.sum, roundDigits);
    return sums;
}

// ---- The planned cost of a day ----

std::vector<std::pair<long long, long long>> planDaysOf(const QString& stored) {
    std::vector<std::pair<long long, long long>> days;  // (menu type, plan day)
    for (const QString& entry : stored.split(QLatin1Char('/'))) {
        // Entries without a star, and below those whose parts are not whole numbers, are passed
        // over without an error; an empty string therefore gives no plan days and a planned cost
        // of 0.
        if (!entry.contains(QLatin1Char('*'))) continue;
        bool typeOk = false, dayOk = false;
        const long long menuType = entry.section(QLatin1Char('*'), 0, 0).trimmed().toLongLong(&typeOk);
        const long long day = entry.section(QLatin1Char('*'), 1, 1).trimmed().toLongLong(&dayOk);
        if (typeOk && dayOk) days.emplace_back(menuType, day);
    }
    return days;
}

// Prices plan days for CostDeviation and remembers each result, so that several day menus filled
// from the same plan day on the same date run the costly calculation once. One instance should
// live through the whole report, or the memory is of no use.
class PlanCosts {
public:
    PlanCosts(dao::Database& db, int digits) : db_(db), digits_(digits) {}
    // One portion for the type of the plan days its day menu names, at the day's prices.
    double portion(const MenuEaters& m, long long typeMenu) {
        // The costs of all matching plan days are added, so a day menu filled from two of them has
        // a portion worth both together.
        double cost = 0;
        for (const auto& [menuType, planDay] : planDaysOf(m.planDays)) {
            if (typeMenu != 0 && menuType != typeMenu) continue;
            // The date belongs in the key because prices differ from day to day. The menu type is
            // not in it, since it only filters entries and is not passed to the calculation.
            const auto key = std::make_tuple(planDay, m.type, m.day);
            auto it = known_.find(key);
            if (it == known_.end())
                it = known_.emplace(key, calc::MenuCostByPlan(db_, planDay, m.type, 2, 0, digits_, m.day).cost).first;
            cost += it->second;
        }
        return cost;
    }

private:
    // Held by reference, so the database must outlive this object.
    dao::Database& db_;
    int digits_;
    std::map<std::tuple<long long, long long, QDate>, double> known_;
};

// ---- Norm groups and netto ----

struct NormGroup {
    QString name;
    std::optional<double> norm;  // the norm of the group's first row that has one
    std::set<long long> products;
};

// The product groups of each type's norms, by group name.
std::map<long long, std::vector<NormGroup>> normGroups(dao::Database& db) {
    std::map<long long, std::vector<NormGroup>> groups;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id_type_eating, gname, norm, id_product FROM norms "
                                                   "WHERE gname IS NOT NULL AND trim(gname) <> '' ORDER BY id"));
         !rs->eof(); rs->moveNext()) {
        std::vector<NormGroup>& list = groups[rs->value(0).toLongLong()];
        const QString name = rs->value(1).toString();
        // Names differing only in letter case fall into one group, under the first spelling met.
        auto it = std::find_if(list.begin(), list.end(), [&](const NormGroup& g) { return g.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == list.end()) it = list.insert(list.end(), NormGroup{name, std::nullopt, {}});
        // Later rows cannot replace a norm once set, and a stored 0 counts as set; only null lets
        // the search go on.
        if (!it->norm && !rs->value(2).isNull()) it->norm = calc::num(rs->value(2));
        if (!rs->value(3).isNull()) it->products.insert(rs->value(3).toLongLong());
    }
    for (auto& [type, list] : groups)
        std::stable_sort(list.begin(), list.end(), [](const NormGroup& a, const NormGroup& b) { return dao::compareRu(a.name, b.name) < 0; });
    return groups;
}

// The share of brutto that remains netto, per expense document, type and product: the lines of
// the menu-requirement posted into the document, each weighed by its grams and taking its card's
// netto ÷ brutto for the product (1 where the card has no such row or no brutto).
using NettoKey = std::tuple<long long, long long, long long>;

// Computes one weighted share per key. If 100 of a product goes through a card with netto ÷ brutto
// of 0.8 and 50 has no matching card row, the share is (80 + 50) / 150, about 0.867.
std::map<NettoKey, double> nettoShares(dao::Database& db, const NutritionPeriod& period) {
    std::map<NettoKey, double> shares;
    for (auto rs = db.openRecordset(
             QStringLiteral("SELECT m.id_ex, mp.id_type_eating, mp.id_product, "
                            "sum(mp.kol * coalesce((SELECT r.netto / r.brutto FROM recipes AS r WHERE r.id_card_recipes = "
                            "mp.id_card AND r.id_product = mp.id_product AND r.brutto > 0 ORDER BY r.id LIMIT 1), 1)), "
                            "sum(mp.kol) FROM MENUTR AS m JOIN MENUTR_POINT AS mp ON mp.IDM = m.IDM "
                            "JOIN expence_docum AS d ON d.id = m.id_ex "
                            "WHERE d.status = -1 AND d.ddate >= ?1 AND d.ddate < ?2 "
                            "GROUP BY m.id_ex, mp.id_type_eating, mp.id_product"),
             rangeParams(period));
         !rs->eof(); rs->moveNext()) {
        // Groups with no positive amount get no entry, which avoids dividing by zero; countedGrams
        // then leaves their grams unreduced.
        const double kol = calc::num(rs->value(4));
        if (kol > 0)
            shares[{rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toLongLong()}] =
                calc::num(rs->value(3)) / kol;
    }
    return shares;
}

// The grams of each expense line as the report counts them: brutto, or netto by its share.
std::vector<double> countedGrams(dao::Database& db, const NutritionPeriod& period, const std::vector<StockLine>& lines,
                                 bool brutto) {
    // The result runs parallel to lines: grams[i] belongs to lines[i]. Callers must not sort or
    // filter the lines between this call and their loops.
    std::vector<double> grams;
    grams.reserve(lines.size());
    // For brutto the map stays empty, so each lookup below misses and the grams pass unchanged,
    // without running the query.
    const std::map<NettoKey, double> shares = brutto ? std::map<NettoKey, double>{} : nettoShares(db, period);
    for (const StockLine& l : lines) {
        // The key's order of document, type and product has to match nettoShares. All three are
        // the same integer type, so the compiler would not notice a swap.
        const auto it = shares.find({l.document, l.type, l.product});
        grams.push_back(it == shares.end() ? l.grams : l.grams * it->second);
    }
    return grams;
}

// Gives the signed distance from the norm in per cent: 90 given against a norm of 100 is -10.
// Without a positive norm there is no base to divide by, so the result is empty.
std::optional<double> deviationPercent(double given, std::optional<double> norm) {
    if (!norm || *norm <= 0) return std::nullopt;
    return grams2((given - *norm) / *norm * 100);
}

}  // namespace

std::vector<QDate> NutritionPeriod::days() const {
    std::vector<QDate> list;
    // An invalid start date, or one later than the end, gives an empty list.
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1)) list.push_back(d);
    return list;
}

// Each entry is the sum so far: daily quantities 2, 0, 3 become 2, 2, 5.
std::vector<double> CumulativeRow::running() const {
    std::vector<double> out;
    double sum = 0;
    for (double q : perDay) out.push_back(sum += q);
    return out;
}

// Adds up lines in a map keyed by product, then fills in names and prices and sorts the finished
// rows.
CumulativeStatement Cumulative(dao::Database& db, const NutritionPeriod& period, Flow flow, int roundDigits) {
    CumulativeStatement st;
    st.days = period.days();
    const std::vector<StockLine> lines = flow == Flow::Expense ? expenseLines(db, period) : receivedLines(db, period);
    std::map<long long, CumulativeRow> rows;
    for (const StockLine& l : lines) {
        // The first day of the period has index 0. The check below keeps a line dated outside the
        // period from writing past the end of perDay.
        const qint64 index = period.from.daysTo(l.day);
        if (index < 0 || index >= qint64(st.days.size())) continue;
        CumulativeRow& row = rows[l.product];
        // Sizes the row with zeros at the product's first line and changes nothing at later ones.
        row.perDay.resize(st.days.size());
        row.perDay[size_t(index)] += l.quantity;
        row.total += l.quantity;
        row.sum += money(l.sum, roundDigits);  // as the line's document adds it
    }
    calc::IdSet ids;
    for (const auto& [id, row] : rows) ids.insert(id);
    const auto names = productNames(db, ids);
    for (auto& [id, row] : rows) {
        row.productId = id;
        if (const auto it = names.find(id); it != names.end()) {
            row.name = it->second.name;
            row.unit = it->second.unit;
            row.code = it->second.code;
            row.decimals = it->second.decimals;
        }
        row.sum = money(row.sum, roundDigits);
        // The price is an average per product unit, taken from the rounded sum: 100 over a
        // quantity of 2000 gives 0.05. A total of 0 gives price 0 instead of a division by zero.
        row.price = row.total != 0 ? money(row.sum / row.total, roundDigits) : 0;
        st.sum += row.sum;
        // The row is moved from here, so anything needed from it must be read before this line.
        st.rows.push_back(std::move(row));
    }
    st.sum = money(st.sum, roundDigits);
    // Rows arrive in order of product id, and the stable sort keeps that order among equal names.
    std::stable_sort(st.rows.begin(), st.rows.end(),
                     [](const CumulativeRow& a, const CumulativeRow& b) { return dao::compareRu(a.name, b.name) < 0; });
    return st;
}

// Sets the eaters of each type beside its executed expense, day by day, then totals them per type
// and for the whole report.
ChildDaysReport ChildDays(dao::Database& db, const NutritionPeriod& period, int roundDigits) {
    const EaterCounts eaters = eaterCounts(menuEaters(db, period));
    const auto costs = expenseByTypeAndDay(expenseLines(db, period), roundDigits);
    const auto types = eaterTypes(db);
    // Types come from both sources, so one with expense but no eaters, or the reverse, still gets
    // a block.
    std::set<long long> typeIds;
    for (const auto& [type, days] : eaters) typeIds.insert(type);
    for (const auto& [type, days] : costs) typeIds.insert(type);
    ChildDaysReport report;
    for (long long type : typeIds) {
        ChildDayBlock block;
        block.type = typeOf(types, type);
        // When the type is absent, an empty map stands in for it. The conditional yields a
        // temporary, which the const reference keeps alive until the end of this pass.
        const DayCounts& counts = eaters.count(type) ? eaters.at(type) : DayCounts{};
        const DayCounts& cost = costs.count(type) ? costs.at(type) : DayCounts{};
        // Days are united in the same way. A day with expense but no eaters shows its cost with 0
        // per eater, and the cost still enters the totals.
        std::set<QDate> days;
        for (const auto& [d, n] : counts) days.insert(d);
        for (const auto& [d, c] : cost) days.insert(d);
        for (const QDate& d : days) {
            ChildDay day;
            day.day = d;
            day.eaters = counts.count(d) ? counts.at(d) : 0;
            day.cost = money(cost.count(d) ? cost.at(d) : 0, roundDigits);
            day.perEater = money(perOne(day.cost, day.eaters), roundDigits);
            block.childDays += day.eaters;
            block.cost += day.cost;
            block.days.push_back(day);
        }
        block.cost = money(block.cost, roundDigits);
        // Total over total, not a mean of the daily figures: 100 for 10 eaters and 100 for 40 give
        // 200 / 50 = 4, whereas the mean of 10 and 2.5 would be 6.25.
        block.perChildDay = money(perOne(block.cost, block.childDays), roundDigits);
        report.childDays += block.childDays;
        report.cost += block.cost;
        report.types.push_back(std::move(block));
    }
    report.cost = money(report.cost, roundDigits);
    report.perChildDay = money(perOne(report.cost, report.childDays), roundDigits);
    return report;
}

// Compares actual and planned cost per eater. Day menus decide which types and days appear, so
// expense on a day without a menu count for the type enters neither the days nor the average.
std::vector<CostBlock> CostDeviation(dao::Database& db, const NutritionPeriod& period, int roundDigits) {
    const std::vector<MenuEaters> menus = menuEaters(db, period);
    const auto costs = expenseByTypeAndDay(expenseLines(db, period), roundDigits);
    const auto types = eaterTypes(db);
    PlanCosts plan(db, roundDigits);
    // Eaters and eater-weighted planned cost per type and day.
    std::map<long long, std::map<QDate, std::pair<double, double>>> days;
    for (const MenuEaters& m : menus) {
        const auto type = types.find(m.type);
        // The first access creates the pair as zeros, and the references let several menus of one
        // day add to it.
        auto& [eaters, planned] = days[m.type][m.day];
        eaters += m.eaters;
        // Weighting by eaters lets menus of different price share a day: 20 eaters at 50 and 10 at
        // 80 make 1800, which is 60 per eater.
        planned += m.eaters * plan.portion(m, type == types.end() ? 0 : type->second.menuType);
    }
    // Shared by the days and the average so that both follow the same rounding. The deviation is
    // taken from the rounded figures, so it agrees with the printed ones: 55 against 60 gives -5
    // and -8.33 per cent.
    auto fill = [roundDigits](CostDay& d, double cost, double eaters, double planned) {
        d.eaters = eaters;
        d.actual = money(perOne(cost, eaters), roundDigits);
        d.planned = money(perOne(planned, eaters), roundDigits);
        d.deviation = money(d.actual - d.planned, roundDigits);
        // Without a planned cost the percentage stays empty, as there is nothing to divide by.
        if (d.planned != 0) d.percent = grams2(d.deviation / d.planned * 100);
    };
    std::vector<CostBlock> blocks;
    for (const auto& [type, byDay] : days) {
        CostBlock block;
        block.type = typeOf(types, type);
        const DayCounts& cost = costs.count(type) ? costs.at(type) : DayCounts{};
        double allCost = 0, allEaters = 0, allPlanned = 0;
        for (const auto& [day, counts] : byDay) {
            const double dayCost = money(cost.count(day) ? cost.at(day) : 0, roundDigits);
            CostDay d;
            d.day = day;
            fill(d, dayCost, counts.first, counts.second);
            block.days.push_back(d);
            allCost += dayCost;
            allEaters += counts.first;
            allPlanned += counts.second;
        }
        // The average is worked out from the period's totals, so days with more eaters weigh more.
        fill(block.average, allCost, allEaters, allPlanned);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// A period from the 5th to the 25th of a month gives 5–10, 11–20 and 21–25. The parts are in
// order, do not overlap and cover each day once.
std::vector<PeriodPart> TenDayParts(const NutritionPeriod& period) {
    std::vector<PeriodPart> parts;
    for (QDate d = period.from; d.isValid() && d <= period.to;) {
        const int day = d.day();
        const QDate end = day <= 10 ? QDate(d.year(), d.month(), 10)
                          : day <= 20 ? QDate(d.year(), d.month(), 20)
                                      : QDate(d.year(), d.month(), d.daysInMonth());
        parts.push_back({d, std::min(end, period.to)});
        // Steps on from the uncut end, so each part after the first starts on the 1st, 11th or
        // 21st, across month ends too.
        d = end.addDays(1);
    }
    return parts;
}

// For each type with eaters, divides the grams issued from each norm group by the child-days, per
// ten-day part and over the whole period.
RationReport RationControl(dao::Database& db, const NutritionPeriod& period, bool brutto) {
    RationReport report;
    report.parts = TenDayParts(period);
    const EaterCounts eaters = eaterCounts(menuEaters(db, period));
    const std::vector<StockLine> lines = expenseLines(db, period);
    const std::vector<double> grams = countedGrams(db, period, lines, brutto);
    const auto groups = normGroups(db);
    const auto types = eaterTypes(db);
    for (const auto& [type, counts] : eaters) {
        const auto own = groups.find(type);
        // A type without named norm groups has nothing to be compared with and gets no block.
        if (own == groups.end()) continue;
        RationBlock block;
        block.type = typeOf(types, type);
        for (const PeriodPart& p : report.parts) block.childDaysPerPart.push_back(countIn(counts, p.from, p.to));
        block.childDays = countIn(counts, period.from, period.to);
        for (const NormGroup& g : own->second) {
            std::vector<double> issued(report.parts.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                // A product listed in two groups of the type counts in full in both, so the
                // groups' grams need not add up to the total issued.
                if (lines[i].type != type || !g.products.count(lines[i].product)) continue;
                for (size_t p = 0; p < report.parts.size(); ++p)
                    if (lines[i].day >= report.parts[p].from && lines[i].day <= report.parts[p].to) issued[p] += grams[i];
            }
            RationGroup row;
            row.name = g.name;
            // The printed norm is 0 when the group has none, while the deviations use the optional
            // itself and so stay empty.
            row.norm = g.norm.value_or(0);
            double all = 0;
            for (size_t p = 0; p < issued.size(); ++p) {
                row.perPart.push_back(grams2(perOne(issued[p], block.childDaysPerPart[p])));
                // A part without child-days has 0 grams per eater, which would read as -100 per
                // cent; the empty value prevents that.
                row.perPartDeviation.push_back(block.childDaysPerPart[p] > 0 ? deviationPercent(row.perPart.back(), g.norm)
                                                                             : std::nullopt);
                all += issued[p];
            }
            // Uses unrounded grams of all parts: 1000 g for 10 child-days and 3000 g for 20 give
            // 4000 / 30 = 133.33, not the mean of 100 and 150.
            row.given = grams2(perOne(all, block.childDays));
            row.deviation = deviationPercent(row.given, g.norm);
            block.groups.push_back(std::move(row));
        }
        report.types.push_back(std::move(block));
    }
    return report;
}

ChemistryReport Chemistry(dao::Database& db, const NutritionPeriod& period, bool brutto) {
    ChemistryReport report;
    // These four positions are fixed: the sums, the norm columns and the vitamins, which start at
    // index 4, all depend on them. Adding a nutrient here means shifting each of those places.
    report.nutrients = {{QStringLiteral("Белки, г"), {}},
                        {QStringLiteral("Жиры, г"), {}},
                        {QStringLiteral("Углеводы, г"), {}},
                        {QStringLiteral("Энергетическая ценность, ккал"), {}}};
    const std::vector<calc::CompositionVitamin> vitamins = calc::CompositionVitamins(db);
    for (const calc::CompositionVitamin& v : vitamins) report.nutrients.push_back({v.shname, v.id});
    const size_t n = report.nutrients.size();

    const EaterCounts eaters = eaterCounts(menuEaters(db, period));
    const std::vector<StockLine> lines = expenseLines(db, period);
    const std::vector<double> grams = countedGrams(db, period, lines, brutto);
    calc::IdSet products;
    for (const StockLine& l : lines) products.insert(l.product);
    const auto composition = calc::ProductCompositions(db, products);
    // What the lines bring per type and day, in the order of the nutrients.
    std::map<long long, std::map<QDate, std::vector<double>>> brought;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto c = composition.find(lines[i].product);
        // Lines without a type of eaters or without a known composition add nothing to the
        // nutrients.
        if (lines[i].type == 0 || c == composition.end()) continue;
        std::vector<double>& v = brought[lines[i].type][lines[i].day];
        v.resize(n);
        const calc::ProductComposition& pc = c->second;
        const double g = grams[i];
        v[0] += pc.part(pc.protein, g);
        v[1] += pc.part(pc.fat, g);
        v[2] += pc.part(pc.carbohyd, g);
        v[3] += pc.part(pc.calories, g);
        for (size_t k = 0; k < vitamins.size(); ++k)
            if (const auto q = pc.vitamins.find(vitamins[k].id); q != pc.vitamins.end()) v[4 + k] += pc.part(q->second, g);
    }
    const auto types = eaterTypes(db);
    // The IDF is kept beside the norms because the vitamin norms refer to that row, not to the
    // type.
    std::map<long long, std::pair<std::vector<std::optional<double>>, long long>> norms;  // by type, with its FNORMS row
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id_type_eating, nprotein, nfat, ncarbohyd, ncalories, IDF FROM FNORMS ORDER BY IDF"));
         !rs->eof(); rs->moveNext()) {
        const long long type = rs->value(0).toLongLong();
        // Rows come in IDF order, so the lowest IDF wins when a type has several.
        if (norms.count(type)) continue;
        std::vector<std::optional<double>> v(n);
        // Column 0 is the type, hence the shift by one.
        for (int k = 0; k < 4; ++k) v[size_t(k)] = calc::optNum(rs->value(k + 1));
        norms[type] = {v, rs->value(5).toLongLong()};
    }
    // Read in descending order so that, where a vitamin is repeated, the row with the lowest idfv
    // is written last and stays.
    for (auto rs = db.openRecordset(QStringLiteral("SELECT idf, id_vitamin, kol FROM FNORMS_VIT ORDER BY idfv DESC")); !rs->eof();
         rs->moveNext())
        for (auto& [type, row] : norms)
            if (row.second == rs->value(0).toLongLong())
                for (size_t k = 0; k < vitamins.size(); ++k)
                    if (vitamins[k].id == rs->value(1).toLongLong()) row.first[4 + k] = calc::optNum(rs->value(2));

    auto perEater = [n](const std::vector<double>& sums, double count) {
        std::vector<double> v(n);
        for (size_t k = 0; k < n && k < sums.size(); ++k) v[k] = grams2(perOne(sums[k], count));
        return v;
    };
    for (const auto& [type, counts] : eaters) {
        ChemistryBlock block;
        block.type = typeOf(types, type);
        // Creates an empty entry when nothing was issued to the type; its days then show zeros.
        const auto& byDay = brought[type];
        std::vector<double> all(n);
        for (const auto& [day, count] : counts) {
            const auto it = byDay.find(day);
            // A day with eaters but no issued products counts as zeros, so its eaters still lower
            // the period's average.
            const std::vector<double> sums = it == byDay.end() ? std::vector<double>(n) : it->second;
            block.days.push_back({day, count, perEater(sums, count)});
            for (size_t k = 0; k < n && k < sums.size(); ++k) all[k] += sums[k];
            block.average.eaters += count;
        }
        // Divides the unrounded sums of the period by all its child-days, so rounding of the daily
        // values does not build up.
        block.average.values = perEater(all, block.average.eaters);
        const auto norm = norms.find(type);
        block.norms = norm == norms.end() ? std::vector<std::optional<double>>(n) : norm->second.first;
        // An average of 45 against a norm of 50 is a share of 90. Without a positive norm the
        // share is empty, not 0.
        for (size_t k = 0; k < n; ++k)
            block.share.push_back(block.norms[k] && *block.norms[k] > 0
                                      ? std::optional<double>(grams2(block.average.values[k] / *block.norms[k] * 100))
                                      : std::nullopt);
        report.types.push_back(std::move(block));
    }
    return report;
}

}  // namespace reports
