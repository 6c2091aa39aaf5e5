/*
 * Computes the calculation card of a dish and prints it as a workbook. PrintCalculationCard asks
 * for the price date and hands over to PrintCalculationCardAt, which gets the figures from
 * ReadCalculationCard and lays out the sheet. The reading step chooses the output columns, expands
 * the recipe once per column, merges the rows by product, and only then derives sums, totals and
 * portion costs from the rounded norms. The per-column vectors of the lines and totals share the
 * index of the card's columns and must keep the same length. A card without columns or lines is
 * not printed.
 */
#include "reports/calccard.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "reports/reportsheet.h"
#include "shell/frminput.h"
#include "shell/startupsettings.h"

#include <QGroupBox>

#include <map>

namespace reports {
namespace {

const QString kTitle = QString::fromUtf8(kCalculationCardTitle);

// Chooses the portions to compute: a single one of 100 g, or one for each output row of the card
// whose type of eaters has status -1 and whose output is above zero. Without such rows the list is
// empty, and the printout ends with the empty-result message.
std::vector<CalcCardColumn> columnsOf(dao::Database& db, qint64 card, bool perHundredGrams) {
    if (perHundredGrams) return {{QStringLiteral("на 100 г выхода"), 100}};
    std::vector<CalcCardColumn> columns;
    auto rs = db.openRecordset(QStringLiteral("SELECT t.ename, o.output1 FROM output AS o JOIN type_eating AS t ON t.id = o.id_type_eating "
                                              "WHERE o.id_card_recipe = ?1 AND t.status = -1 AND o.output1 > 0 ORDER BY t.id, o.id"),
                               {card});
    for (; !rs->eof(); rs->moveNext()) {
        const double output = calc::num(rs->value(1));
        columns.push_back({QStringLiteral("%1, выход %2 г").arg(rs->value(0).toString(), calc::numberText(output)), output});
    }
    return columns;
}

}  // namespace

QString IncompleteCostText(const QStringList& unpriced) {
    return QStringLiteral("Стоимость неполная: нет цены на %1.").arg(unpriced.join(QStringLiteral(", ")));
}

CalculationCard ReadCalculationCard(dao::Database& db, qint64 card, bool perHundredGrams, const QDate& priceDate) {
    CalculationCard c;
    c.priceDate = priceDate;
    auto head = db.openRecordset(QStringLiteral("SELECT c.cname, c.number, r.namev, c.cost FROM card_recipes AS c "
                                                "LEFT JOIN receptur AS r ON r.ID = c.id_receptur WHERE c.id = ?1"),
                                 {card});
    // An unknown card comes back with only its price date set; the empty columns tell the caller
    // there is nothing to print.
    if (head->eof()) return c;
    c.dish = dao::valueText(head->value(0));
    c.number = dao::valueText(head->value(1));
    c.collection = dao::valueText(head->value(2));
    const double pricePer100 = calc::num(head->value(3));
    c.columns = columnsOf(db, card, perHundredGrams);

    const int digits = shell::settings().RoundDigits;
    calc::DeliveryCosts costs(db, priceDate, digits);
    costs.load({card});
    std::map<qint64, size_t> lineOf;  // product → its line
    for (size_t k = 0; k < c.columns.size(); ++k) {
        costs.expansion().newRun();
        // Each column gets its own expansion with its own output as the amount, and the norms
        // found go to index k of the product's line.
        const std::vector<calc::CostRow> rows = costs.expansion().ExpandRecipe(card, c.columns[k].output, card);
        calc::IdSet products;
        for (const calc::CostRow& r : rows) products.insert(r.product);
        // The prices of this expansion's products are loaded before perGram asks for them below.
        costs.loadPrices(products);
        for (const calc::CostRow& r : rows) {
            // A product seen for the first time gets the index its line is about to have: with two
            // lines present, 2. If it turns up again, through a nested dish or in a later column,
            // the stored index leads back to the same line. Indexes stay valid when the vector
            // grows; pointers to its lines would not.
            auto [at, added] = lineOf.try_emplace(r.product, c.lines.size());
            if (added) {
                CalcCardLine line;
                // Zeros for all columns, so a product that is used in one column only shows a norm
                // of 0 in the others.
                line.norms.assign(c.columns.size(), 0);
                line.sums.assign(c.columns.size(), 0);
                // 0.25 per gram becomes 250 per kilogram. Without a price the field stays empty,
                // which is different from a price of zero.
                if (const auto perGram = costs.perGram(r.product)) line.pricePerKg = *perGram * 1000;
                c.lines.push_back(std::move(line));
            }
            CalcCardLine& line = c.lines[at->second];
            // Added rather than assigned, because one product can come from several rows of the
            // expansion.
            line.norms[k] += costs.grams(r);
        }
    }
    // Names and codes of the products, read once.
    calc::IdSet ids;
    for (const auto& [product, line] : lineOf) ids.insert(product);
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, pname, schif FROM products WHERE id IN (SELECT value FROM json_each(?1))"),
                                    {calc::idList(ids)});
         !rs->eof(); rs->moveNext()) {
        // The query returns only ids taken from lineOf, so at() finds each of them. A product with
        // no row in the table keeps an empty name and code.
        CalcCardLine& line = c.lines[lineOf.at(rs->value(0).toLongLong())];
        line.product = dao::valueText(rs->value(1));
        line.code = dao::valueText(rs->value(2)).trimmed();
    }
    c.total100.assign(c.columns.size(), 0);
    for (CalcCardLine& line : c.lines) {
        for (size_t k = 0; k < c.columns.size(); ++k) {
            // The norm is rounded before the sum is taken, so the sum follows from the norm kept
            // in the card. A norm of 12.3456 g becomes 12.346; at 250 per kilogram, 100 portions
            // cost 250 / 1000 * 12.346 * 100 = 308.65. A product without a price adds 0.
            line.norms[k] = dao::roundHalfEven(line.norms[k], 3);
            line.sums[k] = dao::roundHalfEven(line.pricePerKg.value_or(0) / 1000 * line.norms[k] * 100, digits);
            c.total100[k] += line.sums[k];
        }
    }
    for (size_t k = 0; k < c.columns.size(); ++k) {
        // The total adds up sums that are already rounded, and the portion cost is taken from the
        // rounded total: with two digits, 1234.56 for 100 portions gives 12.35 for one.
        c.total100[k] = dao::roundHalfEven(c.total100[k], digits);
        c.portionCost.push_back(dao::roundHalfEven(c.total100[k] / 100, digits));
        // The card's price is applied per 100 g of output: a price of 45.5 and an output of 150 g
        // give 68.25. A price of zero counts as no price and prints as a dash.
        c.sellingPrice.push_back(pricePer100 != 0 ? std::optional(dao::roundHalfEven(pricePer100 * c.columns[k].output / 100, digits))
                                                  : std::nullopt);
    }
    return c;
}

QString PrintCalculationCardAt(dao::Database& db, qint64 card, bool perHundredGrams, const QDate& priceDate) {
    const CalculationCard c = ReadCalculationCard(db, card, perHundredGrams, priceDate);
    if (c.columns.empty() || c.lines.empty()) {
        ShowEmptyResult(kTitle);
        return {};
    }
    ShowReportProgress(kTitle);
    const int n = int(c.columns.size());
    // Three fixed columns, then three for each portion: two portions make nine. The widths,
    // headers and cells below all rely on this layout.
    const int columns = 3 + 3 * n;
    excel::Application app;
    excel::Workbook& book = app.addWorkbook();
    excel::Worksheet& ws = *book.sheet(0);
    ws.setName(QStringLiteral("Калькуляционная карточка"));
    ReportSheet s(ws, ReadInstitution(db), columns, n > 2);
    std::vector<double> widths = {4, 30, 8};
    for (int k = 0; k < n; ++k) widths.insert(widths.end(), {9, 10, 11});
    for (int col = 1; col <= columns; ++col) ws.Columns(col, col).setColumnWidth(widths[size_t(col - 1)]);
    s.heading({kTitle + QStringLiteral(" № ") + c.number, {}, {}, c.priceDate, QStringLiteral("0330501"),
               QStringLiteral("Блюдо: ") + c.dish + (c.collection.isEmpty() ? QString() : QStringLiteral(" (") + c.collection + ')')});
    const int top = s.row();
    s.headerCell(top, 1, top + 1, 1, QStringLiteral("№ п/п"));
    s.headerCell(top, 2, top + 1, 2, QStringLiteral("Наименование продукта"));
    s.headerCell(top, 3, top + 1, 3, QStringLiteral("Код"));
    for (int k = 0; k < n; ++k) {
        // First sheet column of the portion's group: 4 for the first, 7 for the second. The norm,
        // price and sum stand at offsets 0, 1 and 2.
        const int at = 4 + 3 * k;
        s.headerCell(top, at, top, at + 2, c.columns[size_t(k)].caption);
        s.headerCell(top + 1, at, top + 1, at, QStringLiteral("Норма на порцию, г"));
        s.headerCell(top + 1, at + 1, top + 1, at + 1, QStringLiteral("Цена за 1 кг, руб."));
        s.headerCell(top + 1, at + 2, top + 1, at + 2, QStringLiteral("Сумма на 100 порций, руб."));
    }
    // The header takes rows top and top + 1, so the writing goes on below them.
    s.setRow(top + 2);
    s.numberRow(top);
    // A norm prints as it was computed with (up to three decimals), one format for its column.
    std::vector<int> normDecimals;
    for (int k = 0; k < n; ++k) {
        std::vector<double> norms;
        for (const CalcCardLine& line : c.lines) norms.push_back(line.norms[size_t(k)]);
        // At least one decimal is asked for, even when all norms are whole; three is the limit
        // because the norms were rounded to three.
        normDecimals.push_back(std::max(1, excel::decimalsShowing(norms, 3)));
    }
    int number = 0;
    QStringList unpriced;
    for (const CalcCardLine& line : c.lines) {
        s.integer(1, ++number);
        s.text(2, line.product);
        s.text(3, line.code);
        for (int k = 0; k < n; ++k) {
            const int at = 4 + 3 * k;
            s.quantity(at, line.norms[size_t(k)], normDecimals[size_t(k)]);
            if (line.pricePerKg) {
                s.money(at + 1, *line.pricePerKg);
                s.money(at + 2, line.sums[size_t(k)]);
            } else {
                // The sum cell is left unwritten, so the missing price does not appear as a sum of
                // zero.
                s.text(at + 1, QString::fromUtf8(kNoPriceText));
            }
        }
        if (!line.pricePerKg) unpriced << line.product;
        s.endRow();
    }
    // The callback gets the first sheet column of the group and the portion's index; the rows
    // below write their figure at offset 2, under the sums.
    const auto totalRow = [&](const QString& caption, const auto& value) {
        s.mergedText(1, 3, caption);
        for (int k = 0; k < n; ++k) value(4 + 3 * k, size_t(k));
        s.endRow(true);
    };
    totalRow(QStringLiteral("Общая стоимость сырьевого набора на 100 порций"),
             [&](int at, size_t k) { s.money(at + 2, c.total100[k]); });
    totalRow(QStringLiteral("Стоимость сырьевого набора на одну порцию"),
             [&](int at, size_t k) { s.money(at + 2, c.portionCost[k]); });
    totalRow(QStringLiteral("Цена продажная одной порции"), [&](int at, size_t k) {
        if (c.sellingPrice[k]) s.money(at + 2, *c.sellingPrice[k]);
        else s.text(at + 2, QStringLiteral("-"));
    });
    totalRow(QStringLiteral("Выход одной порции в готовом виде, г"),
             [&](int at, size_t k) { s.quantity(at + 2, c.columns[k].output, 0); });
    // The totals leave out products without a price, so the remark names them.
    if (!unpriced.isEmpty()) s.line(IncompleteCostText(unpriced), true);
    s.skip();
    const Institution inst = ReadInstitution(db);
    s.signatures({{QStringLiteral("Заведующий"), inst.director}, {QStringLiteral("Калькуляцию составил"), QString()}});
    s.finish();
    return SaveReport(book, QStringLiteral("Калькуляционная карточка ") + c.dish, c.priceDate);
}

QString PrintCalculationCard(dao::Database& db, qint64 card, bool perHundredGrams) {
    shell::InputRequest request;
    request.mode = shell::InputDay;
    request.caption = QString::fromUtf8("Калькуляционная карточка");
    request.preset.reportDate = calc::today();
    request.prepare = [](shell::frmInput& f) {
        f.Frame3->setTitle(QStringLiteral("Выберите дату, на которую брать цены:"));
        return true;
    };
    const shell::InputResult chosen = shell::RunInputDialog(request);
    // Cancelling ends here, before the card is read.
    if (!chosen.answered) return {};
    return PrintCalculationCardAt(db, card, perHundredGrams, chosen.reportDate);
}

}  // namespace reports
