// A technological card just added: the outputs and recipes windows show its category, and the
// first of them activated afterwards selects its row.
#include "listwindow/addedcard.h"

#include "listwindow/detaillist.h"
#include "listwindow/filter.h"
#include "platform/settings/settings.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

using namespace listwindow;

class AddedCard : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        InstallDetailList();
        test::fillReferenceBooks(db());
        // Супы (1) holds Суп овощной; Каши (2) holds two porridges, the new one second by name.
        db().execute("INSERT INTO type_meal (id, tname) VALUES (2, 'Каши')");
        db().execute("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur, number) VALUES "
                     "(2, 'Каша гречневая', 2, 1, 1, '12'), (3, 'Каша манная', 2, 1, 1, '13')");
        db().execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (2, 1, 200), (3, 1, 200)");
        for (int kind : {shell::ListCodeOutputs, shell::ListCodeRecipes})
            settings::SaveSetting("User", RememberedFilterKey(kind), "1");  // Супы, after Каши
        test::messages().clear();
    }
    void TearDown() override { ListWindowFixture::TearDown(); }

    static QString current(const frmSprav* w) { return w->Спр->currentItem() ? w->Спр->currentItem()->text(kName) : QString(); }
    // The user stands on the other porridge, so that a selection of the new card shows.
    static void standOnOther(frmSprav* w) {
        for (int i = 0; i < w->Спр->topLevelItemCount(); ++i)
            if (w->Спр->topLevelItem(i)->text(kName) == "Каша гречневая") w->Спр->setCurrentItem(w->Спр->topLevelItem(i));
        ASSERT_EQ(current(w), "Каша гречневая");
    }

    static constexpr long long kCard = 3;
    static constexpr int kName = 3;  // Наименование, after the sort keys, Номер and Номер рецептуры
};

TEST_F(AddedCard, BothWindowsShowTheCategoryAndTheFirstActivatedSelectsTheCardOnce) {
    frmSprav* outputs = open(shell::ListCodeOutputs);
    frmSprav* recipes = open(shell::ListCodeRecipes);
    ASSERT_TRUE(outputs && recipes);
    ASSERT_EQ(outputs->Cm1->currentText(), "Супы");

    for (int kind : {shell::ListCodeOutputs, shell::ListCodeRecipes}) ShowAddedCardCategory(kind, kCard);
    for (frmSprav* w : {outputs, recipes}) {
        EXPECT_EQ(w->Cm1->currentText(), "Каши");
        EXPECT_EQ(w->Спр->topLevelItemCount(), 2);
        standOnOther(w);
    }
    // The category is remembered as the user's own choice would be.
    EXPECT_EQ(settings::GetSetting("User", RememberedFilterKey(shell::ListCodeOutputs)), "0");

    SelectAddedCardAtNextActivation(kCard);
    recipes->Form_Activate();
    EXPECT_EQ(current(recipes), "Каша манная");
    standOnOther(recipes);
    for (frmSprav* w : {recipes, outputs}) {
        w->Form_Activate();
        EXPECT_EQ(current(w), "Каша гречневая") << w->ListKind();
    }
}

TEST_F(AddedCard, OnlyTheOutputsAndRecipesFollowAndAnEditorsOkEndsIt) {
    frmSprav* dishes = open(shell::ListCodeDishes);
    const QString dishFilter = dishes->Cm1->currentText();
    frmSprav* outputs = open(shell::ListCodeOutputs);
    ShowAddedCardCategory(shell::ListCodeDishes, kCard);
    ShowAddedCardCategory(shell::ListCodeRecipes, kCard);  // not open: nothing
    EXPECT_EQ(dishes->Cm1->currentText(), dishFilter);
    EXPECT_EQ(outputs->Cm1->currentText(), "Супы");

    ShowAddedCardCategory(shell::ListCodeOutputs, kCard);
    standOnOther(outputs);
    SelectAddedCardAtNextActivation(kCard);
    ForgetAddedCard();
    outputs->Form_Activate();
    EXPECT_EQ(current(outputs), "Каша гречневая");
}

}  // namespace
