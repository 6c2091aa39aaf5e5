#pragma once
// What a reference package holds, as the package writer takes it: the products book and a recipe
// collection with its eater types, technological cards and plan-menu. Values are the texts the
// documents carry (numbers with the decimal comma), so that a package is written as it is read.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace newdatabase::package {

struct Vitamin {
    QString name, shortName, inCalculations;
};
struct Unit {
    QString name, koef;
};
struct Meal {
    QString name, time;
    int energyShare = 0;  // per cent of the day
};
struct Content {
    QString shortName, quantity;
};
struct Season {
    QString dayFrom, monthFrom, dayTo, monthTo, loss;  // months counted from 0
};
struct Product {
    QString name, group, unit;
    QString fat, protein, carbohyd, calories, timeStorage, timePeriod, code, price, rounding, inedible;
    std::vector<Content> vitamins;
    std::vector<Season> seasons;
};
struct EaterType {
    QString shortName, name, allowance, staff, code;
    QString fat, protein, carbohyd, calories;  // physiological norms per day
    double scale = 1;                          // of the food norms
};

// The products document: vitamins, units, meals, culinary kinds and products.
struct ProductsBook {
    std::vector<Vitamin> vitamins;
    std::vector<Unit> units;
    std::vector<Meal> meals;
    QStringList culinaryKinds;
    std::vector<Product> products;
};

// One row of a card's composition: a product, a nested card (by the package id of its recipe),
// or a comment.
struct Ingredient {
    enum Kind { ProductRow, CardRow, CommentRow } kind = ProductRow;
    QString name;      // product name, or the nested recipe's id
    QString gross, net;
    QString comment{};
    QString mainCard{};  // comments and variants: the main row's product
    bool variant = false;
    Product product{};   // product rows: the product as the card describes it
    QString gross2{}, net2{}, outputQuantity = QStringLiteral("0");  // second gross and net, "vih_kol"
    QString mainNumber{}, mainNumrec{};  // a variant of a nested card: the main card's numbers
};

// The output of a card for one type of eaters, named by its short name.
struct Weight {
    QString type, output1, output2 = QStringLiteral("0"), output3 = QStringLiteral("0");
};

struct Author {
    QString id, fullName, shortName;
};

// A card's losses at heat treatment, per cent: nutrients and vitamins by short name.
struct Losses {
    QString fat, protein, carbohyd, calories;
    std::vector<std::pair<QString, QString>> vitamins;
};

struct Card {
    int id = 0;
    QString name, number, numrec, category, culinary;
    std::vector<Weight> weights;
    QString fat, protein, carbohyd, calories;
    std::vector<std::pair<QString, QString>> vitamins;
    std::vector<Ingredient> ingredients;
    QString instructions, assessment;  // technology and organoleptic assessment
    std::optional<Author> author{};    // the collection's author when none
    std::optional<Losses> losses{};
};

// One dish of the collection's plan-menu.
struct PlanEntry {
    QString menuType;  // "type_menu_Name": the menu type with its season
    QString day, meal, mealTime, category;
    QString cardName, number, numrec;
};

struct Collection {
    QString title, secondText;
    Author author;
    QString menuTypeName;
    std::vector<EaterType> eaterTypes;
    std::vector<Unit> units;  // the factors the cards' product units are written with
    std::vector<Card> cards;
    bool withPlans = true;    // false: no "plans" element at all
    std::vector<PlanEntry> plan;
};

// The shape of a document around its content; tests turn it to make a document differ.
struct DocumentShape {
    bool declaration = true;  // the XML declaration before the root
    QString root = QStringLiteral("entities");
    bool rootAttribute = true;  // the collection's version="1"
};

}  // namespace newdatabase::package
