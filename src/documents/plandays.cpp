/*
 * Turns the stored list of plan days into display text in three steps: the list is parsed into key
 * pairs, the names are fetched with one query for each kind of key, and the lines are built from
 * the pairs. Going back to the pairs keeps the stored order and repeated elements, which the name
 * maps alone would lose.
 */
#include "documents/plandays.h"

#include "listwindow/recordsource.h"

#include <QMap>

#include <vector>

namespace documents {

namespace {

struct Element {
    long long menuType = 0;
    long long day = 0;
};

// Splits at the first star, so "3*7/4*9" gives {3, 7} and {4, 9}, while "3*7*2" is dropped because
// "7*2" is not a number.
std::vector<Element> parseElements(const QString& list) {
    std::vector<Element> out;
    if (list.isEmpty()) return out;
    for (const QString& part : list.split(QLatin1Char('/'))) {
        const int star = part.indexOf(QLatin1Char('*'));
        if (star < 0) continue;
        bool okA = false, okB = false;
        const long long a = part.left(star).trimmed().toLongLong(&okA);
        const long long b = part.mid(star + 1).trimmed().toLongLong(&okB);
        if (okA && okB) out.push_back({a, b});
    }
    return out;
}

// The names of the rows whose keys are given, by key, in one query.
QMap<long long, QString> namesById(dao::Database& db, const QString& select, const std::vector<long long>& ids) {
    QMap<long long, QString> names;
    if (ids.empty()) return names;
    QStringList marks;
    QVariantList params;
    for (long long id : ids) {
        params << id;
        // The mark is made after its key is appended, so numbering starts at ?1 and matches the
        // key's position.
        marks << QStringLiteral("?%1").arg(params.size());
    }
    for (dao::RecordsetPtr rs = db.openRecordset(select.arg(marks.join(QLatin1Char(','))), params); !rs->eof(); rs->moveNext())
        names.insert(rs->value(0).toLongLong(), dao::valueText(rs->value(1)));
    return names;
}

}  // namespace

QString PlanDayLines(dao::Database& db, const QString& list) {
    const std::vector<Element> elements = parseElements(list);
    if (elements.empty()) return {};
    std::vector<long long> types, days;
    for (const Element& e : elements) {
        types.push_back(e.menuType);
        days.push_back(e.day);
    }
    QMap<long long, QString> typeNames, dayNames;
    try {
        // The two-argument arg replaces both places in one pass, so the "%1" put in for %2
        // survives for namesById to fill with the marks.
        typeNames = namesById(db,
                              QStringLiteral("SELECT tm.id, %1 FROM type_menu AS tm WHERE tm.id IN (%2)")
                                  .arg(listwindow::MenuTypeNameSql(QStringLiteral("tm")), QStringLiteral("%1")),
                              types);
        dayNames = namesById(db, QStringLiteral("SELECT id, dname FROM days WHERE id IN (%1)"), days);
    } catch (const dao::DaoError&) {
        // The names stay empty, as for rows that no longer exist.
    }
    QStringList lines;
    for (const Element& e : elements)
        lines << typeNames.value(e.menuType) + QStringLiteral(" (") + dayNames.value(e.day) + QLatin1Char(')');
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace documents
