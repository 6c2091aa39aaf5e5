// The card editor as a window, offscreen: its three modes, the marks of a change, the number
// checks of its boxes, the walk of Enter through the fields, the paging and the activation.
#include "fixture.h"

#include "shell/cardeditors.h"
#include "cards/fieldpanel.h"
#include "cards/frmsprav2.h"
#include "recordeditor/numberentry.h"
#include "shell/listcodes.h"
#include "shell/windows.h"

#include <QApplication>
#include <QComboBox>
#include <QToolBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace cards;

namespace {

// Opens the editor without showing it. The tests therefore ask the window for focusWidget, which
// remembers the child that last took the focus even when the window is not active, and they call
// the event handlers directly instead of waiting for real focus events.
class CardEditor : public test::CardDb {
protected:
    std::unique_ptr<FrmSprav2> open(long long card, bool copy = false, long long category = 0) {
        return openCardEditor(card, copy, category);
    }

    // The key goes straight to the given widget, whether or not it has the focus, so a test should
    // set the focus itself where the starting point matters.
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
};

const QString kCaption = QStringLiteral("Технологическая карта: ");

}  // namespace

// The star and CardChanged are separate: a new card has the star from the start but counts as
// unchanged until something is typed, while a copy counts as changed at once. The focus goes to
// the first field still to be filled, which is the category list, or the number when the category
// is already given.
TEST_F(CardEditor, NewEditedAndCopiedCardCaptionsMarksAndFocus) {
    auto fresh = open(0);
    ASSERT_TRUE(fresh->loaded());
    EXPECT_EQ(fresh->windowTitle(), kCaption + "Новая карта *");
    EXPECT_FALSE(fresh->CardChanged);
    EXPECT_EQ(fresh->focusWidget(), fresh->Cm1(1));
    EXPECT_EQ(fresh->Text1(8)->text(), "0");
    EXPECT_EQ(fresh->Frame3->title(), "Химический состав на 100 г:");
    fresh.reset();

    auto withCategory = open(0, false, 1);
    EXPECT_EQ(withCategory->Cm1(1)->currentText(), "Супы");
    EXPECT_EQ(withCategory->focusWidget(), withCategory->Text1(2));
    withCategory.reset();

    // Has to run before the editor opens, since the gram basis in the panel's title is taken from
    // the stored card.
    exec("UPDATE card_recipes SET vih=150 WHERE id=1");
    auto edited = open(1);
    EXPECT_EQ(edited->windowTitle(), kCaption + "Суп овощной");
    EXPECT_FALSE(edited->CardChanged);
    EXPECT_EQ(edited->Text1(4)->text(), "Суп овощной");
    EXPECT_EQ(edited->Frame3->title(), "Химический состав на 150 г:");
    EXPECT_EQ(edited->focusWidget(), edited->Text1(2));
    edited.reset();

    auto copied = open(1, true);
    EXPECT_EQ(copied->windowTitle(), kCaption + "Суп овощной *");
    EXPECT_TRUE(copied->CardChanged);
    EXPECT_TRUE(test::messages().shown.empty());
}

// The request names card 99, which does not exist. Its keys must come back unchanged, so that the
// calling list can keep its place, and the message differs between editing and copying.
TEST_F(CardEditor, AMissingCardShowsItsMessageAndOpensNoWindow) {
    RegisterCardEditor();
    for (bool copy : {false, true}) {
        test::messages().clear();
        bool shown = false;
        test::onNextDialog([&](QDialog&) {
            shown = true;
            return int(QDialog::Rejected);
        });
        const shell::CardResult result = shell::OpenCardEditor({.CardId = 99, .CardParentId = 3, .copy = copy});
        // Removes the handler that was never used, as no dialog appeared; left in place it would
        // catch the next dialog of a later round or test.
        test::clearDialogs();
        EXPECT_FALSE(shown);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.CardId, 99);
        EXPECT_EQ(result.CardParentId, 3);
        ASSERT_EQ(test::messages().shown.size(), 1u);
        EXPECT_EQ(test::messages().lastText(), missingCardMessage(copy));
        EXPECT_TRUE(test::messages().lastText().contains(copy ? "копируемая" : "редактируемая"));
        EXPECT_EQ(test::messages().shown[0].icon, ui::Exclamation);
    }
    // The opener is registered globally in the shell and outlives the fixture, so the test takes
    // it out again.
    shell::SetCardEditorOpener({});
}

// The editor opened through the shell twice in a row shows each time the request it was given.
TEST_F(CardEditor, EachOpeningShowsItsOwnRequest) {
    RegisterCardEditor();
    struct Case {
        const char* name;
        shell::CardRequest request;
        const char* caption;
        const char* category;
    };
    // The order is deliberate: the copy comes first, so a copy flag or card key left over from it
    // would show up in the new card that follows. The stored card comes last and must appear
    // without the star.
    const Case cases[] = {
        {"a copy", {.CardId = 1, .copy = true}, "Суп овощной *", "Супы"},
        {"a new card", {}, "Новая карта *", ""},
        {"a new card in a category", {.CardParentId = 1}, "Новая карта *", "Супы"},
        {"the stored card", {.CardId = 1}, "Суп овощной", "Супы"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString caption, category;
        // The caption and the category are read while the dialog exists, because it is gone once
        // OpenCardEditor returns. A dialog of another class would make the reference cast throw
        // instead of giving wrong texts.
        test::onNextDialog([&](QDialog& d) {
            auto& editor = dynamic_cast<FrmSprav2&>(d);
            caption = editor.windowTitle();
            category = editor.Cm1(1)->currentText();
            return int(QDialog::Rejected);
        });
        const shell::CardResult result = shell::OpenCardEditor(c.request);
        EXPECT_EQ(caption, kCaption + QString::fromUtf8(c.caption));
        EXPECT_EQ(category, QString::fromUtf8(c.category));
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.CardId, c.request.CardId);
    }
    test::clearDialogs();
    shell::SetCardEditorOpener({});
}

// Opening fills the same boxes that the user edits, and that must not count as a change. Further
// edits must not add a second star, and neither must the first edit of a new card, whose caption
// already has one.
TEST_F(CardEditor, AChangeMarksTheCaptionOnceAndLoadingMarksNothing) {
    auto edited = open(1);
    EXPECT_EQ(edited->windowTitle(), kCaption + "Суп овощной");
    edited->Text1(2)->setText("8");
    EXPECT_EQ(edited->windowTitle(), kCaption + "Суп овощной *");
    EXPECT_TRUE(edited->CardChanged);
    edited->Frame3->box(1)->setText("4");
    EXPECT_EQ(edited->windowTitle(), kCaption + "Суп овощной *");
    edited.reset();

    auto fresh = open(0);
    fresh->Text1(4)->setText("Каша");
    EXPECT_EQ(fresh->windowTitle(), kCaption + "Новая карта *");
    EXPECT_TRUE(fresh->CardChanged);
}

// A point is turned into a comma when the box is left. Text that is no number is kept, so that the
// user can correct it, but the box takes the focus back with its whole text selected.
TEST_F(CardEditor, NumberBoxesTakeACommaAndRefuseLetters) {
    auto editor = open(1);
    QLineEdit* box = editor->Frame3->box(0);
    box->setText("1.5");
    editor->TextH_LostFocus(0);
    EXPECT_EQ(box->text(), "1,5");
    EXPECT_TRUE(test::messages().shown.empty());

    QLineEdit* loss = editor->Frame4->box(2);
    loss->setText("абв");
    // Moves the focus elsewhere first; otherwise finding it in the loss box afterwards would not
    // prove that the handler put it there.
    editor->Text1(2)->setFocus();
    editor->TextP_LostFocus(2);
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), recordeditor::kDecimalMessage);
    EXPECT_EQ(editor->focusWidget(), loss);
    EXPECT_EQ(loss->selectedText(), "абв");

    test::messages().clear();
    // Field 4 is the name, not a number, so its full stop must survive, while the same handler
    // turns the point in the cost, field 8, into a comma.
    editor->Text1(4)->setText("Суп с вермиш.");
    editor->Text1_LostFocus(4);
    EXPECT_EQ(editor->Text1(4)->text(), "Суп с вермиш.");
    editor->Text1(8)->setText("12.5");
    editor->Text1_LostFocus(8);
    EXPECT_EQ(editor->Text1(8)->text(), "12,5");
    EXPECT_TRUE(test::messages().shown.empty());
}

// A negative value has its own message; zero, an empty box, letters and a fraction share the one
// about a whole number. While the value is refused the panel's title keeps the last good basis,
// 100 g, and only a valid 250 replaces it.
TEST_F(CardEditor, TheGramBasisIsAWholePositiveNumber) {
    auto editor = open(1);
    struct Case {
        const char* text;
        QString message;
    };
    const Case refused[] = {
        {"-5", recordeditor::kNegativeValueMessage}, {"0", recordeditor::kWholeNumberMessage},
        {"", recordeditor::kWholeNumberMessage},     {"абв", recordeditor::kWholeNumberMessage},
        {"0,5", recordeditor::kWholeNumberMessage},
    };
    for (const Case& c : refused) {
        // Messages from the round before are dropped, so lastText cannot pass on an old one.
        test::messages().clear();
        editor->Text4->setText(QString::fromUtf8(c.text));
        editor->Text1(2)->setFocus();
        editor->Text4_LostFocus();
        EXPECT_EQ(test::messages().lastText(), c.message) << c.text;
        EXPECT_EQ(editor->focusWidget(), editor->Text4) << c.text;
        EXPECT_EQ(editor->Frame3->title(), "Химический состав на 100 г:");
    }
    test::messages().clear();
    editor->Text4->setText("250");
    editor->Text4_LostFocus();
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(editor->Frame3->title(), "Химический состав на 250 г:");
}

// Enter goes from field 8 straight to field 10, then through the composition panel and the losses
// panel to the OK button. The last index is 4, because one vitamin follows the four fixed fields.
// Enter in the gram box leads to the first composition field, and walking alone marks no change.
TEST_F(CardEditor, EnterWalksTheMainFieldsThePanelsAndEndsOnOk) {
    setVitamins({"C"});
    auto editor = open(1);
    editor->Text1(8)->setFocus();
    enter(editor->Text1(8));
    EXPECT_EQ(editor->focusWidget(), editor->mainControl(10));
    enter(editor->mainControl(10));
    EXPECT_EQ(editor->focusWidget(), editor->Frame3->box(0));
    const int last = editor->Frame3->fieldCount() - 1;
    ASSERT_EQ(last, 4);
    editor->Frame3->box(last)->setFocus();
    enter(editor->Frame3->box(last));
    EXPECT_EQ(editor->focusWidget(), editor->Frame4->box(0));
    editor->Frame4->box(last)->setFocus();
    enter(editor->Frame4->box(last));
    EXPECT_EQ(editor->focusWidget(), editor->Ok);
    editor->Text4->setFocus();
    enter(editor->Text4);
    EXPECT_EQ(editor->focusWidget(), editor->Frame3->box(0));
    EXPECT_FALSE(editor->CardChanged);
}

// Nine vitamins and the four fixed fields make 13, too many for one page, so box 12 lies on the
// second. The checks use isHidden, because isVisible is false for all children of a window that is
// not shown.
TEST_F(CardEditor, PageButtonsShowTheSecondPage) {
    setVitamins({"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    auto editor = open(1);
    FieldPanel* panel = editor->Frame3;
    ASSERT_EQ(panel->fieldCount(), 13);
    EXPECT_FALSE(panel->nextButton->isHidden());
    EXPECT_TRUE(panel->box(12)->isHidden());
    editor->Cmd1_Click(1);
    EXPECT_FALSE(panel->box(12)->isHidden());
    EXPECT_TRUE(panel->box(0)->isHidden());
    // A further step forward on the last page must do nothing; pages count from 0, so the second
    // one is 1.
    editor->Cmd1_Click(1);
    EXPECT_EQ(panel->page(), 1);
    editor->Cmd1_Click(0);
    EXPECT_FALSE(panel->box(0)->isHidden());
    EXPECT_TRUE(editor->Frame4->box(12)->isHidden());
}

// The heading of the menu type is a top-level item like the output itself, which is why the output
// stands at index 1. Activating the window after a row was edited selects that row again and gives
// its list the focus.
TEST_F(CardEditor, ListsShowTheCardsRowsAndReselectTheSavedRow) {
    auto editor = open(1);
    ASSERT_EQ(editor->Спр2->topLevelItemCount(), 1);
    EXPECT_EQ(editor->Спр2->topLevelItem(0)->text(2), "Морковь");
    ASSERT_EQ(editor->Спр3->topLevelItemCount(), 2);  // the menu type's heading and the output
    EXPECT_EQ(editor->Спр3->topLevelItem(1)->text(2), "200");
    editor->LastEditedRowId = 1;  // the row the last row editor saved
    editor->Form_Activate();
    EXPECT_EQ(editor->Спр3->currentItem(), editor->Спр3->topLevelItem(1));
    EXPECT_EQ(editor->focusWidget(), editor->Спр3);
    auto fresh = open(0);
    EXPECT_EQ(fresh->Спр2->topLevelItemCount(), 0);
    EXPECT_EQ(fresh->Спр3->topLevelItemCount(), 0);
}

// The caption takes the name from the saved card, so both the old name and the star must go. The
// message text is attached to the check, since a refused save explains itself only there.
TEST_F(CardEditor, SavingAnEditedCardPutsItsNameInTheCaption) {
    auto editor = open(1);
    editor->Text1(4)->setText("Суп овощной весенний");
    ASSERT_TRUE(editor->windowTitle().endsWith(" *"));
    editor->Ok_Click();
    EXPECT_TRUE(editor->CardSaveCompleted) << qPrintable(test::messages().lastText());
    EXPECT_EQ(editor->windowTitle(), kCaption + "Суп овощной весенний");
    EXPECT_TRUE(editor->handedBack().saved);
    EXPECT_EQ(db().scalar("SELECT cname FROM card_recipes WHERE id=1").toString(), "Суп овощной весенний");
}

// Form_QueryUnload returns true when the window may close. Yes tries to save and closes only if
// that succeeds, Cancel stays, and No closes without saving. The answer has to be queued before
// each call that will ask.
TEST_F(CardEditor, ClosingAsksAboutChangesAndEmptyLists) {
    auto unchanged = open(1);
    EXPECT_TRUE(unchanged->Form_QueryUnload());
    EXPECT_TRUE(test::messages().shown.empty());
    unchanged.reset();

    auto edited = open(1, false, 1);
    edited->Text1(2)->setText("");
    test::messages().answer(ui::Yes);
    EXPECT_FALSE(edited->Form_QueryUnload());  // the save stops at the empty number
    EXPECT_EQ(test::messages().lastText(), "Необходимо обязательно заполнить поле \"Номер\".");
    test::messages().clear();
    test::messages().answer(ui::Cancel);
    EXPECT_FALSE(edited->Form_QueryUnload());
    EXPECT_EQ(edited->handedBack().CardId, 1);
    EXPECT_EQ(edited->handedBack().CardParentId, 1);
    test::messages().answer(ui::No);
    EXPECT_TRUE(edited->Form_QueryUnload());
    edited.reset();

    test::messages().clear();
    auto fresh = open(0, false, 1);
    // These are the fields a new card needs before it can be saved; the loss boxes are left as the
    // editor filled them.
    fresh->Text1(2)->setText("31");
    fresh->Text1(4)->setText("Кисель");
    fresh->Cm1(7)->setCurrentIndex(0);
    for (int i = 0; i < 3; ++i) fresh->Frame3->box(i)->setText("1");
    fresh->Ok_Click();
    ASSERT_TRUE(fresh->CardSaveCompleted) << qPrintable(test::messages().lastText());
    // The card is saved now, so the question is no longer about changes but about the empty
    // ingredient list, and No keeps the window open. The result already holds the new key, so the
    // caller can find the card.
    test::messages().answer(ui::No);
    EXPECT_FALSE(fresh->Form_QueryUnload());
    EXPECT_EQ(test::messages().lastText(), "Вы не внесли данные об ингредиентах. Закрыть окно?");
    EXPECT_EQ(fresh->handedBack().CardId, fresh->EditCardId);
    EXPECT_TRUE(fresh->handedBack().saved);
}

// Every shown tool-bar button lies left of the "Химический состав на:" label, and the two "Изменить"
// buttons are told apart by their pictures.
TEST_F(CardEditor, ToolButtonsLieLeftOfTheGramBasisAndEachHasItsPicture) {
    auto w = open(1);
    // Positions exist only after the layout has run, so the window is shown and pending events are
    // handled before anything is measured.
    w->show();
    QApplication::processEvents();
    int right = 0;
    for (QAction* a : w->Toolbar1->actions()) {
        QWidget* button = w->Toolbar1->widgetForAction(a);
        if (a->isSeparator() || !button || !button->isVisible()) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        // A button's geometry is relative to the tool bar; mapTo converts it to the window's
        // coordinates, so that it can be compared with the frame to its right.
        right = std::max(right, w->Toolbar1->mapTo(w.get(), button->geometry().topRight()).x());
    }
    // Fails if the loop skipped every action; with right still 0 the next check would pass without
    // having measured a button.
    EXPECT_GT(right, 0);
    EXPECT_LT(right, w->Frame5->x());
    EXPECT_LE(w->Frame5->geometry().right(), w->Frame2->x());
    const QAction* edit = w->Toolbar1->findChild<QAction*>("keyEdit");
    const QAction* memo = w->Toolbar1->findChild<QAction*>("keyMemo");
    ASSERT_TRUE(edit && memo);
    // Icons that share the same data have equal cache keys, so different keys show that the two
    // actions were not given one and the same icon.
    EXPECT_NE(edit->icon().cacheKey(), memo->icon().cacheKey());
}
