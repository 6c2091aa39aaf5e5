// Type-ahead in editable combo boxes, driven by key strokes as the user types.
#include "shell/combotypeahead.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace shell;

namespace {

std::unique_ptr<QComboBox> comboWith(const QStringList& items) {
    auto combo = std::make_unique<QComboBox>();
    combo->addItems(items);
    InstallComboTypeAhead(combo.get());
    combo->setCurrentIndex(-1);
    return combo;
}

QString highlighted(QComboBox& c) { return c.lineEdit()->selectedText(); }

// Types the text key by key, as a keyboard would (QTest knows only Latin keys by name).
void type(QComboBox& c, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(c.lineEdit(), &press);
    }
}

}  // namespace

TEST(ComboTypeAhead, TypingTakesTheFirstItemThatBeginsWithTheText) {
    auto combo = comboWith({"Молоко", "Молоко сгущенное", "Масло"});
    type(*combo, "мол");
    EXPECT_EQ(combo->currentText(), QString("Молоко"));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->lineEdit()->selectionStart(), 3);
    EXPECT_EQ(highlighted(*combo), QString("око"));

    // The next keystrokes replace the highlighted rest.
    type(*combo, "око с");
    EXPECT_EQ(combo->currentText(), QString("Молоко сгущенное"));
    EXPECT_EQ(highlighted(*combo), QString("гущенное"));

    // A text no item begins with stays as typed.
    type(*combo, "ы");
    EXPECT_EQ(combo->currentText(), QString("Молоко сы"));
    EXPECT_FALSE(combo->lineEdit()->hasSelectedText());
}

TEST(ComboTypeAhead, AnEqualTextStillTakesAnEarlierLongerItem) {
    auto combo = comboWith({"Сыр плавленый", "Сыр", "Сыр"});
    combo->lineEdit()->setText("сыр");
    ComboTypeAhead(combo.get());
    EXPECT_EQ(combo->currentText(), QString("Сыр плавленый"));

    auto exact = comboWith({"Сыр", "Сыр", "Сыр плавленый"});
    exact->lineEdit()->setText("СЫР");
    ComboTypeAhead(exact.get());
    EXPECT_EQ(exact->currentIndex(), 0);
    EXPECT_FALSE(exact->lineEdit()->hasSelectedText());
}

TEST(ComboTypeAhead, BackspaceRemovesTheRestAndTheLastTypedCharacter) {
    auto combo = comboWith({"Молоко", "Масло"});
    type(*combo, "мол");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    // "Мо" is left, and type-ahead completes it again.
    EXPECT_EQ(combo->currentText(), QString("Молоко"));
    EXPECT_EQ(highlighted(*combo), QString("локо"));

    // With the whole text selected Backspace deletes it all, nothing is widened.
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(combo->currentText(), QString());

    // With nothing selected it removes the character before the caret, as usual.
    combo->lineEdit()->setText("Мак");
    combo->lineEdit()->setCursorPosition(2);
    ComboKeyDown(combo.get());
    EXPECT_EQ(highlighted(*combo), QString("а"));

    // At the very start nothing is widened to the right.
    combo->lineEdit()->setSelection(0, 2);
    ComboKeyDown(combo.get());
    EXPECT_EQ(highlighted(*combo), QString("Ма"));
}

TEST(ComboTypeAhead, LeavingTheBoxKeepsOnlyAnItemWrittenExactly) {
    auto combo = comboWith({"Молоко", "Масло"});
    const struct {
        const char* typed;
        int keyCode;
        const char* left;
    } cases[] = {
        {"Масло", 0, "Масло"}, {"молоко", 0, ""}, {"", 0, ""}, {"Кефир", 8, "Кефир"}, {"Кефир", 0, ""},
    };
    for (const auto& c : cases) {
        combo->setCurrentIndex(-1);
        combo->lineEdit()->setText(QString::fromUtf8(c.typed));
        ComboSelectText(combo.get(), c.keyCode);
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.left)) << c.typed;
    }
    combo->lineEdit()->setText("Масло");
    ComboSelectText(combo.get(), 0);
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST(ComboTypeAhead, SwitchedOffTheBoxBehavesAsAPlainOne) {
    auto combo = comboWith({"Молоко"});
    const ScopedSettings off([](StartupSettings& s) { s.TypeAheadOn = false; });
    type(*combo, "мол");
    EXPECT_EQ(combo->currentText(), QString("мол"));
    ComboSelectText(combo.get(), 0);
    EXPECT_EQ(combo->currentText(), QString("мол"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(combo->currentText(), QString("мо"));
}
