// Form 299: the dish columns of the children's menu, one per dish and type of eaters (and day-menu
// line or meal), with their group and dish captions, outputs and portions.

#include "requirement/form299.h"

#include "platform/excel/constants.h"
#include "platform/excel/printing.h"

#include <map>

namespace requirement {

namespace {

struct ColumnRow {
    Form299Column column;
    QString typeName;
};

// Grouping by category: from the day menu, one column per dish line and children's type with
// eaters and an output, counting the eaters of its own line.
std::vector<ColumnRow> dayMenuColumns(const Form299Run& run) {
    std::vector<ColumnRow> rows;
    std::map<std::pair<qint64, qint64>, int> runs;
    for (dao::RecordsetPtr rs = run.db.openRecordset(
             QStringLiteral("SELECT c.id, t.id, e.id, dmp.id, e.tname, c.cname, o.output1, qe.quantity, t.shname "
                            "FROM day_menu_point AS dmp JOIN card_recipes AS c ON c.id = dmp.id_card_recipe "
                            "JOIN type_meal AS e ON e.id = c.id_type_meal "
                            "JOIN quantity_eating AS qe ON qe.id_day_menu_point = dmp.id "
                            "JOIN type_eating AS t ON t.id = qe.id_type_eating "
                            "JOIN output AS o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id "
                            "WHERE dmp.id_day_menu = ?1 AND qe.quantity <> 0 AND t.pes = 0 "
                            "ORDER BY c.id_type_meal, e.id, dmp.id_card_recipe, t.id, dmp.id, o.id"),
             {run.ctx.dayMenuId});
         !rs->eof(); rs->moveNext()) {
        Form299Column c;
        c.dish = rs->value(0).toLongLong();
        c.eaterType = rs->value(1).toLongLong();
        c.group = rs->value(2).toLongLong();
        c.dayMenuLine = rs->value(3).toLongLong();
        c.groupName = dao::valueText(rs->value(4));
        c.dishName = dao::valueText(rs->value(5));
        c.output = calc::num(rs->value(6));
        c.eaters = rs->value(7);
        c.run = runs[{c.dish, c.eaterType}]++;
        rows.push_back({c, dao::valueText(rs->value(8))});
    }
    return rows;
}

// Grouping by meal: from the stored lines, one column per dish, output, children's type and meal,
// in the order the lines were stored, counting the most eaters of the type at the dish's meal.
std::vector<ColumnRow> storedColumns(const Form299Run& run) {
    std::vector<ColumnRow> rows;
    for (dao::RecordsetPtr rs = run.db.openRecordset(
             QStringLiteral("SELECT c.id, t.id, e.id, e.ename, c.cname, m.output, "
                            "(SELECT max(q.quantity) FROM quantity_eating AS q JOIN day_menu_point AS d "
                            " ON d.id = q.id_day_menu_point WHERE q.id_type_eating = t.id AND d.id_day_menu = ?2 "
                            " AND d.id_card_recipe = c.id AND d.id_eating = e.id), t.shname "
                            "FROM menutr_point AS m JOIN card_recipes AS c ON c.id = m.id_card "
                            "JOIN eating AS e ON e.id = m.id_eating JOIN type_eating AS t ON t.id = m.id_type_eating "
                            "WHERE m.IDM = ?1 AND t.pes = 0 AND m.IDMP IN (SELECT max(IDMP) FROM menutr_point "
                            "WHERE IDM = ?1 GROUP BY id_card, output, id_type_eating, id_eating) ORDER BY m.IDMP"),
             {run.ctx.requirementId, run.ctx.dayMenuId});
         !rs->eof(); rs->moveNext()) {
        Form299Column c;
        c.dish = rs->value(0).toLongLong();
        c.eaterType = rs->value(1).toLongLong();
        c.group = rs->value(2).toLongLong();
        c.groupName = dao::valueText(rs->value(3));
        c.dishName = dao::valueText(rs->value(4));
        c.output = calc::num(rs->value(5));
        c.eaters = rs->value(6);
        rows.push_back({c, dao::valueText(rs->value(7))});
    }
    return rows;
}

void groupCaption(const Form299Run& run, int first, int last, const QString& name) {
    const int r = run.row(12);
    run.block(r, first, r, last).Merge();
    const excel::Range cell = run.cell(r, first);
    run.sized(cell);
    cell.setOrientation(0);
    cell.setHorizontalAlignment(excel::xlCenter);
    writeText(cell, name);
}

void dishCaption(const Form299Run& run, int first, int last, const QString& name) {
    run.block(run.row(13), first, run.row(16), last).Merge();
    const excel::Range cell = run.cell(run.row(13), first);
    cell.Font().setBold(true);
    run.sized(cell);
    cell.setHorizontalAlignment(excel::xlCenter);
    cell.setOrientation(0);
    writeText(cell, name);
}

void writeColumn(const Form299Run& run, int c, const ColumnRow& row, double number) {
    const Form299Column& col = row.column;
    run.block(run.row(17), c, run.row(19), c).Merge();
    const auto centred = [&](int templateRow, const QVariant& value) {
        const excel::Range cell = run.cell(run.row(templateRow), c);
        run.sized(cell);
        cell.setHorizontalAlignment(excel::xlCenter);
        if (value.isValid()) cell.setValue(value);
    };
    centred(20, number);
    const excel::Range type = run.cell(run.row(17), c);
    type.Font().setBold(false);
    run.sized(type);
    type.setOrientation(90);
    type.setHorizontalAlignment(excel::xlCenter);
    writeText(type, row.typeName);
    centred(23, col.dish);
    centred(21, col.output);
    // The output of the day: the portion times the column's eaters, to the gram's hundredth.
    centred(22, col.eaters.isNull() ? QVariant() : QVariant(dao::roundHalfEven(col.output * calc::num(col.eaters), 2)));
    centred(24, col.eaters.isNull() ? QVariant(QString()) : col.eaters);
    centred(25, col.eaterType);
}

}  // namespace

void Form299DishColumns(Form299Run& run) {
    const std::vector<ColumnRow> rows = run.ctx.dayMenuTypeStatus == 1 ? dayMenuColumns(run) : storedColumns(run);
    printProgress(QStringLiteral("10%"));
    const int first = run.firstDishColumn;
    // The numbering of the columns goes on from the template's last column number.
    double number = calc::num(run.cell(run.row(20), first - 1).Value());
    int groupStart = first, dishStart = first;
    for (size_t k = 0; k < rows.size(); ++k) {
        const int c = first + int(k);
        const Form299Column& col = rows[k].column;
        run.columns.push_back(col);
        writeColumn(run, c, rows[k], ++number);
        // A group or dish is captioned where the next column starts another one, or at the end;
        // a new group always starts a new dish.
        const bool last = k + 1 == rows.size();
        const bool groupEnds = last || rows[k + 1].column.group != col.group;
        if (groupEnds || rows[k + 1].column.dish != col.dish) {
            dishCaption(run, dishStart, c, col.dishName);
            dishStart = c + 1;
        }
        if (groupEnds) {
            groupCaption(run, groupStart, c, col.groupName);
            groupStart = c + 1;
        }
    }
    run.columnNumber = number;
    run.dayOutputColumn = first + int(rows.size());
    run.columnCursor = run.dayOutputColumn;
    if (rows.empty()) return;  // no children's dish: no block, no day output of the children
    excel::SetRangeBorders(run.block(run.row(12), first, run.row(22), run.dayOutputColumn - 1));
    excel::SetRangeBorders(run.block(run.row(20), 3, run.row(20), run.dayOutputColumn - 1));
    const excel::Range caption = run.cell(run.row(12), run.dayOutputColumn);
    run.sized(caption);
    caption.setHorizontalAlignment(excel::xlCenter);
    caption.setValue(QStringLiteral("Выход на день (дети)"));
}

}  // namespace requirement
