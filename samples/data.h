#pragma once
// The reference data of the sample package, read from the data files under samples/data (one
// file per book, ';'-separated, '#' lines are comments) into the structs the package writer takes.
// A data file that does not read is a fault of the build: it throws DataError naming the file
// and the line.

#include "newdatabase/package/model.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace samples::data {

namespace package = newdatabase::package;

using package::Content;
using package::EaterType;
using package::Meal;
using package::Product;
using package::Season;
using package::Unit;
using package::Vitamin;

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One row of a card's recipe, its quantities for one portion of the card's base output.
struct RecipeRow {
    enum Kind { ProductRow, CardRow, CommentRow, VariantRow } kind = ProductRow;
    QString name;  // the product, or the nested card's id
    double gross = 0, net = 0;
    QString comment;
    QString mainProduct;  // comments and variants: the product of the row they belong to
};

struct SampleCard {
    int id = 0;
    QString name, number, category, culinary;
    QStringList outputs;  // per eater type, in the order of eaterTypes()
    double baseOutput = 0;  // the output the recipe is written for
    std::vector<RecipeRow> recipe;
};

// The composition of 100 g of a dish: protein, fat, carbohydrates, energy, and the contents of
// the vitamins taking part in calculations by short name.
struct Composition {
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;
    std::vector<std::pair<QString, double>> vitamins;
};

struct PlanRow {
    int day = 0;
    QString meal;
    int card = 0;
};

// A row of the daily food set: its name, the product it is compared by, grams per eater type.
struct FoodNorm {
    QString name, product;
    std::vector<std::pair<QString, double>> grams;  // by eater type short name
};

// Grams of a product that grams of another replace.
struct Replacement {
    QString product, replacement, grams, replacementGrams;
};

struct DishVolume {
    QString eater, meal, min, max;
};

const std::vector<Vitamin>& vitamins();
const std::vector<Unit>& units();
const std::vector<Meal>& meals();
const QStringList& culinaryKinds();
const std::vector<Product>& products();
// A product of the book or one that only the cards name; throws DataError for another name.
const Product& product(const QString& name);
const std::vector<EaterType>& eaterTypes();
// The eater type's daily needs of vitamins and minerals.
std::vector<Content> vitaminNorms(const QString& eaterShortName);
const std::vector<FoodNorm>& foodNorms();
const std::vector<DishVolume>& dishVolumes();
const std::vector<Replacement>& replacements();
const std::vector<SampleCard>& cards();
const SampleCard& card(int id);
// Computed from the recipe as the program computes a card: each product brings its composition
// for its net grams less its inedible part, each nested card its own composition.
Composition composition(const SampleCard& card);
const std::vector<PlanRow>& plan();
// The meals of a stay of 9, 12 or 24 hours.
QStringList mealsOfStay(int stayHours);

// A number as the package writes it: rounded to digits decimals, with the decimal comma and
// without trailing zeros.
QString packageNumber(double value, int digits = 4);

}  // namespace samples::data
