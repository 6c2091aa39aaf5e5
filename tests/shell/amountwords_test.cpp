// Money amounts in Russian words.
#include "shell/amountwords.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace shell;

// The cases cover the gender and number of the Russian words: thousands are feminine (одна, две),
// millions masculine (один, два), and the endings change with the count. Empty groups are skipped,
// as in 2000015, and the hundredths have two digits.
TEST(AmountInWords, WordsOfTheWholePartAndTheHundredths) {
    const struct {
        double amount;
        const char* words;
    } cases[] = {
        {0, "Ноль тг. 00"},
        {0.5, "Ноль тг. 50"},
        {1, "Один тг. 00"},
        {21, "Двадцать один тг. 00"},
        {15, "Пятнадцать тг. 00"},
        {1234.56, "Одна тысяча двести тридцать четыре тг. 56"},
        {2000, "Две тысячи тг. 00"},
        {11000, "Одиннадцать тысяч тг. 00"},
        {25000, "Двадцать пять тысяч тг. 00"},
        {40000, "Сорок тысяч тг. 00"},
        {300000, "Триста тысяч тг. 00"},
        {305000, "Триста пять тысяч тг. 00"},
        {120000, "Сто двадцать тысяч тг. 00"},
        {1000000, "Один миллион тг. 00"},
        {2000015, "Два миллиона пятнадцать тг. 00"},
        {20999999.99, "Двадцать миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять тг. 99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInWords(c.amount, true, "тг."), QString::fromUtf8(c.words)) << c.amount;
    // Rounded to hundredths before the split: not twelve with 00.
    EXPECT_EQ(AmountInWords(12.995, true, "тг."), QString("Тринадцать тг. 00"));
}

TEST(AmountInWords, CurrencyKopecksAndTheFlag) {
    // The rouble gets "коп." after the hundredths, while the tenge amounts above end with the
    // digits.
    EXPECT_EQ(AmountInWords(12.30, true, "руб."), QString("Двенадцать руб. 30 коп."));
    // Without the flag the hundredths go, but the space after the currency stays.
    EXPECT_EQ(AmountInWords(12, false, "руб."), QString("Двенадцать руб. "));
    // An empty currency keeps the spaces on both sides of it.
    EXPECT_EQ(AmountInWords(12, true, ""), QString("Двенадцать  00"));
    EXPECT_EQ(AmountInWords(-5, true, "тг."), QString("Минус пять тг. 00"));
    // The first whole amount beyond the range: 20999999.99 is still put into words above.
    EXPECT_THROW(AmountInWords(21000000, true, "тг."), std::out_of_range);
    // Far too large for an integer type, so the range has to be tested before any conversion to
    // one.
    EXPECT_THROW(AmountInWords(1e300, true, "тг."), std::out_of_range);
}

TEST(AmountInWords, CurrentCurrencyFromTheDatabase) {
    test::FreshDatabase fresh;
    // Leaves the inserted rouble, with status -1, as the only current currency, which the call
    // without a currency argument must pick up.
    fresh.db().execute("UPDATE valuta SET status = 0");
    fresh.db().execute("INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)");
    EXPECT_EQ(AmountInWords(1.05, true), QString("Один руб. 05 коп."));
}
