// The main menu's "Параметры автозаказа": the dialog's OK saves and starts the automatic order.

#include "autoorder/autoorder.h"
#include "autoorderfixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace autoordertest;

namespace {

// Returns the dialog's result after the click. QDialog::result() is 0 both for Rejected and for a
// dialog that has not been closed, so a 0 alone does not tell the two apart.
int press(QDialog& dialog, const QString& caption) {
    for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->text() == caption) b->click();
    return dialog.result();
}

TEST(ParametersDialogTest, WithoutEaterTypesOnAllowanceTheDialogNeverShows) {
    // The message recorder is shared between tests, so each one clears it before counting or
    // reading messages.
    test::messages().clear();
    OrderDb s;
    s.eaterType(s.menuType(QStringLiteral("Сад")), QStringLiteral("Дети"), false);
    bool shown = false;
    // The script only notes that it ran. Since no dialog is expected to take it, it is still
    // waiting afterwards, and clearDialogs() must drop it before it goes to a dialog of another
    // test and writes to a local that no longer exists.
    test::onNextDialog([&](QDialog&) { shown = true; return 0; });
    autoorder::ShowAutoOrderParameters();
    test::clearDialogs();
    EXPECT_FALSE(shown);
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Для создания параметров автоматического заказа необходимо сначала внести данные о плане-меню."));
}

TEST(ParametersDialogTest, OkSavesAndStartsTheOrderCancelKeepsTheStoredParameters) {
    test::messages().clear();
    OrderDb s;
    const long long menu = s.menuType(QStringLiteral("Сад"));
    s.parameters(menu, 3, {{s.eaterType(menu, QStringLiteral("Дети")), 10}}, 0);

    // Cancel runs first so that the stored 10 can be seen to survive it; the same rows are then
    // used for OK. Cancelling also has to leave the working table AVTZAK1 empty.
    test::onNextDialog([](QDialog& d) { return press(d, QStringLiteral("Отмена")); });
    autoorder::ShowAutoOrderParameters();
    EXPECT_TRUE(test::messages().shown.empty());  // nothing changed: no question
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM AVTZAK1")), 0);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT kol FROM AVTZAK_POINT")), 10);

    // OK saves and then goes straight on to the automatic order. No earlier order exists, so one
    // is due at once, and it stops at the empty plan-menu. That message is the sign that the order
    // was started.
    test::onNextDialog([](QDialog& d) { return press(d, QStringLiteral("OK")); });
    autoorder::ShowAutoOrderParameters();
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT kol FROM AVTZAK_POINT")), 10);
    // The order is due but the plan-menu is empty.
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Невозможно выполнить автоматический заказ продуктов питания, так как не заполнен справочник "
                             "\"План-меню\"."));
}

TEST(ParametersDialogTest, AFailedSaveKeepsTheDialogOpenWithTheEdits) {
    test::messages().clear();
    OrderDb s;
    const long long menu = s.menuType(QStringLiteral("Сад"));
    s.parameters(menu, 3, {{s.eaterType(menu, QStringLiteral("Дети")), 10}}, 0);
    // Saving deletes the old quantity rows before writing the new ones, so refusing the delete
    // makes the save fail. RAISE(ABORT) undoes the statement and passes its text on as the error,
    // which the user must get to see.
    s.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON AVTZAK_POINT BEGIN SELECT RAISE(ABORT, 'запись запрещена'); END"));
    int result = -1;
    // Starts as false, so the later check also fails if the dialog was never shown and the script
    // never ran.
    bool open = false;
    test::onNextDialog([&](QDialog& d) {
        result = press(d, QStringLiteral("OK"));
        // Looked up inside the script, while the dialog still exists: its buttons are there and
        // the failed OK has not accepted it.
        open = !d.findChildren<QPushButton*>().isEmpty() && d.result() != QDialog::Accepted;
        return QDialog::Rejected;
    });
    autoorder::ShowAutoOrderParameters();
    EXPECT_NE(result, int(QDialog::Accepted));
    EXPECT_TRUE(open);
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("запись запрещена"))) << test::messages().lastText().toStdString();
}

// A double click on the eater list opens "Количество" and hands it to the script.
void editQuantity(QDialog& parameters, int row, std::function<int(QDialog&)> quantity) {
    auto* list = parameters.findChild<QTreeWidget*>();
    // The script has to be queued before the signal is emitted, because the slot runs within the
    // emit and the quantity dialog opens and closes there. clearDialogs() afterwards drops the
    // script if no dialog took it.
    test::onNextDialog(std::move(quantity));
    emit list->itemDoubleClicked(list->topLevelItem(row), 1);
    test::clearDialogs();
}

TEST(ParametersDialogTest, QuantityDialogKeysAndTheChangeMark) {
    test::messages().clear();
    OrderDb s;
    const long long menu = s.menuType(QStringLiteral("Сад"));
    s.parameters(menu, 3, {{s.eaterType(menu, QStringLiteral("Дети")), 10}}, 0);
    // The caption is recorded on opening, after the Escape and after the confirmed number. The
    // star may appear only in the third.
    std::vector<QString> captions;
    test::onNextDialog([&](QDialog& d) {
        captions.push_back(d.windowTitle());
        // Escape leaves the number as it was, and marks nothing.
        editQuantity(d, 0, [](QDialog& q) {
            QTest::keyClick(q.findChild<QLineEdit*>(), Qt::Key_Escape);
            return q.result();
        });
        captions.push_back(d.windowTitle());
        editQuantity(d, 0, [](QDialog& q) {
            auto* box = q.findChild<QLineEdit*>();
            EXPECT_EQ(box->selectedText(), QStringLiteral("10"));  // typing replaces it
            // The whole part is kept, so 7.9 becomes 7 and not 8. The box itself is rewritten to
            // "7", and the same number then shows in column 1 of the list.
            box->setText(QStringLiteral("7.9"));
            box->setFocus();
            // Enter with Shift or Alt must not confirm: the result stays 0 until plain Enter is
            // pressed.
            for (auto mod : {Qt::ShiftModifier, Qt::AltModifier}) QTest::keyClick(box, Qt::Key_Return, mod);
            EXPECT_EQ(q.result(), 0);
            QTest::keyClick(box, Qt::Key_Return);  // Enter in the box confirms the number
            EXPECT_EQ(q.result(), int(QDialog::Accepted));
            EXPECT_EQ(box->text(), QStringLiteral("7"));
            return q.result();
        });
        captions.push_back(d.windowTitle());
        EXPECT_EQ(d.findChild<QTreeWidget*>()->topLevelItem(0)->text(1), QStringLiteral("7"));
        // Ctrl+Enter is OK from anywhere; a bad number keeps the dialog open with its message.
        editQuantity(d, 0, [](QDialog& q) {
            auto* box = q.findChild<QLineEdit*>();
            // The whole part of "0,6" is 0, which is below the smallest quantity. The dialog stays
            // open and puts the focus back in the box, so the number can be corrected at once.
            box->setText(QStringLiteral("0,6"));
            QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
            EXPECT_EQ(q.result(), 0);
            EXPECT_EQ(q.focusWidget(), box);
            box->setText(QStringLiteral("12"));
            // The key goes to a button and not to the box, which shows that Ctrl+Enter does not
            // depend on where the focus is.
            QTest::keyClick(q.findChildren<QPushButton*>().back(), Qt::Key_Return, Qt::ControlModifier);
            return q.result();
        });
        return press(d, QStringLiteral("OK"));
    });
    autoorder::ShowAutoOrderParameters();
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0], QStringLiteral("Параметры автозаказа"));
    EXPECT_EQ(captions[1], QStringLiteral("Параметры автозаказа"));
    EXPECT_EQ(captions[2], QStringLiteral("Параметры автозаказа*"));
    // The first message is the one about the bad number. Others may follow, since OK goes on to
    // the automatic order, so the test reads by position and not the last text.
    EXPECT_EQ(test::messages().shown.at(0).text, QStringLiteral("Количество должно быть больше нуля."));
    // The number went 10, 7, 12, and the last confirmed one is stored.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT kol FROM AVTZAK_POINT")), 12);
}

TEST(ParametersDialogTest, LeavingATabWithoutItsNumbersAsksWhetherToLeaveItOut) {
    test::messages().clear();
    OrderDb s;
    const long long garden = s.menuType(QStringLiteral("Сад"));
    s.parameters(garden, 3, {{s.eaterType(garden, QStringLiteral("Дети")), 10}}, 0);
    const long long nursery = s.menuType(QStringLiteral("Ясли"));
    s.eaterType(nursery, QStringLiteral("Малыши"));
    int shownAfterNo = -1;
    test::onNextDialog([&](QDialog& d) {
        auto* tabs = d.findChild<QTabBar*>();
        // One check box serves all tabs and shows the state of the current one. That is why this
        // pointer, found once by its caption, reads unchecked on "Ясли" and checked again on
        // "Сад".
        QCheckBox* counted = nullptr;
        for (auto* box : d.findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("Учитывать в расчетах")) counted = box;
        tabs->setCurrentIndex(1);  // every number of "Сад" is there: no question
        EXPECT_TRUE(test::messages().shown.empty());
        EXPECT_FALSE(counted->isChecked());
        // Counting "Ясли" while "Малыши" has no quantity creates the state that makes leaving the
        // tab raise the question.
        counted->click();
        // The answer must be queued before the tab changes, because the question comes up during
        // setCurrentIndex. No keeps the user on tab 1, and Yes below takes "Ясли" out of the
        // calculations and lets the change to tab 0 go through.
        test::messages().answer(ui::No);
        tabs->setCurrentIndex(0);
        shownAfterNo = tabs->currentIndex();
        test::messages().answer(ui::Yes);
        tabs->setCurrentIndex(0);
        EXPECT_TRUE(counted->isChecked());  // "Сад" again
        return press(d, QStringLiteral("OK"));
    });
    autoorder::ShowAutoOrderParameters();
    EXPECT_EQ(shownAfterNo, 1);
    // The two attempts to leave give two questions. The count is a lower bound because OK may add
    // messages from the automatic order.
    ASSERT_GE(test::messages().shown.size(), 2u);
    EXPECT_EQ(test::messages().shown[0].text,
              QStringLiteral("Необходимо обязательно указать количество довольствующихся отличное от нуля. Не использовать "
                             "данное план-меню в расчетах автоматического заказа?"));
    // "Ясли" was left out of the calculations; "Сад" is stored as it was.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM AVTZAK")), 1);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT id_type_menu FROM AVTZAK")), garden);
}

}  // namespace
