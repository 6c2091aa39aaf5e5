#pragma once
// The user and password dialog: the user gives a name and a password, which it hands to its
// caller through LoginName, LoginPassword and DialogResult. It checks nothing itself; it only
// remembers the last name in the setting User/Login.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace shell {

// The name and the password of the last OK, as typed. The password is never written anywhere;
// a caller that compares it does so against a salted hash (crypto::verifyPassword) and wipes it.
extern QString LoginName;
extern QString LoginPassword;

class frmLoginMulti : public QDialog {
    Q_OBJECT
public:
    explicit frmLoginMulti(QWidget* parent = nullptr);

    QLineEdit* txtLogin = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;  // "Помощь"

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the dialog modally; true after OK.
bool ShowUserDialog(QWidget* owner = nullptr);

}  // namespace shell
