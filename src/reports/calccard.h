#pragma once
// The calculation card of a dish on the public-catering form (ОКУД 0330501): the products of the
// dish down to its nested dishes, each with its norm for one portion, its price at a chosen date
// and its sum for 100 portions; the cost of 100 portions and of one, the selling price and the
// output. Per 100 g of output, or one column per type of eaters on allowance with the dish's
// output for it.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace reports {

struct CalcCardColumn {
    QString caption;
    double output = 0;  // grams of one portion
};

struct CalcCardLine {
    QString product, code;
    std::optional<double> pricePerKg;  // none without a delivery on or before the date
    std::vector<double> norms;         // gross grams of one portion, per column
    std::vector<double> sums;          // money for 100 portions, per column
};

struct CalculationCard {
    QString dish, number, collection;
    QDate priceDate;
    std::vector<CalcCardColumn> columns;
    std::vector<CalcCardLine> lines;
    std::vector<double> total100;                     // the products of 100 portions, per column
    std::vector<double> portionCost;                  // one portion, per column
    std::vector<std::optional<double>> sellingPrice;  // from the card's price; none without one
};

// The question of the dishes' print menu and its answers.
inline constexpr const char* kCalculationCardTitle = "КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА";
// A product without a price at the date: its line says so instead of a price and a sum.
inline constexpr const char* kNoPriceText = "нет цены";
// The remark under the totals of a card whose products are not all priced.
QString IncompleteCostText(const QStringList& unpriced);

CalculationCard ReadCalculationCard(dao::Database& db, qint64 card, bool perHundredGrams, const QDate& priceDate);

// Asks for the date of the prices, prints the card and saves it; returns the saved file, empty
// when nothing was saved.
QString PrintCalculationCard(dao::Database& db, qint64 card, bool perHundredGrams);
// The printout at a given date, without the question.
QString PrintCalculationCardAt(dao::Database& db, qint64 card, bool perHundredGrams, const QDate& priceDate);

}  // namespace reports
