#pragma once
// The benchmarks' database, ten times a large preschool's: 5,000 products, 3,000 dishes of six
// products each, 20,000 batches over four years, 200,000 expense lines, 20,000 write-off lines,
// and three years of day menus of 20 dishes for 4 types of eaters, each with its approved
// menu-requirement of 480 lines (525,600 in all). Generated once per run into a file; every
// benchmark opens it for itself as the program's open database (database::Db) and closes it
// when done, so no benchmark depends on another's state.
//
// TRAPEVIK_BENCH_SCALE (a fraction, 1 when unset) scales every count, for a quicker run;
// TRAPEVIK_BENCH_FILE keeps the generated file at that path and reuses it in later runs.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

namespace benchdata {

inline const QDate kStart(2021, 1, 1);
inline constexpr int kEaterTypes = 4, kDishesPerMenu = 20, kProductsPerDish = 6;

// The scale of the run and a count scaled by it (at least 1).
double scale();
int scaled(int count);

// The generated file's path, made on the first call.
QString generatedPath();

// The generated database opened as database::Db for one benchmark, closed when it goes.
class Generated {
public:
    Generated();
    ~Generated();
    Generated(const Generated&) = delete;
    Generated& operator=(const Generated&) = delete;
    dao::Database& db();
};

// The day menu of a day from kStart on, and its stored requirement.
long long dayMenuOf(int day);
long long requirementOf(int day);
int dayMenuDays();

}  // namespace benchdata
