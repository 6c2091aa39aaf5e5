/*
 * Sorts key presses three ways: Enter confirms, a digit typed with nothing selected may restart a
 * full section, and other keys go straight to Qt. The first two also pass the key to Qt, then
 * compare the content before and after to decide what else is due.
 */
#include "platform/ui/datebox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace ui {

template <class Edit>
void SectionTypingEdit<Edit>::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) confirm(event);
    else if (typed.size() == 1 && typed.front().isDigit() && !this->lineEdit()->hasSelectedText()) typeDigit(event);
    else Edit::keyPressEvent(event);
}

template <class Edit>
void SectionTypingEdit<Edit>::typeDigit(QKeyEvent* event) {
    QLineEdit* line = this->lineEdit();
    const QString before = line->text();
    const int caret = line->cursorPosition();
    Edit::keyPressEvent(event);
    if (line->text() != before) return;
    // Refused: the section is full. Typed again over the section, the digit starts it anew.
    line->setCursorPosition(caret);
    // With the caret after the 12 of 12.05.2024, a 3 is refused; once 12 is selected, the 3
    // replaces it.
    this->setSelectedSection(this->currentSection());
    Edit::keyPressEvent(event);
}

template <class Edit>
void SectionTypingEdit<Edit>::confirm(QKeyEvent* event) {
    const QDateTime before = this->dateTime();
    {
        // Qt takes the text in and leaves the key to the window; its signals are given below.
        const QSignalBlocker quiet(this);
        Edit::keyPressEvent(event);
    }
    const QDateTime after = this->dateTime();
    if (after != before) {
        emit this->dateTimeChanged(after);
        const QDateTimeEdit::Sections shown = this->displayedSections();
        // The value holds both a date and a time, so the shown sections choose the signal: with
        // dd.MM.yyyy only dateChanged can follow.
        if ((shown & QDateTimeEdit::DateSections_Mask) && after.date() != before.date()) emit this->dateChanged(after.date());
        if ((shown & QDateTimeEdit::TimeSections_Mask) && after.time() != before.time()) emit this->timeChanged(after.time());
    }
    // Given on every Enter, changed or not, because the blocker also silenced Qt's own.
    emit this->editingFinished();
}

// The template bodies are visible only in this file, so other files link to these two
// instantiations.
template class SectionTypingEdit<QDateEdit>;
template class SectionTypingEdit<QTimeEdit>;

DateBox::DateBox(QWidget* parent) : SectionTypingEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

TimeBox::TimeBox(QWidget* parent) : SectionTypingEdit(parent) { setDisplayFormat(QStringLiteral("HH:mm:ss")); }

}  // namespace ui
