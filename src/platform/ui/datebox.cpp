#include "platform/ui/datebox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool digitAtCaret = typed.size() == 1 && typed.front().isDigit() && !lineEdit()->hasSelectedText();
    if (!digitAtCaret) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QString before = lineEdit()->text();
    const int caret = lineEdit()->cursorPosition();
    QDateEdit::keyPressEvent(event);
    if (lineEdit()->text() != before) return;
    // Refused: the section is full. Typed again over the section, the digit starts it anew.
    lineEdit()->setCursorPosition(caret);
    setSelectedSection(currentSection());
    QDateEdit::keyPressEvent(event);
}

}  // namespace ui
