/*
 * Checks the printed technological cards from request to saved workbook: amounts, cost and price,
 * nutrients, the spread of cards over sheets, sheet and file names, and the messages shown when
 * printing stops. Most tests insert a few rows, call print() and compare cells by row and column;
 * the pure helpers for texts, heights and names are called directly. Rows below the ingredients
 * move with the number of lines, so the expected row numbers hold only for the lines a test
 * inserts. The last group renders the saved file through LibreOffice and looks at pages instead of
 * cells.
 */
#include "printouts/techcards.h"

#include "calc/composition.h"
#include "platform/excel/printing.h"
#include "platform/ui/status.h"
#include "techcardfixture.h"

#include <QFileInfo>

using namespace printouts;
using excel::Worksheet;

namespace {

// Names come from left to right. The printout puts each new sheet in front, so the expected lists
// read from the last sheet made to the first.
QStringList sheetNames(const excel::Workbook& book) {
    QStringList names;
    for (int i = 0; i < book.sheetCount(); ++i) names << book.sheet(i)->Name();
    return names;
}

// Card blocks on a sheet: each heading carries the caption of the card number in column 1.
int blocksOn(const Worksheet& s) {
    int blocks = 0;
    for (const auto& [at, cell] : s.cells())
        if (at.second == 1 && cell.value.toString() == QStringLiteral("Технологическая карта №")) ++blocks;
    return blocks;
}

TEST_F(TechCardTest, GoldenCardShowsItsLinesOutputsCostAndPrice) {
    const qint64 nursery = type("Ясли", "Ясли от 1 до 3 лет");
    const qint64 groats = product("Крупа");
    const qint64 millet = product("Пшено");
    // The cost of a card is its price for 100 g: an output of 200 g sells at 100. Against a
    // product cost of 80 the markup is (100 - 80) / 80 = 25 %.
    const qint64 porridge = card("Каша", "12", {{"cost", 50}});
    const qint64 sauce = card("Соус", "5");
    const qint64 main = line(porridge, groats, 25, 25);
    nested(porridge, sauce, 10);
    line(porridge, 0, 0, 0, {{"isComment", -1}, {"comment", "Подавать горячей"}});
    // Inserted last on purpose: id_MainCard, not the order of insertion, has to bring the variant
    // up behind its main line.
    line(porridge, millet, 30, 30, {{"isVariant", -1}, {"id_MainCard", main}});
    output(porridge, nursery, 200);
    // 50 g of groats at 1600 a kilogram: 80 per output.
    const qint64 receipt = insert("receipt", {{"rdate", QDate(2024, 6, 1)}, {"status", -1}});
    insert("storage", {{"id_product", groats}, {"id_receipt", receipt}, {"cost", 1600}, {"id_ed_izmer", 1}, {"status", 0}, {"quantity", 10}});

    TechCardRequest request;
    request.mode = 1;
    request.cardIds = {porridge};
    excel::Workbook* book = print(request);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(QFileInfo(saved).fileName(), "Технологические карты.xlsx");
    // The tab carries the short name of the type, the heading in the first row its full name.
    EXPECT_EQ(sheetNames(*book), QStringList{"Ясли (1)"});
    const Worksheet& s = *book->sheet(0);
    EXPECT_EQ(s.text(1, 1), "Технологические карты. Тип довольствующихся: Ясли от 1 до 3 лет");
    EXPECT_EQ(s.text(3, 3), "12");
    EXPECT_EQ(s.text(4, 3), "Каша");
    EXPECT_EQ(s.text(5, 3), "12");  // no recipe number: the card number
    EXPECT_EQ(s.text(6, 3), "Сборник рецептур 2011");

    // Columns 3 and 4 hold grams for one output, columns 5 and 7 kilograms for a hundred. Groats:
    // 25 × 200 / 100 = 50 g, and 50 × 100 / 1000 = 5 kg. A nested dish has a blank character where
    // its brutto would be, a comment line has empty cells.
    const struct {
        int row;
        QString name, brutto1, netto1, brutto100, netto100;
    } lines[] = {
        {10, "Крупа", "50,00", "50,00", "5,000", "5,000"},
        {11, "   или Пшено", "60,00", "60,00", "6,000", "6,000"},  // the variant right after its main line
        {12, "Соус №5", " ", "20,00", " ", "2,000"},  // a nested dish has no brutto
        {13, "Подавать горячей", "", "", "", ""},  // a comment: a line of text across the table
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.row);
        EXPECT_EQ(s.text(l.row, 1), l.name);
        EXPECT_EQ(s.text(l.row, 3), l.brutto1);
        EXPECT_EQ(s.text(l.row, 4), l.netto1);
        EXPECT_EQ(s.text(l.row, 5), l.brutto100);
        EXPECT_EQ(s.text(l.row, 7), l.netto100);
    }
    EXPECT_TRUE(s.styleAt(13, 1).font.italic);
    EXPECT_EQ(s.mergeAt(13, 1), (excel::Rect{13, 1, 13, 8}));
    // The italics of the comment must not spill over to ordinary lines.
    EXPECT_FALSE(s.styleAt(10, 1).font.italic);

    // Four lines from row 10 put the output row at 14. The output is 200 g, or 200 × 100 / 1000 =
    // 20 kg for a hundred.
    EXPECT_EQ(s.text(14, 4), "200");
    EXPECT_EQ(s.text(14, 7), "20");
    EXPECT_EQ(s.text(15, 3), "80,00");
    EXPECT_EQ(s.text(15, 5), "8000,00");
    EXPECT_EQ(s.text(16, 3), "25%");
    EXPECT_EQ(s.text(17, 3), "100,00");
    EXPECT_EQ(s.text(17, 5), "10000,00");
    EXPECT_EQ(s.text(27, 1), "Вид обработки:");
    EXPECT_EQ(s.text(27, 3), "Варка");

    // A card without a price shows "-" where the markup and the price stand.
    db().execute("UPDATE card_recipes SET cost = 0");
    book = print(request);
    ASSERT_NE(book, nullptr);
    // The first file is still in the folder, so the second printout takes a numbered name instead
    // of overwriting it.
    EXPECT_EQ(QFileInfo(saved).fileName(), "Технологические карты (1).xlsx");
    for (const auto& [r, c] : {std::pair{16, 3}, {17, 3}, {17, 5}}) EXPECT_EQ(book->sheet(0)->text(r, c), "-");
    // The product cost does not depend on the price and stays.
    EXPECT_EQ(book->sheet(0)->text(15, 3), "80,00");
}

TEST_F(TechCardTest, SeasonalBruttoAndNutrientsForOneOutput) {
    const qint64 nursery = type("Ясли", "Ясли");
    const qint64 groats = product("Крупа");
    const qint64 porridge = card("Каша", "1", {{"protein", 10}, {"fat", QVariant()}, {"carbohyd", 0.125}, {"calories", 8}});
    line(porridge, groats, 25, 25);
    output(porridge, nursery, 150);
    insert("vitamin", {{"id", 1}, {"shname", "C"}, {"ispCard", -1}});
    insert("vitamin", {{"id", 2}, {"shname", "B1"}, {"ispCard", -1}});
    insert("vitamin", {{"id", 3}, {"shname", "A"}, {"ispCard", -1}});
    insert("CARD_VITAMIN", {{"id_card_recipes", porridge}, {"id_vitamin", 1}, {"kol", 1}});
    insert("CARD_VITAMIN", {{"id_card_recipes", porridge}, {"id_vitamin", 3}, {"kol", 7}});
    // Loss 10 % in January and February, 20 % in June, the month of the printout.
    insert("sezon", {{"id_product", groats}, {"mes_n", 0}, {"mes_o", 1}, {"proz", 10}});
    // Months are counted from 0 in this table: 0 to 1 is January and February, 5 is June, the
    // month of the clock that SetUp sets.
    insert("sezon", {{"id_product", groats}, {"mes_n", 5}, {"mes_o", 5}, {"proz", 20}});
    setInf("Sezonnost", -1);

    excel::Workbook* book = print(all());
    ASSERT_NE(book, nullptr);
    const Worksheet& s = *book->sheet(0);
    // An output of 150 g needs 25 × 150 / 100 = 37.5 g. The brutto grows by (100 - 10) / (100 -
    // 20), which gives 42.1875 g.
    EXPECT_EQ(s.text(10, 3), "42,19");   // 37.5 × 90 / 80
    EXPECT_EQ(s.text(10, 4), "37,50");   // netto never changes
    // The cell keeps the unrounded kilograms; three decimals are a matter of its number format.
    EXPECT_DOUBLE_EQ(s.value(10, 5).toDouble(), 4.21875);  // 3750 × 90 / 80 grams, in kilograms
    EXPECT_EQ(s.text(10, 5), "4,219");
    // Nutrients and vitamins of one output of 150 g, numbers in one format, by the template's headings.
    const int values = 20;
    // Card values are per 100 g, so protein is 10 × 150 / 100 = 15 and carbohydrates 0.125 × 1.5 =
    // 0.1875, shown as 0,19. Fat is NULL and stays empty instead of turning into zero.
    EXPECT_EQ(s.text(values, 1), "15,00");
    EXPECT_EQ(s.text(values, 2), "");
    EXPECT_EQ(s.text(values, 3), "0,19");
    EXPECT_EQ(s.text(values, 4), "12,00");
    EXPECT_EQ(s.text(values - 1, 5), "B1");
    // B1 is a known vitamin for which the card has no amount, which prints as zero. Ca, further
    // down, is not in the vitamin table at all and leaves its cell empty.
    EXPECT_EQ(s.text(values, 5), "0,00");
    EXPECT_DOUBLE_EQ(s.value(values, 7).toDouble(), 1.5);
    EXPECT_EQ(s.text(values, 7), "1,50");
    EXPECT_EQ(s.text(values, 8), "");  // Ca is no vitamin of the calculations here
    // Vitamin A would come to 7 × 1.5 = 10,50. Matching by position instead of by heading would
    // let it show up in some column.
    for (int c = 1; c <= 9; ++c) EXPECT_NE(s.text(values, c), "10,50");  // vitamin A has no heading
}

// Per 100 g of output a card is printed once, whatever the types of eaters: every amount is the
// by-outputs amount of an output of 250 g times 100/250, and the nutrients are the composition's.
TEST_F(TechCardTest, PerHundredGramsScalesTheCardToOneHundredGrams) {
    const qint64 garden = type("Сад", "Сад");
    // A second type without an output for this card: per 100 g it must not lead to a second block
    // or sheet.
    type("Ясли", "Ясли");
    const qint64 groats = insert("products", {{"pname", "Крупа"}, {"id_ed_izmer", 1}, {"protein", 10}, {"fat", 2},
                                              {"carbohyd", 70}, {"calories", 330}, {"procNe", 0}});
    const qint64 milk = insert("products", {{"pname", "Молоко"}, {"id_ed_izmer", 1}, {"protein", 3}, {"fat", 3.2},
                                            {"carbohyd", 4.7}, {"calories", 60}, {"procNe", 0}});
    const qint64 porridge = card("Каша", "7", {{"cost", 40}});
    line(porridge, groats, 30, 25);
    line(porridge, milk, 81, 80);
    output(porridge, garden, 250);
    // Stores the nutrients computed from the products in the card's row, from where they are read
    // back at the end of the test.
    calc::RecalcTechCard(db(), porridge);

    TechCardRequest byOutputs;
    byOutputs.mode = 1;
    byOutputs.cardIds = {porridge};
    excel::Workbook* outputs = print(byOutputs);
    ASSERT_NE(outputs, nullptr);
    ASSERT_NE(outputs->Worksheets("Сад (1)"), nullptr);
    // This sheet is still read after the second printout, so the first workbook has to stay open
    // beside the second.
    const Worksheet& o = *outputs->Worksheets("Сад (1)");
    ASSERT_EQ(o.text(12, 4), "250");
    TechCardRequest per100 = byOutputs;
    per100.perHundredGrams = true;
    excel::Workbook* book = print(per100);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(sheetNames(*book), QStringList{"100 г (1)"});
    const Worksheet& s = *book->sheet(0);
    EXPECT_EQ(blocksOn(s), 1);
    EXPECT_EQ(s.text(1, 1), "Технологические карты на 100 грамм выхода");
    for (int r : {10, 11}) {
        for (int c : {3, 4, 5, 7}) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(r).arg(c).toStdString());
            // For example, the brutto of the groats is 30 × 250 / 100 = 75 g by outputs, and 75 ×
            // 100 / 250 brings it back to 30. The small tolerance allows for floating-point
            // division.
            EXPECT_NEAR(s.value(r, c).toDouble(), o.value(r, c).toDouble() * 100 / 250, 1e-9);
        }
    }
    EXPECT_EQ(s.text(10, 3), "30,00");
    EXPECT_EQ(s.text(11, 4), "80,00");
    EXPECT_EQ(s.text(12, 4), "100");
    EXPECT_EQ(s.text(12, 7), "10");
    EXPECT_EQ(s.text(15, 3), "40,00");  // the price of 100 g is the card's price
    // The nutrients are said to be of what the card is for.
    EXPECT_EQ(o.text(19, 1), "Химический состав и витамины одной порции:");
    EXPECT_EQ(s.text(19, 1), kPerHundredNutrientsCaption);
    // The expected nutrients come from the database, not from constants, so the sheet is compared
    // with what the recalculation stored.
    const auto stored = db().openRecordset("SELECT protein, fat, carbohyd, calories FROM card_recipes WHERE id = ?1", {porridge});
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        // Zeros on both sides would match as well, so the stored amounts must first prove to be
        // there.
        EXPECT_GT(stored->value(c).toDouble(), 0);
        EXPECT_DOUBLE_EQ(s.value(21, c + 1).toDouble(), dao::roundHalfEven(stored->value(c).toDouble(), 2));
    }
}

TEST_F(TechCardTest, EveryCardOnItsOwnSheetStandsInReverseOrder) {
    type("Ясли", "Ясли");
    type("Сад", "Сад");
    for (int i = 1; i <= 3; ++i) card(QStringLiteral("Блюдо %1").arg(i), QString::number(i));
    // This switch gives each card a sheet of its own instead of 25 to a sheet.
    setInf("TKlist", -1);
    excel::Workbook* book = print(all());
    ASSERT_NE(book, nullptr);
    // The cards have no rows in output, yet they are printed under both types. The type added
    // first ends up rightmost.
    EXPECT_EQ(sheetNames(*book), (QStringList{"Сад (3)", "Сад (2)", "Сад (1)", "Ясли (3)", "Ясли (2)", "Ясли (1)"}));
    EXPECT_EQ(book->sheet(0)->text(4, 3), "Блюдо 3");
}

TEST_F(TechCardTest, CardsShareSheetsTwentyFiveToASheet) {
    type("Ясли", "Ясли");
    type("Сад", "Сад");
    // One transaction around the inserts saves a commit for each of the 60 rows.
    db().execute("BEGIN");
    // Three-digit numbers make text order and numeric order agree.
    for (int i = 1; i <= 60; ++i) card(QStringLiteral("Блюдо %1").arg(i), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    db().execute("COMMIT");
    excel::Workbook* book = print(all());
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(sheetNames(*book), (QStringList{"Сад (3)", "Сад (2)", "Сад (1)", "Ясли (3)", "Ясли (2)", "Ясли (1)"}));
    // Indexes 0 and 3 are the last sheets of the two types. 60 cards split into 25 + 25 + 10, and
    // the remainder stands leftmost.
    for (int i : {0, 3}) {
        EXPECT_EQ(blocksOn(*book->sheet(i)), 10);
        EXPECT_EQ(blocksOn(*book->sheet(i + 1)), 25);
        EXPECT_EQ(blocksOn(*book->sheet(i + 2)), 25);
    }
    // Numbers sort as text: "001" first on the first sheet of each type.
    EXPECT_EQ(book->sheet(5)->text(3, 3), "001");
}

TEST_F(TechCardTest, SheetNamesAreValidAndDistinct) {
    // Excel allows 31 characters in a sheet name. The suffix is kept whole and the name is cut: 27
    // + 4 = 31, and with a two-digit number 26 + 5 = 31.
    EXPECT_EQ(techCardSheetName(QString(40, QChar(u'я')), 1), QString(27, QChar(u'я')) + " (1)");
    EXPECT_EQ(techCardSheetName(QString(40, QChar(u'я')), 10), QString(26, QChar(u'я')) + " (10)");
    EXPECT_EQ(techCardSheetName("'Сад: [старший]/*'", 2), "Сад старший (2)");

    // Two types share a short name. The second becomes "Сад-2", because a workbook cannot hold two
    // sheets of one name; the headings checked below show which type is on which sheet.
    type("Сад", "Сад утро");
    type("Сад", "Сад вечер");
    type("[x]", "Группа x");
    card("Суп", "1");
    excel::Workbook* book = print(all());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(sheetNames(*book), (QStringList{"x (1)", "Сад-2 (1)", "Сад (1)"}));
    EXPECT_TRUE(book->sheet(0)->text(1, 1).endsWith("Группа x"));
    EXPECT_TRUE(book->sheet(1)->text(1, 1).endsWith("Сад вечер"));
    EXPECT_TRUE(book->sheet(2)->text(1, 1).endsWith("Сад утро"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(blocksOn(*book->sheet(i)), 1);
}

TEST_F(TechCardTest, TechnologyRowsAndTheInstitutionsDetails) {
    // The height has a floor of 64 and is rounded to whole units: 64.4 gives 64 and 64.6 gives 65.
    // 400.5 still gives 400, while 400.6 falls to 200.
    const struct {
        double computed, height;
    } heights[] = {{1, 64}, {64.4, 64}, {64.6, 65}, {400.5, 400}, {400.6, 200}};
    for (const auto& h : heights) EXPECT_EQ(technologyRowHeight(h.computed), h.height) << h.computed;
    // The text is handled in pieces of 1000 characters; nothing may be lost or doubled at the
    // boundary.
    for (int length : {1000, 1001}) EXPECT_EQ(technologyCellText(QString(length, QChar(u'т'))).size(), length);
    // A pair split between the pieces stays; a whole pair becomes one blank.
    const QString split = QString(999, QChar(u'т')) + "\r\n" + "а\r\nб";
    EXPECT_EQ(technologyCellText(split), QString(999, QChar(u'т')) + "\r\nа б");
    // The values fit a step of 32 for each further 65 characters: 130 is two times 65 and gives
    // 32, 196 reaches into the fourth 65 and gives 96. An empty name gives 1, not 0.
    const struct {
        int length;
        double height;
    } collections[] = {{0, 1}, {130, 32}, {131, 64}, {195, 64}, {196, 96}, {325, 128}};
    for (const auto& c : collections) EXPECT_EQ(collectionRowHeight(c.length), c.height) << c.length;
    // One character past 34 or 68 adds 16 to the height, so the cases stand on both sides of these
    // limits.
    const struct {
        int length;
        double height;
    } names[] = {{34, 16}, {35, 32}, {68, 32}, {69, 48}, {102, 64}};
    for (const auto& n : names) EXPECT_EQ(ingredientRowHeight(n.length), n.height) << n.length;

    const qint64 nursery = type("Ясли", "Ясли");
    const qint64 soup = card("Суп", "7", {{"description", QString(1001, QChar(u'т'))}});
    output(soup, nursery, 200);
    setInf("DopRekvizit", -1);
    // SetUp writes this name only into an empty INF, so the test sets it itself.
    setInf("Naim", "Детский сад");
    // The director's otchdir is NULL, which must leave neither a gap nor a trailing blank in the
    // printed name; the nurse has three parts.
    db().execute("UPDATE INF SET famdir = 'Иванова', imdir = 'Анна', otchdir = NULL, famms = 'Петрова', imms = 'Ольга', "
                 "otchms = 'Ивановна'");
    excel::Workbook* book = print(all());
    ASSERT_NE(book, nullptr);
    const Worksheet& s = *book->sheet(0);
    // The approval heading fills rows 2 to 6 above the card, which moves five rows down.
    EXPECT_EQ(s.text(2, 1), "Детский сад");
    EXPECT_EQ(s.text(3, 4), "УТВЕРЖДАЮ");
    EXPECT_EQ(s.text(6, 4), "Иванова Анна");
    // The card number normally stands in row 3; five rows of heading bring it to 8.
    EXPECT_EQ(s.text(8, 3), "7");
    // No lines: the outputs rows at 15, the technology text at 15 + 12, then treatment and nurse.
    EXPECT_EQ(s.text(27, 1).size(), 1001);
    // The rule's height, grown when saved until the whole text shows.
    EXPECT_GT(*s.rowHeight(27), 130);
    EXPECT_EQ(s.text(28, 1), "Вид обработки:");
    EXPECT_EQ(s.text(30, 4), "Петрова Ольга Ивановна");
    EXPECT_EQ(s.text(30, 1), "Медицинская сестра (диетсестра):");
}

TEST_F(TechCardTest, FileTitlesByModeAndWindow) {
    // techCardFileTitle returns the title as typed, with the colon and the slash. Characters a
    // file name cannot hold are replaced later, on saving.
    TechCardRequest r;
    r.mode = 2;
    r.filterText = "Обед: суп/борщ";
    EXPECT_EQ(techCardFileTitle(r), "Категория Обед: суп/борщ");
    // For a menu plan in mode 2 the day's text names the file, although filterText is still set.
    r.planMenu = true;
    r.dayText = "День 1";
    EXPECT_EQ(techCardFileTitle(r), "Блюда_ День 1");
    // In mode 3 it is the other way round: dayText is still "День 1", but filterText is used.
    r.mode = 3;
    r.filterText = "Основное";
    EXPECT_EQ(techCardFileTitle(r), "Блюда_ Основное");

    type("Ясли", "Ясли");
    card("Суп", "1");
    TechCardRequest category;
    category.mode = 2;
    // Equals the id_type_meal that card() writes, so the soup belongs to the chosen category.
    category.selectionId = 1;
    category.filterText = "Супы";
    ASSERT_NE(print(category), nullptr);
    EXPECT_EQ(QFileInfo(saved).fileName(), "Категория Супы.xlsx");
    ASSERT_NE(print(category), nullptr);
    EXPECT_EQ(QFileInfo(saved).fileName(), "Категория Супы (1).xlsx");
    // The colon and the slash each become a blank. With the blank already behind the colon, two
    // stand in a row in the expected name.
    category.filterText = "Обед: суп/борщ";
    ASSERT_NE(print(category), nullptr);
    EXPECT_EQ(QFileInfo(saved).fileName(), "Категория Обед  суп борщ.xlsx");
    // The message quotes the name the file really got, not the title.
    EXPECT_EQ(test::messages().lastText(), "Печатная форма технологических карт выполнена и сохранена в файле \"Категория Обед  суп борщ.xlsx\".");
}

TEST_F(TechCardTest, PlanMenuCardsComeOnceInPlanOrder) {
    const qint64 menu = insert("type_menu", {{"tname", "Основное"}, {"status", 2}});
    db().execute("UPDATE type_eating SET id_type_menu = ?1", {menu});
    type("Ясли", "Ясли");
    // type() writes id_type_menu 1, so the type can be tied to the new menu only after it has been
    // inserted.
    db().execute("UPDATE type_eating SET id_type_menu = ?1", {menu});
    const qint64 day1 = insert("days", {{"dname", "День 1"}, {"id_type_menu", menu}});
    const qint64 day2 = insert("days", {{"dname", "День 2"}, {"id_type_menu", menu}});
    const qint64 soup = card("Суп", "2"), tea = card("Чай", "1"), bun = card("Булка", "3");
    // The rows are inserted out of order, and the soup is planned on both days, so the test covers
    // both the sorting by day and meal and the dropping of repeats.
    for (const auto& [day, meal, dish] : {std::tuple{day2, 1, bun}, {day1, 2, soup}, {day1, 1, tea}, {day2, 1, soup}})
        insert("plan_menu", {{"id_day", day}, {"id_eating", meal}, {"id_card_recipes", dish}, {"id_type_meal", 1}});
    TechCardRequest r;
    r.planMenu = true;
    r.menuTypeId = menu;
    r.menuTypeStatus = 2;
    r.filterText = "Основное";
    excel::Workbook* book = print(r);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(QFileInfo(saved).fileName(), "Блюда_ Основное.xlsx");
    const Worksheet& s = *book->sheet(0);
    // Day 1: tea (meal 1), soup (meal 2); day 2: the bun; the soup is not repeated.
    QStringList names;
    // The name of a card stands in column 3, one row below the caption of its number. Looking at
    // the row above picks the names out without knowing how tall each block is.
    for (const auto& [at, cell] : s.cells())
        if (at.second == 3 && s.text(at.first - 1, 1) == QStringLiteral("Технологическая карта №")) names << cell.value.toString();
    EXPECT_EQ(names, (QStringList{"Чай", "Суп", "Булка"}));
}

TEST_F(TechCardTest, MissingChoicesAndTemplateStopWithAMessage) {
    // No menu type is given, and the request must stop before a file is saved. The next case does
    // the same with mode 1 and an empty list of cards.
    TechCardRequest plan;
    plan.planMenu = true;
    EXPECT_EQ(print(plan), nullptr);
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kChooseMenuTypeText));
    TechCardRequest chosen;
    chosen.mode = 1;
    EXPECT_EQ(print(chosen), nullptr);
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kNoCardChosenText));

    // Removes the template that SetUp wrote; the message has to name the missing file and its
    // folder.
    QFile::remove(excel::templatePath(QString::fromUtf8(kTechCardTemplate)));
    EXPECT_EQ(print(all()), nullptr);
    EXPECT_EQ(test::messages().lastText(),
              "Шаблон технологических карт не найден! Он должен находиться в файле \"Технологические карты (санпин_выходы).xlsx\" "
              "в папке \"Шаблоны\". Печать невозможна.");
    // The status line is set before the template is looked for, and it keeps its text when
    // printing stops.
    EXPECT_EQ(ui::statusText(), "Идет создание печатной формы технологических карт...");
    // An unreadable template says the same.
    QFile bad(excel::templatePath(QString::fromUtf8(kTechCardTemplate)));
    // The file was removed above, so opening it for writing creates it anew with content no reader
    // can parse.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    // The earlier message begins with the same words; without clearing, the check could pass on
    // the old one.
    test::messages().clear();
    EXPECT_EQ(print(all()), nullptr);
    EXPECT_TRUE(test::messages().lastText().startsWith("Шаблон технологических карт не найден!"));
}

TEST(TechCardTexts, MoneyAndNumbers) {
    EXPECT_EQ(moneyText(12.5, 2), "12,50");
    EXPECT_EQ(moneyText(12.5, 3), "12,500");
    // The decimal comma stays even when no decimals are asked for.
    EXPECT_EQ(moneyText(12, 0), "12,");
    // 0.125 is an exact tie and goes to the even digit, 0,12 and not 0,13.
    EXPECT_EQ(moneyText(0.125, 2), "0,12");
    EXPECT_EQ(regionalNumber(17.5), "17,5");
    // The division leaves binary noise in the last digits, which must not reach the text. The next
    // value must be written out in full, not with an exponent.
    EXPECT_EQ(regionalNumber(1234.57 / 1000), "1,23457");
    EXPECT_EQ(regionalNumber(0.01 / 1000), "0,00001");
    EXPECT_EQ(twoOrThreeDecimals(1.5, u'.'), "1.50");
    // Two decimals are the minimum, and a third appears only when it is needed: 0.125 keeps all
    // three, 1.5 is filled up to 1.50.
    EXPECT_EQ(twoOrThreeDecimals(0.125, u','), "0,125");
    EXPECT_EQ(twoOrThreeDecimals(12, u','), "12,00");
}

}  // namespace


namespace {

// The printed cards as LibreOffice renders them. Slow: named LibreOffice so that a fast run leaves
// it out (ctest -E LibreOffice); skipped without LibreOffice or with TRAPEVIK_SKIP_LIBREOFFICE.
class LibreOfficeTechCards : public TechCardTest {
protected:
    void SetUp() override {
        // The base prepares the folder and the database first. Skipping in SetUp keeps the test
        // body from running, so the tests can rely on program being set.
        TechCardTest::SetUp();
        QString why;
        program = test::libreOfficeProgram(&why);
        if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    }
    bool rendersToPdf(const QString& file) { return test::rendersToPdf(program, file, dir.path()); }
    QString program;
};

// Only checks that LibreOffice can turn the fullest form of a card into a PDF: two nested levels,
// the product set, a second output and the institution's details together. The amounts themselves
// are not looked at here.
TEST_F(LibreOfficeTechCards, RendersACardWithTwoLevelsOfNestedDishesAndTheDetails) {
    const qint64 nursery = type("Ясли", "Ясли");
    const qint64 groats = product("Крупа");
    const qint64 porridge = card("Каша", "12", {{"cost", 50}, {"description", "Крупу промыть и варить до готовности."}});
    const qint64 sauce = card("Соус", "5", {{"description", "Варить 10 минут."}});
    const qint64 base = card("Основа", "6");
    line(porridge, groats, 25, 25);
    nested(porridge, sauce, 10);
    line(sauce, groats, 50, 40);
    nested(sauce, base, 20);
    line(base, groats, 100, 100);
    output(porridge, nursery, 200, 150);
    setInf("DopRekvizit", -1);
    TechCardRequest request;
    request.mode = 1;
    request.cardIds = {porridge};
    request.nested = request.totalSet = true;
    ASSERT_NE(print(request), nullptr);
    EXPECT_TRUE(rendersToPdf(saved));
}

// A card of two types of eaters prints one portrait page per type, its long names whole, its
// comment as a line of text and its numbers as numbers.
TEST_F(LibreOfficeTechCards, ACardOfTwoTypesIsOnePagePerType) {
    const QString longName = QStringLiteral(
        "Запеканка картофельная с мясом говядины, луком репчатым и соусом сметанным, запеченная в духовом шкафу");
    const QString longCollection = QStringLiteral(
        "Сборник технологических нормативов, рецептур блюд и кулинарных изделий для дошкольных образовательных учреждений");
    const qint64 nursery = type("Ясли", "Ясли от 1 до 3 лет"), garden = type("Сад", "Сад от 3 до 7 лет");
    const qint64 potato = product("Картофель"), beef = product("Говядина первой категории");
    const qint64 dish = card(longName, "212", {{"cost", 50}, {"description", "Картофель отварить, мясо пропустить через мясорубку."}});
    // Replaces the short name that SetUp gave collection 1, to which card() ties each card, so
    // that a long one has to wrap.
    db().execute(QStringLiteral("UPDATE receptur SET namev = ?1 WHERE id = 1"), {longCollection});
    line(dish, potato, 150, 112.5);
    line(dish, beef, 60.3, 44.2);
    line(dish, 0, 0, 0, {{"isComment", -1}, {"comment", "Картофель нарезать кубиками"}});
    // Five vitamins fill the vitamin columns, so the page is tested at its full width.
    for (const auto& [id, name] : {std::pair{1, "B1"}, {2, "B2"}, {3, "C"}, {4, "Ca"}, {5, "Fe"}}) {
        insert("vitamin", {{"id", id}, {"shname", name}, {"ispCard", -1}});
        insert("CARD_VITAMIN", {{"id_card_recipes", dish}, {"id_vitamin", id}, {"kol", 0.08 * id}});
    }
    output(dish, nursery, 150);
    output(dish, garden, 200);
    TechCardRequest request;
    request.mode = 1;
    request.cardIds = {dish};
    ASSERT_NE(print(request), nullptr);
    const test::RenderedPdf pdf = test::renderPdf(program, saved, dir.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    // One page for each of the two outputs: the card must neither run over onto a second page nor
    // share one with the other type.
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_FALSE(pdf.landscape);
    // A number wider than its column is displayed as a row of # signs.
    EXPECT_FALSE(pdf.anyHashes());
    for (const QString& whole : {longName, longCollection, QStringLiteral("Картофель нарезать кубиками")})
        EXPECT_TRUE(pdf.showsWhole(whole)) << whole.toStdString();
    for (const QString& page : pdf.pageTexts) {
        // A column pushed off the page would take its heading along, so the headings of Ca and Fe
        // are looked for on both pages.
        for (const char* vitamin : {"Ca", "Fe"}) EXPECT_TRUE(page.contains(QString::fromLatin1(vitamin))) << page.toStdString();
        // The comment stands alone on its line: no amounts beside it.
        const QString commentLine = page.section(QStringLiteral("Картофель нарезать кубиками"), 1).section(u'\n', 0, 0);
        // The comment was stored with zero brutto and netto, so amounts printed beside it would
        // show a 0. The check is on the rest of the same line; that the comment is there at all
        // was established above.
        EXPECT_FALSE(commentLine.contains(u'0')) << commentLine.toStdString();
    }
}

// Per 100 g of output, a card of two types of eaters is one portrait page.
TEST_F(LibreOfficeTechCards, PerHundredGramsIsOnePage) {
    const qint64 nursery = type("Ясли", "Ясли"), garden = type("Сад", "Сад");
    const qint64 dish = card("Суп картофельный", "3", {{"cost", 20}, {"description", "Картофель нарезать и варить."}});
    line(dish, product("Картофель"), 60, 45);
    line(dish, product("Морковь"), 10, 8);
    output(dish, nursery, 150);
    output(dish, garden, 200);
    TechCardRequest request;
    // No mode and no cards are chosen, so the request covers all cards, here a single one.
    request.perHundredGrams = true;
    ASSERT_NE(print(request), nullptr);
    const test::RenderedPdf pdf = test::renderPdf(program, saved, dir.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    // The outputs of 150 and 200 g do not matter: the card is scaled to 100 g and printed once for
    // both types.
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_FALSE(pdf.landscape);
    EXPECT_FALSE(pdf.anyHashes());
    EXPECT_TRUE(pdf.showsWhole(QStringLiteral("на 100 грамм выхода")));
}

}  // namespace
