#pragma once
// The program's date and time boxes: a day, month and year typed or picked from a calendar, shown
// as dd.MM.yyyy; hours, minutes and seconds typed, shown as HH:mm:ss.

#include <QDateEdit>
#include <QTimeEdit>

namespace ui {

// A date or time box in which a digit typed where the caret's section holds all its digits
// replaces that section, as typing does in every other field; Qt alone would refuse it and leave
// the value unchanged.
// Enter confirms what the box shows and goes on to the window (a dialog's default button): the
// box reports a change only when the value really changed, where Qt alone reports its value again
// on every Enter and so sets off whatever follows a new date.
template <class Edit>
class SectionTypingEdit : public Edit {
public:
    explicit SectionTypingEdit(QWidget* parent = nullptr) : Edit(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void typeDigit(QKeyEvent* event);
    void confirm(QKeyEvent* event);
};

class DateBox : public SectionTypingEdit<QDateEdit> {
public:
    explicit DateBox(QWidget* parent = nullptr);
};

class TimeBox : public SectionTypingEdit<QTimeEdit> {
public:
    explicit TimeBox(QWidget* parent = nullptr);
};

}  // namespace ui
