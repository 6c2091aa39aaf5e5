#pragma once
// What the lists of dishes show beside a dish: the allowed volume of a meal, and values computed
// per dish (the outputs per category of eaters) as columns of their own.

#include "calc/common.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace calc {

// " (min - max)" or " (min)" for the category of eaters and meal, "" when no limits are kept.
QString DishVolumeLimits(dao::Database& db, qint64 category, qint64 meal);

// Per-dish values by column name, for a set of dishes at once.
using PerDishColumns = std::function<std::map<qint64, QVariantMap>(const IdSet& dishes)>;

// The outputs of dishes per category of eaters of a menu type: for each dish, the first output1
// under the short name of each category ("." written as "_", as the columns are named).
PerDishColumns OutputColumnsByCategory(dao::Database& db, qint64 menuType);

// One list row: its key "R" + the key field, and the cells of columns 1.. (a null text is a cell
// the list leaves alone).
struct ListRow {
    QString key;
    QStringList cells;
};

// The column description: for column i+1, captions[i] is its name and fields[i] is "" (leave the
// column alone), "out" (the per-dish value under the caption, "." written as "_") or a field of
// the main query.
struct ColumnSpec {
    QStringList captions;
    QStringList fields;
};

// The rows of a dish list: one per row of the main query (which must return the dish id in
// dishField and the key in keyField), ordinary cells from its fields, computed cells from the
// per-dish values. A value that is empty or only blanks shows as a single blank.
std::vector<ListRow> FillTechCardColumns(dao::Database& db, const QString& mainSql, const QVariantList& params,
                                         const ColumnSpec& columns, const QString& keyField, const QString& dishField,
                                         const PerDishColumns& perDish);

}  // namespace calc
