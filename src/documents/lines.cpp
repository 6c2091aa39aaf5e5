/*
 * Turns the stored lines of one document into rows of display texts, each with a rounded amount
 * and a key. LoadLines picks the query by document kind, a fixed one from a table or, for a day
 * menu, one built around its grouping, and hands each record to a RowFiller. The filler walks the
 * column fields held in the state and takes each cell from the record field of the same name, so
 * those columns must be filled before the load and the query aliases must match them. A day menu
 * also gets a DishCosts object that lives for one load and supplies the portion costs.
 */
#include "documents/lines.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "database/dishgroup.h"
#include "documents/layouts.h"
#include "shell/startupsettings.h"

#include <map>

namespace documents {

namespace {

// The line queries of the kinds; each gives the fields its column table names, under those names.
struct LineQuery {
    // Compared with the state's DocKind; a kind without an entry ends up with no SQL and therefore
    // no rows.
    int kind;
    const char* sql;  // ?1 is the document's key
};

// The aliases are the contract with RowFiller: a quoted one such as "s.id" is a single field name
// that happens to contain a dot. Inner joins drop a line whose product, unit or storage is
// missing, while the norms query uses left joins, so a norm without any points still yields one
// row, with null fields.
const LineQuery kLineQueries[] = {
    {kNormsKind,
     "SELECT e.ename AS ename, np.kol AS kol, np.IDNP AS IDNP "
     "FROM (norms AS n LEFT JOIN NORMS_POINT AS np ON n.id = np.id_norms) LEFT JOIN eating AS e ON np.id_eating = e.id "
     "WHERE n.id = ?1 ORDER BY e.id"},
    {kExpenseKind,
     "SELECT p.pname AS pname, ex.quantity AS \"ex.quantity\", e.ename AS \"e.ename\", s.cost AS cost, "
     "s.cost * ex.quantity AS summ, t.shname AS shname, coalesce(r.\"№docum\", 'Без № поставки') AS docum, "
     "st.name AS name, s.id AS \"s.id\", ed.id AS \"ed.id\", ex.id AS \"ex.id\" "
     "FROM expense AS ex JOIN expence_docum AS ed ON ex.id_expence_docum = ed.id "
     "JOIN storage AS s ON ex.id_storage = s.id JOIN products AS p ON p.id = s.id_product "
     "JOIN ed_izmer AS e ON e.id = s.id_ed_izmer JOIN storages AS st ON st.IDSS = s.IDSS "
     "JOIN type_eating AS t ON t.id = ex.id_type_eating LEFT JOIN receipt AS r ON r.id = s.id_receipt "
     "WHERE ed.id = ?1 AND ex.quantity > 0 ORDER BY p.pname"},
    {kReceiptKind,
     "SELECT p.pname AS pname, s.quantity AS quantity, e.ename AS ename, s.cost AS cost, s.temphr AS temphr, "
     "s.date_realization AS date_realization1, s.cost * s.quantity AS sum, s.sum_NDS AS sum_NDS, st.name AS name, "
     "r.id AS \"r.id\", s.id AS \"s.id\" "
     "FROM storage AS s JOIN receipt AS r ON s.id_receipt = r.id JOIN products AS p ON p.id = s.id_product "
     "JOIN ed_izmer AS e ON s.id_ed_izmer = e.id JOIN storages AS st ON st.IDSS = s.IDSS "
     "WHERE r.id = ?1 ORDER BY p.pname"},
    {kWriteOffKind,
     "SELECT p.pname AS pname, spp.quantity AS \"spp.quantity\", e.ename AS ename, s.cost AS cost, "
     "s.cost * spp.quantity AS summ, spp.why AS why, ss.name AS name, sp.id AS \"sp.id\", spp.id AS \"spp.id\" "
     "FROM spisanie_point AS spp JOIN spisanie AS sp ON sp.id = spp.id_spisanie "
     "JOIN storage AS s ON spp.id_storage = s.id JOIN products AS p ON p.id = s.id_product "
     "JOIN ed_izmer AS e ON e.id = s.id_ed_izmer JOIN storages AS ss ON ss.IDSS = s.IDSS "
     "WHERE sp.id = ?1 ORDER BY p.pname"},
    {kOrderKind,
     "SELECT p.pname AS pname, op.quantity AS quantity, e.ename AS ename, op.cost AS cost, "
     "op.cost * op.quantity AS sum, st.name AS name, o.id AS \"o.id\", op.id AS \"op.id\" "
     "FROM order_point AS op JOIN orders AS o ON op.id_orders = o.id JOIN products AS p ON p.id = op.id_product "
     "JOIN ed_izmer AS e ON e.id = op.id_ed_izmer JOIN storages AS st ON op.IDSS = st.IDSS "
     "WHERE o.id = ?1 ORDER BY p.pname"},
};

// The day menu's lines: one per dish and type of eaters that has both a number of eaters and an
// output. %1 is the grouping's name column, %2 its join, %3 the order; ?2 is the name of the group
// of the lines that name none.
const char* const kDayMenuQuery =
    "SELECT c.cost AS cardcost, c.id AS card, "
    "c.cname || iif(c.number IS NULL, '', ' №' || c.number) || iif(c.numrec IS NULL, '', '/' || c.numrec) AS ccname, "
    "qe.quantity AS quantity, o.output1 AS output1, o.output2 AS output2, o.output3 AS output3, %1, "
    "round(c.fat * o.output1 / 100.0, 2) AS fatt, round(c.protein * o.output1 / 100.0, 2) AS proteinn, "
    "round(c.carbohyd * o.output1 / 100.0, 2) AS carbohydd, round(c.calories * o.output1 / 100.0, 2) AS caloriess, "
    "round(c.b1 * o.output1 / 100.0, 3) AS b11, round(c.b2 * o.output1 / 100.0, 3) AS b22, "
    "round(c.c * o.output1 / 100.0, 3) AS ccc, round(c.ca * o.output1 / 100.0, 3) AS caa, "
    "round(c.fe * o.output1 / 100.0, 3) AS fee, te.shname AS shname, te.id AS \"te.id\", dmp.id AS \"dmp.id\" "
    "FROM day_menu_point AS dmp JOIN output AS o ON dmp.id_card_recipe = o.id_card_recipe "
    "JOIN card_recipes AS c ON c.id = o.id_card_recipe %2 "
    "JOIN quantity_eating AS qe ON qe.id_day_menu_point = dmp.id "
    "JOIN type_eating AS te ON te.id = qe.id_type_eating AND o.id_type_eating = te.id "
    "WHERE dmp.id_day_menu = ?1 ORDER BY %3";

// A dish whose card has no category, or a line of no known meal, is listed after the others,
// under "Без категории" or "Без приема пищи".
QString dayMenuQuery(bool byCategory) {
    // The helper is asked with the opposite flag: true there stands for grouping by meal.
    const database::DishGrouping& grouping = database::DishGroupingOf(!byCategory);
    // These aliases exist only through the join put in at %2, and the name column and the order
    // both refer to them.
    const QString group = byCategory ? QStringLiteral("tmm") : QStringLiteral("ee");
    const QString name = QLatin1String(grouping.nameColumn);
    // One call with three arguments fills all the places in a single pass, so inserted SQL is not
    // scanned for places again. By category the name column becomes iif(tmm.id IS NULL, ?2, tmm.X)
    // AS X, where X is the grouping's name column. Having dmp.id in both orders keeps the rows of
    // one dish together, which MoveDayMenuLine needs to find its blocks.
    return QString::fromUtf8(kDayMenuQuery)
        .arg(QStringLiteral("iif(%1.id IS NULL, ?2, %1.%2) AS %2").arg(group, name),
             database::DishGroupJoin(grouping, group, byCategory ? QStringLiteral("c") : QStringLiteral("dmp")),
             database::DishGroupLastSql(group) +
                 (byCategory ? QStringLiteral(", dmp.id, tmm.id") : QStringLiteral(", ee.id, dmp.id")));
}

// A Windows line break becomes one space so that the text stays on one line; a lone line feed is
// left as it is.
QString cellText(const QVariant& v) {
    QString text = dao::valueText(v);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

// Callers round first, so the text and the amount of the row come from the same number.
QString moneyText(double v) { return dao::valueText(v); }

// A field the query does not deliver leaves its cell empty.
QVariant fieldOf(const dao::Recordset& rs, const QString& name) {
    return rs.hasField(name) ? rs.value(name) : QVariant();
}

// Consulted only when there is no DishCosts object. The receipt's sum_NDS is not in the list and
// is shown as plain text, without rounding here.
bool isMoneyField(const QString& field) {
    return field == QLatin1String("cost") || field == QLatin1String("sum") || field == QLatin1String("summ");
}

// The cost of one portion of a day-menu dish by the chosen price mode, computed once per card and
// output within one load; a failed costing is shown once and leaves the cost empty.
class DishCosts {
public:
    DishCosts(dao::Database& db, CostSource source, QDate date) : db_(db), source_(source), date_(date) {}

    // The output is part of the key because one card can be served in different portions to
    // different types of eaters; rows that agree in both share one computation.
    std::optional<float> cost(const dao::Recordset& rs) {
        const qint64 card = rs.value(QStringLiteral("card")).toLongLong();
        const double output = calc::num(rs.value(QStringLiteral("output1")));
        const auto key = std::make_pair(card, output);
        const auto known = costs_.find(key);
        if (known != costs_.end()) return known->second;
        std::optional<float> result;
        try {
            result = float(compute(card, output, calc::num(rs.value(QStringLiteral("cardcost")))));
        } catch (const std::exception& e) {
            if (!reported_) calc::ReportCalcError(e);
            reported_ = true;
        }
        // Stored even when empty, so a costing that failed is not tried again for the next row
        // with the same card and output.
        costs_[key] = result;
        return result;
    }

private:
    double compute(qint64 card, double output, double cardCost) {
        switch (source_) {
        case CostSource::LastDelivery: return calc::MenuCostByDelivery(db_, card, output, date_, shell::settings().RoundDigits);
        case CostSource::PlannedProducts:
            return calc::RequirementCostPlanned(db_, card, output, date_, calc::PlannedSource::Recipe, 0, 0,
                                                shell::settings().RoundDigits);
        // The card's cost is taken per 100 units of output: a card cost of 25 and an output of 150
        // give 37.5.
        case CostSource::PlannedCard: return cardCost * output / 100.0;
        }
        // A source without a case above costs 0, which is shown as a number and not as an empty
        // cell.
        return 0;
    }

    dao::Database& db_;
    CostSource source_;
    QDate date_;
    // A key with an empty value means the costing was tried and failed; a missing key means it has
    // not been tried yet.
    std::map<std::pair<qint64, double>, std::optional<float>> costs_;
    bool reported_ = false;
};

// The date the day menu's dishes are costed at.
QDate costDate(dao::Database& db, const DocumentState& state) {
    // The document's date is read from the stored row, so a date edited in the header but not yet
    // saved has no effect here. A missing or invalid stored date falls back to today.
    if (!state.CostAtDocumentDate) return calc::today();
    const QDate own = dao::toDate(db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?1"), {headerId(state)}));
    return own.isValid() ? own : calc::today();
}

// Gives 0 when the index lies outside the list, as with -1 for an empty list; costSourceOf then
// decides what that datum means.
int chosenPriceMode(const DocumentState& state) {
    return state.PriceModeIndex >= 0 && state.PriceModeIndex < int(state.PriceModes.size())
               ? state.PriceModes[size_t(state.PriceModeIndex)].data
               : 0;
}

// Fills one cell of a row. The day menu's costs come from costs; others from the record.
struct RowFiller {
    // Borrowed, as is costs: both must outlive the filler.
    const DocumentState& state;
    const QString amountField;
    // Set for a day menu only, and so also the switch between the two ways of filling "sum" and
    // "summ".
    DishCosts* costs = nullptr;

    // Cells line up with ColumnFields by index; column 0 gets its blank text first, which is why
    // the loop starts at 1.
    LineRow fill(const dao::Recordset& rs) const {
        LineRow row;
        row.cells << QString();
        std::optional<float> dishCost;
        if (costs) dishCost = costs->cost(rs);
        for (int j = 1; j < state.ColumnFields.size(); ++j) {
            const QString& field = state.ColumnFields[j];
            std::optional<double> money;
            QString text;
            if (costs && field == QLatin1String("sum")) {
                if (dishCost) money = dao::roundHalfEven(double(*dishCost), shell::settings().RoundDigits);
            } else if (costs && field == QLatin1String("summ")) {
                // The multiplication uses the unrounded portion cost. With two digits, a cost of
                // 1.234 and 10 eaters show 1.23 per portion but 12.34 for the line, not 12.30.
                if (dishCost)
                    money = dao::roundHalfEven(calc::num(rs.value(QStringLiteral("quantity"))) * double(*dishCost),
                                               shell::settings().RoundDigits);
            } else if (costs && field == QLatin1String("out")) {
                text = outputText(rs.value(QStringLiteral("output1")), rs.value(QStringLiteral("output2")),
                                  rs.value(QStringLiteral("output3")));
            } else if (!costs && isMoneyField(field)) {
                const std::optional<double> v = calc::optNum(fieldOf(rs, field));
                // A field without a number leaves both the cell and the amount empty, so it is not
                // mistaken for a zero.
                if (v) money = dao::roundHalfEven(*v, shell::settings().RoundDigits);
            } else if (field == QLatin1String("temphr") || field == QLatin1String("sum_NDS")) {
                const QVariant v = fieldOf(rs, field);
                text = v.isNull() ? QStringLiteral(" ") : cellText(v);
            } else if (field == QLatin1String("date_realization1")) {
                text = sellByText(rs);
            } else {
                text = cellText(fieldOf(rs, field));
            }
            if (money) text = moneyText(*money);
            // Only a money column can supply the amount, and it is the rounded value, so totals
            // add up what the rows show.
            if (field == amountField) row.amount = money;
            row.cells << text;
        }
        // The column table has to end with the key field; a field the query does not deliver gives
        // the key 0.
        if (!state.ColumnFields.isEmpty()) row.id = fieldOf(rs, state.ColumnFields.back()).toLongLong();
        return row;
    }

    // A receipt's sell-by date: the one recomputed and not yet stored, else the stored one.
    QString sellByText(const dao::Recordset& rs) const {
        // A pending entry wins even when its date is invalid, and the cell is then empty.
        const auto pending = state.PendingSellByDates.find(rs.value(QStringLiteral("s.id")).toLongLong());
        const QDate date = pending != state.PendingSellByDates.end() ? pending->second.date()
                                                                   : dao::toDate(rs.value(QStringLiteral("date_realization1")));
        return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
};

}  // namespace

QString outputText(const QVariant& output1, const QVariant& output2, const QVariant& output3) {
    const double o1 = calc::num(output1), o2 = calc::num(output2), o3 = calc::num(output3);
    const QString t1 = dao::valueText(output1), t2 = dao::valueText(output2), t3 = dao::valueText(output3);
    // The third output is tested first, so 200, 0 and 50 still give three parts, the zero in the
    // middle included; dropping it would make the third look like the second.
    if (o3 > 0) return t1 + QLatin1Char('/') + t2 + QLatin1Char('/') + t3;
    if (o2 > 0) return t1 + QStringLiteral(" / ") + t2;
    if (o1 > 0) return t1;
    return {};
}

// Writes DayMenuTypeStatus back into the state but does not rebuild the columns; when the status
// changes, fillColumnTables has to be called again for them to follow.
LineModel LoadLines(dao::Database& db, DocumentState& state) {
    LineModel model;
    const long long id = headerId(state);
    if (id <= 0) return model;
    RowFiller filler{state, QString::fromUtf8(kindOf(state).amountField)};
    QString sql;
    QVariantList params{id};
    std::optional<DishCosts> costs;
    if (state.DocKind == kDayMenuKind) {
        // Read before anything else is built, because the query and its second parameter must
        // follow the same grouping.
        state.DayMenuTypeStatus = readMenuTypeStatus(db, id);
        const bool byCategory = groupsByCategory(state.DayMenuTypeStatus);
        sql = dayMenuQuery(byCategory);
        // Bound as ?2, the group name of lines that have none; the fixed queries take the key
        // alone.
        params << database::DishGroupingOf(!byCategory).noneName;
        costs.emplace(db, costSourceOf(warehouseAccounting(db), chosenPriceMode(state)), costDate(db, state));
        // The filler keeps a plain pointer, so costs is declared outside this branch to last
        // through the loop below.
        filler.costs = &*costs;
    } else {
        for (const LineQuery& q : kLineQueries)
            if (q.kind == state.DocKind) sql = QString::fromUtf8(q.sql);
    }
    if (sql.isEmpty()) return model;
    for (dao::RecordsetPtr rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext())
        model.rows.push_back(filler.fill(*rs));
    return model;
}

}  // namespace documents
