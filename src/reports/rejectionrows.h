#pragma once
// The rows of the two rejection journals of a preschool kitchen, read from the database for a
// period; the columns that the rejection commission fills by hand are not part of a row.

#include "platform/dao/dao.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <vector>

namespace reports {

// One dish served at one meal of one day.
struct FinishedDishRow {
    QDate date;
    QTime mealTime;  // invalid when the meal has no time
    QString meal;
    QString dish;
    // The output per portion for each type of eaters the dish is served to: "Я: 150; С: 200".
    QString outputs;
};

// The dishes of the day menus dated within [from, to], by date, meal (its time, then its order)
// and the day menu's order of dishes. A dish listed twice at the same meal of a day is one row.
// A dish is served to the types of eaters counted for it; before any count is entered, to every
// type of eaters the day menu lists for it.
std::vector<FinishedDishRow> FinishedDishRows(dao::Database& db, const QDate& from, const QDate& to);

// One line of a posted receipt.
struct PerishableRow {
    QDateTime received;  // the receipt's date, with its time when one was entered
    QString product;
    QString unit;        // the packaging: the unit the product came in
    QString supplier;
    double quantity = 0;
    QString document;    // "№ 15 от 01.03.2024", and the supplier's invoice number when entered
    QDate bestBefore;    // invalid when the batch has none
};

// The lines of the receipts posted within [from, to], by time of receipt, receipt and product.
std::vector<PerishableRow> PerishableRows(dao::Database& db, const QDate& from, const QDate& to);

}  // namespace reports
