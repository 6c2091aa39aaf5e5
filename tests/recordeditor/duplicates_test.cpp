// Duplicate lines of documents, repeated card numbers and incomplete dishes.

#include "fixture.h"

#include "recordeditor/duplicates.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"

#include <QLineEdit>

using namespace recordeditor;

namespace {

class Duplicates : public test::EditorDb {
protected:
    // Reads a single number; an SQL NULL comes back as 0.
    long long count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }
};

// The number must be unique within one collection, whatever its letter case; the letter here is
// Cyrillic, so folding only ASCII letters would miss "12А". ownId leaves out the card being
// edited, which would otherwise clash with itself; 0 stands for a new card.
TEST_F(Duplicates, CardNumberIsComparedWithTheNumbersOfItsCollection) {
    const long long card = insert("card_recipes", {"cname", "number", "id_receptur"}, {"Каша", "12а", 1});
    insert("card_recipes", {"cname", "number", "id_receptur"}, {"Суп", "7", 2});
    struct Case {
        const char* name;
        long long collection;
        const char* number;
        long long ownId;
        bool taken;
    };
    const Case cases[] = {
        {"the same number in the collection", 1, "12а", 0, true},
        {"letter case aside", 1, "12А", 0, true},
        {"the card itself", 1, "12а", card, false},
        {"another collection's number", 1, "7", 0, false},
        {"a card's name is no number", 1, "Каша", 0, false},
        {"the number in another collection", 2, "12а", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cardNumberTaken(db(), c.collection, QString::fromUtf8(c.number), c.ownId), c.taken);
    }
}

// A null meal widens the check to the whole day: the dish stored at breakfast is then taken for
// that day. With a meal given, only a row of the same meal counts, so lunch stays free. As with
// card numbers, the edited row does not clash with itself.
TEST_F(Duplicates, PlanDishIsOncePerDayOrOncePerMealOfTheDay) {
    const long long day = 5, dish = 9, breakfast = 1, lunch = 2;
    const long long row = insert("plan_menu", {"id_day", "id_eating", "id_card_recipes"}, {day, breakfast, dish});
    struct Case {
        const char* name;
        long long dayId;
        QVariant meal;  // null: the menu is grouped by categories
        long long ownId;
        bool taken;
    };
    const Case cases[] = {
        {"by categories: once a day", day, QVariant(), 0, true},
        {"by meals: the same meal", day, breakfast, 0, true},
        {"by meals: another meal", day, lunch, 0, false},
        {"the row itself", day, breakfast, row, false},
        {"another day", day + 1, QVariant(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planDishTaken(db(), c.dayId, dish, c.meal, c.ownId), c.taken);
    }
}

TEST_F(Duplicates, DishIsCompleteWithOutputsForTheMenuTypeAndARecipe) {
    const long long menuType = insert("type_menu", {"tname"}, {"Основное"});
    const long long otherMenu = insert("type_menu", {"tname"}, {"Диета"});
    const long long ours = insert("type_eating", {"ename", "id_type_menu"}, {"Дети", menuType});
    const long long theirs = insert("type_eating", {"ename", "id_type_menu"}, {"Больные", otherMenu});
    const long long dish = insert("card_recipes", {"cname"}, {"Каша"});
    // An output reaches its menu type through the type of eaters: this one leads to the other
    // menu, so the dish still counts as having none for menuType.
    insert("output", {"id_card_recipe", "id_type_eating", "output1"}, {dish, theirs, 200});
    EXPECT_FALSE(dishHasOutputs(db(), dish, menuType));  // outputs of another menu type's eaters count for nothing
    insert("output", {"id_card_recipe", "id_type_eating", "output1"}, {dish, ours, 200});
    EXPECT_TRUE(dishHasOutputs(db(), dish, menuType));
    // Asked while the dish already has outputs, which shows that the two halves of a complete dish
    // are checked apart; a single recipe line then settles this one.
    EXPECT_FALSE(dishHasRecipe(db(), dish));
    insert("recipes", {"id_card_recipes", "brutto"}, {dish, 10});
    EXPECT_TRUE(dishHasRecipe(db(), dish));
}

// A receipt with one line: butter, kg, 12.5 a kg, in the first warehouse.
class ReceiptLine : public Duplicates {
protected:
    // The stored line that the saves below are compared with. The first warehouse is taken from
    // the rows already in the database, the second is added here so that a case can differ by the
    // warehouse alone.
    ReceiptLine() {
        kg_ = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
        butter_ = insert("products", {"pname", "id_ed_izmer"}, {"Масло", kg_});
        store_ = count("SELECT min(IDSS) FROM storages");
        otherStore_ = insert("storages", {"name"}, {"Кладовая"});
        receipt_ = insert("receipt", {"rdate"}, {QDate(2024, 3, 1)});
        line_ = insert("storage", {"id_receipt", "id_product", "id_ed_izmer", "cost", "quantity", "IDSS"},
                       {receipt_, butter_, kg_, 12.5, 2, store_});
    }
    // Saves a line of the receipt (a new one, or a copy of the stored one) with a price and a warehouse.
    bool save(const char* price, long long store, bool copy = false) {
        // A copy opens with the stored line's id and the copy flag, a new line with id 0. Both
        // carry the same receipt, since repeats are looked for within one receipt.
        frmSD1 editor(recordeditor::EditorRequest{
            .listCode = 24, .recordId = copy ? line_ : 0, .copy = copy, .NewRowDishId = butter_, .CurrentDocumentId = receipt_});
        editor.selectId(0, butter_);
        editor.selectId(1, kg_);
        editor.selectId(8, store);
        editor.text(2)->setText(QStringLiteral("1"));
        editor.text(3)->setText(QString::fromUtf8(price));
        editor.text(4)->setText(QStringLiteral("12,5"));
        // Cleared after the fields are filled, so the message a test reads comes from the save.
        test::messages().clear();
        return SaveRecord(editor);
    }
    long long kg_ = 0, butter_ = 0, store_ = 0, otherStore_ = 0, line_ = 0, receipt_ = 0;
};

// Prices are compared as numbers, so "12,5" and "12.5" both match the stored 12.5. A copy is
// refused although it was opened from the very line it matches: it would become a second row, so
// it gets no exemption as the line itself. The cases share one database, and the two that save
// come last; the line they add at 13 does not match the one at 12,5 in the other warehouse.
TEST_F(ReceiptLine, SameProductUnitPriceAndWarehouseIsRefused) {
    struct Case {
        const char* name;
        const char* price;
        bool otherStore, copy, saved;
    };
    const Case cases[] = {
        {"the same price with a comma", "12,5", false, false, false},
        {"the same price with a point", "12.5", false, false, false},
        {"a copy of the line", "12,5", false, true, false},
        {"another price", "13", false, false, true},
        {"another warehouse", "12,5", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, because saved lines stay in the table for the cases that
        // follow.
        const long long before = count("SELECT count(*) FROM storage");
        EXPECT_EQ(save(c.price, c.otherStore ? otherStore_ : store_, c.copy), c.saved) << test::messages().lastText().toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM storage"), before + (c.saved ? 1 : 0));
        if (!c.saved) {
            const QString shown = test::messages().lastText();
            // The closing quote after the name is left out of the expected text, so the test does
            // not fix what comes between the name and the price.
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Продукт \"Масло"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QStringLiteral(" в текущем приходе. Измените введенное значение."))) << shown.toStdString();
            // The message repeats the price as it was typed, with its own comma or point, even
            // though the comparison is by value.
            EXPECT_TRUE(shown.contains(QStringLiteral(" с ценой за единицу измерения ") + QString::fromUtf8(c.price) + " "))
                << shown.toStdString();
        }
    }
}

}  // namespace
