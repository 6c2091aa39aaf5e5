/*
 * Builds the program's main window, runs its start-up as part of construction and its shut-down
 * when the window is closed. Menu items and tool buttons are actions created on first request and
 * kept in maps by name, so the switches, the norm commands and the menus all change the same
 * objects. Start-up restores the saved state first and touches the database last, and then only if
 * one is open; opening another database later repeats the norm and database steps. Closing goes
 * through the child windows first, and a refusal there stops everything that would follow. Status
 * text and progress reach the window through the status sink it registers.
 */
#include "shell/mainwindow.h"

#include "calc/season.h"
#include "database/access.h"
#include "database/repair.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/childwindow.h"
#include "shell/enablecommands.h"
#include "shell/guard.h"
#include "shell/help.h"
#include "shell/mainmenu.h"
#include "shell/placement.h"
#include "shell/startupchecks.h"
#include "shell/runstate.h"
#include "shell/startupsettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cmath>
#include <functional>
#include <QToolBar>

namespace shell {

namespace {

// A function-local static exists from its first use, whatever the initialisation order of other
// files. QPointer turns null by itself when the window is destroyed, so instance() cannot return a
// dangling pointer.
QPointer<frmMain>& theInstance() {
    static QPointer<frmMain> instance;
    return instance;
}

const QString kSettings = QStringLiteral("Settings");

// The bar switches of the menu "Вид": their setting, their item and their design check mark.
struct BarSwitch {
    // Name under which the check mark is stored; restoreBarSwitches and saveBarSwitches both take
    // it from here.
    const char* setting;
    const char* item;
    // Used when the stored text cannot be read as yes or no.
    bool designChecked;
};
// A row added here becomes checkable, restored and saved without further code; showing or hiding
// its bar still has to be written separately.
const BarSwitch kBarSwitches[] = {
    {"Tool0", "mnuViewToolbar", false},
    {"Tool1", "mnuOper", false},
    {"StBar", "mnuViewStatusBar", true},
};

// Menu items that start-up hides for good.
const char* const kHiddenAtStart[] = {
    "mnuToolsLock", "mnuTools0", "mnuSprUsers", "mnuExportXML", "mnuImpSbor", "mnuFileBar33", "mnuFileBar3",
    "mnuDiet", "mnuFileBar25", "mnuUchetZhirov", "mnuVidZhir", "mnuTipZhar", "mnuFileBar24",
};

// The commands that need the nutrition norms of the settings row.
const char* const kNormsItems[] = {"mnuNorms", "mnuVedKon", "mnuVedKon1", "mnuSostav", "mnuSostav1", "mnuPM"};
// Looked up on tbToolBar_, not on Toolbar11_.
const char* const kNormsButtons[] = {"keyPl", "keyVedKontr", "keyVed"};

// Emptied at shut-down. ClearMenuTempTables spells out the same tables itself, so a change here
// has to be made there too.
const QStringList kWorkingCopyTables = {QStringLiteral("menutr1"), QStringLiteral("menutm1"), QStringLiteral("menutr_point1")};

// A yes/no field of the settings row; ok is false when there is no row or the value is empty.
bool settingsRowYesNo(const QString& sql, const QString& field, bool* ok) {
    return settings::readYesNo(database::GetFieldValue(sql, field).toString(), ok);
}

// Pixels per logical inch, used as the minimum panel width: 120 on a 120 dpi screen, 96 when there
// is no primary screen.
int oneInch() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? int(s->logicalDotsPerInchX()) : 96;
}

}  // namespace

frmMain::frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    // Registered before the controls and start-up, so code called from either can already find the
    // window through instance().
    theInstance() = this;
    createControls();
    runStartUp();
}

frmMain::~frmMain() {
    // The comparison keeps another window registered if it has since taken this one's place.
    if (theInstance() == this) theInstance() = nullptr;
    ui::setStatusSink(nullptr);
    ui::setMainWindow(nullptr);
}

frmMain* frmMain::instance() { return theInstance(); }

void frmMain::createControls() {
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    tbToolBar_ = addToolBar(QStringLiteral("Панель инструментов"));
    tbToolBar_->setObjectName(QStringLiteral("tbToolBar"));
    addToolBarBreak();
    Toolbar11_ = addToolBar(QStringLiteral("Панель операций"));
    Toolbar11_->setObjectName(QStringLiteral("Toolbar11"));
    // An action must be checkable before it can carry a check mark, so this precedes both the next
    // line and restoreBarSwitches.
    for (const BarSwitch& s : kBarSwitches) menuItem(QString::fromLatin1(s.item))->setCheckable(true);
    menuItem(QStringLiteral("mnuViewStatusBar"))->setChecked(true);
    menuItem(QStringLiteral("mnuPoisk"))->setEnabled(false);
    menuItem(QStringLiteral("mnuPoiskd"))->setEnabled(false);
    createStatusBar();
    InstallMainMenus(*this);
}

void frmMain::createStatusBar() {
    sbStatusBar_ = new QStatusBar(this);
    sbStatusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar_);
    ProgressBar1_ = new QProgressBar(sbStatusBar_);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setTextVisible(false);
    // A fixed scale of whole steps; setProgressValue converts the caller's own range to it.
    ProgressBar1_->setRange(0, 1000);
    ProgressBar1_->hide();
    // The loop variable is a reference to the pointer, so each new label is stored in panels_.
    for (QLabel*& panel : panels_) {
        panel = new QLabel(sbStatusBar_);
        panel->setMinimumWidth(oneInch());
        panel->setFrameShape(QFrame::StyledPanel);
    }
    panels_[0]->setText(QStringLiteral("Status"));
    // Stretch 1 gives the text panel the spare width; the permanent widgets stay at the right.
    sbStatusBar_->addWidget(panels_[0], 1);
    sbStatusBar_->addPermanentWidget(ProgressBar1_);
    sbStatusBar_->addPermanentWidget(panels_[1]);
    sbStatusBar_->addPermanentWidget(panels_[2]);
    // Fills both panels at once; the timer's first tick comes a second later.
    updateClock();
    // Panels 2 and 3 keep the date and the time up to date by themselves.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, Guarded(std::bind_front(&frmMain::updateClock, this)));
    clock->start(1000);
}

void frmMain::updateClock() {
    // One reading serves both panels, so date and time cannot fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    panels_[1]->setText(now.date().toString(QStringLiteral("dd.MM.yyyy")));
    panels_[2]->setText(now.time().toString(QStringLiteral("H:mm")));
}

QString frmMain::statusPanelText(int panel) const {
    // Callers count from 1, the array from 0: panel 2 reads panels_[1], the date. Other numbers
    // give an empty string.
    return panel >= 1 && panel <= 3 ? panels_[panel - 1]->text() : QString();
}

QAction* frmMain::menuItem(const QString& name) {
    // operator[] inserts a null entry for an unknown name, and the reference lets the new action
    // be stored in it. A misspelled name therefore yields a fresh action that no menu shows, not
    // an error.
    QAction*& action = menuItems_[name];
    if (!action) {
        action = new QAction(this);
        action->setObjectName(name);
    }
    return action;
}

QAction* frmMain::toolButton(QToolBar* bar, const QString& key) {
    // Keyed by bar and key together, so the same key on the two bars means two actions. The bar
    // owns the action, but creating it does not place it there.
    QAction*& action = toolButtons_[bar][key];
    if (!action) {
        action = new QAction(bar);
        action->setObjectName(key);
    }
    return action;
}

ChildWindow* frmMain::activeChild() const {
    const QMdiSubWindow* frame = mdiArea_->activeSubWindow();
    // Null both when no child window is active and when the active frame holds some other widget.
    return frame ? dynamic_cast<ChildWindow*>(frame->widget()) : nullptr;
}

void frmMain::enableFindCommands() {
    menuItem(QStringLiteral("mnuPoisk"))->setEnabled(true);
    menuItem(QStringLiteral("mnuPoiskd"))->setEnabled(true);
}

// --- start-up ---

void frmMain::runStartUp() {
    ui::setMainLoaded();
    ui::setStatusSink(this);
    ui::setMainWindow(this);
    runState().LastFindCode = -1;
    runState().ReportCounter = 0;
    RestoreMainWindowPlacement(this);
    RunStartupHook(StartupHook::ReplaceUpdater);
    restoreBarSwitches();
    applyDesignChanges();
    if (!settings().DbOpened) RunStartupHook(StartupHook::DisableMainCommands);
    menuItem(QStringLiteral("mnuHelpManual"))->setEnabled(QFileInfo(UserManualPath()).isFile());
    for (const char* name : kHiddenAtStart) menuItem(QString::fromLatin1(name))->setVisible(false);
    MakeWorkingFolders();
    applyNormsSetting();
    showAssistantOrHideItsCommands();
    setWindowTitle(settings().MainCaption);
    // runDatabaseSteps dereferences Db, so the handle is tested as well as the flag.
    if (settings().DbOpened && database::Db) runDatabaseSteps();
    // Comes last, replacing any text the earlier steps left in the panel.
    ui::setStatusText(QStringLiteral("Готово"));
}

void frmMain::restoreBarSwitches() {
    for (const BarSwitch& s : kBarSwitches) {
        bool ok = false;
        const bool checked = settings::readYesNo(settings::GetSetting(kSettings, QString::fromLatin1(s.setting), QStringLiteral("1")), &ok);
        // With unreadable stored text, "Tool0" ends up unchecked and "StBar" checked.
        menuItem(QString::fromLatin1(s.item))->setChecked(ok ? checked : s.designChecked);
    }
    // The status bar follows its check mark here; for the tool bars this function sets the marks
    // alone.
    sbStatusBar_->setVisible(menuItem(QStringLiteral("mnuViewStatusBar"))->isChecked());
}

void frmMain::applyDesignChanges() {
    QAction* portionMass = menuItem(QStringLiteral("mnuObjem"));
    portionMass->setVisible(true);
    portionMass->setText(QStringLiteral("Масса порции блюд"));
    menuItem(QStringLiteral("mnuBrakeragGP"))->setText(settings().OrganolepticJournalTitle);
}

void frmMain::applyNormsSetting() {
    bool ok = false;
    // A missing row or an empty or unreadable value counts as no norms, so the commands are
    // disabled.
    const bool norms = settingsRowYesNo(QStringLiteral("select * from INF;"), QStringLiteral("norms"), &ok) && ok;
    enableNormCommands(norms);
}

void frmMain::enableNormCommands(bool on) {
    for (const char* name : kNormsItems) menuItem(QString::fromLatin1(name))->setEnabled(on);
    for (const char* key : kNormsButtons) toolButton(tbToolBar_, QString::fromLatin1(key))->setEnabled(on);
}

void frmMain::databaseOpened() {
    applyNormsSetting();
    if (database::Db) runDatabaseSteps();
}

void frmMain::showAssistantOrHideItsCommands() {
    if (QFileInfo(settings().HelpPagePath).isFile()) {
        ShowAssistantPage(false);
        return;
    }
    menuItem(QStringLiteral("mnuBrowser"))->setVisible(false);
    toolButton(tbToolBar_, QStringLiteral("keyStart"))->setVisible(false);
}

// Needs an open database; both callers test Db first.
void frmMain::runDatabaseSteps() {
    bool ok = false;
    const bool store = settingsRowYesNo(QStringLiteral("select * from inf"), QStringLiteral("VestSkl"), &ok);
    // Without a readable value the store commands keep their present state.
    if (ok) ВключениеВыключениеСклада(store);
    try {
        calc::CheckSeasonTable(*database::Db);
    } catch (const dao::DaoError&) {
        // The season table stays as it is; start-up goes on.
    }
    // Runs even when the season check has failed.
    database::CleanNames();
}

void frmMain::ВключениеВыключениеСклада(bool on) {
    SwitchWarehouse(*this, on);
}

// --- status and progress ---

void frmMain::setStatusText(const QString& text) { panels_[0]->setText(text); }

// The negated test refuses equal bounds and NaN too. The previous range then stays, and the
// difference setProgressValue divides by remains above zero.
void frmMain::setProgressRange(double minimum, double maximum) {
    // A range the bar cannot take is refused, and the caller goes on.
    if (!(maximum > minimum)) return;
    progressMin_ = minimum;
    progressMax_ = maximum;
    ProgressBar1_->setValue(0);
}

void frmMain::setProgressValue(double value) {
    // A value outside the range leaves the bar where it was.
    if (value < progressMin_ || value > progressMax_) return;
    // With a range of 0 to 250, the value 50 gives 0.2 * 1000, so the bar stands at 200.
    ProgressBar1_->setValue(int(std::lround((value - progressMin_) / (progressMax_ - progressMin_) * 1000)));
}

void frmMain::setProgressVisible(bool visible) { ProgressBar1_->setVisible(visible); }

// --- shut-down ---

void frmMain::closeEvent(QCloseEvent* event) {
    // The child windows close first, each with its own closing; one that refuses keeps the
    // program running.
    if (!CloseWindows([](ChildWindow*) { return true; }, true)) {
        // Returning here also skips shutDown, so settings and working tables are left untouched.
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

// Reached once the child windows have closed, so none is still open when the working tables are
// emptied.
void frmMain::shutDown() {
    SaveMainWindowPlacement(this);
    saveBarSwitches();
    EmptyTables(kWorkingCopyTables);
    UnLoadAll();
}

void frmMain::saveBarSwitches() {
    for (const BarSwitch& s : kBarSwitches)
        settings::SaveSetting(kSettings, QString::fromLatin1(s.setting),
                              menuItem(QString::fromLatin1(s.item))->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

void frmMain::UnLoadAll() {
    // If a child window refuses, the other windows are not asked.
    if (!CloseWindows([](ChildWindow*) { return true; }, true)) return;
    // Windows of the program that are no child windows (a modeless dialog) close as well.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w != this && w->isVisible() && !w->close()) return;
}

void frmMain::CloseOtherChildWindows() {
    CloseWindows([](ChildWindow* w) { return w->kind() != WindowKind::Assistant; }, false);
}

void frmMain::ClearMenuTempTables() {
    EmptyTables({QStringLiteral("menutr_point1"), QStringLiteral("menutr1"), QStringLiteral("menutm1")});
}

void MakeWorkingFolders() {
    for (const QString& folder : files::workingFolderPaths())
        if (!QFileInfo::exists(folder)) QDir().mkpath(folder);
}

// Does nothing without a database. Table names are joined into the SQL because a parameter cannot
// stand for a table name, so pass fixed names, as the callers here do.
void EmptyTables(const QStringList& tables) {
    if (!database::Db) return;
    dao::Transaction t(*database::Db);
    for (const QString& table : tables) {
        try {
            database::Db->execute(QStringLiteral("DELETE FROM ") + table);
        } catch (const dao::DaoError&) {
            // A table that cannot be emptied is passed over; the others still are.
        }
    }
    // Reached even after a failed delete, because each failure is caught inside the loop.
    t.commit();
}

}  // namespace shell
