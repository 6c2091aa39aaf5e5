// The calculation card of a two-product dish against hand-computed costs, in both variants, and
// as LibreOffice renders it.
#include "reports/calccard.h"
#include "reports/dishchemistry.h"

#include "platform/files/folders.h"
#include "support/testsupport.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// SetUp enters the dish, its two products, two output weights and the dated prices again before
// each test. It also empties the tables it fills, so a row that one test adds, such as the butter,
// does not reach the next. The vitamin tables are not among them; the composition test clears
// those itself.
class CalcCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        files::setProgramFolder(folder.path());
        // The later counts rely on these tables starting empty: the card must have exactly two
        // lines, and the butter test reads the only unit there is without naming it.
        for (const char* table : {"card_recipes", "recipes", "output", "type_eating", "products", "storage", "receipt", "ed_izmer", "sezon"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        db().execute("UPDATE INF SET Sezonnost = 0");
        const qint64 kg = insert("ed_izmer", {{"ename", "кг"}, {"koef", 1000}});
        const qint64 groats = insert("products", {{"pname", "Крупа гречневая"}, {"id_ed_izmer", kg}, {"schif", "0101"}});
        const qint64 milk = insert("products", {{"pname", "Молоко"}, {"id_ed_izmer", kg}, {"schif", "0201"}});
        dish = insert("card_recipes", {{"cname", "Каша гречневая молочная"}, {"number", "17"}, {"cost", 12}});
        // The first element spells out the pair type, and the braced one after it is converted to
        // that type. Netto equals brutto, so the expected norms do not depend on which of the two
        // is read.
        for (const auto& [product, brutto] : {std::pair{groats, 30.0}, {milk, 80.0}})
            insert("recipes", {{"id_card_recipes", dish}, {"id_product", product}, {"brutto", brutto}, {"netto", brutto},
                               {"isCard", 0}, {"isComment", 0}, {"isVariant", 0}});
        const qint64 nursery = insert("type_eating", {{"shname", "Ясли"}, {"ename", "Ясли"}, {"status", -1}});
        const qint64 garden = insert("type_eating", {{"shname", "Сад"}, {"ename", "Сад"}, {"status", -1}});
        // These two rows give the card its two columns when it is asked for by outputs. The link
        // is spelled id_card_recipe here but id_card_recipes in recipes.
        insert("output", {{"id_card_recipe", dish}, {"id_type_eating", nursery}, {"output1", 150}});
        insert("output", {{"id_card_recipe", dish}, {"id_type_eating", garden}, {"output1", 200}});
        // 100 a kilogram of groats and 60 of milk at 1 March; a later delivery does not count.
        const qint64 march = insert("receipt", {{"rdate", QDate(2024, 3, 1)}, {"status", -1}});
        // This date lies after the fixture's 15 March. If the April price of 500 were taken, 30 g
        // of groats would cost 15 instead of 3, and a 100 g portion 19,80 instead of 7,80.
        const qint64 april = insert("receipt", {{"rdate", QDate(2024, 4, 1)}, {"status", -1}});
        for (const auto& [product, receipt, cost] : {std::tuple{groats, march, 100.0}, {milk, march, 60.0}, {groats, april, 500.0}})
            insert("storage", {{"id_product", product}, {"id_receipt", receipt}, {"cost", cost}, {"id_ed_izmer", kg},
                               {"status", 0}, {"quantity", 10}});
        // Drops what the setup may have reported, so that the text shown when printing fails comes
        // from the print itself.
        test::messages().clear();
    }
    // Members are destroyed after TearDown, so the program folder is reset while the temporary
    // directory object still exists.
    void TearDown() override { files::setProgramFolder({}); }
    dao::Database& db() { return fresh.db(); }
    // Builds one INSERT from the map and returns the new row's id. Names, marks and params grow in
    // the same pass, so they stay aligned although QVariantMap iterates in key order and not as
    // written. Table and column names go into the SQL as text, while the values are bound.
    qint64 insert(const QString& table, const QVariantMap& values) {
        QStringList names, marks;
        QVariantList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << it.key();
            params << it.value();
            // The size is taken after the value is appended, so numbering starts at ?1. The unit
            // row becomes "(ename,koef) VALUES (?1,?2)".
            marks << QStringLiteral("?%1").arg(params.size());
        }
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), params);
        return db().lastInsertId();
    }

    test::TempDir folder;
    test::FreshDatabase fresh;
    qint64 dish = 0;
    // Falls between the two receipts, so the March prices are the ones in force.
    const QDate date{2024, 3, 15};
};

// Per hundred grams the card has a single column of 100 g; by outputs it has one for each output
// row, and the recipe's norms scale with the weight. The price of 12 per 100 g scales the same
// way: 150 g sells at 18 and 200 g at 24.
TEST_F(CalcCardTest, CostsOfATwoProductCardPerHundredGramsAndByOutputs) {
    const struct {
        bool perHundred;
        // Entry k of each vector belongs to column k, so a case's vectors must be equally long. A
        // braced {100} is one element of 100, not a hundred zeros.
        std::vector<double> outputs, groats, milk, total100, portion, selling;
    } cases[] = {
        // groats 30 g × 0,1 + milk 80 g × 0,06 = 7,80 a portion of 100 g; the price is 12 per 100 g.
        {true, {100}, {30}, {80}, {780}, {7.8}, {12}},
        // 150 g: 45 g and 120 g, 11,70; 200 g: 60 g and 160 g, 15,60.
        {false, {150, 200}, {45, 60}, {120, 160}, {1170, 1560}, {11.7, 15.6}, {18, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perHundred);
        const reports::CalculationCard card = reports::ReadCalculationCard(db(), dish, c.perHundred, date);
        // Both sizes are asserted because the checks below index columns and lines; an EXPECT
        // would go on and read past the end.
        ASSERT_EQ(card.columns.size(), c.outputs.size());
        ASSERT_EQ(card.lines.size(), 2u);
        EXPECT_EQ(card.lines[0].product, "Крупа гречневая");
        EXPECT_EQ(card.lines[0].code, "0101");
        // With value_or(0) a missing price fails the comparison instead of reading an empty
        // optional.
        EXPECT_DOUBLE_EQ(card.lines[0].pricePerKg.value_or(0), 100);
        EXPECT_DOUBLE_EQ(card.lines[1].pricePerKg.value_or(0), 60);
        for (size_t k = 0; k < c.outputs.size(); ++k) {
            EXPECT_DOUBLE_EQ(card.columns[k].output, c.outputs[k]);
            EXPECT_DOUBLE_EQ(card.lines[0].norms[k], c.groats[k]);
            EXPECT_DOUBLE_EQ(card.lines[1].norms[k], c.milk[k]);
            EXPECT_DOUBLE_EQ(card.total100[k], c.total100[k]);
            EXPECT_DOUBLE_EQ(card.portionCost[k], c.portion[k]);
            EXPECT_DOUBLE_EQ(card.sellingPrice[k].value_or(0), c.selling[k]);
        }
    }
}

// The totals by outputs are 1170 and 1560, but only "170" and "560" are looked for, since a
// separator may stand after the thousands digit.
TEST_F(CalcCardTest, RendersOnOnePageWide) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    // A machine without LibreOffice skips the test with the reason instead of failing it.
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    for (bool perHundred : {true, false}) {
        const QString path = reports::PrintCalculationCardAt(db(), dish, perHundred, date);
        ASSERT_FALSE(path.isEmpty()) << test::messages().lastText().toStdString();
        test::TempDir out;
        const test::RenderedPdf pdf = test::renderPdf(program, path, out.path());
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        EXPECT_EQ(pdf.pages, 1);
        // LibreOffice draws ### in place of a number too wide for its column.
        EXPECT_FALSE(pdf.anyHashes());
        for (const char* text : {"КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА", "0330501", "Крупа гречневая", "Общая стоимость сырьевого набора"})
            EXPECT_TRUE(pdf.text().contains(QString::fromUtf8(text))) << text;
        // The totals for 100 portions, in whatever digit grouping the renderer uses.
        for (const char* total : perHundred ? std::vector{"780"} : std::vector{"170", "560"})
            EXPECT_TRUE(pdf.text().contains(QString::fromUtf8(total))) << total;
    }
}

// A norm of 6,75 g prints as 6,75, so that the printed figures give the printed sum; a product
// without a price says so on its line, and the card says its cost is incomplete.
TEST_F(CalcCardTest, ANormPrintsItsDecimalsAndAnUnpricedProductIsMarked) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    // SetUp leaves kilograms as the only unit, so no WHERE is needed.
    const qint64 kg = db().scalar("SELECT id FROM ed_izmer").toLongLong();
    // The butter gets no storage row, and that is what leaves it without a price.
    const qint64 butter = insert("products", {{"pname", "Масло сливочное"}, {"id_ed_izmer", kg}, {"schif", "0301"}});
    insert("recipes", {{"id_card_recipes", dish}, {"id_product", butter}, {"brutto", 6.75}, {"netto", 6.75},
                       {"isCard", 0}, {"isComment", 0}, {"isVariant", 0}});
    const reports::CalculationCard card = reports::ReadCalculationCard(db(), dish, true, date);
    ASSERT_EQ(card.lines.size(), 3u);
    // The butter is expected third; ordering by name would put it before the milk.
    EXPECT_FALSE(card.lines[2].pricePerKg);
    EXPECT_DOUBLE_EQ(card.lines[2].norms[0], 6.75);
    EXPECT_DOUBLE_EQ(card.lines[0].norms[0], 30);
    EXPECT_DOUBLE_EQ(card.total100[0], 780);  // the priced products only

    const QString path = reports::PrintCalculationCardAt(db(), dish, true, date);
    ASSERT_FALSE(path.isEmpty());
    test::TempDir out;
    const test::RenderedPdf pdf = test::renderPdf(program, path, out.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    // Figures in whatever decimal separator the renderer uses.
    const QString text = pdf.text().replace(',', '.');
    // A whole norm is looked for with two decimals as well, so 30 must appear as 30.00.
    for (const char* figure : {"6.75", "30.00"}) EXPECT_TRUE(text.contains(figure)) << figure << "\n" << text.toStdString();
    // 6.8 is what 6.75 becomes when rounded to one decimal.
    EXPECT_FALSE(text.contains("6.8"));
    // Searched in the PDF and not in the local text, where commas have become points and a wording
    // with a comma would no longer match.
    for (const QString& words : {QString(reports::kNoPriceText), reports::IncompleteCostText({"Масло сливочное"})})
        EXPECT_TRUE(pdf.showsWhole(words)) << words.toStdString();
}

}  // namespace

namespace {

// The chemical composition of dishes: each chosen dish with its nutrients and the vitamins of the
// calculations, per 100 g as its card holds them.
TEST_F(CalcCardTest, TheChemicalCompositionListsTheChosenDishes) {
    db().execute("DELETE FROM vitamin");
    db().execute("DELETE FROM CARD_VITAMIN");
    // ispCard decides which vitamins get a column: C with -1 is expected, E with 0 is not. The
    // column is headed by shname, not by vname.
    const qint64 c = insert("vitamin", {{"vname", "Витамин C"}, {"shname", "C"}, {"ispCard", -1}});
    insert("vitamin", {{"vname", "Витамин E"}, {"shname", "E"}, {"ispCard", 0}});
    db().execute("UPDATE card_recipes SET protein = 4.5, fat = 3.25, carbohyd = 20, calories = 130 WHERE id = ?1", {dish});
    insert("CARD_VITAMIN", {{"id_card_recipes", dish}, {"id_vitamin", c}, {"kol", 1.125}});
    // This dish has neither nutrients nor vitamins, yet it must still be listed.
    const qint64 other = insert("card_recipes", {{"cname", "Чай"}, {"number", "5"}});
    const reports::DishChemistry d = reports::ReadDishChemistry(db(), {dish, other});
    EXPECT_EQ(d.vitamins, QStringList{"C"});
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[0].name, "Каша гречневая молочная");
    EXPECT_DOUBLE_EQ(d.rows[0].fat, 3.25);
    EXPECT_DOUBLE_EQ(d.rows[0].vitamins.at(0), 1.125);
    // A dish without a CARD_VITAMIN row still holds an entry for the column, with 0 in it.
    EXPECT_DOUBLE_EQ(d.rows[1].vitamins.at(0), 0);

    // The figures are checked before this point, so they are tested even where the rendering is
    // skipped.
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString path = reports::PrintDishChemistry(db(), {dish, other});
    ASSERT_FALSE(path.isEmpty());
    test::TempDir out;
    const test::RenderedPdf pdf = test::renderPdf(program, path, out.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_FALSE(pdf.anyHashes());
    // The two words of the energy caption are looked for separately, so a line break between them
    // does not matter.
    for (const char* text : {"Химический состав блюд", "Каша гречневая молочная", "Чай", "130", "Энергетическая", "ценность"})
        EXPECT_TRUE(pdf.text().contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(pdf.text().contains("Суммы в валюте"));  // the form holds no money
}

}  // namespace
