// The block of one technological card for one type of eaters: sheet choice, heading, ingredient
// table, outputs and cost, nutrients and vitamins, technology and the institution's details.

#include "calc/common.h"
#include "calc/costs.h"
#include "calc/recipeorder.h"
#include "calc/recipes.h"
#include "platform/excel/printing.h"
#include "printouts/listprint.h"
#include "printouts/techcardrun.h"
#include "shell/amountwords.h"
#include "shell/utilities.h"
#include "shell/startupsettings.h"

#include <algorithm>

namespace printouts::techcards {

namespace {

// Merges and frames of the card end at this column; the widths set in the heading and the vitamin
// cells reach one column further.
constexpr int kLastColumn = 8;
constexpr int kTableLastColumn = kLastColumn;
// The number formats of the card: grams for one portion, kilograms for a hundred, and the
// nutrients and vitamins with two decimals and a third when it is not 0.
const QString kGramFormat = QStringLiteral("0.00");
const QString kKilogramFormat = QStringLiteral("0.000");
const QString kNutrientFormat = QStringLiteral("0.00#");
const QString kTreatmentLabel = QStringLiteral("Вид обработки:");

QString textOf(const QVariant& v) { return dao::valueText(v); }

// "Фамилия Имя Отчество" of the settings row, a missing part left out with its blank.
QString fullName(const dao::Recordset& inf, const char* surname, const char* name, const char* patronymic) {
    // A field absent from the row is treated like an empty one, so the name is built from whatever
    // parts exist.
    QStringList parts;
    for (const char* field : {surname, name, patronymic}) {
        const QString f = QString::fromLatin1(field);
        const QString part = inf.hasField(f) ? textOf(inf.value(f)) : QString();
        if (!part.isEmpty()) parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Any value other than 0 counts as yes, so a flag stored as -1 and one stored as 1 read alike; an
// absent field is no.
bool yes(const dao::Recordset& inf, const char* field) {
    const QString f = QString::fromLatin1(field);
    return inf.hasField(f) && calc::num(inf.value(f)) != 0;
}

// "150/180/0" → "150/180": a second output only when not 0, a third only after a second.
QString outputsText(const Outputs& o, double scale) {
    // The scale converts grams for one portion to kilograms for a hundred: with 100 / 1000 = 0.1
    // the outputs 150 and 180 print as 15/18.
    QString s = regionalNumber(o.output1 * scale);
    if (o.output2 == 0) return s;
    s += QLatin1Char('/') + regionalNumber(o.output2 * scale);
    if (o.output3 != 0) s += QLatin1Char('/') + regionalNumber(o.output3 * scale);
    return s;
}

// Contents are stored per 100 g, so with a divisor of 100 the factor is the output in grams: 80 at
// an output of 150 gives 80 * 150 / 100 = 120. A missing value stays missing instead of turning
// into 0.
std::optional<double> scaled(const QVariant& perHundred, double factor, double divisor, int digits) {
    const std::optional<double> v = calc::optNum(perHundred);
    if (!v) return std::nullopt;
    return dao::roundHalfEven(*v * factor / divisor, digits);
}

}  // namespace

Run::Run(dao::Database& db, excel::Application& app, excel::Workbook& book)
    : db_(db), app_(app), book_(book), names_(std::make_unique<calc::RecipeBook>(db)) {
    tpl = book.Worksheets(QStringLiteral("шаблон"));
    tpl2 = book.Worksheets(QStringLiteral("шаблон2"));
    // Names and details are written into the template sheets here, before any rows are copied, so
    // every block placed later carries them without being filled again.
    if (tpl) excel::nameCurrency(*tpl, shell::CurrencyShortName());
    roundDigits = shell::settings().RoundDigits;
    today = calc::today();
    // The cost calculator takes the day and the rounding when it is built, so both must be set
    // before this line.
    costs_ = std::make_unique<calc::DeliveryCosts>(db, today, roundDigits);
    auto inf = db.openRecordset(QStringLiteral("SELECT * FROM INF ORDER BY IDLU LIMIT 1"));
    if (!inf->eof()) {
        requisites = yes(*inf, "DopRekvizit");
        tkList = yes(*inf, "TKlist");
        seasonal = yes(*inf, "Sezonnost");
        if (inf->hasField(QStringLiteral("NewSanpin"))) newSanpin = inf->value(QStringLiteral("NewSanpin"));
        // The institution's texts are needed only when the setting asks for them, and a book
        // without the second template is left alone.
        if (requisites && tpl2) {
            writeTextCell(tpl2->Cells(1, 1), textOf(inf->value(QStringLiteral("Naim"))));
            writeTextCell(tpl2->Cells(5, 4), fullName(*inf, "famdir", "imdir", "otchdir"));
            tpl2->Cells(5, 1).setHorizontalAlignment(excel::xlRight);
            tpl2->Cells(12, 1).setHorizontalAlignment(excel::xlRight);
            writeTextCell(tpl2->Cells(12, 4), fullName(*inf, "famms", "imms", "otchms"));
        }
    }
    // Only vitamins flagged for the card are kept. Their short names are later matched against the
    // column headings of the template, hence the trimming.
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, shname FROM vitamin WHERE ispCard = -1 ORDER BY id")); !rs->eof();
         rs->moveNext())
        vitamins_.push_back({rs->value(0).toLongLong(), rs->value(1).toString().trimmed()});
    calc::IdSet seasonProducts;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT DISTINCT id_product FROM sezon")); !rs->eof(); rs->moveNext())
        seasonProducts.insert(rs->value(0).toLongLong());
    // The season table is built once for just the products that have seasonal rows, and then
    // serves every card of the run.
    season_ = calc::SeasonTable(db, seasonProducts);
}

Run::~Run() = default;

void Run::loadCards(const std::vector<CardRow>& cards) {
    // The set drops repeated cards, so the costs of each card are loaded once however often it
    // appears in the list.
    calc::IdSet ids;
    for (const CardRow& c : cards) ids.insert(c.id);
    costs_->load(ids);
}

void Run::startType() {
    // With onSheet back at 0 the next chooseSheet opens a new sheet, so two types of eaters do not
    // share one. sheetNumber restarts because it is part of the sheet name.
    sheetNumber = 0;
    onSheet = 0;
    row = 2;
}

void Run::addProblem(const QString& text) {
    // The same trouble can turn up in many cards and types; each distinct text is kept once, in
    // the order found.
    if (!problems.contains(text)) problems << text;
}

// --- template rows and frames ---

void Run::placeRows(excel::Worksheet* from, int first, int last, int at) {
    // A missing template or sheet makes this a no-op; the callers still advance row as if the rows
    // had been placed.
    if (!from || !sheet) return;
    excel::copyTemplateRows(*from, first, last, *sheet, at);
}

void Run::writeMoney(const excel::Range& cell, double amount) const {
    // Format and value use the same number of digits: with roundDigits 2 the format is "0.00" and
    // 12.345678 is stored as 12.35; with 0 digits the format is "0".
    cell.setNumberFormat(roundDigits > 0 ? QStringLiteral("0.") + QString(roundDigits, QLatin1Char('0')) : QStringLiteral("0"));
    cell.setValue(dao::roundHalfEven(amount, roundDigits));
}

void Run::writeNutrient(const excel::Range& cell, double value) const {
    cell.setNumberFormat(kNutrientFormat);
    cell.setValue(value);
}

void Run::frame(int top, int bottom) {
    if (sheet) excel::SetRangeBorders(sheet->Range(sheet->Cells(top, 1), sheet->Cells(bottom, kLastColumn)));
}

// Five rows inserted at the row for the approval heading of "шаблон2"; the block moves down.
void Run::requisitesFrame(int at) {
    // Everything from this row down shifts by five, so row numbers taken before the call are five
    // too small for the lines below it.
    sheet->insertRows(at, 5);
    placeRows(tpl2, 1, 5, at);
}

// --- step 1: the sheet ---

void Run::chooseSheet(const QString& shortName, const QString& typeName) {
    bool fresh = tkList;
    if (!tkList) {
        // With tkList set every call opens a sheet. Otherwise the count runs from 1 to 25 and
        // starts over, so calls 1 and 26 get a new sheet and those between continue on the current
        // one.
        if (onSheet >= 25) onSheet = 0;
        fresh = ++onSheet == 1;
    }
    if (fresh) {
        sheet = &book_.addSheet();
        row = 2;
        ++sheetNumber;
        // Two types of one short name would reach for the same sheet: the later one marks its names.
        QString name = techCardSheetName(shortName, sheetNumber);
        for (int copy = 2; book_.nameTaken(name, sheet); ++copy)
            name = techCardSheetName(shortName + QLatin1Char('-') + QString::number(copy), sheetNumber);
        sheet->setName(name);
        placeRows(tpl, 1, 1, 1);
        // Per 100 g the title names the basis instead of a type of eaters.
        const QString title = perHundredGrams ? QStringLiteral("Технологические карты") : sheet->text(1, 1);
        writeTextCell(sheet->Cells(1, 1), title + QLatin1Char(' ') + typeName);
    }
    // The row just above the block is remembered because the approval heading is inserted there
    // only after the card's length is known. The first block of a sheet starts at row 2, which
    // gives 1.
    anchor = row - 1;
}

// --- steps 2 to 9 ---

void Run::printCard(const CardRow& card, qint64 type, int typeNumber, int cardNumber, bool nested, bool withTotalSet) {
    // Each step starts at row and leaves it where the next one begins, so the order of these calls
    // is the layout of the card. A step without data must still move row.
    heading(card, typeNumber, cardNumber);
    const std::optional<Outputs> outs = outputs(card.id, type);
    // Without an output for the type there is no factor to scale by, so the table stays empty and
    // the later steps leave their figures out.
    const std::vector<IngredientRow> rows = outs ? ingredientRows(card.id, outs->output1) : std::vector<IngredientRow>{};
    const int n = ingredientTable(rows);
    // o1 belongs to this card: a card without an output for the type has none.
    const std::optional<double> o1 = outputsAndCost(card, outs, n);
    nutrients(card, outs);
    technology(card);
    if (nested && o1) nestedDishes(card.id, *o1);
    row += 2;
    if (withTotalSet && o1) totalSet(card.id, *o1);
    row += 1;
}

void Run::heading(const CardRow& card, int typeNumber, int cardNumber) {
    if (progress)
        progress(QStringLiteral("Идет создание печатной формы технологических карт...тип %1/карта %2").arg(typeNumber).arg(cardNumber));
    // R is the fixed base of the heading: template row t lands on R + t - 2, so rows 2 to 9 fill R
    // to R + 7.
    const int R = row;
    placeRows(tpl, 2, 9, R);
    sheet->Columns(1, 2).setColumnWidth(15.29);
    sheet->Columns(3, 4).setColumnWidth(17.29);
    sheet->Columns(5, 9).setColumnWidth(8.43);
    writeTextCell(sheet->Cells(R + 1, 3), textOf(card.number));
    // The dish's name across the heading, wrapped at its words; the row grows when saved.
    const excel::Range name = sheet->Range(sheet->Cells(R + 2, 3), sheet->Cells(R + 2, kLastColumn));
    name.Merge();
    name.setWrapText(true);
    writeTextCell(sheet->Cells(R + 2, 3), textOf(card.cname));
    // The recipe number falls back to the card's own number only when it is null; an empty text is
    // printed as it is.
    writeTextCell(sheet->Cells(R + 3, 3), textOf(card.numrec.isNull() ? card.number : card.numrec));
    const QString collection = textOf(card.namev);
    sheet->Rows(R + 4).setRowHeight(collectionRowHeight(int(collection.size())));
    sheet->Cells(R + 4, 3).setWrapText(true);
    writeTextCell(sheet->Cells(R + 4, 3), collection);
    // This is the last heading row placed, the head of the ingredient table, not the row after it:
    // ingredientTable writes from one row below and frames both together.
    row = R + 7;
}

// --- the ingredient rows ---

const std::vector<Line>& Run::lines(qint64 card) {
    const auto known = lines_.find(card);
    if (known != lines_.end()) return known->second;
    // The entry is made before reading, so a card without lines is remembered as well and is not
    // queried again for the next type of eaters.
    std::vector<Line>& out = lines_[card];
    auto rs = db_.openRecordset(
        QStringLiteral("SELECT r.id, coalesce(r.id_MainCard, 0), coalesce(r.isCard, 0), coalesce(r.isComment, 0), "
                       "coalesce(r.isVariant, 0), r.comment, r.brutto, r.netto, r.id_product, p.pname, c.cname, c.number, "
                       "p.id IS NOT NULL, c.id IS NOT NULL "
                       "FROM recipes AS r LEFT JOIN products AS p ON p.id = r.id_product "
                       "LEFT JOIN card_recipes AS c ON c.id = r.id_product WHERE r.id_card_recipes = ?1"),
        {card});
    const QString variantMark = QStringLiteral("   или ");
    for (; !rs->eof(); rs->moveNext()) {
        Line l;
        l.id = rs->value(0).toLongLong();
        l.mainId = rs->value(1).toLongLong();
        // The flags of this table are true when stored as -1; a null has been turned into 0 by the
        // query and reads as false.
        l.card = rs->value(2).toLongLong() == -1;
        l.comment = rs->value(3).toLongLong() == -1;
        l.variant = rs->value(4).toLongLong() == -1;
        l.brutto = rs->value(6);
        l.netto = rs->value(7);
        l.item = rs->value(8).toLongLong();
        if (l.card) {
            // A nested dish is listed when its card exists; a nested comment is not listed.
            if (l.comment) continue;
            // A line whose nested card is gone stays in the list with exists unset; ingredientRows
            // skips it, while a missing product is dropped right here.
            l.exists = rs->value(13).toLongLong() != 0;
            const QString name = rs->value(10).toString();
            l.name = l.variant ? variantMark + name : name + QStringLiteral(" №") + textOf(rs->value(11));
        } else if (l.comment) {
            // Comments are listed whatever products the database holds.
            l.item = 1;
            l.name = l.variant ? variantMark + rs->value(5).toString() : rs->value(5).toString();
        } else {
            if (rs->value(12).toLongLong() == 0) continue;
            l.name = (l.variant ? variantMark : QString()) + rs->value(9).toString();
        }
        out.push_back(std::move(l));
    }
    // The query gives no order, because the key is computed in code from the main line and the
    // line itself. Lines with equal keys keep the order they were read in.
    std::stable_sort(out.begin(), out.end(), [](const Line& a, const Line& b) {
        return calc::RecipeLineOrderKey(a.mainId, a.id) < calc::RecipeLineOrderKey(b.mainId, b.id);
    });
    return out;
}

double Run::seasonBrutto(qint64 product, double amount) const {
    return dao::roundHalfEven(season_.adjust(today, product, amount), 2);
}

std::vector<IngredientRow> Run::ingredientRows(qint64 card, double factor) {
    std::vector<IngredientRow> rows;
    for (const Line& l : lines(card)) {
        if (!l.exists) continue;
        IngredientRow r;
        r.prod = l.name;
        r.comment = l.comment;
        r.product = l.item;
        // The factor is the output in grams. A netto of 80 at 150 gives 120 g for one portion and,
        // with divisor 1, 12000 g for a hundred; the grams become kilograms only when written.
        r.netto1.value = scaled(l.netto, factor, 100, 2);
        r.netto100.value = scaled(l.netto, factor, 1, 2);
        if (l.card) {
            // A nested dish has no brutto of its own: its cells stay blank.
            r.brutto1.blank = r.brutto100.blank = true;
        } else {
            r.seasonal = seasonal && !l.comment;
            r.brutto1.value = scaled(l.brutto, factor, 100, 2);
            r.brutto100.value = scaled(l.brutto, factor, 1, 2);
            if (r.seasonal) {
                // Both amounts are adjusted on their own, after their first rounding, so the
                // hundred is not simply the portion times 100: each carries its own rounding.
                if (r.brutto1.value) r.brutto1.value = seasonBrutto(l.item, *r.brutto1.value);
                if (r.brutto100.value) r.brutto100.value = seasonBrutto(l.item, *r.brutto100.value);
            }
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

void Run::writeIngredientRow(int r, const IngredientRow& row) {
    const excel::Range name = sheet->Cells(r, 1);
    writeTextCell(name, row.prod);
    name.setWrapText(true);
    if (row.comment) {
        // A comment of the card is a line of text across the table, with no amounts.
        name.Font().setItalic(true);
        sheet->Range(name, sheet->Cells(r, kTableLastColumn)).Merge();
        // The merged cell is several times wider than the name column, so only a third of the
        // length counts: 90 characters are measured like 30.
        sheet->Rows(r).setRowHeight(ingredientRowHeight(int(row.prod.size()) / 3));
        return;
    }
    sheet->Rows(r).setRowHeight(ingredientRowHeight(int(row.prod.size())));
    sheet->Range(name, sheet->Cells(r, 2)).Merge();
    const auto amount = [&](int column, const Amount& a, double divisor, const QString& format) {
        const excel::Range cell = sheet->Cells(r, column);
        // A blank amount gets a space as its text, while an amount without a value leaves its cell
        // unwritten.
        if (a.blank) writeTextCell(cell, QStringLiteral(" "));
        else if (a.value) {
            cell.setNumberFormat(format);
            // Rounding comes before the division, so 12000 g is written as 12 and shown as 12.000
            // without losing the third decimal of a kilogram.
            cell.setValue(dao::roundHalfEven(*a.value, 2) / divisor);
        }
        cell.setHorizontalAlignment(excel::xlRight);
    };
    amount(3, row.brutto1, 1, kGramFormat);
    amount(4, row.netto1, 1, kGramFormat);
    // The amounts for a hundred portions take two columns each; they are written to 5 and 7, the
    // left cells of the merged pairs.
    sheet->Range(sheet->Cells(r, 5), sheet->Cells(r, 6)).Merge();
    sheet->Range(sheet->Cells(r, 7), sheet->Cells(r, 8)).Merge();
    amount(5, row.brutto100, 1000, kKilogramFormat);
    amount(7, row.netto100, 1000, kKilogramFormat);
}

int Run::ingredientTable(const std::vector<IngredientRow>& rows) {
    const int R = row;
    int n = 0;
    for (const IngredientRow& r : rows) writeIngredientRow(R + ++n, r);
    if (n > 0) frame(R, R + n);
    // The result is the distance from the table head to the first free row, not the number of
    // ingredients: three rows give 4 and an empty table gives 1. row itself is not moved here.
    return n + 1;
}

// --- outputs and cost ---

std::optional<Outputs> Run::outputs(qint64 card, qint64 type) {
    // Contents are stored per 100 g, so an output of 100 leaves them unchanged in every later
    // scaling, and the type of eaters is not consulted.
    if (perHundredGrams) return Outputs{100, 0, 0};
    auto rs = db_.openRecordset(QStringLiteral("SELECT output1, output2, output3 FROM output "
                                               "WHERE id_card_recipe = ?1 AND id_type_eating = ?2 ORDER BY id LIMIT 1"),
                                {card, type});
    // No row means the card is not served to this type, which the callers treat differently from a
    // stored output of 0.
    if (rs->eof()) return std::nullopt;
    return Outputs{calc::num(rs->value(0)), calc::num(rs->value(1)), calc::num(rs->value(2))};
}

std::optional<double> Run::outputsAndCost(const CardRow& card, const std::optional<Outputs>& outs, int n) {
    // Template row t lands on B + t - 11. That puts the nutrient headings on B + 8, their values
    // on B + 9 and the technology text on B + 12.
    const int B = row + n;
    placeRows(tpl, 11, 23, B);
    // The nutrients are given for what the card is printed for.
    if (perHundredGrams) writeTextCell(sheet->Cells(B + 7, 1), QString::fromUtf8(kPerHundredNutrientsCaption));
    // row is set before the early returns, so the nutrients find their place even when no output
    // or cost is written.
    row = B + 9;
    // An n of 1 stands for a table without ingredients; returning nothing also keeps printCard
    // from adding nested dishes and the total set.
    if (n <= 1 || !outs) return std::nullopt;
    writeTextCell(sheet->Cells(B, 4), outputsText(*outs, 1));
    writeTextCell(sheet->Cells(B, 7), outputsText(*outs, 100.0 / 1000));
    const double o1 = dao::roundHalfEven(outs->output1, 2);
    std::optional<double> c;
    try {
        c = dao::roundHalfEven(costs_->cost(card.id, o1), roundDigits);
    } catch (const calc::CalcError& e) {
        // A cost that cannot be computed does not stop the printing: the reason is collected, c
        // stays empty and its cells are not filled.
        addProblem(e.text());
    }
    if (c) {
        writeMoney(sheet->Cells(B + 1, 3), *c);
        writeMoney(sheet->Cells(B + 1, 5), *c * 100);
    }
    const double cost = calc::num(card.cost);
    if (cost == 0) {
        for (const auto& [r, col] : {std::pair{B + 2, 3}, {B + 3, 3}, {B + 3, 5}}) writeTextCell(sheet->Cells(r, col), QStringLiteral("-"));
        return o1;
    }
    // card.cost is per 100 g. At 40 and an output of 150 the price is 60; with a delivery cost of
    // 48 the markup is (60 - 48) / 48 * 100 = 25 %. A delivery cost of 0 is excluded above all
    // because it would be the divisor.
    const double price = cost * outs->output1 / 100;
    // Without a cost at delivery prices the markup cannot be computed.
    const QString markup = c && *c != 0 ? regionalNumber(dao::roundHalfEven((price - *c) / *c * 100, 2)) + QLatin1Char('%')
                                        : QStringLiteral("-");
    writeTextCell(sheet->Cells(B + 2, 3), markup);
    writeMoney(sheet->Cells(B + 3, 3), price);
    writeMoney(sheet->Cells(B + 3, 5), price * 100);
    return o1;
}

// --- nutrients and vitamins ---

void Run::nutrients(const CardRow& card, const std::optional<Outputs>& outs) {
    const int R = row;
    // Moved on before the check for an output, so the technology text lands on its template row in
    // either case.
    row = R + 3;
    if (!outs) return;
    const double o = outs->output1;
    const QVariant* values[] = {&card.protein, &card.fat, &card.carbohyd, &card.calories};
    for (int c = 1; c <= 4; ++c)
        if (const std::optional<double> v = scaled(*values[c - 1], o, 100, 2)) writeNutrient(sheet->Cells(R, c), *v);
    // Vitamin contents do not depend on the type of eaters, so they are read once per card and
    // scaled anew for each output. When a vitamin is stored twice, emplace keeps the first row by
    // IDcv.
    auto known = cardVitamins_.find(card.id);
    if (known == cardVitamins_.end()) {
        std::map<qint64, QVariant> contents;
        for (auto rs = db_.openRecordset(QStringLiteral("SELECT id_vitamin, kol FROM CARD_VITAMIN WHERE id_card_recipes = ?1 ORDER BY IDcv"),
                                         {card.id});
             !rs->eof(); rs->moveNext())
            contents.emplace(rs->value(0).toLongLong(), rs->value(1));
        known = cardVitamins_.emplace(card.id, std::move(contents)).first;
    }
    for (int c = 5; c <= 9; ++c) {
        // The heading is read from the sheet, where the template row was placed by outputsAndCost,
        // so the template decides which vitamin each column shows. A heading that matches no
        // flagged vitamin leaves its cell alone.
        const QString heading = sheet->text(R - 1, c).trimmed();
        const auto vitamin = std::find_if(vitamins_.begin(), vitamins_.end(), [&](const Vitamin& v) {
            return !heading.isEmpty() && v.shname.compare(heading, Qt::CaseInsensitive) == 0;
        });
        if (vitamin == vitamins_.end()) continue;
        const auto content = known->second.find(vitamin->id);
        // A known vitamin without a content for the card is written as 0, unlike the four
        // nutrients, which are skipped when they have no value.
        const double v = content == known->second.end() ? 0 : scaled(content->second, o, 100, 3).value_or(0);
        writeNutrient(sheet->Cells(R, c), v);
    }
}

// --- technology, treatment and the institution's details ---

void Run::technologyText(int r, const QString& text, double referenceHeight) {
    sheet->Rows(r).setRowHeight(technologyRowHeight(shell::WrapRowHeight(text, referenceHeight)));
    writeTextCell(sheet->Cells(r, 1), technologyCellText(text));
}

void Run::technology(const CardRow& card) {
    const int R = row;
    // The row's present height is read before technologyText replaces it, and serves as the
    // reference for the wrapped height.
    technologyText(R, textOf(card.description), sheet->Rows(R).RowHeight());
    writeTextCell(sheet->Cells(R + 1, 1), kTreatmentLabel);
    sheet->Range(sheet->Cells(R + 1, 1), sheet->Cells(R + 1, 2)).Merge();
    writeTextCell(sheet->Cells(R + 1, 3), textOf(card.tcname));
    row = R + 1;
    if (!requisites) return;
    // Row 1 of the sheet keeps its title: the heading goes below it.
    requisitesFrame(anchor == 1 ? 2 : anchor);
    // R was taken before five rows were inserted above, so the treatment line now stands on R + 6
    // and one row is left free before the signature row.
    row = R + 8;
    placeRows(tpl2, 12, 12, row);
    row = R + 10;
}

}  // namespace printouts::techcards
