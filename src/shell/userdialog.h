#pragma once
// The user and password dialog: the user gives a name and a password, which it hands to its
// caller as its result. It checks nothing itself; it only remembers the last
// name in the setting User/Login.

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace shell {

// The name and the password of an OK, as typed. The password is never written anywhere; a
// caller that compares it does so against a salted hash (crypto::verifyPassword) and wipes it.
struct UserLogin {
    QString LoginName;
    QString LoginPassword;
};

class frmLoginMulti : public QDialog {
    Q_OBJECT
public:
    explicit frmLoginMulti(QWidget* parent = nullptr);

    QLineEdit* txtLogin = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;  // "Помощь"

    // Set by OK; empty after Отмена.
    std::optional<UserLogin> login;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the dialog modally; what was typed after OK, nothing after Отмена.
std::optional<UserLogin> ShowUserDialog(QWidget* owner = nullptr);

}  // namespace shell
