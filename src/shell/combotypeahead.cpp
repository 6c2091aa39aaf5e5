/*
 * Completes typed text in an editable combo box from its items and settles the text when focus
 * leaves. InstallComboTypeAhead routes Backspace and focus loss through one event filter, and
 * typing through the line edit's textEdited signal. The setting is read on each call, so boxes
 * already set up follow a change. The selection left by a completion is what ComboKeyDown later
 * widens.
 */
#include "shell/combotypeahead.h"

#include "shell/startupsettings.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace shell {

namespace {

// Makes item i the box's entry and shows its text, also when it is already the current one.
void takeItem(QComboBox* combo, int i) {
    combo->setCurrentIndex(i);
    combo->setEditText(combo->itemText(i));
}

class TypeAheadFilter : public QObject {
public:
    TypeAheadFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (k->key() == Qt::Key_Backspace && mods == Qt::NoModifier) ComboKeyDown(combo_);
        } else if (e->type() == QEvent::FocusOut) {
            // Opening the drop-down list is no leaving of the box.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) ComboSelectText(combo_, 0);
        }
        // The event goes on to the box, whose own Backspace handling then deletes the widened
        // selection.
        return false;
    }

private:
    QComboBox* combo_;
};

}  // namespace

void ComboTypeAhead(QComboBox* combo) {
    if (!settings().TypeAheadOn || !combo || !combo->lineEdit()) return;
    const QString typed = combo->currentText();
    // Empty text would match the first item, so a cleared box would fill itself again.
    if (typed.isEmpty()) return;
    const qsizetype n = typed.size();
    const QString wanted = typed.toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (item.left(n).toUpper() != wanted) continue;
        takeItem(combo, i);
        // Typing "mi" with an item "Milk" selects 2 characters from position 2.
        combo->lineEdit()->setSelection(int(n), int(qMax<qsizetype>(0, item.size() - n)));
        return;
    }
}

void ComboKeyDown(QComboBox* combo) {
    if (!settings().TypeAheadOn || !combo || !combo->lineEdit()) return;
    QLineEdit* edit = combo->lineEdit();
    const QString selected = edit->selectedText();
    if (selected == edit->text()) return;
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // At the very start there is no typed character before the selection to take along:
    // Backspace then removes just what is selected.
    if (start <= 0) return;
    // With "Milk" completed from "mi", the selection grows from (2, 2) to (1, 3), so Backspace
    // leaves "M".
    edit->setSelection(start - 1, int(selected.size()) + 1);
}

void ComboSelectText(QComboBox* combo, int keyCode) {
    if (!settings().TypeAheadOn || !combo) return;
    const QString text = combo->currentText();
    for (int i = 0; i < combo->count(); ++i) {
        // Case counts here, unlike while typing.
        if (combo->itemText(i) == text) {
            takeItem(combo, i);
            return;
        }
    }
    if (keyCode == 8) return;
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

void InstallComboTypeAhead(QComboBox* combo) {
    if (!combo) return;
    // Must come first: without it lineEdit() is null.
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* filter = new TypeAheadFilter(combo);
    combo->installEventFilter(filter);
    combo->lineEdit()->installEventFilter(filter);
    // textEdited is not emitted for setEditText, so a completion does not trigger itself.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] { ComboTypeAhead(combo); });
}

}  // namespace shell
