/*
 * Asks for a user name and password and hands them to the caller without judging them.
 * ShowUserDialog runs the window modally; cmdOK_Click stores the entries in login and then
 * accepts, while cancelling, Esc or the close box rejects and yields no value. The settings carry
 * the last accepted name over to the next opening.
 */
#include "shell/userdialog.h"

#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/guard.h"
#include "shell/help.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace shell {

namespace {
// Section and key are shared by the constructor, which reads the name, and cmdOK_Click, which
// writes it.
const QString kUser = QStringLiteral("User");
const QString kLogin = QStringLiteral("Login");
}  // namespace

frmLoginMulti::frmLoginMulti(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ui::appTitle());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame = new QGroupBox(QStringLiteral("Введите данные для входа"), this);
    auto* fields = new QFormLayout(frame);
    txtLogin = new QLineEdit(settings::GetSetting(kUser, kLogin, QStringLiteral("Администратор")), frame);
    txtPassword = new QLineEdit(frame);
    txtPassword->setEchoMode(QLineEdit::Password);
    fields->addRow(QStringLiteral("Пользователь:"), txtLogin);
    fields->addRow(QStringLiteral("Пароль:"), txtPassword);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cmdApply = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, Guarded(std::bind_front(&frmLoginMulti::cmdOK_Click, this)));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded(std::bind_front(&frmLoginMulti::cmdCancel_Click, this)));
    connect(cmdApply, &QPushButton::clicked, this, Guarded([] { OpenUserManual(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    // Holds the window at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmLoginMulti::cmdOK_Click() {
    // Filled before the save and before accept(), because ShowUserDialog returns this member once
    // the window closes. Only the name goes to the settings, not the password.
    login = UserLogin{txtLogin->text(), txtPassword->text()};
    // The name is only the default of the next opening: the choice made now still counts.
    if (!settings::SaveSetting(kUser, kLogin, login->LoginName))
        ui::msgBox(QStringLiteral("Не удалось запомнить имя пользователя: файл настроек %1 недоступен для записи.")
                       .arg(settings::filePath()),
                   ui::OkOnly | ui::Exclamation);
    accept();
}

void frmLoginMulti::cmdCancel_Click() { reject(); }

void frmLoginMulti::keyPressEvent(QKeyEvent* event) {
    // Handled before QDialog sees the key; the window stays open with its entries.
    if (event->key() == Qt::Key_F1) {
        event->accept();
        OpenUserManual();
        return;
    }
    // Esc is Отмена; the close box is a plain reject.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The dialog lives on the stack, so the result is copied out before it is destroyed. An empty
// optional means the user backed out; empty fields confirmed with OK still give a value.
std::optional<UserLogin> ShowUserDialog(QWidget* owner) {
    frmLoginMulti dialog(owner);
    if (ui::execDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.login;
}

}  // namespace shell
