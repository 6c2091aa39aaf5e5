#include "recordeditor/keys.h"

#include "database/access.h"
#include "platform/ui/buttonkeys.h"
#include "recordeditor/checks.h"
#include "recordeditor/events.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/numberentry.h"
#include "shell/guard.h"
#include "shell/help.h"
#include "shell/listcodes.h"
#include "shell/startupsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace recordeditor {

namespace {

// The kinds whose control passes Enter on to the next field: lists, dates, check boxes and the
// single-line text boxes; a multi-line text box and an option button keep it.
bool entersNextField(int kind) {
    switch (kind) {
    case KindText:
    case KindPassword:
    case KindCombo:
    case KindTextList:
    case KindCheck:
    case KindDate:
    case KindTime:
    case KindSpinText: return true;
    default: return false;
    }
}

bool passedOverByEnter(const frmSD1& editor, int j) {
    const int kind = editor.layout[j].kind;
    return kind == KindHeading || kind == KindCheck || !FieldControl(editor, j);
}

bool canTakeFocus(const QWidget* w) {
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? ShiftMask : 0) | (m & Qt::ControlModifier ? CtrlMask : 0) |
           (m & Qt::AltModifier ? AltMask : 0);
}

int keyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyEnter;
    case Qt::Key_Escape: return KeyEscape;
    case Qt::Key_Backspace: return KeyBackspace;
    case Qt::Key_Delete: return KeyDelete;
    default: return 0;
    }
}

// The field whose control is w, -1 for none.
int fieldOf(const frmSD1& editor, const QObject* w) {
    for (std::size_t i = 0; i < editor.controls.size(); ++i)
        if (editor.controls[i] && editor.controls[i] == w) return int(i);
    return -1;
}

// Focus moves that are no leaving of a field: another window, a drop-down list, a menu.
bool leavesTheField(const QFocusEvent* e) {
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason &&
           e->reason() != Qt::MenuBarFocusReason;
}

// Watches the editor's controls and buttons for keys and focus, and the dialog for activation:
// the editor previews every key before the focused control gets it.
class EditorEventFilter : public QObject {
public:
    explicit EditorEventFilter(frmSD1& editor) : QObject(&editor), editor_(editor) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        bool handled = e->type() == QEvent::KeyPress;  // a key whose command failed is still taken
        shell::RunGuarded([&] { handled = handle(watched, e); });
        return handled;
    }

private:
    bool handle(QObject* watched, QEvent* e) {
        if (redispatching_) return false;
        if (watched == &editor_) {
            if (e->type() == QEvent::WindowActivate) Form_Activate(editor_);
            return false;
        }
        const int field = fieldOf(editor_, watched);
        switch (e->type()) {
        case QEvent::KeyPress: return keyPress(field, static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            if (field >= 0) editor_.fieldEvent(field, FieldEvent::GotFocus);
            return false;
        case QEvent::FocusOut:
            if (field < 0 || !leavesTheField(static_cast<QFocusEvent*>(e))) return false;
            return focusOut(watched, field, e);
        default: return false;
        }
    }

    bool keyPress(int field, QKeyEvent* k) {
        const int code = keyCode(k->key());
        const int shift = shiftState(k->modifiers());
        if (Form_KeyDown(editor_, QApplication::focusWidget(), code, shift)) return true;
        if (field < 0) return false;
        if (editor_.combo(field) && editor_.layout[field].kind == KindCombo) {
            Cm1_KeyDown(editor_, field, code, shift);
            // The list of the search dialog keeps Backspace to itself: no completion there.
            return code == KeyBackspace && shift == 0 && editor_.EditorListCode == shell::ListCodeSearch ? plainKey(k) : false;
        }
        if (code == KeyBackspace || code == KeyDelete) Text_KeyDown(editor_, field, code);
        return false;
    }

    // Hands a key to the control past the completion of its list.
    bool plainKey(QKeyEvent* k) {
        withoutTypeAhead([&] {
            if (QWidget* w = QApplication::focusWidget()) QCoreApplication::sendEvent(w, k);
        });
        return true;
    }

    // The control's own leaving runs first (a list matches its typed text, a text box drops its
    // selection), then the editor's: a refused field can then take the focus back with its text
    // selected. A comment or the text to find is free text and is not matched against the items.
    bool focusOut(QObject* watched, int field, QEvent* e) {
        if (editor_.returningFocus) return false;
        const bool list = editor_.combo(field) && editor_.layout[field].kind == KindCombo;
        const bool freeText = list && (editor_.EditorListCode == shell::ListCodeSearch || editor_.IsCommentLine);
        const auto leave = [&] { QCoreApplication::sendEvent(watched, e); };
        if (freeText) withoutTypeAhead(leave);
        else withoutFilter(leave);
        if (list) Cm1_LostFocus(editor_, field, false);
        else editor_.fieldEvent(field, FieldEvent::LostFocus);
        return true;
    }

    template <typename F>
    void withoutFilter(F&& f) {
        redispatching_ = true;
        f();
        redispatching_ = false;
    }

    template <typename F>
    void withoutTypeAhead(F&& f) {
        const shell::ScopedSettings quiet([](shell::StartupSettings& s) { s.TypeAheadOn = false; });
        withoutFilter(f);
    }

    frmSD1& editor_;
    bool redispatching_ = false;
};

}  // namespace

QWidget* FieldControl(const frmSD1& editor, int i) {
    if (i < 0 || i >= int(editor.layout.size())) return nullptr;
    if (editor.layout[i].kind == KindHeading) return i < int(editor.labels.size()) ? editor.labels[i] : nullptr;
    return i < int(editor.controls.size()) ? editor.controls[i] : nullptr;
}

void FocusNextField(frmSD1& editor, int i) {
    const int last = int(editor.layout.size()) - 1;
    int j = i + 1;
    if (j <= last && passedOverByEnter(editor, j)) ++j;
    QWidget* target = j > last ? editor.Ok : FieldControl(editor, j);
    if (canTakeFocus(target)) target->setFocus(Qt::TabFocusReason);
}

bool Form_KeyDown(frmSD1& editor, QWidget* focused, int keyCode, int shift) {
    const int field = fieldOf(editor, focused);
    if (keyCode == KeyEnter && shift == 0) {
        if (field >= 0 && entersNextField(editor.layout[field].kind)) FocusNextField(editor, field);
        return false;
    }
    if (keyCode == KeyEnter && shift == CtrlMask) {
        if (field >= 0 && editor.layout[field].kind == KindCombo) Cm1_LostFocus(editor, field);
        editor.Ok_Click();
        return true;
    }
    if (keyCode == KeyEscape && shift == 0) {
        editor.Cancel_Click();
        return true;
    }
    return false;
}

void Text_GotFocus(frmSD1& editor, int i) {
    if (QLineEdit* e = editor.text(i)) e->selectAll();
    if (QPlainTextEdit* m = editor.memo(i)) m->selectAll();
    const int code = editor.EditorListCode;
    if ((code != shell::ListCodeReceipt && code != shell::ListCodeStorage) || editor.layout[i].kind != KindText) return;
    const QString currency = database::GetFieldValue(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1"),
                                                     QStringLiteral("shnamev"))
                                 .toString();
    if (i == editor.FieldIndexByCaption(QStringLiteral("Сумма с НДС, ") + currency)) CalcVatSums(editor, i);
}

void Text_KeyDown(frmSD1& editor, int i, int keyCode) {
    if (keyCode == KeyBackspace || keyCode == KeyDelete) editor.fieldEvent(i, FieldEvent::Change);
}

void Комманда2_Click() { shell::OpenUserManual(); }

void attachFieldEvents(frmSD1& editor) {
    auto* filter = new EditorEventFilter(editor);
    editor.installEventFilter(filter);
    for (QWidget* c : editor.controls)
        if (c) c->installEventFilter(filter);
    for (QPushButton* b : {editor.Ok, editor.Cancel, editor.Help}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(filter);
    }
    // The field walk ends on OK: Enter there presses it.
    ui::enterPressesFocusedButton(&editor);
    QObject::connect(editor.Help, &QPushButton::clicked, &editor, shell::Guarded([] { Комманда2_Click(); }));
}

}  // namespace recordeditor
