/*
 * Builds the editor's grid in memory from the working copy's lines. The builder first lays out the
 * rows and their labels, then appends a pair of columns per dish and group and fills in the
 * amounts, and finally writes the totals and merges the group headings. That order is fixed, since
 * the amounts are placed by the row ids and flags set in the first step and the totals need the
 * final column count. All steps work on one shared model, which is moved out at the end. Row 0
 * stays blank, rows 1 and 2 hold headings, amounts start at row 3 and the last two rows are
 * totals.
 */
#include "requirement/editorgrid.h"

#include "calc/common.h"
#include "database/dishgroup.h"
#include "database/menutype.h"
#include "shell/utilities.h"

#include <map>
#include <tuple>

namespace requirement {

namespace {

const QString kTotal = QStringLiteral("Итого");

// Kept as variants so that a null sum stays distinct from 0: null leaves the cell blank, while 0
// is written.
struct Sums {
    QVariant kol, kolv;
};

// The key of a dish pair's amounts: the dish, its group and the product or type of the row.
using AmountKey = std::tuple<qint64, qint64, qint64>;

// What a line names its group by: its dish's card (c) the category, the line (m) the meal.
QString groupOwner(bool byCategory) { return byCategory ? QStringLiteral("c") : QStringLiteral("m"); }

// Meant for a single build, because the finished model is moved out of it. It keeps references to
// the database and the request, so both must outlive it.
class GridBuilder {
public:
    GridBuilder(dao::Database& db, const GridRequest& request) : db_(db), rq_(request) {
        g_.layout = request.layout;
        g_.byCategory = !database::MenuTypeGroupsByMeal(request.dayMenuTypeStatus);
        // The product id is cleared for the all-eaters layout, where the rows carry their own
        // product ids.
        g_.productId = request.layout == GridLayout::AllEaters ? 0 : request.productId;
    }

    GridModel build() {
        labelColumn();
        dishColumns();
        totals();
        return std::move(g_);
    }

private:
    // Resets the per-row data to the given height with only the label column present. It must run
    // before anything else writes to the model, as it discards the cells.
    void resizeRows(int rows) {
        g_.rows = rows;
        g_.cells.assign(rows, std::vector<GridCell>(1));
        g_.cols = 1;
        g_.zeroHeight.assign(rows, false);
        g_.unitsRow.assign(rows, false);
        g_.rowProductIds.assign(rows, 0);
        g_.rowTypeIds.assign(rows, 0);
    }
    void label(int r, const QString& text) { g_.cells[r][0].text = text; }
    void labelSpan(int r, int count) { g_.spans.push_back({r, 0, count, 1}); }

    // Each layout's function sets the number of rows, so the shared heading and total labels can
    // be written only after the switch.
    void labelColumn() {
        switch (rq_.layout) {
        case GridLayout::AllEaters: productRows(); break;
        case GridLayout::OneType: oneTypeRows(); break;
        case GridLayout::ByType: typeBlocks(); break;
        }
        label(1, QStringLiteral(" "));
        label(2, QStringLiteral(" "));
        labelSpan(1, 2);
        label(g_.rows - 2, kTotal);
        label(g_.rows - 1, kTotal);
        g_.cells[g_.rows - 2][0].bold = g_.cells[g_.rows - 2][0].centred = true;
        labelSpan(g_.rows - 2, 2);
    }

    // Each product by its id: two products of one name keep a row pair each.
    void productRows() {
        struct Product {
            qint64 id;
            QString name;
            int decimals;
        };
        std::vector<Product> products;
        for (dao::RecordsetPtr rs = db_.openRecordset(
                 QStringLiteral("SELECT DISTINCT p.id, p.pname, p.rule_okr FROM menutr_point1 AS m JOIN products AS p "
                                "ON p.id = m.id_product WHERE m.idm1 = ?1 ORDER BY p.pname, p.id"),
                 {rq_.copyId});
             !rs->eof(); rs->moveNext())
            products.push_back({rs->value(0).toLongLong(), dao::valueText(rs->value(1)), calc::roundingDecimals(rs->value(2))});
        // Three rows on top and two totals make the 5, and each product adds a pair. Two products
        // give 9 rows: pairs at 3 and 5, totals at 7 and 8.
        resizeRows(5 + 2 * int(products.size()));
        for (int p = 0; p < int(products.size()); ++p) {
            const int r = 3 + 2 * p;
            label(r, products[p].name);
            label(r + 1, products[p].name);
            labelSpan(r, 2);
            g_.rowProductIds[r] = g_.rowProductIds[r + 1] = products[p].id;
            g_.unitsRow[r + 1] = true;
            // Remembered for the amounts, which are written later, once the dish columns exist.
            wholeUnits_[products[p].id] = products[p].decimals == 0;
        }
    }

    void oneTypeRows() {
        // One block of rows: grams in 3, a zero-height row 4, units in 5, then the totals in 6 and
        // 7. Grams and units lie two rows apart, as in the by-type blocks, so the amounts are
        // placed by the same rule.
        resizeRows(8);
        for (int r = 3; r <= 5; ++r) {
            label(r, rq_.eaterTypeText.trimmed());
            g_.rowTypeIds[r] = rq_.eaterTypeId;
        }
        labelSpan(3, 3);
        g_.zeroHeight[4] = true;
        g_.unitsRow[5] = true;
    }

    void typeBlocks() {
        std::vector<std::pair<qint64, QString>> types;
        for (dao::RecordsetPtr rs = db_.openRecordset(
                 QStringLiteral("SELECT DISTINCT t.id, t.shname FROM type_eating AS t JOIN menutr_point1 AS m "
                                "ON m.id_type_eating = t.id WHERE m.idm1 = ?1 ORDER BY t.id"),
                 {rq_.copyId});
             !rs->eof(); rs->moveNext())
            types.emplace_back(rs->value(0).toLongLong(), dao::valueText(rs->value(1)).trimmed());
        // A block takes four rows: grams, zero height, units, zero height. Two types give 13 rows,
        // with blocks at 3 and 7 and totals at 11 and 12.
        resizeRows(5 + 4 * int(types.size()));
        for (int t = 0; t < int(types.size()); ++t) {
            const int r = 3 + 4 * t;
            for (int k = 0; k < 3; ++k) {
                label(r + k, types[t].second);
                g_.rowTypeIds[r + k] = types[t].first;
            }
            labelSpan(r, 3);
            g_.zeroHeight[r + 1] = g_.zeroHeight[r + 3] = true;
            g_.unitsRow[r + 2] = true;
        }
    }

    // The amounts of the copy in one query, keyed by dish, group and product (all eaters) or type.
    std::map<AmountKey, Sums> amounts() {
        // The group key must be worked out as in the dish columns' query, because a column finds
        // its amounts by dish and group together. If the two keys differed, the cells would stay
        // blank.
        const database::DishGrouping& grouping = database::DishGroupingOf(!g_.byCategory);
        const QString group =
            database::DishGroupKeyOfSql(grouping, groupOwner(g_.byCategory) + QLatin1Char('.') + QLatin1String(grouping.keyColumn));
        const QString rowKey = rq_.layout == GridLayout::AllEaters ? QStringLiteral("m.id_product") : QStringLiteral("m.id_type_eating");
        QString sql = QStringLiteral("SELECT m.id_card, %1, %2, sum(m.kol), sum(m.kolv) FROM menutr_point1 AS m "
                                     "JOIN card_recipes AS c ON c.id = m.id_card WHERE m.idm1 = ?1")
                          .arg(group, rowKey);
        QVariantList params{rq_.copyId};
        if (rq_.layout != GridLayout::AllEaters) {
            sql += QStringLiteral(" AND m.id_product = ?2");
            params << rq_.productId;
        }
        // This layout has already bound the product as the second parameter above, so the type is
        // always the third.
        if (rq_.layout == GridLayout::OneType) {
            sql += QStringLiteral(" AND m.id_type_eating = ?3");
            params << rq_.eaterTypeId;
        }
        sql += QStringLiteral(" GROUP BY 1, 2, 3");
        std::map<AmountKey, Sums> result;
        for (dao::RecordsetPtr rs = db_.openRecordset(sql, params); !rs->eof(); rs->moveNext())
            result[{rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toLongLong()}] = {rs->value(3), rs->value(4)};
        return result;
    }

    // A dish whose card has no category, or a line of no known meal, keeps its columns, under
    // "Без категории" or "Без приема пищи" after the others.
    void dishColumns() {
        // A dish that stands under two groups gets a pair of columns for each, with its amounts
        // split between them. The first column of a pair has no dish id, so only the second counts
        // as an amount column.
        const database::DishGrouping& grouping = database::DishGroupingOf(!g_.byCategory);
        QString sql = QStringLiteral("SELECT t.%1, %2, c.id, c.cname, c.number, c.numrec, t.id FROM menutr_point1 AS m "
                                     "JOIN card_recipes AS c ON c.id = m.id_card %3 WHERE m.idm1 = ?1")
                          .arg(QLatin1String(grouping.nameColumn), database::DishGroupKeySql(QStringLiteral("t")),
                               database::DishGroupJoin(grouping, QStringLiteral("t"), groupOwner(g_.byCategory)));
        QVariantList params{rq_.copyId};
        // With allDishes set, dishes without the chosen product keep their columns, with blank
        // amounts. The type of eaters does not narrow the columns either, so in the one-type
        // layout a dish that has the product only for another type also shows blank amounts.
        if (rq_.layout != GridLayout::AllEaters && !rq_.allDishes) {
            sql += QStringLiteral(" AND m.id_product = ?2");
            params << rq_.productId;
        }
        sql += QStringLiteral(" GROUP BY 2, c.id ORDER BY %1, 2, c.id").arg(database::DishGroupLastSql(QStringLiteral("t")));
        const std::map<AmountKey, Sums> sums = amounts();
        // One entry each for the label column, so that these lists stay as long as the grid is
        // wide when columns are added.
        g_.columnDishIds.assign(1, 0);
        g_.columnGroupIds.assign(1, 0);
        for (dao::RecordsetPtr rs = db_.openRecordset(sql, params); !rs->eof(); rs->moveNext()) {
            // The first dish takes columns 1 and 2, the second 3 and 4. With two dishes the
            // closing pair is then 5 and 6, and the grid has 7 columns.
            const int col = g_.cols;
            addColumns(2);
            const QString name = database::DishGroupName(grouping, rs->value(6), rs->value(0));
            const qint64 groupId = rs->value(1).toLongLong();
            const qint64 dish = rs->value(2).toLongLong();
            g_.cells[1][col].text = g_.cells[1][col + 1].text = name;
            g_.cells[1][col].centred = true;
            g_.cells[2][col + 1].text = DishHeading(rs->value(3), rs->value(4), rs->value(5));
            g_.columnDishIds[col + 1] = dish;
            g_.columnGroupIds[col] = g_.columnGroupIds[col + 1] = groupId;
            fillAmounts(col + 1, dish, groupId, sums);
        }
        addColumns(2);  // the zero-width column and the total column
    }

    // Widens the rows and both id lists together, and raises the count last because the new sizes
    // are computed from the old one. New columns have dish and group id 0.
    void addColumns(int n) {
        for (auto& row : g_.cells) row.resize(g_.cols + n);
        g_.columnDishIds.resize(g_.cols + n, 0);
        g_.columnGroupIds.resize(g_.cols + n, 0);
        g_.cols += n;
    }

    void put(int r, int c, const QVariant& v, bool whole) {
        const std::optional<double> n = calc::optNum(v);
        if (!n) return;
        // The rounded number is stored as the cell's value as well as its text, so totals add up
        // to what is shown: 1.2 and 1.3 rounded up appear as 2 and 2 and total 4.
        const double shown = whole ? shell::RoundUp(*n, 0) : *n;
        g_.cells[r][c].text = calc::numberText(shown);
        g_.cells[r][c].value = shown;
    }

    void fillAmounts(int c, qint64 dish, qint64 groupId, const std::map<AmountKey, Sums>& sums) {
        for (int r = 3; r < g_.rows - 2; ++r) {
            // Only grams rows pass this test; the matching units row is written from the same sums
            // further down, so visiting it here would be redundant.
            if (g_.zeroHeight[r] || g_.unitsRow[r]) continue;
            const qint64 key = rq_.layout == GridLayout::AllEaters ? g_.rowProductIds[r] : g_.rowTypeIds[r];
            const auto it = sums.find({dish, groupId, key});
            if (it == sums.end()) continue;
            // Units follow directly below grams for products, but two rows below for types because
            // of the zero-height row between them.
            const int unitsRow = rq_.layout == GridLayout::AllEaters ? r + 1 : r + 2;
            const bool whole = rq_.layout == GridLayout::AllEaters && wholeUnits_[key];
            put(r, c, it->second.kol, whole);
            put(unitsRow, c, it->second.kolv, whole);
            g_.cells[unitsRow][c].large = true;
        }
    }

    void writeSum(int r, int c, double sum, bool large) {
        GridCell& cell = g_.cells[r][c];
        cell.text = calc::numberText(sum);
        cell.value = sum;
        cell.bold = true;
        cell.large = large;
    }

    // Columns are summed first and rows second, because the row pass also runs over the two total
    // rows and forms the grand totals from the column sums. If two dishes have column sums of 140
    // and 60 grams, the corner shows 200. The last column's provisional zeros from the first pass
    // are overwritten by the second.
    void totals() {
        const int gramsTotal = g_.rows - 2, unitsTotal = g_.rows - 1;
        for (int c = 1; c < g_.cols; ++c) {
            double grams = 0, units = 0;
            for (int r = 3; r < gramsTotal; ++r) {
                if (g_.zeroHeight[r]) continue;
                (g_.unitsRow[r] ? units : grams) += g_.cells[r][c].value.value_or(0);
            }
            writeSum(gramsTotal, c, grams, false);
            writeSum(unitsTotal, c, units, true);
        }
        for (int r = 3; r < g_.rows; ++r) {
            if (g_.zeroHeight[r]) continue;
            double sum = 0;
            // Stops before the total column so that the total never includes itself; the label
            // column is left out too.
            for (int c = 1; c < g_.cols - 1; ++c) sum += g_.cells[r][c].value.value_or(0);
            // The units total is named separately because the last row is not flagged as a units
            // row.
            writeSum(r, g_.cols - 1, sum, g_.unitsRow[r] || r == unitsTotal);
        }
        const int last = g_.cols - 1;
        g_.cells[1][last].text = g_.cells[2][last].text = kTotal;
        g_.cells[1][last].bold = g_.cells[1][last].centred = true;
        g_.spans.push_back({1, last, 2, 1});
        groupSpans();
    }

    // Neighbouring dishes of one group share one heading in row 1.
    void groupSpans() {
        // Holds the first column of the run being collected; a span is written when a column with
        // another group or heading follows. Group id 0 never joins a run, so the zero-width column
        // before the total, which has id 0, always closes the last one. With two dishes of one
        // group, columns 1 to 4 match and column 5 ends them, giving a span of 4.
        int start = 1;
        for (int c = 2; c <= g_.cols - 2; ++c) {
            const bool same = g_.columnGroupIds[c] != 0 && g_.columnGroupIds[c] == g_.columnGroupIds[start] &&
                              g_.cells[1][c].text == g_.cells[1][start].text;
            if (same) continue;
            if (c - start > 1) g_.spans.push_back({1, start, 1, c - start});
            start = c;
        }
    }

    dao::Database& db_;
    const GridRequest& rq_;
    GridModel g_;
    std::map<qint64, bool> wholeUnits_;
};

}  // namespace

// Positions outside the grid return a shared blank cell, so callers may probe without checking
// bounds. A reference to a cell inside the grid is valid only while the model keeps its cells.
const GridCell& GridModel::at(int r, int c) const {
    static const GridCell empty;
    if (r < 0 || r >= rows || c < 0 || c >= cols) return empty;
    return cells[r][c];
}

// Each part is added independently: a dish with number 12 and numrec 7 ends in " №12/7", and with
// numrec alone in "/7".
QString DishHeading(const QVariant& name, const QVariant& number, const QVariant& numrec) {
    QString heading = dao::valueText(name);
    if (!number.isNull() && number.isValid()) heading += QStringLiteral(" №") + dao::valueText(number);
    if (!numrec.isNull() && numrec.isValid()) heading += QLatin1Char('/') + dao::valueText(numrec);
    return heading;
}

GridModel BuildGrid(dao::Database& db, const GridRequest& request) { return GridBuilder(db, request).build(); }

}  // namespace requirement
