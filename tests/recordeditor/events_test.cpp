/*
 * Changes the editor's controls from code and checks what each change sets off elsewhere:
 * captions, required fields, enabled states, refilled lists, dependent values and the change mark.
 * The fixtures insert the parent rows and fill the request before a test opens the dialog, since
 * the load reads both. Setting a control's value emits Qt signals whether or not the window is
 * visible, so the handlers have run by the next line. Only the focus test shows the window,
 * because focus needs an active one.
 */
#include "events_fixture.h"

#include "listwindow/services.h"
#include "recordeditor/events.h"
#include "shell/combo.h"
#include "listwindow/search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>

#include <vector>

using namespace recordeditor;

class Events : public test::EditorEvents {};

// A dish with two product lines of the same product and a nested dish, for the recipe line.
class RecipeLineEvents : public Events {
protected:
    void SetUp() override {
        // The dishes go in beside a product whose id one of them shares. A later test needs that
        // match to tell a dish id from a product id.
        dish = insert("card_recipes", {"cname"}, {"Суп"});
        nested = insert("card_recipes", {"cname"}, {"Бульон"});
        potato = product("Картофель");
        // Two lines of one product make the names in the main line list collide, so their
        // numbering can be checked.
        for (long long p : {potato, potato})
            insert("recipes", {"id_card_recipes", "id_product", "isComment", "isVariant", "isCard"}, {dish, p, 0, 0, 0});
        request.NewRowDishId = dish;
    }
    QStringList items(QComboBox* b) {
        QStringList t;
        for (int k = 0; k < b->count(); ++k) t << b->itemText(k);
        return t;
    }
    long long dish = 0, nested = 0, potato = 0;
};

TEST_F(RecipeLineEvents, SwitchingSetsTheRequiredFieldsAndEnablesTheRightOnes) {
    auto editor = open(4);
    // A reference and not a copy: the handlers rewrite the layout of the open dialog, and the
    // checks must see the new state.
    auto& l = editor->layout;
    ASSERT_EQ(editor->chosenId(1), dish);
    editor->selectId(3, potato);

    // Expected state once the tick is set: caption, then which fields are required, the number
    // type of field 4, and whether the main line list can be used.
    struct Step {
        int box;
        bool tick;
        const char* caption;
        int brutto, netto, bruttoNum, mainRequired;
        bool mainEnabled;
    };
    // Each step starts from the state left by the one before, so the order is part of the test.
    // The fourth step, for example, unticks the nested dish while the variant from the third is
    // still ticked, so the main line stays required until the last step removes it.
    const Step steps[] = {
        {7, true, "Комментарий", 0, 0, 0, 1, true},      // comment
        {2, true, "Вложенное блюдо", 0, 1, 0, 0, false},  // nested dish clears the comment
        {6, true, "Вложенное блюдо", 0, 1, 0, 1, true},   // a variant may be a nested dish
        {2, false, "Продукт", 1, 1, 2, 1, true},          // back to a product variant
        {6, false, "Продукт", 1, 1, 2, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.box);
        editor->check(s.box)->setChecked(s.tick);
        EXPECT_EQ(editor->labels[3]->text(), QString::fromUtf8(s.caption));
        // The label on screen and the caption in the layout are held separately, so both have to
        // follow the switch.
        EXPECT_EQ(l[3].caption, QString::fromUtf8(s.caption));
        EXPECT_EQ(l[4].required, s.brutto);
        EXPECT_EQ(l[5].required, s.netto);
        EXPECT_EQ(l[4].numType, s.bruttoNum);
        EXPECT_EQ(l[8].required, s.mainRequired);
        EXPECT_EQ(editor->combo(8)->isEnabled(), s.mainEnabled);
    }
    EXPECT_TRUE(editor->EditorChanged);
}

TEST_F(RecipeLineEvents, CommentKeepsTheProductNameAsTextAndClearsTheOtherBoxes) {
    auto editor = open(4);
    editor->selectId(3, potato);
    // The variant is ticked first so that the comment has something to clear.
    editor->check(6)->setChecked(true);
    editor->check(7)->setChecked(true);
    EXPECT_FALSE(editor->check(6)->isChecked());
    EXPECT_TRUE(editor->IsCommentLine);
    // The list is emptied but the product name stays as editable text, since a comment is free
    // text and refers to no product.
    EXPECT_EQ(editor->combo(3)->count(), 0);
    EXPECT_EQ(editor->combo(3)->currentText(), QStringLiteral("Картофель"));
    // The field is now bound to another column, so the text belongs to the comment and not to the
    // product id.
    EXPECT_EQ(editor->layout[3].name, QStringLiteral("Comment"));
    EXPECT_EQ(editor->labels[8]->text(), QStringLiteral("Комментарий к"));
    // The main line lists the plain lines of the dish, equal names numbered.
    EXPECT_EQ(items(editor->combo(8)), (QStringList{"Картофель [1]", "Картофель [2]"}));
}

TEST_F(RecipeLineEvents, ProductIsKeptOnlyWhenTheListHeldProducts) {
    auto editor = open(4);
    // Ticking the nested dish refills list 3 with dishes, so the id chosen next belongs to a dish
    // even though a product has the same number.
    editor->check(2)->setChecked(true);
    // The first dish has the id of the first product: a dish chosen is no product to keep.
    ASSERT_GE(editor->selectId(3, potato), 0);
    // Going back refills the list with products. Carrying the id over would silently choose a
    // product the user never picked, so the list must end with no entry and no text.
    editor->check(2)->setChecked(false);
    EXPECT_EQ(editor->combo(3)->currentIndex(), -1);
    EXPECT_EQ(editor->combo(3)->currentText(), QString());

    editor->selectId(3, potato);
    editor->check(6)->setChecked(true);  // a refill of the product list keeps the product
    EXPECT_EQ(editor->chosenId(3), potato);
}

// A day menu grouped by dish categories: two hot dishes and a salad.
class DayMenuByCategory : public Events {
protected:
    void SetUp() override {
        // Has to be set before opening, as it makes the first field a list of categories that
        // governs the list of dishes.
        request.DayMenuTypeStatus = 1;
        hot = insert("type_meal", {"tname"}, {"Горячие"});
        salads = insert("type_meal", {"tname"}, {"Салаты"});
        borsch = insert("card_recipes", {"cname", "id_type_meal"}, {"Борщ", hot});
        shchi = insert("card_recipes", {"cname", "id_type_meal"}, {"Щи", hot});
        vinegret = insert("card_recipes", {"cname", "id_type_meal"}, {"Винегрет", salads});
    }
    static std::vector<long long> ids(QComboBox* b) {
        std::vector<long long> v;
        for (int k = 0; k < b->count(); ++k) v.push_back(shell::comboItemData(b, k));
        return v;
    }
    long long hot = 0, salads = 0, borsch = 0, shchi = 0, vinegret = 0;
};

TEST_F(DayMenuByCategory, EveryCategoryChosenInANewLineFillsItsDishesTheFirstToo) {
    auto editor = open(11);
    QComboBox* category = editor->combo(0);
    ASSERT_EQ(category->currentIndex(), -1);
    ASSERT_EQ(shell::comboItemData(category, 0), hot);
    // Without a category no dishes are offered, so a line cannot take a dish before its category.
    ASSERT_EQ(editor->combo(1)->count(), 0);

    category->setCurrentIndex(0);  // the first entry: a new line's empty value must not pass for it
    EXPECT_EQ(ids(editor->combo(1)), (std::vector<long long>{borsch, shchi}));
    EXPECT_TRUE(editor->EditorChanged);
    category->setCurrentIndex(1);
    EXPECT_EQ(ids(editor->combo(1)), std::vector<long long>{vinegret});
    // Returning to a category seen before has to refill the list as well, otherwise the salad
    // would remain under the hot dishes.
    category->setCurrentIndex(0);
    EXPECT_EQ(ids(editor->combo(1)), (std::vector<long long>{borsch, shchi}));
}

TEST_F(Events, PrintChoicesActAsOneChoice) {
    auto editor = open(39);
    // Boxes 1 to 3 form one group and 5 and 6 another, while 8 and 9 are independent and may both
    // be ticked.
    editor->check(1)->setChecked(true);
    EXPECT_FALSE(editor->check(2)->isChecked());
    EXPECT_FALSE(editor->check(3)->isChecked());
    // Unlike radio buttons, the chosen box can be unticked again, and no other box steps in for
    // it.
    editor->check(1)->setChecked(false);
    for (int k : {1, 2, 3}) EXPECT_FALSE(editor->check(k)->isChecked());
    editor->check(6)->setChecked(true);
    EXPECT_FALSE(editor->check(5)->isChecked());
    editor->check(5)->setChecked(true);
    EXPECT_FALSE(editor->check(6)->isChecked());
    editor->check(8)->setChecked(true);
    editor->check(9)->setChecked(true);
    EXPECT_TRUE(editor->check(8)->isChecked());
}

TEST_F(Events, CheckBoxMarksOnceAndKeepsTheMark) {
    const long long id = insert("vitamin", {"vname", "shname"}, {"Витамин Д", "D"});
    auto editor = open(13, id);
    const int box = FieldIndexByCaption(editor->layout, "Участвует в расчетах");
    ASSERT_TRUE(editor->check(box));
    // Two toggles bring the box back to its stored value. The mark stays all the same, since the
    // editor notes that something was touched and does not compare with the loaded row.
    editor->check(box)->toggle();
    editor->check(box)->toggle();
    EXPECT_TRUE(editor->EditorChanged);
    EXPECT_EQ(editor->windowTitle().count(QLatin1Char('*')), 1);
}

TEST_F(Events, SearchDialogChangesRestartTheSearch) {
    // This state lives outside the dialog and is held by reference, so the test sees what the
    // dialog's handlers write into it.
    listwindow::SearchCycle& cycle = listwindow::searchCycle();
    // Values unlike those expected after a restart, so that each reset below is visible.
    cycle.ListSelIndex = 7;
    cycle.ListSyncFlag = true;
    cycle.ListSelChanged = 3;
    cycle.ListSyncFlag3 = 2;
    auto editor = open(40);
    EXPECT_FALSE(cycle.ListSyncFlag2);  // the load begins no cycle
    // Any change to the search options restarts the cycle: ListSelId takes the 7 from
    // ListSelIndex, the counters and flags are reset, and ListSyncFlag2 reports the new start.
    editor->check(4)->setChecked(false);
    EXPECT_EQ(cycle.ListSelId, 7);
    EXPECT_FALSE(cycle.ListSyncFlag);
    EXPECT_EQ(cycle.ListSelChanged, 0);
    EXPECT_EQ(cycle.ListSyncFlag3, -1);
    EXPECT_TRUE(cycle.ListSyncFlag2);
    // Typing the text to find marks nothing and completes nothing.
    editor->combo(0)->setEditText(QStringLiteral("мол"));
    EXPECT_EQ(editor->combo(0)->currentText(), QStringLiteral("мол"));
}

TEST_F(Events, ChoosingAProductFillsPriceAndUnit) {
    const long long kg = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
    const long long priced = product("Масло", {"plpris", "id_ed_izmer"}, {120.5, kg});
    const long long unpriced = product("Соль", {"id_ed_izmer"}, {kg});
    auto editor = open(24);
    // A price entered beforehand shows that choosing a product overwrites the field and does not
    // merely fill an empty one.
    editor->text(3)->setText(QStringLiteral("99"));
    editor->selectId(0, priced);
    EXPECT_EQ(editor->text(3)->text(), QStringLiteral("120,5"));
    EXPECT_EQ(editor->chosenId(1), kg);
    // This product has no price, and 0 has to replace the 120,5 of the previous one. Leaving the
    // field alone would give the line a price from another product.
    editor->selectId(0, unpriced);
    EXPECT_EQ(editor->text(3)->text(), QStringLiteral("0"));
    EXPECT_TRUE(editor->EditorChanged);
}

TEST_F(Events, EquipmentFillsItsBrand) {
    const long long room = insert("ROOM", {"Name"}, {"Кухня"});
    const long long stove = insert("OBORUDOV", {"Naim", "Marka"}, {"Плита", "ПЭ-4"});
    (void)room;
    auto editor = open(65);
    // Choosing the equipment copies its stored brand into field 2, so the user need not type it.
    editor->selectId(1, stove);
    EXPECT_EQ(editor->text(2)->text(), QStringLiteral("ПЭ-4"));
}

TEST_F(Events, SellByDateOfANewBatchFollowsItsChange) {
    request.StockBatchMode = true;
    auto editor = open(19);
    editor->dateField(7)->setDate(QDate(2030, 1, 1));
    // The edit counts as a change even though the handler then replaces the date that was entered.
    EXPECT_TRUE(editor->EditorChanged);
    // No product chosen: the sell-by date goes back to the delivery date, without a question.
    EXPECT_EQ(editor->dateField(7)->date(), editor->dateField(9)->date());
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(Events, ActivationPutsTheFocusWhereInputStarts) {
    const long long dish = insert("card_recipes", {"cname"}, {"Суп"});
    const long long p = product("Лук");
    request.NewRowDishId = dish;
    auto fresh = show(4);
    // A new line still needs its product, so input starts in that list.
    EXPECT_EQ(QApplication::focusWidget(), fresh->combo(3));
    // Hidden before the next window is shown, so the two do not compete for the focus.
    fresh->hide();
    const long long line = insert("recipes", {"id_card_recipes", "id_product", "isComment", "isVariant", "isCard"},
                                  {dish, p, 0, 0, 0});
    auto stored = show(4, line);
    // A stored product line already has its product, so the focus goes on to the gross amount in
    // field 4.
    EXPECT_EQ(QApplication::focusWidget(), stored->text(4));
    stored->hide();
    // With isCard at -1 the id_product column holds the id of a dish. Such a line requires no
    // gross amount, so the focus skips field 4 and lands on the net amount in field 5.
    const long long card = insert("recipes", {"id_card_recipes", "id_product", "isComment", "isVariant", "isCard"},
                                  {dish, dish, 0, 0, -1});
    auto nestedLine = show(4, card);
    EXPECT_EQ(QApplication::focusWidget(), nestedLine->text(5));
}
