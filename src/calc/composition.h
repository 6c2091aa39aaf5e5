#pragma once
// The chemical composition of a technological card: protein, fat, carbohydrates, energy and the
// vitamins taking part in calculations, per 100 g and per output, recomputed from the recipe.
// Every product brings its composition for its net weight less its inedible part; the sum of
// each card, the card itself and every nested dish, is reduced by that card's own losses at
// heat treatment.

#include "calc/recipes.h"

#include <QVector>

#include <map>

namespace calc {

// The composition of a product per 100 g, and its edible part (1 less the inedible share).
struct ProductComposition {
    double fat = 0, protein = 0, carbohyd = 0, calories = 0, edible = 1;
    std::map<qint64, double> vitamins;  // content per 100 g by vitamin id
    // What grams of the product bring of a value given per 100 g: its edible part only.
    double part(double per100, double grams) const { return grams * per100 * edible / 100; }
};

// A vitamin (or mineral) taking part in the calculations.
struct CompositionVitamin {
    qint64 id = 0;
    QString shname;
};

// The vitamins taking part, by id.
std::vector<CompositionVitamin> CompositionVitamins(dao::Database& db);
// The composition of the products, with the contents of the vitamins taking part; a product that
// does not exist has no entry.
std::map<qint64, ProductComposition> ProductCompositions(dao::Database& db, const IdSet& products);

// Recalculates one card and stores its composition. Returns its values per output: protein, fat,
// carbohydrates, energy, then each vitamin of the list. Throws CalcError for a dish inside itself.
QVector<double> RecalcTechCard(dao::Database& db, qint64 card);

// Recalculates many cards with one read of the recipes, products and vitamins.
class CompositionCalculator {
public:
    CompositionCalculator(dao::Database& db, const IdSet& cards);
    explicit CompositionCalculator(dao::Database& db);  // every card of the database
    // Stores the card's composition; returns the per-output values (empty when the card does
    // not exist). Throws CalcError for a dish inside itself.
    QVector<double> recalc(qint64 card);

private:
    struct Sums {
        double fat = 0, protein = 0, carbohyd = 0, calories = 0;
        std::vector<double> vitamins;
    };
    struct CardRow {
        double prFat = 0, prProtein = 0, prCarbohyd = 0, prCalories = 0;
        std::optional<double> vih;
        std::map<qint64, QVariant> vitaminLoss;  // kolpr by vitamin id
    };
    void loadData();
    std::map<qint64, Sums> cardSums(qint64 card);
    void store(qint64 card, const Sums& total, const CardRow& row, QVector<double>& perOutput);

    dao::Database& db_;
    RecipeBook recipes_;
    RecipeWalker walker_;
    std::vector<CompositionVitamin> vitamins_;  // those taking part, by id
    std::map<qint64, CardRow> cards_;
    std::map<qint64, ProductComposition> products_;
};

}  // namespace calc
