// The calorie distribution over the meals against the norm shares.
#include "planmenu/calorieanalysis.h"

#include "fixture.h"

namespace planmenu {

namespace {

// Puts the cells and the red mark of a row into one string, so whole lists compare at once. Other
// colours, boldness and the kind of row are not shown and need checks of their own.
QStringList texts(const AnalysisRows& rows) {
    QStringList out;
    for (const AnalysisRow& r : rows) out << r.cells.join(QLatin1Char('|')) + (r.colour == RowColour::Red ? QStringLiteral(" red") : QString());
    return out;
}

class CalorieAnalysisTest : public PlanMenuDb {
protected:
    // Type A eats 260 kcal at breakfast and 740 kcal at dinner over two days.
    void SetUp() override {
        eaterType(1, "A", -1);
        meal(1, "Завтрак");
        meal(2, "Обед");
        mealNorm(1, true, 20, 25);
        mealNorm(2, false, 35);
        card(1, "Каша", 100);
        card(2, "Суп", 100);
        // 130 g at 100 kcal per 100 g is 130 kcal a day, and 370 g of soup is 370, so the shares
        // are 26 and 74 percent.
        output(1, 1, 130);
        output(2, 1, 370);
        day(1, "День 1");
        day(2, "День 2");
        for (int d : {1, 2}) {
            plan(d, 1, 1);
            plan(d, 2, 2);
        }
    }
};

TEST_F(CalorieAnalysisTest, SharesOfTheCycleAndOfEachDayScaledByTheCoveredShare) {
    struct Case {
        QVariant share;
        const char* breakfast;
        const char* dinner;
    };
    // A missing or zero share leaves the percentages alone; 85 scales them: 26 × 0.85 = 22.1 and
    // 74 × 0.85 = 62.9.
    const Case cases[] = {{QVariant(), "26", "74"}, {0, "26", "74"}, {85, "22,1", "62,9"}};
    for (const Case& c : cases) {
        // menuType() inserts id 1 again on each pass, so the previous row has to go first.
        exec("DELETE FROM type_menu");
        menuType(1, "Основное", c.share);
        const CalorieAnalysis a = CalorieDistributionAnalysis(db(), 1);
        const QString b = QString::fromUtf8(c.breakfast), d = QString::fromUtf8(c.dinner);
        EXPECT_EQ(texts(a.upper), QStringList({"A| | ", "Завтрак|" + b + "|20 - 25", "Обед|" + d + "|35"}));
        // Both days have the same dishes, hence the same shares. The header of type A is not
        // repeated under the second day.
        EXPECT_EQ(texts(a.lower), QStringList({"День 1| |  red", "A| | ", "Завтрак|" + b + "|20 - 25", "Обед|" + d + "|35",
                                               "День 2| |  red", "Завтрак|" + b + "|20 - 25", "Обед|" + d + "|35"}));
    }
    const CalorieAnalysis a = CalorieDistributionAnalysis(db(), 1);
    EXPECT_EQ(a.upper[0].kind, RowKind::TypeHeader);
    EXPECT_EQ(a.upper[0].colour, RowColour::TypeHeader);
    EXPECT_TRUE(a.upper[0].bold);
}

// Extra rows are added to the base data, each for one edge case. The second porridge on day 1
// raises A's breakfast from 260 to 390 kcal.
TEST_F(CalorieAnalysisTest, MealsWithoutDishesOrNormsTypesOffAllowanceAndZeroCalories) {
    menuType(1, "Основное");
    meal(3, "Полдник");
    mealNorm(3, false, 10);  // a norm without dishes
    meal(4, "Ужин");         // dishes without a norm
    card(3, "Кефир", 50);
    output(3, 1, 200);
    plan(1, 4, 3);
    eaterType(2, "Б", -1);  // a second type on allowance
    output(1, 2, 100);
    plan(1, 1, 1);
    eaterType(3, "Выкл", 0);  // off allowance
    output(2, 3, 500);
    eaterType(4, "Ноль", -1);  // a type whose dishes have no calories
    card(4, "Вода", 0);
    output(4, 4, 200);
    plan(2, 2, 4);

    // The upper list goes by meal and then by type, so A's header comes twice. Supper has no norm
    // and is absent there.
    const CalorieAnalysis a = CalorieDistributionAnalysis(db(), 1);
    // A: breakfast 390, dinner 740 and supper 100 of 1230 kcal; Б: 300 kcal, all at breakfast.
    EXPECT_EQ(texts(a.upper), QStringList({"A| | ", "Завтрак|31,7|20 - 25", "Б| | ", "Завтрак|100|20 - 25", "A| | ", "Обед|60,2|35",
                                           "Ноль| | ", "Обед||35 red", "Полдник||10 red"}));
    const QStringList lower = texts(a.lower);
    // Day 1 alone gives A 260 + 370 + 100 = 730 kcal, and supper's 100 of these is 13.7 percent;
    // the norm cell stays empty.
    EXPECT_TRUE(lower.contains("Ужин|13,7|")) << lower.join('\n').toStdString();
    EXPECT_FALSE(lower.join('\n').contains("Выкл"));
    EXPECT_TRUE(lower.contains("Обед||35 red"));
}

// Menu type 2 has no days, so no type of eaters heads the rows and the norms stand in red without
// a share.
TEST_F(CalorieAnalysisTest, AnEmptyPlanMenuShowsTheNormedMealsOnly) {
    menuType(2, "Пустое");
    const CalorieAnalysis a = CalorieDistributionAnalysis(db(), 2);
    EXPECT_EQ(texts(a.upper), QStringList({"Завтрак||20 - 25 red", "Обед||35 red"}));
    EXPECT_TRUE(a.lower.empty());
}

}  // namespace

}  // namespace planmenu
