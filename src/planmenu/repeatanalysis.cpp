/*
 * Finds dishes served again too soon and marks them for display. LoadCycleEndDays gives the days
 * at both ends of the cycle, and DishRepeatList collects each dish's serving days and tests them
 * against these ends. ServingDayRows applies the same two tests to the days of one dish, so both
 * lists agree. The tests expect the serving days in ascending id order.
 */
#include "planmenu/repeatanalysis.h"

#include "platform/dao/dao.h"

#include <array>
#include <set>

namespace planmenu {

namespace {

// Largest id difference that counts as near: ids 5 and 7 are near, 5 and 8 are not.
constexpr long long kNearDays = 2;

// The pairs at most two steps apart when the cycle restarts. For ids 1 to 10 they are 1 and 10, 1
// and 9, 2 and 10.
std::array<std::pair<long long, long long>, 3> crossPairs(const CycleEnds& e) {
    return {{{e.first, e.last}, {e.first, e.penultimate}, {e.second, e.last}}};
}

qsizetype pairCount(const std::vector<ServingDay>& days, long long a, long long b) {
    return std::count_if(days.begin(), days.end(), [&](const ServingDay& d) { return d.dayId == a || d.dayId == b; });
}

bool nearPrevious(const std::vector<ServingDay>& days, size_t i) { return i > 0 && days[i].dayId - days[i - 1].dayId <= kNearDays; }

// The day ids of the cross-cycle pairs served exactly twice.
std::set<long long> matchedCrossDays(const std::vector<ServingDay>& days, const CycleEnds& ends) {
    std::set<long long> matched;
    for (const auto& [a, b] : crossPairs(ends))
        if (pairCount(days, a, b) == 2) matched.insert({a, b});
    return matched;
}

void markRepeated(AnalysisRow& row) {
    row.colour = RowColour::Red;
    row.bold = true;
}

QString cardNumber(const QVariant& number, const QVariant& recipe) {
    const QString n = number.toString();
    const QString r = recipe.isNull() ? QString() : recipe.toString();
    return r.isEmpty() ? n : n + QLatin1Char('/') + r;
}

}  // namespace

CycleEnds LoadCycleEndDays(dao::Database& db, long long menuTypeId) {
    std::vector<long long> ids;
    auto rs = db.openRecordset(QStringLiteral("SELECT id FROM days WHERE id_type_menu = ?1 ORDER BY id"), {menuTypeId});
    for (; !rs->eof(); rs->moveNext()) ids.push_back(rs->value(0).toLongLong());
    CycleEnds e;
    if (ids.empty()) return e;
    e.first = ids.front();
    e.last = ids.back();
    if (ids.size() > 1) {
        e.second = ids[1];
        e.penultimate = ids[ids.size() - 2];
    }
    return e;
}

bool IsDishRepeated(const std::vector<ServingDay>& days, const CycleEnds& ends) {
    for (size_t i = 1; i < days.size(); ++i)
        if (nearPrevious(days, i)) return true;
    return !matchedCrossDays(days, ends).empty();
}

DishRepeats DishRepeatList(dao::Database& db, long long menuTypeId) {
    DishRepeats r;
    r.ends = LoadCycleEndDays(db, menuTypeId);
    auto rs = db.openRecordset(QStringLiteral("SELECT c.id, c.cname, c.number, c.numRec, d.id, d.dname "
                                              "FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day "
                                              "JOIN card_recipes AS c ON c.id = p.id_card_recipes "
                                              "WHERE d.id_type_menu = ?1 ORDER BY c.cname, c.id, d.id"),
                               {menuTypeId});
    for (; !rs->eof(); rs->moveNext()) {
        const long long card = rs->value(0).toLongLong();
        // The query keeps a card's lines together, so an empty list marks its first line and each
        // dish gets one row.
        auto& days = r.serving[card];
        if (days.empty()) {
            AnalysisRow row;
            row.id = card;
            row.cells << OneLine(cardNumber(rs->value(2), rs->value(3))) << OneLine(rs->value(1).toString()) << QString::number(card);
            r.dishes.push_back(row);
        }
        days.push_back({rs->value(4).toLongLong(), rs->value(5).toString()});
    }
    // Runs after the reading, since a dish can be judged only once all its days are known.
    for (AnalysisRow& row : r.dishes)
        if (IsDishRepeated(r.serving[row.id], r.ends)) markRepeated(row);
    return r;
}

AnalysisRows ServingDayRows(const std::vector<ServingDay>& days, const CycleEnds& ends) {
    const std::set<long long> crossDays = matchedCrossDays(days, ends);
    AnalysisRows rows;
    for (size_t i = 0; i < days.size(); ++i) {
        AnalysisRow row;
        row.id = days[i].dayId;
        row.cells << OneLine(days[i].dname);
        // Of two near days only the later is marked by the first test: for ids 3, 5 and 9 that is
        // 5.
        if (nearPrevious(days, i) || crossDays.count(days[i].dayId)) markRepeated(row);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace planmenu
