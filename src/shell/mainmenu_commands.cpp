// The small commands of the menu: those that are no list, report or child command.
#include "shell/mainmenu_commands.h"

#include "database/access.h"
#include "platform/files/folders.h"
#include "platform/ui/messages.h"
#include "shell/about.h"
#include "shell/cardeditors.h"
#include "shell/childwindow.h"
#include "shell/help.h"
#include "shell/listcodes.h"
#include "shell/login.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "shell/options.h"
#include "shell/supportletter.h"
#include "shell/unavailable.h"
#include "shell/updates.h"
#include "shell/windows.h"
#include "shell/startupsettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>

#include <limits>

namespace shell {

namespace {

// The function-local static is built on first use and returned by reference, so SetProgramStarter
// writes and StartProgram reads one shared object. While it is empty, programs start through
// QProcess.
ProgramStarter& programStarter() {
    static ProgramStarter starter;
    return starter;
}

// Null both before the main window exists and when it reports no active child. Callers test the
// result, so a command chosen with no document window open does nothing.
ChildWindow* activeChild() {
    frmMain* main = frmMain::instance();
    return main ? main->activeChild() : nullptr;
}

// Calling an empty std::function throws, so the test turns a hook that was set to empty into a
// command without effect.
void runHook(const std::function<void()>& hook) {
    if (hook) hook();
}

// The focused control of the active child, which the clipboard items work on.
QWidget* focusedControl() {
    ChildWindow* child = activeChild();
    QWidget* w = child ? child->widget() : nullptr;
    // QWidget::focusWidget() gives the control that last had the focus inside the child, so
    // opening the menu does not lose the target of a clipboard command.
    return w ? w->focusWidget() : nullptr;
}

// A combo box counts as text only when it is editable; otherwise lineEdit() is null and the
// callers go on to the other control types.
QLineEdit* lineEditOf(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit;
    auto* combo = qobject_cast<QComboBox*>(w);
    return combo ? combo->lineEdit() : nullptr;
}

// Reads the whole contents, not the selection, and a rich-text control yields its text without
// formatting. On false, text is left as it was.
bool controlText(QWidget* w, QString& text) {
    if (QLineEdit* edit = lineEditOf(w)) text = edit->text();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) text = plain->toPlainText();
    else if (auto* rich = qobject_cast<QTextEdit*>(w)) text = rich->toPlainText();
    else return false;
    return true;
}

// Replaces the whole contents. setPlainText keeps markup in the new text from being interpreted,
// and a control of another type is left alone, so callers need not check the type first.
void setControlText(QWidget* w, const QString& text) {
    if (QLineEdit* edit = lineEditOf(w)) edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(w)) rich->setPlainText(text);
}

// Copies the focused control's text; false when there is no such control.
bool copyFocusedText() {
    QWidget* w = focusedControl();
    QString text;
    // Returning before the clipboard is touched keeps its old contents when there is nothing to
    // copy.
    if (!w || !controlText(w, text)) return false;
    QApplication::clipboard()->setText(text);
    return true;
}

// Inverts the check mark of a bar switch and shows its bar exactly when it is checked.
void switchBar(const char* item, QWidget* (*barOf)(frmMain&)) {
    frmMain* main = frmMain::instance();
    if (!main) return;
    QAction* action = main->menuItem(QString::fromLatin1(item));
    // Must come before setChecked, which has no effect on an action that is not checkable.
    action->setCheckable(true);
    action->setChecked(!action->isChecked());
    // Visibility is read back from the action rather than toggled on the bar, so the mark and the
    // bar cannot drift apart even if the bar was shown or hidden elsewhere.
    barOf(*main)->setVisible(action->isChecked());
}

// The child windows one above the other (horizontal) or side by side (vertical), each taking
// an equal share of the document area.
void tile(bool horizontal) {
    frmMain* main = frmMain::instance();
    if (!main) return;
    QList<QMdiSubWindow*> frames;
    // Hidden and minimized windows are left out here and so do not count towards the equal shares
    // below.
    for (QMdiSubWindow* frame : main->mdiArea()->subWindowList())
        if (frame->isVisible() && !frame->isMinimized()) frames << frame;
    // Also keeps n from being zero in the divisions below.
    if (frames.isEmpty()) return;
    const QRect area = main->mdiArea()->viewport()->rect();
    const int n = int(frames.size());
    for (int i = 0; i < n; ++i) {
        // A maximized window has to be restored first so that the geometry set next takes hold.
        frames[i]->showNormal();
        if (horizontal) {
            // Whole-pixel division: with a height of 700 and three windows, h is 233, the tops are
            // 0, 233 and 466, and one pixel row stays free at the bottom.
            const int h = area.height() / n;
            frames[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            // The same split across the width: 1000 pixels for three windows gives columns of 333
            // starting at 0, 333 and 666.
            const int w = area.width() / n;
            frames[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// The sales contacts named by the sibling-program message.
const char16_t* const kSalesPhone = u"8-800-000-00-00";
const char16_t* const kSalesMail = u"sales@trapevik.ru";

}  // namespace

void SetProgramStarter(ProgramStarter starter) { programStarter() = std::move(starter); }

bool StartProgram(const QString& program, const QStringList& arguments) {
    // An installed starter decides alone: its false is passed on, with no second try through
    // QProcess.
    if (programStarter()) return programStarter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

QString SiblingProgramText() {
    return QStringLiteral("Данный журнал формируется в программе \"Мелиндор\". По вопросам приобретения программы \"Мелиндор\""
                          " обратитесь в отдел продаж по телефону ") +
           QString::fromUtf16(kSalesPhone) + QStringLiteral(" или по электронной почте ") + QString::fromUtf16(kSalesMail) +
           QStringLiteral(".");
}

QString RemoteSupportToolPath() { return files::programFolder() + QStringLiteral("/TeamViewerQS_ru.exe"); }

void mnuUchr_Click() {
    // The institution's row as last read: kept when the settings row has none or no whole number.
    static long long institutionId = 0;
    const QVariant id = database::GetFieldValue(QStringLiteral("INF"), QStringLiteral("IDLU"));
    bool ok = false;
    // Going through text accepts a number or a string from the database alike; an empty value or
    // "12.5" leaves ok false.
    const qlonglong value = id.toString().trimmed().toLongLong(&ok);
    // Only the signed 32-bit range is accepted: 2147483647 is taken, while 2147483648 leaves the
    // previous id in place.
    if (ok && value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        institutionId = value;
    // Before any valid id has been read, the card is opened with 0.
    if (mainCommandHooks().institutionCard) mainCommandHooks().institutionCard(institutionId);
}

void mnuNovCard_Click() {
    OpenCardEditor({});
}

void mnuToolsLock_Click() {
    frmLogin dialog(frmMain::instance(), PasswordMode::SetNew);
    ui::execDialog(dialog);
}

void mnuFileOpenR_Click() {
    // The desktop's file manager shows the file selected; where it offers no such call, the
    // folder of the file opens.
    const QString file = QFileInfo(settings().DbPath).absoluteFilePath();
    // The path is sent as a file URL, fully encoded, so a space in a folder name travels as %20.
    // ShowItems expects the array of URLs and then a second string, so both arguments must stay,
    // in this order.
    const QStringList showItems = {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                                   QStringLiteral("--dest=org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                                   QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                   QStringLiteral("array:string:") + QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
                                   QStringLiteral("string:")};
    // A failed start, for instance where dbus-send is not installed, falls through to opening the
    // folder.
    if (StartProgram(QStringLiteral("dbus-send"), showItems)) return;
    files::openWithDesktop(QFileInfo(file).absolutePath());
}

void mnuTeamViewer_Click() {
    const QString path = RemoteSupportToolPath();
    // Checked before the start so that the user gets a message with the full path looked for.
    if (QFileInfo(path).isFile()) {
        StartProgram(path, {});
        return;
    }
    ui::msgBox(QStringLiteral("К сожалению, файл: ") + path + QStringLiteral(" не найден. Удаленный доступ невозможен."),
               ui::OkOnly | ui::Exclamation);
}

void SiblingProgramMessage() { ui::msgBox(SiblingProgramText(), ui::OkOnly | ui::Information); }

void mnuFileClose_Click() {
    if (ChildWindow* child = activeChild()) closeChildWindow(child);
}

void mnuFileExit_Click() {
    // close() goes through the window's close event, so the main window can still refuse to end
    // the program.
    if (frmMain* main = frmMain::instance()) main->close();
}

void mnuFilePrint_Click() {
    if (ChildWindow* child = activeChild()) child->bPrint_Click();
}

void mnuViewRefresh_Click() {
    if (ChildWindow* child = activeChild()) child->ref();
}

void mnuEditCopy_Click() { copyFocusedText(); }

void mnuEditCut_Click() {
    // The control is emptied only after its text has reached the clipboard, so a cut that finds no
    // text control changes nothing.
    if (copyFocusedText()) setControlText(focusedControl(), QString());
}

void mnuEditPaste_Click() {
    if (QWidget* w = focusedControl()) setControlText(w, QApplication::clipboard()->text());
}

void mnu1C_Click() { runHook(mainCommandHooks().accountingExport); }
void mnuExportXML_Click() { ShowNotAvailable(); }
void mnuPoisk_Click() { runHook(mainCommandHooks().find); }
void mnuPoiskd_Click() { runHook(mainCommandHooks().findNext); }

void mnuViewToolbar_Click() {
    switchBar("mnuViewToolbar", [](frmMain& m) -> QWidget* { return m.tbToolBar(); });
}
void mnuOper_Click() {
    switchBar("mnuOper", [](frmMain& m) -> QWidget* { return m.Toolbar11(); });
}
void mnuViewStatusBar_Click() {
    switchBar("mnuViewStatusBar", [](frmMain& m) -> QWidget* { return m.sbStatusBar(); });
}

void mnuDays_Click() { runHook(mainCommandHooks().plannedDays); }

void mnuPM_Click() {
    runHook(mainCommandHooks().prepareMenuNormsAnalysis);
}
void mnuPMPovtor_Click() {
    runHook(mainCommandHooks().prepareMenuRepeatAnalysis);
}
void mnuAnKall_Click() {
    runHook(mainCommandHooks().prepareCalorieAnalysis);
}

void keyHass_Click() { runHook(mainCommandHooks().haccpDocuments); }

void mnuObnova_Click() {
    // The news of a newer version is shown when there is some; the download itself comes later.
    const QString news = UpdateNews();
    // With no news the notice comes at once; with news it comes only if ShowUpdateNews returns
    // true, so turning the news down ends the command quietly.
    if (news.isEmpty() || ShowUpdateNews(news, frmMain::instance())) ShowNotAvailable();
}

void mnuAvtPrich_Click() { runHook(mainCommandHooks().autoOrderParameters); }
void mnuToolsOptions_Click() { ShowOptionsDialog(frmMain::instance()); }

void mnuWindowCascade_Click() {
    if (frmMain* main = frmMain::instance()) main->mdiArea()->cascadeSubWindows();
}
// True stacks the windows in full-width rows; false, below, sets them in full-height columns.
void mnuWindowTileHorizontal_Click() { tile(true); }
void mnuWindowTileVertical_Click() { tile(false); }

void mnuHelpManual_Click() { OpenUserManual(); }
void mnuBrowser_Click() { ShowAssistantPage(true); }
void mnuTPemail_Click() { ShowSupportLetter(frmMain::instance()); }
void mnuHelpAbout_Click() { ShowAboutBox(frmMain::instance()); }

}  // namespace shell
