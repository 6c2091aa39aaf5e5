#include "listwindow/recordcommands.h"

#include "listwindow/addrecord.h"
#include "listwindow/detaillist.h"
#include "listwindow/filter.h"
#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/openeditor.h"
#include "platform/settings/settings.h"
#include "shell/cardeditors.h"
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
    // Kept in the order of the calls, so that comparing the whole list also catches a call too
    // many or one missing.
    QStringList calls;
    void AddRecord(frmSprav&) override { calls << "add"; }
    void EditRecord(frmSprav& w, QTreeWidget* list) override { calls << (list == w.Спр ? "edit master" : "edit detail"); }
};

class RecordCommandsTest : public ListWindowFixture {
protected:
    // The window comes first and the messages are cleared last, so that nothing reported during
    // the set-up counts in a test.
    void SetUp() override {
        openMainWindow();
        InstallDetailList();
        // Stands in for the editor: it logs "code:id:copy" and answers at once with the default
        // EditorAnswer. "15:4:0" is thus record 4 of list code 15, not a copy, and an id of 0 is a
        // new row.
        SetRecordEditorOpener([this](const EditorHandOver& v, int code, long long id, bool copy, QWidget*) {
            opened << QStringLiteral("%1:%2:%3").arg(code).arg(id).arg(copy);
            openedWith = v;
            return EditorAnswer{};
        });
        // A command may hand over values in more than one step, so each step is kept by itself and
        // in order. Tests look at a single step or at the sum of them through handed().
        SetEditorHandOverSink([this](const EditorHandOver& v) { handedOver.push_back(v); });
        test::messages().clear();
    }
    // The opener and the sink capture this fixture, so they have to go before it is destroyed.
    void TearDown() override {
        SetRecordEditorOpener({});
        SetEditorHandOverSink({});
        // A test may have put its own ListCommands in place; it must not go on recording in the
        // next test.
        SetListCommands(nullptr);
        ListWindowFixture::TearDown();
    }
    // The statements carry Cyrillic text, hence the explicit UTF-8 conversion.
    void exec(const char* sql) { db().execute(QString::fromUtf8(sql)); }
    // A row beyond the end gives a null item, which leaves the list with no current row instead of
    // failing. Tests that depend on a row therefore check the count or the result.
    void select(QTreeWidget* list, int row) { list->setCurrentItem(list->topLevelItem(row)); }

    // The record editor's variables as the hand-overs since the last clear left them.
    EditorHandOver handed() const {
        EditorHandOver r;
        // The fields are optionals, and what is tested is whether a value is present, not what it
        // is. A later false or 0 thus replaces an earlier true or 5, while an unset field leaves
        // the earlier value alone.
        auto fold = [](auto& into, const auto& value) {
            if (value) into = value;
        };
        for (const EditorHandOver& v : handedOver) {
            // Only the fields named here are carried over. Others, NewRowDishId for one, stay
            // unset in the result and have to be read from openedWith.
            fold(r.CurrentDocumentId, v.CurrentDocumentId);
            fold(r.OutputCategoryId, v.OutputCategoryId);
            fold(r.OutputEaterTypeId, v.OutputEaterTypeId);
            fold(r.NewRowOwnerId, v.NewRowOwnerId);
            fold(r.NewRowGroupId, v.NewRowGroupId);
            fold(r.PlanGroupPresetId, v.PlanGroupPresetId);
            fold(r.CopySourceMenuTypeId, v.CopySourceMenuTypeId);
            fold(r.DayMenuTypeStatus, v.DayMenuTypeStatus);
            fold(r.FillFromPlan, v.FillFromPlan);
            fold(r.RowEditorFlag, v.RowEditorFlag);
        }
        return r;
    }

    // One "code:id:copy" entry per opening. It is not emptied between commands unless the test
    // does so.
    QStringList opened;
    EditorHandOver openedWith;  // what the last opening of the editor took
    std::vector<EditorHandOver> handedOver;
};

TEST_F(RecordCommandsTest, TheFirstEmptyPrerequisiteIsNamedAndOffered) {
    // Two lists are emptied but a single question is expected below: the check stops at the first
    // gap instead of reporting both.
    exec("DELETE FROM type_meal");
    exec("DELETE FROM type_culinary");
    frmSprav* w = open(shell::ListCodeTechCards);
    test::messages().clear();
    test::messages().answer(ui::No);
    EXPECT_FALSE(ПроверкаСвязей(*w));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(),
              "Сначала необходимо заполнить данные в справочнике \"Категории блюд\". Открыть справочник?");
    EXPECT_EQ(test::messages().shown.back().buttons, ui::YesNo);
    EXPECT_EQ(test::messages().shown.back().icon, ui::Question);

    // Yes opens the reference book's list, not the editor.
    test::messages().clear();
    test::messages().answer(ui::Yes);
    // Answering No changed nothing, so the tables are still empty and AddRecord runs into the same
    // check by itself.
    Commands().AddRecord(*w);
    EXPECT_TRUE(opened.isEmpty());
    // The list opened by Yes becomes the main window's active child. The cast gives null if some
    // other kind of window is in front, which the assertion below turns into a clear failure.
    auto* categories = dynamic_cast<frmSprav*>(main->activeChild());
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->ListKind(), shell::ListCodeTypeMeal);
    // A code without prerequisites passes without a word.
    test::messages().clear();
    // The category table is still empty at this point. That does not matter for its own list, as
    // only the lists it depends on are checked.
    EXPECT_TRUE(ПроверкаСвязей(*categories));
    EXPECT_TRUE(test::messages().shown.empty());
    // A code without prerequisites yields a null pointer, not an empty list, so the result has to
    // be tested before it is read.
    EXPECT_EQ(PrerequisiteCodes(shell::ListCodeDayMenu), nullptr);
}

TEST_F(RecordCommandsTest, EditingIsCheckedTooAndAFilledBookOpensTheEditor) {
    test::fillReferenceBooks(db());
    frmSprav* w = open(shell::ListCodeProducts);
    // The units are deleted after the window is open, so the check has to look at the table when
    // the command is given.
    exec("DELETE FROM ed_izmer");
    test::messages().clear();
    Commands().EditRecord(*w, w->Спр);
    EXPECT_EQ(test::messages().lastText(),
              "Сначала необходимо заполнить данные в справочнике \"Единицы измерения\". Открыть справочник?");
    EXPECT_TRUE(opened.isEmpty());

    frmSprav* replacements = open(shell::ListCodeReplace);
    // The table name is quoted because REPLACE is an SQL keyword.
    exec("INSERT INTO \"replace\" (id, id_product, id_product_replace, pr_weight, repl_weight) VALUES (4, 1, 1, 1, 1)");
    // The row was inserted behind the window's back; without ref() the detail list would not show
    // it.
    replacements->ref();
    select(replacements->Спр2, 0);
    test::messages().clear();
    // No ListCommands are replaced here, so the double click runs through the real command down to
    // the editor. The units are still missing, yet this list asks no question.
    Спр2_DblClick(*replacements);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(opened, (QStringList{"15:4:0"}));
}

TEST_F(RecordCommandsTest, TheDetailDoubleClickEditsAddsOrObeysThePlanMenuLock) {
    test::fillReferenceBooks(db());
    // The plain pointer is only for reading the calls. Ownership goes to SetListCommands, so the
    // pointer is good until the commands are replaced in TearDown.
    auto* recording = new RecordingCommands;
    SetListCommands(std::unique_ptr<ListCommands>(recording));
    exec("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES (2, 'Яблоки', 1, 1)");
    exec("INSERT INTO \"replace\" (id, id_product, id_product_replace, pr_weight, repl_weight) VALUES (4, 1, 2, 1, 1)");
    frmSprav* w = open(shell::ListCodeReplace);
    select(w->Спр, 0);  // Морковь, with a substitute
    Спр2_DblClick(*w);
    select(w->Спр, 1);  // Яблоки, without
    Спр2_DblClick(*w);
    // With no master row there is nothing to add a substitute to: of the three double clicks only
    // two give a command.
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
    // The setting is changed while the window is open, so the lock has to be read at each double
    // click. "1" refuses with a message, "0" lets the click through to the edit.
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
    // Row 0 is the heading "Летнее", so the answer comes from row 1, which holds type 2.
    select(w->Спр2, 0);  // a heading: the row below it
    EXPECT_EQ(SelectedOutputEaterType(*w), 2);
    // Row 3 is the "Я" of the other menu type, whose id is 1. A search by the short name would
    // find two types, so the 1 expected below shows that the row's own id is used.
    select(w->Спр2, 3);
    handedOver.clear();
    opened.clear();
    Commands().Выходы(*w);
    // The type of eaters and the category have to arrive together, in a single hand-over.
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0].OutputEaterTypeId, 1);
    EXPECT_EQ(handedOver[0].OutputCategoryId, 1);
    EXPECT_EQ(opened, (QStringList{"51:0:0"}));
    // No row selected: the earlier type stays.
    w->Спр2->setCurrentItem(nullptr);
    EXPECT_EQ(SelectedOutputEaterType(*w), std::nullopt);
    // A type off allowance is not handed over.
    exec("UPDATE type_eating SET status = 0 WHERE id = 1");
    // The table was changed without a ref(), so the type's status has to be looked up when the
    // question is put, not taken from the row.
    select(w->Спр2, 3);
    EXPECT_EQ(SelectedOutputEaterType(*w), std::nullopt);
}

TEST_F(RecordCommandsTest, ARecipeLineIsHandedTheDishOfTheDetailList) {
    test::fillReferenceBooks(db());
    frmSprav* w = open(shell::ListCodeRecipes);
    select(w->Спр, 0);
    handedOver.clear();
    Commands().AddRecord(*w);
    // The document id travels through the sink, while the dish is read from what the opener
    // received, as handed() does not carry it.
    EXPECT_EQ(handed().CurrentDocumentId, 1);
    EXPECT_EQ(openedWith.NewRowDishId, 1);
    EXPECT_EQ(opened, (QStringList{"4:0:0"}));
}

TEST_F(RecordCommandsTest, AddChecksWhatMustBeChosenFirst) {
    test::fillReferenceBooks(db());
    // Products with no group chosen: nothing at all.
    frmSprav* products = open(shell::ListCodeProducts);
    // An index of -1 leaves the combo box with no choice at all, which is different from choosing
    // its first entry.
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
    // For the plan menu NewRowDishId carries the chosen day, not a dish, and NewRowOwnerId the
    // menu type.
    EXPECT_EQ(openedWith.NewRowDishId, 1);
    EXPECT_EQ(handed().NewRowOwnerId, 1);
    EXPECT_EQ(opened, (QStringList{"6:0:0"}));

    // A code without rules opens the editor on a new row.
    opened.clear();
    // The log still holds the plan menu's "6:0:0", hence the clearing just before.
    Commands().AddRecord(*open(shell::ListCodeEdIzmer));
    EXPECT_EQ(opened, (QStringList{"30:0:0"}));
}

TEST_F(RecordCommandsTest, AddOffersTheListToFillFirst) {
    exec("DELETE FROM product_group");
    frmSprav* vitamins = open(shell::ListCodeVitaminQuantity);
    test::messages().clear();
    test::messages().answer(ui::No);
    Commands().AddRecord(*vitamins);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith("Списки групп продуктов и продуктов пусты."));
    EXPECT_EQ(test::messages().shown.back().icon, ui::Exclamation);
    EXPECT_EQ(test::messages().shown.back().defaultButton, ui::DefaultButton2);
    // "unset" is the default given to GetSetting, so getting it back proves that No stored
    // nothing. After Yes the same key holds "-1".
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
    // The return value decides how Add goes on: true means the days were dealt with and no editor
    // follows, false sends the command on to the editor.
    Services().CreatePlanDays = [&asked](long long menuType) {
        asked.push_back(menuType);
        return true;
    };
    frmSprav* days = open(shell::ListCodeDays);
    // Opening the list may already have asked for days; only the request made by Add is to count.
    asked.clear();
    Commands().AddRecord(*days);
    EXPECT_EQ(asked, (std::vector<long long>{1}));
    EXPECT_TRUE(opened.isEmpty());
    // The list and its menu type are the same as before, so only the service's answer can explain
    // why "31:0:0" is opened now.
    Services().CreatePlanDays = [](long long) { return false; };
    Commands().AddRecord(*days);
    EXPECT_EQ(opened, (QStringList{"31:0:0"}));

    // The offer to fill a new menu type goes to that opening only: a cancelled one leaves nothing
    // for the next edit of a menu type.
    std::vector<bool> offered;
    // The value is taken at each opening. A missing one counts as no offer, so the result {true,
    // false} means that Add made the offer and the edit after it did not.
    SetRecordEditorOpener([&offered](const EditorHandOver& v, int, long long, bool, QWidget*) {
        offered.push_back(v.FillFromPlan.value_or(false));
        return EditorAnswer{};
    });
    handedOver.clear();
    frmSprav* menuTypes = open(shell::ListCodeTypeMenu);
    Commands().AddRecord(*menuTypes);
    ASSERT_FALSE(handedOver.empty());
    EXPECT_EQ(handedOver.front().FillFromPlan, true);
    select(menuTypes->Спр, 0);
    Commands().EditRecord(*menuTypes, menuTypes->Спр);
    EXPECT_EQ(offered, (std::vector<bool>{true, false}));

}

// The dish list opens the card editor on a request of its own each time: nothing of the opening
// before (a card, a copy) is left over for the next.
TEST_F(RecordCommandsTest, EachOpeningOfTheCardEditorShowsItsOwnRequest) {
    test::fillReferenceBooks(db());
    std::vector<shell::CardRequest> requests;
    shell::SetCardEditorOpener([&](const shell::CardRequest& r) {
        requests.push_back(r);
        return shell::CardResult{.CardId = r.CardId, .CardParentId = r.CardParentId};
    });
    frmSprav* dishes = open(shell::ListCodeDishes);
    ASSERT_GT(dishes->Спр->topLevelItemCount(), 0);
    select(dishes->Спр, 0);
    struct Case {
        const char* name;
        std::function<void()> command;
        long long card;
        bool copy;
    };
    // The order matters. The copy of card 1 comes first, so a card id left over would show up in
    // the add, which expects 0, and a copy flag left over in the add or the edit, which expect
    // false.
    const Case cases[] = {
        {"copy", [&] { Commands().CopyRecord(*dishes, dishes->Спр); }, 1, true},
        {"add", [&] { Commands().AddRecord(*dishes); }, 0, false},
        {"edit", [&] { Commands().EditRecord(*dishes, dishes->Спр); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        c.command();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].CardId, c.card);
        // The parent is the same for all three commands, including the add, which has no card of
        // its own.
        EXPECT_EQ(requests[0].CardParentId, 1);
        EXPECT_EQ(requests[0].copy, c.copy);
    }
    // The fixture's TearDown does not touch this opener, and it refers to variables of this test.
    shell::SetCardEditorOpener({});
}

TEST_F(RecordCommandsTest, ANewNormTakesTheGroupOfTheNearestRowAbove) {
    test::fillReferenceBooks(db());
    exec("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES (2, 'Свекла', 1, 1)");
    exec("INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES (5, 1, 40, 1, 'Овощи'), (6, 1, 40, 2, 'Овощи')");
    frmSprav* norms = open(shell::ListCodeNorms);
    ASSERT_EQ(norms->Спр->topLevelItem(1)->text(1), "");  // the group shows on its first row only
    norms->Спр->setCurrentItem(norms->Спр->topLevelItem(1));
    // Row 1 shows an empty group, so the name has to be found by going up to row 0.
    EXPECT_EQ(NormGroupAbove(*norms), "Овощи");
    norms->Спр->setCurrentItem(nullptr);
    // Without a current row there is no place to start from, and the result is no value instead of
    // an empty name.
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
    shell::SetDocumentEditorOpener([&documents](const shell::DocumentRequest& r) {
        // The entry reads kind:documentId:copy:hidden:fromCode, with 0 or 1 for the three flags.
        documents << QStringLiteral("%1:%2:%3:%4:%5").arg(r.kind).arg(r.documentId).arg(r.copy).arg(r.hidden).arg(r.fromCode);
        return shell::DocumentResult{};
    });
    test::messages().clear();
    Commands().AddRecord(*expenses);
    // A direct call with flags that differ shows that each one lands in its own field: false,
    // true, true become "0:1:1" after the id 7.
    shell::OpenDocumentEditor(shell::ListCodeExpense, 7, false, true, true);
    shell::SetDocumentEditorOpener({});
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(documents, (QStringList{"22:0:0:0:0", "22:7:0:1:1"}));
    // Journals must not fall back on the record editor, whether or not a document editor is
    // installed.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RecordCommandsTest, EditRefusesBaseUnitsAndOpensBaseVitaminsWithTheirFieldsLocked) {
    exec("DELETE FROM ed_izmer");
    exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'л', 1000), (3, 'шт', 1)");
    frmSprav* units = open(shell::ListCodeEdIzmer);
    ASSERT_EQ(units->Спр->topLevelItemCount(), 3);
    struct Case {
        long long id;
        const char* message;
    };
    const Case cases[] = {{1, "Невозможно редактировать базовую единицу измерения \"кг\"!"},
                          {2, "Невозможно редактировать базовую единицу измерения \"л\"!"},
                          {3, nullptr}};
    for (const Case& c : cases) {
        // The row is found by its key, so the cases do not depend on how the list sorts the units.
        for (int i = 0; i < units->Спр->topLevelItemCount(); ++i) {
            long long key = 0;
            if (MasterRowKey(*units, units->Спр->topLevelItem(i), &key) && key == c.id) select(units->Спр, i);
        }
        test::messages().clear();
        opened.clear();
        Commands().EditRecord(*units, units->Спр);
        // A null message marks a unit that may be edited: "шт" has to open the editor without a
        // word.
        if (c.message) {
            EXPECT_EQ(test::messages().lastText().toStdString(), c.message);
            EXPECT_EQ(test::messages().shown.back().icon, ui::Exclamation);
            EXPECT_TRUE(opened.isEmpty());
        } else {
            EXPECT_TRUE(test::messages().shown.empty());
            EXPECT_EQ(opened, (QStringList{"30:3:0"}));
        }
    }
    // A base unit is copied like any other.
    select(units->Спр, 0);
    opened.clear();
    Commands().CopyRecord(*units, units->Спр);
    ASSERT_EQ(opened.size(), 1);
    // Only the copy flag at the end is compared, so it does not matter which unit is in row 0.
    EXPECT_TRUE(opened[0].endsWith(":1"));

    exec("DELETE FROM vitamin");
    exec("INSERT INTO vitamin (id, vname, shname) VALUES (6, 'Железо', 'Fe'), (7, 'Йод', 'I')");
    frmSprav* vitamins = open(shell::ListCodeVitamins);
    // An optional, so that a flag never handed over can be told from one handed over as false.
    std::optional<bool> lockedWhenOpened;
    SetRecordEditorOpener([&](const EditorHandOver& v, int code, long long id, bool copy, QWidget*) {
        opened << QStringLiteral("%1:%2:%3").arg(code).arg(id).arg(copy);
        // Has to be read inside the opener: by the time EditRecord returns, the flag has been
        // cleared again.
        lockedWhenOpened = v.RowEditorFlag;
        return EditorAnswer{};
    });
    select(vitamins->Спр, 0);
    test::messages().clear();
    opened.clear();
    handedOver.clear();
    Commands().EditRecord(*vitamins, vitamins->Спр);
    // Unlike the refusal for a base unit, this is only a notice, and the editor opens all the
    // same.
    EXPECT_EQ(test::messages().lastText(),
              "У базового витамина/минерала \"Железо\" возможно отредактировать только поле \"Участвует в расчетах\"!");
    EXPECT_EQ(opened, (QStringList{"13:6:0"}));
    EXPECT_EQ(lockedWhenOpened, true);
    // handed() lets the last value win, so the false that ends the command covers the true seen by
    // the opener. Without it the lock would still be set for the next record.
    EXPECT_EQ(handed().RowEditorFlag, false);  // cleared when the command ends
}

TEST_F(RecordCommandsTest, EditAndCopyRefuseWhatCannotBeOpened) {
    test::fillReferenceBooks(db());
    // The heading row of the outputs is refused by both commands.
    frmSprav* outputs = open(shell::ListCodeOutputs);
    select(outputs->Спр, 0);
    select(outputs->Спр2, 0);
    test::messages().clear();
    Commands().EditRecord(*outputs, outputs->Спр2);
    Commands().CopyRecord(*outputs, outputs->Спр2);
    ASSERT_EQ(test::messages().shown.size(), 2u);
    EXPECT_EQ(test::messages().shown[0].text, kEditAuxiliaryText);
    EXPECT_EQ(test::messages().shown[1].text, kCopyAuxiliaryText);
    EXPECT_EQ(test::messages().shown[1].icon, ui::Information);
    EXPECT_TRUE(opened.isEmpty());

    // A planned day without dishes has nothing to edit.
    exec("INSERT INTO days (id, dname, id_type_menu) VALUES (2, 'День 2', 1)");
    frmSprav* plan = open(shell::ListCodePlanMenu);
    for (int i = 0; i < plan->Спр->topLevelItemCount(); ++i)
        if (plan->Спр->topLevelItem(i)->text(1) == "День 2" || plan->Спр->topLevelItem(i)->text(2) == "День 2") select(plan->Спр, i);
    // Makes the detail list match the day just selected before its rows are counted.
    plan->refillDetail();
    ASSERT_EQ(plan->Спр2->topLevelItemCount(), 0);
    test::messages().clear();
    Commands().EditRecord(*plan, plan->Спр);
    EXPECT_EQ(test::messages().lastText(), kNoRowsToEditText);
    Commands().CopyRecord(*plan, plan->Спр);
    EXPECT_EQ(test::messages().lastText(), kNoRowsToCopyText);
    EXPECT_TRUE(opened.isEmpty());

    // An empty list: Edit says nothing, Copy says so.
    frmSprav* units = open(shell::ListCodeEdIzmer);
    // The list was opened with units in it; the ref() below is what turns it into an empty one.
    exec("DELETE FROM ed_izmer");
    units->ref();
    test::messages().clear();
    Commands().EditRecord(*units, units->Спр);
    EXPECT_TRUE(test::messages().shown.empty());
    Commands().CopyRecord(*units, units->Спр);
    EXPECT_EQ(test::messages().lastText(), kNoRowsToCopyText);
}

TEST_F(RecordCommandsTest, CopyOfARecipeWithoutDishesOffersTheCards) {
    frmSprav* recipes = open(shell::ListCodeRecipes);
    // The reference books are not filled in this test, so there is no dish to which a recipe line
    // could belong.
    ASSERT_EQ(recipes->Спр->topLevelItemCount(), 0);
    test::messages().clear();
    test::messages().answer(ui::Yes);
    Commands().CopyRecord(*recipes, recipes->Спр2);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), kNoDishesForRecipesText);
    EXPECT_EQ(test::messages().shown.back().defaultButton, ui::DefaultButton2);
    auto* cards = dynamic_cast<frmSprav*>(main->activeChild());
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->ListKind(), shell::ListCodeTechCards);
    // The card list takes over the position of the recipe list's filter, so that both windows
    // stand on the same entry.
    EXPECT_EQ(settings::GetSetting("User", RememberedFilterKey(shell::ListCodeTechCards), "unset"),
              QString::number(recipes->Cm1->currentIndex()));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RecordCommandsTest, ACopiedRecipeLineIsSavedAndSelectedUnderItsDish) {
    test::fillReferenceBooks(db());
    exec("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES (2, 'Лук', 1, 1)");
    exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isCard) VALUES (2, 1, 2, 10, 8, 0, 0)");
    frmSprav* recipes = open(shell::ListCodeRecipes);
    select(recipes->Спр, 0);
    recipes->refillDetail();
    QTreeWidgetItem* onion = nullptr;
    // The line is looked up by its id, as its place in the detail list is not known here.
    for (int i = 0; i < recipes->Спр2->topLevelItemCount(); ++i)
        if (DetailIdsOf(recipes->Спр2->topLevelItem(i)).id == 2) onion = recipes->Спр2->topLevelItem(i);
    ASSERT_NE(onion, nullptr);
    recipes->Спр2->setCurrentItem(onion);
    // The editor saves the copy as line 3 of the dish it was handed, and answers that dish.
    // The answer, not the selection before, brings the dish back.
    SetRecordEditorOpener([this, recipes](const EditorHandOver& v, int code, long long id, bool copy, QWidget*) {
        opened << QStringLiteral("%1:%2:%3").arg(code).arg(id).arg(copy);
        exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isCard) VALUES (3, 1, 2, 10, 8, 0, 0)");
        // Drops the selection on purpose: if the command relied on it, the dish would not be found
        // again and the checks on the current rows would fail.
        recipes->Спр->setCurrentItem(nullptr);
        return EditorAnswer{.saved = true, .NewRowDishId = v.NewRowDishId.value_or(0), .recordId = 3};
    });
    Commands().CopyRecord(*recipes, recipes->Спр2);
    EXPECT_EQ(opened, (QStringList{"4:2:1"}));
    ASSERT_NE(recipes->Спр2->currentItem(), nullptr);
    EXPECT_EQ(DetailIdsOf(recipes->Спр2->currentItem()).id, 3);
    ASSERT_NE(recipes->Спр->currentItem(), nullptr);
    long long dish = 0;
    EXPECT_TRUE(MasterRowKey(*recipes, recipes->Спр->currentItem(), &dish));
    EXPECT_EQ(dish, 1);
}

TEST_F(RecordCommandsTest, TheEditorOfABatchIsToldThePositionOfTheWarehouseShown) {
    test::fillReferenceBooks(db());
    exec("DELETE FROM STORAGES");
    exec("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Кладовая')");
    frmSprav* stock = open(shell::ListCodeStorage);
    ASSERT_GE(stock->Cm1->count(), 2);
    std::optional<long long> position;
    SetRecordEditorOpener([&position](const EditorHandOver& v, int, long long, bool, QWidget*) {
        position = v.CurrentStorageId;
        return EditorAnswer{};
    });
    // The warehouse ids are 1 and 2, so the 0 expected in the second pass can only be a position
    // in the combo box and not an id.
    for (int index : {1, 0}) {
        stock->Cm1->setCurrentIndex(index);
        OpenEditorFor(*stock, stock->Спр2, 0, false);
        EXPECT_EQ(position, index);
    }
}

TEST_F(RecordCommandsTest, AStockBatchIsPostedAgainFromItsEarlierDateAndItsReceiptTotalFollows) {
    test::fillReferenceBooks(db());
    exec("DELETE FROM STORAGES");
    exec("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной')");
    // A batch with no receipt given, so that the dates alone decide the outcome of the first
    // cases.
    exec("INSERT INTO storage (id, id_product, quantity, cost, id_ed_izmer, IDSS, status, rddate) "
         "VALUES (2, 1, 5, 20, 1, 1, -1, '2024-02-10')");
    std::vector<QDate> reposted;
    Services().RepostExpenses = [&reposted](const QDate& from) { reposted.push_back(from); };
    frmSprav* stock = open(shell::ListCodeStorage);
    struct Case {
        const char* before;  // the batch's date when opened
        const char* after;   // … as the editor saved it
        QDate from;
    };
    // The start is the earlier of the two dates: 10 and 20 February give the 10th, 20 and 5
    // February give the 5th. A batch without a date counts as older than any, which gives 1
    // January 1990.
    const Case cases[] = {
        {"2024-02-10", "2024-02-20", {2024, 2, 10}},
        {"2024-02-20", "2024-02-05", {2024, 2, 5}},
        {nullptr, "2024-02-05", {1990, 1, 1}},  // an undated opening batch counted from the start
    };
    for (const Case& c : cases) {
        // Each pass first puts the old date back, as the one before has overwritten it. An empty
        // QVariant stores NULL.
        db().execute(QStringLiteral("UPDATE storage SET rddate = ?1 WHERE id = 2"),
                     {c.before ? QVariant(QDate::fromString(c.before, Qt::ISODate)) : QVariant()});
        // The date changes while the editor is open, so OpenEditorFor has to note the old one
        // before calling it and read the new one afterwards. The case is captured by value because
        // the opener outlives the loop pass.
        SetRecordEditorOpener([this, c](const EditorHandOver&, int, long long, bool, QWidget*) {
            db().execute(QStringLiteral("UPDATE storage SET rddate = ?1 WHERE id = 2"), {QDate::fromString(c.after, Qt::ISODate)});
            return EditorAnswer{.saved = true, .recordId = 2};
        });
        reposted.clear();
        OpenEditorFor(*stock, stock->Спр2, 2, false);
        EXPECT_EQ(reposted, (std::vector<QDate>{c.from})) << (c.before ? c.before : "undated");
    }
    // Cancelled on a batch of a receipt: no re-posting, but the receipt's total is worked out again.
    exec("UPDATE receipt SET sum = 0 WHERE id = 1");
    // A cancelled editor answers the row it was opened on.
    SetRecordEditorOpener([](const EditorHandOver&, int, long long id, bool, QWidget*) { return EditorAnswer{.recordId = id}; });
    reposted.clear();
    OpenEditorFor(*stock, stock->Спр2, 1, false);
    EXPECT_TRUE(reposted.empty());
    // The sum was set to 0 beforehand, so 300 can only come from adding up the receipt again.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT sum FROM receipt WHERE id = 1").toDouble(), 300.0);
}

TEST_F(RecordCommandsTest, AMenuRequirementIsNotCopied) {
    frmSprav* journal = open(shell::ListCodeMenuReqJournal);
    test::messages().clear();
    // The key is sent through the toolbar's dispatch, and it must end there without a message or
    // an editor.
    ToolbarDispatch(*journal, "keyCopy");
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RecordCommandsTest, TheRequirementCheckSpeaksOnlyInAnEmptyJournal) {
    frmSprav* other = open(shell::ListCodeProducts);
    test::messages().clear();
    ToolbarDispatch(*other, "keyPeresch");
    EXPECT_TRUE(test::messages().shown.empty());
    // The same key that did nothing in the product list gives one message here, as this journal
    // has no requirements.
    frmSprav* journal = open(shell::ListCodeMenuReqJournal);
    test::messages().clear();
    ToolbarDispatch(*journal, "keyPeresch");
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), kNoRequirementsText);
    EXPECT_EQ(test::messages().shown.back().icon, ui::NoIcon);
}

}  // namespace

namespace {

using namespace listwindow;

// The hand-over worked out from a window's selection, kind by kind.
TEST(EditorHandOverTest, TheValuesFollowTheKindAndTheSelection) {
    // PrepareHandOver gets all it needs from this structure, so neither a window nor a database is
    // involved. The contexts below are variations of this one.
    EditorContext plan;
    plan.kind = shell::ListCodePlanMenu;
    plan.filterVisible = true;
    plan.filterIndex = 0;
    plan.filterId = 40000;  // a menu type id is kept whole
    plan.masterId = 3;
    plan.detailId = 8;
    plan.detailGroupId = 5;
    plan.detailGroupShown = true;
    plan.planDayHasDishes = true;
    plan.menuTypeStatus = 2;
    EditorHandOver h = PrepareHandOver(plan);
    // No current record is set, which is what makes this an Add.
    EXPECT_EQ(h.PlanGroupPresetId, 5);  // Add with a dish selected: its meal
    EXPECT_EQ(h.DayMenuTypeStatus, 2);
    EXPECT_EQ(h.EaterListMenuTypeId, 40000);
    EXPECT_EQ(h.NewRowGroupId, 40000);
    EXPECT_EQ(h.SavedRowId, 40000);
    // The menu type goes into the owner only for a copy; a plain Add leaves the field unset and so
    // the receiver's value alone.
    EXPECT_EQ(h.NewRowOwnerId, std::nullopt);

    EditorContext edit = plan;
    edit.currentRecordId = 8;
    // With a record in hand the meal is not preset, and -1 says so openly instead of leaving an
    // earlier preset in force.
    EXPECT_EQ(PrepareHandOver(edit).PlanGroupPresetId, -1);
    EditorContext empty = plan;
    empty.planDayHasDishes = false;
    EXPECT_EQ(PrepareHandOver(empty).PlanGroupPresetId, -1);
    // Built from the edit, so the record in hand stays 8 and only the copy flag differs.
    EditorContext copy = edit;
    copy.copy = true;
    h = PrepareHandOver(copy);
    EXPECT_EQ(h.NewRowOwnerId, 40000);  // the copy lands in the menu type …
    EXPECT_EQ(h.NewRowDishId, 3);       // … and the day in hand

    EditorContext recipes;
    recipes.kind = shell::ListCodeRecipes;
    recipes.copy = true;
    recipes.masterId = 1;
    recipes.detailId = 6;
    h = PrepareHandOver(recipes);
    EXPECT_EQ(h.CurrentRecordId, 6);  // the recipe line, not the dish
    EXPECT_EQ(h.NewRowOwnerId, 1);
    EXPECT_EQ(h.NewRowDishId, 1);
    recipes.detailId.reset();
    EXPECT_EQ(PrepareHandOver(recipes).CurrentRecordId, 0);  // no line selected: 0, never an earlier id

    EditorContext cards;
    cards.kind = shell::ListCodeTechCards;
    cards.currentRecordId = 4;
    cards.filterVisible = true;
    cards.filterIndex = 2;
    cards.filterId = 9;
    h = PrepareHandOver(cards);
    EXPECT_EQ(h.CardId, 4);
    // For cards the filter's id 9 becomes the parent, while its position 2 goes into the group.
    // The plan menu above puts the id itself into the group.
    EXPECT_EQ(h.CardParentId, 9);
    EXPECT_EQ(h.NewRowGroupId, 2);  // the card list hands over the entry's position
    cards.copy = true;
    EXPECT_EQ(PrepareHandOver(cards).CardId, std::nullopt);  // a copy keeps the caller's card

    EditorContext stock;
    stock.kind = shell::ListCodeStorage;
    h = PrepareHandOver(stock);
    EXPECT_EQ(h.StockBatchMode, true);
    // A 0 is handed over and wipes an earlier document, whereas an unset field such as the group
    // below would leave the earlier value.
    EXPECT_EQ(h.CurrentDocumentId, 0);
    EXPECT_EQ(h.NewRowGroupId, std::nullopt);  // no visible filter: the group stays

    EditorContext outputs;
    outputs.kind = shell::ListCodeOutputs;
    outputs.ownerId = 7;
    h = PrepareHandOver(outputs);
    // Outputs take the group from the owner, with no filter set, and the same id is used for the
    // saved row.
    EXPECT_EQ(h.NewRowGroupId, 7);
    EXPECT_EQ(h.SavedRowId, 7);

    EditorContext receipts;
    receipts.kind = shell::ListCodeReceipt;
    receipts.currentRecordId = 12;
    EXPECT_EQ(PrepareHandOver(receipts).CurrentDocumentId, 12);
}

}  // namespace
