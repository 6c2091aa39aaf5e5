/*
 * Turns one dish into finished text rows, one block for each of its outputs. DishCompositionRows
 * builds a CompositionFill, whose run() first reads the data into FillData and nested_, then walks
 * the blocks and writes rows through RowCells. Quantities stay optional numbers until a cell is
 * written, so that a missing value can still be told from 0. Nested lines must be read before
 * prices, because their products need prices too. Recipe quantities are per 100 g, and a dish's
 * lines are scaled to the first figure of the block's output.
 */
#include "listwindow/dishcomposition.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "calc/season.h"
#include "listwindow/refresh.h"
#include "stock/prices.h"

#include <algorithm>
#include <map>
#include <optional>

namespace listwindow {

namespace {

using calc::optNum;
using Value = std::optional<double>;

const QString kOutputCaption = QStringLiteral("Выход блюда, г");
const QString kVariantMark = QStringLiteral("   или ");
const QString kNestedProductMark = QStringLiteral("              >");
const QString kNestedCardMark = QStringLiteral("          >");
// Layout fields in the order of Line::nutrients and FillData::cardNutrients; the loops pair them
// by index, so all three must change together.
const char* const kNutrients[] = {"rprotein", "rfat", "rcarbohyd", "rcalories"};

// Rounds half to even before making the text: 0.125 with 2 digits becomes 0.12, not 0.13.
QString shown(double v, int digits) { return calc::numberText(dao::roundHalfEven(v, digits)); }
QString shown(const Value& v, int digits) { return v ? shown(*v, digits) : QString(); }
// "0" for a value that is missing.
QString shownOrZero(const Value& v, int digits) { return shown(v.value_or(0.0), digits); }

// A quantity per 100 g scaled to grams of output: Round(q × grams / 100, 2).
Value scaled(const Value& perHundred, double grams) {
    // A missing quantity stays missing instead of becoming 0, so its cell ends up blank. 62.5 per
    // 100 g at 150 g of output gives 93.75.
    if (!perHundred) return std::nullopt;
    return dao::roundHalfEven(*perHundred * grams / 100.0, 2);
}

// A nutrient per 100 g of its product or dish for the net grams of a line.
Value nutrientOf(const Value& perHundred, const Value& nettoPerHundred, double grams) {
    if (!perHundred || !nettoPerHundred) return std::nullopt;
    // The inner product is the net grams of the line, left unrounded: 40 per 100 g at an output of
    // 250 g is 100 g, and a nutrient of 12 per 100 g then gives 12.
    return dao::roundHalfEven(*perHundred * (*nettoPerHundred * grams / 100.0) / 100.0, 2);
}

struct Vitamin {
    qint64 id = 0;
    QString shortName;
};

// One output of the dish to a type of eaters on allowance: one block of the list.
struct Block {
    // typeId is what finds the matching output of a nested dish. Lines and nutrients are scaled by
    // output1; output2 and output3 appear just in the text of the closing row.
    qint64 outputId = 0, typeId = 0;
    QString shortName;
    Value output1, output2, output3;
};

// One recipe line of the dish or of a nested dish, with what its product or dish holds per 100 g.
struct Line {
    // itemId is a dish id when card is set and a product id otherwise, so test card before looking
    // it up anywhere. A comment line joins no product and has 0 here.
    qint64 owner = 0, id = 0, mainId = 0, itemId = 0;
    bool card = false, comment = false, variant = false;
    // Both weights are per 100 g of the owner's output; scaled() turns them into grams.
    Value brutto, netto;
    QString name, unitOrNumber, commentText, numrec;
    Value nutrients[4];  // protein, fat, carbohydrates, calories
};

// isCard decides which joined table supplies the name, number and nutrients, and null flags count
// as 0. The join conditions exclude each other, so a line never matches both a product and a dish.
// Both queries below are built from this text during static initialization, so it must stay
// defined above them. Neither adds an ORDER BY; the sorting is done in run() and readNested().
const QString kLineColumns = QStringLiteral(
    "SELECT r.id_card_recipes AS owner, r.id AS rid, coalesce(r.id_MainCard, 0) AS main, coalesce(r.isCard, 0) AS iscard, "
    "coalesce(r.isComment, 0) AS iscomment, coalesce(r.isVariant, 0) AS isvariant, r.comment AS comment, "
    "r.brutto AS brutto, r.netto AS netto, c.numrec AS numrec, "
    "CASE WHEN coalesce(r.isCard, 0) <> 0 THEN c.id ELSE p.id END AS pid, "
    "CASE WHEN coalesce(r.isCard, 0) <> 0 THEN c.cname ELSE p.pname END AS pname, "
    "CASE WHEN coalesce(r.isCard, 0) <> 0 THEN c.number ELSE e.ename END AS ename, "
    "CASE WHEN coalesce(r.isCard, 0) <> 0 THEN c.protein ELSE p.protein END AS protein, "
    "CASE WHEN coalesce(r.isCard, 0) <> 0 THEN c.fat ELSE p.fat END AS fat, "
    "CASE WHEN coalesce(r.isCard, 0) <> 0 THEN c.carbohyd ELSE p.carbohyd END AS carbohyd, "
    "CASE WHEN coalesce(r.isCard, 0) <> 0 THEN c.calories ELSE p.calories END AS calories "
    "FROM recipes AS r "
    "LEFT JOIN products AS p ON coalesce(r.isCard, 0) = 0 AND coalesce(r.isComment, 0) = 0 AND p.id = r.id_product "
    "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer "
    "LEFT JOIN card_recipes AS c ON coalesce(r.isCard, 0) <> 0 AND c.id = r.id_product ");

// The dish's lines: a comment joins no product; a product needs its unit row, a dish its card.
const QString kDishLinesSql = kLineColumns + QStringLiteral(
    "WHERE r.id_card_recipes = ?1 AND (coalesce(r.isComment, 0) <> 0 OR e.id IS NOT NULL OR c.id IS NOT NULL)");

// The lines of the nested dishes: their products without variants and comments, and their dishes.
const QString kNestedLinesSql = kLineColumns + QStringLiteral(
    "WHERE r.id_card_recipes IN (SELECT value FROM json_each(?1)) AND ("
    "(coalesce(r.isCard, 0) = 0 AND coalesce(r.isVariant, 0) = 0 AND coalesce(r.isComment, 0) = 0 AND e.id IS NOT NULL) "
    "OR (coalesce(r.isCard, 0) <> 0 AND c.id IS NOT NULL))");

// Serves both line queries, since they share the column aliases that are read here by name. Rows
// come back in no promised order.
std::vector<Line> readLines(dao::Database& db, const QString& sql, const QVariantList& params) {
    std::vector<Line> lines;
    for (dao::RecordsetPtr r = db.openRecordset(sql, params); !r->eof(); r->moveNext()) {
        Line l;
        l.owner = r->value(QStringLiteral("owner")).toLongLong();
        l.id = r->value(QStringLiteral("rid")).toLongLong();
        l.mainId = r->value(QStringLiteral("main")).toLongLong();
        l.itemId = r->value(QStringLiteral("pid")).toLongLong();
        l.card = r->value(QStringLiteral("iscard")).toInt() != 0;
        l.comment = r->value(QStringLiteral("iscomment")).toInt() != 0;
        l.variant = r->value(QStringLiteral("isvariant")).toInt() != 0;
        l.brutto = optNum(r->value(QStringLiteral("brutto")));
        l.netto = optNum(r->value(QStringLiteral("netto")));
        l.name = CellText(r->value(QStringLiteral("pname")));
        l.unitOrNumber = r->value(QStringLiteral("ename")).toString();
        l.commentText = r->value(QStringLiteral("comment")).toString();
        l.numrec = r->value(QStringLiteral("numrec")).toString();
        // Same order as kNutrients, whose index picks the cell later.
        const char* fields[] = {"protein", "fat", "carbohyd", "calories"};
        for (int i = 0; i < 4; ++i) l.nutrients[i] = optNum(r->value(QString::fromLatin1(fields[i])));
        lines.push_back(std::move(l));
    }
    return lines;
}

// A dish label's count: the leading number of numrec, rounded, shown only when not 0.
QString countSuffix(const QString& numrec) {
    // The added zero gives an empty numrec a digit to read, so it counts as 0 and shows no suffix;
    // "12" becomes "012" and is still 12. qRound64 takes a positive half upward, unlike the
    // half-even rounding of weights and money.
    const qint64 n = qRound64(dao::val(QStringLiteral("0") + numrec));
    return n == 0 ? QString() : QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
}

// "Каша №12 (3):", and for a variant "   или Каша №12 (3)".
QString dishLabel(const Line& l) {
    const QString head = FirstWordOf(l.name) + QStringLiteral("№") + l.unitOrNumber + countSuffix(l.numrec);
    // The colon announces the nested lines that may follow. A variant gets none, because run()
    // never lists the lines of a variant dish.
    return l.variant ? kVariantMark + head : head + QLatin1Char(':');
}

// Everything one fill reads besides the lines, each with one query.
struct FillData {
    std::vector<Vitamin> vitamins;
    std::vector<Block> blocks;
    // A product without an entry has no usable price; dish lines and nested lines treat that
    // differently.
    std::map<qint64, double> perGram;                        // product → price per gram, rounded
    // An entry holding no value differs from no entry: the first leaves the cell blank, the second
    // shows 0.
    std::map<std::pair<qint64, qint64>, Value> vitaminContent;  // (product, vitamin) → per 100 g
    std::map<qint64, Value> cardVitamins;                    // vitamin → the dish's amount per 100 g
    // Also decides whether a nested dish is opened at all: without an entry for the block's type
    // its lines are left out.
    std::map<std::pair<qint64, qint64>, qint64> nestedOutputs;  // (nested dish, type) → its output
    // Both are stored on the dish's card per 100 g, not summed from its lines.
    Value cardNutrients[4], plannedCost;
    bool seasonal = false;
    // Filled just when seasonal is set and the dish has products of its own; check seasonal before
    // calling adjust.
    calc::SeasonTable season;
};

// These vitamins decide which "$" cells are filled, in the dish lines and in the output row alike.
std::vector<Vitamin> readVitamins(dao::Database& db) {
    std::vector<Vitamin> out;
    dao::RecordsetPtr r =
        db.openRecordset(QStringLiteral("SELECT id, shname FROM vitamin WHERE ispCard <> 0 ORDER BY id"));
    for (; !r->eof(); r->moveNext()) out.push_back({r->value(0).toLongLong(), r->value(1).toString()});
    return out;
}

// The type's status must be present and not 0: in SQL the test on a null status yields null, which
// drops the row too. Two outputs for one type give two blocks, one after the other.
std::vector<Block> readBlocks(dao::Database& db, qint64 dish) {
    std::vector<Block> out;
    dao::RecordsetPtr r = db.openRecordset(
        QStringLiteral("SELECT o.id, t.id, t.shname, o.output1, o.output2, o.output3 FROM output AS o "
                       "JOIN type_eating AS t ON t.id = o.id_type_eating "
                       "WHERE o.id_card_recipe = ?1 AND NOT t.status = 0 ORDER BY t.id, o.id"),
        {dish});
    for (; !r->eof(); r->moveNext())
        out.push_back({r->value(0).toLongLong(), r->value(1).toLongLong(), CellText(r->value(2)), optNum(r->value(3)),
                       optNum(r->value(4)), optNum(r->value(5))});
    return out;
}

// The last-delivery price per gram of each product, by the stock layer's one rule. A priced
// batch in a unit without grams gives no price: its cost cell stays blank.
std::map<qint64, double> readPrices(dao::Database& db, const calc::IdSet& products, const QDate& date, int digits) {
    std::map<qint64, double> out;
    // Without products there is nothing to price, so the stock query is not run.
    if (products.empty()) return out;
    stock::BalanceQuery counted;
    counted.date = date;
    QVariantList params = stock::balanceParams(counted);
    // The id list must come directly after the balance parameters, because the inner query refers
    // to it by the number kFirstFreeParam.
    params << calc::idList(products);
    const QString sql = QStringLiteral("SELECT id_product, per_gram FROM (%1)")
                            .arg(stock::lastDeliveryPriceSql(
                                counted, QStringLiteral("SELECT value FROM json_each(?%1)").arg(stock::kFirstFreeParam)));
    // The price is rounded before any weight multiplies it. With 2 digits, 0.127 per gram becomes
    // 0.13, and 50 g cost 6.5 rather than 6.35. A null price leaves no entry.
    for (dao::RecordsetPtr r = db.openRecordset(sql, params); !r->eof(); r->moveNext())
        if (const Value v = optNum(r->value(1))) out[r->value(0).toLongLong()] = dao::roundHalfEven(*v, digits);
    return out;
}

// emplace keeps the first row of a product and vitamin pair, and ORDER BY id makes that the one
// with the lowest id. Assigning with [] instead would let the last duplicate win.
std::map<std::pair<qint64, qint64>, Value> readVitaminContent(dao::Database& db, const calc::IdSet& products) {
    std::map<std::pair<qint64, qint64>, Value> out;
    if (products.empty()) return out;
    dao::RecordsetPtr r = db.openRecordset(
        QStringLiteral("SELECT id_product, id_vitamin, quantity FROM vitamin_quantity "
                       "WHERE id_product IN (SELECT value FROM json_each(?1)) ORDER BY id"),
        {calc::idList(products)});
    for (; !r->eof(); r->moveNext())
        out.emplace(std::make_pair(r->value(0).toLongLong(), r->value(1).toLongLong()), optNum(r->value(2)));
    return out;
}

// A dish without a card row leaves the nutrients and the planned cost empty, and the output row
// then shows them as 0. The first four columns must keep the order of kNutrients.
void readDish(dao::Database& db, qint64 dish, FillData& data) {
    dao::RecordsetPtr c = db.openRecordset(
        QStringLiteral("SELECT protein, fat, carbohyd, calories, cost FROM card_recipes WHERE id = ?1"), {dish});
    if (!c->eof()) {
        for (int i = 0; i < 4; ++i) data.cardNutrients[i] = optNum(c->value(i));
        data.plannedCost = optNum(c->value(4));
    }
    dao::RecordsetPtr v =
        db.openRecordset(QStringLiteral("SELECT id_vitamin, kol FROM card_vitamin WHERE id_card_recipes = ?1 ORDER BY IDcv"), {dish});
    // With duplicates of a vitamin the lowest IDcv wins, since emplace does not overwrite.
    for (; !v->eof(); v->moveNext()) data.cardVitamins.emplace(v->value(0).toLongLong(), optNum(v->value(1)));
}

// A nested dish may have several outputs for one type; min(o.id) settles on a single one, so the
// oid of its rows is the same at every fill.
std::map<std::pair<qint64, qint64>, qint64> readNestedOutputs(dao::Database& db, const calc::IdSet& cards) {
    std::map<std::pair<qint64, qint64>, qint64> out;
    if (cards.empty()) return out;
    dao::RecordsetPtr r = db.openRecordset(
        QStringLiteral("SELECT o.id_card_recipe, o.id_type_eating, min(o.id) FROM output AS o "
                       "JOIN type_eating AS t ON t.id = o.id_type_eating "
                       "WHERE o.id_card_recipe IN (SELECT value FROM json_each(?1)) AND NOT t.status = 0 GROUP BY 1, 2"),
        {calc::idList(cards)});
    for (; !r->eof(); r->moveNext())
        out[{r->value(0).toLongLong(), r->value(1).toLongLong()}] = r->value(2).toLongLong();
    return out;
}

// The cost of a portion of a dish at the last deliveries; empty when it cannot be costed, which
// is shown as nothing rather than as 0 and without a message while the user moves through rows.
QString dishCost(dao::Database& db, qint64 dish, double grams, const QDate& date, int digits) {
    // Catches whatever derives from std::exception, so one dish that cannot be costed blanks its
    // own cell and the remaining rows are still built.
    try {
        return shown(calc::MenuCostByDelivery(db, dish, grams, date, digits), digits);
    } catch (const std::exception&) {
        return QString();
    }
}

// The cells of one row, addressed by the layout's field names.
class RowCells {
public:
    // Index 0 of the fields belongs to the item text, so there is one cell fewer than fields, and
    // field k sits in cells[k - 1]. With three fields there are two cells, the last field being
    // cells[1]. An empty field list gives no cells rather than a negative size.
    RowCells(const QStringList& fields, DetailRowKind kind) : fields_(fields) {
        row_.kind = kind;
        row_.cells.resize(size_t(std::max<qsizetype>(fields.size() - 1, 0)));
    }
    // A field absent from the layout is skipped silently, which lets the row builders set every
    // field they know. The role survives, but bold is overwritten, so bold from style() must be
    // applied after the cells are set.
    void set(const QString& field, const QString& text, bool bold = false) {
        if (DetailCell* c = cell(field)) *c = {text, bold, c->role};
    }
    // k counts from 1 as the fields do; a number outside the layout is ignored, and bold and role
    // stay as they were.
    void setColumn(int k, const QString& text) {
        if (k >= 1 && k <= int(row_.cells.size())) row_.cells[size_t(k - 1)].text = text;
    }
    // The look of columns 1..last.
    void style(int last, bool bold, CellRole role) {
        for (int k = 1; k <= last && k <= int(row_.cells.size()); ++k) {
            row_.cells[size_t(k - 1)].role = role;
            // Bold is added but never removed, so a label already set bold keeps it.
            if (bold) row_.cells[size_t(k - 1)].bold = true;
        }
    }
    int columns() const { return int(row_.cells.size()); }
    DetailRow& row() { return row_; }

private:
    // Starts at 1 to pass over the item text's column, ignores case, and returns the first match.
    // The pointer is null when the layout lacks the field.
    DetailCell* cell(const QString& field) {
        for (qsizetype k = 1; k < fields_.size(); ++k)
            if (fields_[k].compare(field, Qt::CaseInsensitive) == 0) return &row_.cells[size_t(k - 1)];
        return nullptr;
    }
    // Refers to the caller's list, which must outlive this object.
    const QStringList& fields_;
    DetailRow row_;
};

// Ties a vitamin's column to its short name in the database: "C" is looked up as "$C". Renaming
// the vitamin there without the layout leaves its cells unset.
QString vitaminField(const Vitamin& v) { return QLatin1Char('$') + v.shortName; }

// Builds the rows of a single fill. Make a new object for each one: rows_ and nested_ are appended
// to and never cleared, so a second run() would repeat rows.
class CompositionFill {
public:
    CompositionFill(dao::Database& db, const DishCompositionInputs& in) : db_(db), in_(in) {}

    std::vector<DetailRow> run() {
        data_.vitamins = readVitamins(db_);
        data_.blocks = readBlocks(db_, in_.dish);
        readDish(db_, in_.dish, data_);
        // Read once and reused for every block; just the scaling differs between blocks.
        std::vector<Line> lines = readLines(db_, kDishLinesSql, {in_.dish});
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return RecipeLineOrder(a.id, a.mainId) < RecipeLineOrder(b.id, b.mainId);
        });
        // Must precede readProductData, which collects product ids from nested_ as well as from
        // these lines.
        readNested(lines);
        readProductData(lines);
        if (lines.empty() || data_.blocks.empty()) {
            // Nothing to list: the closing row alone, with its caption only.
            RowCells closing(in_.fields, DetailRowKind::Output);
            closing.set(QStringLiteral("prod"), kOutputCaption);
            rows_.push_back(closing.row());
            return rows_;
        }
        for (const Block& b : data_.blocks) {
            headingRow(b);
            bool first = true;
            for (const Line& l : lines) {
                dishLineRow(b, l, first);
                first = false;
                // A variant is an alternative to another line, so its contents are not opened.
                if (l.card && !l.variant) nestedBlock(b, l);
            }
            outputRow(b);
        }
        return rows_;
    }

private:
    void readNested(const std::vector<Line>& lines) {
        // A set, so a dish used on several lines is read once.
        calc::IdSet cards;
        for (const Line& l : lines)
            if (l.card && !l.variant) cards.insert(l.itemId);
        if (cards.empty()) return;
        // Keyed by the dish that owns the line, which is the itemId nestedBlock searches with.
        for (Line& n : readLines(db_, kNestedLinesSql, {calc::idList(cards)})) nested_[n.owner].push_back(std::move(n));
        // Main lines by number, then the variant dish lines by their main line and number.
        for (auto& [owner, list] : nested_)
            std::stable_sort(list.begin(), list.end(), [](const Line& a, const Line& b) {
                return std::make_pair(a.variant ? a.mainId : 0, a.id) < std::make_pair(b.variant ? b.mainId : 0, b.id);
            });
        data_.nestedOutputs = readNestedOutputs(db_, cards);
    }

    void readProductData(const std::vector<Line>& lines) {
        // Prices are needed for the products of nested dishes too, but vitamins and seasonal
        // losses are shown for the dish's own products alone, so those are read for the smaller
        // set.
        calc::IdSet own, all;
        for (const Line& l : lines)
            if (!l.card && !l.comment) own.insert(l.itemId);
        all = own;
        for (const auto& [owner, list] : nested_)
            for (const Line& n : list)
                if (!n.card) all.insert(n.itemId);
        data_.perGram = readPrices(db_, all, in_.date, in_.roundDigits);
        data_.vitaminContent = readVitaminContent(db_, own);
        data_.seasonal = calc::SeasonalityOn(db_);
        if (data_.seasonal && !own.empty()) data_.season = calc::SeasonTable(db_, own);
    }

    // Hands a missing price on as missing: dishLineRow then leaves the cost blank, while
    // nestedBlock counts it as 0.
    std::optional<double> priceOf(qint64 product) const {
        const auto it = data_.perGram.find(product);
        if (it == data_.perGram.end()) return std::nullopt;
        return it->second;
    }

    void headingRow(const Block& b) {
        RowCells r(in_.fields, DetailRowKind::GroupHeader);
        r.row().id = b.outputId;
        // Written by position, so the type's name lands in the first detail column whatever field
        // the layout puts there.
        r.setColumn(1, b.shortName);
        r.style(1, true, CellRole::Alert);
        r.set(QStringLiteral("stoim"), QStringLiteral(" "));
        rows_.push_back(r.row());
    }

    static DetailRowKind kindOf(const Line& l) {
        // Card is tested first, so a variant dish is still a Card row; its dimmed look comes from
        // dishLineRow.
        if (l.card) return DetailRowKind::Card;
        if (l.comment) return DetailRowKind::Comment;
        return l.variant ? DetailRowKind::Variant : DetailRowKind::Product;
    }

    void dishLineRow(const Block& b, const Line& l, bool firstInBlock) {
        const double output = b.output1.value_or(0.0);
        RowCells r(in_.fields, kindOf(l));
        r.row().itemText = firstInBlock ? QStringLiteral(" ") : QString();
        r.row().id = l.id;
        r.row().itemId = l.itemId;
        // Grams in this portion, already rounded to 2 decimals. The season, cost and vitamins
        // below work from these, not from the raw recipe figures.
        const Value brutto = scaled(l.brutto, output), netto = scaled(l.netto, output);
        if (l.card) {
            r.set(QStringLiteral("prod"), dishLabel(l), true);
        } else {
            r.set(QStringLiteral("prod"), l.comment ? CellText(l.commentText) : l.variant ? kVariantMark + l.name : l.name);
            r.set(QStringLiteral("ename"), l.comment ? QString() : CellText(l.unitOrNumber));
        }
        // The gross weight follows the season of the day for the dish's own products.
        Value gross;
        if (!l.card && brutto)
            gross = dao::roundHalfEven(data_.seasonal && !l.comment ? data_.season.adjust(in_.date, l.itemId, *brutto) : *brutto, 2);
        r.set(QStringLiteral("bruttto"), shown(gross, 2));
        r.set(QStringLiteral("nettto"), shown(netto, 2));
        // Takes l.netto per 100 g and not the scaled netto, because nutrientOf does the scaling
        // itself; the scaled value would apply the output twice.
        for (int i = 0; i < 4; ++i)
            r.set(QString::fromLatin1(kNutrients[i]),
                  l.comment ? QStringLiteral("-") : shown(nutrientOf(l.nutrients[i], l.netto, output), 2));
        const Value price = l.card || l.comment ? std::nullopt : priceOf(l.itemId);
        // Stays a single space for comments, variant dishes and products without a price or gross
        // weight. A product at 0.25 per gram with 120 g gross costs 30. A dish is costed by its
        // net grams instead, as it has no gross weight.
        QString cost = QStringLiteral(" ");
        if (price && gross) cost = shown(*price * *gross, in_.roundDigits);
        if (l.card && !l.variant && netto) cost = dishCost(db_, l.itemId, *netto, in_.date, in_.roundDigits);
        r.set(QStringLiteral("stoim"), cost);
        for (const Vitamin& v : data_.vitamins) r.set(vitaminField(v), vitaminCell(l, v, netto));
        // A comment line has no item, so the cell is left empty instead of showing 0.
        r.set(QStringLiteral("PID"), l.itemId ? QString::number(l.itemId) : QString());
        r.set(QStringLiteral("oid"), QString::number(b.outputId));
        r.set(QStringLiteral("rid"), QString::number(l.id));
        // Passing false for bold keeps the bold label of a variant dish.
        if (l.variant || l.comment) r.style(r.columns(), false, CellRole::Dimmed);
        rows_.push_back(r.row());
    }

    QString vitaminCell(const Line& l, const Vitamin& v, const Value& netto) const {
        // Dash, 0 and blank mean different things here: vitamins do not apply to the line, the
        // product has no record of this one, or the record or the net weight holds no value.
        // Otherwise 20 per 100 g in 75 g net gives 15.
        if (l.card || l.comment) return QStringLiteral("-");
        const auto it = data_.vitaminContent.find({l.itemId, v.id});
        if (it == data_.vitaminContent.end()) return QStringLiteral("0");
        if (!it->second || !netto) return QString();
        return shown(*it->second * *netto / 100.0, 3);
    }

    // The nested dish's own lines, scaled to the grams of it one portion holds; one level deep.
    void nestedBlock(const Block& b, const Line& dishLine) {
        const auto lines = nested_.find(dishLine.itemId);
        const auto output = data_.nestedOutputs.find({dishLine.itemId, b.typeId});
        // Without an output of the nested dish for this type of eaters there is no id for the oid
        // cells, so the whole group is left out.
        if (lines == nested_.end() || output == data_.nestedOutputs.end()) return;
        // The lines below are per 100 g of the nested dish, so they are scaled by its grams in the
        // portion and not by the block's output. With 40 net per 100 g and an output of 250 g that
        // is 100 g.
        const double grams = scaled(dishLine.netto, b.output1.value_or(0.0)).value_or(0.0);
        for (const Line& n : lines->second) {
            RowCells r(in_.fields, n.card ? DetailRowKind::NestedCard : DetailRowKind::NestedProduct);
            r.row().id = n.id;
            r.row().itemId = n.itemId;
            const Value brutto = scaled(n.brutto, grams), netto = scaled(n.netto, grams);
            if (n.card) {
                const QString prod = n.variant ? kVariantMark + n.name : n.name;
                r.set(QStringLiteral("prod"), kNestedCardMark + FirstWordOf(prod) + QStringLiteral("№") + n.unitOrNumber, true);
            } else {
                // Unlike dishLineRow, the gross weight here is not adjusted for the season, and
                // vitamin cells are not set.
                r.set(QStringLiteral("prod"), kNestedProductMark + n.name);
                r.set(QStringLiteral("ename"), CellText(n.unitOrNumber));
                r.set(QStringLiteral("bruttto"), shown(brutto, 2));
            }
            r.set(QStringLiteral("nettto"), shown(netto, 2));
            for (int i = 0; i < 4; ++i) r.set(QString::fromLatin1(kNutrients[i]), shown(nutrientOf(n.nutrients[i], n.netto, grams), 2));
            QString cost;
            if (n.card) {
                if (netto) cost = dishCost(db_, n.itemId, dao::roundHalfEven(*netto, in_.roundDigits), in_.date, in_.roundDigits);
            } else {
                // A nested product without a price costs 0, as the nested block has always shown it.
                const Value price = priceOf(n.itemId);
                // Weight and result are each rounded to the money decimals: 12.4 g at 0.25 gives
                // 3.1. The text is then made with 2 decimals whatever roundDigits says.
                const double line = price && brutto ? dao::roundHalfEven(*price * dao::roundHalfEven(*brutto, in_.roundDigits), in_.roundDigits) : 0.0;
                cost = shown(line, 2);
            }
            r.set(QStringLiteral("stoim"), cost);
            r.set(QStringLiteral("PID"), QString::number(n.itemId));
            // The nested dish's own output, not the one of the block it stands in.
            r.set(QStringLiteral("oid"), QString::number(output->second));
            r.set(QStringLiteral("rid"), QString::number(n.id));
            rows_.push_back(r.row());
        }
    }

    static QString outputText(const Block& b) {
        const auto whole = [](const Value& v) { return QString::number(qRound64(v.value_or(0.0))); };
        // The last figure above 0 decides how many are printed, and missing ones before it count
        // as 0: 200 and 50 give "200/50", while 200, nothing and 10 give "200/0/10".
        if (b.output3.value_or(0) > 0) return whole(b.output1) + '/' + whole(b.output2) + '/' + whole(b.output3);
        if (b.output2.value_or(0) > 0) return whole(b.output1) + '/' + whole(b.output2);
        if (b.output1.value_or(0) > 0) return whole(b.output1);
        return QString();
    }

    // Closes a block with the values stored on the dish's card, not with sums of the rows above,
    // so the two may differ.
    void outputRow(const Block& b) {
        RowCells r(in_.fields, DetailRowKind::Output);
        r.row().id = b.outputId;
        r.row().itemId = in_.dish;
        r.set(QStringLiteral("prod"), kOutputCaption);
        // Also the source of the actual cost below, which takes the figure before the first slash.
        // An output of 199.6 is therefore costed as 200 g there, while the planned price uses
        // 199.6.
        const QString out = outputText(b);
        r.set(QStringLiteral("nettto"), out);
        // Scales by the unrounded first figure: 8.4 per 100 g at 250 g gives 21. Missing values
        // become "0" through shownOrZero, not blanks.
        const auto perOutput = [&](const Value& perHundred, int digits) -> Value {
            if (!perHundred || !b.output1) return std::nullopt;
            return dao::roundHalfEven(*b.output1 * *perHundred / 100.0, digits);
        };
        for (int i = 0; i < 4; ++i)
            r.set(QString::fromLatin1(kNutrients[i]), shownOrZero(perOutput(data_.cardNutrients[i], 2), 2));
        for (const Vitamin& v : data_.vitamins) {
            const auto it = data_.cardVitamins.find(v.id);
            r.set(vitaminField(v), shownOrZero(perOutput(it == data_.cardVitamins.end() ? std::nullopt : it->second, 3), 3));
        }
        const Value price = data_.plannedCost && b.output1 ? Value(*data_.plannedCost * *b.output1 / 100.0) : std::nullopt;
        r.set(QStringLiteral("price"), shownOrZero(price, in_.roundDigits));
        // The actual cost of the first figure of the output.
        r.set(QStringLiteral("stoim"),
              out.isEmpty() ? QStringLiteral("0") : dishCost(db_, in_.dish, out.section('/', 0, 0).toDouble(), in_.date, in_.roundDigits));
        // Has to come last, as set() would clear the bold again. The last three columns keep their
        // plain look.
        r.style(r.columns() - 3, true, CellRole::GroupHeader);
        rows_.push_back(r.row());
    }

    dao::Database& db_;
    // A reference; the caller's inputs must live until run() has returned.
    const DishCompositionInputs& in_;
    FillData data_;
    std::map<qint64, std::vector<Line>> nested_;
    std::vector<DetailRow> rows_;
};

}  // namespace

std::vector<DetailRow> DishCompositionRows(dao::Database& db, const DishCompositionInputs& in) {
    // No dish gives no rows at all, whereas a dish without lines or outputs still gives the
    // closing row.
    if (in.dish == 0) return {};
    return CompositionFill(db, in).run();
}

}  // namespace listwindow
