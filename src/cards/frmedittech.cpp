/*
 * Builds a window with a text box and three buttons in code and gives the edited text back through
 * EditMemoText(). OK and Ctrl+Enter store the trimmed text and close, while Cancel, Esc and the
 * close box go through reject(), which asks first when MemoChanged is set. Whether the caller gets
 * a text hangs on Cancelled; accept_() clears it, so answering Yes after Cancel still returns the
 * text.
 */
#include "cards/frmedittech.h"

#include "cards/guard.h"
#include "platform/ui/messages.h"
#include "shell/mainmenu_commands.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace cards {

namespace {

constexpr int kTwipsPerPixel = 15;
int px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

// Two indexes close in on the text: "  a b " gives from 2 and to 5, so mid(2, 3) yields "a b". For
// a text of blanks alone from runs up to to, and the result is empty.
QString trimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char(' ')) ++from;
    while (to > from && text[to - 1] == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

frmEditTech::frmEditTech(const QString& text, QWidget* parent) : QDialog(parent), MemoText(text) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(px(12735), px(7320));
    Text2 = new QPlainTextEdit(this);
    Text2->setGeometry(0, 0, px(12735), px(6855));
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    const int lefts[] = {8880, 10200, 11520};
    int k = 0;
    for (QPushButton* b : {Ok, Cancel, Комманда2}) {
        b->setGeometry(px(lefts[k++]), px(6960), px(1215), px(315));
        b->setAutoDefault(false);
    }
    setTabOrder(Text2, Ok);
    setTabOrder(Ok, Cancel);
    setTabOrder(Cancel, Комманда2);
    connect(Ok, &QPushButton::clicked, this, [this] { Ok_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    connect(Комманда2, &QPushButton::clicked, this, [] { guarded([] { shell::mnuHelpManual_Click(); }); });
    Text2->installEventFilter(this);
    // Form_Load: filling the box is no change.
    Text2->setPlainText(text);
    // Connected after the box is filled, because setPlainText() emits textChanged too and would
    // set MemoChanged on opening.
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { MemoChanged = true; });
    MemoChanged = false;
}

void frmEditTech::accept_() {
    MemoText = trimBlanks(Text2->toPlainText());
    MemoChanged = false;
    Cancelled = false;
}

void frmEditTech::Ok_Click() {
    accept_();
    done(QDialog::Accepted);
}

void frmEditTech::Cancel_Click() {
    Cancelled = true;
    reject();
}

bool frmEditTech::Form_QueryUnload() {
    if (!MemoChanged) return true;
    const int answer = ui::msgBox(QStringLiteral("Сохранить изменения?"), ui::YesNoCancel | ui::Exclamation, ui::appTitle());
    if (answer == ui::Yes) accept_();
    else if (answer == ui::No) MemoChanged = false;
    return answer == ui::Yes || answer == ui::No;
}

// If Cancel was not pressed, the result is Accepted even after No; MemoText then still holds the
// text it had before the edit.
void frmEditTech::reject() {
    if (Form_QueryUnload()) done(Cancelled ? QDialog::Rejected : QDialog::Accepted);
}

bool frmEditTech::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text2 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that bit is masked out before the
        // exact comparison with Ctrl.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::ControlModifier) {
            Ok_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> EditMemoText(const QString& text, QWidget* parent) {
    frmEditTech dialog(text, parent);
    ui::execDialog(dialog);
    if (dialog.Cancelled) return std::nullopt;
    return dialog.MemoText;
}

}  // namespace cards
