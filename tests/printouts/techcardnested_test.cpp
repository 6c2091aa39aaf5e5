/*
 * Checks how cards inside cards are printed: the amounts at each level, the row arithmetic of two
 * block layouts, the count of blocks per sheet, the summed product set and recipes that contain
 * themselves. Some tests drive a Run directly, obtained from start(), and look at its sheet before
 * anything is saved; others go through print() and read the saved file. A Run carries its state
 * along, such as row and onSheet, so a test that needs a clean one calls start() again.
 */
#include "calc/recipes.h"
#include "platform/excel/printing.h"
#include "printouts/techcardrun.h"
#include "techcardfixture.h"

#include <QFileInfo>

#include <map>

using namespace printouts;
using namespace printouts::techcards;
using excel::Worksheet;

namespace {

class NestedTest : public TechCardTest {
protected:
    // A run on a workbook from the template, on the first sheet of the type "Ясли".
    techcards::Run& start() {
        book = &app.addWorkbook(excel::templatePath(QString::fromUtf8(kTechCardTemplate)));
        // Replacing the pointer destroys the previous Run, so a reference returned by an earlier
        // start() must not be used afterwards.
        run = std::make_unique<techcards::Run>(db(), app, *book);
        run->startType();
        // Leaves onSheet at 1, the base from which the tests count blocks.
        run->chooseSheet("Ясли", "Ясли");
        return *run;
    }
    const Worksheet& sheet() const { return *run->sheet; }
    // The amounts of the nested output rows, top to bottom: the only numbers in column 4.
    std::vector<double> nestedAmounts() const {
        std::vector<double> amounts;
        // The key of a cell is the pair of row and column.
        for (const auto& [at, cell] : sheet().cells())
            if (at.second == 4 && cell.value.typeId() == QMetaType::Double &&
                cell.style->numberFormat.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
                amounts.push_back(cell.value.toDouble());  // the ingredients' grams have a format of their own
        return amounts;
    }
    static int count(const Worksheet& s, int column, const QString& text) {
        int n = 0;
        for (const auto& [at, cell] : s.cells())
            if (at.second == column && cell.value.toString() == text) ++n;
        return n;
    }
    // The first cell stands for the whole row: borders in other columns are not looked at.
    static bool framedAbove(const Worksheet& s, int row) { return s.styleAt(row, 1).borders[excel::SideTop].drawn(); }
    static bool framedBelow(const Worksheet& s, int row) { return s.styleAt(row, 1).borders[excel::SideBottom].drawn(); }
    // Sees the messages gathered since the last clear(), so a test that prints again has to clear
    // them first.
    QStringList cycleMessages() const {
        QStringList texts;
        for (const ui::Message& m : test::messages().shown)
            if (m.text.contains("входит само в себя")) texts << m.text;
        return texts;
    }

    // Declared before run: members are destroyed in reverse order, so the Run goes before the
    // application and workbook it was given.
    excel::Application app;
    excel::Workbook* book = nullptr;
    std::unique_ptr<techcards::Run> run;
};

// Each level takes the netto of the line times the amount of the level above, divided by 100: 50 ×
// 200 / 100 = 100, then 30 × 100 / 100 = 30.
TEST_F(NestedTest, AmountsScaleLevelByLevelWithHalvesToEven) {
    const qint64 a = card("Суп", "1"), b = card("Заправка", "2"), c = card("Соус", "3");
    nested(a, b, 50);
    nested(b, c, 30);
    start().nestedDishes(a, 200);
    EXPECT_EQ(nestedAmounts(), (std::vector<double>{100, 30}));

    // Here 5 × 250 / 100 = 12.5 and 1 × 12.5 / 100 = 0.125. Binary stores 0.125 exactly, so it is
    // a true tie and shows which way halves go.
    const qint64 d = card("Пюре", "4"), e = card("Подлива", "5"), f = card("Основа", "6"), g = card("Масло", "7");
    nested(d, e, 5);
    nested(e, f, 1);
    nested(f, g, 50);
    start().nestedDishes(d, 250);
    EXPECT_EQ(nestedAmounts(), (std::vector<double>{12.5, 0.12, 0.06}));  // 0.125 goes to the even 0.12
    EXPECT_EQ(run->onSheet, 1 + 3);  // every nested heading counts as a block
}

TEST_F(NestedTest, NestedBlocksCountTowardsTheCardsOfASheet) {
    const qint64 nursery = type("Ясли", "Ясли");
    const qint64 sauce = card("Соус", "0");
    TechCardRequest request;
    request.mode = 1;
    request.nested = true;
    for (int i = 1; i <= 24; ++i) {
        // Two-digit names keep name order and request order the same, so "Блюдо 14" is fourteenth
        // in both. The numbers are not padded: as text, "10" would come before "2".
        const qint64 dish = card(QStringLiteral("Блюдо %1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i));
        // Each dish adds two to the count, its own heading and the sauce's. Twelve dishes make 24,
        // still below 25, so the 13th goes on the first sheet too.
        nested(dish, sauce, 10);
        output(dish, nursery, 200);
        request.cardIds.push_back(dish);
    }
    excel::Workbook* printed = print(request);
    ASSERT_NE(printed, nullptr);
    ASSERT_EQ(printed->sheetCount(), 2);
    // The 13th card lifts the count to 26: the 14th begins the second sheet.
    EXPECT_EQ(printed->sheet(0)->Name(), "Ясли (2)");
    // A new sheet stands to the left of the earlier one, so index 1 is the sheet filled first. It
    // takes 13 cards and leaves 24 - 13 = 11 for the other.
    EXPECT_EQ(count(*printed->sheet(1), 1, "Технологическая карта №"), 13);
    EXPECT_EQ(count(*printed->sheet(0), 1, "Технологическая карта №"), 11);
    EXPECT_EQ(count(*printed->sheet(0), 1, QString::fromUtf8(kNestedCaption)), 11);
    EXPECT_EQ(printed->sheet(0)->text(4, 3), "Блюдо 14");
}

TEST_F(NestedTest, LoopsEndWithOneMessageAndTheWorkbookIsSaved) {
    const qint64 nursery = type("Ясли", "Ясли");
    const qint64 self = card("A", "1");
    nested(self, self, 10);
    output(self, nursery, 100);
    TechCardRequest request;
    request.mode = 1;
    request.nested = true;
    request.cardIds = {self};
    excel::Workbook* printed = print(request);
    ASSERT_NE(printed, nullptr);
    // A card that names itself gets one block of itself, no more; its cost names the loop.
    EXPECT_EQ(count(*printed->sheet(0), 1, QString::fromUtf8(kNestedCaption)), 1);
    EXPECT_EQ(cycleMessages().size(), 1);

    const qint64 a = card("A", "2"), b = card("B", "3"), c = card("C", "4");
    nested(a, b, 50);
    nested(b, a, 50);
    output(a, nursery, 100);
    request.cardIds = {a};
    request.totalSet = true;
    // Without this the loop message of the first printout would be counted again below.
    test::messages().clear();
    printed = print(request);
    ASSERT_NE(printed, nullptr);
    ASSERT_EQ(cycleMessages().size(), 1);
    // The path ends with the card it began with, which shows where the loop closes.
    EXPECT_TRUE(cycleMessages().front().contains("\"A\" → \"B\" → \"A\"")) << cycleMessages().front().toStdString();
    EXPECT_EQ(count(*printed->sheet(0), 1, QString::fromUtf8(kTotalSetTitle)), 0);  // left out for the loop
    EXPECT_TRUE(test::messages().lastText().startsWith("Печатная форма технологических карт выполнена и сохранена"));

    // B's line back to A goes first, so that the loop left over runs through three cards.
    db().execute("DELETE FROM recipes WHERE id_card_recipes = ?1", {b});
    nested(b, c, 50);
    nested(c, a, 50);
    test::messages().clear();
    request.totalSet = false;
    ASSERT_NE(print(request), nullptr);
    ASSERT_EQ(cycleMessages().size(), 1);
    EXPECT_TRUE(cycleMessages().front().contains("\"A\" → \"B\" → \"C\" → \"A\"")) << cycleMessages().front().toStdString();
}

TEST_F(NestedTest, BlockLayoutWithAndWithoutTheInstitutionsDetails) {
    const qint64 dish = card("Соус", "9", {{"description", "Варить"}});
    techcards::Run& r = start();
    // The block starts two rows below the row passed in: 2 + 2 = 4. R is the last row of the table
    // heading; lines would begin at R + 1, and as this card has none, the output row stands there.
    const int S = 4, R = S + 7;
    EXPECT_EQ(r.nestedBlock(kNestedBlock, true, dish, 2, 50, {}), R + 6);
    EXPECT_EQ(sheet().text(S + 1, 1), QString::fromUtf8(kNestedCaption));
    EXPECT_EQ(sheet().text(S + 1, 3), "9");
    EXPECT_EQ(sheet().text(S + 2, 3), "Соус");
    EXPECT_EQ(*sheet().rowHeight(S + 4), 64);  // the collection row is never lower than 64
    EXPECT_TRUE(framedAbove(sheet(), R) && framedBelow(sheet(), R));  // row R framed alone
    EXPECT_EQ(sheet().value(R + 1, 4).toDouble(), 50);
    EXPECT_EQ(sheet().text(R + 3, 1), "Технология приготовления:");
    EXPECT_EQ(sheet().text(R + 4, 1), "Варить");
    EXPECT_EQ(sheet().text(R + 5, 1), "Вид обработки:");
    EXPECT_EQ(sheet().text(R + 5, 3), "Варка");

    techcards::Run& framed = start();
    framed.requisites = true;
    // The approval heading pushes the block down five rows, so the treatment row moves from R + 5
    // to R + 10 = 21. The nurse's rows below add four more to the result: 17 + 5 + 4 = 26, which
    // is T + 5.
    const int T = R + 5 + 5;
    EXPECT_EQ(framed.nestedBlock(kNestedBlock, true, dish, 2, 50, {}), T + 5);
    EXPECT_EQ(sheet().text(S + 5 + 1, 1), QString::fromUtf8(kNestedCaption));
    EXPECT_EQ(sheet().text(S + 1, 4), "УТВЕРЖДАЮ");
    EXPECT_EQ(sheet().text(T, 1), "Вид обработки:");
    EXPECT_EQ(sheet().text(T + 3, 1), "Медицинская сестра (диетсестра):");

    // A missing card prints nothing and moves the running row by 2.
    techcards::Run& missing = start();
    EXPECT_EQ(missing.nestedBlock(kNestedBlock, true, 999, 7, 50, {}), 9);
    // A card that is not found is not counted as a block either.
    EXPECT_EQ(missing.onSheet, 1);
}

TEST_F(NestedTest, TheSecondLayoutEndsTwelveRowsBelowItsStart) {
    const qint64 dish = card("Соус", "9");
    const int S = 4;
    techcards::Run& r = start();
    EXPECT_EQ(r.nestedBlock(kNestedBlock1, true, dish, 2, 50, {}), S + 12);
    EXPECT_EQ(sheet().text(S + 1, 5), "9");  // the number in column 5
    EXPECT_EQ(sheet().text(S + 11, 1), "Вид обработки:");
    EXPECT_TRUE(sheet().mergeAt(S + 11, 1).has_value());
    techcards::Run& framed = start();
    framed.requisites = true;
    // The 12 rows of the plain block, 5 of the approval heading and 4 for the nurse make 21.
    EXPECT_EQ(framed.nestedBlock(kNestedBlock1, false, dish, 2, 50, {}), S + 21);
    EXPECT_EQ(sheet().text(S + 5 + 11, 1), "Вид обработки:");
}

TEST_F(NestedTest, TotalSetAddsTheNestedDishesProducts) {
    const qint64 carrot = product("Морковь"), apple = product("Яблоко"), carrot2 = product("Морковь");
    const qint64 a = card("Суп", "1"), b = card("Заправка", "2");
    // For an output of 200 the soup's own carrot is 20 / 16. The dressing weighs 100 and brings 20
    // / 16 more, together 40 / 32, and 40 g of brutto for 100 outputs is 4 kg.
    line(a, carrot, 10, 8);
    nested(a, b, 50);
    line(b, carrot, 20, 16);
    line(b, apple, 30, 30);
    line(b, carrot2, 1, 1);
    techcards::Run& r = start();
    const int h = 20;
    // totalSet starts writing at row, set by hand because no card was printed above. The title and
    // heading take h to h + 3, so products begin at h + 4.
    r.row = h;
    r.totalSet(a, 200);
    const Worksheet& s = sheet();
    EXPECT_EQ(s.text(h, 1), QString::fromUtf8(kTotalSetTitle));
    EXPECT_TRUE(s.styleAt(h, 1).font.bold);
    // By name, then id: the two products named Морковь stay apart.
    EXPECT_EQ(s.text(h + 4, 1), "Морковь");
    EXPECT_EQ(s.text(h + 4, 3), "40,00");
    EXPECT_EQ(s.text(h + 4, 4), "32,00");
    EXPECT_EQ(s.text(h + 4, 5), "4,000");
    EXPECT_EQ(s.text(h + 5, 1), "Морковь");
    EXPECT_EQ(s.text(h + 5, 3), "1,00");
    EXPECT_EQ(s.text(h + 6, 1), "Яблоко");
    EXPECT_EQ(s.text(h + 6, 3), "30,00");
    EXPECT_EQ(s.text(h + 6, 4), "30,00");
    EXPECT_EQ(s.value(h + 7, 4).toDouble(), 200);
    // row is left on the closing row itself, not below it.
    EXPECT_EQ(r.row, h + 7);
    EXPECT_TRUE(framedAbove(s, h + 3) && framedBelow(s, h + 7));

    // Product by product the set agrees with the engine's expansion of the same card.
    std::map<qint64, double> engine;
    calc::Expansion expansion(db());
    // Amounts are added up by product, since the carrot is reached both directly and through the
    // nested card.
    for (const calc::NetRow& n : expansion.TechCardProductsNet(a, 200)) engine[n.product] += n.neto1;
    EXPECT_DOUBLE_EQ(engine[carrot], s.value(h + 4, 4).toDouble());
    EXPECT_DOUBLE_EQ(engine[carrot2], s.value(h + 5, 4).toDouble());
    EXPECT_DOUBLE_EQ(engine[apple], s.value(h + 6, 4).toDouble());

    // An empty set: the closing row right below the template rows, framed with them.
    const qint64 c = card("Пустое", "3"), d = card("Без строк", "4");
    // The only line of C is a card without lines, so the expansion ends with no products.
    nested(c, d, 10);
    techcards::Run& empty = start();
    empty.row = h;
    empty.totalSet(c, 100);
    EXPECT_EQ(empty.row, h + 4);
    EXPECT_TRUE(framedAbove(sheet(), h + 3) && framedBelow(sheet(), h + 4));
    EXPECT_FALSE(framedBelow(sheet(), h + 5));
}

TEST_F(NestedTest, NestedTablesListTheirLinesForTheNestedAmount) {
    const qint64 groats = product("Крупа");
    const qint64 a = card("Каша", "1"), b = card("Подлива", "2"), c = card("Соус", "3");
    nested(a, b, 50);
    line(b, groats, 20, 10);
    nested(b, c, 40);
    // A comment line has no product, hence the id 0; its text is printed in place of a name.
    line(b, 0, 0, 0, {{"isComment", -1}, {"comment", "Горячей"}});
    // Seasonal losses are switched on while the sezon table is empty, so the brutto below stays at
    // 20.
    setInf("Sezonnost", -1);
    techcards::Run& r = start();
    r.nestedDishes(a, 200);
    // B holds 100 g: groats 20 / 10 per output, 2 / 1 kg for 100; the nested sauce shows no brutto.
    const int R = 4 + 7;
    EXPECT_EQ(sheet().text(R + 1, 1), "Крупа");
    EXPECT_EQ(sheet().text(R + 1, 3), "20,00");
    EXPECT_EQ(sheet().text(R + 1, 7), "1,000");
    EXPECT_EQ(sheet().text(R + 2, 1), "Соус №3");
    EXPECT_EQ(sheet().text(R + 2, 3), " ");
    EXPECT_EQ(sheet().text(R + 2, 4), "40,00");
    EXPECT_EQ(sheet().text(R + 3, 1), "Горячей");
    EXPECT_TRUE(sheet().styleAt(R + 3, 1).font.italic);
    // The sauce's 40 inside the table has another number format and is passed over. The 40 found
    // here is the output row of the sauce's own block, 40 × 100 / 100.
    EXPECT_EQ(nestedAmounts(), (std::vector<double>{100, 40}));
    EXPECT_EQ(r.NewSanpinMode, 1);
}

}  // namespace
