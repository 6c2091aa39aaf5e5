// Form OKUD 0504202: the heading of the product table, the dish columns of the children and the
// staff, and the expense columns per type of eaters.

#include "requirement/okud.h"

#include "platform/excel/constants.h"
#include "platform/excel/printing.h"

#include <map>

namespace requirement {

using namespace okud;

namespace {

// The captions of the product columns move with the eater table, so they are written here
// rather than kept in the template.
void writeProductHeading(const OkudRun& run) {
    for (const HeadingBox& box : kProductHeading) {
        const excel::Range area = run.block(run.r + box.top, box.left, run.r + box.bottom, box.right);
        area.Merge();
        area.setWrapText(true);
        area.setHorizontalAlignment(excel::xlCenter);
        area.setVerticalAlignment(excel::xlCenter);
        const QString text = QString::fromUtf8(box.text);
        bool number = false;
        const int n = text.toInt(&number);
        const excel::Range first = run.cell(run.r + box.top, box.left);
        first.setValue(number ? QVariant(n) : QVariant(text));
        run.sized(first);
    }
    const excel::Range dishes = run.cell(run.r + 1, kFirstDishColumn);
    dishes.setValue(QString::fromUtf8(kDishesCaption));
    run.sized(dishes);
}

OkudColumn columnOf(const dao::RecordsetPtr& rs, bool staff) {
    OkudColumn c;
    c.dish = rs->value(0).toLongLong();
    c.eaterType = rs->value(1).toLongLong();
    c.group = rs->value(2).toLongLong();
    c.groupName = dao::valueText(rs->value(3));
    c.dishName = dao::valueText(rs->value(4));
    c.output = calc::num(rs->value(5));
    c.portions = rs->value(6);
    c.typeName = dao::valueText(rs->value(7));
    c.meal = rs->value(8);
    c.staff = staff;
    return c;
}

// Grouping by category: a column per day-menu line, type with eaters and output of the dish,
// counting the eaters of its own line; the k-th column of a dish and type takes the k-th run of
// its stored lines.
std::vector<OkudColumn> dayMenuColumns(const OkudRun& run, bool staff) {
    const QString order = staff ? QStringLiteral("c.id_type_meal, e.id, t.id, dmp.id, dmp.id_card_recipe, o.id")
                                : QStringLiteral("c.id_type_meal, e.id, dmp.id_card_recipe, t.id, dmp.id, o.id");
    std::vector<OkudColumn> columns;
    std::map<std::pair<qint64, qint64>, int> runs;
    for (dao::RecordsetPtr rs = run.db.openRecordset(
             QStringLiteral("SELECT c.id, t.id, e.id, e.tname, c.cname, o.output1, qe.quantity, t.shname, NULL "
                            "FROM day_menu_point AS dmp JOIN card_recipes AS c ON c.id = dmp.id_card_recipe "
                            "JOIN type_meal AS e ON e.id = c.id_type_meal "
                            "JOIN quantity_eating AS qe ON qe.id_day_menu_point = dmp.id "
                            "JOIN type_eating AS t ON t.id = qe.id_type_eating "
                            "JOIN output AS o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id "
                            "WHERE dmp.id_day_menu = ?1 AND qe.quantity <> 0 AND t.pes = ?2 ORDER BY ") +
                 order,
             {run.ctx.dayMenuId, staff ? -1 : 0});
         !rs->eof(); rs->moveNext()) {
        OkudColumn c = columnOf(rs, staff);
        c.run = runs[{c.dish, c.eaterType}]++;
        columns.push_back(c);
    }
    return columns;
}

// Grouping by meal: a column per dish, output, type and meal of the stored lines, counting the
// eaters of the type at that dish and meal; the children's in the order the lines were stored,
// the staff's by meal, type, dish and output.
std::vector<OkudColumn> storedColumns(const OkudRun& run, bool staff) {
    const QString order = staff ? QStringLiteral("e.id, t.id, c.cname, c.id, m.output") : QStringLiteral("m.IDMP");
    std::vector<OkudColumn> columns;
    for (dao::RecordsetPtr rs = run.db.openRecordset(
             QStringLiteral("SELECT c.id, t.id, e.id, e.ename, c.cname, m.output, "
                            "(SELECT q.quantity FROM quantity_eating AS q JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                            " WHERE q.id_type_eating = t.id AND d.id_day_menu = ?2 AND d.id_card_recipe = c.id "
                            " AND d.id_eating = e.id ORDER BY q.id LIMIT 1), t.shname, m.id_eating "
                            "FROM menutr_point AS m JOIN card_recipes AS c ON c.id = m.id_card "
                            "JOIN eating AS e ON e.id = m.id_eating JOIN type_eating AS t ON t.id = m.id_type_eating "
                            "WHERE m.IDM = ?1 AND t.pes = ?3 AND m.IDMP IN (SELECT max(IDMP) FROM menutr_point "
                            "WHERE IDM = ?1 GROUP BY id_card, output, id_type_eating, id_eating) ORDER BY ") +
                 order,
             {run.ctx.requirementId, run.ctx.dayMenuId, staff ? -1 : 0});
         !rs->eof(); rs->moveNext())
        columns.push_back(columnOf(rs, staff));
    return columns;
}

std::vector<OkudColumn> columnsOf(const OkudRun& run, bool staff) {
    return run.ctx.dayMenuTypeStatus == 1 ? dayMenuColumns(run, staff) : storedColumns(run, staff);
}

// A caption over columns first..last of one heading row, bold and centred.
void caption(const OkudRun& run, int row, int first, int last, const QString& text, bool asText) {
    run.block(row, first, row, last).Merge();
    const excel::Range cell = run.cell(row, first);
    run.sized(cell);
    if (asText)
        writeText(cell, text);
    else
        cell.setValue(text);
    cell.Font().setBold(true);
    cell.setHorizontalAlignment(excel::xlCenter);
}

void writeColumn(OkudRun& run, int c, const OkudColumn& col) {
    const int r = run.r;
    const excel::Range number = run.cell(r + kNumberRow, c);
    number.setHorizontalAlignment(excel::xlCenter);
    number.setValue(++run.lastNumber);
    const excel::Range name = run.cell(r + kDishRow, c);
    writeText(name, col.dishName);
    name.setOrientation(90);
    run.app.Rows(r + kDishRow).setRowHeight(kDishRowHeight);
    run.cell(r + kDishIdRow, c).setValue(col.dish);
    run.cell(r + kOutputRow, c).setValue(col.output);
    if (!col.portions.isNull()) run.cell(r + kPortionsRow, c).setValue(col.portions);
    run.cell(r + kTypeIdRow, c).setValue(col.eaterType);
    for (int row : {kNumberRow, kDishRow, kOutputRow, kPortionsRow}) run.cell(r + row, c).Font().setBold(true);
    for (int row = kDishRow; row <= kTypeIdRow; ++row) run.sized(run.cell(r + row, c));
}

// A pair of expense columns: caption, running number and empty portion and output cells.
void writePair(OkudRun& run, const OkudPair& pair, const QString& text, int number) {
    const int r = run.r, c = pair.column;
    for (const auto& [row, value] : {std::pair{kDishRow, QVariant(text)}, {kNumberRow, QVariant(number)}}) {
        run.block(r + row, c, r + row, c + 1).Merge();
        const excel::Range cell = run.cell(r + row, c);
        run.sized(cell);
        cell.setHorizontalAlignment(excel::xlCenter);
        if (row == kDishRow)
            writeText(cell, text);
        else
            cell.setValue(value);
        cell.Font().setBold(true);
    }
    if (pair.eaterType != 0) run.cell(r + kTypeIdRow, c).setValue(pair.eaterType);
    for (int row : {kOutputRow, kPortionsRow}) run.block(r + row, c, r + row, c + 1).Merge();
}

}  // namespace

void OkudDishColumns(OkudRun& run) {
    writeProductHeading(run);
    const int r = run.r;
    const std::vector<OkudColumn> children = columnsOf(run, false);
    printProgress(QStringLiteral("10%"));
    // Groups (meal or category) and, within them, runs of one type each get a heading; a new group
    // always starts a new run.
    int groupStart = kFirstDishColumn, typeStart = kFirstDishColumn;
    for (size_t k = 0; k < children.size(); ++k) {
        const OkudColumn& col = children[k];
        run.columns.push_back(col);
        writeColumn(run, run.column(k), col);
        const bool last = k + 1 == children.size();
        const bool groupEnds = last || children[k + 1].group != col.group;
        if (groupEnds || children[k + 1].eaterType != col.eaterType) {
            caption(run, r + kTypeRow, typeStart, run.column(k), col.typeName, true);
            typeStart = run.column(k) + 1;
        }
        if (groupEnds) {
            caption(run, r + kGroupRow, groupStart, run.column(k), col.groupName, false);
            groupStart = run.column(k) + 1;
        }
    }
    run.C = run.column(children.size());
    const std::vector<OkudColumn> staff = columnsOf(run, true);
    run.Ns = int(staff.size());
    if (staff.empty()) return;
    const excel::Range heading = run.cell(r + kGroupRow, run.C);
    run.sized(heading);
    heading.setHorizontalAlignment(excel::xlCenter);
    heading.setValue(QStringLiteral("Для обслуживающего персонала"));
    for (size_t j = 0; j < staff.size(); ++j) {
        run.columns.push_back(staff[j]);
        writeColumn(run, run.C + int(j), staff[j]);
    }
}

void OkudExpenseHeading(OkudRun& run) {
    const int r = run.r, C = run.C, Ns = run.Ns;
    run.E = C + Ns;
    // The Part's dish-area end: the last staff dish column, or C itself without staff dishes.
    run.D = Ns >= 1 ? C + Ns - 1 : C;
    if (Ns >= 1) run.block(r + kGroupRow, C, r + kTypeRow, C + Ns - 1).Merge();
    if (run.E - 1 >= kFirstDishColumn) run.block(r + 1, kFirstDishColumn, r + 1, run.E - 1).Merge();
    int c = run.E;
    int number = run.lastNumber + 1;
    for (const EaterType& t : run.childTypes) {
        run.pairs.push_back({t.id, false, c});
        writePair(run, run.pairs.back(), t.shname, number++);
        c += 2;
    }
    const QVariant firstStaff = run.db.scalar(QStringLiteral("SELECT id FROM type_eating WHERE pes = -1 ORDER BY id LIMIT 1"));
    run.pairs.push_back({firstStaff.toLongLong(), true, c});
    writePair(run, run.pairs.back(), QStringLiteral("на персонал"), number);
    run.L = c + 1;
    const auto captionBlock = [&](int top, int bottom, const QString& text) {
        run.block(top, run.E, bottom, run.L).Merge();
        const excel::Range cell = run.cell(top, run.E);
        run.sized(cell);
        cell.setHorizontalAlignment(excel::xlCenter);
        cell.setValue(text);
        cell.Font().setBold(true);
    };
    captionBlock(r + 1, r + kGroupRow, QStringLiteral("Расход продуктов питания (количество)"));
    captionBlock(r + kTypeRow, r + kTypeRow, QStringLiteral("операция"));
    // The frames of the heading's three blocks: product columns, dish columns, expense columns.
    excel::SetRangeBorders(run.block(r + 1, kNameFirstColumn, r + kOutputRow, kUnitColumn));
    if (run.E - 1 >= kFirstDishColumn) excel::SetRangeBorders(run.block(r + 1, kFirstDishColumn, r + kOutputRow, run.E - 1));
    excel::SetRangeBorders(run.block(r + 1, run.E, r + kOutputRow, run.L));
    run.cell(r + 1, kFirstDishColumn).setHorizontalAlignment(excel::xlCenter);
}

}  // namespace requirement
