#pragma once
// The options dialog "Параметры": the options of the institution kept in the settings row INF,
// the user's own options kept in the sections "User" and "Settings", and the account of the
// update service. It reads every option when it opens and writes them all on OK.

#include <QDialog>
#include <QString>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace shell {

// The address of the update service shown in "Сервер", and the web site of the personal
// account that the login and password messages name.
QString UpdateServerAddress();
QString AccountSiteAddress();

// What OK changes in the main window, and the help button. They start as the main window's own
// procedures where it offers them; the norm commands are switched by the main window, which
// fills that one in. An empty one does nothing; tests put recorders in their place.
struct OptionsHooks {
    std::function<void(bool)> enableNormCommands;  // the norm menu items and tool-bar buttons
    std::function<void(bool)> switchWarehouse;     // ВключениеВыключениеСклада
    std::function<void()> activateDishesWindow;    // ActivateDishesWindow
    std::function<void()> openManual;              // mnuHelpManual_Click
};
OptionsHooks& optionsHooks();
OptionsHooks defaultOptionsHooks();

// An up-down button pair bound to a number, as the spin button beside "Округлять до:".
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, int value, QWidget* parent = nullptr);
    int value() const { return value_; }
    // Values outside the range are refused.
    bool setValue(int v);
    bool inRange(int v) const { return v >= minimum_ && v <= maximum_; }

Q_SIGNALS:
    void valueChanged(int value);

private:
    int minimum_, maximum_, value_;
};

class frmParameters : public QDialog {
    Q_OBJECT
public:
    explicit frmParameters(QWidget* owner = nullptr);

    // The check box of a control name ("Check1", "ChOdin" …), nullptr for an unknown name.
    QCheckBox* check(const QString& control) const;
    QRadioButton* Option1 = nullptr;  // "5-дневная"
    QRadioButton* Option2 = nullptr;  // "6-дневная"
    QComboBox* Combo1 = nullptr;      // template of the printed menu-requirement
    QLineEdit* Text1 = nullptr;       // VAT percentage
    QLineEdit* Text2 = nullptr;       // server, read-only
    QLineEdit* Text3 = nullptr;       // time-out
    QLineEdit* Text4 = nullptr;       // login
    QLineEdit* Text5 = nullptr;       // password
    QLineEdit* Text6 = nullptr;       // decimals shown in list windows
    UpDown* UpDn1 = nullptr;          // decimals of calculations

    void Form_Load();
    // Checks, saves and closes; a failed check or write keeps the dialog open.
    void OKButton_Click();
    void CancelButton_Click();

private:
    void Check3_Click(bool ticked);
    void Check8_Click(bool ticked);
    void buildLayout();
    bool checkRequired(QLineEdit* box, const QString& what);
    bool writeSettingsRow(bool& seasonChanged);
    bool writeRegistry(const QString& encryptedPassword);
    void applyToMainWindow(bool seasonChanged);

    std::map<QString, QCheckBox*> checks_;
};

// Shows the options dialog modally (the menu item "Па&раметры...").
void ShowOptionsDialog(QWidget* owner = nullptr);

}  // namespace shell
