#include "requirement/storedruns.h"

#include "calc/common.h"

#include <set>

namespace requirement {

namespace {

// The runs of every type of eaters from one read of the stored lines. A run goes on only while
// the lines before it are of its own type: a line of another type between ends it.
std::map<qint64, std::vector<LineRun>> lineRunsByType(dao::Database& db, const QString& sql, long long documentId) {
    std::map<qint64, std::vector<LineRun>> byType;
    std::vector<LineRun>* open = nullptr;  // the runs of the type of the last line read
    std::set<qint64> products;             // the products of the last run
    for (dao::RecordsetPtr rs = db.openRecordset(sql, {documentId}); !rs->eof(); rs->moveNext()) {
        std::vector<LineRun>& runs = byType[rs->value(1).toLongLong()];
        const qint64 dish = rs->value(0).toLongLong();
        const qint64 product = rs->value(4).toLongLong();
        const QVariant meal = rs->value(2);
        const bool continues = open == &runs && runs.back().dish == dish && runs.back().meal == meal && !products.count(product);
        if (!continues) {
            runs.push_back({dish, meal, calc::num(rs->value(3)), {}});
            products.clear();
        }
        runs.back().lines.push_back({product, rs->value(5), rs->value(6)});
        products.insert(product);
        open = &runs;
    }
    return byType;
}

const QString& storedLinesSql() {
    static const QString sql = QStringLiteral(
        "SELECT id_card, id_type_eating, id_eating, output, id_product, kol, kolv FROM menutr_point WHERE IDM = ?1 ORDER BY IDMP");
    return sql;
}

std::vector<LineRun> runsOfType(std::map<qint64, std::vector<LineRun>>&& byType, long long eaterType) {
    const auto it = byType.find(eaterType);
    return it == byType.end() ? std::vector<LineRun>() : std::move(it->second);
}

}  // namespace

std::vector<LineRun> StoredLineRuns(dao::Database& db, long long requirementId, long long eaterType) {
    return runsOfType(StoredLineRunsByType(db, requirementId), eaterType);
}

std::map<qint64, std::vector<LineRun>> StoredLineRunsByType(dao::Database& db, long long requirementId) {
    return lineRunsByType(db, storedLinesSql(), requirementId);
}

std::map<qint64, std::vector<LineRun>> WorkCopyLineRuns(dao::Database& db, long long copyId) {
    return lineRunsByType(db,
                          QStringLiteral("SELECT id_card, id_type_eating, id_eating, output, id_product, kol, kolv "
                                         "FROM menutr_point1 WHERE IDM1 = ?1 ORDER BY IDMP1"),
                          copyId);
}

std::vector<StoredLine> StoredRuns::linesOf(qint64 eaterType, qint64 dish, int k) {
    if (!read_) {
        byType_ = StoredLineRunsByType(db_, requirementId_);
        read_ = true;
    }
    const auto it = byType_.find(eaterType);
    if (it == byType_.end()) return {};
    for (const LineRun& run : it->second)
        if (run.dish == dish && k-- == 0) return run.lines;
    return {};
}

}  // namespace requirement
