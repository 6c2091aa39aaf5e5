// A new database made from the sample package, as the first start makes it, holds a kitchen's
// worth of reference data whose plan-menu meets the norms of both age groups.
#include "calc/composition.h"
#include "calc/costs.h"
#include "calc/recipes.h"
#include "database/access.h"
#include "planmenu/planpanel.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "data.h"
#include "samples.h"
#include "stock/balance.h"
#include "support/firststart.h"
#include "support/testsupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

namespace data = samples::data;

// One new database for the whole suite: its making is what the first start does.
class FirstStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new test::TempDir;
        files::setProgramFolder(dir->path());
        settings::setFilePath(dir->file("trapevik.ini"));
        ASSERT_TRUE(samples::writeSamples(files::samplesFolder()));
        bool documents = false;
        ASSERT_TRUE(test::MakeFirstStartDatabase(dir->file("trapevik.mdb"), documents))
            << test::messages().lastText().toStdString();
        ASSERT_TRUE(documents);
    }
    static void TearDownTestSuite() {
        database::CloseDatabase();
        settings::setFilePath({});
        files::setProgramFolder({});
        delete dir;
    }
    void SetUp() override { ASSERT_TRUE(database::Db); }
    dao::Database& db() { return *database::Db; }
    qint64 count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }

    static test::TempDir* dir;
};

test::TempDir* FirstStart::dir = nullptr;

TEST_F(FirstStart, TheBooksHoldThePackage) {
    EXPECT_GE(data::products().size(), 150u);
    EXPECT_GE(data::cards().size(), 60u);
    // The book's products and the water that only the cards name.
    EXPECT_EQ(count("SELECT count(*) FROM products"), qint64(data::products().size()) + 1);
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE time_period IS NULL OR time_period NOT BETWEEN 1 AND 5"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE id_ed_izmer IS NULL OR id_product_group IS NULL"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM card_recipes"), qint64(data::cards().size()));
    EXPECT_GE(count("SELECT count(DISTINCT id_card_recipes) FROM recipes WHERE isCard = -1"), 5);
    EXPECT_EQ(count("SELECT count(*) FROM type_eating WHERE status <> 0"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM output"), qint64(data::cards().size() * data::eaterTypes().size()));
    EXPECT_EQ(count("SELECT count(*) FROM days"), samples::kPlanDays);
    EXPECT_EQ(count("SELECT count(*) FROM plan_menu"), qint64(data::plan().size()));
    EXPECT_EQ(count("SELECT count(DISTINCT id_eating) FROM plan_menu"), 5);
    EXPECT_EQ(count("SELECT count(*) FROM type_menu WHERE status = 2"), count("SELECT count(*) FROM type_menu"));
    EXPECT_GT(count("SELECT count(*) FROM SEZON"), 0);
    EXPECT_EQ(count("SELECT count(DISTINCT id_type_eating) FROM fnorms"), 2);
}

// The composition the program computes from each recipe is the one the package carries, and each
// card's cost and weights compute with a unit and a price for every product.
TEST_F(FirstStart, EveryCardComputesFromItsProducts) {
    std::map<QString, std::array<double, 4>> stored;
    for (auto rs = db().openRecordset("SELECT cname, protein, fat, carbohyd, calories FROM card_recipes"); !rs->eof(); rs->moveNext())
        stored[rs->value(0).toString()] = {rs->value(1).toDouble(), rs->value(2).toDouble(), rs->value(3).toDouble(),
                                           rs->value(4).toDouble()};
    calc::CompositionCalculator composition(db());
    calc::CardCostCalculator costs(db(), 2);
    calc::Expansion expansion(db());
    for (auto rs = db().openRecordset("SELECT id, cname FROM card_recipes ORDER BY id"); !rs->eof(); rs->moveNext()) {
        const qint64 card = rs->value(0).toLongLong();
        const QString name = rs->value(1).toString();
        const std::array<double, 4> package = stored[name];
        composition.recalc(card);
        auto row = db().openRecordset("SELECT protein, fat, carbohyd, calories FROM card_recipes WHERE id = ?1", {card});
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(row->value(k).toDouble(), package[k], 0.05 + package[k] * 0.001) << name.toStdString() << " " << k;
        EXPECT_GT(costs.cost(card), 0) << name.toStdString();
        EXPECT_NO_THROW(expansion.ExpandRecipeWeights(card, 100, 100)) << name.toStdString();
    }
}

// Plan stands against actual: every dish carries the planned cost its products' planned prices
// give, and every eater type a planned cost of a child-day from the month's first day on.
TEST_F(FirstStart, EveryDishAndEaterTypeHasAPlannedCost) {
    calc::CardCostCalculator costs(db(), 2);
    for (auto rs = db().openRecordset("SELECT id, cname, cost FROM card_recipes ORDER BY id"); !rs->eof(); rs->moveNext()) {
        EXPECT_GT(rs->value(2).toDouble(), 0) << rs->value(1).toString().toStdString();
        EXPECT_NEAR(rs->value(2).toDouble(), costs.cost(rs->value(0).toLongLong()), 0.005) << rs->value(1).toString().toStdString();
    }
    const QDate today = calc::today();
    const QString first = QDate(today.year(), today.month(), 1).toString(Qt::ISODate);
    EXPECT_EQ(count("SELECT count(*) FROM PLSTOIM WHERE stoim > 0 AND date(pldate) = ?1", {first}),
              count("SELECT count(*) FROM type_eating WHERE status <> 0"));
}

// Every yes/no value of the books and sample documents is Yes or No, never empty, and every yes/no
// column keeps it so.
TEST_F(FirstStart, NoYesNoValueIsEmpty) {
    EXPECT_EQ(test::emptyYesNoValues(db()), QStringList());
    EXPECT_EQ(test::yesNoColumnsAllowingEmpty(db()), QStringList());
    EXPECT_GE(count("SELECT count(*) FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS c "
                    "WHERE m.type = 'table' AND c.type = 'BIT'"),
              40);
}

TEST_F(FirstStart, NoBatchIsBelowZeroAfterTheSampleDocuments) {
    stock::BalanceQuery query;
    query.date = QDate::currentDate().addDays(1);
    EXPECT_GT(count("SELECT count(*) FROM storage"), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (%1) WHERE round(ostatok, 3) < 0").arg(stock::batchBalanceSql(query)),
                    stock::balanceParams(query)),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM spisanie_point"), 1);
}

double panelNumber(const QString& text) {
    return QString(text).remove(QRegularExpression(QStringLiteral("\\s"))).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// The plan-menu analysis over the whole cycle: each age group's daily averages of protein, fat,
// carbohydrates and energy within ten per cent of its norms.
TEST_F(FirstStart, ThePlanMenuMeetsTheNormsOfEachAgeGroup) {
    planmenu::PanelRequest request;
    request.menuType = count("SELECT id_type_menu FROM days ORDER BY id LIMIT 1");
    request.day = count("SELECT id FROM days ORDER BY id LIMIT 1");
    request.hasDishes = true;
    const planmenu::PanelModel panel = planmenu::buildPlanPanel(db(), request);
    ASSERT_EQ(panel.captions.mid(2), QStringList({"Ясли", "Сад"}));  // in their book's order, by full name
    size_t average = 0;
    while (average < panel.rows.size() && panel.rows[average][1].text != "В среднем:") ++average;
    ASSERT_LT(average + 4, panel.rows.size());
    for (int column = 2; column < int(panel.captions.size()); ++column)
        for (size_t r = average + 1; r <= average + 4; ++r) {
            const QString cell = panel.rows[r][column].text;
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(.+) \\((.+)\\)$")).match(cell);
            ASSERT_TRUE(m.hasMatch()) << cell.toStdString();
            const double fact = panelNumber(m.captured(1)), norm = panelNumber(m.captured(2));
            ASSERT_GT(norm, 0) << cell.toStdString();
            EXPECT_NEAR(fact / norm, 1, 0.1) << panel.captions[column].toStdString() << " "
                                             << panel.rows[r][1].text.toStdString() << ": " << cell.toStdString();
        }
}

}  // namespace
