#pragma once
// The main window: the frame of every child window, with its two tool bars, its status bar of
// three panels and its progress bar. Creating it runs its start-up, closing it its shut-down.

#include "platform/ui/status.h"

#include <QMainWindow>
#include <QMap>

class QAction;
class QLabel;
class QMdiArea;
class QProgressBar;
class QStatusBar;
class QToolBar;

namespace shell {

class ChildWindow;

class frmMain : public QMainWindow, public ui::StatusSink {
    Q_OBJECT
public:
    // Runs the start-up: the window becomes the status sink and counts as loaded.
    frmMain();
    ~frmMain() override;

    // The one main window, or none.
    static frmMain* instance();

    QMdiArea* mdiArea() const { return mdiArea_; }
    QToolBar* tbToolBar() const { return tbToolBar_; }
    QToolBar* Toolbar11() const { return Toolbar11_; }
    QStatusBar* sbStatusBar() const { return sbStatusBar_; }
    QProgressBar* ProgressBar1() const { return ProgressBar1_; }
    // The text of panel 1 to 3 of the status bar.
    QString statusPanelText(int panel) const;

    // The menu item of a control name ("mnuPoisk"), made on first use; the menus place these
    // same actions, so that start-up and the menus agree on one state.
    QAction* menuItem(const QString& name);
    // The button of a key on one of the two tool bars, made on first use in the same way.
    QAction* toolButton(QToolBar* bar, const QString& key);

    // The active child window, or none.
    ChildWindow* activeChild() const;

    // Enables "Найти..." and "Найти далее...", once a list window has been shown.
    void enableFindCommands();

    // Closes the loaded windows, the last loaded first; a window that refuses ends the walk.
    void UnLoadAll();
    // Closes every child window except the assistant window.
    void CloseOtherChildWindows();
    // Empties the working copy of the menu-requirement.
    void ClearMenuTempTables();

    // Shows or hides what belongs to the store; last, shows the main tool bar exactly when its
    // menu item is checked.
    void ВключениеВыключениеСклада(bool on);

    // Enables or disables the commands that need the nutrition norms.
    void enableNormCommands(bool on);
    // Follows a database that has just been opened in place of the previous one: the norm and
    // store commands by its settings row, and its start-up checks.
    void databaseOpened();

    // ui::StatusSink
    void setStatusText(const QString& text) override;
    void setProgressRange(double minimum, double maximum) override;
    void setProgressValue(double value) override;
    void setProgressVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createStatusBar();
    void updateClock();
    void runStartUp();
    void restoreBarSwitches();
    void applyDesignChanges();
    void applyNormsSetting();
    void showAssistantOrHideItsCommands();
    void runDatabaseSteps();
    void shutDown();
    void saveBarSwitches();

    QMdiArea* mdiArea_ = nullptr;
    QToolBar* tbToolBar_ = nullptr;
    QToolBar* Toolbar11_ = nullptr;
    QStatusBar* sbStatusBar_ = nullptr;
    QLabel* panels_[3] = {};
    QProgressBar* ProgressBar1_ = nullptr;
    double progressMin_ = 0, progressMax_ = 100;
    QMap<QString, QAction*> menuItems_;
    QMap<QToolBar*, QMap<QString, QAction*>> toolButtons_;
};

// Creates the four working folders among the user's folders where nothing of their name exists.
void MakeWorkingFolders();

// The working-copy tables of the menu-requirement, in the order in which they are emptied.
void EmptyTables(const QStringList& tables);

}  // namespace shell
