// The clash of two seasonal periods of a product, on days of the year.

#include "recordeditor/checks.h"

#include <utility>
#include <vector>

namespace recordeditor {

namespace {

// A day of the year as an ordinal that keeps the order of days: months of 31 days are enough,
// since only the order matters for an overlap.
int ordinal(int day, int month) { return month * 31 + day; }

using Span = std::pair<int, int>;

// The spans a period covers: one, or two when it runs over the new year.
std::vector<Span> spans(const SeasonPeriod& p) {
    const int start = ordinal(p.startDay, p.startMonth);
    const int end = ordinal(p.endDay, p.endMonth);
    if (start <= end) return {{start, end}};
    return {{start, ordinal(31, 11)}, {ordinal(1, 0), end}};
}

}  // namespace

bool seasonPeriodsClash(const SeasonPeriod& a, const SeasonPeriod& b) {
    for (const Span& x : spans(a))
        for (const Span& y : spans(b))
            if (x.first <= y.second && y.first <= x.second) return true;
    return false;
}

}  // namespace recordeditor
