#pragma once
// "Химический состав блюд": the protein, fat, carbohydrates, energy and the vitamins taking part in
// calculations of the chosen dishes, per 100 g of output, as their cards hold them.

#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace reports {

struct DishChemistryRow {
    QString number, name;
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;
    std::vector<double> vitamins;  // per vitamin of DishChemistry::vitamins
};

struct DishChemistry {
    QStringList vitamins;  // short names
    std::vector<DishChemistryRow> rows;
};

DishChemistry ReadDishChemistry(dao::Database& db, const std::vector<qint64>& cards);
// Prints and saves; returns the saved file, empty when nothing was saved.
QString PrintDishChemistry(dao::Database& db, const std::vector<qint64>& cards);

}  // namespace reports
