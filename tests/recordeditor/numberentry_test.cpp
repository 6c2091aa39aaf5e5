/*
 * Checks how typed numbers are read and what leaving a number field does to the fields that depend
 * on it. The first tests call the plain readers and the grid-cell arithmetic directly. The fixture
 * tests then drive Text1_LostFocus on an open editor, where its result says whether the field was
 * accepted and the recorded messages show what was asked or refused. In a grid cell, field 0 is
 * the amount per eater and field 1 the total, and a Yes to the question recalculates one from the
 * other.
 */
#include "events_fixture.h"

#include "calc/common.h"
#include "recordeditor/numberentry.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace recordeditor;

// The readers part ways on the comma and on trailing text. The leading reader stops at the first
// character that does not fit, so "2,5" gives 2; the second takes the comma as a decimal point and
// gives 2.5. The third wants the whole text to be a number, so "12abc" and an empty text give no
// value, where the others give 12 and 0.
TEST(NumberReaders, EachReaderReadsTheTypedTexts) {
    struct Case {
        const char* text;
        double leading;
        double commaPoint;
        std::optional<double> whole;
    };
    const Case cases[] = {
        {"2.5", 2.5, 2.5, 2.5},      {"2,5", 2, 2.5, 2.5},      {"abc", 0, 0, std::nullopt},
        {"", 0, 0, std::nullopt},    {"-3,5", -3, -3.5, -3.5},  {"12abc", 12, 12, std::nullopt},
        {"0,001", 0, 0.001, 0.001},  {" 100", 100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromUtf8(c.text);
        EXPECT_DOUBLE_EQ(leadingNumber(t), c.leading);
        EXPECT_DOUBLE_EQ(commaPointNumber(t), c.commaPoint);
        EXPECT_EQ(wholeTextNumber(t), c.whole);
    }
}

// Rules 1, 3 and 4 give 0, 2 and 3 decimals. Rule 0, a negative rule and a missing one fall back
// to 3, so a product without a rule can still be rounded.
TEST(GridCell, RoundingRulesGiveTheirDecimals) {
    EXPECT_EQ(calc::roundingDecimals(0), 3);
    EXPECT_EQ(calc::roundingDecimals(1), 0);
    EXPECT_EQ(calc::roundingDecimals(3), 2);
    EXPECT_EQ(calc::roundingDecimals(4), 3);
    EXPECT_EQ(calc::roundingDecimals(-2), 3);
    EXPECT_EQ(calc::roundingDecimals(QVariant()), 3);
}

TEST(GridCell, OneTypeConvertsWithTheLinesEaters) {
    // Eaters come from total times unit divided by amount: 3 * 1000 / 150 = 20.
    const CellLine line{150, 3, 1000, 3};  // 20 eaters
    EXPECT_EQ(lineEaters(line), 20);
    // A new amount gives the total, 200 * 20 / 1000 = 4; on the next line a new total gives the
    // amount, 4.5 * 1000 / 20 = 225.
    EXPECT_EQ(recalcOneType(line, 0, 200), 4.0);
    EXPECT_EQ(recalcOneType(line, 1, 4.5), 225.0);
    // An amount or a unit of 0 yields no value at all, so the caller can tell "cannot convert"
    // from a result of 0.
    EXPECT_FALSE(recalcOneType(CellLine{0, 0, 1000, 3}, 0, 200));  // no eaters to convert with
    EXPECT_FALSE(recalcOneType(CellLine{150, 3, 0, 3}, 1, 4));     // a unit without grams
}

TEST(GridCell, AllTypesSpreadByShares) {
    const std::vector<CellLine> lines = {{150, 3, 1000, 3}, {100, 1, 1000, 3}};  // 20 and 10 eaters
    // The total of 8 splits into 6 and 2. For 20 and 10 eaters that makes 6 * 1000 / 20 = 300 and
    // 2 * 1000 / 10 = 200, together 500.
    EXPECT_DOUBLE_EQ(recalcByShares(lines, {75, 25}, 1, 8), 500);
    EXPECT_DOUBLE_EQ(recalcByShares(lines, {60, 40}, 0, 100), 60.0 / 1000 * 20 + 40.0 / 1000 * 10);
    // A line without eaters (kol 0) adds nothing.
    const std::vector<CellLine> withEmpty = {{150, 3, 1000, 3}, {0, 0, 1000, 3}};
    // The full share falls on the first line: 6 * 1000 / 20 = 300. The empty line must not bring
    // in a division by its zero eaters.
    EXPECT_DOUBLE_EQ(recalcByShares(withEmpty, {100, 0}, 1, 6), 300);
}

TEST(GridCell, SharesOfTheLines) {
    // Shares are percentages of the total passed in, not of the sum of the lines, so they may
    // exceed 100: 120 of 30 is 400.
    EXPECT_EQ(cellShares({120, 60, 30}, 30), (std::vector<double>{400, 200, 100}));
    // One third and two thirds are rounded to five decimals.
    EXPECT_EQ(cellShares({1, 2}, 3), (std::vector<double>{33.33333, 66.66667}));
    // A total of 0 tells nothing of the proportions: the lines share equally.
    EXPECT_EQ(cellShares({0, 0, 0, 0}, 0), (std::vector<double>{25, 25, 25, 25}));
}

// Adds nothing to its base; it names the group of tests and serves as the base of GridCellEntry.
class NumberEntry : public test::EditorEvents {};

TEST_F(NumberEntry, DecimalFieldsTakeTheCommaAndRefuseText) {
    auto editor = open(24);
    QLineEdit* quantity = editor->text(2);
    quantity->setText(QStringLiteral("2.5"));
    EXPECT_TRUE(Text1_LostFocus(*editor, 2));
    EXPECT_EQ(quantity->text(), QStringLiteral("2,5"));
    EXPECT_TRUE(test::messages().shown.empty());

    // Field 4 starts at 7 so that the 0 found after the refusal proves it was reset.
    editor->text(4)->setText(QStringLiteral("7"));
    quantity->setText(QStringLiteral("abc"));
    EXPECT_FALSE(Text1_LostFocus(*editor, 2));
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
                             "дробной отделяется запятой!"));
    EXPECT_EQ(editor->text(4)->text(), QStringLiteral("0"));

    // A negative number draws a notice but is accepted, and the text stays as typed.
    test::messages().clear();
    quantity->setText(QStringLiteral("-3,5"));
    EXPECT_TRUE(Text1_LostFocus(*editor, 2));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Вы ввели отрицательное значение!"));
    EXPECT_EQ(test::messages().shown.back().icon, ui::Information);
    EXPECT_EQ(quantity->text(), QStringLiteral("-3,5"));

    // A required number left empty is refused; an optional one becomes 0 and marks the dialog.
    quantity->setText(QString());
    EXPECT_FALSE(Text1_LostFocus(*editor, 2));
    editor->text(6)->setText(QString());
    editor->EditorChanged = false;
    EXPECT_TRUE(Text1_LostFocus(*editor, 6));
    EXPECT_EQ(editor->text(6)->text(), QStringLiteral("0"));
}

TEST_F(NumberEntry, WholeNumberFieldsRefuseText) {
    const long long dish = insert("card_recipes", {"cname"}, {"Суп"});
    request.NewRowDishId = dish;
    auto editor = open(4);
    QLineEdit* output = editor->text(0);
    // Unlike a decimal field, this one is content with leading digits, so "12abc" passes. "0"
    // passes too, which shows that a typed zero is not mistaken for unreadable text.
    for (const char* ok : {"0", "250", "12abc"}) {
        output->setText(QString::fromUtf8(ok));
        EXPECT_TRUE(Text1_LostFocus(*editor, 0)) << ok;
    }
    EXPECT_TRUE(test::messages().shown.empty());
    output->setText(QStringLiteral("abc"));
    EXPECT_FALSE(Text1_LostFocus(*editor, 0));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Введите целое число. Здесь можно вводить только цифры!"));
    // setText leaves the cursor at the end, so position 0 means the refusal moved it back to the
    // start.
    EXPECT_EQ(output->cursorPosition(), 0);
}

// Field 5 is the product of fields 3 and 4, 20 * 0.5 = 10, and is refreshed on leaving either of
// them. An empty factor counts as 0.
TEST_F(NumberEntry, VitaminJournalMultipliesEatersByAmount) {
    auto editor = open(16);
    editor->text(3)->setText(QStringLiteral("20"));
    editor->text(4)->setText(QStringLiteral("0,5"));
    Text1_LostFocus(*editor, 4);
    EXPECT_EQ(editor->text(5)->text(), QStringLiteral("10"));
    editor->text(4)->setText(QString());
    Text1_LostFocus(*editor, 3);
    EXPECT_EQ(editor->text(5)->text(), QStringLiteral("0"));
}

TEST_F(NumberEntry, RefusedFieldsDoNotHandTheFocusBackAndForth) {
    // Shown and not merely opened, because focus can move only between widgets on a visible
    // window.
    auto editor = show(24);
    QLineEdit* quantity = editor->text(2);
    QLineEdit* price = editor->text(3);
    // Both texts are invalid on purpose. Sending the focus back to the quantity makes the price
    // lose it in turn, and checking the price then would start an endless exchange of refusals.
    quantity->setText(QStringLiteral("abc"));
    price->setText(QStringLiteral("xyz"));
    quantity->setFocus();
    test::messages().clear();
    price->setFocus();  // leaves the quantity: refused, the focus goes back; the price is not checked
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), quantity);
    // The refused text is selected, so that typing replaces it.
    EXPECT_EQ(quantity->selectedText(), QStringLiteral("abc"));
}

// The grid cell of one product in one dish of a working copy.
class GridCellEntry : public NumberEntry {
protected:
    // The product has to be stored and its id put into the request before line() is called,
    // because line() reads the id from there.
    void SetUp() override {
        const long long kg = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
        const long long potato = product("Картофель", {"id_ed_izmer", "rule_okr"}, {kg, 3});
        request.grid.dishId = 7;
        request.grid.productId = potato;
        request.grid.copyId = 1;
        // Two types of eaters: 20 and 10 eaters; another dish's line of the same product and meal.
        line(1, 999, 9, 8);
        // 3 * 1000 / 150 gives 20 eaters and 1 * 1000 / 100 gives 10. The line of dish 8 goes in
        // first, so a lookup that forgot the dish could pick up its 999.
        line(1, 150, 3, 7);
        line(2, 100, 1, 7);
    }
    // The meal is stored as 0, on which the test of the meal filter depends, and the last value
    // matches the copyId of the request.
    void line(long long type, double kol, double kolv, long long dish) {
        insert("menutr_point1", {"id_card", "id_eating", "id_type_eating", "id_product", "kol", "kolv", "idm1"},
               {dish, 0, type, request.grid.productId, kol, kolv, 1});
    }
};

TEST_F(GridCellEntry, OneTypeAsksAndRecalculatesTheOtherField) {
    request.grid.eaterTypeId = 1;
    auto editor = open(46);
    EXPECT_EQ(editor->text(0)->text(), QStringLiteral("150"));
    editor->text(0)->setText(QStringLiteral("200"));
    // The question depends on the cell having been changed, so this condition is secured first; an
    // unchanged cell asks nothing.
    ASSERT_TRUE(editor->EditorChanged);
    test::messages().answer(ui::Yes);
    Text1_LostFocus(*editor, 0);
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Пересчитать данные поля \"Общее кол-во")));
    // The 20 eaters of the stored line are used: 200 * 20 / 1000 = 4. The way back below gives 4.5
    // * 1000 / 20 = 225.
    EXPECT_EQ(editor->text(1)->text(), QStringLiteral("4"));

    editor->text(1)->setText(QStringLiteral("4,5"));
    test::messages().answer(ui::Yes);
    Text1_LostFocus(*editor, 1);
    EXPECT_EQ(editor->text(0)->text(), QStringLiteral("225"));

    // A new value of 0 asks nothing.
    test::messages().clear();
    editor->text(0)->setText(QStringLiteral("0"));
    Text1_LostFocus(*editor, 0);
    EXPECT_TRUE(test::messages().shown.empty());

    // Lines that cannot be read are not "no line of this product": the error reaches the guard.
    db().execute(QStringLiteral("ALTER TABLE menutr_point1 RENAME TO menutr_point1_gone"));
    // A value other than 0 is needed here, since 0 would end the handler before it reads the
    // lines.
    editor->text(0)->setText(QStringLiteral("300"));
    EXPECT_THROW(Text1_LostFocus(*editor, 0), dao::DaoError);
    EXPECT_TRUE(test::messages().shown.empty());
}

// Just passing through the fields of a freshly opened cell must not lead to a recalculation, even
// though both hold numbers.
TEST_F(GridCellEntry, UnchangedCellAsksNothing) {
    request.grid.eaterTypeId = 1;
    auto editor = open(46);
    Text1_LostFocus(*editor, 0);
    Text1_LostFocus(*editor, 1);
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(GridCellEntry, AllTypesSpreadTheNewTotalByTheSharesKeptOnActivation) {
    request.grid.eaterTypeId = 0;
    // show() activates the window, and that is when the shares are taken: 3 and 1 of the total 4
    // give 75 and 25. They are kept from before the edit, because the new total says nothing about
    // the proportions.
    auto editor = show(46);
    EXPECT_EQ(editor->text(1)->text(), QStringLiteral("4"));
    EXPECT_EQ(editor->LineKolvShares, (std::vector<double>{75, 25}));
    editor->text(1)->setText(QStringLiteral("8"));
    test::messages().answer(ui::Yes);
    Text1_LostFocus(*editor, 1);
    // 8 splits by the kept shares into 6 and 2, which makes 300 for 20 eaters and 200 for 10,
    // together 500.
    EXPECT_EQ(editor->text(0)->text(), QStringLiteral("500"));
}

TEST_F(GridCellEntry, TheMealFiltersTheLinesOnlyWhenTheMenuIsGroupedByMeals) {
    // The cell's lines carry no meal (stored as 0); the cell names meal 5.
    struct Case {
        const char* name;
        int menuStatus;
        const char* kolv;  // after field 0 became 200; empty: no line found, nothing recalculated
    };
    for (const Case& c : {Case{"by categories: the meal is ignored", 1, "4"}, Case{"by meals: the meal filters", 2, "3"}}) {
        SCOPED_TRACE(c.name);
        // The request is filled before open(), so each case gets an editor of its own with its own
        // grouping.
        request.grid.eaterTypeId = 1;
        request.grid.mealId = 5;
        request.grid.menuStatus = c.menuStatus;
        auto editor = open(46);
        editor->text(0)->setText(QStringLiteral("200"));
        // Set to 3 so that the outcome is readable: 4 means the line was found and 200 * 20 / 1000
        // was computed, while 3 means that the field was left alone.
        editor->text(1)->setText(QStringLiteral("3"));
        test::messages().clear();
        test::messages().answer(ui::Yes);
        Text1_LostFocus(*editor, 0);
        EXPECT_EQ(editor->text(1)->text(), QString::fromUtf8(c.kolv));
        // With grouping by meals, meal 5 does not match the stored 0, so the user is told that the
        // amount cannot be recalculated.
        if (c.menuStatus == 2) {
            EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Пересчитать количество невозможно")));
        }
    }
}
