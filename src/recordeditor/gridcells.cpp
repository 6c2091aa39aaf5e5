// The cells of the menu-requirement grid.

#include "recordeditor/gridcells.h"

#include "database/dishgroup.h"
#include "database/menutype.h"
#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"
#include "shell/utilities.h"

namespace recordeditor {

namespace {

// Null counts as 0, which is also what koef becomes when the product has no matching unit row.
double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The lines of a product cell with what the spread needs, in key order.
struct CellLine {
    long long id = 0;
    double kol = 0, kolv = 0, koef = 0;
    int roundRule = 0;
};

std::vector<CellLine> productCellLines(dao::Database& db, const GridCell& cell) {
    const RowQuery where = productCellCondition(cell);
    // The key order is a contract: shares and lines are matched by position only. The left join
    // keeps a line whose product has no unit, which would otherwise drop out of the cell.
    const QString sql = QStringLiteral(
                            "SELECT m.IDMP1, m.kol, m.kolv, e.koef, p.rule_okr FROM menutr_point1 AS m "
                            "JOIN products AS p ON p.id = m.id_product LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                            "WHERE %1 ORDER BY m.IDMP1")
                            .arg(where.sql);
    std::vector<CellLine> lines;
    for (dao::RecordsetPtr rs = db.openRecordset(sql, where.params); !rs->eof(); rs->moveNext())
        lines.push_back({rs->value(0).toLongLong(), number(rs->value(1)), number(rs->value(2)), number(rs->value(3)),
                         int(number(rs->value(4)))});
    return lines;
}

// The decimals a product's quantities are rounded to: one less than its rounding rule, three
// when it has none.
int quantityDigits(int roundRule) { return roundRule == 0 ? 3 : roundRule - 1; }

}  // namespace

RowQuery productCellCondition(const GridCell& cell) {
    RowQuery q{QStringLiteral("m.id_card = ?1 AND m.id_product = ?2 AND m.idm1 = ?3"),
               {cell.dishId, cell.productId, cell.copyId}};
    if (cell.eaterTypeId != 0) {
        q.params << cell.eaterTypeId;
        // The placeholder number is the parameter count just after the append, so the meal becomes
        // ?5 behind a type of eaters and ?4 without one.
        q.sql += QStringLiteral(" AND m.id_type_eating = ?%1").arg(q.params.size());
    }
    if (database::MenuTypeGroupsByMeal(cell.menuStatus)) {
        q.params << cell.mealId;
        q.sql += QStringLiteral(" AND %1 = ?%2").arg(database::DishGroupKeyOfSql(database::kByMeal, QStringLiteral("m.id_eating"))).arg(q.params.size());
    }
    return q;
}

std::vector<double> productCellShares(dao::Database& db, const GridCell& cell) {
    const std::vector<CellLine> lines = productCellLines(db, cell);
    double total = 0;
    for (const CellLine& l : lines) total += l.kolv;
    std::vector<double> shares;
    // Lines of 3 and 1 give 75 and 25. A zero total gives each line a share of 0 instead of
    // dividing by it, so the result still has one entry per line.
    for (const CellLine& l : lines)
        shares.push_back(total != 0 ? dao::roundHalfEven(l.kolv * 100 / total, 5) : 0.0);
    return shares;
}

void writeDishOutput(dao::Database& db, const GridCell& cell, double newOutput) {
    QVariantList params = {newOutput, cell.eaterTypeId, cell.dishId, cell.copyId};
    QString meal;
    if (cell.mealId != 0) {
        params << cell.mealId;
        meal = QStringLiteral(" AND %1 = ?5").arg(database::DishGroupKeyOfSql(database::kByMeal, QStringLiteral("id_eating")));
    }
    // round() is the engine's Round: halves to even, as the ratio is rounded.
    db.execute(QStringLiteral("UPDATE menutr_point1 SET "
                              "kol = CASE WHEN output <> 0 THEN kol * round(?1 * 1.0 / output, 2) ELSE kol END, "
                              "kolv = CASE WHEN output <> 0 THEN kolv * round(?1 * 1.0 / output, 2) ELSE kolv END, "
                              "output = ?1 WHERE id_type_eating = ?2 AND id_card = ?3 AND idm1 = ?4") +
                   meal,
               params);
}

void writeProductQuantity(dao::Database& db, const GridCell& cell, double kol, double kolv) {
    const std::vector<CellLine> lines = productCellLines(db, cell);
    // A cell without lines is left alone; front() below needs at least one.
    if (lines.empty()) return;
    db.execute(QStringLiteral("UPDATE menutr_point1 SET kol = ?1, kolv = ?2 WHERE IDMP1 = ?3"), {kol, kolv, lines.front().id});
}

void spreadProductTotal(dao::Database& db, const GridCell& cell, double total, const std::vector<double>& shares) {
    const std::vector<CellLine> lines = productCellLines(db, cell);
    // Lines beyond the end of the shares keep their values.
    for (size_t i = 0; i < lines.size() && i < shares.size(); ++i) {
        const CellLine& l = lines[i];
        const int digits = quantityDigits(l.roundRule);
        const double newKolv = shell::RoundUp(total * shares[i] / 100, digits);
        // A line without a portion tells no number of eaters: it takes the quantity only.
        const double eaters = l.kol != 0 ? dao::roundHalfEven(l.kolv / l.kol * l.koef) : 0;
        // Continuing that example, half of a total of 6 is a newKolv of 3, and 3 / 40 * 1000 gives
        // a kol of 75. When the eaters come out as 0, as they do with a koef of 0, the old kol
        // stays and nothing is divided by zero.
        const double kol = eaters != 0 ? shell::RoundUp(newKolv / eaters * l.koef, digits) : l.kol;
        db.execute(QStringLiteral("UPDATE menutr_point1 SET kol = ?1, kolv = ?2 WHERE IDMP1 = ?3"), {kol, newKolv, l.id});
    }
}

StepResult saveGridCell(SaveRun& run) {
    const GridCell& cell = run.form.request.grid;
    // For a dish output field 0 holds the new output; for a product cell field 0 is kol and field
    // 1 is kolv.
    if (run.code() == 45) {
        writeDishOutput(run.db, cell, fieldNumber(run.form, 0));
    } else if (cell.eaterTypeId != 0) {
        writeProductQuantity(run.db, cell, fieldNumber(run.form, 0), fieldNumber(run.form, 1));
    } else {
        // The shares are worked out as an argument, so they come from the stored quantities before
        // the spread overwrites the first line.
        spreadProductTotal(run.db, cell, fieldNumber(run.form, 1), productCellShares(run.db, cell));
    }
    return StepResult::ToFollowUps;
}

}  // namespace recordeditor
