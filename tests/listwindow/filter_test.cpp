/*
 * Checks, without opening a window, how a stored filter position becomes a usable combo index and
 * which filter controls a list kind shows. Both tests run a table of cases through one function,
 * so another kind or odd stored text needs just one more row.
 */
#include "listwindow/filter.h"

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

TEST(RememberedFilterEntry, ReadsTheLeadingNumberAndKeepsItWithinTheEntries) {
    struct Case {
        const char* stored;
        int entries;
        int position;
    } cases[] = {
        {"0", 3, 0},   {"2", 3, 2},   {"1", 3, 1},
        {"7", 3, 2},   // past the end: the last entry
        {"-1", 3, 0},  // negative: the first entry
        {"", 3, 0},    {"abc", 3, 0}, {"1abc", 3, 1}, {"2.5", 5, 2},
        {"0", 0, -1},  {"5", 0, -1},  // an empty filter gets no selection
    };
    for (const Case& c : cases)
        EXPECT_EQ(RememberedFilterPosition(QString::fromUtf8(c.stored), c.entries), c.position) << c.stored << " of " << c.entries;
    EXPECT_EQ(RememberedFilterKey(6), "DG6");
}

TEST(FilterControls, ComboOrPeriodByKind) {
    struct Case {
        int kind;
        bool combo, start, end;
    } cases[] = {{2, true, false, false}, {19, true, true, false}, {11, false, true, true},
                 {22, false, true, true}, {16, false, true, true}, {0, false, false, false}};
    for (const Case& c : cases) {
        const FilterControls f = FilterControlsFor(c.kind);
        EXPECT_EQ(f.combo, c.combo) << c.kind;
        EXPECT_EQ(f.periodStart, c.start) << c.kind;
        EXPECT_EQ(f.periodEnd, c.end) << c.kind;
    }
    EXPECT_EQ(FilterFor(57)->comboCode, 7);
    EXPECT_STREQ(FilterFor(8)->tooltip, "Выберите тип довольствующего");
    // Kind 22 shows a period but no combo, so its entry is a null pointer. Code that reads
    // comboCode or tooltip has to test the pointer first.
    EXPECT_EQ(FilterFor(22), nullptr);
}

}  // namespace
