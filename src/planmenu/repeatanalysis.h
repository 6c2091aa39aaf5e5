#pragma once
// The dishes of a plan-menu that come back within three plan days, the cycle running on from its
// last day to its first. Nearness is measured by the days' ids. Everything is read in one query
// and tested in memory.

#include "planmenu/analysisrows.h"

#include <map>
#include <vector>

namespace dao {
class Database;
}

namespace planmenu {

struct ServingDay {
    long long dayId = 0;
    QString dname;
};

// The lowest two and the highest two day ids of the menu type; 0 where no day gives one.
struct CycleEnds {
    long long first = 0, second = 0, last = 0, penultimate = 0;
};

struct DishRepeats {
    CycleEnds ends;
    AnalysisRows dishes;                                  // by name; id = the card
    std::map<long long, std::vector<ServingDay>> serving;  // by card, one per plan-menu line, by day id
};

CycleEnds LoadCycleEndDays(dao::Database& db, long long menuTypeId);

// Two serving days within two ids of each other (one day twice too), or a pair across the cycle's
// end served exactly twice.
bool IsDishRepeated(const std::vector<ServingDay>& days, const CycleEnds& ends);

// The dishes of the menu type with their numbers, the repeated ones red and bold.
DishRepeats DishRepeatList(dao::Database& db, long long menuTypeId);

// The serving days of one dish: a day close to the one before it, and the days of a pair across
// the cycle's end that is served exactly twice, red and bold.
AnalysisRows ServingDayRows(const std::vector<ServingDay>& days, const CycleEnds& ends);

}  // namespace planmenu
