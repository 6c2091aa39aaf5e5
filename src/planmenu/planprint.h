#pragma once
// The plan-menu printout: a workbook made from the template "ПланМенюШаблон шаблон" with one sheet
// per type of eaters on allowance, each printed planned day a block of its dishes (outputs,
// nutrients, vitamins and the cost at a chosen date), under each dish its ingredients when asked,
// the day's total, and below the table the products of the printed period. Everything is worked
// out in memory first (planprintdata.cpp), then written into the cells.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace dao {
class Database;
}

namespace excel {
class Application;
}

namespace planmenu {

// One ingredient of a dish: a product line or a nested dish of its card.
struct PlanIngredient {
    QString name;
    bool nested = false;
    double brutto = 0, netto = 0;  // grams in one portion, 2 decimals; a nested dish shows no brutto
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;  // 3 decimals
    std::vector<double> vitamins;  // one per vitamin column, 3 decimals
    // A product: its grams at the price per gram of the cost date, to the decimals of money; a
    // nested dish: the cost of its netto, to one decimal more.
    double cost = 0;
};

// One dish of a planned day for one type of eaters.
struct PlanDish {
    QString number;  // upper-cased
    QString name;
    bool hasOutput = false;  // the dish has an output row for the type of eaters
    QString outputs;         // "150/50", empty when no output is above 0
    bool singleOutput = false;  // only the first output: it is written as a number
    double output1 = 0;
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;  // one portion, 2 decimals
    std::vector<double> vitamins;                             // one portion, 3 decimals
    double cost = 0;                                          // one portion, to the decimals of money
    std::vector<PlanIngredient> ingredients;
};

struct PlanDay {
    long long id = 0;
    QString name;
    std::vector<PlanDish> dishes;
};

// A product of the period's selection, quantities in the product's unit.
struct PlanProduct {
    QString name;  // trimmed
    QString unit;
    double brutto = 0;  // seasonally adjusted when seasonal losses are on, 3 decimals
    double netto = 0;   // 3 decimals
};

struct PlanSheet {
    long long typeId = 0;
    QString shname;
    std::vector<PlanDay> days;
    std::vector<PlanProduct> products;  // only with the ingredients
};

struct PlanPrintout {
    QString title;
    QStringList vitamins;  // the short names of the vitamins taking part in calculations
    std::vector<PlanSheet> sheets;
};

// What one run prints.
struct PlanPrintRequest {
    long long menuTypeId = 0;
    std::vector<long long> chosenDays;  // empty: the whole plan-menu
    bool withIngredients = false;
    QDate costDate;
    QDate today;  // the date of the seasonal losses of the product selection
    int roundDigits = 2;
};

// " день", " дня" or " дней" after the number n.
QString DayWord(long long n);

// The chosen days that have dishes, in id order.
std::vector<long long> DaysWithDishes(dao::Database& db, const std::vector<long long>& days);

// Reads once what the printout needs and works every row out. Throws calc::CalcError (a dish inside
// itself, a priced batch in a unit without grams) and dao::DaoError.
PlanPrintout BuildPlanPrintout(dao::Database& db, const PlanPrintRequest& request);

// A sheet name from a type of eaters' short name: cleaned of the characters a sheet name may not
// hold, cut to 31 characters and made unique in the workbook with " (2)", " (3)" …; empty when
// nothing is left (the sheet keeps the name it was given).
QString PlanSheetName(const QString& shname, const QStringList& taken);

// Writes the printout into a workbook made from the template, deletes the template sheet and leaves
// the workbook active in app.
void WritePlanPrintout(excel::Application& app, const PlanPrintout& printout, bool withIngredients);

// The whole printout: checks and their messages, the cost date, the workbook, the saving and its
// messages. chosenDays empty prints the whole plan-menu, else those days (days without dishes are
// passed over). Returns the saved file, empty when nothing was saved.
QString ПланМенюПоШаблону(dao::Database& db, long long menuTypeId, const std::vector<long long>& chosenDays,
                           bool withIngredients);

// The template's name and its sheet.
inline constexpr const char* kPlanMenuTemplate = "ПланМенюШаблон шаблон";
inline constexpr const char* kPlanMenuTemplateSheet = "шаблон";

}  // namespace planmenu
