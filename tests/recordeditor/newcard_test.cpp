// After a new technological card: the output asked for, stored for every type of eaters, and the
// lists of outputs and recipes opened on the card.

#include "fixture.h"

#include "listwindow/addedcard.h"
#include "listwindow/frmsprav.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/newcard.h"
#include "recordeditor/save.h"
#include "shell/shellfixture.h"
#include "shell/windows.h"

#include <QComboBox>
#include <QInputDialog>
#include <QTreeWidget>

using namespace recordeditor;

namespace {

// Stores a card in the second category and supplies the list windows that the code under test
// opens. The factory makes real frmSprav windows and notes them in opened_ in the order of
// opening, which lets a test check which list came first.
class NewCard : public test::EditorDb {
protected:
    NewCard() {
        // The factory captures this fixture, so it has to be withdrawn before the fixture is gone;
        // the destructor does that.
        shell::RegisterWindowFactory(shell::WindowKindForListCode(5), [this](int code) -> shell::ChildWindow* {
            auto* window = new listwindow::frmSprav(code);
            opened_.push_back(window);
            return window;
        });
        // The lists open on the remembered first category; the new card stands in the second.
        for (const char* name : {"Супы", "Каши"}) insert("type_meal", {"tname"}, {QString::fromUtf8(name)});
        const long long culinary = insert("type_culinary", {"cname"}, {"Варка"});
        const long long book = insert("receptur", {"namesh"}, {"Сборник"});
        // The literal 2 is the key of "Каши", the second category inserted above; a category
        // inserted before it would shift the key.
        card_ = insert("card_recipes", {"cname", "id_type_meal", "id_type_culinary", "id_receptur"}, {"Каша", 2, culinary, book});
    }
    // Windows are closed first, while the members and the base class's database still exist. The
    // empty factory then drops the lambda that points to this object, and dialog answers that
    // nobody took up are discarded so they cannot reach another test.
    ~NewCard() override {
        shelltest::closeEveryWindow();
        shell::RegisterWindowFactory(shell::WindowKindForListCode(5), {});
        test::clearDialogs();
    }
    // The text is typed even when the dialog is to be rejected, so a zero after Cancel comes from
    // the cancelling and not from an empty box.
    static void answerOutput(const QString& text, bool accepted = true) {
        test::onNextDialog([text, accepted](QDialog& d) {
            if (auto* box = qobject_cast<QInputDialog*>(&d)) box->setTextValue(text);
            return int(accepted ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    long long count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }

    long long card_ = 0;
    // Notes the windows without owning them; the pointers must not be used once closeEveryWindow
    // has run.
    std::vector<listwindow::frmSprav*> opened_;
};

TEST_F(NewCard, TheAnswerIsReadAsANumberAndCancelGivesZero) {
    struct Case {
        const char* name;
        const char* typed;
        bool accepted;
        double output;
    };
    const Case cases[] = {
        {"a whole number", "150", true, 150},
        {"the decimal comma", "150,5", true, 150.5},
        {"no number", "много", true, 0},
        {"Cancel", "150", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is answered from inside askCardOutput, so the handler has to be in place
        // before the call.
        answerOutput(QString::fromUtf8(c.typed), c.accepted);
        EXPECT_DOUBLE_EQ(askCardOutput(), c.output);
    }
}

// Runs the follow-up step on its own, with a SaveRun built by hand in place of a full save. The
// three cases share one card and differ in the id and copy flag with which the editor was opened.
TEST_F(NewCard, OnlyANewOrCopiedCardGetsOutputsAndOpensBothLists) {
    for (const char* name : {"Дети", "Взрослые", "Персонал"}) insert("type_eating", {"ename"}, {QString::fromUtf8(name)});
    const long long types = 3;
    struct Case {
        const char* name;
        long long openedId;
        bool copy, followed;
    };
    const Case cases[] = {
        {"a new card", 0, false, true},
        {"a copy of a card", card_, true, true},
        {"a stored card", card_, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows and windows of the previous case are still there, since the loop runs inside one
        // fixture; the list of pointers is emptied after the windows are closed.
        db().execute("DELETE FROM output");
        shelltest::closeEveryWindow();
        opened_.clear();
        frmSD1 editor(recordeditor::EditorRequest{.listCode = 32, .recordId = c.openedId, .copy = c.copy});
        SaveRun run(editor, db());
        // From here RecordId is the same in all three cases, so the follow-up cannot tell a new
        // card from a stored one by it; the difference lies in how the editor was opened.
        editor.RecordId = card_;  // the key the save hands back
        test::messages().clear();
        // Queued for the stored card too, where no dialog should take it; the fixture's destructor
        // discards it.
        answerOutput(QStringLiteral("150"));

        EXPECT_EQ(newCardFollowUp(run), StepResult::Next);

        if (!c.followed) {
            EXPECT_TRUE(test::messages().shown.empty());
            EXPECT_TRUE(opened_.empty());
            EXPECT_EQ(count("SELECT count(*) FROM output"), 0);
            continue;
        }
        EXPECT_EQ(count("SELECT count(*) FROM output WHERE id_card_recipe = ?1 AND output1 = 150 AND output2 = 0 "
                        "AND output3 = 0",
                        {card_}),
                  types);
        // The count above would also be met by three rows for a single type; three distinct types
        // among them prove one row for each.
        EXPECT_EQ(count("SELECT count(DISTINCT id_type_eating) FROM output"), types);
        ASSERT_EQ(test::messages().shown.size(), 2u);
        EXPECT_EQ(test::messages().shown[0].text,
                  QStringLiteral("Вы добавили технологическую карту. Необходимо добавить выходы для каждого типа "
                                 "довольствующихся."));
        EXPECT_EQ(test::messages().shown[1].text,
                  QStringLiteral("Для корректной работы программы необходимо добавить ингредиенты в справочник "
                                 "\"Рецептуры\"."));
        // The outputs open first, then the recipes, each on the card's category; the first of them
        // activated afterwards selects the card.
        ASSERT_EQ(opened_.size(), 2u);
        EXPECT_EQ(opened_[0]->ListKind(), shell::ListCodeOutputs);
        EXPECT_EQ(opened_[1]->ListKind(), shell::ListCodeRecipes);
        // Clearing the current row in both lists means that the row found after the activation
        // below was chosen by that activation.
        for (listwindow::frmSprav* w : opened_) {
            EXPECT_EQ(w->Cm1->currentText(), QStringLiteral("Каши"));
            w->Спр->setCurrentItem(nullptr);
        }
        opened_[1]->Form_Activate();
        ASSERT_NE(opened_[1]->Спр->currentItem(), nullptr);
        EXPECT_EQ(opened_[1]->Спр->currentItem()->text(3), QStringLiteral("Каша"));  // Наименование
    }
}

// The pending selection lives outside the editor and outlasts the follow-up that set it. Saving a
// stored card has to drop it, or the next activation of the list would take the user away from the
// row clicked since.
TEST_F(NewCard, ASaveOfAStoredCardEndsASelectionLeftPending) {
    insert("card_recipes", {"cname", "id_type_meal", "id_type_culinary", "id_receptur"},
           {QStringLiteral("Гречка отварная"), 2, 1, 1});
    shell::ShowListWindow(shell::ListCodeRecipes);
    ASSERT_EQ(opened_.size(), 1u);
    listwindow::frmSprav* recipes = opened_[0];
    // The list opens on the first category, while both porridges stand in the second; without this
    // switch the rows searched below would not be listed.
    listwindow::ShowAddedCardCategory(shell::ListCodeRecipes, card_);
    const auto selected = [recipes] {
        const QList<QTreeWidgetItem*> rows = recipes->Спр->selectedItems();
        return rows.size() == 1 ? rows[0]->text(3) : QString();  // Наименование
    };
    // The card's follow-up left its selection pending; the user clicks the other porridge.
    listwindow::SelectAddedCardAtNextActivation(card_);
    for (int i = 0; i < recipes->Спр->topLevelItemCount(); ++i)
        if (recipes->Спр->topLevelItem(i)->text(3) == QStringLiteral("Гречка отварная"))
            recipes->Спр->setCurrentItem(recipes->Спр->topLevelItem(i));
    // Setting the current item from code is not a mouse click, so the click handler is called by
    // hand.
    recipes->Спр_Click();
    ASSERT_EQ(selected(), QStringLiteral("Гречка отварная"));

    frmSD1 editor(recordeditor::EditorRequest{.listCode = shell::ListCodeTechCards, .recordId = card_});
    test::messages().clear();
    // A full SaveRecord this time, because the save itself has to end the pending selection.
    ASSERT_TRUE(SaveRecord(editor)) << test::messages().lastText().toStdString();
    EXPECT_TRUE(test::messages().shown.empty());  // a stored card: no follow-up

    // If the selection were still pending, this activation would move it to "Каша".
    recipes->Form_Activate();
    EXPECT_EQ(selected(), QStringLiteral("Гречка отварная"));
}

}  // namespace
