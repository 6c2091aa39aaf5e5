/*
 * One filter object, owned by the window and shared by its buttons, turns a plain Enter key press
 * into a click and lets other events through.
 */
#include "platform/ui/buttonkeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* button = qobject_cast<QPushButton*>(watched);
        // The keypad's Enter carries KeypadModifier, so that bit is masked out first; a disabled
        // button leaves the key unhandled.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !button || !button->isEnabled()) return false;
        button->click();
        // True ends the event here, so neither the button nor its window handles this Enter again.
        return true;
    }
};

}  // namespace

void enterPressesFocusedButton(QWidget* window) {
    if (!window) return;
    auto* filter = new EnterPressesButton(window);
    // A default or auto-default button already answers Enter itself.
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (!b->autoDefault() && !b->isDefault()) b->installEventFilter(filter);
}

}  // namespace ui
