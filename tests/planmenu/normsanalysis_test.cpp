// The plan-menu against the food norms: the planned products and the whole-cycle rows.
#include "planmenu/normsanalysis.h"

#include "calc/common.h"
#include "fixture.h"
#include "planmenu/frmrashod.h"
#include "planmenu/normsview.h"
#include "platform/ui/status.h"
#include "shell/listcodes.h"
#include "shell/windows.h"
#include "shell/startupsettings.h"

#include <QComboBox>
#include <QTreeWidget>

namespace planmenu {

namespace {

// Both helpers scale a figure per 100 g to a portion: 50 × 200 / 100 = 100 g of a nested card, and
// 35 × 200 / 100 = 70 g of a product.
TEST(PlannedGramsRounding, NestedFactorsAndProductDigits) {
    EXPECT_EQ(NestedCardGrams(50, 200, 1), 100);
    EXPECT_EQ(NestedCardGrams(30, 100, 2), 30);
    EXPECT_EQ(PlannedGrams(35, 200, 0, 3), 70);
    EXPECT_EQ(PlannedGrams(40, 10, 1, 0), 4);  // the per-gram 0,4 keeps its size
    // 33.3333 × 10 / 100 is 3.33333 and comes back at three decimals. Cutting the per-gram
    // 0.333333 to one decimal before multiplying would give 3 instead.
    EXPECT_DOUBLE_EQ(PlannedGrams(33.3333, 10, 1, 3), 3.333);
}

// The tests build on the same small data set and add to it or clear parts of it, so a change in
// SetUp moves the expected numbers of several tests. The base figure is 35 × 200 / 100 = 70 g of
// milk a day for type A.
class NormsAnalysisTest : public PlanMenuDb {
protected:
    // Ten days; type A on allowance; milk 100 g a day in "Молочные"; a dish of 200 g with 35 g of
    // milk per 100 g on every day.
    void SetUp() override {
        menuType(1, "Основное");
        menuType(2, "Другое");
        eaterType(1, "A", -1);
        // This type is on allowance too but belongs to menu type 2, so it differs from type A by
        // its menu alone.
        eaterType(2, "Чужой", -1, 2);
        for (int d = 1; d <= 10; ++d) day(d, QStringLiteral("День %1").arg(d));
        product(1, "Молоко");
        product(2, "Масло");
        product(3, "Сыр");
        norm(1, 1, 100, "Молочные");
        norm(1, 2, 20, "Жиры");
        // A norm of zero in a group that also has a real norm: the percentage for cheese has
        // nothing to divide by.
        norm(1, 3, 0, "Молочные");
        card(1, "Каша", 0);
        line(1, 1, 35);
        output(1, 1, 200);
        // The foreign type gets a portion of the same dish. Without it the type would be absent
        // for lack of grams, and the check that it is left out would prove nothing.
        output(1, 2, 200);
        for (int d = 1; d <= 10; ++d) plan(d, 1, 1);
    }
    void product(int id, const QString& name, QVariant rule = {}) {
        exec("INSERT INTO products (id, pname, rule_okr) VALUES (?1, ?2, ?3)", {id, name, rule});
    }
    void norm(int type, int product, double grams, const QString& group) {
        exec("INSERT INTO norms (id_type_eating, id_product, norm, gname) VALUES (?1, ?2, ?3, ?4)", {type, product, grams, group});
    }
    // For a nested line the product argument holds the id of another card. The flags are stored as
    // -1 or 0, and netto goes into brutto as well, so these tests cannot tell which of the two
    // weights is read.
    void line(int card, int product, double netto, bool nested = false, bool comment = false, bool variant = false) {
        exec("INSERT INTO recipes (id_card_recipes, id_product, netto, brutto, isCard, isComment, isVariant) VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6)",
             {card, product, netto, nested ? -1 : 0, comment ? -1 : 0, variant ? -1 : 0});
    }
    // The result points into the caller's vector and lasts as long as that vector is unchanged. A
    // product without a row gives nullptr.
    const NormRow* find(const std::vector<NormRow>& rows, long long product) {
        for (const NormRow& r : rows)
            if (r.productId == product) return &r;
        return nullptr;
    }
};

TEST_F(NormsAnalysisTest, WholeCycleAgainstTheNorms) {
    std::vector<PlannedProduct> planned;
    std::vector<NormRow> rows;
    ASSERT_TRUE(BuildPlanAnalysisTable(db(), 1, planned, rows));
    // One planned row for each of the ten days, since the dish holds a single product and is
    // served once a day.
    ASSERT_EQ(planned.size(), 10u);
    EXPECT_EQ(planned[0].plano, 70);
    // The planned rows are also left in a database table, with the same count as the vector.
    EXPECT_EQ(calc::num(db().scalar("SELECT count(*) FROM vremTablAnaliz")), 10);
    ASSERT_EQ(rows.size(), 3u);
    const NormRow* milk = find(rows, 1);
    // The plan is the daily average, 10 × 70 / 10 = 70. Against the norm of 100, otkl is the
    // percentage, 70, and otklRazn the plan less the norm, -30.
    EXPECT_EQ(milk->plan, 70);
    EXPECT_EQ(milk->otkl, 70);
    EXPECT_EQ(milk->otklRazn, -30);
    EXPECT_EQ(milk->pp, "Молоко");
    const NormRow* butter = find(rows, 2);
    // Butter is in no dish but has a norm, so it keeps a row with plan 0 and a shortfall of the
    // whole 20 g.
    EXPECT_EQ(butter->plan, 0);
    EXPECT_EQ(butter->otkl, 0);
    EXPECT_EQ(butter->otklRazn, -20);
    const NormRow* cheese = find(rows, 3);
    // With a norm of zero the percentage is given as 0 instead of being divided out.
    EXPECT_EQ(cheese->otkl, 0);
    EXPECT_EQ(cheese->otklRazn, 0);
    // The fats come first although the milk norm was inserted before them, so the rows do not
    // follow the order of insertion.
    EXPECT_EQ(rows[0].gname, "Жиры");
    for (const PlannedProduct& p : planned) EXPECT_EQ(p.typeId, 1);  // the other menu type's type is absent
}

// Follows one product through three cards: 50 per 100 g of a 200 g portion is 100 g of card 3, 30
// per 100 g of that is 30 g of card 4, and card 4 is wholly product 4, hence 30 g. The comment and
// variant lines of milk must add nothing, or a second product would appear.
TEST_F(NormsAnalysisTest, NestedCardsCommentsVariantsAndDishesWithoutOutput) {
    product(4, "Творог", 1);
    card(2, "Запеканка", 0);
    card(3, "Основа", 0);
    card(4, "Начинка", 0);
    output(2, 1, 200);
    line(2, 3, 50, true);   // 100 g of the base in a 200 g portion
    line(3, 4, 30, true);   // 30 g of filling in the base
    line(3, 1, 90, false, true);
    line(3, 1, 90, false, false, true);
    line(4, 4, 100);
    // Card 3 already contains card 4, so following this line would close a loop. The comment flag
    // has to win over the card flag.
    line(4, 3, 50, true, true);  // a comment marked as a card
    card(5, "Без выхода", 0);
    line(5, 1, 50);
    // Clearing the base plan leaves two servings to account for: card 2 on day 1 under meal 0, and
    // card 5 on day 2, which has no output and so yields no row.
    exec("DELETE FROM plan_menu");
    plan(1, 0, 2);
    plan(2, 1, 5);
    std::vector<PlannedProduct> planned = PlannedProducts(db(), 1);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].productId, 4);
    EXPECT_EQ(planned[0].plano, 30);
    EXPECT_EQ(planned[0].eatingId, 0);
}

TEST_F(NormsAnalysisTest, ADishInsideItselfStopsWithTheEnginesMessage) {
    card(6, "Б", 0);
    // Card 1 now holds card 6 and card 6 holds card 1, so unfolding the recipe would never reach
    // an end.
    line(1, 6, 10, true);
    line(6, 1, 10, true);
    test::messages().clear();
    std::vector<PlannedProduct> planned;
    std::vector<NormRow> rows;
    EXPECT_FALSE(BuildPlanAnalysisTable(db(), 1, planned, rows));
    // The dish is planned on ten days, yet one message appears: the work stops at the first loop
    // found. The message names the dish, and the norm rows stay empty.
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().contains("Каша")) << test::messages().lastText().toStdString();
    EXPECT_TRUE(rows.empty());
}

TEST_F(NormsAnalysisTest, AMenuTypeWithoutDaysGivesNothingQuietly) {
    exec("DELETE FROM days");
    test::messages().clear();
    std::vector<PlannedProduct> planned;
    std::vector<NormRow> rows;
    // No days is a success with no rows, unlike the loop above, which returns false and shows a
    // message.
    EXPECT_TRUE(BuildPlanAnalysisTable(db(), 1, planned, rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(test::messages().shown.empty());
}

// A list row as "kind|cells joined by |", red rows marked by "!".
QString rowText(const AnalysisRow& r) {
    // The kind is printed as its number. In the expected lists 1 is a day or title header, 2 an
    // eater type, 3 a group, 0 a product and 5 the closing row, whose five empty cells give
    // "5|||||".
    return QString::number(int(r.kind)) + (r.colour == RowColour::Red ? "!" : "") + "|" + r.cells.join('|');
}

QStringList listText(const AnalysisRows& rows) {
    QStringList texts;
    for (const AnalysisRow& r : rows) texts << rowText(r);
    return texts;
}

// The argument order differs from the order of the row's fields. The day is left unset, so lists
// built from these rows carry no day header.
ComplianceRow planned(QString group, QString product, double plan, double norm, QString type = "A") {
    return {std::nullopt, type, product, plan, norm, group};
}

TEST(NormsComplianceList, GroupTotalsAreRedOutsideNinetyFiveToOneHundredFivePercent) {
    struct Case {
        std::vector<double> plans;
        double norm;
        QString total, difference, percent;
        bool red;
    };
    // Both limits belong to the accepted range: 95 and 105 stay plain, 94.99 and 105.01 turn red.
    // A norm of zero shows 0 percent and is red as well.
    const Case cases[] = {
        {{95}, 100, "95", "-5", "95", false},
        {{100, 5}, 100, "105", "5", "105", false},
        {{94.99}, 100, "94,99", "-5,01", "94,99", true},
        {{105.01}, 100, "105,01", "5,01", "105,01", true},
        {{0.1, 0.2}, 0.3, "0,3", "0", "100", false},  // summed as numbers, not as texts
        {{12.5}, 0, "12,5", "12,5", "0", true},
    };
    for (const Case& c : cases) {
        std::vector<ComplianceRow> rows;
        for (double p : c.plans) rows.push_back(planned("Молочные", "Молоко", p, c.norm));
        const AnalysisRows list = ComplianceList(rows);
        // The three extra rows are the type header, the group header and the closing row. Two rows
        // of the same product are listed separately, not merged.
        ASSERT_EQ(list.size(), c.plans.size() + 3) << c.total.toStdString();
        const AnalysisRow& group = list[1];
        EXPECT_EQ(group.kind, RowKind::GroupHeader);
        // With plans of 100 and 5 each row carries the norm 100, and the group still shows 100,
        // not 200: plans are added up, the norm is taken once.
        EXPECT_EQ(group.cells, (QStringList{"Молочные", c.total, calc::numberText(c.norm), c.difference, c.percent}));
        EXPECT_TRUE(group.bold);
        EXPECT_EQ(group.colour == RowColour::Red, c.red) << c.total.toStdString();
        EXPECT_EQ(list[2].cells, (QStringList{"Молоко", calc::numberText(c.plans[0]), "", " ", " "}));
        EXPECT_EQ(list.back().kind, RowKind::Last);
    }
}

TEST(NormsComplianceList, EveryHeaderStartsTheLevelsBelowAnewAndProductlessRowsAreSkipped) {
    // The second row has no product and a norm of 10. It must neither appear nor disturb the
    // group's norm of 100. The last two rows differ in type alone, which is enough to open the
    // dairy group again.
    std::vector<ComplianceRow> rows = {
        {QString("День 1"), "A", QString("Молоко"), 50, 100, "Молочные"},
        {QString("День 1"), "A", std::nullopt, 0, 10, "Молочные"},
        {QString("День 2"), "A", QString("Кефир"), 100, 100, "Молочные"},
        {QString("День 2"), "B", QString("Кефир"), 100, 100, "Молочные"},
    };
    EXPECT_EQ(listText(ComplianceList(rows)), (QStringList{
                                                  "1|День 1||| | ",
                                                  "2|A||| | ",
                                                  "3!|Молочные|50|100|-50|50",
                                                  "0|Молоко|50|| | ",
                                                  "1|День 2||| | ",
                                                  "2|A||| | ",
                                                  "3|Молочные|100|100|0|100",
                                                  "0|Кефир|100|| | ",
                                                  "2|B||| | ",
                                                  "3|Молочные|100|100|0|100",
                                                  "0|Кефир|100|| | ",
                                                  "5|||||",
                                              }));
    EXPECT_EQ(listText(ComplianceList({})), QStringList{"5|||||"});
    // A title puts a header on the list even when there are no rows under it.
    EXPECT_EQ(listText(ComplianceList({}, "Итог")), (QStringList{"1|Итог||| | ", "5|||||"}));
}

// Cheese at 0 is dropped because milk is planned in its group. The fats have nothing planned, so
// their products stay at 0 and the gap remains visible.
TEST(NormsComplianceList, AGroupWithAPlanShowsItsPlannedProductsOnly) {
    const std::vector<ComplianceRow> shown = ShownRows({planned("Молочные", "Молоко", 70, 100), planned("Молочные", "Сыр", 0, 100),
                                                        planned("Жиры", "Масло", 0, 20), planned("Жиры", "Сало", 0, 20, "B")});
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(*shown[0].pp, "Молоко");
    EXPECT_EQ(*shown[1].pp, "Масло");
    EXPECT_EQ(*shown[2].pp, "Сало");
}

TEST_F(NormsAnalysisTest, TheWholeCycleAndTheDayViews) {
    // The empty day counts in the average: milk is 700 / 11 = 63,64, kefir 200 / 11 = 18,18, and
    // the group 900 / 11 = 81,82.
    day(11, "День 0");  // a plan day without dishes
    product(4, "Кефир");
    norm(1, 4, 100, "Молочные");
    line(1, 4, 10);
    std::vector<PlannedProduct> planned;
    std::vector<NormRow> rows;
    ASSERT_TRUE(BuildPlanAnalysisTable(db(), 1, planned, rows));
    // 20 g of kefir and 70 g of milk a day over 11 days
    EXPECT_EQ(listText(WholeCycleView(rows)), (QStringList{
                                                  "1|Итог||| | ",
                                                  "2|A||| | ",
                                                  "3!|Жиры|0|20|-20|0",
                                                  "0|Масло|0|| | ",
                                                  "3!|Молочные|81,82|100|-18,18|81,82",
                                                  "0|Кефир|18,18|| | ",
                                                  "0|Молоко|63,64|| | ",
                                                  "5|||||",
                                              }));
    // A single day shows its own grams without averaging, 20 + 70 = 90, and has no title row. The
    // list of days may be empty here.
    EXPECT_EQ(listText(NormsComplianceView(rows, planned, 3, {})), (QStringList{
                                                                        "2|A||| | ",
                                                                        "3!|Жиры|0|20|-20|0",
                                                                        "0|Масло|0|| | ",
                                                                        "3!|Молочные|90|100|-10|90",
                                                                        "0|Кефир|20|| | ",
                                                                        "0|Молоко|70|| | ",
                                                                        "5|||||",
                                                                    }));
    // Nothing planned that day: every norm product at 0, each group red.
    const QStringList empty = listText(NormsComplianceView(rows, planned, 11, {}));
    EXPECT_TRUE(empty.contains("3!|Молочные|0|100|-100|0"));
    EXPECT_TRUE(empty.contains("0|Сыр|0|| | "));
    // All days: in the order of the days' names, each under its header with its own group rows.
    const std::vector<AnalysisDay> days = AnalysisDays(db(), 1);
    ASSERT_EQ(days.size(), 11u);
    // Names are compared as text, so "День 10" comes before "День 2", and the day with id 11 comes
    // first.
    EXPECT_EQ(days[0].name, "День 0");
    EXPECT_EQ(days[1].name, "День 1");
    EXPECT_EQ(days[2].name, "День 10");
    const QStringList all = listText(NormsComplianceView(rows, planned, kAllDays, days));
    EXPECT_EQ(all.count("2|A||| | "), 11);
    // Ten of the eleven days have the dish. The empty one has the same type header but a different
    // group row.
    EXPECT_EQ(all.count("3!|Молочные|90|100|-10|90"), 10);
    EXPECT_EQ(all.mid(0, 3), (QStringList{"1|День 0||| | ", "2|A||| | ", "3!|Жиры|0|20|-20|0"}));
    EXPECT_EQ(all.back(), "5|||||");
}

// The rounding steps show in the result: 150 × 33.333 / 100 = 49.9995 becomes 50, 0.12345 becomes
// 0.12, and 0.12 × 50 = 6 g on each of two days makes 12. Unrounded, the sum would be about 12.35.
TEST_F(NormsAnalysisTest, TheSummedTwinAddsTheDaysPerMealAndProduct) {
    card(2, "Запеканка", 0);
    card(3, "Основа", 0);
    output(2, 1, 150);
    line(2, 3, 33.333, true);  // 49,9995 g of the base, 50 g at 2 decimals
    line(3, 1, 12.345);        // 0,12345 g of milk per gram, 0,12 at 2 decimals
    // Meal 2 keeps this milk apart from the milk of meal 1, as the sums are kept per meal.
    plan(1, 2, 2);
    plan(2, 2, 2);
    const std::vector<SummedProduct> rows = ПродПланАнализ(db(), 1, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].eatingId, 1);
    EXPECT_DOUBLE_EQ(rows[0].plano, 700);  // 70 g on each of ten days
    EXPECT_EQ(rows[1].eatingId, 2);
    EXPECT_DOUBLE_EQ(rows[1].plano, 12);   // 2 × round(0,12 × 50, 3)
    EXPECT_EQ(rows[1].shname, "A");
    // An eater type and a menu type that do not belong together give no rows.
    EXPECT_TRUE(ПродПланАнализ(db(), 1, 2).empty());
}

class NormsWindowTest : public NormsAnalysisTest {
protected:
    void SetUp() override {
        NormsAnalysisTest::SetUp();
        shell::changeSettings([&](shell::StartupSettings& s) { s.DbOpened = true; });
        main = new shell::frmMain;
        RegisterAnalysisWindow();
    }
    void TearDown() override {
        // Puts an empty factory in place of the analysis window's, so the registration does not
        // carry over into later tests.
        shell::RegisterWindowFactory(shell::WindowKind::Analysis, {});
        shelltest::closeEveryWindow();
    }
    // Reads from column 1 on, leaving column 0 out. Kind and colour are not part of the text, so
    // they are checked on the items themselves.
    static QStringList texts(QTreeWidget* list) {
        QStringList rows;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < list->columnCount(); ++c) cells << list->topLevelItem(r)->text(c);
            rows << cells.join('|');
        }
        return rows;
    }
    shell::frmMain* main = nullptr;
};

TEST_F(NormsWindowTest, TheWindowShowsTheCycleAboveAndTheChosenDayBelow) {
    // Clears the status first, so the text found afterwards must come from this opening.
    ui::setStatusText({});
    OpenAnalysisWindow(shell::ListCodeNormsAnalysis, 1);
    auto* w = dynamic_cast<frmRashod*>(shell::LoadedWindows().back());
    ASSERT_TRUE(w);
    EXPECT_EQ(ui::statusText(), "Анализ плана-меню выполнен.");
    const QStringList upper = texts(w->Спр);
    ASSERT_EQ(upper.size(), 7);
    EXPECT_EQ(upper[0], "Итог||| | ");
    EXPECT_EQ(upper[4], "Молочные|70|100|-30|70");
    EXPECT_EQ(w->Спр->topLevelItem(4)->foreground(1).color(), kRed);
    EXPECT_TRUE(w->Спр->topLevelItem(0)->font(1).bold());
    // The lower list has no title row, so the dairy group stands at index 3 here and at index 4
    // above.
    EXPECT_EQ(texts(w->Спр2)[3], "Молочные|70|100|-30|70");
    // Changing the selection is enough to refill the lower list; no handler is called by hand.
    w->Cm1->setCurrentIndex(w->Cm1->count() - 1);  // all days
    EXPECT_EQ(texts(w->Спр2).count("Молочные|70|100|-30|70"), 10);
    EXPECT_EQ(texts(w->Спр2)[0], "День 1||| | ");
    // Running the analysis again must replace the rows, not add a second set to them.
    w->ref();
    EXPECT_EQ(texts(w->Спр), upper);
}

}  // namespace

}  // namespace planmenu
