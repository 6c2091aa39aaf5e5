#include "listwindow/recordcommands.h"

#include "listwindow/detaillist.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "platform/settings/settings.h"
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
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0].CurrentDocumentId, 1);
    EXPECT_EQ(opened, (QStringList{"4:0:0"}));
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
