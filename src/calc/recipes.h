#pragma once
// The recipe expansion: the products of a dish down to the last nested dish, with their grams
// scaled to the output wanted. One walker does the recursion for every kind of expansion; the
// five members differ only in the rows they give back.
//
// Everything a walk needs is read in a few queries (the ingredient rows level by level, the
// products once) and the walk itself runs in memory.

#include "calc/common.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace calc {

// One ingredient row of a card. Comment rows and "или" rows are never loaded.
struct RecipeLine {
    qint64 id = 0;
    qint64 card = 0;       // the card whose recipe holds the row
    qint64 product = 0;    // the product, or the nested card
    double brutto = 0;     // grams per 100 g of the card's output
    double netto = 0;
    bool nested = false;   // the row is another card used as a semi-finished product
    bool nestedExists = false;
};

// The ingredient rows of the cards a calculation needs, and of every card nested in them.
class RecipeBook {
public:
    explicit RecipeBook(dao::Database& db) : db_(db) {}
    void load(const IdSet& cards);  // one query per level of nesting
    void loadAll();                 // every card of the database in one query
    const std::vector<RecipeLine>& lines(qint64 card) const;
    IdSet productIds() const;  // the products of every loaded card
    const IdSet& cards() const { return loaded_; }
    QString cardName(qint64 card);
    dao::Database& db() { return db_; }

private:
    dao::Database& db_;
    std::map<qint64, std::vector<RecipeLine>> lines_;
    IdSet loaded_;
    std::map<qint64, QString> names_;
};

// What a calculation needs of a product.
struct ProductInfo {
    QString name;
    QVariant ruleOkr;
    std::optional<double> plannedPrice;  // plpris, per unit of the product's unit
    std::optional<double> koef;          // grams per unit of the product's unit
    qint64 unitId = 0;                   // the product's unit (ed_izmer.id)
    bool hasUnit = false;
    QString unitName;
};

class ProductBook {
public:
    explicit ProductBook(dao::Database& db) : db_(db) {}
    void load(const IdSet& products);  // one query for the whole set
    const ProductInfo* find(qint64 product) const;
    // Planned price per gram; 0 for a product without a planned price.
    double plannedPerGram(qint64 product) const;

private:
    dao::Database& db_;
    std::map<qint64, ProductInfo> info_;
    IdSet loaded_;
};

// Where the walker is when it meets a product row: the card holding the row, the factors of
// that card (grams of it wanted; a second factor travels alongside for the totals of several
// portions), and the depth (0 for the card the walk began with).
struct WalkStep {
    qint64 card = 0;
    std::array<double, 2> factors{};
    int depth = 0;
};

// Walks a card and the cards nested in it. A card met again on its own path (a dish that
// contains itself, directly or through other dishes) stops the walk with a message; a nested
// dish used twice, or reached by two roads, counts each time. Past CallLimit cards in one run
// the walk stops with a message too: a cost from half a recipe would look like a true one.
class RecipeWalker {
public:
    static constexpr int CallLimit = 3000;
    using OnProduct = std::function<void(const RecipeLine&, const WalkStep&)>;

    // The grams of a nested card from its row's netto, the factor of the card that holds it and
    // the nested card's depth (1 for a card nested in the dish itself).
    using ChildFactor = std::function<double(double netto, double factor, int depth)>;

    // roundFactors: a nested card gets round(netto × factor / 100, 2) (the cost expansion);
    // otherwise the exact product.
    RecipeWalker(RecipeBook& book, bool roundFactors);
    RecipeWalker(RecipeBook& book, ChildFactor childFactor) : book_(book), childFactor_(std::move(childFactor)) {}
    // A plain function's address would otherwise convert to bool and pick the rounding rule above.
    RecipeWalker(RecipeBook& book, double (*childFactor)(double, double, int))
        : RecipeWalker(book, ChildFactor(childFactor)) {}
    void walk(qint64 card, std::array<double, 2> factors, const OnProduct& onProduct);
    void newRun() { calls_ = 0; }

private:
    void visit(const WalkStep& step, const OnProduct& onProduct);

    RecipeBook& book_;
    ChildFactor childFactor_;
    int calls_ = 0;
    std::vector<qint64> path_;
};

// The message of a dish met again on its own path (path ends with the card being expanded).
[[noreturn]] void throwCycle(RecipeBook& book, const std::vector<qint64>& path, qint64 again);

// --- the five members ---

// A product row for the cost calculations: grams rounded to 2 decimals.
struct CostRow {
    qint64 recipeId = 0;
    qint64 product = 0;
    double bruttto = 0;
    double nettto = 0;
    QVariant ruleOkr;
    qint64 tag = 0;   // the dish the caller asked for
    qint64 card = 0;  // the card that holds the row
};

// A product row of a dish for a number of portions.
struct WeightRow {
    QString pname;
    QVariant ruleOkr;
    qint64 product = 0;
    double w = 0;   // grams per portion
    double w1 = 0;  // units of measure for all portions; 0 when the unit has no grams
};

// A product row of a need: grams per portion of one category of eaters.
struct NeedRow {
    qint64 product = 0;
    double grams = 0;
    qint64 category = 0;
    qint64 card = 0;   // the card that holds the row
    qint64 eaters = 0;
};

// A product row of the card printout.
struct NetRow {
    qint64 product = 0;
    QString prod;
    double bruto1 = 0, neto1 = 0, bruto100 = 0, neto100 = 0;
};

// One expansion run. The rows of a product that no longer exists are left out.
class Expansion {
public:
    explicit Expansion(dao::Database& db);
    RecipeBook& recipes() { return recipes_; }
    ProductBook& products() { return products_; }
    void newRun();  // the call limit counts again from 0

    std::vector<CostRow> ExpandRecipe(qint64 card, double factor, qint64 tag);
    // A unit without its grams stops the expansion, unless unitRequired is false: its units are then 0.
    std::vector<WeightRow> ExpandRecipeWeights(qint64 card, double perPortion, double total, bool unitRequired = true);
    std::vector<NeedRow> ExpandRecipePlan(qint64 card, double factor, qint64 category, qint64 eaters);
    std::vector<NeedRow> ExpandRecipeDay(qint64 card, double factor, qint64 category, qint64 eaters);
    std::vector<NetRow> TechCardProductsNet(qint64 card, double factor);

private:
    struct Met {
        RecipeLine line;
        WalkStep step;
    };
    std::vector<Met> collect(RecipeWalker& walker, qint64 card, std::array<double, 2> factors);

    RecipeBook recipes_;
    ProductBook products_;
    RecipeWalker costWalker_;
    RecipeWalker exactWalker_;
};

}  // namespace calc
