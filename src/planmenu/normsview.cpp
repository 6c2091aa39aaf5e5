/*
 * Builds the display rows of the norm lists. Whole-cycle rows and per-day rows are both brought to
 * one row shape, thinned to what a group should show, and then walked once to insert headers and
 * group totals. The day lists take names, groups and norms from the whole-cycle rows and only the
 * grams from the planned products, so a product missing from the whole-cycle rows does not appear
 * in them. The walk detects a new day, type or group by comparing neighbours, so rows must arrive
 * already ordered.
 */
#include "planmenu/normsview.h"

#include "calc/common.h"
#include "platform/dao/dao.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace planmenu {

namespace {

constexpr int kColumns = 5;

AnalysisRow headerRow(RowKind kind, const QString& name, RowColour colour = RowColour::Plain) {
    AnalysisRow row;
    row.kind = kind;
    row.cells = {OneLine(name), QString(), QString(), QStringLiteral(" "), QStringLiteral(" ")};
    row.bold = true;
    row.colour = colour;
    return row;
}

AnalysisRow productRow(const ComplianceRow& r) {
    AnalysisRow row;
    // Dereferences the product name, so the caller has to skip rows without one first, as
    // ComplianceList does.
    row.cells = {OneLine(*r.pp), calc::numberText(r.plan), QString(), QStringLiteral(" "), QStringLiteral(" ")};
    return row;
}

// A group's row: its total against its norm; red when the plan is below 95 % or above 105 %.
AnalysisRow groupRow(const QString& gname, double total, double norm) {
    // The percentage is rounded before it is tested: 105.004 becomes 105 and stays plain, while
    // 105.006 becomes 105.01 and turns red. A zero norm avoids the division and gives 0, which
    // falls under the 95 limit.
    const double percent = norm != 0 ? dao::roundHalfEven(total / norm * 100, 2) : 0;
    AnalysisRow row;
    row.kind = RowKind::GroupHeader;
    row.cells = {OneLine(gname), calc::numberText(total), calc::numberText(norm), calc::numberText(dao::roundHalfEven(total - norm, 2)),
                 norm != 0 ? calc::numberText(percent) : QStringLiteral("0")};
    row.bold = true;
    row.colour = percent > 105 || percent < 95 ? RowColour::Red : RowColour::Plain;
    return row;
}

using DaySums = std::map<std::tuple<long long, long long, long long>, double>;  // by day, type and product

// The rows of one day, ordered by type of eaters, group and product.
std::vector<ComplianceRow> dayRows(const std::vector<NormRow>& wholeCycle, const DaySums& sums, long long dayId,
                                   const std::optional<QString>& dd) {
    std::vector<ComplianceRow> rows;
    for (const NormRow& n : wholeCycle) {
        // A product not planned on this day gets exactly 0, the value ShownRows tests for when it
        // decides whether to keep an unplanned row.
        const auto it = sums.find({dayId, n.typeId, n.productId});
        rows.push_back({dd, n.tt, n.pp, it == sums.end() ? 0 : dao::roundHalfEven(it->second, 2), n.norm, n.gname});
    }
    // Puts equal types and groups side by side, which ComplianceList relies on; otherwise a group
    // would be split under repeated headers with partial totals.
    std::stable_sort(rows.begin(), rows.end(), [](const ComplianceRow& a, const ComplianceRow& b) {
        if (const int c = dao::compareRu(a.ss, b.ss)) return c < 0;
        if (const int c = dao::compareRu(a.gname, b.gname)) return c < 0;
        return dao::compareRu(a.pp.value_or(QString()), b.pp.value_or(QString())) < 0;
    });
    return ShownRows(rows);
}

}  // namespace

std::vector<AnalysisDay> AnalysisDays(dao::Database& db, long long menuTypeId) {
    std::vector<AnalysisDay> days;
    auto rs = db.openRecordset(QStringLiteral("SELECT id, dname FROM days WHERE id_type_menu = ?1"), {menuTypeId});
    for (; !rs->eof(); rs->moveNext()) days.push_back({rs->value(0).toLongLong(), rs->value(1).toString()});
    // Days are ordered here by compareRu instead of in the query; days with equal names keep the
    // order they were read in.
    std::stable_sort(days.begin(), days.end(), [](const AnalysisDay& a, const AnalysisDay& b) { return dao::compareRu(a.name, b.name) < 0; });
    return days;
}

std::vector<ComplianceRow> ShownRows(const std::vector<ComplianceRow>& rows) {
    // A first pass is needed because a zero row can precede the planned row of its group. Plans of
    // 0 and 120 in one group show only the 120; plans of 0 and 0 show both rows.
    std::set<std::tuple<std::optional<QString>, QString, QString>> planned;  // day, type and group with a plan
    for (const ComplianceRow& r : rows)
        if (r.plan > 0) planned.insert({r.dd, r.ss, r.gname});
    std::vector<ComplianceRow> shown;
    for (const ComplianceRow& r : rows)
        if (r.plan > 0 || (r.plan == 0 && !planned.count({r.dd, r.ss, r.gname}))) shown.push_back(r);
    return shown;
}

AnalysisRows ComplianceList(const std::vector<ComplianceRow>& rows, const QString& title) {
    AnalysisRows list;
    // Unset values differ from every real one, so the first row opens its own type and group
    // headers.
    std::optional<QString> day, type, group;
    double total = 0, norm = 0;
    size_t groupAt = 0;
    // A group's row stands above its products but its total is known only after them, so the row
    // is filled in afterwards at its saved index. It must run before total, norm or groupAt are
    // set for the next group.
    const auto closeGroup = [&] {
        if (group) list[groupAt] = groupRow(*group, total, norm);
        group.reset();
    };
    if (!title.isEmpty()) list.push_back(headerRow(RowKind::DayHeader, title));
    for (const ComplianceRow& r : rows) {
        if (!r.pp) continue;
        if (r.dd && r.dd != day) {
            closeGroup();
            day = r.dd;
            // Forgetting the type makes its header appear again under the new day, even when both
            // days start with the same type.
            type.reset();
            list.push_back(headerRow(RowKind::DayHeader, *r.dd));
        }
        if (r.ss != type) {
            closeGroup();
            type = r.ss;
            list.push_back(headerRow(RowKind::TypeHeader, r.ss, RowColour::TypeHeader));
        }
        if (r.gname != group) {
            closeGroup();
            group = r.gname;
            total = 0;
            // The norm belongs to the group and is repeated on its rows, so it is taken from the
            // first row and not added up like the plan.
            norm = r.norm;
            groupAt = list.size();
            list.emplace_back();
        }
        total += r.plan;
        list.push_back(productRow(r));
    }
    // No following header closes the last group, so its reserved row is filled here.
    closeGroup();
    AnalysisRow last;
    last.kind = RowKind::Last;
    last.cells = QStringList(kColumns, QString());
    list.push_back(last);
    return list;
}

AnalysisRows WholeCycleView(const std::vector<NormRow>& wholeCycle) {
    std::vector<ComplianceRow> rows;
    rows.reserve(wholeCycle.size());
    for (const NormRow& n : wholeCycle) rows.push_back({std::nullopt, n.tt, n.pp, n.plan, n.norm, n.gname});
    return ComplianceList(ShownRows(rows), QStringLiteral("Итог"));
}

AnalysisRows NormsComplianceView(const std::vector<NormRow>& wholeCycle, const std::vector<PlannedProduct>& planned,
                                 long long dayId, const std::vector<AnalysisDay>& days) {
    DaySums sums;
    // A product used in several lines of a day adds up, so 30.5 and 20 give 50.5 before dayRows
    // rounds the sum.
    for (const PlannedProduct& p : planned) sums[{p.dayId, p.typeId, p.productId}] += p.plano;
    if (dayId != kAllDays) return ComplianceList(dayRows(wholeCycle, sums, dayId, std::nullopt));
    std::vector<ComplianceRow> rows;
    for (const AnalysisDay& d : days) {
        // Each day is sorted and filtered on its own, then appended in the order of days, so a
        // product hidden on one day can still show on another.
        const std::vector<ComplianceRow> day = dayRows(wholeCycle, sums, d.id, d.name);
        rows.insert(rows.end(), day.begin(), day.end());
    }
    return ComplianceList(rows);
}

}  // namespace planmenu
