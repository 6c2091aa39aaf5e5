/*
 * Reads the sample's data files from the Qt resources into typed lists, checks names and ids that
 * one file takes from another, and computes a dish's composition from its recipe. The list
 * accessors load on first use into a static list that does not change afterwards, so references to
 * its items stay valid. Loading one list can load others: the plan checks its meals and cards, and
 * the cards need the eater types and products. A load that throws leaves its list unset, and the
 * next call reads the file again.
 */
#include "data.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace samples::data {
namespace {

// The rows of one data file, each a map from its column to its text.
class Table {
public:
    // The first line that is neither blank nor a comment gives the column names, and each later
    // one must have as many cells. Lines are split at every semicolon with no quoting, so a cell
    // cannot contain one.
    explicit Table(const QString& name) : name_(name) {
        QFile file(QStringLiteral(":/samples/data/%1").arg(name));
        if (!file.open(QIODevice::ReadOnly)) throw DataError("no data file " + name.toStdString());
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int n = 0; n < lines.size(); ++n) {
            // Trimming also drops the carriage return of a Windows line end, which would otherwise
            // stick to the last column name.
            const QString line = lines[n].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList cells = line.split(QLatin1Char(';'));
            if (header_.isEmpty()) {
                header_ = cells;
                continue;
            }
            if (cells.size() != header_.size())
                fail(n + 1, QStringLiteral("%1 полей вместо %2").arg(cells.size()).arg(header_.size()));
            // The number kept with a row counts from 1 and includes blank and comment lines, so an
            // error message gives the line as an editor shows it.
            rows_.push_back({n + 1, cells});
        }
    }
    struct Row {
        int line;
        QStringList cells;
    };
    const std::vector<Row>& rows() const { return rows_; }
    const QStringList& header() const { return header_; }
    // A missing column is noticed only when a row is asked for it, so a table without rows passes
    // with any header.
    QString text(const Row& row, const QString& column) const {
        const int at = header_.indexOf(column);
        if (at < 0) fail(row.line, QStringLiteral("нет столбца %1").arg(column));
        return row.cells[at].trimmed();
    }
    // Takes a decimal comma or a point: 1,5 and 1.5 both read as 1.5. An empty cell is not a
    // number and fails.
    double number(const Row& row, const QString& column) const {
        bool ok = false;
        const double value = QString(text(row, column)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) fail(row.line, QStringLiteral("%1 не число").arg(column));
        return value;
    }
    [[noreturn]] void fail(int line, const QString& what) const {
        throw DataError(QStringLiteral("%1, строка %2: %3").arg(name_).arg(line).arg(what).toStdString());
    }

private:
    QString name_;
    QStringList header_;
    std::vector<Row> rows_;
};

// These serve both as column names in the product files and eaters.csv and as the short names
// stored with the values. composition() matches them by short name against vitamins.csv.
const QStringList kContents = {"B1", "B2", "C", "A", "E", "Ca", "Fe"};

// One item per row of a data file, made by make(table, row).
template <typename T, typename Make>
std::vector<T> readRows(const QString& file, Make make) {
    // The table lives only for this call, so make must return an item that owns its texts.
    std::vector<T> list;
    const Table t(file);
    for (const auto& r : t.rows()) list.push_back(make(t, r));
    return list;
}
using Row = Table::Row;

// The fields keep the file's text, decimal comma included; composition() turns the nutrients into
// numbers when it needs them.
std::vector<Product> readProducts(const QString& file) {
    const Table t(file);
    std::vector<Product> list;
    for (const auto& r : t.rows()) {
        Product p;
        p.name = t.text(r, "name");
        p.group = t.text(r, "group");
        p.unit = t.text(r, "unit");
        p.protein = t.text(r, "protein");
        p.fat = t.text(r, "fat");
        p.carbohyd = t.text(r, "carbohyd");
        p.calories = t.text(r, "calories");
        p.timeStorage = t.text(r, "storage");
        p.timePeriod = t.text(r, "period");
        p.code = t.text(r, "code");
        p.price = t.text(r, "price");
        p.rounding = t.text(r, "rounding");
        p.inedible = t.text(r, "inedible");
        // A zero content is left out, so a product may have fewer entries than kContents. Reading
        // each cell as a number first also rejects text that is not one.
        for (const QString& v : kContents)
            if (t.number(r, v) != 0) p.vitamins.push_back({v, t.text(r, v)});
        list.push_back(p);
    }
    return list;
}

// Each row adds one season to the product it names, so several rows for a product are kept in file
// order. Only the list passed in is searched, so a row cannot name a product of card_products.csv.
void addSeasons(std::vector<Product>& products) {
    const Table t(QStringLiteral("seasons.csv"));
    for (const auto& r : t.rows()) {
        const QString name = t.text(r, "product");
        auto it = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.name == name; });
        if (it == products.end()) t.fail(r.line, QStringLiteral("нет продукта %1").arg(name));
        // The package counts months from 0, as the program does.
        auto month = [&](const char* column) { return QString::number(int(t.number(r, column)) - 1); };
        // Days are stored as written and months shifted down by one: a from_month of 9 is stored
        // as "8".
        it->seasons.push_back({t.text(r, "from_day"), month("from_month"), t.text(r, "to_day"), month("to_month"),
                               t.text(r, "loss")});
    }
}

std::vector<Product> makeProducts() {
    std::vector<Product> list = readProducts(QStringLiteral("products.csv"));
    addSeasons(list);
    return list;
}

// Kept apart from products(), so these do not get into the products document, while product()
// still finds them for recipes. They have no seasons.
const std::vector<Product>& cardOnlyProducts() {
    static const std::vector<Product> list = readProducts(QStringLiteral("card_products.csv"));
    return list;
}

// Reads the cards first, then attaches each recipe row to its card by id, keeping file order. It
// runs while the static list of cards() is being initialized, so it searches its own list and must
// not call cards() or card().
std::vector<SampleCard> makeCards() {
    std::vector<SampleCard> list;
    const Table t(QStringLiteral("cards.csv"));
    for (const auto& r : t.rows()) {
        SampleCard c;
        c.id = int(t.number(r, "id"));
        c.number = t.text(r, "number");
        c.name = t.text(r, "name");
        c.category = t.text(r, "category");
        c.culinary = t.text(r, "culinary");
        // cards.csv has one column per eater type, named by its short name. The row order of
        // eaters.csv thus sets the order of the outputs and which portion is the base one, and at
        // least one eater type must exist.
        for (const EaterType& e : eaterTypes()) c.outputs << t.text(r, e.shortName);
        // The recipe is written for the portion of the last eater type, the oldest children.
        c.baseOutput = t.number(r, eaterTypes().back().shortName);
        // composition() divides by this output, so zero must not get through.
        if (c.baseOutput <= 0) t.fail(r.line, QStringLiteral("выход не больше нуля"));
        list.push_back(c);
    }
    static const QHash<QString, RecipeRow::Kind> kinds = {{"продукт", RecipeRow::ProductRow},
                                                          {"блюдо", RecipeRow::CardRow},
                                                          {"комментарий", RecipeRow::CommentRow},
                                                          {"вариант", RecipeRow::VariantRow}};
    const Table rt(QStringLiteral("recipes.csv"));
    for (const auto& r : rt.rows()) {
        const int id = int(rt.number(r, "card"));
        auto it = std::find_if(list.begin(), list.end(), [&](const SampleCard& c) { return c.id == id; });
        if (it == list.end()) rt.fail(r.line, QStringLiteral("нет карты %1").arg(id));
        const QString kind = rt.text(r, "kind");
        if (!kinds.contains(kind)) rt.fail(r.line, QStringLiteral("неизвестный вид строки %1").arg(kind));
        RecipeRow row{kinds.value(kind), rt.text(r, "name"), rt.number(r, "gross"), rt.number(r, "net"),
                      rt.text(r, "comment"), {}};
        // A comment or variant belongs to the nearest product row above it in the same card. After
        // products A and B, two variants in a row both get B, because the search skips variants.
        // Reordering recipes.csv can therefore change what a row belongs to.
        if (row.kind == RecipeRow::CommentRow || row.kind == RecipeRow::VariantRow) {
            auto main = std::find_if(it->recipe.rbegin(), it->recipe.rend(),
                                     [](const RecipeRow& m) { return m.kind == RecipeRow::ProductRow; });
            if (main == it->recipe.rend()) rt.fail(r.line, QStringLiteral("нет строки продукта выше"));
            row.mainProduct = main->name;
        }
        // Called only for its exception, so an unknown product stops the load here and not later,
        // when a composition is computed.
        if (row.kind == RecipeRow::ProductRow || row.kind == RecipeRow::VariantRow) product(row.name);
        it->recipe.push_back(row);
    }
    // Ids are compared as text, so a recipe must write them plainly: "07" would not match card 7.
    // composition() converts the name back to a number and looks the card up.
    for (const SampleCard& c : list)
        for (const RecipeRow& row : c.recipe)
            if (row.kind == RecipeRow::CardRow &&
                std::none_of(list.begin(), list.end(), [&](const SampleCard& n) { return QString::number(n.id) == row.name; }))
                throw DataError(QStringLiteral("recipes.csv: карта %1 вкладывает неизвестную карту %2")
                                    .arg(c.id)
                                    .arg(row.name)
                                    .toStdString());
    return list;
}

std::vector<PlanRow> makePlan() {
    return readRows<PlanRow>("plan.csv", [](const Table& t, const Table::Row& r) {
        PlanRow row{int(t.number(r, "day")), t.text(r, "meal"), int(t.number(r, "card"))};
        if (std::none_of(meals().begin(), meals().end(), [&](const Meal& m) { return m.name == row.meal; }))
            t.fail(r.line, QStringLiteral("нет приёма пищи %1").arg(row.meal));
        // Only the exception matters here: a plan row with an unknown card stops the load.
        card(row.card);
        return row;
    });
}

// Halves go away from zero: 0.125 to two digits becomes 12.5, then 13, then 0.13.
double round(double value, int digits) {
    const double f = std::pow(10.0, digits);
    return std::round(value * f) / f;
}

}  // namespace

// Formats with a fixed number of decimals and then strips the zeros at the end, along with the
// point if nothing is left after it: 12.5 goes from "12.5000" to "12,5", and 100 from "100.0000"
// to "100". The zeros of a whole number survive because the point stands between them and the end,
// so digits must be at least 1.
QString packageNumber(double value, int digits) {
    return QString::number(round(value, digits), 'f', digits)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")))
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

const std::vector<Vitamin>& vitamins() {
    static const std::vector<Vitamin> list = readRows<Vitamin>("vitamins.csv", [](const Table& t, const Row& r) {
        return Vitamin{t.text(r, "name"), t.text(r, "short"), t.text(r, "in_calculations")};
    });
    return list;
}

const std::vector<Unit>& units() {
    static const std::vector<Unit> list = readRows<Unit>("units.csv", [](const Table& t, const Row& r) {
        return Unit{t.text(r, "name"), t.text(r, "grams")};
    });
    return list;
}

const std::vector<Meal>& meals() {
    static const std::vector<Meal> list = readRows<Meal>("meals.csv", [](const Table& t, const Row& r) {
        return Meal{t.text(r, "name"), t.text(r, "time"), int(t.number(r, "energy_share"))};
    });
    return list;
}

// Under 12 hours gives four meals, from 12 five, from 24 six. The names must equal those in
// meals.csv and volumes.csv, since the standards document matches them by text.
QStringList mealsOfStay(int stayHours) {
    QStringList names = {"Завтрак", "Второй завтрак", "Обед", "Полдник"};
    if (stayHours >= 12) names << "Ужин";
    if (stayHours >= 24) names << "Второй ужин";
    return names;
}

const QStringList& culinaryKinds() {
    static const QStringList list = [] {
        QStringList l;
        for (const QString& name : readRows<QString>("culinary.csv", [](const Table& t, const Row& r) { return t.text(r, "name"); }))
            l << name;
        return l;
    }();
    return list;
}

const std::vector<Product>& products() {
    static const std::vector<Product> list = makeProducts();
    return list;
}

// The book's products are searched first, so they win over a card-only product of the same name.
const Product& product(const QString& name) {
    for (const auto* list : {&products(), &cardOnlyProducts()})
        for (const Product& p : *list)
            if (p.name == name) return p;
    throw DataError("no sample product " + name.toStdString());
}

// Row order matters: the last eater type's portion is the one recipes are written for. The short
// names are also column names in cards.csv and foodnorms.csv.
const std::vector<EaterType>& eaterTypes() {
    static const std::vector<EaterType> list = readRows<EaterType>("eaters.csv", [](const Table& t, const Row& r) {
        return EaterType{t.text(r, "short"),   t.text(r, "name"),    t.text(r, "allowance"),
                         t.text(r, "staff"),   t.text(r, "code"),    t.text(r, "fat"),
                         t.text(r, "protein"), t.text(r, "carbohyd"), t.text(r, "calories"), 1.0};
    });
    return list;
}

// Reads eaters.csv again on each call, and an unknown short name gives an empty list. Unlike
// product contents, zero norms are kept.
std::vector<Content> vitaminNorms(const QString& eaterShortName) {
    std::vector<Content> norms;
    const Table t(QStringLiteral("eaters.csv"));
    for (const auto& r : t.rows())
        if (t.text(r, "short") == eaterShortName)
            for (const QString& v : kContents) norms.push_back({v, t.text(r, v)});
    return norms;
}

// The grams are read as numbers, not text, because the standards document scales them by the
// length of stay. The product lookup is there to reject unknown names.
const std::vector<FoodNorm>& foodNorms() {
    static const std::vector<FoodNorm> list = readRows<FoodNorm>("foodnorms.csv", [](const Table& t, const Row& r) {
        FoodNorm n{t.text(r, "norm"), t.text(r, "product"), {}};
        product(n.product);
        for (const EaterType& e : eaterTypes()) n.grams.emplace_back(e.shortName, t.number(r, e.shortName));
        return n;
    });
    return list;
}

const std::vector<DishVolume>& dishVolumes() {
    static const std::vector<DishVolume> list = readRows<DishVolume>("volumes.csv", [](const Table& t, const Row& r) {
        return DishVolume{t.text(r, "eater"), t.text(r, "meal"), t.text(r, "min"), t.text(r, "max")};
    });
    return list;
}

const std::vector<Replacement>& replacements() {
    static const std::vector<Replacement> list = readRows<Replacement>("replacements.csv", [](const Table& t, const Row& r) {
        const Replacement replacement{t.text(r, "product"), t.text(r, "replacement"), t.text(r, "grams"),
                                      t.text(r, "replacement_grams")};
        product(replacement.product);
        product(replacement.replacement);
        return replacement;
    });
    return list;
}

const std::vector<SampleCard>& cards() {
    static const std::vector<SampleCard> list = makeCards();
    return list;
}

const SampleCard& card(int id) {
    for (const SampleCard& c : cards())
        if (c.id == id) return c;
    throw DataError("no sample card " + std::to_string(id));
}

// Adds up the rows scaled to 100 g of the dish, going into nested cards by recursion, which needs
// recipes where no card ends up containing itself. Comment and variant rows add nothing. The map
// starts with the vitamins marked for calculations, so these are present even at zero.
Composition composition(const SampleCard& c) {
    Composition sum;
    std::map<QString, double> contents;
    for (const Vitamin& v : vitamins())
        if (v.inCalculations == QLatin1String("true")) contents[v.shortName] = 0;
    for (const RecipeRow& row : c.recipe) {
        const double grams = row.net * 100 / c.baseOutput;  // per 100 g of the dish
        if (row.kind == RecipeRow::ProductRow) {
            const Product& p = product(row.name);
            // The share of 100 g of product that is eaten. With a net of 60 for an output of 150,
            // grams is 40; if 25 percent is inedible, part is 40 * 75 / 100 / 100 = 0.3, and a
            // protein of 10 adds 3.
            const double part = grams * (100 - p.inedible.toDouble()) / 100 / 100;
            auto value = [](const QString& text) { return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
            sum.protein += part * value(p.protein);
            sum.fat += part * value(p.fat);
            sum.carbohyd += part * value(p.carbohyd);
            sum.calories += part * value(p.calories);
            for (const Content& v : p.vitamins)
                if (contents.count(v.shortName)) contents[v.shortName] += part * value(v.quantity);
        } else if (row.kind == RecipeRow::CardRow) {
            // The nested result is already per 100 g of its own dish, so it is scaled by grams /
            // 100: 50 g of a card with protein 8 adds 4.
            const Composition nested = composition(card(row.name.toInt()));
            sum.protein += grams * nested.protein / 100;
            sum.fat += grams * nested.fat / 100;
            sum.carbohyd += grams * nested.carbohyd / 100;
            sum.calories += grams * nested.calories / 100;
            for (const auto& [name, value] : nested.vitamins) contents[name] += grams * value / 100;
        }
    }
    // The map sorts by name, so the result is rebuilt in the order of vitamins.csv.
    for (const Vitamin& v : vitamins())
        if (contents.count(v.shortName)) sum.vitamins.emplace_back(v.shortName, contents[v.shortName]);
    return sum;
}

const std::vector<PlanRow>& plan() {
    static const std::vector<PlanRow> list = makePlan();
    return list;
}

}  // namespace samples::data
