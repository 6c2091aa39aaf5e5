// Numbers and dates from outside: NaN, infinities and values no field can hold are conversion
// errors (3421), never a cast of an out-of-range double; extreme digits of rounding and any
// number of hexadecimal digits give a number.
#include "platform/dao/dao.h"

#include <QDateTime>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace dao;

namespace {

TEST(DaoUntrustedValues, NumbersNoFieldCanHoldAreConversionErrors) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const FieldDef whole = makeField("w", dbLong), number = makeField("n", dbDouble), date = makeField("d", dbDate),
                   byte = makeField("b", dbByte), single = makeField("s", dbSingle);
    const std::pair<FieldDef, QVariant> refused[] = {
        {whole, nan},  {whole, inf},   {whole, 1e300}, {whole, QString("nan")}, {byte, -inf},
        {number, nan}, {number, -inf}, {date, 1e300},  {date, nan},             {date, -1e300},
        {date, 2958466.0}, {single, 1e39}, {single, QString("-1e+308")}, {single, nan},
    };
    for (const auto& [field, value] : refused) {
        try {
            convertForField(field, value);
            ADD_FAILURE() << field.name.toStdString() << " took " << value.toString().toStdString();
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), errConversion) << field.name.toStdString();
        }
    }
    EXPECT_EQ(convertForField(date, 2958465.0).toString(), QString("9999-12-31"));
    EXPECT_DOUBLE_EQ(convertForField(single, 3.4e38).toDouble(), 3.4e38);
    EXPECT_FALSE(toDateTime(1e300).isValid());
    EXPECT_EQ(toIsoText(std::nan("")), QString());
}

// A stored date is read by hand, and any text near it still by the general reader: an impossible
// day, a short month, a year 0 or a date with its time give what they gave before.
TEST(DaoUntrustedValues, DateTextsNearTheStoredForm) {
    const QTime midnight(0, 0);
    const std::pair<const char*, QDateTime> cases[] = {
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), midnight)},
        {" 0100-01-01 ", QDateTime(QDate(100, 1, 1), midnight)},
        {"9999-12-31", QDateTime(QDate(9999, 12, 31), midnight)},
        {"2024-02-01 10:30:00", QDateTime(QDate(2024, 2, 1), QTime(10, 30))},
        {"01.02.2024", QDateTime(QDate(2024, 2, 1), midnight)},
        {"2023-02-29", QDateTime()},
        {"2024-13-01", QDateTime()},
        {"2024-00-10", QDateTime()},
        {"0000-01-01", QDateTime()},
        {"2024-0a-01", QDateTime()},
        {"2024/02/01", QDateTime()},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(toDateTime(QString::fromLatin1(text)), expected) << text;
}

TEST(DaoUntrustedValues, ExtremeDigitsAndLongHexadecimalNumbers) {
    EXPECT_EQ(roundHalfEven(2.5, 400), 2.5);
    EXPECT_EQ(roundHalfEven(2.5, -400), 0.0);
    EXPECT_EQ(roundHalfEven(1e300, 10), 1e300);
    EXPECT_EQ(roundHalfEven(-1e-300, 400), -1e-300);
    EXPECT_EQ(roundHalfEven(123456.5, -3), 123000.0);
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::max(), std::numeric_limits<int>::max()), std::numeric_limits<double>::max());
    EXPECT_EQ(roundHalfEven(1.5, std::numeric_limits<int>::min()), 0.0);
    EXPECT_DOUBLE_EQ(val("&HFFFFFFFFFFFFFFFFFFFFFF"), 309485009821345068724781055.0);
    EXPECT_EQ(val("&H" + QString(400, 'F')), 0.0);  // past any double: no number
    EXPECT_EQ(val("&O" + QString(30, '7')), std::ldexp(1.0, 90) - 1);
}

// The program's date functions take any figure a statement gives them: a date out of the
// years 100..9999, or an argument past any date, is Null.
TEST(DaoUntrustedValues, DateFunctionsAreNullPastTheRangeOfDates) {
    auto db = Database::openMemory();
    const char* const nulls[] = {
        "dateserial(2024, -2147483648, 1)", "dateserial(9223372036854775807, 1, 1)", "dateserial(2024, 1, 1e300)",
        "dateserial(9999, 13, 1)",          "dateadd('d', 1e300, '2024-01-01')",    "dateadd('yyyy', 2147483647, '2024-01-01')",
        "dateadd('m', -1e18, '2024-01-01')", "dateadd('ww', 1e17, '2024-01-01')",   "dateadd('d', NULL, '2024-01-01')",
    };
    for (const char* call : nulls)
        EXPECT_TRUE(db->scalar(QStringLiteral("SELECT ") + call).isNull()) << call;
    EXPECT_EQ(db->scalar("SELECT dateadd('yyyy', -1924, '2024-01-01')").toString(), QString("0100-01-01"));
    EXPECT_EQ(db->scalar("SELECT round(2.5, 9223372036854775807)").toDouble(), 2.5);
}

}  // namespace

namespace {

TEST(DaoDates, ATimeOfDayWithAmOrPm) {
    const std::pair<const char*, const char*> cases[] = {
        {"08:00:00 AM", "1899-12-30 08:00:00"}, {"08:30:00 PM", "1899-12-30 20:30:00"},
        {"12:00:00 AM", "1899-12-30"},          {"12:15:00 PM", "1899-12-30 12:15:00"},
        {"8:05:09am", "1899-12-30 08:05:09"},   {"13:00:00 PM", ""},
        {"00:10:00 AM", ""},
    };
    for (const auto& [text, iso] : cases) {
        EXPECT_EQ(toIsoText(QString(text)), QString(iso)) << text;
        EXPECT_EQ(toDate(QString(text)), QDate::fromString(QString(iso).left(10), QStringLiteral("yyyy-MM-dd"))) << text;
    }
}

// Stored days are read on a short path; texts of nearly the same shape still get the general
// reading's answer.
TEST(DaoDates, StoredDaysAndTextsOfNearlyTheirShape) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024-02-29", "2024-02-29"}, {" 2024-12-31 ", "2024-12-31"},  {"0100-01-01", "0100-01-01"},
        {"2023-02-29", ""},           {"2024-13-01", ""},              {"2024-00-10", ""},
        {"2024/03/01", ""},           {"2024-03-0a", ""},              {"2024-03-01 10:20:00", "2024-03-01 10:20:00"},
        {"2024-03-01T10:20:00", "2024-03-01 10:20:00"},               {"01.03.2024", "2024-03-01"},
        {"1.3.24", "2024-03-01"},
    };
    for (const auto& [text, iso] : cases) {
        EXPECT_EQ(toIsoText(QString(text)), QString(iso)) << text;
        EXPECT_EQ(toDate(QString(text)), QDate::fromString(QString(iso).left(10), QStringLiteral("yyyy-MM-dd"))) << text;
    }
}

}  // namespace
