// Basic's Val, as the combo lists read their item numbers and the lists read typed numbers.
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

TEST(DaoVal, LeadingNumberOfAText) {
    // Blanks, tabs and line breaks are skipped even between digits, so "\t4\n2" gives 42. Reading
    // stops at the first character that cannot continue the number: "12,5" gives 12, and "3e",
    // whose exponent has no digits, gives 3. Overflow gives 0, not infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},          {"12abc", 12},     {"abc", 0},         {"", 0},
        {" 1 000 ", 1000},   {"-2.5", -2.5},    {"+7", 7},          {"2.5.1", 2.5},
        {"1E3", 1000},       {"1d2", 100},      {"3e", 3},          {"&H1F", 31},
        {"&o17", 15},        {"&H", 0},         {"\t4\n2", 42},     {".5", 0.5},
        {"12,5", 12},        {"-", 0},          {"5.", 5},          {"-.5e-1", -0.05},
        {"0.1", 0.1},        {"1e400", 0},      {"1e-400", 0},      {"+.25", 0.25},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(dao::val(QString::fromUtf8(c.text)), c.value) << c.text;
}
