/*
 * Reads the rows of both rejection journals from the database for a period that includes both end
 * days. Finished dishes arrive as one record for each type of eaters and output, and are merged in
 * memory into one row per day, meal and dish, with the outputs text built at the end. Receipts
 * need no merging: each storage line becomes one row. The order of the printed rows is set by the
 * queries.
 */
#include "reports/rejectionrows.h"

#include "calc/common.h"
#include "documents/lines.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace reports {

namespace {

// A time of day kept as a date-time; midnight is how a meal without a time reads.
QTime timeOf(const QVariant& v) {
    // Null and midnight both come out as an invalid QTime, which is what the journal tests before
    // printing a time.
    if (v.isNull()) return {};
    const QTime t = dao::toDateTime(v).time();
    return t.isValid() && t != QTime(0, 0) ? t : QTime();
}

// One type of eaters within one journal row. The count may grow while records are read; the output
// stays as first met.
struct ServedType {
    long long id;
    QString name;
    double count;
    QString output;
};

// The outputs of the types the dish is served to: those counted, or all before counting.
QString outputsText(const std::vector<ServedType>& types) {
    // With counts of 20 and 0 only the first type is listed; with 0 and 0 both are. A listed type
    // without an output shows a dash.
    bool counted = false;
    for (const ServedType& t : types) counted = counted || t.count > 0;
    QStringList parts;
    for (const ServedType& t : types)
        if (!counted || t.count > 0)
            parts << t.name + QStringLiteral(": ") + (t.output.isEmpty() ? QStringLiteral("—") : t.output);
    return parts.join(QStringLiteral("; "));
}

}  // namespace

std::vector<FinishedDishRow> FinishedDishRows(dao::Database& db, const QDate& from, const QDate& to) {
    // The upper bound is the day after the period, exclusive, so menus stamped with a time on the
    // last day still count. Outer joins keep dishes without a meal, types or outputs, and meals
    // without a time sort last in their day.
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT dm.ddate, e.TIME, e.id, e.ename, c.id, c.cname, t.id, t.shname, qe.quantity, "
                       "o.output1, o.output2, o.output3, dmp.id "
                       "FROM day_menu AS dm JOIN day_menu_point AS dmp ON dmp.id_day_menu = dm.id "
                       "JOIN card_recipes AS c ON c.id = dmp.id_card_recipe "
                       "LEFT JOIN eating AS e ON e.id = dmp.id_eating "
                       "LEFT JOIN quantity_eating AS qe ON qe.id_day_menu_point = dmp.id "
                       "LEFT JOIN type_eating AS t ON t.id = qe.id_type_eating "
                       "LEFT JOIN output AS o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id "
                       "WHERE dm.ddate >= ?1 AND dm.ddate < ?2 "
                       "ORDER BY date(dm.ddate), e.TIME IS NULL, e.TIME, e.id, dmp.id, t.id, o.id"),
        {from, to.addDays(1)});
    std::vector<FinishedDishRow> rows;
    std::vector<std::vector<ServedType>> types;
    // Holds indexes and not pointers, because the vectors move their elements as they grow.
    std::map<std::tuple<QDate, long long, long long>, std::size_t> rowOf;  // day, meal, dish
    std::set<std::pair<long long, long long>> seen;                        // point, type of eaters
    for (; !rs->eof(); rs->moveNext()) {
        // A missing meal reads as id 0, so a dish listed twice without a meal on one day still
        // shares one row.
        const QDate day = dao::toDate(rs->value(0));
        const auto key = std::make_tuple(day, rs->value(2).toLongLong(), rs->value(4).toLongLong());
        // The index offered is that of the row about to be added. rows and types have to grow
        // together, since one index serves both.
        auto [at, added] = rowOf.emplace(key, rows.size());
        if (added) {
            rows.push_back({day, timeOf(rs->value(1)), dao::valueText(rs->value(3)).trimmed(),
                            dao::valueText(rs->value(5)).trimmed(), {}});
            types.emplace_back();
        }
        // Tested after the row is made, so a dish with no types still appears, with empty outputs.
        if (rs->value(6).isNull()) continue;
        const long long type = rs->value(6).toLongLong();
        // Several output records for one type repeat its count in the join. Without this check a
        // count of 20 with two outputs would become 40.
        if (!seen.emplace(rs->value(12).toLongLong(), type).second) continue;  // a second output row
        std::vector<ServedType>& served = types[at->second];
        auto same = std::find_if(served.begin(), served.end(), [&](const ServedType& t) { return t.id == type; });
        const double count = calc::num(rs->value(8));
        if (same != served.end()) {
            // Separate menu points of 15 and 10 give 25, and the first point's output is kept.
            same->count += count;  // the same dish twice at one meal: its counts add up
            continue;
        }
        served.push_back({type, dao::valueText(rs->value(7)).trimmed(), count,
                          documents::outputText(rs->value(9), rs->value(10), rs->value(11))});
    }
    // The counts are final only now, and they decide which types are listed.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].outputs = outputsText(types[i]);
    return rows;
}

// Takes receipts with status -1 and their storage lines with status 0 or none. A line whose
// product, unit or supplier is not found is kept with that text empty.
std::vector<PerishableRow> PerishableRows(dao::Database& db, const QDate& from, const QDate& to) {
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT r.rdate, p.pname, u.ename, sp.sname, s.quantity, r.\"№docum\", r.nomerNaklText, "
                       "s.date_realization "
                       "FROM receipt AS r JOIN storage AS s ON s.id_receipt = r.id AND coalesce(s.status, 0) = 0 "
                       "LEFT JOIN products AS p ON p.id = s.id_product "
                       "LEFT JOIN ed_izmer AS u ON u.id = s.id_ed_izmer "
                       "LEFT JOIN supplier AS sp ON sp.id = r.id_supplier "
                       "WHERE r.status = -1 AND r.rdate >= ?1 AND r.rdate < ?2 "
                       "ORDER BY r.rdate, r.id, p.pname COLLATE RU, s.id"),
        {from, to.addDays(1)});
    std::vector<PerishableRow> rows;
    for (; !rs->eof(); rs->moveNext()) {
        PerishableRow row;
        row.received = dao::toDateTime(rs->value(0));
        row.product = dao::valueText(rs->value(1)).trimmed();
        row.unit = dao::valueText(rs->value(2)).trimmed();
        row.supplier = dao::valueText(rs->value(3)).trimmed();
        row.quantity = calc::num(rs->value(4));
        // The date in the document text is the receipt's own, the same one that fills the first
        // column. The invoice number is added only when there is one.
        row.document = QStringLiteral("№ ") + dao::valueText(rs->value(5)).trimmed() + QStringLiteral(" от ") +
                       row.received.date().toString(QStringLiteral("dd.MM.yyyy"));
        const QString invoice = dao::valueText(rs->value(6)).trimmed();
        if (!invoice.isEmpty()) row.document += QStringLiteral(", накладная № ") + invoice;
        row.bestBefore = dao::toDate(rs->value(7));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace reports
