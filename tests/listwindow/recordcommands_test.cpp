#include "listwindow/recordcommands.h"

#include "listwindow/addrecord.h"
#include "listwindow/detaillist.h"
#include "listwindow/filter.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "platform/settings/settings.h"
#include "shell/documenteditor.h"
#include "shell/unavailable.h"
#include "shell/shellfixture.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

using namespace listwindow;

// Records which record command the window gave, on which list.
struct RecordingCommands : ListCommands {
    QStringList calls;
    void AddRecord(frmSprav&) override { calls << "add"; }
    void EditRecord(frmSprav& w, QTreeWidget* list) override { calls << (list == w.Спр ? "edit master" : "edit detail"); }
};

class RecordCommandsTest : public ListWindowFixture {
protected:
    void SetUp() override {
        shell::OpenModal = false;
        shell::RefreshOnActivate = false;
        openMainWindow();
        InstallDetailList();
        SetRecordEditorOpener([this](int code, long long id, bool copy, QWidget*) {
            opened << QStringLiteral("%1:%2:%3").arg(code).arg(id).arg(copy);
            return false;
        });
        SetEditorHandOverSink([this](const EditorHandOver& v) { handedOver.push_back(v); });
        test::messages().clear();
    }
    void TearDown() override {
        SetRecordEditorOpener({});
        SetEditorHandOverSink({});
        SetListCommands(nullptr);
        ListWindowFixture::TearDown();
    }
    dao::Database& db() { return fresh.db(); }
    void exec(const char* sql) { db().execute(QString::fromUtf8(sql)); }
    void select(QTreeWidget* list, int row) { list->setCurrentItem(list->topLevelItem(row)); }

    QStringList opened;
    std::vector<EditorHandOver> handedOver;
};

TEST_F(RecordCommandsTest, TheFirstEmptyPrerequisiteIsNamedAndOffered) {
    exec("DELETE FROM type_meal");
    exec("DELETE FROM type_culinary");
    frmSprav* w = open(shell::ListCodeTechCards);
    test::messages().clear();
    shell::CurrentListCode = shell::ListCodeTechCards;
    test::messages().answer(ui::No);
    EXPECT_FALSE(ПроверкаСвязей(*w));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(),
              "Сначала необходимо заполнить данные в справочнике \"Категории блюд\". Открыть справочник?");
    EXPECT_EQ(test::messages().shown.back().buttons, ui::YesNo);
    EXPECT_EQ(test::messages().shown.back().icon, ui::Question);
    EXPECT_EQ(shell::CurrentListCode, shell::ListCodeTechCards);

    // Yes opens the reference book's list, not the editor.
    test::messages().clear();
    test::messages().answer(ui::Yes);
    Commands().AddRecord(*w);
    EXPECT_TRUE(opened.isEmpty());
    auto* categories = dynamic_cast<frmSprav*>(main->activeChild());
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->ListKind(), shell::ListCodeTypeMeal);
    // A code without prerequisites passes without a word.
    test::messages().clear();
    EXPECT_TRUE(ПроверкаСвязей(*categories));
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(PrerequisiteCodes(shell::ListCodeDayMenu), nullptr);
}

TEST_F(RecordCommandsTest, EditingIsCheckedTooAndAFilledBookOpensTheEditor) {
    test::fillReferenceBooks(db());
    frmSprav* w = open(shell::ListCodeProducts);
    exec("DELETE FROM ed_izmer");
    test::messages().clear();
    Commands().EditRecord(*w, w->Спр);
    EXPECT_EQ(test::messages().lastText(),
              "Сначала необходимо заполнить данные в справочнике \"Единицы измерения\". Открыть справочник?");
    EXPECT_TRUE(opened.isEmpty());

    frmSprav* replacements = open(shell::ListCodeReplace);
    exec("INSERT INTO \"replace\" (id, id_product, id_product_replace, pr_weight, repl_weight) VALUES (4, 1, 1, 1, 1)");
    replacements->ref();
    select(replacements->Спр2, 0);
    test::messages().clear();
    Спр2_DblClick(*replacements);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(opened, (QStringList{"15:4:0"}));
}

TEST_F(RecordCommandsTest, TheDetailDoubleClickEditsAddsOrObeysThePlanMenuLock) {
    test::fillReferenceBooks(db());
    auto* recording = new RecordingCommands;
    SetListCommands(std::unique_ptr<ListCommands>(recording));
    exec("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES (2, 'Яблоки', 1, 1)");
    exec("INSERT INTO \"replace\" (id, id_product, id_product_replace, pr_weight, repl_weight) VALUES (4, 1, 2, 1, 1)");
    frmSprav* w = open(shell::ListCodeReplace);
    select(w->Спр, 0);  // Морковь, with a substitute
    Спр2_DblClick(*w);
    select(w->Спр, 1);  // Яблоки, without
    Спр2_DblClick(*w);
    w->Спр->clear();
    Спр2_DblClick(*w);
    EXPECT_EQ(recording->calls, (QStringList{"edit detail", "add"}));

    recording->calls.clear();
    frmSprav* norms = open(shell::ListCodeNorms);
    Спр2_DblClick(*norms);  // no norms: add
    exec("INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES (5, 1, 40, 1, 'Овощи')");
    norms->ref();
    Спр2_DblClick(*norms);  // the norm of the master list, not the meal row
    EXPECT_EQ(recording->calls, (QStringList{"add", "edit master"}));

    recording->calls.clear();
    frmSprav* plan = open(shell::ListCodePlanMenu);
    settings::SaveSetting("User", "zapretPlM", "1");
    test::messages().clear();
    Спр2_DblClick(*plan);
    EXPECT_EQ(test::messages().lastText(), kPlanMenuLockedText);
    EXPECT_TRUE(recording->calls.isEmpty());
    settings::SaveSetting("User", "zapretPlM", "0");
    Спр2_DblClick(*plan);
    EXPECT_EQ(recording->calls, (QStringList{"edit detail"}));
}

TEST_F(RecordCommandsTest, OutputsForACategoryHandOverTheTypeOfEatersOfTheSelectedOutputRow) {
    test::fillReferenceBooks(db());
    // Two menu types each with a type of eaters "Я": the selected row's own type is handed over.
    exec("INSERT INTO type_menu (id, tname, status) VALUES (2, 'Летнее', 1)");
    exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (2, 'Ясли летом', 'Я', -1, 2)");
    exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (2, 1, 2, 180)");
    frmSprav* w = open(shell::ListCodeOutputs);
    select(w->Спр, 0);
    ASSERT_EQ(w->Спр2->topLevelItemCount(), 4);  // Летнее, Я; Основное, Я
    select(w->Спр2, 0);  // a heading: the row below it
    EXPECT_EQ(SelectedOutputEaterType(*w), 2);
    select(w->Спр2, 3);
    handedOver.clear();
    opened.clear();
    Commands().Выходы(*w);
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0].OutputEaterTypeId, 1);
    EXPECT_EQ(handedOver[0].OutputCategoryId, 1);
    EXPECT_EQ(opened, (QStringList{"51:0:0"}));
    EXPECT_EQ(shell::CurrentListCode, 51);
    // No row selected: the earlier type stays.
    w->Спр2->setCurrentItem(nullptr);
    EXPECT_EQ(SelectedOutputEaterType(*w), std::nullopt);
    // A type off allowance is not handed over.
    exec("UPDATE type_eating SET status = 0 WHERE id = 1");
    select(w->Спр2, 3);
    EXPECT_EQ(SelectedOutputEaterType(*w), std::nullopt);
}

TEST_F(RecordCommandsTest, ARecipeLineIsHandedTheDishOfTheDetailList) {
    test::fillReferenceBooks(db());
    frmSprav* w = open(shell::ListCodeRecipes);
    select(w->Спр, 0);
    handedOver.clear();
    Commands().AddRecord(*w);
    ASSERT_FALSE(handedOver.empty());
    EXPECT_EQ(handedOver.back().CurrentDocumentId, 1);
    EXPECT_EQ(shell::NewRowDishId, 1);
    EXPECT_EQ(opened, (QStringList{"4:0:0"}));
}

TEST_F(RecordCommandsTest, AddChecksWhatMustBeChosenFirst) {
    test::fillReferenceBooks(db());
    // Products with no group chosen: nothing at all.
    frmSprav* products = open(shell::ListCodeProducts);
    products->Cm1->setCurrentIndex(-1);
    test::messages().clear();
    Commands().AddRecord(*products);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_TRUE(opened.isEmpty());

    // Recipes with dishes but none chosen.
    frmSprav* recipes = open(shell::ListCodeRecipes);
    recipes->Спр->setCurrentItem(nullptr);
    test::messages().clear();
    Commands().AddRecord(*recipes);
    EXPECT_EQ(test::messages().lastText(), "Сначала выберите блюдо, для которого необходимо ввести рецептуру.");
    EXPECT_TRUE(opened.isEmpty());

    // A plan-menu day chosen: the editor opens for it, with the menu type preset.
    frmSprav* plan = open(shell::ListCodePlanMenu);
    plan->Спр->setCurrentItem(plan->Спр->topLevelItem(0));
    handedOver.clear();
    Commands().AddRecord(*plan);
    EXPECT_EQ(shell::NewRowDishId, 1);
    ASSERT_FALSE(handedOver.empty());
    EXPECT_EQ(handedOver.back().NewRowOwnerId, 1);
    EXPECT_EQ(opened, (QStringList{"6:0:0"}));
    EXPECT_EQ(shell::CurrentRecordId, 0);

    // A code without rules opens the editor on a new row.
    opened.clear();
    shell::CurrentRecordId = 9;
    Commands().AddRecord(*open(shell::ListCodeEdIzmer));
    EXPECT_EQ(opened, (QStringList{"30:0:0"}));
    EXPECT_EQ(shell::CurrentRecordId, 0);
}

TEST_F(RecordCommandsTest, AddOffersTheListToFillFirst) {
    exec("DELETE FROM product_group");
    frmSprav* vitamins = open(shell::ListCodeVitaminQuantity);
    test::messages().clear();
    test::messages().answer(ui::No);
    shell::CurrentListCode = shell::ListCodeVitaminQuantity;
    Commands().AddRecord(*vitamins);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith("Списки групп продуктов и продуктов пусты."));
    EXPECT_EQ(test::messages().shown.back().icon, ui::Exclamation);
    EXPECT_EQ(test::messages().shown.back().defaultButton, ui::DefaultButton2);
    EXPECT_EQ(shell::CurrentListCode, shell::ListCodeVitaminQuantity);
    EXPECT_EQ(settings::GetSetting("User", RememberedFilterKey(10), "unset"), "unset");
    test::messages().answer(ui::Yes);
    Commands().AddRecord(*vitamins);
    auto* groups = dynamic_cast<frmSprav*>(main->activeChild());
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->ListKind(), shell::ListCodeProductGroup);
    EXPECT_EQ(settings::GetSetting("User", RememberedFilterKey(10), "unset"), "-1");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RecordCommandsTest, AddOfPlanDaysMenuTypesAndDishes) {
    test::fillReferenceBooks(db());
    // A menu type without days: its days are asked for and the list reloaded, with no editor.
    std::vector<long long> asked;
    Services().CreatePlanDays = [&asked](long long menuType) {
        asked.push_back(menuType);
        PlanMenuLocked = true;
    };
    frmSprav* days = open(shell::ListCodeDays);
    asked.clear();
    Commands().AddRecord(*days);
    EXPECT_EQ(asked, (std::vector<long long>{1}));
    EXPECT_TRUE(opened.isEmpty());
    Services().CreatePlanDays = [](long long) { PlanMenuLocked = false; };
    Commands().AddRecord(*days);
    EXPECT_EQ(opened, (QStringList{"31:0:0"}));

    handedOver.clear();
    Commands().AddRecord(*open(shell::ListCodeTypeMenu));
    ASSERT_FALSE(handedOver.empty());
    EXPECT_EQ(handedOver.front().FillFromPlan, true);

    shell::CardId = 9;
    Commands().AddRecord(*open(shell::ListCodeDishes));
    EXPECT_EQ(shell::CardId, 0);
}

TEST_F(RecordCommandsTest, ANewNormTakesTheGroupOfTheNearestRowAbove) {
    test::fillReferenceBooks(db());
    exec("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES (2, 'Свекла', 1, 1)");
    exec("INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES (5, 1, 40, 1, 'Овощи'), (6, 1, 40, 2, 'Овощи')");
    frmSprav* norms = open(shell::ListCodeNorms);
    ASSERT_EQ(norms->Спр->topLevelItem(1)->text(1), "");  // the group shows on its first row only
    norms->Спр->setCurrentItem(norms->Спр->topLevelItem(1));
    EXPECT_EQ(NormGroupAbove(*norms), "Овощи");
    norms->Спр->setCurrentItem(nullptr);
    EXPECT_EQ(NormGroupAbove(*norms), std::nullopt);
}

TEST_F(RecordCommandsTest, DocumentJournalsOpenTheirDocumentsThroughTheShellSeam) {
    // With no document editor installed the user is told it is not available.
    frmSprav* expenses = open(shell::ListCodeExpense);
    test::messages().clear();
    Commands().AddRecord(*expenses);
    EXPECT_EQ(test::messages().lastText(), shell::NotAvailableText());
    EXPECT_TRUE(opened.isEmpty());

    QStringList documents;
    shell::SetDocumentEditorOpener([&documents](int kind, long long id, bool copy, bool hidden, bool fromCode) {
        documents << QStringLiteral("%1:%2:%3:%4:%5").arg(kind).arg(id).arg(copy).arg(hidden).arg(fromCode);
    });
    test::messages().clear();
    Commands().AddRecord(*expenses);
    shell::OpenDocumentEditor(shell::ListCodeExpense, 7, false, true, true);
    shell::SetDocumentEditorOpener({});
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(documents, (QStringList{"22:0:0:0:0", "22:7:0:1:1"}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RecordCommandsTest, AMenuRequirementIsNotCopied) {
    frmSprav* journal = open(shell::ListCodeMenuReqJournal);
    test::messages().clear();
    ToolbarDispatch(*journal, "keyCopy");
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RecordCommandsTest, TheRequirementCheckSpeaksOnlyInAnEmptyJournal) {
    frmSprav* other = open(shell::ListCodeProducts);
    test::messages().clear();
    ToolbarDispatch(*other, "keyPeresch");
    EXPECT_TRUE(test::messages().shown.empty());
    frmSprav* journal = open(shell::ListCodeMenuReqJournal);
    test::messages().clear();
    ToolbarDispatch(*journal, "keyPeresch");
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), kNoRequirementsText);
    EXPECT_EQ(test::messages().shown.back().icon, ui::NoIcon);
}

}  // namespace
