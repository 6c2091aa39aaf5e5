// Digits typed into a date box replace the section the caret stands in.
#include "platform/ui/datebox.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TypingCase {
    const char* what;
    std::function<void(ui::DateBox&, QLineEdit&)> placeCaret;
    const char* typed;
    QDate expected;
};

}  // namespace

TEST(DateBox, TypedDigitsReplaceTheSectionUnderTheCaret) {
    const QDate start(2026, 12, 1);
    const TypingCase cases[] = {
        {"a click into the day", [](ui::DateBox&, QLineEdit& line) { QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(3, line.height() / 2)); }, "14", QDate(2026, 12, 14)},
        {"Home", [](ui::DateBox& box, QLineEdit&) { QTest::keyClick(&box, Qt::Key_Home); }, "14", QDate(2026, 12, 14)},
        {"the caret inside the month", [](ui::DateBox&, QLineEdit& line) { line.setCursorPosition(4); }, "3", QDate(2026, 3, 1)},
        {"the caret after the year", [](ui::DateBox&, QLineEdit& line) { line.setCursorPosition(10); }, "2025", QDate(2025, 12, 1)},
        {"a whole date from Home", [](ui::DateBox& box, QLineEdit&) { QTest::keyClick(&box, Qt::Key_Home); }, "05112025", QDate(2025, 11, 5)},
    };
    for (const TypingCase& c : cases) {
        ui::DateBox box;
        box.setDate(start);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QLineEdit* line = box.findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        c.placeCaret(box, *line);
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.date(), c.expected) << c.what << ": " << line->text().toStdString();
    }
}

TEST(DateBox, ArrowsStillStepTheSectionAndShowsTheRussianForm) {
    ui::DateBox box;
    box.setDate(QDate(2026, 12, 1));
    EXPECT_EQ(box.findChild<QLineEdit*>()->text(), "01.12.2026");
    EXPECT_TRUE(box.calendarPopup());
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2026, 12, 2));
}
