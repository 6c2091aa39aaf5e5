/*
 * Builds the SELECT for the row being edited. RecordSql first maps the list code through
 * rowListCode, then chooses the settings row, one of the two grid-cell queries or a plain lookup
 * by key.
 */
#include "recordeditor/rowquery.h"

#include "database/dishgroup.h"
#include "database/menutype.h"
#include "recordeditor/gridcells.h"
#include "shell/listcodes.h"

#include <map>

namespace recordeditor {

namespace {

// The condition on the meal of a grid cell; a menu grouped by categories has none.
QString mealCondition(const GridCell& cell, QVariantList& params) {
    if (!database::MenuTypeGroupsByMeal(cell.menuStatus)) return {};
    params << cell.mealId;
    return QStringLiteral(" AND %1 = ?%2").arg(database::DishGroupKeyOfSql(database::kByMeal, QStringLiteral("id_eating"))).arg(params.size());
}

RowQuery dishOutputCell(const GridCell& cell) {
    RowQuery q{QStringLiteral("SELECT * FROM menutr_point1 WHERE id_type_eating = ?1 AND id_card = ?2"),
               {cell.eaterTypeId, cell.dishId}};
    q.sql += mealCondition(cell, q.params);
    // The placeholder number comes from the list size after the append, so text and values stay in
    // step: with a meal condition the copy is ?4, without one ?3.
    q.params << cell.copyId;
    q.sql += QStringLiteral(" AND idm1 = ?%1").arg(q.params.size());
    return q;
}

// One type of eaters, or the sums over all of them (eaterTypeId 0), by the one rule of the
// grid's product cells.
RowQuery productCell(const GridCell& cell) {
    const RowQuery where = productCellCondition(cell);
    // Both forms use the aliases k and kv, so the result reads the same. The sums have no grouping
    // and give one row even when nothing matches, with null values.
    const QString columns = cell.eaterTypeId != 0 ? QStringLiteral("m.kol AS k, m.kolv AS kv")
                                                  : QStringLiteral("sum(m.kol) AS k, sum(m.kolv) AS kv");
    return {QStringLiteral("SELECT %1 FROM menutr_point1 AS m WHERE %2").arg(columns, where.sql), where.params};
}

}  // namespace

int rowListCode(int listCode) {
    static const std::map<int, int> rowCodes = {{2, 32}, {24, 19}, {25, 21}, {28, 20}, {11, 17}, {58, 39}};
    // A code missing from the map stands for itself. No mapped result is itself a key, so mapping
    // twice changes nothing.
    const auto it = rowCodes.find(listCode);
    return it == rowCodes.end() ? listCode : it->second;
}

RowQuery RecordSql(int listCode, long long recordId, const GridCell& cell) {
    const int code = rowListCode(listCode);
    // Tests the mapped code, so 58 arrives here as 39 and both print dialogs share this row.
    if (code == shell::ListCodePrintParams) return {QStringLiteral("SELECT * FROM INF WHERE idlu = 1"), {}};
    if (code == shell::ListCodeMenuReqDishCell) return dishOutputCell(cell);
    if (code == shell::ListCodeMenuReqProductCell) return productCell(cell);
    const QString table = shell::ListTable(code);
    const QString key = shell::ListKeyField(code);
    return {QStringLiteral("SELECT * FROM %1 WHERE %1.%2 = ?1").arg(table, key), {recordId}};
}

}  // namespace recordeditor
