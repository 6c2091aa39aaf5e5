// Going from a line of a dish's composition, a recipe or a planned day to its dish or product.
#include "listwindow/recipefind.h"

#include "listwindow/detaillist.h"
#include "platform/settings/settings.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

namespace {

using namespace listwindow;

// Gives the tests a small chain of dishes: dish 1 holds dish 2, which holds dish 3, with 1 and 3
// in one category and 2 in another. A test selects a detail row, has it classed by
// SetRecipeRowButtons and then calls GoToRecipeItem, in that order, because the jump goes by the
// class stored in the window.
class RecipeFind : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        InstallDetailList();
        test::fillReferenceBooks(db());
        // Суп овощной (1, Супы): Морковь, a comment, Каша манная (2, Каши) which holds Соус (3).
        exec("INSERT INTO type_meal (id, tname) VALUES (2, 'Каши')");
        exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur, number, numRec) VALUES "
             "(2, 'Каша манная', 2, 1, 1, '12', '3'), (3, 'Соус белый', 1, 1, 1, '40', NULL)");
        exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant, comment) VALUES "
             "(2, 1, 0, NULL, NULL, -1, 0, 0, 'Подавать горячим'), (3, 1, 2, 40, 40, 0, -1, 0, NULL), "
             "(4, 2, 3, 10, 10, 0, -1, 0, NULL)");
        exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (2, 2, 1, 200)");
        test::messages().clear();
    }
    void TearDown() override { ListWindowFixture::TearDown(); }
    void exec(const char* sql) { db().execute(QString::fromUtf8(sql)); }

    // The dish list on Суп овощной.
    frmSprav* dishList() {
        return soupIn(open(shell::ListCodeDishes));
    }
    static frmSprav* soupIn(frmSprav* w) {
        // The category is chosen first, because dish 1 is then looked up among the rows that the
        // list shows for it.
        w->Cm1->setCurrentIndex(w->Cm1->findText("Супы"));
        selectMaster(w, 1);
        return w;
    }
    static void selectMaster(frmSprav* w, long long id) {
        // The last column holds the key, which is compared as text. When no row has the id, the
        // selection stays as it was and nothing is reported here.
        for (int i = 0; i < w->Спр->topLevelItemCount(); ++i)
            if (w->Спр->topLevelItem(i)->text(w->Спр->columnCount() - 1) == QString::number(id))
                w->Спр->setCurrentItem(w->Спр->topLevelItem(i));
    }
    // Selects the first detail row of a kind and classifies it as a click would.
    static QTreeWidgetItem* selectDetail(frmSprav* w, DetailRowKind kind) {
        for (int i = 0; i < w->Спр2->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = w->Спр2->topLevelItem(i);
            if (DetailKindOf(row) != kind) continue;
            w->Спр2->setCurrentItem(row);
            SetRecipeRowButtons(*w);
            return row;
        }
        // This marks the test as failed but does not stop it; the window keeps its former
        // selection and class.
        ADD_FAILURE() << "no row of kind " << int(kind);
        return nullptr;
    }
    static long long selectedKey(const frmSprav* w) {
        const QTreeWidgetItem* row = w->Спр->currentItem();
        return row ? row->text(w->Спр->columnCount() - 1).toLongLong() : 0;
    }
    frmSprav* active() { return dynamic_cast<frmSprav*>(main->activeChild()); }
};

TEST_F(RecipeFind, LinesAreClassedByTheirKind) {
    frmSprav* w = dishList();
    struct Case {
        DetailRowKind kind;
        int expected;
    };
    for (const Case& c : {Case{DetailRowKind::Product, RecipeRowProduct}, Case{DetailRowKind::Card, RecipeRowDish},
                          Case{DetailRowKind::NestedCard, RecipeRowDish}, Case{DetailRowKind::Comment, RecipeRowNothing},
                          Case{DetailRowKind::Output, RecipeRowNothing}, Case{DetailRowKind::GroupHeader, RecipeRowNothing}}) {
        SCOPED_TRACE(int(c.kind));
        selectDetail(w, c.kind);
        EXPECT_EQ(w->RecipeRowKind, c.expected);
        QAction* find = w->toolButton("keyFind");
        // Comments, outputs and group headers lead to no dish or product, so for them the button
        // is off and the menu entry hidden, and no tooltip is expected.
        EXPECT_EQ(find->isEnabled(), c.expected != RecipeRowNothing);
        if (c.expected == RecipeRowProduct) { EXPECT_EQ(find->toolTip(), "Найти продукт"); }
        if (c.expected == RecipeRowDish) { EXPECT_EQ(find->toolTip(), "Найти блюдо"); }
        EXPECT_EQ(main->menuItem("mnuDS0")->isVisible(), c.expected != RecipeRowNothing);
    }
}

TEST_F(RecipeFind, ANestedDishIsFoundInItsCategoryOfTheSameWindow) {
    frmSprav* w = dishList();
    selectDetail(w, DetailRowKind::Card);  // Каша, in category Каши
    GoToRecipeItem(*w);
    EXPECT_EQ(w->Cm1->currentText(), "Каши");
    EXPECT_EQ(selectedKey(w), 2);
    // The first jump left the window on dish 2, so the soup has to be selected again. The next
    // target is in the soup's own category, so this time the row must change while the category
    // stays.
    soupIn(w);
    selectDetail(w, DetailRowKind::NestedCard);  // Соус inside Каша, in category Супы
    GoToRecipeItem(*w);
    EXPECT_EQ(w->Cm1->currentText(), "Супы");
    EXPECT_EQ(selectedKey(w), 3);
    EXPECT_EQ(DetailKindOf(w->Спр2->topLevelItem(0)), DetailRowKind::Output);  // Соус has no lines
}

TEST_F(RecipeFind, AProductLineOpensTheProductsOnItsGroup) {
    frmSprav* w = dishList();
    selectDetail(w, DetailRowKind::Product);
    GoToRecipeItem(*w);
    frmSprav* products = active();
    ASSERT_NE(products, w);
    EXPECT_EQ(products->ListKind(), shell::ListCodeProducts);
    EXPECT_EQ(selectedKey(products), 1);
    EXPECT_FALSE(products->jump());  // the jump ends with the bringing up
}

// The second window is classed last, as a comment. If the class were shared between windows, it
// would be RecipeRowNothing by the time the first window makes its jump.
TEST_F(RecipeFind, EachWindowKeepsTheClassOfItsOwnLine) {
    frmSprav* dishes = dishList();
    selectDetail(dishes, DetailRowKind::Product);
    frmSprav* recipes = soupIn(open(shell::ListCodeRecipes));
    ASSERT_NE(recipes, dishes);
    selectDetail(recipes, DetailRowKind::Comment);
    EXPECT_EQ(recipes->RecipeRowKind, RecipeRowNothing);
    GoToRecipeItem(*dishes);  // the comment of the other window does not stop it
    EXPECT_EQ(active()->ListKind(), shell::ListCodeProducts);
}

TEST_F(RecipeFind, APlanMenuLineOpensTheDishListOnItsDishInBothViews) {
    exec("INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes, id_type_meal) VALUES (2, 1, 1, 2, 2)");
    // The plan-menu's menu type stands second in its filter; the dish list's Каши first in its.
    exec("INSERT INTO type_menu (id, tname, status, sezon) VALUES (2, 'Летнее', 1, 1)");
    // Filter choices are stored as positions from 0, so 1 is the second menu type. The dish list
    // must end on 0 for Каши, and the two different numbers would show one window's choice
    // reaching the other.
    settings::SaveSetting("User", "DG6", "1");
    for (int galka : {-1, 0}) {
        SCOPED_TRACE(galka);
        db().execute("UPDATE INF SET galka = ?1", {galka});
        frmSprav* plan = open(shell::ListCodePlanMenu);
        ASSERT_NE(plan, nullptr);
        // The first round leaves its windows open, so the list is refreshed here to show the view
        // that this round has set in INF.
        plan->ref();
        ASSERT_GT(plan->Спр->topLevelItemCount(), 0);
        plan->Спр->setCurrentItem(plan->Спр->topLevelItem(0));
        plan->refillDetail();
        QTreeWidgetItem* kasha = nullptr;
        for (int i = 0; i < plan->Спр2->topLevelItemCount(); ++i)
            if (plan->Спр2->topLevelItem(i)->text(2).startsWith("Каша")) kasha = plan->Спр2->topLevelItem(i);
        ASSERT_NE(kasha, nullptr);
        plan->Спр2->setCurrentItem(kasha);
        SetRecipeRowButtons(*plan);
        EXPECT_EQ(plan->RecipeRowKind, RecipeRowDish);
        GoToRecipeItem(*plan);
        frmSprav* dishes = active();
        ASSERT_EQ(dishes->ListKind(), shell::ListCodeDishes);
        EXPECT_EQ(dishes->Cm1->currentText(), "Каши");
        EXPECT_EQ(selectedKey(dishes), 2);
        EXPECT_FALSE(dishes->jump());
            EXPECT_TRUE(plan->Cm1->currentText().startsWith("Основное"));
        EXPECT_EQ(settings::GetSetting("User", "DG2", "none"), "0");  // the dish list's own choice
        // Moves the dish list away from Каши and dish 2, so that the second round cannot pass on
        // the selection left by the first.
        soupIn(dishes);
    }
}

}  // namespace
