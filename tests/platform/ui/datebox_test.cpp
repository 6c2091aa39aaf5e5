// Digits typed into a date or time box replace the section the caret stands in.
#include "platform/ui/datebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Caret placers get both the box and its line edit, because one way goes through the box's key
// handling and the others click or move the caret in the line edit.
struct TypingCase {
    const char* what;
    std::function<void(ui::DateBox&, QLineEdit&)> placeCaret;
    const char* typed;
    QDate expected;
};

}  // namespace

// The shown text is 01.12.2026, so caret position 4 falls between the two month digits and 10
// stands after the last year digit. A single 3 typed in the month gives 1 March 2026, while
// 05112025 runs on from day to month to year and gives 5 November 2025.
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
    // Home puts the caret in the day, so Up turns 1 into 2 and leaves the month and year alone.
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2026, 12, 2));
}

// Enter reports a date only when it differs from the one reported last, and leaves the key to the
// window (a dialog's default button), whether or not the box follows the typing as it goes.
TEST(DateBox, EnterReportsOnlyADateThatChanged) {
    const struct {
        const char* what;
        // With tracking off, Qt holds the change signals back while digits are typed, so 16 is
        // first reported at Enter and counts as one change.
        bool tracking;
        const char* typed;  // from Home
        int changes;
        QDate expected;
    } cases[] = {
        {"nothing typed", true, "", 0, QDate(2026, 12, 1)},
        {"the same day typed again", true, "01", 0, QDate(2026, 12, 1)},
        {"the same day, not tracked", false, "01", 0, QDate(2026, 12, 1)},
        {"another day, not tracked", false, "16", 1, QDate(2026, 12, 16)},
    };
    for (const auto& c : cases) {
        ui::DateBox box;
        box.setDate(QDate(2026, 12, 1));
        box.setKeyboardTracking(c.tracking);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Home);
        QTest::keyClicks(&box, c.typed);
        // The spies start only after the typing, so they count what Enter itself sends and not
        // signals sent while the digits went in.
        QSignalSpy dates(&box, &QDateEdit::dateChanged), moments(&box, &QDateEdit::dateTimeChanged),
            finished(&box, &QDateEdit::editingFinished);
        // The event is built by hand so its accepted flag can be read afterwards. A new event
        // starts out accepted, so a false flag means the box ignored the key, which lets Qt pass
        // it on to a parent.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&box, &enter);
        EXPECT_FALSE(enter.isAccepted()) << c.what;
        EXPECT_EQ(dates.count(), c.changes) << c.what;
        EXPECT_EQ(moments.count(), c.changes) << c.what;
        EXPECT_EQ(finished.count(), 1) << c.what;
        EXPECT_EQ(box.date(), c.expected) << c.what;
    }
    ui::TimeBox time;
    time.setTime(QTime(12, 45));
    // A time edit also carries a date, so Enter on an untouched time must send neither signal. The
    // spies come after setTime, whose own change is not counted.
    QSignalSpy times(&time, &QTimeEdit::timeChanged), days(&time, &QTimeEdit::dateChanged);
    QTest::keyClick(&time, Qt::Key_Enter);
    EXPECT_EQ(times.count(), 0);
    EXPECT_EQ(days.count(), 0);
}

// The text 12:45:00 puts caret position 4 between the minute digits, so 7 replaces 45 and gives
// 12:07. From Home, 08 changes the hour alone, while 083015 fills hour, minute and second in turn.
TEST(TimeBox, TypedDigitsReplaceTheSectionUnderTheCaret) {
    const struct {
        const char* what;
        int caret;  // -1: Home
        const char* typed;
        QTime expected;
    } cases[] = {
        {"Home", -1, "08", QTime(8, 45)},
        {"a whole time from Home", -1, "083015", QTime(8, 30, 15)},
        {"the caret inside the minutes", 4, "7", QTime(12, 7)},
    };
    for (const auto& c : cases) {
        ui::TimeBox box;
        box.setTime(QTime(12, 45));
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QLineEdit* line = box.findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), "12:45:00");
        if (c.caret < 0) QTest::keyClick(&box, Qt::Key_Home);
        else line->setCursorPosition(c.caret);
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.time(), c.expected) << c.what << ": " << line->text().toStdString();
    }
}
