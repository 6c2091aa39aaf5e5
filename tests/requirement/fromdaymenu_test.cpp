// The menu-requirement reached from its day menu: the write-off offer, a new or a stored working
// copy as the user answers, and the editor's hand-over.

#include "requirement/fromdaymenu.h"
#include "requirement/frmhpos.h"

#include "calc/common.h"
#include "shell/documenteditor.h"
#include "shell/frminput.h"
#include "shell/windows.h"
#include "stockfixture.h"

#include <QComboBox>
#include <QPushButton>

#include <utility>

#include <gtest/gtest.h>

namespace {

// Runs RequirementFromDayMenu against a stock database and checks the three things it can leave
// behind: messages shown, rows in menutr1, and what the editor was handed. The fixture replaces
// the document opener and the editor's window factory with lambdas that record their calls in its
// members, so no real window is needed. Each test scripts its answers and dialogs before the call
// and reads those members afterwards. The clock, opener and factory are set outside the fixture,
// so SetUp installs them and TearDown has to reset them.
class FromDayMenu : public ::testing::Test {
protected:
    void SetUp() override {
        test::messages().clear();
        test::clearDialogs();
        calc::setClock([] { return QDate(2024, 3, 15); });
        // The UPDATE below would change nothing in an empty inf, so a row has to exist first.
        if (db().scalar("SELECT count(*) FROM inf").toInt() == 0) db().execute("INSERT INTO inf (REF) VALUES (0)");
        // AvtSpis = -1 keeps the write-off offer out of the tests; the last one sets 0 to get it.
        db().execute("UPDATE inf SET Sezonnost = 0, vestskl = -1, AvtSpis = -1");
        dayMenu = s.insert("INSERT INTO day_menu (ddate, nom, sum, status) VALUES ('2024-03-01', '5', 40, -1)", {});
        shell::SetDocumentEditorOpener(
            [this](const shell::DocumentRequest& r) {
                // Kept as "kind id", so a test can check the kind by its prefix without knowing
                // the new document's id.
                opened << QString("%1 %2").arg(r.kind).arg(r.documentId);
                return shell::DocumentResult{};
            });
        // The editor takes the copy handed to it, as the real one does.
        shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, [this](int) -> shell::ChildWindow* {
            // Set before the early return, so a test can tell an editor that was asked for from
            // one that took the copy.
            editorOpened = true;
            if (!editorTakesCopy) return nullptr;
            const requirement::EditorOpening opening = requirement::TakeRequirementOpening();
            handed = opening.copy.workCopyId;
            handedDayMenu = opening.dayMenuId;
            handedRequirement = opening.requirementId;
            // Null here too, although the copy was taken: the tests expect true in this case and
            // false when the copy is left, so the window pointer does not decide the result.
            return nullptr;
        });
    }
    void TearDown() override {
        // The factory and the opener capture this, so they must not outlive the fixture.
        shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, {});
        shell::SetDocumentEditorOpener({});
        calc::setClock({});
        test::clearDialogs();
    }
    dao::Database& db() { return s.db(); }
    // Stores a requirement and links it to the day menu through menutm. The chooser shows status 0
    // as a draft and -1 as approved.
    long long stored(int status, const char* date) {
        const long long idm = s.insert("INSERT INTO menutr (date, status, id_ex, nom_m, STOIM) VALUES (?1, ?2, 0, '5', 0)", {date, status});
        s.insert("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)", {idm, dayMenu});
        return idm;
    }
    long long copies() { return db().scalar("SELECT count(*) FROM menutr1").toLongLong(); }

    stocktest::StockDb s;
    long long dayMenu = 0;
    QStringList opened;
    bool editorOpened = false;
    bool editorTakesCopy = true;
    long long handed = 0;
    long long handedDayMenu = 0;
    // Starts at -1 because 0 stands for a new requirement; a test expecting 0 cannot pass without
    // a hand-over.
    long long handedRequirement = -1;
};

TEST_F(FromDayMenu, WithoutARequirementANewOneOpensWithoutAQuestion) {
    EXPECT_TRUE(requirement::RequirementFromDayMenu(db(), dayMenu, 0));
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(copies(), 1);
    EXPECT_EQ(handedDayMenu, dayMenu);
    EXPECT_EQ(handedRequirement, 0);
    EXPECT_GT(handed, 0);
    EXPECT_TRUE(editorOpened);
    EXPECT_TRUE(opened.isEmpty());  // the write-off is switched off
}

// A copy whose editor did not open is not left in the working tables.
TEST_F(FromDayMenu, ACopyNoEditorTookIsRemoved) {
    editorTakesCopy = false;
    EXPECT_FALSE(requirement::RequirementFromDayMenu(db(), dayMenu, 0));
    EXPECT_TRUE(editorOpened);
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(requirement::TakeRequirementOpening().copy.workCopyId, 0);  // nothing left for the next opening
}

// A product whose unit has no grams is named once, by the copy that could not work it out.
TEST_F(FromDayMenu, AUnitWithoutGramsIsReportedOnce) {
    // A unit of 0 grams gives nothing to convert by. The rows below put this product in a dish
    // served to 10 eaters, so the copy has to work out its quantity.
    const long long salt = s.product("Соль", s.unit("пачка", 0));
    const long long eaters = s.insert("INSERT INTO type_eating (ename, shname, status) VALUES ('Ясли', 'Ясли', -1)", {});
    const long long card = s.insert("INSERT INTO card_recipes (cname) VALUES ('Каша')", {});
    s.insert("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant) "
             "VALUES (?1, ?2, 5, 5, 0, 0, 0)",
             {card, salt});
    s.insert("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 100)", {card, eaters});
    const long long line = s.insert("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)", {card, dayMenu});
    s.insert("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 10)", {line, eaters});
    EXPECT_TRUE(requirement::RequirementFromDayMenu(db(), dayMenu, 0));
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().contains("Соль"));
}

TEST_F(FromDayMenu, TheAnswerDecidesBetweenANewAndAStoredRequirement) {
    // With a single stored requirement, No takes it directly; no chooser is scripted here.
    const long long only = stored(0, "2024-03-01");
    test::messages().answer(ui::No);
    EXPECT_TRUE(requirement::RequirementFromDayMenu(db(), dayMenu, 0));
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(requirement::kRequirementsExistQuestion));
    EXPECT_EQ(handedRequirement, only);

    test::messages().answer(ui::Yes);
    EXPECT_TRUE(requirement::RequirementFromDayMenu(db(), dayMenu, 0));
    EXPECT_EQ(handedRequirement, 0);

    // A stored requirement from its journal: no question.
    test::messages().clear();
    // An id other than 0 names the requirement, so there is nothing to ask.
    EXPECT_TRUE(requirement::RequirementFromDayMenu(db(), dayMenu, only));
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(handedRequirement, only);
}

TEST_F(FromDayMenu, SeveralRequirementsAreChosenApprovedFirst) {
    // The draft is stored first and dated earlier, so neither insertion order nor ascending date
    // would put the approved one on top.
    stored(0, "2024-03-01");
    const long long approved = stored(-1, "2024-03-02");
    QStringList offered;
    test::messages().answer(ui::No);
    test::onNextDialog([&](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        // The texts are copied out while the dialog is open, for the checks after the call.
        for (int i = 0; i < f.Cm1->count(); ++i) offered << f.Cm1->itemText(i);
        f.bCancel->click();
        return f.result();
    });
    // Cancelling the choice must add no working copy, so the count is compared with the one before
    // the call.
    const long long before = copies();
    EXPECT_FALSE(requirement::RequirementFromDayMenu(db(), dayMenu, 0));
    EXPECT_EQ(copies(), before);
    EXPECT_FALSE(editorOpened);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered[0].endsWith("(Утверждено)"));
    EXPECT_TRUE(offered[1].endsWith("(Черновик)"));

    test::messages().answer(ui::No);
    test::onNextDialog([&](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        f.bPrint->click();  // the first, preselected
        return f.result();
    });
    EXPECT_TRUE(requirement::RequirementFromDayMenu(db(), dayMenu, 0));
    EXPECT_EQ(handedRequirement, approved);
}

TEST_F(FromDayMenu, ExpiredStockIsOfferedForWriteOffWhenTheSettingAllows) {
    const long long kg = s.unit("кг", 1000);
    const long long milk = s.product("Молоко", kg);
    // The batch expires on 10 March and the clock stands at 15 March, so it is five days past its
    // date.
    s.batch(milk, kg, 2, s.receipt({2024, 3, 1}, true), 1, {2024, 3, 10}, 50);
    db().execute("UPDATE inf SET AvtSpis = 0");
    // No requirement is stored for this day menu, so the Yes answers the write-off offer, not the
    // question about existing requirements.
    test::messages().answer(ui::Yes);
    EXPECT_TRUE(requirement::RequirementFromDayMenu(db(), dayMenu, 0));
    ASSERT_EQ(opened.size(), 1);
    // The space after 25 makes the whole kind match; 250 would fail.
    EXPECT_TRUE(opened.front().startsWith("25 "));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM spisanie").toInt(), 1);
}

}  // namespace
