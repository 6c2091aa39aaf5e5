// Numbers of new documents within the year of a fixed "today".
#include "shell/numbering.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace shell;

// The leading digits go up by one and the rest of the text is kept, so "15/К" gives "16/К".
// Leading zeros keep the width, "007" to "008", until the number outgrows it, "999" to "1000". A
// text that starts with no digit gets a 1 in front.
TEST(IncrementNumberText, WorkedValues) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "1"},       {"0", "1"},       {"7", "8"},         {"9", "10"},       {"007", "008"},
        {"099", "100"},  {"0999", "1000"}, {"999", "1000"},    {"1919", "1920"},  {"2019", "2020"},
        {"15/К", "16/К"}, {"12-9", "13-9"}, {"А-15", "1А-15"},
    };
    for (const auto& c : cases) EXPECT_EQ(IncrementNumberText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

namespace {

const QDate kToday(2026, 1, 10);

struct NumberingFixture {
    test::FreshDatabase fresh;
    void receipt(const QString& number, const QDate& date) {
        fresh.db().execute("INSERT INTO receipt (\"№docum\", rdate, status) VALUES (?1, ?2, 0)", {number, date});
    }
    void expenseDocument(const QString& number, const QDate& date) {
        fresh.db().execute("INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES (?1, ?2, 0)", {number, date});
    }
};

}  // namespace

TEST(NextDocumentNumber, FollowsTheDocumentOfTheYearCreatedLast) {
    NumberingFixture f;
    EXPECT_EQ(NextDocumentNumber(24, kToday), QString("1"));
    f.receipt("41", QDate(2025, 12, 31));  // last year's numbers do not count
    EXPECT_EQ(NextDocumentNumber(24, kToday), QString("1"));
    f.receipt("099", QDate(2026, 1, 2));
    EXPECT_EQ(NextDocumentNumber(24, kToday), QString("100"));
    f.receipt("15/К", QDate(2026, 1, 3));
    // The document created last is followed, not the highest number: 099 is above 15 but was added
    // earlier.
    EXPECT_EQ(NextDocumentNumber(24, kToday), QString("16/К"));
    // The year is today's: on New Year's Eve the same documents give another number.
    EXPECT_EQ(NextDocumentNumber(24, QDate(2025, 12, 31)), QString("42"));
}

TEST(NextDocumentNumber, StepsPastNumbersInUseComparedAsTexts) {
    NumberingFixture f;
    f.receipt("6", QDate(2026, 1, 1));
    f.receipt("7", QDate(2026, 12, 31));
    // Created last, though its date lies between the other two, so counting starts at 5.
    // Candidates 6 and 7 are taken, the latter by a document dated after today but in the same
    // year, which leaves 8.
    f.receipt("5", QDate(2026, 1, 5));
    EXPECT_EQ(NextDocumentNumber(24, kToday), QString("8"));

    // The calls below read this newer database although f is still alive; f's rows would give 8
    // again.
    NumberingFixture g;
    g.receipt("06", QDate(2026, 1, 1));
    g.receipt("5", QDate(2026, 1, 5));
    EXPECT_EQ(NextDocumentNumber(24, kToday), QString("6"));  // 06 is not 6
}

TEST(NextDocumentNumber, KindsAreNumberedApart) {
    NumberingFixture f;
    f.expenseDocument("3", kToday);
    // Kinds 22 and 26 both count the expense document, so its 3 gives 4 for each; kinds 25 and 28
    // do not see it.
    EXPECT_EQ(NextDocumentNumber(22, kToday), QString("4"));
    EXPECT_EQ(NextDocumentNumber(26, kToday), QString("4"));
    EXPECT_EQ(NextDocumentNumber(25, kToday), QString("1"));
    EXPECT_EQ(NextDocumentNumber(28, kToday), QString("1"));
    EXPECT_EQ(NextDayMenuNumber(kToday), QString("1"));
    f.fresh.db().execute("INSERT INTO day_menu (nom, ddate) VALUES ('9', ?1)", {kToday});
    EXPECT_EQ(NextDayMenuNumber(kToday), QString("10"));
    EXPECT_EQ(NextDocumentNumber(12, kToday), QString("1"));
}

TEST(NextDocumentNumber, After1000TakenCandidatesTheNextIsReturnedUnchecked) {
    NumberingFixture f;
    {
        dao::Transaction t(f.fresh.db());
        for (int n = 2; n <= 1002; ++n) f.receipt(QString::number(n), kToday);
        // Inserted last, so counting starts from 1 and the first candidate is 2.
        f.receipt("1", kToday);
        t.commit();
    }
    // 2 … 1001 are 1000 taken candidates; 1002 is taken too but no longer checked.
    EXPECT_EQ(NextDocumentNumber(24, kToday), QString("1002"));
}
