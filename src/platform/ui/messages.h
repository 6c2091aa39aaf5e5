#pragma once
// The one seam through which every message box and modal dialog of the program passes, so that
// a test can read what would be shown and answer it, and a test run never blocks on a window.

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QMessageBox;
class QWidget;

namespace ui {

// Buttons, icons and answers are numbered as the common message-box codes: a box's buttons, icon
// and default button add up to one style value, and an answer compares with a named code.
inline constexpr int OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;  // buttons
inline constexpr int NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64;  // icon
inline constexpr int DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512;  // defaultbutton
inline constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;  // answer

struct Message {
    QString text;
    QString title;
    int buttons = OkOnly;
    int icon = NoIcon;
    int defaultButton = DefaultButton1;
};

// The program's title, shown on every message box.
QString appTitle();
void setAppTitle(const QString& title);

// Shows a message box: style is buttons | icon | default button. Returns the answer.
int msgBox(const QString& text, int style = OkOnly, const QString& title = {});

// The answer a box gives when its default button is pressed.
int defaultAnswer(const Message& m);

// Loads Qt's own Russian texts (standard buttons, file dialogs, month names, file types), whatever
// the system language. False when the translation files are not installed; the message boxes then
// still read in Russian, their buttons being captioned by the program itself.
bool installRussianTranslations();

// The real box a message is shown in (not shown yet): its buttons in order, captioned in Russian.
std::unique_ptr<QMessageBox> makeMessageBox(const Message& m, QWidget* parent = nullptr);

// Shows a modal dialog (a file dialog as Qt's own, all in Russian); returns QDialog::Accepted or Rejected.
int execDialog(QDialog& dialog);

// Replaces how boxes and dialogs are shown; an empty handler restores the real windows.
using MessageHandler = std::function<int(const Message&)>;
using DialogHandler = std::function<int(QDialog&)>;
void setMessageHandler(MessageHandler handler);
void setDialogHandler(DialogHandler handler);

// The window that boxes are centred on.
void setMainWindow(QWidget* window);

}  // namespace ui
