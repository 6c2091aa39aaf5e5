/*
 * Works out the information panel's texts for the current grid cell, and the coloured product
 * list, from the grid model and the working copy's tables. FillPanel turns the cell into ids
 * through CellIdsAt, then fills its lines from grid texts and small queries. Rows 1 and 2 hold the
 * groups and dishes, and the total rows and last column get no dish, so these places take branches
 * of their own. ProductListRows stands apart and reads the copy directly.
 */
#include "requirement/editorpanel.h"

#include "calc/common.h"
#include "database/dishgroup.h"
#include "shell/utilities.h"

namespace requirement {

namespace {

// The selector's caption for all eaters, matched by its exact text. CellIdsAt tells the same case
// by a selectorData of -1, so the two must agree.
const QString kAllEaters = QStringLiteral("Все довольствующиеся");

bool blankOrDash(const QString& text) { return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String(" "); }
QString dashForBlank(const QString& text) { return text == QLatin1String(" ") ? QStringLiteral("-") : text; }

QString unitName(dao::Database& db, qint64 product) {
    return dao::valueText(db.scalar(
        QStringLiteral("SELECT e.ename FROM products AS p JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE p.id = ?1"), {product}));
}

// The number of eaters of the dish at the cell's group for the type, or for all types with 0.
QString eatersText(dao::Database& db, const GridModel& grid, const PanelRequest& rq, qint64 dish, qint64 group, qint64 type) {
    QString sql = QStringLiteral("SELECT %1 FROM quantity_eating AS q JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                                 "WHERE d.id_day_menu = ?1 AND d.id_card_recipe = ?2")
                      .arg(type != 0 ? QStringLiteral("q.quantity") : QStringLiteral("sum(q.quantity)"));
    QVariantList params{rq.dayMenuId, dish};
    // Placeholders take their number from the size of params, so each value is appended before its
    // condition is written: the type is ?4 after a group, but ?3 when the grid goes by category.
    if (!grid.byCategory) {
        params << group;
        sql += QStringLiteral(" AND %1 = ?%2")
                   .arg(database::DishGroupKeyOfSql(database::kByMeal, QStringLiteral("d.id_eating")))
                   .arg(params.size());
    }
    if (type != 0) {
        params << type;
        sql += QStringLiteral(" AND q.id_type_eating = ?%1 ORDER BY q.id LIMIT 1").arg(params.size());
    }
    return calc::numberText(calc::num(db.scalar(sql, params)));
}

double unitsSum(const GridModel& grid, const std::vector<int>& columns) {
    // Rows 0 to 2 and the last two stay out: of 12 rows, 3 to 9 are summed. Rows not in units are
    // skipped, and an empty cell counts as 0.
    double sum = 0;
    for (int c : columns)
        for (int r = 3; r < grid.rows - 2; ++r)
            if (grid.unitsRow[r]) sum += grid.at(r, c).value.value_or(0);
    return sum;
}

}  // namespace

// With all eaters (-1) the product is read from the row, otherwise it is the one chosen in the
// list. The type comes from the row only for a selector of 0; any other value is itself the type.
// A column without a dish or group leaves that id 0.
CellIds CellIdsAt(const GridModel& grid, int row, int col, qint64 selectorData, qint64 listProductId) {
    CellIds ids;
    ids.product = selectorData == -1 ? grid.rowProduct(row) : listProductId;
    if (grid.isAmountColumn(col)) ids.dish = grid.columnDishIds[col];
    if (col >= 0 && col < int(grid.columnGroupIds.size())) ids.group = grid.columnGroupIds[col];
    ids.eaterType = selectorData == -1 ? 0 : selectorData == 0 ? grid.rowType(row) : selectorData;
    return ids;
}

QString StockText(dao::Database& db, long long copyId, qint64 product, bool vestSkl, std::optional<int> row) {
    if (!vestSkl) return QStringLiteral("-");
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT m.ost, p.rule_okr, e.ename, e.koef FROM menutr_point1 AS m JOIN products AS p ON p.id = m.id_product "
                       "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE m.idm1 = ?1 AND m.id_product = ?2 "
                       "ORDER BY m.IDMP1 LIMIT 1"),
        {copyId, product});
    if (rs->eof()) return QStringLiteral("-");
    const double ost = calc::num(rs->value(0));
    const int r = calc::roundingDecimals(rs->value(1));
    const double k = dao::roundHalfEven(calc::num(rs->value(3)));
    QString text = calc::numberText(shell::RoundUp(ost, r)) + QLatin1Char(' ') + dao::valueText(rs->value(2));
    // A balance of 2 with a factor of 1000 adds " (2000г)" on row 3 and a blank on row 4. Without
    // a row, as for the totals, nothing follows the unit.
    if (row) {
        if (*row % 2 == 1) text += QStringLiteral(" (") + calc::numberText(shell::RoundUp(ost * k, r)) + QStringLiteral("г)");
        else text += QLatin1Char(' ');
    }
    return text;
}

PanelLines FillPanel(dao::Database& db, const GridModel& grid, const PanelRequest& rq, const PanelLines& previous) {
    PanelLines p = previous;
    const int R = rq.row, C = rq.col;
    const bool all = rq.selectorText == kAllEaters;
    if (rq.listEmpty) {
        p.product = QString();
        p.group = p.dish = p.output = p.eaterType = p.stock = p.eaters = QStringLiteral("-");
        p.need = QStringLiteral("0");
        return p;
    }
    const CellIds ids = CellIdsAt(grid, R, C, rq.selectorData, rq.listProductId);
    if (grid.isTotalRow(R) || C == grid.cols - 1) {
        p.product = rq.listProductName;
        p.group = p.dish = p.output = p.eaterType = p.eaters = QStringLiteral("-");
        p.stock = StockText(db, rq.copyId, rq.listProductId, rq.vestSkl, std::nullopt);
        p.need = QStringLiteral("0");
    } else {
        p.product = all ? dashForBlank(grid.text(R, 0)) : rq.listProductName;
        p.group = dashForBlank(grid.text(1, C));
        p.dish = dashForBlank(grid.text(2, C));
        if (rq.selectorData == 0) p.eaterType = blankOrDash(grid.text(R, 0)) ? QStringLiteral("-") : grid.text(R, 0);
        else p.eaterType = rq.selectorText;
        const qint64 dish = blankOrDash(p.dish) ? 0 : ids.dish;
        const qint64 type = blankOrDash(p.eaterType) ? 0 : ids.eaterType;
        if (all || dish == 0) {
            p.output = QStringLiteral("-");
        } else {
            p.output = dao::valueText(db.scalar(
                QStringLiteral("SELECT output FROM menutr_point1 WHERE idm1 = ?1 AND id_card = ?2 AND id_type_eating = ?3 "
                               "ORDER BY IDMP1 LIMIT 1"),
                {rq.copyId, dish, type}));
        }
        // A cell of the table's body shows its own figure and unit. An empty one gives "0 г" or
        // "0" with the unit's name, not a bare "0", so its stock is still read below.
        if (R != 1 && R != 2 && C != 0) {
            const QString cell = grid.text(R, C);
            p.need = (cell.isEmpty() ? QStringLiteral("0") : cell) +
                     (grid.unitsRow[R] ? QLatin1Char(' ') + unitName(db, ids.product) : QStringLiteral(" г"));
        } else if (all) {
            p.need = QStringLiteral("0");
        } else {
            // On a heading cell the need is a sum: on row 1 over the columns whose group has the
            // same text, on row 2 over the one column. In column 0 it stays 0.
            double sum = 0;
            if (R == 1 && C != 0) {
                std::vector<int> columns;
                for (int c = 1; c < grid.cols; ++c)
                    if (grid.text(1, c) == p.group) columns.push_back(c);
                sum = unitsSum(grid, columns);
            } else if (C != 0) {
                sum = unitsSum(grid, {C});
            }
            p.need = calc::numberText(sum);
        }
        // Here a bare "0" comes only from the heading rows or column 0; the stock line then keeps
        // its previous text.
        if (p.need != QLatin1String("0")) p.stock = StockText(db, rq.copyId, ids.product, rq.vestSkl, R);
        p.eaters = dish == 0 ? QStringLiteral("-") : eatersText(db, grid, rq, dish, ids.group, all ? 0 : type);
        // Type 0 makes eatersText sum over all types, so where the line names no type that sum is
        // replaced by 0.
        if (!all && type == 0 && dish != 0) p.eaters = QStringLiteral("0");
    }
    if (!all) {
        // Replacement needs a cell with text outside rows 1 and 2 and the totals. With all eaters
        // the flag stays as it was in previous.
        const bool disabled = grid.text(R, C).isEmpty() || R == 1 || R == 2 || grid.isTotalRow(R);
        p.replaceEnabled = !disabled;
    }
    return p;
}

std::vector<ProductListRow> ProductListRows(dao::Database& db, long long copyId, int filter, bool vestSkl) {
    std::vector<ProductListRow> rows;
    // A product may stand on several lines: its balance is taken once, by max, and its needs are
    // added. A balance of 5 with needs of 2 and 4 gives -1: listed under filters 0 and 1, left out
    // under the rest.
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT m.id_product, p.pname, p.rule_okr, max(m.ost), sum(coalesce(m.kolv, 0)) FROM menutr_point1 AS m "
                            "JOIN products AS p ON p.id = m.id_product WHERE m.idm1 = ?1 GROUP BY m.id_product "
                            "ORDER BY p.pname, m.id_product"),
             {copyId});
         !rs->eof(); rs->moveNext()) {
        ProductListRow row{rs->value(0).toLongLong(), dao::valueText(rs->value(1)).replace(QStringLiteral("\r\n"), QStringLiteral(" "))};
        const std::optional<double> ost = calc::optNum(rs->value(3));
        // Without a balance there is no difference to judge: filter 0 still lists the product,
        // uncoloured, and the other filters drop it.
        std::optional<double> raz;
        if (ost) raz = dao::roundHalfEven(*ost - calc::num(rs->value(4)), calc::roundingDecimals(rs->value(2)));
        if (filter == 0) {
            if (raz && *raz < 0 && vestSkl) row.colour = ListColour::Red;
            else if (raz && *raz == 0 && vestSkl) row.colour = ListColour::Magenta;
        } else if (filter == 1) {
            if (!raz || *raz >= 0) continue;
            if (vestSkl) row.colour = ListColour::Red;
        } else {
            if (!raz || *raz < 0) continue;
            if (*raz == 0) row.colour = ListColour::Magenta;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace requirement
