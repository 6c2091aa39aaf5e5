/*
 * Checks the lines a document editor shows and the costs of a day menu under its price modes. Rows
 * are put straight into the tables, the document is opened, and LoadLines or SelectPriceMode
 * returns a LineModel whose cells are compared as the texts a user would read. Selecting a price
 * mode also has effects outside the lines: it stores the mode and the menu's sum in day_menu and
 * sets the caption and the total in the state. The cells are addressed by column index, so a
 * change in column order has to be followed here.
 */
#include "documents/layouts.h"
#include "documents/lines.h"
#include "documents/totals.h"

#include "docfixture.h"
#include "shell/startupsettings.h"

using namespace doctest;
using stocktest::day;
using documents::DocumentState;

namespace {

class PriceModes : public DocFixture {};

TEST_F(PriceModes, StoredModeSelectsItsEntryAndIsStoredBack) {
    struct Case {
        bool warehouse;
        QVariant filtr;
        const char* entry;
        int stored;
    };
    // With warehouse accounting the stored number is the index in a list of three. Without it the
    // last-delivery entry is absent and the others move up, so 1 means card prices there but
    // product prices in the longer list. NULL, -1 and an index past the end fall back to the first
    // entry, and 0 is then stored.
    const Case cases[] = {
        {true, 0, "По последней поставке", 0},
        {true, 1, "По плановой цене продуктов", 1},
        {true, 2, "По плановой цене тех.карт", 2},
        {true, -1, "По последней поставке", 0},
        {true, QVariant(), "По последней поставке", 0},
        {false, 0, "По плановой цене продуктов", 0},
        {false, 1, "По плановой цене тех.карт", 1},
        {false, 2, "По плановой цене продуктов", 0},  // no third entry without warehouse accounting
        {false, -1, "По плановой цене продуктов", 0},
        {false, QVariant(), "По плановой цене продуктов", 0},
    };
    const long long menuType = typeMenu(1);
    for (const Case& c : cases) {
        // The setting has to be in place before the document is opened, because it decides which
        // price modes the document offers.
        setWarehouse(c.warehouse);
        const long long id = dayMenu(menuType, c.filtr);
        DocumentState state = documents::OpenDocument(db(), documents::kDayMenuKind, id);
        // The index found by the opening is handed back unchanged, so the value stored afterwards
        // reflects how the opening read filtr and not a choice made by the test.
        documents::SelectPriceMode(db(), state, state.PriceModeIndex);
        const QString entry = QString::fromUtf8(c.entry);
        const QString where = QStringLiteral("warehouse %1, filtr %2").arg(int(c.warehouse)).arg(c.filtr.toString());
        ASSERT_GE(state.PriceModeIndex, 0) << where.toStdString();
        EXPECT_EQ(state.PriceModes[size_t(state.PriceModeIndex)].text, entry) << where.toStdString();
        // The caption is built from the entry in lower case, for example "Стоимость по плановой
        // цене продуктов, тг.".
        EXPECT_EQ(state.ColumnCaptions[6], QStringLiteral("Стоимость ") + entry.toLower() + QStringLiteral(", тг."))
            << where.toStdString();
        EXPECT_EQ(number(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {id}), c.stored) << where.toStdString();
        // Only the last delivery's caption tells of the rounding of every dish.
        EXPECT_EQ(state.Summa.startsWith(QStringLiteral("Итого (c учетом")), c.warehouse && c.stored == 0)
            << state.Summa.toStdString();
    }
}

TEST_F(PriceModes, TypedBeginningChoosesTheEntry) {
    const long long id = dayMenu(typeMenu(2));
    DocumentState state = documents::OpenDocument(db(), documents::kDayMenuKind, id);
    documents::SelectPriceMode(db(), state, state.PriceModeIndex);
    // A text that begins no entry yields no lines and leaves the selected mode as it was.
    EXPECT_FALSE(documents::TypePriceMode(db(), state, QStringLiteral("Вчера")).has_value());
    EXPECT_EQ(state.PriceModeIndex, 0);
    // The beginning matches without regard to case. Its last letter matters: "по плановой цене "
    // alone would fit both the product and the card entry.
    ASSERT_TRUE(documents::TypePriceMode(db(), state, QStringLiteral("по плановой цене т")).has_value());
    EXPECT_EQ(state.PriceModeIndex, 2);
    EXPECT_EQ(number(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {id}), 2);
    // A menu type that groups by meal shows the meal in column 3.
    EXPECT_EQ(state.ColumnCaptions[3], QStringLiteral("Прием пищи"));
    EXPECT_EQ(state.ColumnFields[3], QStringLiteral("ename"));
}

class Lines : public StockedFixture {
protected:
    // The line break inside the product's name is there to test how a cell shows it.
    Lines() : StockedFixture(QStringLiteral("Мука\r\nвысший сорт")) {}
};

TEST_F(Lines, WarehouseLinesShowTheirCells) {
    const long long receipt = s.receipt(day(1), true, QStringLiteral("7"));
    const long long fromReceipt = s.batch(product, kg, 4, receipt, store, day(20), 2.5);
    // Receipt 0 makes a batch that came in without a delivery document. The expense must name it
    // "Без № поставки", and the receipt's own lines must leave it out.
    const long long direct = s.batch(product, kg, 3, 0, store, day(21), 1.25);
    // NULL in these two columns gives the receipt's temperature and VAT cells nothing to format;
    // each is expected to show a single blank.
    db().execute(QStringLiteral("UPDATE storage SET temphr = NULL, sum_NDS = NULL WHERE id = ?1"), {fromReceipt});
    const long long eaters = eaterType(QStringLiteral("Я"));
    const long long expense = s.expenseDoc(day(2), false);
    db().execute(QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity, id_type_eating) VALUES "
                                "(?1, ?2, 1, ?4), (?1, ?3, 2, ?4), (?1, ?3, 0, ?4)"),
                 {expense, fromReceipt, direct, eaters});

    DocumentState exp = documents::OpenDocument(db(), documents::kExpenseKind, expense);
    const documents::LineModel expLines = documents::LoadLines(db(), exp);
    ASSERT_EQ(expLines.rows.size(), 2u);  // the line of quantity 0 is hidden
    QStringList deliveries;
    for (const documents::LineRow& r : expLines.rows) deliveries << r.cells[7];
    // Sorted so that the check does not depend on the order in which the two lines are loaded.
    deliveries.sort();
    EXPECT_EQ(deliveries, (QStringList{QStringLiteral("7"), QStringLiteral("Без № поставки")}));
    EXPECT_EQ(expLines.rows[0].cells[1], QStringLiteral("Мука высший сорт"));  // CR LF shown as a blank

    DocumentState rec = documents::OpenDocument(db(), documents::kReceiptKind, receipt);
    const documents::LineModel recLines = documents::LoadLines(db(), rec);
    ASSERT_EQ(recLines.rows.size(), 1u);
    const documents::LineRow& row = recLines.rows[0];
    EXPECT_EQ(row.cells[5], QStringLiteral(" "));   // temperature
    EXPECT_EQ(row.cells[8], QStringLiteral(" "));   // sum with VAT
    EXPECT_EQ(row.cells[6], QStringLiteral("20.03.2024"));
    // Quantity 4 at price 2.5 makes 10.
    EXPECT_EQ(row.cells[7], QStringLiteral("10"));
    // A missing amount becomes -1 and fails the comparison, instead of the test reading an empty
    // optional.
    EXPECT_EQ(row.amount.value_or(-1), 10.0);
    EXPECT_EQ(row.id, fromReceipt);
}

// Sets up a day menu with one line, a soup whose card cost is 12.5, priced by cards through mode
// 2. The line has no outputs or eaters yet; tests add them with output and eatersOf, because the
// editor shows a row per type of eaters only where both exist.
class DayMenuLines : public Lines {
protected:
    void SetUp() override {
        Lines::SetUp();
        menuType = typeMenu(1);
        meal = s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Супы')"), {});
        card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, number, cost) VALUES ('Суп', ?1, '3', 12.5)"),
                        {meal});
        young = eaterType(QStringLiteral("Я"));
        old = eaterType(QStringLiteral("С"));
        menu = dayMenu(menuType, 2);
        line = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, menu});
    }
    // Grams of one portion of the soup for a type of eaters. It belongs to the card, so it serves
    // every line of that dish.
    void output(long long eaters, int grams) {
        s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                 {card, eaters, grams});
    }
    // The number of eaters belongs to the menu line and not to the card, so another line of the
    // same dish needs its own; serveLine adds one.
    void eatersOf(long long eaters, int count) {
        s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                 {line, eaters, count});
    }
    // Another line of a dish at a meal (or category), with 5 eaters of the younger type.
    long long serveLine(long long dish, const QVariant& group) {
        const long long served =
            s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
                     {dish, menu, group});
        s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 5)"),
                 {served, young});
        return served;
    }
    // The editor's lines: the group each is listed under, in their order, and the last one's line.
    std::pair<QStringList, long long> groupsListed() {
        DocumentState state = documents::OpenDocument(db(), documents::kDayMenuKind, menu);
        const documents::LineModel lines = documents::SelectPriceMode(db(), state, state.PriceModeIndex);
        QStringList groups;
        for (const documents::LineRow& row : lines.rows) groups << row.cells[3];
        // An empty list gives id 0, which avoids calling back() on an empty vector.
        return {groups, lines.rows.empty() ? 0 : lines.rows.back().id};
    }
    long long menuType = 0, meal = 0, card = 0, young = 0, old = 0, menu = 0, line = 0;
};

TEST_F(DayMenuLines, CardPriceCostsAPortionAndTheLine) {
    // One decimal place is set here because the expected texts below depend on it.
    const shell::ScopedSettings rounding([](shell::StartupSettings& s) { s.RoundDigits = 1; });
    output(young, 150);
    eatersOf(young, 7);
    output(old, 200);      // an output without eaters
    DocumentState state = documents::OpenDocument(db(), documents::kDayMenuKind, menu);
    const documents::LineModel lines = documents::SelectPriceMode(db(), state, state.PriceModeIndex);
    ASSERT_EQ(lines.rows.size(), 1u);  // only the type of eaters with both a count and an output
    const documents::LineRow& row = lines.rows[0];
    EXPECT_EQ(row.cells[1], QStringLiteral("Я"));
    EXPECT_EQ(row.cells[3], QStringLiteral("Супы"));
    EXPECT_EQ(row.cells[4], QStringLiteral("Суп №3"));
    EXPECT_EQ(row.cells[5], QStringLiteral("150"));
    EXPECT_EQ(row.cells[6], QStringLiteral("18,8"));   // 12,5 × 150 / 100 = 18,75
    // The line is costed from the unrounded portion: 7 × 18.8 would give 131.6. Both 18.75 and
    // 131.25 are exact in binary, so they are true ties, and the even last digit wins.
    EXPECT_EQ(row.cells[7], QStringLiteral("131,2"));  // 7 × 18,75 = 131,25, halves to even
    EXPECT_EQ(row.id, line);
    // The menu stores the rounded sum, the same figure the total shows.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sum FROM day_menu WHERE id = ?1"), {menu}), 131.2);
    EXPECT_EQ(state.Summa, QStringLiteral("Итого: 131,2 тг."));
}

TEST_F(DayMenuLines, FailedCostingShowsOneMessageAndAnEmptyCost) {
    // A product with a planned price but a unit without its coefficient cannot be costed.
    const long long bad = s.unit(QStringLiteral("шт"), 0);
    const long long egg = s.product(QStringLiteral("Яйцо"), bad);
    db().execute(QStringLiteral("UPDATE products SET plpris = 5 WHERE id = ?1"), {egg});
    db().execute(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard) "
                                "VALUES (?1, ?2, 40, 40, 0, 0)"),
                 {card, egg});
    output(young, 150);
    output(old, 200);
    // Both types of eaters get a count and an output, so the failing dish appears in two rows. One
    // message for both shows that the failure is reported per dish and not per row.
    eatersOf(young, 7);
    eatersOf(old, 3);
    DocumentState state = documents::OpenDocument(db(), documents::kDayMenuKind, menu);
    const documents::LineModel lines = documents::SelectPriceMode(db(), state, 1);  // planned product prices
    ASSERT_EQ(lines.rows.size(), 2u);
    EXPECT_EQ(test::messages().shown.size(), 1u);
    for (const documents::LineRow& r : lines.rows) {
        EXPECT_EQ(r.cells[6], QString());
        EXPECT_EQ(r.cells[7], QString());
        // The amount is absent rather than 0, which keeps an unknown cost distinct from a free
        // dish.
        EXPECT_FALSE(r.amount.has_value());
    }
}

// A dish whose card names no category (as a package without one imports it) is listed, under a
// group of its own after the categories, though its line came first.
TEST_F(DayMenuLines, ADishWithoutACategoryIsListedLastUnderItsOwnGroup) {
    // -1 matches no row of type_meal, so a plain inner join on the category would drop the dish
    // from the list.
    db().execute(QStringLiteral("UPDATE card_recipes SET id_type_meal = -1 WHERE id = ?1"), {card});
    const long long porridge =
        s.insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, cost) VALUES ('Каша', ?1, 10)"),
                 {s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Каши')"), {})});
    output(young, 150);
    eatersOf(young, 7);
    s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 100)"), {porridge, young});
    serveLine(porridge, QVariant());
    // By name "Без категории" would sort before "Каши", so its place at the end has to come from a
    // rule of its own. The same holds for "Без приема пищи" and "Завтрак" in the next test.
    EXPECT_EQ(groupsListed(), std::make_pair(QStringList{QStringLiteral("Каши"), QStringLiteral("Без категории")}, line));
}

// A day menu grouped by meal lists a line whose meal is none, 0 or gone from the meals book under
// "Без приема пищи", after the meals, though it came first.
TEST_F(DayMenuLines, ALineOfNoKnownMealIsListedLastUnderItsOwnGroup) {
    // Status 2 makes the menu type group by meal, which turns column 3 from the dish's category
    // into the meal.
    db().execute(QStringLiteral("UPDATE type_menu SET status = 2 WHERE id = ?1"), {menuType});
    const long long breakfast = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Завтрак')"), {});
    const long long gone = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Полдник')"), {});
    // The id is kept after its row is deleted, to give the line a meal that no longer exists.
    db().execute(QStringLiteral("DELETE FROM eating WHERE id = ?1"), {gone});
    output(young, 150);
    eatersOf(young, 7);
    serveLine(card, breakfast);
    for (const QVariant& none : {QVariant(), QVariant(0), QVariant(gone)}) {
        SCOPED_TRACE(none.toString().toStdString());
        // The same line is rewritten for each kind of missing meal, while the breakfast line stays
        // as it is.
        db().execute(QStringLiteral("UPDATE day_menu_point SET id_eating = ?1 WHERE id = ?2"), {none, line});
        EXPECT_EQ(groupsListed(), std::make_pair(QStringList{QStringLiteral("Завтрак"), QStringLiteral("Без приема пищи")}, line));
    }
}

}  // namespace
