// The rounding rule of a product's needed quantity.
#include "calc/common.h"

#include <gtest/gtest.h>

namespace {

TEST(RoundByRule, KeepsTheDecimalsOfTheRuleButNeverLetsANeedVanish) {
    struct Case {
        double quantity;
        QVariant rule;
        double expected;
    };
    const Case cases[] = {
        {1.2, 1, 2},              // rule 1: whole units, rounded up
        {3, 1, 3},                // a whole number stays
        {0.1 * 30, 1, 3},         // the noise of a product is no fraction
        {0.3, 1, 0.3},            // rounds to 0 at rule 1: keeps one decimal
        {0.5, 1, 0.5},            // Round(0.5, 0) is 0 (half to even)
        {0.12, 2, 0.1},           // rule 2: one decimal
        {0.25, 2, 0.2},           // half to even
        {0.04, 2, 0.04},          // rounds to 0 at one decimal: two
        {0.004, 3, 0.004},        // rule 3 falls back to three decimals
        {0.0000004, 2, 0},        // nothing left even at r + 4
        {0.000006, 1, 0.00001},   // r + 4 is the last try
        {1.23456, QVariant(), 1.2346},  // no rule: 4 decimals
        {1.23456, 0, 1.2346},
        {1.23456, -2, 1.2346},    // a negative rule counts as none
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(calc::roundByRule(c.quantity, c.rule), c.expected) << c.quantity << " rule " << c.rule.toString().toStdString();
}

TEST(NumberText, WritesFiguresOutWithTheDecimalComma) {
    const std::pair<double, const char*> cases[] = {
        {1.25, "1,25"}, {0.1 + 0.2, "0,3"}, {0.00002, "0,00002"}, {-0.000035, "-0,000035"}, {1.5e-7, "0,00000015"}, {2e15, "2000000000000000"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(calc::numberText(v), QString::fromUtf8(text)) << v;
}

}  // namespace
