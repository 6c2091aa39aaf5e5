// The products, portion-mass and seasonal-loss printouts.

#include "printouts/productsprint.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/printing.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "printouts/listprint_tables.h"
#include "shell/utilities.h"

#include <QFileInfo>

#include <map>

namespace printouts {

namespace {

// --- products ---

const char* const kStoragePeriods[] = {"час.", "сут.", "нед.", "мес.", "г."};
// The place in the list is the stored code less one, as with the storage periods above, so the
// order must not change.
const char* const kRoundingRules[] = {"целых (1)", "десятых (1,5)", "сотых (1,55)", "тысячных (1,555)"};

// Any value other than zero counts as yes, -1 included; an empty field counts as no.
QString yesNo(const QVariant& flag) { return !flag.isNull() && flag.toDouble() != 0 ? QStringLiteral("Да") : QStringLiteral("Нет"); }

// Every product with both its unit and its group, grouped by the group's name and id, or of one group.
QString productsSql(bool allGroups) {
    QString sql = QStringLiteral(
        "SELECT p.id AS pid, p.pname AS pname, pg.id AS gid, pg.pname AS gname, e.ename AS ename, p.schif AS schif, "
        "p.protein AS protein, p.fat AS fat, p.carbohyd AS carbohyd, p.calories AS calories, p.time_storage AS time_storage, "
        "p.time_period AS time_period, p.rule_okr AS rule_okr, p.procNe AS procNe, p.plpris AS plpris, p.trueVit AS trueVit, "
        "p.trueLak AS trueLak FROM products AS p, product_group AS pg, ed_izmer AS e "
        "WHERE e.id = p.id_ed_izmer AND pg.id = p.id_product_group");
    // The order by name and then id keeps the rows of one group together, even when two groups
    // share a name. FillProductsSheet relies on this, as it starts a new group cell whenever the
    // id changes. The single-group form takes the group's id as its parameter.
    return sql + (allGroups ? QStringLiteral(" ORDER BY pg.pname, pg.id, p.pname")
                            : QStringLiteral(" AND p.id_product_group = ?1 ORDER BY pg.id, p.pname"));
}

// The thirteen values of a product row, as the list shows them.
// One cell of a product row: a text, or a number with its format.
struct ProductCell {
    // A null value together with a format stands for an empty number, whose cell is left blank.
    QVariant value;
    QString format;  // empty: a text
};

// The order here is the order of the sheet columns. There must be thirteen values: with the row
// number before them they end at column 14, or at 15 when a group column comes first, and the
// vitamins start right after that.
std::vector<ProductCell> productValues(const dao::Recordset& rs) {
    const auto text = [&](const char* field) { return ProductCell{dao::valueText(rs.value(QString::fromLatin1(field))), {}}; };
    const auto number = [&](const char* field, const char* format) {
        const QVariant v = rs.value(QString::fromLatin1(field));
        return ProductCell{v.isNull() ? QVariant() : QVariant(calc::num(v)), QString::fromLatin1(format)};
    };
    return {text("pname"), text("ename"), text("schif"), number("protein", "0.00"), number("fat", "0.00"),
            number("carbohyd", "0.00"), number("calories", "0.0"),
            {storageTermText(rs.value(QStringLiteral("time_storage")), rs.value(QStringLiteral("time_period"))), {}},
            {roundingRuleText(rs.value(QStringLiteral("rule_okr"))), {}}, number("procNe", "0.0#"), number("plpris", "0.00"),
            {yesNo(rs.value(QStringLiteral("trueVit"))), {}}, {yesNo(rs.value(QStringLiteral("trueLak"))), {}}};
}

struct Vitamin {
    long long id;
    QString caption;
};

// The order of this vector is the order of the vitamin columns, and each id is the second half of
// the key into vitaminContents. Both queries use the same condition on ispCard and must change
// together.
std::vector<Vitamin> printedVitamins(dao::Database& db) {
    std::vector<Vitamin> vitamins;
    const dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT id, shname FROM vitamin WHERE ispCard = -1 ORDER BY id"));
    for (; !rs->eof(); rs->moveNext())
        vitamins.push_back({rs->value(0).toLongLong(), dao::valueText(rs->value(1)) + QStringLiteral(", мг")});
    return vitamins;
}

// The contents of the printed vitamins in every product, by (product, vitamin); a stored empty
// quantity is kept as a null value.
std::map<std::pair<long long, long long>, QVariant> vitaminContents(dao::Database& db) {
    // One query reads the contents for all products, so the sheet can be filled without a query
    // for each cell. If a pair occurs twice, emplace keeps the first one read.
    std::map<std::pair<long long, long long>, QVariant> contents;
    const dao::RecordsetPtr rs = db.openRecordset(QStringLiteral(
        "SELECT vq.id_product, vq.id_vitamin, vq.quantity FROM vitamin_quantity AS vq, vitamin AS v "
        "WHERE v.id = vq.id_vitamin AND v.ispCard = -1"));
    for (; !rs->eof(); rs->moveNext()) contents.emplace(std::pair(rs->value(0).toLongLong(), rs->value(1).toLongLong()), rs->value(2));
    return contents;
}

// --- portion masses ---

constexpr int kMassColumns = 4;  // A to D

// The label goes to column A and the name of the type to the merged columns C and D.
void writeEaterTypeRow(excel::Application& app, int row, const QString& eaterType) {
    const excel::Range label = app.Cells(row, 1);
    label.setValue(QStringLiteral("Тип довольствующегося"));
    label.Font().setBold(true);
    app.Range(app.Cells(row, 3), app.Cells(row, 4)).Merge();
    writeTextCell(app.Cells(row, 3), eaterType);
    app.Cells(row, 3).Font().setBold(true);
}

void writeMassTitle(excel::Application& app) {
    const excel::Range title = app.Range(app.Cells(1, 1), app.Cells(1, kMassColumns));
    title.Merge();
    title.setHorizontalAlignment(excel::xlCenter);
    title.setVerticalAlignment(excel::xlCenter);
    app.Cells(1, 1).setValue(QStringLiteral("Масса порции в граммах"));
    app.Cells(1, 1).Font().setBold(true);
    app.Cells(1, 1).Font().setSize(14.0);
}

// --- seasonal losses ---

const QString kSeasonTemplate = QStringLiteral("Справочник Сезонные проценты потерь (шаблон)");

QString seasonSql(bool allProducts) {
    const QString head = QStringLiteral(
        "SELECT s.day_n AS day_n, s.mes_n AS mes_n, s.day_o AS day_o, s.mes_o AS mes_o, s.proz AS proz, p.pname AS pname "
        "FROM sezon AS s, products AS p WHERE s.id_product = p.id");
    // The sort by product brings the periods of one product together, which the headings in
    // writeSeasonRows need. For one product its id is the parameter.
    return head + (allProducts ? QStringLiteral(" ORDER BY p.pname, p.id, s.idSEZ") : QStringLiteral(" AND s.id_product = ?1 ORDER BY s.idSEZ"));
}

// Writes the periods from row 5; returns the last row written (4 when none).
int writeSeasonRows(excel::Application& app, dao::Database& db, bool allProducts, long long productId) {
    const dao::RecordsetPtr rs =
        db.openRecordset(seasonSql(allProducts), allProducts ? QVariantList{} : QVariantList{productId});
    // The row is raised before writing, so 4 means that nothing has been written yet. Two periods
    // of one product and one of the next give a heading in row 5, periods 1 and 2 in rows 6 and 7,
    // a heading in row 8 and period 3 in row 9; the result is 9.
    int row = 4, number = 0;
    QString product;
    bool first = true;
    for (; !rs->eof(); rs->moveNext()) {
        ++row;
        const QString name = rs->value(QStringLiteral("pname")).toString();
        // The flag is needed for a first product with an empty name, which would otherwise equal
        // the initial value and get no heading row.
        if (allProducts && (first || name != product)) {
            app.Range(app.Cells(row, 1), app.Cells(row, 4)).Merge();
            writeTextCell(app.Cells(row, 1), name);
            app.Cells(row, 1).Font().setBold(true);
            product = name;
            ++row;
        }
        first = false;
        // The periods are numbered on through the products; a product's heading takes no number.
        app.Cells(row, 1).setValue(++number);
        writeTextCell(app.Cells(row, 2), seasonDayText(rs->value(QStringLiteral("day_n")), rs->value(QStringLiteral("mes_n"))));
        writeTextCell(app.Cells(row, 3), seasonDayText(rs->value(QStringLiteral("day_o")), rs->value(QStringLiteral("mes_o"))));
        const QVariant proz = rs->value(QStringLiteral("proz"));
        // An empty percentage leaves its cell blank instead of showing 0.
        if (!proz.isNull()) app.Cells(row, 4).setValue(proz.toDouble());
    }
    return row;
}

}  // namespace

// A time of 12 with period 1 gives "12 час.". An empty period, or one outside 1 to 5, gives the
// time with no unit after the blank.
QString storageTermText(const QVariant& time, const QVariant& period) {
    const int p = period.isNull() ? 0 : period.toInt();
    const QString unit = p >= 1 && p <= 5 ? QString::fromUtf8(kStoragePeriods[p - 1]) : QString();
    return dao::valueText(time) + QLatin1Char(' ') + unit;
}

// Rule 2 gives "десятых (1,5)"; an empty rule or one outside 1 to 4 gives an empty text.
QString roundingRuleText(const QVariant& rule) {
    const int r = rule.isNull() ? 0 : rule.toInt();
    return r >= 1 && r <= 4 ? QString::fromUtf8(kRoundingRules[r - 1]) : QString();
}

void FillProductsSheet(excel::Application& app, dao::Database& db, bool allGroups, std::optional<long long> groupId) {
    // The group column of the all-groups sheet moves everything behind it one place to the right,
    // here and through offset below.
    const int first = allGroups ? 16 : 15;  // the first vitamin column
    if (allGroups) writeTextCell(app.Cells(1, 1), QStringLiteral("Продукты"));
    const std::vector<Vitamin> vitamins = printedVitamins(db);
    // With 20 vitamins and all groups the last column is 16 + 20 - 1 = 35. Without vitamins it is
    // first - 1, the last product column, so the frames and the title still fit the table.
    const int last = first + int(vitamins.size()) - 1;
    // The vitamin header is written even for an empty group, so that the sheet has its width.
    for (int k = 0; k < int(vitamins.size()); ++k) app.Cells(3, first + k).setValue(vitamins[k].caption);

    int n = 0;
    // Collects the numbers written in each vitamin column, from which the column's common number
    // format is worked out after the loop.
    std::vector<std::vector<double>> vitaminValues(vitamins.size());
    // Without a chosen group the query is skipped, and the sheet keeps its captions, frame and
    // title.
    if (allGroups || groupId) {
        const auto contents = vitaminContents(db);
        const dao::RecordsetPtr rs = db.openRecordset(productsSql(allGroups), allGroups ? QVariantList{} : QVariantList{*groupId});
        const int total = rs->recordCount();
        long long group = -1;
        int groupTop = 0;
        for (; !rs->eof(); rs->moveNext()) {
            ++n;
            const int r = n + 3;
            const int offset = allGroups ? 1 : 0;
            if (allGroups) {
                const long long g = rs->value(QStringLiteral("gid")).toLongLong();
                if (g != group) {
                    group = g;
                    groupTop = r;
                    writeTextCell(app.Cells(r, 1), rs->value(QStringLiteral("gname")).toString());
                } else {
                    // The group cell grows by one row with each further product: a group starting
                    // in row 4 is merged as rows 4 to 5, then 4 to 6. Its name stays in the top
                    // cell.
                    app.Range(app.Cells(groupTop, 1), app.Cells(r, 1)).Merge();
                }
            }
            // The number is not reset at a new group, so products are counted through the whole
            // sheet.
            app.Cells(r, 1 + offset).setValue(n);
            const std::vector<ProductCell> values = productValues(*rs);
            for (int v = 0; v < int(values.size()); ++v) {
                const excel::Range cell = app.Cells(r, 2 + offset + v);
                if (values[v].format.isEmpty()) {
                    writeTextCell(cell, values[v].value.toString());
                } else if (!values[v].value.isNull()) {
                    // Text cells go through writeTextCell so that a code such as "007" keeps its
                    // zeros; numbers get the format from productValues. An empty number leaves its
                    // cell without a value or format.
                    cell.setNumberFormat(values[v].format);
                    cell.setValue(values[v].value);
                }
            }
            const long long product = rs->value(QStringLiteral("pid")).toLongLong();
            for (int k = 0; k < int(vitamins.size()); ++k) {
                const auto found = contents.find({product, vitamins[k].id});
                // No content row reads as 0; a row whose quantity is empty leaves the cell empty.
                const std::optional<double> value = found == contents.end() ? std::optional(0.0)
                                                    : found->second.isNull() ? std::nullopt
                                                                             : std::optional(found->second.toDouble());
                // An empty quantity also stays out of the collected values, so it has no say in
                // the decimals of the column.
                if (!value) continue;
                app.Cells(r, first + k).setValue(*value);
                vitaminValues[size_t(k)].push_back(*value);
            }
            ui::setStatusText(QStringLiteral("Напечатан продукт %1 из %2").arg(n).arg(total));
        }
    }

    // One format a vitamin column: the decimals its contents have, up to three.
    if (n > 0)
        for (int k = 0; k < int(vitamins.size()); ++k)
            app.Range(app.Cells(4, first + k), app.Cells(n + 3, first + k))
                .setNumberFormat(excel::fixedNumberFormat(excel::decimalsShowing(vitaminValues[size_t(k)], 3)));
    frameBlock(app, 3, 1, 3, last);
    if (n > 0) frameBlock(app, 4, 1, n + 3, last);
    // The group, number, name, unit and code: the vitamins on a page of their own name their product.
    repeatNamingColumns(app, allGroups ? 5 : 4);
    excel::Worksheet& sheet = *app.ActiveSheet();
    if (!allGroups) app.Cells(1, 1).Select();
    // The long names wrap in their cells, and no heading breaks inside a word.
    excel::fitColumnsToTexts(sheet, 1, last, 3, 4, n + 3, excel::kListColumnMaxWidth);
    excel::orientForWidth(sheet);
    const excel::Range title = app.Cells(1, 1);
    // Here the title is only formatted and merged. Its text is already in the cell: from the start
    // of this function for all groups, from printProducts for a chosen one.
    title.Font().setBold(true);
    title.Font().setSize(allGroups ? 14.0 : 12.0);
    const excel::Range titleRow = app.Range(title, app.Cells(1, last));
    titleRow.Merge();
    titleRow.setHorizontalAlignment(excel::xlCenter);
    titleRow.setVerticalAlignment(excel::xlCenter);
    if (allGroups) app.Cells(1, 1).Select();
}

// The type of the result tells the cases apart: 150 with an empty or zero maximum gives the number
// 150, while 150 with 200 gives the text "150 - 200". FillAllPortionMasses chooses by that type
// how to write the cell.
QVariant portionMassValue(const QVariant& minimum, const QVariant& maximum) {
    if (maximum.isNull() || maximum.toDouble() == 0) return minimum.isNull() ? QVariant() : QVariant(minimum.toDouble());
    return dao::valueText(minimum) + QStringLiteral(" - ") + dao::valueText(maximum);
}

void FillAllPortionMasses(excel::Application& app, dao::Database& db, const std::vector<FilterEntry>& eaterTypes) {
    writeMassTitle(app);
    // R is the row with the name of the type. The row after it holds the captions and the meals
    // start at R + 2, so the first block uses row 2, row 3 and the rows from 4 on.
    int R = 2;
    for (std::size_t i = 0; i < eaterTypes.size(); ++i) {
        if (i > 0) {
            // The first block serves as the pattern for the later ones: its title, type row and
            // captions are copied, and then the name of the type is written over the copy. The
            // first pass must therefore be finished before this runs. R moves on by one because
            // the copied title takes the first row.
            app.Rows(1, 3).Copy();
            app.Rows(R, R + 3).PasteSpecial();
            R += 1;
        }
        writeEaterTypeRow(app, R, eaterTypes[i].text);
        // The meals in the order of their ids.
        const dao::RecordsetPtr rs = db.openRecordset(
            QStringLiteral("SELECT e.ename AS ename, s.objemMin AS objemMin, s.objemMax AS objemMax FROM sobblud AS s, eating AS e "
                           "WHERE s.id_type_eating = ?1 AND e.id = s.id_eating ORDER BY e.id, s.idSO"),
            {eaterTypes[i].id});
        int K = 0;
        for (; !rs->eof(); rs->moveNext(), ++K) {
            writeTextCell(app.Cells(R + 2 + K, 1), rs->value(QStringLiteral("ename")).toString());
            const QVariant mass = portionMassValue(rs->value(QStringLiteral("objemMin")), rs->value(QStringLiteral("objemMax")));
            if (mass.typeId() == QMetaType::QString) writeTextCell(app.Cells(R + 2 + K, 2), mass.toString());
            else if (!mass.isNull()) app.Cells(R + 2 + K, 2).setValue(mass);
        }
        // Three meals from row 4 on give a frame over rows 4 to 6. Without meals the lower bound
        // would lie above the upper one, so min and max turn it into rows 3 to 4, the captions and
        // one empty row.
        frameBlock(app, std::min(R + 2, R + 1 + K), 1, std::max(R + 2, R + 1 + K), 2);
        // After a first block with three meals R becomes 2 + 3 + 4 = 9: the copied title goes to
        // row 9 and the next type to row 10, with rows 7 and 8 left blank between the blocks.
        R += K + 4;
    }
}

// Writes rows 1 and 2 only; the rows of the chosen type come afterwards from the general list
// body.
void WritePortionMassHead(excel::Application& app, const QString& eaterType) {
    writeMassTitle(app);
    writeEaterTypeRow(app, 2, eaterType);
}

QString seasonDayText(const QVariant& day, const QVariant& month) {
    // The stored month counts from 0, so one is added: day 5 and month 8 give "05.09". Both parts
    // are filled up to two digits.
    return QStringLiteral("%1.%2").arg(day.toInt(), 2, 10, QLatin1Char('0')).arg(month.toInt() + 1, 2, 10, QLatin1Char('0'));
}

QString PrintSeasonLosses(const ListPrintJob& job) {
    const QString messageWord = kindWord(job.kind, KindWordUse::Message);
    // This looks at the whole table, whatever product is chosen. The rows of the chosen product
    // are checked separately, once the user has picked that scope.
    if (!database::Db || database::GetRecordCount(QStringLiteral("select * from sezon")) == 0) {
        emptyBookMessage();
        return {};
    }
    const int answer = ui::msgBox(QString::fromUtf8(kSeasonScopeText), ui::YesNoCancel | ui::Question | ui::DefaultButton2, ui::appTitle());
    if (answer == ui::Cancel) return {};
    const bool all = answer == ui::Yes;
    if (!all && job.rows.empty()) {
        ui::msgBox(QString::fromUtf8(kProductWithoutDataText), ui::OkOnly | ui::Exclamation, ui::appTitle());
        return {};
    }
    // Only the sheet for all products has the extra word in its template name. The same name is
    // used for the check and for opening the book, so the two cannot drift apart.
    const QString name = kSeasonTemplate + (all ? QStringLiteral(" все") : QString());
    bool withoutTemplate = false;
    if (!templateOrConsent(messageWord, name, &withoutTemplate)) return {};
    ui::setStatusText(QStringLiteral("Идет создание печатной формы ") + kindWord(job.kind, KindWordUse::Progress));

    excel::Application app;
    excel::Workbook& book = app.addWorkbook(excel::templatePath(name));
    // Row 2 names the product when just one is printed; with all products each has its own heading
    // among the rows instead.
    if (!all && job.filter) {
        app.Range(app.Cells(2, 1), app.Cells(2, 4)).Merge();
        writeTextCell(app.Cells(2, 1), QStringLiteral("Продукт: ") + job.filter->text);
    }
    app.Range(app.Cells(1, 1), app.Cells(1, 4)).Merge();
    app.Cells(1, 1).setValue(QStringLiteral("Сезонные проценты потерь"));
    app.Cells(1, 1).Font().setBold(true);
    app.Cells(1, 1).Font().setSize(14.0);
    // One product without a chosen entry has no query: nothing is written below the title.
    const int last = all || job.filter ? writeSeasonRows(app, *database::Db, all, job.filter ? job.filter->id : 0) : 4;
    // A result of 4 means that there are no periods, and then there is no block to frame.
    if (last > 4) frameBlock(app, 5, 1, last, 4);
    app.Cells(1, 1).Select();

    // The quotes may stand in this name because savePrintout cleans it before saving. The copy of
    // the filter text is needed as remove changes the string it works on.
    const QString base = all ? QStringLiteral("Справочник \"Сезонные проценты потерь\" все")
                             : QStringLiteral("Справочник \"Сезонные проценты потерь\" по продукту ") +
                                   (job.filter ? QString(job.filter->text).remove(QLatin1Char(':')) : QString());
    return savePrintout(book, base, messageWord);
}

}  // namespace printouts
