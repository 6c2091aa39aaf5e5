/*
 * Asks for the start-up password or sets a new one, with one dialog for both tasks and a second
 * one that takes the repeated entry. OK leads by mode either to a comparison with the stored
 * setting, or through the confirmation to storing. The settings are read anew on each check, so
 * nothing here keeps the password between calls. Callers learn the outcome from the dialog result
 * and from Ok, which are set together; a failed attempt leaves the dialog open with the entry
 * selected.
 */
#include "shell/login.h"

#include "platform/crypto/password.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/guard.h"
#include "shell/help.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace shell {

namespace {

const QString kSection = QStringLiteral("User");
const QString kKey = QStringLiteral("Passw");

QString storedPassword() { return settings::GetSetting(kSection, kKey); }

// Borrowed pointers: the dialog is the parent of these widgets and deletes them.
struct DialogControls {
    QLineEdit* password;
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* help;
};

// The layout both dialogs share: a label, a masked box and the three buttons.
DialogControls buildPasswordDialog(QDialog* dialog, const QString& okText) {
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Введите пароль:"), dialog));
    DialogControls c;
    c.password = new QLineEdit(dialog);
    c.password->setObjectName(QStringLiteral("txtPassword"));
    c.password->setEchoMode(QLineEdit::Password);
    layout->addWidget(c.password);
    auto* buttons = new QHBoxLayout;
    c.ok = new QPushButton(okText, dialog);
    c.ok->setObjectName(QStringLiteral("cmdOK"));
    // Enter in the password box presses this button.
    c.ok->setDefault(true);
    c.cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    c.cancel->setObjectName(QStringLiteral("cmdCancel"));
    c.help = new QPushButton(QStringLiteral("Помощь"), dialog);
    c.help->setObjectName(QStringLiteral("cmdApply"));
    // Without this, Help would become the default button on taking the focus, and Enter would open
    // the manual instead of confirming.
    c.help->setAutoDefault(false);
    buttons->addWidget(c.ok);
    buttons->addWidget(c.cancel);
    buttons->addWidget(c.help);
    layout->addLayout(buttons);
    QObject::connect(c.help, &QPushButton::clicked, dialog, Guarded([] { OpenUserManual(); }));
    return c;
}

// F1 opens the manual and goes no further.
bool helpKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_F1) return false;
    event->accept();
    OpenUserManual();
    return true;
}

}  // namespace

bool StartupPasswordSet() { return !storedPassword().isEmpty(); }

// A stored hash can only be verified, while stored plain text is compared directly, with blanks
// trimmed on both sides.
bool CheckStartupPassword(const QString& entry) {
    const QString stored = storedPassword();
    QString typed = entry.trimmed();
    bool match = false;
    if (crypto::isPasswordHash(stored)) {
        match = crypto::verifyPassword(stored, typed);
    } else {
        match = typed == stored.trimmed();
        // The result of storing is ignored on purpose of the check: match is already decided, and
        // if the write fails the plain text stays and the next successful check tries again.
        if (match) StoreStartupPassword(typed);
    }
    crypto::wipe(typed);
    return match;
}

bool StoreStartupPassword(const QString& entry) {
    QString typed = entry.trimmed();
    // An empty value is what StartupPasswordSet reads as "no password", so blanks must not be
    // hashed.
    const QString value = typed.isEmpty() ? QString() : crypto::hashPassword(typed);
    crypto::wipe(typed);
    // typed is already wiped, so entry is tested again. An empty hash for a filled entry means
    // hashing failed; saving it would remove the password instead of changing it.
    if (!entry.trimmed().isEmpty() && value.isEmpty()) return false;
    return settings::SaveSetting(kSection, kKey, value);
}

frmLogin::frmLogin(QWidget* parent, PasswordMode mode) : QDialog(parent), mode(mode) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(ui::appTitle());
    const DialogControls c = buildPasswordDialog(this, QStringLiteral("OK"));
    txtPassword = c.password;
    cmdOK = c.ok;
    cmdCancel = c.cancel;
    cmdApply = c.help;
    connect(cmdOK, &QPushButton::clicked, this, Guarded(std::bind_front(&frmLogin::cmdOK_Click, this)));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded(std::bind_front(&frmLogin::cmdCancel_Click, this)));
}

void frmLogin::keyPressEvent(QKeyEvent* event) {
    if (helpKey(event)) return;
    // Escape takes the same path as the cancel button, so that Ok is reset and the box cleared;
    // the base class would only reject.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLogin::cmdOK_Click() {
    if (mode == PasswordMode::SetNew) setPassword();
    else checkPassword();
}

void frmLogin::cmdCancel_Click() {
    Ok = false;
    txtPassword->clear();
    reject();
}

void frmLogin::checkPassword() {
    if (!CheckStartupPassword(txtPassword->text())) {
        ui::msgBox(QStringLiteral("Неверный пароль, введите заново!"), ui::OkOnly | ui::Critical);
        askAgain();
        return;
    }
    Ok = true;
    txtPassword->clear();
    accept();
}

// Asks for the entry a second time, compares, stores, and closes only when all three succeed.
// Blanks at the ends don't count: " abc " and "abc" agree, and two blank entries agree too and
// remove the password.
void frmLogin::setPassword() {
    frmLogin2 confirm(this);
    // Leaving the confirmation by Отмена stores nothing; the dialog stays for another try.
    if (ui::execDialog(confirm) != QDialog::Accepted) {
        askAgain();
        return;
    }
    if (txtPassword->text().trimmed() != confirm.txtPassword->text().trimmed()) {
        ui::msgBox(QStringLiteral("Повторный ввод неверен."), ui::OkOnly | ui::Critical);
        askAgain();
        return;
    }
    // Noted before the box is cleared, because the closing message depends on it.
    const bool removed = txtPassword->text().trimmed().isEmpty();
    if (!StoreStartupPassword(txtPassword->text())) {
        ui::msgBox(QStringLiteral("Не удалось сохранить пароль. Пароль не изменен."), ui::OkOnly | ui::Critical);
        askAgain();
        return;
    }
    txtPassword->clear();
    confirm.txtPassword->clear();
    ui::msgBox(QStringLiteral("Пароль ") + (removed ? QStringLiteral("снят.") : QStringLiteral("установлен.")),
               ui::OkOnly | ui::Information);
    Ok = true;
    accept();
}

// With the old entry selected, the next typing replaces it.
void frmLogin::askAgain() {
    txtPassword->setFocus();
    txtPassword->selectAll();
}

// Only collects the repeated entry: the buttons just close the dialog, and frmLogin::setPassword
// compares the texts while this object still exists.
frmLogin2::frmLogin2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin2"));
    setWindowTitle(QStringLiteral("Подтверждение пароля"));
    // "ОК" in Cyrillic letters, as the confirmation has always shown it.
    const DialogControls c = buildPasswordDialog(this, QStringLiteral("ОК"));
    txtPassword = c.password;
    cmdOK = c.ok;
    cmdCancel = c.cancel;
    cmdApply = c.help;
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogin2::keyPressEvent(QKeyEvent* event) {
    // Escape reaches QDialog here, which rejects; setPassword takes that as a cancelled
    // confirmation.
    if (!helpKey(event)) QDialog::keyPressEvent(event);
}

}  // namespace shell
