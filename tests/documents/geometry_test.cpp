/*
 * Checks the calculations behind the document window that need no window: header placement, column
 * widths, window layout, plan-day texts and the moving of dishes. The placement and width
 * functions are pure, so they are called with plain numbers and compared with sums in twips. The
 * plan-day and move tests work on database rows, and the move tests rebuild the line model from
 * the same menu points before each call, because a move changes what the points hold and not the
 * points themselves.
 */
#include "documents/geometry.h"
#include "documents/moveline.h"
#include "documents/plandays.h"
#include "documents/state.h"

#include "docfixture.h"

using namespace doctest;
using documents::placeHeaderFields;

namespace {

// All fields are text fields, except that the one at planDayAt becomes a plan-days field; -1 means
// there is none.
QVector<int> kindsOf(int count, int planDayAt = -1) {
    QVector<int> kinds(count, documents::TextField);
    if (planDayAt >= 0) kinds[planDayAt] = documents::PlanDaysField;
    return kinds;
}

TEST(HeaderPlacement, RowsColumnsAndTheFieldFrame) {
    const auto narrow = [](int) { return 100; };
    struct Case {
        int fields;
        int planDayAt;
        int maxRow;
        int lastColumn;
    };
    // A column holds 19 rows, so the 20th field opens the second one. A plan-days field takes two
    // rows: with one among 19 fields, 20 rows are needed and the last field moves over too. No
    // fields at all gives a last row of -1.
    const Case cases[] = {{19, -1, 18, 0}, {20, -1, 18, 1}, {4, -1, 3, 0}, {0, -1, -1, 0}, {19, 2, 18, 1}};
    for (const Case& c : cases) {
        const auto p = placeHeaderFields(kindsOf(c.fields, c.planDayAt), QVector<int>(c.fields, 2), narrow);
        EXPECT_EQ(p.MaxRowIndex, c.maxRow) << c.fields << " " << c.planDayAt;
        EXPECT_EQ(p.ColumnIndex, c.lastColumn) << c.fields << " " << c.planDayAt;
    }
    const auto twenty = placeHeaderFields(kindsOf(20), QVector<int>(20, 2), narrow);
    EXPECT_EQ(twenty.fields[19].row, 0);
    // The second column lies 4590 to the right of the first: labels at 130 + 4590 = 4720, controls
    // at 2000 + 4590 = 6590.
    EXPECT_EQ(twenty.fields[19].label.left, 4720);
    EXPECT_EQ(twenty.fields[19].control.left, 6590);
    EXPECT_EQ(twenty.fields[0].control.width, 6400);
    EXPECT_EQ(placeHeaderFields(kindsOf(4), QVector<int>(4, 2), narrow).frameHeight, 1680);

    const auto planDays = placeHeaderFields(kindsOf(4, 2), QVector<int>(4, 2), narrow);
    // Controls start at 240 and step by 360 a row, so row 2 is at 240 + 2 * 360 = 960. The
    // plan-days field also covers row 3, which puts the next control at row 4: 240 + 4 * 360 =
    // 1680. Its label stands level with the second of its rows: 340 + 3 * 360 = 1420.
    EXPECT_EQ(planDays.fields[2].control.top, 960);
    EXPECT_EQ(planDays.fields[2].control.height, 675);
    EXPECT_EQ(planDays.fields[2].label.top, 1420);
    EXPECT_EQ(planDays.fields[3].control.top, 1680);
}

TEST(HeaderPlacement, ALongCaptionWidensTheLabelsAndMovesTheFields) {
    // A caption of 1775 still fits the normal control position of 2000, leaving 225 between
    // caption width and control.
    EXPECT_EQ(placeHeaderFields(kindsOf(2), {2, 2}, [](int) { return 1775; }).fields[1].control.left, 2000);
    // Only caption 1 is long, but it sets the width for all labels. Controls move to 1875 + 225 =
    // 2100, which is 100 more than usual, and the second column shifts by the same 100.
    const auto p = placeHeaderFields(kindsOf(20), QVector<int>(20, 2), [](int i) { return i == 1 ? 1875 : 1000; });
    EXPECT_EQ(p.fields[0].label, (documents::Rect{130, 340, 1875, 255}));
    EXPECT_EQ(p.fields[0].control.left, 2100);
    ASSERT_EQ(p.fields[19].column, 1);
    EXPECT_EQ(p.fields[19].label.left, 130 + 4590 + 100);
    EXPECT_EQ(p.fields[19].control.left, 2100 + 4590 + 100);
}

TEST(LineColumns, WidthsFollowTheListWidthAboveTheirMinimum) {
    // A receipt: Продукт 8/2000, Количество 12/800, Ед.изм. 12/500, Цена 12/500, … Склад 10/1000, two ids.
    const QVector<int> shares{0, 8, 12, 12, 12, 8, 8, 8, 8, 10, 0, 0};
    // Each share is a divisor of the list width and each minimum is a floor. For 10014, share 12
    // gives 834 and share 10 gives 1001, while share 8 gives 1251 and is raised to 2000. A share
    // of 0 marks a column without width, so it must not be divided by.
    const QVector<int> mins{0, 2000, 800, 500, 500, 500, 1000, 2000, 1000, 1000, 0, 0};
    const auto w = documents::lineColumnWidths(10014, shares, mins);
    EXPECT_EQ(w[1], 2000);
    EXPECT_EQ(w[2], 834);
    EXPECT_EQ(w[3], 834);
    EXPECT_EQ(w[9], 1001);
    EXPECT_EQ(w[10], 0);
    EXPECT_EQ(w[11], 0);
    // At 3000 even the largest result, 3000 / 8 = 375, is below every minimum, so the minimums
    // alone decide.
    const auto narrow = documents::lineColumnWidths(3000, shares, mins);
    for (int i = 1; i < shares.size(); ++i) EXPECT_EQ(narrow[size_t(i)], mins[i]) << i;
}

TEST(WindowLayout, TheNormsListIsTallerByTheCommentAndTheTotal) {
    const auto other = documents::layoutWindow(12000, 9000, 1680, false, 900);
    const auto norms = documents::layoutWindow(12000, 9000, 1680, true, 900);
    // The two calls differ only in the norms flag. That window shows neither comment nor total,
    // and the list takes over exactly their height.
    EXPECT_EQ(norms.lines.height - other.lines.height, documents::kCommentBoxHeight + documents::kSummaHeight);
    EXPECT_EQ(other.frame1.height - (other.lines.top + other.lines.height), 1355);
    EXPECT_EQ(other.buttons.top, other.frame1.height - 440);
}

class PlanDays : public DocFixture {};

TEST_F(PlanDays, EveryElementBecomesALineOfNames) {
    const long long type = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status, sezon) VALUES ('Основное', 1, 1)"), {});
    const long long d1 = s.insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('День 1', ?1)"), {type});
    const long long d2 = s.insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('День 2', ?1)"), {type});
    // Elements are separated by a slash, and each is a menu type and a day joined by an asterisk.
    // With type 1 and days 1 and 2 the text is 1*1/1*2.
    const QString list = QStringLiteral("%1*%2/%1*%3").arg(type).arg(d1).arg(d2);
    EXPECT_EQ(documents::PlanDayLines(db(), list),
              "Основное (осенне-зимний) (День 1)\r\nОсновное (осенне-зимний) (День 2)");
    // The first element has no day and so produces no line; the second is still read.
    EXPECT_EQ(documents::PlanDayLines(db(), QStringLiteral("%1/%2*%3").arg(type).arg(type).arg(d2)),
              "Основное (осенне-зимний) (День 2)");
    EXPECT_EQ(documents::PlanDayLines(db(), QString()), "");
    // A text that is no key is never part of a statement.
    EXPECT_EQ(documents::PlanDayLines(db(), QStringLiteral("1\" OR 1=1 --*1")), "");
    // Well-formed keys that match no row do produce a line, with both names empty.
    EXPECT_EQ(documents::PlanDayLines(db(), QStringLiteral("999*998")), " ()");
}

class MovingDishes : public DocFixture {
protected:
    // Three dishes, each shown for three types of eaters on allowance.
    void SetUp() override {
        // The base fixture goes first, because the inserts below work through it.
        DocFixture::SetUp();
        const long long type = typeMenu(1);
        menu = dayMenu(type);
        for (const char* name : {"А", "Б", "В"})
            eaters.push_back(s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?1, ?1, -1, ?2)"),
                                      {QString::fromUtf8(name), type}));
        for (int d = 0; d < 3; ++d) {
            const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, number, cost) VALUES (?1, '1', 1)"),
                                            {QStringLiteral("Блюдо %1").arg(d + 1)});
            dishes.push_back(card);
            const long long point = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"),
                                             {card, menu});
            points.push_back(point);
            // Each count tells its dish and eater type apart: dish 1 gets 10, 11, 12, dish 2 gets
            // 20, 21, 22 and dish 3 gets 30, 31, 32.
            for (size_t e = 0; e < eaters.size(); ++e)
                s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                         {point, eaters[e], int(10 * (d + 1) + e)});
        }
    }
    // Nine rows, three in a row for each point, so row / 3 is the dish's place and row % 3 the
    // eater type.
    documents::LineModel model() {
        documents::LineModel m;
        for (long long p : points)
            for (size_t e = 0; e < eaters.size(); ++e) m.rows.push_back({{}, std::nullopt, p});
        return m;
    }
    QVariant dishAt(int i) { return value(QStringLiteral("SELECT id_card_recipe FROM day_menu_point WHERE id = ?1"), {points[size_t(i)]}); }
    int countOf(long long dish, long long eater) {
        return value(QStringLiteral("SELECT q.quantity FROM quantity_eating AS q JOIN day_menu_point AS p ON p.id = q.id_day_menu_point "
                                    "WHERE p.id_card_recipe = ?1 AND q.id_type_eating = ?2"),
                     {dish, eater})
            .toInt();
    }
    long long menu = 0;
    std::vector<long long> eaters, dishes, points;
};

TEST_F(MovingDishes, AMoveSwapsNeighbouringDishesWithTheirEaterCounts) {
    using documents::MoveDirection;
    // Row 4 is the second eater type of the second dish. A move up exchanges whole blocks of
    // three, so the line is now at 4 - 3 = 1.
    EXPECT_EQ(documents::MoveDayMenuLine(db(), model(), 4, MoveDirection::Up), 1);
    EXPECT_EQ(dishAt(0).toLongLong(), dishes[1]);
    EXPECT_EQ(dishAt(1).toLongLong(), dishes[0]);
    // 22 was the second dish's count for the third eater type before the move, so the counts went
    // along with the dish.
    EXPECT_EQ(countOf(dishes[1], eaters[2]), 22);
    EXPECT_EQ(countOf(dishes[0], eaters[0]), 10);

    // After the first move row 4 belongs to the first dish, which now goes down to row 4 + 3 = 7.
    EXPECT_EQ(documents::MoveDayMenuLine(db(), model(), 4, MoveDirection::Down), 7);
    EXPECT_EQ(dishAt(1).toLongLong(), dishes[2]);
    EXPECT_EQ(dishAt(2).toLongLong(), dishes[0]);
    EXPECT_EQ(countOf(dishes[0], eaters[1]), 11);

    // The first dish goes no higher, the last no lower.
    const long long before = changesSoFar();
    // Row 2 is the last of the first block and row 6 the first of the last one, so the limit is
    // the block and not the row. A refused move must write nothing either.
    EXPECT_FALSE(documents::MoveDayMenuLine(db(), model(), 2, MoveDirection::Up));
    EXPECT_FALSE(documents::MoveDayMenuLine(db(), model(), 6, MoveDirection::Down));
    EXPECT_EQ(changesSoFar(), before);
}

}  // namespace
