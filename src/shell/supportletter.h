#pragma once
// The letter to technical support: the window that collects it, checks it and sends it.

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace shell {

class frmTPmail : public QDialog {
    Q_OBJECT
public:
    explicit frmTPmail(QWidget* owner = nullptr);

    // The controls keep their names, so that tests fill them as a user would.
    QLabel* Label1;
    QLineEdit* Text1;  // subject
    QLabel* Label4;
    QLineEdit* Text4;  // full name
    std::array<QRadioButton*, 2> Option1;  // 0: answer by e-mail, 1: by telephone
    QLabel* Label5;
    QLineEdit* Text5;  // contact
    QLabel* Label6;
    QLineEdit* Text6;  // login on the web site
    QLabel* Label2;
    QPlainTextEdit* Text2;  // message
    std::array<QLineEdit*, 3> Text3;       // the file name of each attachment row
    std::array<QPushButton*, 3> Command1;  // browse
    std::array<QToolButton*, 3> Command2;  // clear
    QPushButton* Ok;
    QPushButton* Cancel;

    // The full path of each attachment row; empty: no attachment.
    std::array<QString, 3> AttachmentPaths;

    void Option1_Click(int index);
    void Command1_Click(int row);
    void Command2_Click(int row);
    void Ok_Click();
    void Cancel_Click();

private:
    void buildControls();
    void Form_Load();
    bool requiredFieldsFilled();
    bool attachmentsAcceptable();
    bool contactValid();
    void saveEntries();
    void setRow(int row, const QString& path);
    void report(long long result);
};

// Opens a new letter window, modal, owned by the main window (the Help menu's
// "Письмо в техническую поддержку").
void ShowSupportLetter(QWidget* owner = nullptr);

}  // namespace shell
