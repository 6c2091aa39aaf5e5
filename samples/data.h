#pragma once
// The invented reference data that the sample documents share.

#include <QString>
#include <QStringList>

#include <vector>

namespace samples::data {

struct Vitamin {
    QString name, shortName, inCalculations;
};
struct Unit {
    QString name, koef;
};
struct Meal {
    QString name, time;
    int energyShare;  // per cent of the day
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
    double scale;                              // of the food norms
};

const std::vector<Vitamin>& vitamins();
const std::vector<Unit>& units();
const std::vector<Meal>& meals();
const QStringList& culinaryKinds();
const std::vector<Product>& products();
const Product& product(const QString& name);
const std::vector<EaterType>& eaterTypes();
// The meals of a stay of 9, 12 or 24 hours.
QStringList mealsOfStay(int stayHours);

}  // namespace samples::data
