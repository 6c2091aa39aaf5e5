#pragma once
// The About box: the program's title, version and purpose, and a button that starts the desktop's
// system information program when one is installed.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace shell {

// The system information programs looked for, in order of preference.
const QStringList& SysInfoPrograms();

// The folders searched for them; empty means the PATH. Tests point it at a folder of their own.
void setSysInfoSearchPaths(const QStringList& paths);

// The full path of the first system information program found, empty when none is installed.
QString FindSysInfoProgram();

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    // Starts the system information program, or says that it is unavailable.
    void StartSysInfo();
};

// Shows the About box modally ("&О программе").
void ShowAboutBox(QWidget* owner = nullptr);

}  // namespace shell
