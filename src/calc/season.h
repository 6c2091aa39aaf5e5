#pragma once
// Seasonal losses: root vegetables lose more at cleaning the longer they have been stored, so the
// gross weight of a card (given for the smallest loss of the year) is scaled to the loss in force
// on the day.

#include "calc/common.h"

#include <map>
#include <vector>

namespace calc {

// One loss period of a product; months count from 0 (January), a stored 12 counts as January.
struct SeasonPeriod {
    int startMonth = 0;
    int endMonth = 0;
    double percent = 0;
};

// The periods of a set of products, read in one query.
class SeasonTable {
public:
    SeasonTable() = default;
    SeasonTable(dao::Database& db, const IdSet& products);
    // The quantity recalculated for the loss in force at the date; unchanged (not rounded) for a
    // product without periods.
    double adjust(const QDate& date, qint64 product, double quantity) const;

private:
    std::map<qint64, std::vector<SeasonPeriod>> periods_;  // ascending by percent
};

// The quantity recalculated for the seasonal loss of one product at a date.
double SeasonLossPercent(dao::Database& db, const QDate& date, qint64 product, double quantity);
// The same rule on periods already read, ascending by percent.
double SeasonLossPercent(const std::vector<SeasonPeriod>& periods, const QDate& date, double quantity);

// Fills an empty season table with the standard periods of potatoes, carrots and beetroot and
// asks the user to check them. Returns the number of rows added.
int CheckSeasonTable(dao::Database& db);

}  // namespace calc
