// Form 299: the children's and staff total columns, the product rows with their prices and cost
// formulas, the quantities of the dish columns, the issue column and the tidy-up.

#include "requirement/form299.h"

#include "database/eatertype.h"
#include "database/menutype.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "requirement/printformulas.h"
#include "requirement/storedruns.h"
#include "stock/prices.h"
#include "shell/startupsettings.h"

#include <map>

namespace requirement {

namespace {

QString costFormat() { return QStringLiteral("#0.") + QString(std::max(0, shell::settings().RoundDigits), QLatin1Char('0')); }

// The next running number in row 20, bold and centred.
void numberCell(Form299Run& run, int c) {
    const excel::Range cell = run.cell(run.row(20), c);
    cell.changeStyle([&](excel::Style& s) {
        s.horizontalAlignment = excel::xlCenter;
        Form299Run::sizeTo(s, run.size);
        s.font.bold = true;
    });
    cell.setValue(++run.columnNumber);
}

// A heading over rows 17 to 19 of one column, kept as text and turned.
void turnedHeading(Form299Run& run, int c, const QString& text, bool bold) {
    run.caption({run.row(17), c, run.row(19), c}, text, 90, [&](excel::Style& s) { s.font.bold = bold; });
    numberCell(run, c);
}

// A heading over rows 12 to 19 of one column.
void singleHeading(Form299Run& run, int c, const QString& text) {
    run.block(run.row(12), c, run.row(19), c).Merge();
    const excel::Range cell = run.cell(run.row(12), c);
    cell.changeStyle([&](excel::Style& s) {
        s.horizontalAlignment = excel::xlCenter;
        Form299Run::sizeTo(s, run.size);
        s.orientation = 0;
        s.font.bold = true;
    });
    cell.setValue(text);
    numberCell(run, c);
}

// Rows of every product: every row, or the first of each when a product shows one value.
std::vector<int> productRows(const Form299Run& run, bool firstOnly) {
    std::vector<int> rows;
    for (int r = run.firstProductRow(); r <= run.lastProductRow; r += firstOnly ? 2 : 1) rows.push_back(r);
    return rows;
}

// The total columns of the product rows, first to last, each cell the sum of its row's cells of
// the columns given for it: with the quantity for one portion, each row to the right in its own
// size and format (its first row Schrif and grams, its second Schrif2 and the quantity); without
// it, a cell merged over both rows in Schrif2. A row's cells change their format at once.
void writeTotalColumns(const Form299Run& run, int first, const std::vector<std::vector<int>>& summed) {
    if (summed.empty()) return;
    const int last = first + int(summed.size()) - 1;
    const auto look = [&](int r, const std::optional<double>& size, const QString& format) {
        run.block(r, first, r, last).changeStyle([&](excel::Style& s) {
            Form299Run::sizeTo(s, size);
            s.horizontalAlignment = excel::xlRight;
            s.numberFormat = format;
        });
    };
    for (int r : productRows(run, !run.two)) {
        if (!run.two) {
            for (int c = first; c <= last; ++c) run.block(r, c, r + 1, c).Merge();
            look(r, run.size2, kQuantityFormat);
        } else {
            const bool grams = (r - run.firstProductRow()) % 2 == 0;
            look(r, grams ? run.size : run.size2, grams ? kPortionFormat : kQuantityFormat);
        }
        // A column with nothing to add up stays empty, as it stood.
        for (int c = first; c <= last; ++c)
            if (const std::vector<int>& columns = summed[size_t(c - first)]; !columns.empty())
                run.cell(r, c).setFormula(RowSumFormula(r, columns));
    }
}

struct ProductRow {
    qint64 id = 0;
    QString name, unit;
    QVariant koef;
    QVariant plpris;
};

std::vector<ProductRow> productsOf(const Form299Run& run) {
    std::vector<ProductRow> products;
    for (dao::RecordsetPtr rs = run.db.openRecordset(
             // Each product read once by its id, not a distinct over its lines' texts.
             QStringLiteral("SELECT p.id, trim(p.pname) AS pnam, trim(e.ename), e.koef, p.plpris "
                            "FROM products AS p LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
                            "WHERE p.id IN (SELECT value FROM json_each(?1)) "
                            "ORDER BY pnam COLLATE RU, p.id"),
             {calc::idList(StoredLineProducts(run.db, run.ctx.requirementId))});
         !rs->eof(); rs->moveNext())
        products.push_back({rs->value(0).toLongLong(), dao::valueText(rs->value(1)), dao::valueText(rs->value(2)),
                            rs->value(3), rs->value(4)});
    return products;
}

// The price of each product in its own unit at its last delivery on or before the day-menu date
// in the context's store: the stock engine's rule. A product whose priced batch has a unit without
// grams gets no price (and the message, once); one without a delivery gets 0.
std::map<qint64, std::optional<double>> deliveryPrices(Form299Run& run, const std::vector<ProductRow>& products) {
    std::map<qint64, std::optional<double>> prices;
    calc::IdSet ids;
    for (const ProductRow& p : products) {
        ids.insert(p.id);
        prices[p.id] = 0.0;
    }
    if (ids.empty()) return prices;
    stock::BalanceQuery query;
    query.date = run.date;
    query.storeId = run.ctx.storeId;
    QVariantList params = stock::balanceParams(query);
    params << calc::idList(ids);
    const QString sql =
        QStringLiteral("SELECT pr.id_product, pr.per_gram, pr.unit_unknown, p.pname, e.koef FROM (%1) AS pr "
                       "JOIN products AS p ON p.id = pr.id_product LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer")
            .arg(stock::lastDeliveryPriceSql(query, QStringLiteral("SELECT value FROM json_each(?%1)").arg(stock::kFirstFreeParam)));
    for (dao::RecordsetPtr rs = run.db.openRecordset(sql, params); !rs->eof(); rs->moveNext()) {
        const qint64 id = rs->value(0).toLongLong();
        if (rs->value(2).toInt() != 0) {
            prices[id].reset();
            if (!run.costError) run.costError = calc::CalcError(stock::unknownUnitText(rs->value(3).toString()));
            continue;
        }
        const std::optional<double> koef = calc::optNum(rs->value(4));
        prices[id] = koef ? calc::num(rs->value(1)) * *koef : std::optional<double>();
    }
    return prices;
}

// A cell of a product merged over its two rows (and the columns to last), centred in the general
// size: a text kept as text, a number as it is.
void productCell(const Form299Run& run, int r, int c, int last, const QVariant& value, int alignment, bool wrap = false) {
    run.block(r, c, r + 1, last).Merge();
    const excel::Range cell = run.cell(r, c);
    const bool text = value.typeId() == QMetaType::QString;
    cell.changeStyle([&](excel::Style& s) {
        Form299Run::sizeTo(s, run.size);
        s.horizontalAlignment = alignment;
        if (text) s.numberFormat = QStringLiteral("@");
        if (wrap) s.wrapText = true;
    });
    cell.setValue(value);
}

// "=(T23*M23)/1000": the price of a row times a quantity, in brackets where asked (always with a
// divisor), divided by the divisor where one is given.
QString costFormula(int priceRow, int priceColumn, int quantityRow, int quantityColumn, bool bracketed, const QString& divisor = {}) {
    FormulaText formula;
    (formula << (bracketed ? "=(" : "=")).address(priceRow, priceColumn) << '*';
    formula.address(quantityRow, quantityColumn);
    if (bracketed) formula << ')';
    return divisor.isEmpty() ? formula.str() : formula.str() + u'/' + divisor;
}

// A cost cell of a product in the cost format and the general size (none keeps the cell's own),
// its formula written as A1 text: each row of the cost set as it is written, for a new cell has
// the book's type, not the form's.
void costCell(const excel::Range& cell, const QString& format, const std::optional<double>& size, const QString& formula) {
    cell.changeStyle([&](excel::Style& s) {
        Form299Run::sizeTo(s, size);
        s.numberFormat = format;
    });
    if (!formula.isEmpty()) cell.setFormula(formula);
}

}  // namespace

void Form299ChildrenBlock(Form299Run& run) {
    printProgress(QStringLiteral("15%"));
    // The children's types are those not marked as staff.
    std::map<qint64, bool> staff;
    for (dao::RecordsetPtr rs = run.db.openRecordset(QStringLiteral("SELECT id, pes FROM type_eating")); !rs->eof(); rs->moveNext())
        staff[rs->value(0).toLongLong()] = database::IsStaffType(rs->value(1));
    for (const EaterType& t : run.activeTypes)
        if (!staff[t.id]) run.childTypes.push_back(t);
    run.childTypeCount = int(run.childTypes.size());
    const int D = run.dayOutputColumn;
    for (const EaterType& t : run.childTypes) turnedHeading(run, run.columnCursor++, t.shname, false);
    if (run.childTypeCount > 0) run.block(run.row(12), D, run.row(16), run.columnCursor - 1).Merge();
    singleHeading(run, run.columnCursor++, QStringLiteral("Отпуск продуктов питания со склада (дети)"));
    run.adjustmentColumn = run.columnCursor;
    const excel::Range adjustment = run.cell(run.row(12), run.adjustmentColumn);
    run.sized(adjustment);
    adjustment.setHorizontalAlignment(excel::xlCenter);
    adjustment.setValue(QStringLiteral("Снятие (-) добавление (+)"));
    adjustment.Font().setBold(true);
    for (const EaterType& t : run.childTypes) turnedHeading(run, run.columnCursor++, t.shname, true);
    turnedHeading(run, run.columnCursor, QStringLiteral("Всего"), true);
    run.block(run.row(12), run.adjustmentColumn, run.row(16), run.columnCursor).Merge();
    ++run.columnCursor;
    for (const char* caption : {"Фактически выдано продуктов питания на детей с учетом снятия и добавления", "Цена", "Сумма"})
        singleHeading(run, run.columnCursor++, QString::fromUtf8(caption));
    run.block(run.row(12), run.columnCursor, run.row(12), run.columnCursor + 5).Merge();
    run.sized(run.cell(run.row(12), run.columnCursor));
}

void Form299StaffBlock(Form299Run& run) {
    const int S = run.columnCursor;
    const auto heading = [&](int r1, int c1, int r2, int c2, const char* text, bool centred) {
        run.block(r1, c1, r2, c2).Merge();
        const excel::Range cell = run.cell(r1, c1);
        run.sized(cell);
        if (centred) cell.setHorizontalAlignment(excel::xlCenter);
        cell.setValue(QString::fromUtf8(text));
        cell.Font().setBold(true);
    };
    run.cell(run.row(12), S).setValue(QStringLiteral("Меню сотрудников"));
    run.cell(run.row(12), S).Font().setBold(true);
    for (int r = 13; r <= 16; ++r) run.block(run.row(r), S, run.row(r), S + 5).Merge();
    heading(run.row(17), S, run.row(19), S + 1, "выдано продуктов питания на сотрудников", false);
    numberCell(run, S);
    numberCell(run, S + 1);
    heading(run.row(17), S + 2, run.row(17), S + 3, "снятие (-) добавление (+)", true);
    heading(run.row(18), S + 2, run.row(19), S + 2, "на 1-го чел.", true);
    numberCell(run, S + 2);
    heading(run.row(18), S + 3, run.row(19), S + 3, "всего", true);
    numberCell(run, S + 3);
    heading(run.row(17), S + 4, run.row(19), S + 4,
            "фактически выдано продуктов питания на сотрудников с учетом снятия и добавления", true);
    numberCell(run, S + 4);
    heading(run.row(17), S + 5, run.row(19), S + 5, "сумма", true);
    numberCell(run, S + 5);
    run.columnCursor = run.lastColumn = S + 5;
    excel::SetRangeBorders(run.block(run.row(12), run.dayOutputColumn, run.row(20), run.lastColumn));
    excel::SetRangeBorders(run.block(run.row(20), run.dayOutputColumn, run.row(20), run.lastColumn));
}


void Form299Products(Form299Run& run) {
    const int P = run.lastColumn - 7, S = run.lastColumn - 6, Q = run.adjustmentColumn - 1;
    run.app.Columns(run.lastColumn - 8, run.lastColumn - 6).setColumnWidth(10);
    const std::vector<ProductRow> products = productsOf(run);
    std::map<qint64, std::optional<double>> delivery;
    if (run.priceMode == 0) delivery = deliveryPrices(run, products);
    const QString cost = costFormat();
    // The grams of a unit as the formulas divide by them, written once for each unit met.
    std::map<double, QString> gramsTexts;
    const auto gramsText = [&](double koef) -> const QString& {
        auto [it, added] = gramsTexts.try_emplace(koef);
        if (added) it->second = QString::number(koef, 'g', 15);
        return it->second;
    };
    int r = run.firstProductRow();
    int number = 0;
    for (const ProductRow& p : products) {
        run.products.push_back(p.id);
        run.block(r, 1, r + 1, 1).Merge();
        // A long name wraps at its words; the rows grow when saved.
        productCell(run, r, 4, 7, p.name, excel::xlLeft, true);
        productCell(run, r, 8, 8, p.unit, excel::xlCenter);
        productCell(run, r, 3, 3, double(++number), excel::xlCenter);
        // The price in the product's unit: of the last delivery, or planned; none leaves it empty.
        std::optional<double> price;
        if (run.priceMode == 0)
            price = delivery[p.id];
        else if (run.priceMode == 1)
            price = calc::optNum(p.plpris);
        if (price) WriteMoney(run.cell(r, P), *price);
        run.sized(run.cell(r, P));
        run.block(r, P, r + 1, P).Merge();
        if (!run.two) {
            run.block(r, S, r + 1, S).Merge();
            costCell(run.cell(r, S), cost, run.size, costFormula(r, P, r, Q, true));
        } else {
            costCell(run.cell(r + 1, S), cost, run.size, costFormula(r, P, r + 1, Q, false));
            // The first row holds grams: its cost is divided by the grams of the unit.
            const std::optional<double> koef = calc::optNum(p.koef);
            costCell(run.cell(r, S), cost, run.size,
                     koef ? costFormula(r, P, r, Q, true, gramsText(*koef)) : QString());
        }
        r += 2;
    }
    run.lastProductRow = r - 1;
    if (!run.two)
        for (int c = run.firstDishColumn; c < run.dayOutputColumn; ++c)
            for (int pr : productRows(run, true)) run.block(pr, c, pr + 1, c).Merge();
    excel::SetRangeBorders(run.block(run.row(21), run.dayOutputColumn, run.row(22), run.lastColumn));
    if (products.empty()) return;
    const int first = run.firstProductRow(), last = run.lastProductRow;
    excel::SetRangeBorders(run.block(first, 3, last, 9));
    if (run.dayOutputColumn > run.firstDishColumn)
        excel::SetRangeBorders(run.block(first, run.firstDishColumn, last, run.dayOutputColumn - 1));
    excel::SetRangeBorders(run.block(first, run.dayOutputColumn, last, run.lastColumn));
}

void Form299Quantities(Form299Run& run) {
    printProgress(QStringLiteral("80%"));
    std::map<qint64, int> rowOf;
    for (size_t k = 0; k < run.products.size(); ++k) rowOf[run.products[k]] = run.firstProductRow() + 2 * int(k);
    // Every stored line once: by meal for grouping by meal, as the builder's runs otherwise.
    const bool groupsByMeal = database::MenuTypeGroupsByMeal(run.ctx.dayMenuTypeStatus);
    LinesByMeal byMeal = groupsByMeal ? StoredLinesByMeal(run.db, run.ctx.requirementId) : LinesByMeal();
    StoredRuns runs(run.db, run.ctx.dayMenuId, run.ctx.requirementId);
    // The quantity for all: right, bold, in Schrif1. Where Schrif1 is no size, a quantity alone in
    // its product's cell keeps the general size given to that cell, one below the grams its own.
    const std::optional<double> allSize = run.size1 || run.two ? run.size1 : run.size;
    const auto allLook = [&](excel::Style& s) {
        s.numberFormat = kQuantityFormat;
        s.font.bold = true;
        Form299Run::sizeTo(s, allSize);
        s.horizontalAlignment = excel::xlRight;
    };
    for (size_t k = 0; k < run.columns.size(); ++k) {
        const DishColumn& col = run.columns[k];
        const int c = run.firstDishColumn + int(k);
        const std::vector<StoredLine> lines = groupsByMeal ? byMeal[{col.eaterType, col.dish, col.group, col.output}]
                                                           : runs.linesOf(col.eaterType, col.dish, col.run);
        for (const StoredLine& line : lines) {
            const auto found = rowOf.find(line.product);
            if (found == rowOf.end()) continue;
            const int r = found->second;
            // With the grams of a portion on the first row, the quantity for all goes below them.
            const excel::Range all = run.cell(run.two ? r + 1 : r, c);
            if (run.two) {
                const excel::Range grams = run.cell(r, c);
                grams.changeStyle([&](excel::Style& s) {
                    Form299Run::sizeTo(s, run.size);
                    s.numberFormat = kPortionFormat;
                    s.horizontalAlignment = excel::xlRight;
                });
                grams.setValue(line.kol);
            }
            all.changeStyle(allLook);
            all.setValue(line.kolv);
        }
    }
    // The day output of each children's type: its dish columns added up, row by row.
    std::vector<std::vector<int>> summed(size_t(run.childTypeCount));
    for (int k = 0; k < run.childTypeCount; ++k)
        for (size_t i = 0; i < run.columns.size(); ++i)
            if (run.columns[i].eaterType == run.childTypes[size_t(k)].id) summed[size_t(k)].push_back(run.firstDishColumn + int(i));
    // The issue: the day outputs added up.
    std::vector<int>& issue = summed.emplace_back();
    for (int k = 0; k < run.childTypeCount; ++k) issue.push_back(run.dayOutputColumn + k);
    writeTotalColumns(run, run.dayOutputColumn, summed);
}

void Form299Finish(Form299Run& run) {
    printProgress(QStringLiteral("95%"));
    if (!run.two)
        for (int r : productRows(run, true))
            for (int c = run.dayOutputColumn + 2; c <= run.lastColumn; ++c) run.block(r, c, r + 1, c).Merge();
    // Column A of the product rows and the three below them is left empty.
    run.block(run.firstProductRow(), 1, run.lastProductRow + kWorkingRows, 1).ClearContents();
    // One line of type between the table and the signatures.
    run.app.Rows(run.lastProductRow + 1).setRowHeight(
        excel::lineOfTypePoints(run.app.ActiveSheet()->styleAt(run.firstProductRow(), 4).font.size));
    WriteSignatureBlock(run.app, run.lastProductRow + 2, run.settings);
}

}  // namespace requirement
