#pragma once
// What the nutrition reports compute, as data: the cumulative statements of expense and receipt,
// the child-days, the cost of a child-day against the plan, the ration against the food norms and
// the chemical composition of the ration. Each function reads the database for one period and
// returns rows; the printouts only lay them out.
//
// Sources: the lines of executed expense documents (each carries its type of eaters), the batches
// that the balance rule counts as received, the eater counts of the day menus (a day menu's count
// of a type is its largest count on any dish), the norms per product group, the physiological
// norms, and the composition of the products.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace reports {

// The period of a report, both days included, and the store (0: every store).
struct NutritionPeriod {
    QDate from, to;
    long long storeId = 0;
    std::vector<QDate> days() const;
};

// ---- Cumulative statements ----

enum class Flow { Expense, Receipt };

struct CumulativeRow {
    long long productId = 0;
    QString name, unit, code;
    int decimals = 3;            // the product's rounding rule
    std::vector<double> perDay;  // one per day of the period, in the product's unit
    double total = 0;
    double price = 0;  // the row's sum over its quantity
    double sum = 0;    // the lines' prices times their quantities, each rounded to money as a document adds it
    // The quantity up to and including each day.
    std::vector<double> running() const;
};

struct CumulativeStatement {
    std::vector<QDate> days;
    std::vector<CumulativeRow> rows;  // by product name
    double sum = 0;                   // the sum of the rows' sums
};

// Executed expense lines or counted received batches of the period by product and day. A batch
// kept in another unit than its product is converted through the units' grams.
CumulativeStatement Cumulative(dao::Database& db, const NutritionPeriod& period, Flow flow, int roundDigits);

// ---- Eaters and the cost of a child-day ----

struct EaterType {
    long long id = 0;
    QString name;
};

struct ChildDay {
    QDate day;
    double eaters = 0;
    double cost = 0;     // the day's executed expense for the type: its lines' sums, each rounded to money
    double perEater = 0;  // cost ÷ eaters, rounded to money; 0 without eaters
};

struct ChildDayBlock {
    EaterType type;
    std::vector<ChildDay> days;  // the days with eaters or expense of the type
    double childDays = 0;        // the sum of the days' eaters
    double cost = 0;             // the sum of the days' costs
    double perChildDay = 0;      // cost ÷ childDays, rounded to money
};

struct ChildDaysReport {
    std::vector<ChildDayBlock> types;  // by type id
    double childDays = 0, cost = 0;
    double perChildDay = 0;  // cost ÷ childDays, rounded to money
};

ChildDaysReport ChildDays(dao::Database& db, const NutritionPeriod& period, int roundDigits);

struct CostDay {
    QDate day;
    double eaters = 0;
    double actual = 0;   // executed expense ÷ eaters
    double planned = 0;  // the planned day's cost of one portion at the day's last-delivery prices
    double deviation = 0;                 // actual − planned
    std::optional<double> percent;        // deviation ÷ planned × 100; none without a plan cost
};

struct CostBlock {
    EaterType type;
    std::vector<CostDay> days;  // the days with eaters of the type
    CostDay average;            // over the child-days of the period (its day is invalid)
};

// The planned cost of a day comes from the plan-menu days its day menu was filled from (those of
// the type's own menu type), computed by the plan-menu engine at the prices of that day.
std::vector<CostBlock> CostDeviation(dao::Database& db, const NutritionPeriod& period, int roundDigits);

// ---- Ration control ----

// The parts a period is cut into for averages: the ten-day parts of each month (1–10, 11–20,
// 21–the month's end), each cut to the period.
struct PeriodPart {
    QDate from, to;
};
std::vector<PeriodPart> TenDayParts(const NutritionPeriod& period);

struct RationGroup {
    QString name;
    double norm = 0;               // grams per eater per day
    std::vector<double> perPart;   // grams per eater per day in each ten-day part
    std::vector<std::optional<double>> perPartDeviation;  // as deviation, none for a part without child-days
    double given = 0;              // over the whole period
    std::optional<double> deviation;  // (given − norm) ÷ norm × 100; none without a norm
};

struct RationBlock {
    EaterType type;
    std::vector<double> childDaysPerPart;
    double childDays = 0;
    std::vector<RationGroup> groups;  // by group name
};

struct RationReport {
    std::vector<PeriodPart> parts;
    std::vector<RationBlock> types;
};

// The norms of each type's product groups against the grams issued to the type: brutto as issued,
// netto after the losses of cold treatment that the cards of the menu-requirement apply.
RationReport RationControl(dao::Database& db, const NutritionPeriod& period, bool brutto);

// ---- Chemical composition ----

struct Nutrient {
    QString name;
    std::optional<long long> vitaminId;  // none for protein, fat, carbohydrates and energy
};

struct ChemistryDay {
    QDate day;  // invalid for the average
    double eaters = 0;
    std::vector<double> values;  // per eater, in the order of the report's nutrients
};

struct ChemistryBlock {
    EaterType type;
    std::vector<ChemistryDay> days;
    ChemistryDay average;  // over the child-days of the period
    std::vector<std::optional<double>> norms;  // the type's physiological norm per nutrient
    std::vector<std::optional<double>> share;  // the average as per cent of the norm
};

struct ChemistryReport {
    std::vector<Nutrient> nutrients;  // protein, fat, carbohydrates, energy, then the vitamins
    std::vector<ChemistryBlock> types;
};

// The ration per eater from the products issued to each type, brutto or netto, each product
// counted with its edible part as the composition engine counts it.
ChemistryReport Chemistry(dao::Database& db, const NutritionPeriod& period, bool brutto);

}  // namespace reports
