/*
 * Compares the planned products of a plan-menu with the food norms over the whole cycle.
 * BuildPlanAnalysisTable gets the planned products, stores a copy in vremTablAnaliz and hands the
 * same vector to WholeCycleRows, which sums it in memory by type and product. The norms lead: a
 * product with a norm that nobody planned gets a row with a plan of 0, while a planned product
 * without a norm gets none.
 */
#include "planmenu/normsanalysis.h"

#include "calc/common.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>

namespace planmenu {

namespace {

struct PlannedSum {
    double grams = 0;
    QString pname, shname;
};

double round2(double v) { return dao::roundHalfEven(v, 2); }

// The work table is filled by one statement over the rows handed over as one JSON array, so
// that thousands of rows cost one statement rather than one bound execution each.
void storeWorkRows(dao::Database& db, const std::vector<PlannedProduct>& planned) {
    QJsonArray rows;
    // The SELECT below reads these values by position, 0 to 8, so their order must match its
    // column list.
    for (const PlannedProduct& p : planned)
        rows.append(QJsonArray{p.typeId, p.productId, p.pname, p.plano, p.dname, p.shname, p.eatingId, p.tname, p.dayId});
    // The delete and the insert share one transaction, so the emptied table is not committed on
    // its own.
    dao::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM vremTablAnaliz"));
    // For an array the key of json_each is the index, so the rows are inserted in the order of
    // planned.
    db.execute(QStringLiteral("INSERT INTO vremTablAnaliz (tid, pid, pname, plano, dname, shname, id_eating, tname, did) "
                              "SELECT value ->> 0, value ->> 1, value ->> 2, value ->> 3, value ->> 4, value ->> 5, "
                              "value ->> 6, value ->> 7, value ->> 8 FROM json_each(?1) ORDER BY key"),
               {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
    tx.commit();
}

}  // namespace

std::vector<NormRow> WholeCycleRows(dao::Database& db, long long menuTypeId, const std::vector<PlannedProduct>& planned) {
    const double days = calc::num(db.scalar(QStringLiteral("SELECT count(id) FROM days WHERE id_type_menu = ?1"), {menuTypeId}));
    // Guards the divisions by days further down; a menu type without days has no rows.
    if (days <= 0) return {};
    std::map<std::pair<long long, long long>, PlannedSum> sums;  // by type and product
    for (const PlannedProduct& p : planned) {
        PlannedSum& s = sums[{p.typeId, p.productId}];
        s.grams += p.plano;
        // Each row overwrites the names, so the last planned row of a key supplies them.
        s.pname = p.pname;
        s.shname = p.shname;
    }
    std::vector<NormRow> rows;
    auto rs = db.openRecordset(QStringLiteral("SELECT DISTINCT n.id_product, t.id, t.shname, p.pname, n.norm, n.gname "
                                              "FROM norms AS n JOIN type_eating AS t ON t.id = n.id_type_eating "
                                              "LEFT JOIN products AS p ON p.id = n.id_product "
                                              "WHERE n.norm IS NOT NULL AND t.id_type_menu = ?1 AND t.status = -1"),
                               {menuTypeId});
    for (; !rs->eof(); rs->moveNext()) {
        NormRow r;
        r.menuTypeId = menuTypeId;
        r.productId = rs->value(0).toLongLong();
        r.typeId = rs->value(1).toLongLong();
        r.norm = calc::num(rs->value(4));
        r.gname = rs->value(5).toString();
        const auto it = sums.find({r.typeId, r.productId});
        const double sum = it == sums.end() ? 0 : round2(it->second.grams);
        r.tt = it == sums.end() ? rs->value(2).toString() : it->second.shname;
        // The plan's name comes first, then the one from products. If both are missing, pp stays
        // unset and sorts as an empty text.
        if (it != sums.end()) r.pp = it->second.pname;
        else if (!rs->value(3).isNull()) r.pp = rs->value(3).toString();
        r.plan = round2(sum / days);
        // For a norm of 0 or less both deviations keep their defaults.
        if (r.norm > 0) {
            // Reckoned from the sum, not from the rounded plan. A sum of 1500 over 10 days against
            // a norm of 200 gives plan 150, otkl 75 and otklRazn -50.
            r.otkl = round2(sum / r.norm / days * 100);
            r.otklRazn = round2(sum / days - r.norm);
        }
        rows.push_back(r);
    }
    // Rows equal in all four keys keep the order in which the query gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const NormRow& a, const NormRow& b) {
        if (a.typeId != b.typeId) return a.typeId < b.typeId;
        if (const int c = dao::compareRu(a.gname, b.gname)) return c < 0;
        if (const int c = dao::compareRu(a.tt, b.tt)) return c < 0;
        return dao::compareRu(a.pp.value_or(QString()), b.pp.value_or(QString())) < 0;
    });
    return rows;
}

bool BuildPlanAnalysisTable(dao::Database& db, long long menuTypeId, std::vector<PlannedProduct>& planned, std::vector<NormRow>& rows) {
    rows.clear();
    planned.clear();
    try {
        planned = PlannedProducts(db, menuTypeId);
        storeWorkRows(db, planned);
        rows = WholeCycleRows(db, menuTypeId, planned);
        return true;
    } catch (const calc::CalcError& e) {
        // rows needs no clearing here: it is assigned last, so after a failure it is still empty,
        // and the caller gets two empty vectors with the false.
        planned.clear();
        calc::ReportCalcError(e);
    } catch (const std::exception&) {
        planned.clear();
        ui::msgBox(QString::fromUtf8(kAnalysisFailedText), ui::OkOnly | ui::Exclamation);
    }
    return false;
}

}  // namespace planmenu
