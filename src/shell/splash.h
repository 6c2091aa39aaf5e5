#pragma once
// The window that greets the user at start-up with the product's title and version; it closes
// itself after two seconds or at any key.

#include <QDialog>

class QLabel;
class QTimer;

namespace shell {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;

    // Closes the window, as its timer does when it fires.
    void Timer1_Timer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Версия " and the program's version numbers.
QString versionText();

}  // namespace shell
