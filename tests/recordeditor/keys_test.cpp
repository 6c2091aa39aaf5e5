#include "events_fixture.h"

#include "recordeditor/keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace recordeditor;

class Keys : public test::EditorEvents {};

// Enter in a field moves on, never pressing OK; the walk ends on OK, where Enter saves.
TEST_F(Keys, EnterMovesToTheNextFieldAndPressesOkAtTheEnd) {
    auto editor = show(29);  // supplier: text fields and two multi-line fields
    editor->text(0)->setFocus();
    editor->text(0)->setText(QStringLiteral("Хлебзавод"));
    QTest::keyClick(editor->text(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->text(1));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->Ok->isDefault());
    FocusNextField(*editor, int(editor->layout.size()) - 1);
    EXPECT_EQ(QApplication::focusWidget(), editor->Ok);
    QTest::keyClick(editor->Ok, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM supplier WHERE sname = 'Хлебзавод'").toInt(), 1);
}

TEST_F(Keys, EnterPassesOverOneCheckBoxOrHeading) {
    auto editor = show(39);  // heading, three boxes, heading, two boxes, heading, two boxes
    editor->check(3)->setFocus();
    FocusNextField(*editor, 3);  // field 4 is a heading: on to field 5
    EXPECT_EQ(QApplication::focusWidget(), editor->check(5));
    FocusNextField(*editor, 1);  // field 2 is a check box: on to field 3
    EXPECT_EQ(QApplication::focusWidget(), editor->check(3));
    FocusNextField(*editor, 6);  // a heading, then field 8 takes it
    EXPECT_EQ(QApplication::focusWidget(), editor->check(8));
    FocusNextField(*editor, 8);  // the last field but one passes over the last check box to OK
    EXPECT_EQ(QApplication::focusWidget(), editor->Ok);
}

TEST_F(Keys, EnterInAMultiLineFieldStaysThere) {
    auto editor = show(29);
    QWidget* memo = FieldControl(*editor, 3);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

TEST_F(Keys, EscOnAnUnchangedEditorClosesWithoutAQuestion) {
    auto editor = show(29);
    editor->text(0)->setFocus();
    QTest::keyClick(editor->text(0), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(test::messages().shown.empty());
}

TEST_F(Keys, CopiedRowAsksOnceOnCancel) {
    const long long id = insert("supplier", {"sname"}, {"Хлебзавод"});
    auto editor = show(29, id, true);
    test::messages().answer(ui::No);
    QTest::keyClick(editor->text(0), Qt::Key_Escape);
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Сохранить изменения?"));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->Saved);
}

TEST_F(Keys, CtrlEnterTakesTheTypedListTextThenSaves) {
    const long long kg = insert("ed_izmer", {"ename", "koef"}, {"кг", 1000});
    product("Гречка", {"id_ed_izmer"}, {kg});
    auto editor = show(5);  // any list field: Ctrl+Enter there matches the text first
    QComboBox* list = editor->combo(0);
    list->setFocus();
    list->setEditText(QStringLiteral("нет такого"));
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(list->currentText(), QString());  // unmatched text cleared before saving
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
}

TEST_F(Keys, EnteringATextFieldSelectsItsText) {
    const long long id = insert("supplier", {"sname"}, {"Хлебзавод"});
    auto editor = show(29, id);
    editor->text(2)->setFocus();
    editor->text(0)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(editor->text(0)->selectedText(), QStringLiteral("Хлебзавод"));
}
