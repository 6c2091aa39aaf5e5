#include "requirement/storedruns.h"

#include "calc/common.h"

#include <set>

namespace requirement {

namespace {

std::vector<LineRun> lineRuns(dao::Database& db, const QString& sql, long long documentId, long long eaterType) {
    std::vector<LineRun> runs;
    bool open = false;  // the last stored row read belongs to the last run
    std::set<qint64> products;
    for (dao::RecordsetPtr rs = db.openRecordset(sql, {documentId}); !rs->eof(); rs->moveNext()) {
        if (rs->value(1).toLongLong() != eaterType) {
            open = false;
            continue;
        }
        const qint64 dish = rs->value(0).toLongLong();
        const qint64 product = rs->value(4).toLongLong();
        const QVariant meal = rs->value(2);
        const bool continues = open && runs.back().dish == dish && runs.back().meal == meal && !products.count(product);
        if (!continues) {
            runs.push_back({dish, meal, calc::num(rs->value(3)), {}});
            products.clear();
        }
        runs.back().lines.push_back({product, rs->value(5), rs->value(6)});
        products.insert(product);
        open = true;
    }
    return runs;
}

}  // namespace

std::vector<LineRun> StoredLineRuns(dao::Database& db, long long requirementId, long long eaterType) {
    return lineRuns(db,
                    QStringLiteral("SELECT id_card, id_type_eating, id_eating, output, id_product, kol, kolv FROM menutr_point "
                                   "WHERE IDM = ?1 ORDER BY IDMP"),
                    requirementId, eaterType);
}

std::vector<LineRun> WorkCopyLineRuns(dao::Database& db, long long copyId, long long eaterType) {
    return lineRuns(db,
                    QStringLiteral("SELECT id_card, id_type_eating, id_eating, output, id_product, kol, kolv FROM menutr_point1 "
                                   "WHERE IDM1 = ?1 ORDER BY IDMP1"),
                    copyId, eaterType);
}

std::vector<StoredLine> StoredRuns::linesOf(qint64 eaterType, qint64 dish, int k) {
    auto it = byType_.find(eaterType);
    if (it == byType_.end()) it = byType_.emplace(eaterType, StoredLineRuns(db_, requirementId_, eaterType)).first;
    for (const LineRun& run : it->second)
        if (run.dish == dish && k-- == 0) return run.lines;
    return {};
}

}  // namespace requirement
