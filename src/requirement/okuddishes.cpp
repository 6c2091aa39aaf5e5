// Form OKUD 0504202: the heading of the product table, the dish columns of the children and the
// staff, and the expense columns per type of eaters.

#include "requirement/okud.h"

#include "database/eatertype.h"
#include "database/menutype.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"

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
    dishes.setWrapText(true);  // over a dish or two at a large size, at its words
    run.sized(dishes);
}

// The children's columns as the dishes come (by category, dish and type, or as the lines were
// stored); the staff's by category, type and line, or by meal, type, dish and output. One read.
struct OkudParts {
    std::vector<OkudColumn> children, staff;
};

OkudParts columnsOf(const OkudRun& run) {
    const bool byCategory = !database::MenuTypeGroupsByMeal(run.ctx.dayMenuTypeStatus);
    const QString childrenOrder = byCategory ? QStringLiteral("c.id_type_meal, e.id, dmp.id_card_recipe, t.id, dmp.id, o.id")
                                             : QStringLiteral("m.IDMP");
    const QString staffOrder = byCategory ? QStringLiteral("c.id_type_meal, e.id, t.id, dmp.id, dmp.id_card_recipe, o.id")
                                          : QStringLiteral("e.id, t.id, c.cname, c.id, m.output");
    const DishColumnParts parts = DishColumnsOfParts(run.db, run.ctx, childrenOrder, staffOrder);
    OkudParts columns;
    for (const DishColumn& c : parts.children) columns.children.push_back({c});
    for (const DishColumn& c : parts.staff) columns.staff.push_back({c, true});
    return columns;
}

// A caption over columns first..last of one heading row, bold and centred; wrapped, so that a long
// one (a category over a dish or two) shows whole at its words rather than cut at its area's edge.
void caption(const OkudRun& run, int row, int first, int last, const QString& text, bool asText) {
    run.block(row, first, row, last).Merge();
    const excel::Range cell = run.cell(row, first);
    run.sized(cell);
    cell.setWrapText(true);
    if (asText)
        writeText(cell, text);
    else
        cell.setValue(text);
    cell.Font().setBold(true);
    cell.setHorizontalAlignment(excel::xlCenter);
}

void writeColumn(OkudRun& run, int c, const OkudColumn& col) {
    const int r = run.r;
    // The column's heading cells bold in the form's size, each look given in one change: a day
    // of many dishes writes dozens of columns.
    const CellLook heading{.size = run.size, .bold = true};
    CellLook number = heading;
    number.horizontal = excel::xlCenter;
    CellLook name = heading;
    name.format = QStringLiteral("@");  // a dish's name stays text
    name.wrap = true;  // a long name takes lines across its column; the row grows when saved
    name.orientation = 90;
    for (const auto& [row, look] : {std::pair<int, const CellLook*>{kNumberRow, &number}, {kDishRow, &name}, {kPortionsRow, &heading}, {kOutputRow, &heading}})
        ApplyLook(run.cell(r + row, c), *look);
    run.cell(r + kNumberRow, c).setValue(++run.lastNumber);
    run.cell(r + kDishRow, c).setValue(col.dishName);
    run.app.Rows(r + kDishRow).setRowHeight(kDishRowHeight);
    run.cell(r + kOutputRow, c).setValue(col.output);
    if (!col.portions.isNull()) run.cell(r + kPortionsRow, c).setValue(col.portions);
}

// The staff type with the lowest id, 0 without one.
qint64 firstStaffType(dao::Database& db) {
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT id, pes FROM type_eating ORDER BY id")); !rs->eof(); rs->moveNext())
        if (database::IsStaffType(rs->value(1))) return rs->value(0).toLongLong();
    return 0;
}

// A pair of expense columns: caption, running number and empty portion and output cells. The
// number is written as a caption: a page across that parts the pair shows it whole on one side.
// The caption wraps at its words: centred on one line, one wider than its pair ("на персонал" at a
// large size) would print cut at both ends.
void writePair(OkudRun& run, const OkudPair& pair, const QString& text, int number) {
    const int r = run.r, c = pair.column;
    for (const auto& [row, value] : {std::pair{kDishRow, text}, {kNumberRow, QString::number(number)}}) {
        run.block(r + row, c, r + row, c + 1).Merge();
        const excel::Range cell = run.cell(r + row, c);
        run.sized(cell);
        cell.setHorizontalAlignment(excel::xlCenter);
        cell.setWrapText(row == kDishRow);
        writeText(cell, value);
        cell.Font().setBold(true);
    }
    for (int row : {kOutputRow, kPortionsRow}) run.block(r + row, c, r + row, c + 1).Merge();
}

}  // namespace

void OkudDishColumns(OkudRun& run) {
    writeProductHeading(run);
    const int r = run.r;
    const OkudParts parts = columnsOf(run);
    const std::vector<OkudColumn>& children = parts.children;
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
    const std::vector<OkudColumn>& staff = parts.staff;
    run.Ns = int(staff.size());
    if (staff.empty()) return;
    const excel::Range heading = run.cell(r + kGroupRow, run.C);
    run.sized(heading);
    heading.setHorizontalAlignment(excel::xlCenter);
    heading.setWrapText(true);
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
    run.pairs.push_back({firstStaffType(run.db), true, c});
    writePair(run, run.pairs.back(), QStringLiteral("на персонал"), number);
    run.L = c + 1;
    // The expenses' captions wrap at their words, as the pairs' do.
    const auto captionBlock = [&](int top, int bottom, const QString& text) {
        run.block(top, run.E, bottom, run.L).Merge();
        const excel::Range cell = run.cell(top, run.E);
        run.sized(cell);
        cell.setHorizontalAlignment(excel::xlCenter);
        cell.setWrapText(true);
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
