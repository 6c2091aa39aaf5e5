#include "platform/ui/datebox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

template <class Edit>
void SectionTypingEdit<Edit>::keyPressEvent(QKeyEvent* event) {
    QLineEdit* line = this->lineEdit();
    const QString typed = event->text();
    const bool digitAtCaret = typed.size() == 1 && typed.front().isDigit() && !line->hasSelectedText();
    if (!digitAtCaret) {
        Edit::keyPressEvent(event);
        return;
    }
    const QString before = line->text();
    const int caret = line->cursorPosition();
    Edit::keyPressEvent(event);
    if (line->text() != before) return;
    // Refused: the section is full. Typed again over the section, the digit starts it anew.
    line->setCursorPosition(caret);
    this->setSelectedSection(this->currentSection());
    Edit::keyPressEvent(event);
}

template class SectionTypingEdit<QDateEdit>;
template class SectionTypingEdit<QTimeEdit>;

DateBox::DateBox(QWidget* parent) : SectionTypingEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

TimeBox::TimeBox(QWidget* parent) : SectionTypingEdit(parent) { setDisplayFormat(QStringLiteral("HH:mm:ss")); }

}  // namespace ui
