/*
 * Keeps the rows of type_menu in memory, so that a lookup by name and season needs no query. The
 * table is read once, in the constructor; a menu type inserted later is found only after add is
 * called for it.
 */
#include "newdatabase/menutypes.h"

namespace newdatabase {

MenuTypes::MenuTypes(dao::Database& db) {
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT id, tname, sezon FROM type_menu ORDER BY id"));
         !rs->eof(); rs->moveNext())
        if (!rs->value(1).isNull()) add(rs->value(0).toLongLong(), rs->value(1).toString(), rs->value(2));
}

std::optional<qint64> MenuTypes::find(const QString& name, std::optional<double> season) const {
    const QString folded = foldName(name);
    for (const Row& row : rows_) {
        if (row.name != folded) continue;
        // A stored row without a season never matches a requested one. Without a requested season,
        // the first row of that name wins.
        if (season && (row.season.isNull() || row.season.toDouble() != *season)) continue;
        return row.id;
    }
    return std::nullopt;
}

void MenuTypes::add(qint64 id, const QString& name, const QVariant& season) { rows_.push_back({id, foldName(name), season}); }

}  // namespace newdatabase
