#pragma once
// The start-up password: checked by the password dialog when the program starts, and set by the
// same dialog with a confirmation. The setting User/Passw keeps a salted hash, never the password.
// Both the check and the setting ignore blanks at the ends of what was typed.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shell {

// Whether a password is set (the stored value is not empty).
bool StartupPasswordSet();

// Whether entry is the start-up password. A password stored by an older version as plain text
// is accepted the same way and then stored as a hash.
bool CheckStartupPassword(const QString& entry);

// Stores entry as the start-up password; an entry of blanks removes it. False when the setting
// could not be written: the old password stays.
bool StoreStartupPassword(const QString& entry);

// What the password dialog is opened for.
enum class PasswordMode { Check, SetNew };

// The password dialog: checks the password or sets a new one.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr, PasswordMode mode = PasswordMode::Check);

    const PasswordMode mode;

    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    // Yes after a passed check or a stored password, no after Отмена.
    bool Ok = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    void checkPassword();
    void setPassword();
    void askAgain();
};

// The confirmation of a new password.
class frmLogin2 : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin2(QWidget* parent = nullptr);

    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace shell
