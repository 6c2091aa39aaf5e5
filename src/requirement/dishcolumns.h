#pragma once
// What the menu-requirement printouts that lay the day's dishes side by side share: the dish
// columns, from the day menu when it groups by dish category (a column per dish line and type with
// eaters and an output) or from the stored lines when it groups by meal (a column per dish, output,
// type and meal), and the products of the stored lines. One query each.

#include "calc/common.h"
#include "requirement/printcommon.h"
#include "requirement/storedruns.h"

#include <map>
#include <optional>
#include <tuple>

namespace requirement {

struct DishColumn {
    qint64 dish = 0;
    qint64 eaterType = 0;
    qint64 group = 0;  // the meal of its stored lines, or the dish category when the day menu groups
                       // by category (database::kNoGroupId for none known)
    double output = 0;
    QVariant portions;  // the eaters of its own day-menu line, or the most at its dish and meal
    int run = 0;        // grouping by category: the column is the run-th of its dish and type
    QString groupName, dishName, typeName;
};

// The columns of the staff's types or of the children's (database::IsStaffType; every type without
// either), in the order given (an ORDER BY list over the aliases dmp, c, e, t, o for the day menu
// and m, c, e, t for the stored lines).
std::vector<DishColumn> DishColumns(dao::Database& db, const RequirementPrintContext& ctx, std::optional<bool> staff,
                                    const QString& order);

// The children's columns and the staff's, each in an order of its own, from one read of the day.
struct DishColumnParts {
    std::vector<DishColumn> children, staff;
};
DishColumnParts DishColumnsOfParts(dao::Database& db, const RequirementPrintContext& ctx, const QString& childrenOrder,
                                   const QString& staffOrder);

// One column or row per dish, output, type and meal group of the stored lines (the lines of no
// known meal share one), known by its last line: the key's parts compared as the database groups
// them, an empty one apart from the others.
calc::IdSet LastLineOfEachColumn(const StoredLineRows& rows);

// The most eaters of each type at each dish and meal of the day menu, by (type, dish, meal's group
// key): the portions of a column or row grouped by meal. One query for the day rather than one for
// each.
using MostEaters = std::map<std::tuple<qint64, qint64, qint64>, QVariant>;
MostEaters MostEatersAtDishes(dao::Database& db, long long dayMenuId);
// Null when the dish has no eaters of the type at the meal.
QVariant MostEatersOf(const MostEaters& most, qint64 eaterType, qint64 dish, qint64 meal);

// The stored lines of a requirement by (type, dish, meal's group key, output), each product once
// with its quantities summed, in the order first stored: a column or row grouped by meal shows the
// lines of its own key, those of no known meal under database::kNoGroupId. A dish served twice at
// one meal, or at two meals that are no longer known, shows both servings.
using LinesByMeal = std::map<std::tuple<qint64, qint64, qint64, double>, std::vector<StoredLine>>;
LinesByMeal StoredLinesByMeal(dao::Database& db, long long requirementId);

// The products of the stored lines, each once.
calc::IdSet StoredLineProducts(dao::Database& db, long long requirementId);

// A product of the stored lines with its trimmed name, unit and code.
struct PrintedProduct {
    qint64 id = 0;
    QString name, unit, code;
};

// Every product of the stored lines once, by trimmed code as text or by trimmed name in Russian
// order; a product whose unit is gone is listed all the same.
std::vector<PrintedProduct> StoredProducts(dao::Database& db, long long requirementId, bool byCode);

// A cell's look given in one change of its format, as a printout sets cell after cell: each part
// given is set, each left out kept. A cell's format is stored once per distinct format, so each
// separate setter would look its whole format up again.
struct CellLook {
    std::optional<double> size{};  // points, as excel::fontSizeOf reads a size of the settings
    std::optional<bool> bold{};
    int horizontal = 0;  // an excel alignment, 0 keeps it
    int vertical = 0;
    QString format{};  // a number format, empty keeps it
    std::optional<bool> wrap{};
    std::optional<int> orientation{};  // degrees
    bool operator==(const CellLook&) const = default;
};
void ApplyLook(const excel::Range& range, const CellLook& look);

// A product's cell merged over its two rows (and the columns of the area): a text kept as text, so
// that a name or code is never read as a number or a formula; a number as it is. The size is the
// font size of the settings, read once by the printout.
void WriteProductCell(const excel::Range& area, const QVariant& value, int alignment, std::optional<double> size);

}  // namespace requirement
