#include "printouts/listprint_tables.h"

#include <gtest/gtest.h>

using printouts::PrintCell;

namespace {

TEST(ListPrintTables, KindsWordsAndTemplateNames) {
    ASSERT_TRUE(printouts::listPrintKind(30).has_value());
    EXPECT_EQ(printouts::listPrintKind(30)->columns, 2);
    EXPECT_FALSE(printouts::listPrintKind(42)->numbered);
    EXPECT_FALSE(printouts::listPrintKind(2).has_value());  // dishes go to their own printout
    EXPECT_EQ(printouts::templateName(30), "Справочник Единицы измерения (шаблон)");
    EXPECT_EQ(printouts::templateName(22), "Журнал документов Расход (шаблон)");
    EXPECT_EQ(printouts::kindWord(24, printouts::KindWordUse::Message), "журнала документов ");
    EXPECT_EQ(printouts::kindWord(7, printouts::KindWordUse::Progress), "справочника.");
}

TEST(ListPrintTables, CellTextRule) {
    struct Case {
        const char* s;
        bool keepLeadingZero;
        PrintCell expected;
    };
    const Case cases[] = {
        {"12,5", false, {PrintCell::Number, 12.5, {}}},
        {"0012", false, {PrintCell::Number, 12, {}}},
        {"0012", true, {PrintCell::Text, 0, "0012"}},
        {"12", true, {PrintCell::Number, 12, {}}},
        {"01.03.2024", false, {PrintCell::Text, 0, "01.03.2024"}},
        {"Суп\r\nгороховый", false, {PrintCell::Text, 0, "Суп гороховый"}},
        {"", false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(printouts::printCell(QString::fromUtf8(c.s), c.keepLeadingZero), c.expected) << c.s;
}

TEST(ListPrintTables, StoredColumnChoice) {
    using V = std::vector<bool>;
    EXPECT_EQ(printouts::printedColumns("101", 5), (V{true, false, true, true}));   // shorter: filled with "1"
    EXPECT_EQ(printouts::printedColumns(" 01", 4), (V{false, true, true}));          // trimmed first
    EXPECT_EQ(printouts::printedColumns("11001", 4), (V{true, true, false}));        // cut to U - 1
    EXPECT_EQ(printouts::printedColumns("1x1", 4), (V{true, false, true}));          // not a digit 1-9: left out
}

}  // namespace
