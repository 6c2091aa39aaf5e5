#pragma once
// The invented reference data that the sample documents share.

#include "newdatabase/package/model.h"

#include <QString>
#include <QStringList>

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
