// Form 299: the dish columns of the children's menu, one per dish and type of eaters (and day-menu
// line or meal), with their group and dish captions, outputs and portions.

#include "requirement/form299.h"

#include "database/menutype.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"

namespace requirement {

namespace {

// The children's columns: by category from the day menu, one per dish line and type with eaters
// and an output; by meal from the stored lines, in the order they were stored.
std::vector<DishColumn> childrenColumns(const Form299Run& run) {
    const QString order = !database::MenuTypeGroupsByMeal(run.ctx.dayMenuTypeStatus)
                              ? QStringLiteral("c.id_type_meal, e.id, dmp.id_card_recipe, t.id, dmp.id, o.id")
                              : QStringLiteral("m.IDMP");
    return DishColumns(run.db, run.ctx, false, order);
}

void groupCaption(const Form299Run& run, int first, int last, const QString& name) {
    run.caption({run.row(12), first, run.row(12), last}, name, 0);
}

void dishCaption(const Form299Run& run, int first, int last, const QString& name) {
    // A long name wraps at its words; the rows grow when saved.
    run.caption({run.row(13), first, run.row(16), last}, name, 0, [](excel::Style& s) {
        s.font.bold = true;
        s.wrapText = true;
    });
}

void writeColumn(const Form299Run& run, int c, const DishColumn& col, double number) {
    const auto centred = [&](int templateRow, const QVariant& value) {
        const excel::Range cell = run.cell(run.row(templateRow), c);
        cell.changeStyle([&](excel::Style& s) {
            Form299Run::sizeTo(s, run.size);
            s.horizontalAlignment = excel::xlCenter;
        });
        if (value.isValid()) cell.setValue(value);
    };
    run.caption({run.row(17), c, run.row(19), c}, col.typeName, 90, [](excel::Style& s) { s.font.bold = false; });
    centred(20, number);
    centred(21, col.output);
    // The output of the day: the portion times the column's eaters, to the gram's hundredth.
    centred(22, col.portions.isNull() ? QVariant() : QVariant(dao::roundHalfEven(col.output * calc::num(col.portions), 2)));
}

}  // namespace

void Form299Run::caption(const excel::Rect& area, const QString& text, int orientation,
                         const std::function<void(excel::Style&)>& also) const {
    block(area.top, area.left, area.bottom, area.right).Merge();
    const excel::Range first = cell(area.top, area.left);
    first.changeStyle([&](excel::Style& s) {
        sizeTo(s, size);
        s.orientation = orientation;
        s.horizontalAlignment = excel::xlCenter;
        s.numberFormat = QStringLiteral("@");
        if (also) also(s);
    });
    first.setValue(text);
}

void Form299DishColumns(Form299Run& run) {
    const std::vector<DishColumn> rows = childrenColumns(run);
    printProgress(QStringLiteral("10%"));
    const int first = run.firstDishColumn;
    // The numbering of the columns goes on from the template's last column number.
    double number = calc::num(run.cell(run.row(20), first - 1).Value());
    int groupStart = first, dishStart = first;
    for (size_t k = 0; k < rows.size(); ++k) {
        const int c = first + int(k);
        const DishColumn& col = rows[k];
        run.columns.push_back(col);
        writeColumn(run, c, rows[k], ++number);
        // A group or dish is captioned where the next column starts another one, or at the end;
        // a new group always starts a new dish.
        const bool last = k + 1 == rows.size();
        const bool groupEnds = last || rows[k + 1].group != col.group;
        if (groupEnds || rows[k + 1].dish != col.dish) {
            dishCaption(run, dishStart, c, col.dishName);
            run.app.ActiveSheet()->pageSetup().columnBlocks.emplace_back(dishStart, c);  // on one page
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
